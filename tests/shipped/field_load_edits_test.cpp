// Edits of fields and loads in `grum edit` as shipped that must leave a
// position `grum calc` takes: a field shortened under its loads, loads
// beyond what the calculation holds on one field, a paste of good and bad
// lines. Each edit is saved, then the file is read back and calculated, or
// the edit was asked about or refused and the file holds what it held.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/shipped/length_sheet.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace field_load_edits {

constexpr int kPageSystem = 2, kPageLoads = 4;
constexpr int kSystemGrid = 26001, kLoadGrid = 26008;

// `grum calc` on the saved file, as its own program: exit code and what it said.
int Calc(const std::string& file, std::string* said) {
  return RunGrumProgram({QStringLiteral("calc"), QString::fromStdString(file)}, said);
}

// The saved loads as "val0@node:offset+length" (numbers to 2 decimals), in list order.
std::vector<std::string> SavedLoads(const std::string& file) {
  const SavedPosition saved(file);
  std::vector<std::string> out;
  const RElem loads = saved.At({"input", "loads"});
  const int n = RIDOZ_GetInt(loads, "numOfLoads");
  for (int i = 0; i < n; ++i) {
    const RElem l = RIDOZ_FindFirstChild(loads, "load_" + std::to_string(i));
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g@%d:%g+%g", RIDOZ_GetDouble(l, "val0"), RIDOZ_GetInt(l, "node"),
                  RIDOZ_GetDouble(l, "offset"), RIDOZ_GetDouble(l, "length"));
    out.emplace_back(buf);
  }
  return out;
}

std::vector<double> SavedLengths(const std::string& file) {
  const SavedPosition saved(file);
  std::vector<double> out;
  const RElem system = saved.At({"input", "system"});
  for (RElem f = RIDOZ_FindFirstChild(system, "field"); f; f = RIDOZ_FindNextChild(f, "field"))
    if (RIDOZ_GetInt(f, "fieldNr") >= 0) out.push_back(RIDOZ_GetDouble(f, "length"));
  return out;
}

std::string LoadElement(int index, int lc, int ltype, int node, double offset, double length, double val0) {
  char buf[400];
  std::snprintf(buf, sizeof buf,
                "<load_%d lc=\"%d\" LCGen=\"\" desc=\"\" ltype=\"%d\" node=\"%d\" direction=\"2\" bHasDirection=\"0\" "
                "offset=\"%g\" length=\"%g\" ey=\"0\" ez=\"0\" val0=\"%g\" val1=\"%g\" val2=\"0\" val3=\"0\" "
                "val4=\"0\" val5=\"0\" />\n",
                index, lc, ltype, node, offset, length, val0, ltype == 10 ? 0.0 : val0);
  return buf;
}

// The example's loads element replaced by `loads` (elements load_0 ...).
std::string WithLoads(const std::string& example, const std::vector<std::string>& loads) {
  const std::size_t from = example.find("<loads numOfLoads=");
  const std::size_t to = example.find("</loads>");
  EXPECT_NE(from, std::string::npos);
  std::string body = "<loads numOfLoads=\"" + std::to_string(loads.size()) + "\">\n";
  for (const std::string& l : loads) body += l;
  std::string out = example;
  out.replace(from, to - from, body);
  return out;
}

class FieldLoadEdits : public ShippedTest {};

// The two-span example (two fields of 6 m, 25 and 15 kN/m over each whole
// field) and a three-span one (a third field of 6 m in the middle with 25
// kN/m over it and a point load of 50 kN at 5 m). A field shortened under
// loads asks, naming them: "Ja" takes the length and cuts each load back to
// the end of its field (a load starting behind it goes), "Nein" keeps the
// old length and the loads; a longer field asks nothing.
TEST_F(FieldLoadEdits, ShorteningAFieldUnderLoadsAsksAndTheSavedPositionCalculates) {
  const std::string two = ReadFile(position_);
  std::string three = Replaced(two, "nFields=\"2\"", "nFields=\"3\"");
  {
    const std::size_t second = three.find("<field fieldNr=\"1\"");
    const std::size_t end = three.find("</field>", second) + 8;
    std::string field = three.substr(second, end - second);
    three.insert(end, "\n" + Replaced(field, "fieldNr=\"1\"", "fieldNr=\"2\""));
  }
  three = WithLoads(three, {LoadElement(0, 1, 0, 0, 0, 6, 25), LoadElement(1, 1, 0, 1, 0, 6, 25),
                            LoadElement(2, 1, 0, 2, 0, 6, 25), LoadElement(3, 2, 0, 0, 0, 6, 15),
                            LoadElement(4, 3, 0, 2, 0, 6, 15), LoadElement(5, 2, 10, 1, 5, 0, 50)});
  const std::vector<std::string> twoLoads = {"25@0:0+6", "25@1:0+6", "15@0:0+6", "15@1:0+6"};
  const std::vector<std::string> threeLoads = {"25@0:0+6", "25@1:0+6", "25@2:0+6",
                                               "15@0:0+6", "15@2:0+6", "50@1:5+0"};
  struct Case {
    const char* what;
    bool threeSpans;
    int field;           // from 1
    const char* length;  // typed
    const char* button;  // nullptr: no question
    const char* named;   // in the question
    std::vector<double> lengths;
    std::vector<std::string> loads;
  };
  const Case cases[] = {
      {"erstes Feld 5 m, Ja", false, 1, "5", "Ja", "Zeile 3", {5, 6}, {"25@0:0+5", "25@1:0+6", "15@0:0+5", "15@1:0+6"}},
      {"erstes Feld 5 m, Nein", false, 1, "5", "Nein", "Zeile 1", {6, 6}, twoLoads},
      {"letztes Feld 5 m, Ja", false, 2, "5", "Ja", "Zeile 4", {6, 5}, {"25@0:0+6", "25@1:0+5", "15@0:0+6", "15@1:0+5"}},
      {"letztes Feld 5 m, Nein", false, 2, "5", "Nein", "Zeile 2", {6, 6}, twoLoads},
      {"erstes Feld 7 m", false, 1, "7", nullptr, "", {7, 6}, twoLoads},
      {"inneres Feld 4 m, Ja", true, 2, "4", "Ja", "Zeile 6", {6, 4, 6},
       {"25@0:0+6", "25@1:0+4", "25@2:0+6", "15@0:0+6", "15@2:0+6"}},
      {"inneres Feld 4 m, Nein", true, 2, "4", "Nein", "Zeile 2", {6, 6, 6}, threeLoads},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir_.file("kuerzer" + std::to_string(++n) + ".tkx");
    WriteFile(file, c.threeSpans ? three : two);
    QString said;
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageSystem);
      QWidget* grid = w.Control(kSystemGrid);
      ASSERT_NE(grid, nullptr);
      w.ClickCell(grid, c.field, 1);
      w.Type(QString::fromUtf8(c.length));
      if (c.button) w.AnswerNext(QString::fromUtf8(c.button), &said);
      w.Key(Qt::Key_Return);
      // The preview and the load page as a person looks at them before saving.
      w.ShowPage(kPageLoads);
      w.Save();
    });
    if (c.button) {
      EXPECT_TRUE(said.contains(QString::fromUtf8(c.named))) << said.toStdString();
    }
    EXPECT_EQ(SavedLengths(file), c.lengths);
    EXPECT_EQ(SavedLoads(file), c.loads);
    std::string out;
    EXPECT_EQ(Calc(file, &out), 0) << out;
  }
}

// The first field's length is the sheet's variable L (6 m); its two loads
// are 6 m long as numbers. L made shorter on the sheet asks, naming them:
// "Nein" puts L back, "Ja" keeps the loads as they are, reaching into the
// second field, and the file calculates; L made longer asks nothing.
TEST_F(FieldLoadEdits, AFieldShortenedOnTheSheetUnderItsLoadsAsks) {
  std::string text = ReadFile(position_);
  ASSERT_NO_FATAL_FAILURE(GiveFirstFieldTheSheetsLength(text));
  struct Case {
    const char* value;
    const char* button;  // nullptr: no question
    double field;
  };
  int n = 0;
  for (const Case& c : {Case{"5", "Nein", 6.0}, Case{"5", "Ja", 5.0}, Case{"8", nullptr, 8.0}}) {
    SCOPED_TRACE(std::string(c.value) + (c.button ? c.button : ""));
    const std::string file = dir_.file("blatt" + std::to_string(++n) + ".tkx");
    WriteFile(file, text);
    QString said;
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(0);
      QWidget* sheet = w.Control(11050);
      ASSERT_NE(sheet, nullptr);
      w.ClickCell(sheet, 0, 3);
      w.Type(QString::fromUtf8(c.value));
      if (c.button) w.AnswerNext(QString::fromUtf8(c.button), &said);
      w.Key(Qt::Key_Return);
      w.ShowPage(kPageLoads);
      w.Save();
    });
    if (c.button) {
      EXPECT_TRUE(said.contains(QString::fromUtf8("Last 1 (Lastfall 1) reicht über das Ende von Feld 1")))
          << said.toStdString();
      EXPECT_TRUE(said.contains(QString::fromUtf8("Last 3 (Lastfall 2)"))) << said.toStdString();
    }
    EXPECT_EQ(SavedLengths(file), (std::vector<double>{c.field, 6.0}));
    EXPECT_EQ(SavedLoads(file), (std::vector<std::string>{"25@0:0+6", "25@1:0+6", "15@0:0+6", "15@1:0+6"}));
    std::string out;
    EXPECT_EQ(Calc(file, &out), 0) << out;
  }
}

// Field 1 of the example is divided into 10 parts, so each load over it
// makes 10 part loads of the solver, which holds 1,000 on one bar: with its
// two loads and 98 more of 6 m it is full, and the file calculates. A load
// typed or pasted onto it is refused naming the field and the limit; a
// pasted line for field 2, which has room, is taken. A file with one load
// more is stopped by the calculation, which names the field and the limit.
TEST_F(FieldLoadEdits, LoadsPastTheCalculationsLimitOnAFieldAreRefusedWhereTheyAreEntered) {
  const std::string example = ReadFile(position_);
  std::vector<std::string> loads = {LoadElement(0, 1, 0, 0, 0, 6, 25), LoadElement(1, 1, 0, 1, 0, 6, 25),
                                    LoadElement(2, 2, 0, 0, 0, 6, 15), LoadElement(3, 3, 0, 1, 0, 6, 15)};
  for (int i = 0; i < 98; ++i) loads.push_back(LoadElement(4 + i, 2, 0, 0, 0, 6, 0.1));
  const std::string full = WithLoads(example, loads);

  struct Case {
    const char* what;
    bool paste;
    const char* text;
    int loads;  // saved afterwards
  };
  const Case cases[] = {
      {"LF getippt", false, "2", 102},
      {"zwei Zeilen eingefügt", true, "2\tFeld 1\tGleichlast\t1 (x=0.00 m)\t0\t6\t3\n"
                                      "2\tFeld 2\tGleichlast\t2 (x=6.00 m)\t0\t6\t4\n", 103},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir_.file("voll" + std::to_string(++n) + ".tkx");
    WriteFile(file, full);
    QString said;
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageLoads);
      QWidget* grid = w.Control(kLoadGrid);
      ASSERT_NE(grid, nullptr);
      w.ClickCell(grid, 102, 0);  // the entry row's LF
      w.AnswerNext(QStringLiteral("OK"), &said);
      if (c.paste) {
        QApplication::clipboard()->setText(QString::fromUtf8(c.text));
        w.Key(Qt::Key_V, Qt::ControlModifier);
      } else {
        w.Type(QString::fromUtf8(c.text));
        w.Key(Qt::Key_Return);
      }
      w.Save();
    });
    EXPECT_TRUE(said.contains(QStringLiteral("Feld 1"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("1000"))) << said.toStdString();
    const std::vector<std::string> saved = SavedLoads(file);
    EXPECT_EQ(static_cast<int>(saved.size()), c.loads);
    if (c.paste && saved.size() == 103u) {
      EXPECT_EQ(saved.back(), "4@1:0+6");
    }
    std::string out;
    EXPECT_EQ(Calc(file, &out), 0) << out;
  }

  loads.push_back(LoadElement(102, 2, 0, 0, 0, 6, 0.1));
  const std::string over = dir_.file("ueber.tkx");
  WriteFile(over, WithLoads(example, loads));
  std::string out;
  EXPECT_NE(Calc(over, &out), 0) << out;
  EXPECT_NE(out.find("Feld 1"), std::string::npos) << out;
  EXPECT_NE(out.find("1000"), std::string::npos) << out;
}

// Five lines pasted into the entry row: the first and the fourth are good;
// the second has a value in metres, the third load case 0, the fifth a
// value written with a thousands point. The good ones become loads, the
// others leave no trace, and one message names each of them with its reason.
TEST_F(FieldLoadEdits, APastedLineIsTakenWholeOrNotAtAll) {
  QString said;
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageLoads);
    QWidget* grid = w.Control(kLoadGrid);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 4, 0);  // the entry row's LF
    QApplication::clipboard()->setText(QString::fromUtf8(
        "2\tgut\tGleichlast\t1 (x=0.00 m)\t0\t3\t10\n"
        "2\tmit Einheit\tGleichlast\t1 (x=0.00 m)\t0\t5\t5 m\n"
        "0\tLastfall null\n"
        "3\tauch gut\tGleichlast\t2 (x=6.00 m)\t1\t2\t12\n"
        "2\tTausenderpunkt\tGleichlast\t1 (x=0.00 m)\t0\t2\t2.500,5\n"));
    w.AnswerNext(QStringLiteral("OK"), &said);
    w.Key(Qt::Key_V, Qt::ControlModifier);
    w.Save();
  });
  for (const char* line : {"Eingefügte Zeile 2", "Eingefügte Zeile 3", "Eingefügte Zeile 5"})
    EXPECT_TRUE(said.contains(QString::fromUtf8(line))) << line << "\n" << said.toStdString();
  EXPECT_FALSE(said.contains(QString::fromUtf8("Eingefügte Zeile 1"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QString::fromUtf8("Eingefügte Zeile 4"))) << said.toStdString();
  EXPECT_EQ(SavedLoads(position_), (std::vector<std::string>{"25@0:0+6", "25@1:0+6", "15@0:0+6", "15@1:0+6",
                                                              "10@0:0+3", "12@1:1+2"}));
  std::string out;
  EXPECT_EQ(Calc(position_, &out), 0) << out;
}

}  // namespace field_load_edits
}  // namespace grum::test
