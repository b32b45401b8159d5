// F5 ("Position › Bericht") and "Ausgabe erzeugen" of the results page take
// the same road: a position with unsaved changes is saved only when the
// person says so, and a calculated, unchanged position whose report shows
// its results is written again by neither.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace report_key {

constexpr int kPageLoads = 4, kPageResults = 5;
constexpr int kLoadGrid = 26008;

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first load's value changed by keys: the position has unsaved changes.
void ChangeALoad(ShippedWindow& w) {
  w.ShowPage(kPageLoads);
  QWidget* grid = w.Control(kLoadGrid);
  ASSERT_NE(grid, nullptr);
  w.ClickCell(grid, 0, 6);
  w.Type(QStringLiteral("30"));
  w.Key(Qt::Key_Return);
}

void PressF5(ShippedWindow& w) { w.Key(Qt::Key_F5); }
void OutputButton(ShippedWindow& w) {
  w.ShowPage(kPageResults);
  QWidget* button = w.Button(QStringLiteral("Ausgabe erzeugen"));
  ASSERT_NE(button, nullptr);
  w.Click(button);
}

TEST_F(ShippedTest, TheReportKeyAndTheOutputButtonAskAlikeAndLeaveAnUnchangedPositionAlone) {
  const struct {
    const char* what;
    void (*report)(ShippedWindow&);
  } roads[] = {{"F5", PressF5}, {"Ausgabe erzeugen", OutputButton}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    position_ = Example("zweifeldtraeger.tkx");
    const std::string rtf = position_.substr(0, position_.size() - 4) + ".rtf";
    // Calculated and reported once, then saved with the report in place.
    RunEdit(position_, [&](ShippedWindow& w) { PressF5(w); });
    ASSERT_TRUE(std::filesystem::exists(rtf));
    const std::string position = Bytes(position_), report = Bytes(rtf);
    const auto positionTime = std::filesystem::last_write_time(position_);
    const auto reportTime = std::filesystem::last_write_time(rtf);

    // Unchanged: no question (one would fail the test), nothing written.
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(kPageResults);
      road.report(w);
    });
    EXPECT_EQ(std::filesystem::last_write_time(position_), positionTime);
    EXPECT_EQ(std::filesystem::last_write_time(rtf), reportTime);

    // Changed: the question, answered "Nein": nothing written either.
    QString asked;
    RunEdit(position_, [&](ShippedWindow& w) {
      ChangeALoad(w);
      w.OnNextDialog([&](QDialog& box) {
        for (QLabel* l : box.findChildren<QLabel*>()) asked += l->text();
        w.ClickButton(box, QStringLiteral("Nein"));
      });
      road.report(w);
    });
    EXPECT_TRUE(asked.contains(QStringLiteral("Position jetzt speichern und den Bericht schreiben?")))
        << asked.toStdString();
    EXPECT_EQ(Bytes(position_), position);
    EXPECT_EQ(Bytes(rtf), report);
  }
}

}  // namespace report_key
}  // namespace grum::test
