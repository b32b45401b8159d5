// The position's limits kept in `grum edit`: a paste beyond the fields or
// loads the reader takes adds rows up to the limit and says so once, the
// saved position is one the calculation reads; a load case beyond the
// calculation's limit typed into the load table is refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <fstream>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace limits_shipped {

constexpr int kPageSystem = 2, kPageLoads = 4;
constexpr int kSystemGrid = 26001, kLoadGrid = 26008;

QString Lines(int n, const char* line) {
  QString text;
  for (int i = 0; i < n; ++i) text += QString::fromUtf8(line) + QLatin1Char('\n');
  return text;
}

// The text of the next message box, answered with OK.
void TakeMessage(ShippedWindow& w, QString* said) {
  w.OnNextDialog([&w, said](QDialog& box) {
    for (QLabel* l : box.findChildren<QLabel*>()) *said += l->text();
    w.ClickButton(box, QStringLiteral("OK"));
    if (box.isVisible()) box.reject();
  });
}

// The resident memory of this process, in kB (Linux).
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// `grum <command>` on the saved file, run as its own program (this process
// holds the window's module): exit code, and what it said.
int Grum(const char* command, const std::string& file, std::string* said) {
  return RunGrumProgram({QString::fromUtf8(command), QString::fromStdString(file)}, said);
}

// 1,005 lengths pasted below the two fields of the example: 998 of them
// make fields, the rest are refused with one message; the calculation reads
// the 1,000 fields saved and calculates them (exit 6: the default section
// cannot be designed everywhere on so many short fields).
TEST_F(ShippedTest, PastedLengthsStopAtTheFieldLimitWithOneMessage) {
  QString said;
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageSystem);
    QWidget* grid = w.Control(kSystemGrid);
    ASSERT_NE(grid, nullptr);
    // Rows: start support, the two fields, the empty row; its length cell.
    w.ClickCell(grid, 3, 1);
    QApplication::clipboard()->setText(Lines(1005, "2.5"));
    TakeMessage(w, &said);
    w.Key(Qt::Key_V, Qt::ControlModifier);
    w.Save();
  });
  EXPECT_TRUE(said.contains(QStringLiteral("1000 Felder"))) << said.toStdString();
  {
    const SavedPosition saved(position_);
    const RElem system = saved.At({"input", "system"});
    ASSERT_NE(system, 0u);
    EXPECT_EQ(RIDOZ_GetInt(system, "nFields"), 1000);
  }
  std::string out;
  EXPECT_EQ(Grum("info", position_, &out), 0) << out;
  const int code = Grum("calc", position_, &out);
  EXPECT_TRUE(code == 0 || code == 6) << code << out;
  EXPECT_NE(out.find("Felder: 1000,"), std::string::npos) << out;
}

// 150 lines pasted into the description of the load table's entry row:
// each makes a load over the whole beam (10 part loads of the solver on
// each field of 10 divisions), and a field holds 1,000; the example's two
// loads per field leave room for 98. The lines beyond are refused with the
// paste's one message, naming the field and the limit; the calculation
// takes the saved loads. (The table's own limit of 10,000 rows is the
// dialogs' test.)
TEST_F(ShippedTest, PastedLoadLinesStopAtTheLoadLimitWithOneMessage) {
  QString said;
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageLoads);
    QWidget* grid = w.Control(kLoadGrid);
    ASSERT_NE(grid, nullptr);
    // The entry row below the four loads, its description.
    w.ClickCell(grid, 4, 1);
    QApplication::clipboard()->setText(Lines(150, "Nutzlast"));
    w.OnNextDialog([&w, &said](QDialog& box) {
      const SeenDialog seen = ShippedWindow::See(&box);
      said = seen.labels.join(QLatin1Char('\n')) + QLatin1Char('\n') + seen.rows.join(QLatin1Char('\n'));
      w.ClickButton(box, QStringLiteral("OK"));
      if (box.isVisible()) box.reject();
    });
    w.Key(Qt::Key_V, Qt::ControlModifier);
    w.Save();
  });
  EXPECT_TRUE(said.contains(QStringLiteral("Feld 1: Die Lasten ergeben mehr als 1000"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("Eingefügte Zeile 99 wurde nicht übernommen"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("Eingefügte Zeile 150 wurde nicht übernommen"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Eingefügte Zeile 98 "))) << said.toStdString();
  {
    const SavedPosition saved(position_);
    const RElem loads = saved.At({"input", "loads"});
    ASSERT_NE(loads, 0u);
    EXPECT_EQ(RIDOZ_GetInt(loads, "numOfLoads"), 102);
    EXPECT_EQ(RIDOZ_GetString(RIDOZ_FindFirstChild(loads, "load_101"), "desc"), "Nutzlast");
  }
  std::string out;
  EXPECT_EQ(Grum("info", position_, &out), 0) << out;
  // 98 loads of 15 kN/m more: the default section is not designed everywhere (6).
  const int code = Grum("calc", position_, &out);
  EXPECT_TRUE(code == 0 || code == 6) << code << out;
  EXPECT_EQ(out.find("Laststellungen"), std::string::npos) << out;
}

// Load case 100000000 typed into the first load's LF cell: refused with a
// message, no rows built for it (the process's memory stays where it was),
// the load keeps its case.
TEST_F(ShippedTest, ALoadCaseBeyondTheLimitTypedIntoTheLoadTableIsRefused) {
  QString said;
  long before = 0, after = 0;
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageLoads);
    QWidget* grid = w.Control(kLoadGrid);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 0, 0);
    before = ResidentKb();
    TakeMessage(w, &said);
    w.Type(QStringLiteral("100000000"));
    w.Key(Qt::Key_Return);
    after = ResidentKb();
    w.Save();
  });
  EXPECT_TRUE(said.contains(QStringLiteral("höchstens 100"))) << said.toStdString();
  // One row per load case would take gigabytes; 50 MB is far more than the
  // message box and the repaint need.
  EXPECT_LT(after - before, 50 * 1024) << before << " kB → " << after << " kB";
  const SavedPosition saved(position_);
  const RElem load = saved.At({"input", "loads", "load_0"});
  ASSERT_NE(load, 0u);
  EXPECT_EQ(RIDOZ_GetInt(load, "lc"), 1);
}

}  // namespace limits_shipped
}  // namespace grum::test
