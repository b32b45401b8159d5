// A sum range set with the pre-text editor's "Setze Bereich für SUMME" in
// `grum edit`: the command writes its markers into the first and the last
// selected line, and F5 sums both lines.
#include <gtest/gtest.h>

#include <QTextEdit>
#include <QWidget>

#include "services/settings/regsettings.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace {

constexpr int kSumRangeEditorPage = 11623;

std::string SavedPreTextOfSumRange(const std::string& file) {
  const SavedPosition saved(file);
  const RElem vesk = saved.At({"input", "Vesk"});
  if (vesk == 0) return {};
  const std::vector<unsigned char> rtf = RIDOZ_GetBinDataVector(vesk, "rtfData");
  return std::string(rtf.begin(), rtf.end());
}

class ShippedSumRangeTest : public ShippedTest {
 protected:
  void SetUp() override {
    ShippedTest::SetUp();
    ASSERT_TRUE(GlobalSettings().SetInt("", "bVesk", 1));
  }
};

TEST_F(ShippedSumRangeTest, BothMarkedLinesAreSummed) {
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(0);
    QWidget* page = w.Control(kSumRangeEditorPage);
    ASSERT_NE(page, nullptr);
    QTextEdit* edit = page->findChild<QTextEdit*>();
    ASSERT_NE(edit, nullptr);
    w.Click(edit->viewport(), QPoint(40, 20));
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("1,5 kN"));
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("2,5 kN"));
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("s = SUMME = 0.00"));
    // The three lines become formula lines.
    w.Key(Qt::Key_Up, Qt::ShiftModifier, 2);
    w.Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_TRUE(w.ContextMenu(edit->viewport(), QPoint(40, 20), {"Formel"}).chosen);
    // The two number lines, from the start of the first to the end of the second.
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Up, {}, 2);
    w.Key(Qt::Key_Home);
    w.Key(Qt::Key_Down, Qt::ShiftModifier);
    w.Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(w.ContextMenu(edit->viewport(), QPoint(40, 20), {"Setze Bereich für SUMME"}).chosen);
    w.Key(Qt::Key_F5);
    w.Save();
  });
  const std::string rtf = SavedPreTextOfSumRange(position_);
  // The markers stand inside the two lines, as the command wrote them.
  EXPECT_NE(rtf.find("/*S+*/1,5 kN"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("2,5 kN/*S-*/"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("s = SUMME = 4.00"), std::string::npos) << rtf;
}

}  // namespace
}  // namespace grum::test
