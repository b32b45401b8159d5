// Loads and the fields they stand on, in `grum edit` as shipped: what a
// change of the system does to the loads, checked in the saved position.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QWidget>

#include <string>
#include <vector>

#include "tests/shipped/length_sheet.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace loads_window {

constexpr int kPageVarDef = 0;
constexpr int kPageSystem = 2;
constexpr int kPageLoads = 4;
constexpr int kSystemGrid = 26001;
constexpr int kLoadGrid = 26008;
constexpr int kSheetGrid = 11050;

// The saved loads as "val0@node", in list order.
std::vector<std::string> SavedLoads(const SavedPosition& saved) {
  std::vector<std::string> out;
  const RElem loads = saved.At({"input", "loads"});
  const int n = RIDOZ_GetInt(loads, "numOfLoads");
  for (int i = 0; i < n; ++i) {
    const RElem l = RIDOZ_FindFirstChild(loads, "load_" + std::to_string(i));
    out.push_back(std::to_string(static_cast<int>(RIDOZ_GetDouble(l, "val0"))) + "@" +
                  std::to_string(RIDOZ_GetInt(l, "node")));
  }
  return out;
}

std::vector<double> SavedLengths(const SavedPosition& saved) {
  std::vector<double> out;
  const RElem system = saved.At({"input", "system"});
  for (RElem f = RIDOZ_FindFirstChild(system, "field"); f; f = RIDOZ_FindNextChild(f, "field"))
    if (RIDOZ_GetInt(f, "fieldNr") >= 0) out.push_back(RIDOZ_GetDouble(f, "length"));
  return out;
}

// The two-span example: fields of 6 m, loads 25 and 15 kN/m on each field
// (25@0, 25@1, 15@0, 15@1). Typing 0 as the last field's length, or
// "Feld löschen" on a field, names the loads standing on it; "Nein" keeps
// everything, "Ja" removes them with the field and the loads behind move
// with their field.
TEST_F(ShippedTest, RemovingAFieldAsksAboutTheLoadsOnIt) {
  struct Case {
    const char* what;
    bool menu;          // "Feld löschen" on the first field, else 0 typed as the last length
    const char* button;
    std::vector<double> lengths;
    std::vector<std::string> loads;
    const char* named;  // rows named in the question
  };
  const Case cases[] = {
      {"0 getippt, Nein", false, "Nein", {6, 6}, {"25@0", "25@1", "15@0", "15@1"}, "Zeile 2: Die Last steht auf dem gelöschten Feld 2."},
      {"0 getippt, Ja", false, "Ja", {6}, {"25@0", "15@0"}, "Zeile 4: Die Last steht auf dem gelöschten Feld 2."},
      {"Feld löschen, Nein", true, "Nein", {6, 6}, {"25@0", "25@1", "15@0", "15@1"},
       "Zeile 3: Die Last steht auf dem gelöschten Feld 1."},
      {"Feld löschen, Ja", true, "Ja", {6}, {"25@0", "15@0"}, "Zeile 1: Die Last steht auf dem gelöschten Feld 1."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    position_ = Example("zweifeldtraeger.tkx");
    QString said;
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(kPageSystem);
      QWidget* grid = w.Control(kSystemGrid);
      ASSERT_NE(grid, nullptr);
      if (c.menu) {
        const QPoint at = w.ClickCell(grid, 1, 0);
        w.AnswerNext(QString::fromUtf8(c.button), &said);
        w.ContextMenu(grid, at, {QString::fromUtf8("Feld löschen")});
      } else {
        w.ClickCell(grid, 2, 1);
        w.Type("0");
        w.AnswerNext(QString::fromUtf8(c.button), &said);
        w.Key(Qt::Key_Return);
      }
      w.Save();
    });
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.named))) << said.toStdString();
    const SavedPosition saved(position_);
    EXPECT_EQ(SavedLengths(saved), c.lengths);
    EXPECT_EQ(SavedLoads(saved), c.loads);
  }
}

// The example's loads carry no direction; the calculation takes their
// first value as the vertical load and nothing else of a uniform load, so
// the table offers no second value to type into.
TEST_F(ShippedTest, AUniformLoadWithoutDirectionTakesOnlyTheValueTheCalculationUses) {
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageLoads);
    QWidget* grid = w.Control(kLoadGrid);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 0, 7);  // the second value cell of the first load
    w.Type("99");
    w.Key(Qt::Key_Return);
    w.ClickCell(grid, 0, 6);  // its first value
    w.Type("30");
    w.Key(Qt::Key_Return);
    w.Save();
  });
  const SavedPosition saved(position_);
  const RElem load = saved.At({"input", "loads", "load_0"});
  ASSERT_NE(load, 0u);
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(load, "val0"), 30.0);
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(load, "val1"), 25.0);
  EXPECT_EQ(RIDOZ_GetInt(load, "bHasDirection"), 0);  // stored as it was
}

// The first field's length is the sheet's variable L (6 m); the first load
// runs over that field ("l1"), the third over the whole beam ("tl"). A new
// value of L on the sheet, a length typed or pasted on the system page
// moves both.
TEST_F(ShippedTest, LoadsThatFollowTheFieldFollowItsLengthHoweverItChanges) {
  std::string text = ReadFile(position_);
  auto replace = [&text](const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("node=\"0\" direction=\"2\" bHasDirection=\"0\" offset=\"0\" length=\"6\" ey=\"0\" ez=\"0\" val0=\"25\" "
          "val1=\"25\" val2=\"0\" val3=\"0\" val4=\"0\" val5=\"0\" />",
          "node=\"0\" direction=\"2\" bHasDirection=\"0\" offset=\"0\" length=\"6\" ey=\"0\" ez=\"0\" val0=\"25\" "
          "val1=\"25\" val2=\"0\" val3=\"0\" val4=\"0\" val5=\"0\"><length exp=\"l1\" /></load_0>");
  replace("node=\"0\" direction=\"2\" bHasDirection=\"0\" offset=\"0\" length=\"6\" ey=\"0\" ez=\"0\" val0=\"15\" "
          "val1=\"15\" val2=\"0\" val3=\"0\" val4=\"0\" val5=\"0\" />",
          "node=\"0\" direction=\"2\" bHasDirection=\"0\" offset=\"0\" length=\"12\" ey=\"0\" ez=\"0\" val0=\"15\" "
          "val1=\"15\" val2=\"0\" val3=\"0\" val4=\"0\" val5=\"0\"><length exp=\"tl\" /></load_2>");
  // Field 1 as long as the sheet's L, the sheet the input's first child.
  ASSERT_NO_FATAL_FAILURE(GiveFirstFieldTheSheetsLength(text));
  WriteFile(position_, text);

  struct Case {
    const char* what;
    int page;
    bool paste;
    double field;  // the first field's length afterwards
  };
  int n = 0;
  for (const Case& c : {Case{"L = 8 auf dem Variablenblatt", kPageVarDef, false, 8.0},
                        Case{"7 getippt", kPageSystem, false, 7.0}, Case{"5 eingefügt", kPageSystem, true, 5.0}}) {
    SCOPED_TRACE(c.what);
    const std::string file = dir_.file("folgen" + std::to_string(++n) + ".tkx");
    WriteFile(file, text);
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(c.page);
      if (c.page == kPageVarDef) {
        QWidget* sheet = w.Control(kSheetGrid);
        ASSERT_NE(sheet, nullptr);
        w.ClickCell(sheet, 0, 3);
        w.Type("8");
        w.Key(Qt::Key_Return);
      } else if (c.paste) {
        QWidget* grid = w.Control(kSystemGrid);
        ASSERT_NE(grid, nullptr);
        QApplication::clipboard()->setText(QStringLiteral("5"));
        w.ClickCell(grid, 1, 1);
        w.Key(Qt::Key_V, Qt::ControlModifier);
      } else {
        QWidget* grid = w.Control(kSystemGrid);
        ASSERT_NE(grid, nullptr);
        w.ClickCell(grid, 1, 1);
        w.Type("7");
        w.Key(Qt::Key_Return);
      }
      // The load page shown once, as a person looks at it before saving.
      w.ShowPage(kPageLoads);
      w.Save();
    });
    const SavedPosition saved(file);
    EXPECT_EQ(SavedLengths(saved), (std::vector<double>{c.field, 6.0}));
    EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(saved.At({"input", "loads", "load_0"}), "length"), c.field);
    EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(saved.At({"input", "loads", "load_2"}), "length"), c.field + 6.0);
    EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(saved.At({"input", "loads", "load_1"}), "length"), 6.0);
  }
}

}  // namespace loads_window
}  // namespace grum::test
