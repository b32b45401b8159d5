// A value typed on the variable sheet is judged by what it does to the
// lengths and loads that read it, through the window as shipped: a change
// that leaves a length or a load the calculation refuses is taken back with
// a message naming it (the grids refuse the same value typed directly); a
// change that makes a name unreadable is kept, the calculation then names
// the mark. The saved position is checked, and `grum calc` run on it agrees.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <string>
#include <vector>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace sheet_checks {

constexpr int kPageSheet = 0;
constexpr int kSheetTable = 11050;

// `grum <command>` on the file as its own program: exit code and what it said.
int RunGrum(const char* command, const std::string& file, std::string* said) {
  return RunGrumProgram({QString::fromUtf8(command), QString::fromStdString(file)}, said);
}

void AddVariable(RElem sheet, int index, const char* name, double value) {
  const RElem entry = RIDOZ_AddChildElement(sheet, "entry");
  RIDOZ_SetInt(entry, "idx", index);
  RIDOZ_SetInt(entry, "type", 0);
  RIDOZ_SetString(entry, "desc", name);
  RIDOZ_SetString(entry, "varName", name);
  RIDOZ_SetDouble(entry, "val", value);
  RIDOZ_SetString(entry, "unit", "m");
}

void SetFormula(RElem e, const char* name, double value, const char* formula) {
  RIDOZ_SetDouble(e, name, value);
  RIDOZ_SetString(RIDOZ_AddChildElement(e, name), "exp", formula);
}

RElem FieldOf(RElem system, int fieldNr) {
  for (RElem f = RIDOZ_FindFirstChild(system, "field"); f; f = RIDOZ_FindNextChild(f, "field"))
    if (RIDOZ_GetInt(f, "fieldNr") == fieldNr) return f;
  return 0;
}

// The two-span example with a sheet L = 6, a = 1: the first field is L long,
// the third load (load case 2, 15 kN/m) starts a behind the first node and
// is 2 m long.
void ReadVariables(const std::string& file) {
  const RDoc doc = RIDOZ_OpenDoc(file);
  ASSERT_NE(doc, 0u);
  const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input");
  const RElem sheet = RIDOZ_AddChildElement(input, "vardef");
  RIDOZ_SetDouble(sheet, "version", 1.1);
  RIDOZ_SetInt(sheet, "numOfEntries", 2);
  RIDOZ_SetInt(sheet, "bPageBreak", 0);
  AddVariable(sheet, 0, "L", 6.0);
  AddVariable(sheet, 1, "a", 1.0);
  SetFormula(FieldOf(RIDOZ_FindFirstChild(input, "system"), 0), "length", 6.0, "L");
  const RElem load = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(input, "loads"), "load_2");
  ASSERT_NE(load, 0u);
  SetFormula(load, "offset", 1.0, "a");
  RIDOZ_SetDouble(load, "length", 2.0);
  ASSERT_TRUE(RIDOZ_SaveDoc(doc));
  RIDOZ_CloseDoc(doc);
}

std::string Formula(RElem e, const char* name) {
  const RElem f = e ? RIDOZ_FindFirstChild(e, name) : 0;
  return f ? RIDOZ_GetString(f, "exp") : std::string();
}

RElem SheetEntry(const SavedPosition& saved, int index) {
  const RElem sheet = saved.At({"input", "vardef"});
  for (RElem e = sheet ? RIDOZ_FindFirstChild(sheet, "entry") : 0; e; e = RIDOZ_FindNextChild(e, "entry"))
    if (RIDOZ_GetInt(e, "idx") == index) return e;
  return 0;
}

}  // namespace sheet_checks

using namespace sheet_checks;

// Values that leave a length or a load the calculation refuses are taken
// back, naming the value; values it takes are kept. Each case types one
// value over a variable (row 0: L, row 1: a) and saves.
TEST_F(ShippedTest, TheSheetRefusesAValueThatLeavesALengthOrLoadUncalculable) {
  struct Case {
    int row;
    const char* typed;
    const char* said;  // part of the refusal; nullptr: taken
    double L, a;       // the sheet after the change
  };
  const Case cases[] = {
      {0, "0", "Feld 1: Die Länge 0.00 m muss größer als 0 sein.", 6.0, 1.0},
      {0, "-2", "Feld 1: Die Länge -2.00 m muss größer als 0 sein.", 6.0, 1.0},
      {0, "0.0004", "Feld 1: Die Länge 0.0004 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m).", 6.0, 1.0},
      // One set of bounds, also for what the sheet computes.
      {0, "1e40", "Feld 1: Die Länge 1e+40 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m).", 6.0, 1.0},
      {0, "1e300*1e8", "Feld 1: Die Länge 1e+308 m ist nicht zulässig (zulässig: 0.1 m bis 1000 m).", 6.0, 1.0},
      // From 11 to 13 m on a beam of 12 m.
      {1, "11", "Last 3 (Lastfall 2): Die Last von x = 11.00 m bis 13.00 m liegt nicht innerhalb des Balkens", 6.0, 1.0},
      {1, "-1", "Last 3 (Lastfall 2): Die Last von x = -1.00 m bis 1.00 m liegt nicht innerhalb des Balkens", 6.0, 1.0},
      // The beam 8 m long (a first field of 2 m): the load from 7 to 9 m no longer on it.
      {0, "1+1", "Last 3 (Lastfall 2): Die Last von x = 7.00 m bis 9.00 m", 6.0, 7.0},
      {0, "7.5", nullptr, 7.5, 1.0},
      {1, "9", nullptr, 6.0, 9.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string file = Example("zweifeldtraeger.tkx");
    ReadVariables(file);
    if (c.a != 1.0) {
      // The load moved first (a taken change), then the length typed.
      RunEdit(file, [&](ShippedWindow& w) {
        w.ShowPage(kPageSheet);
        QWidget* sheet = w.Control(kSheetTable);
        ASSERT_NE(sheet, nullptr);
        w.ClickCell(sheet, 1, 3);
        w.Type(QString::number(c.a));
        w.Key(Qt::Key_Return);
        w.Save();
      });
    }
    QString said;
    int boxes = 0;
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageSheet);
      QWidget* sheet = w.Control(kSheetTable);
      ASSERT_NE(sheet, nullptr);
      w.ClickCell(sheet, c.row, 3);  // the variable's value
      w.Type(QString::fromUtf8(c.typed));
      if (c.said) {
        w.OnNextDialog([&](QDialog& d) {
          ++boxes;
          for (QLabel* l : d.findChildren<QLabel*>()) said += l->text() + "\n";
          w.ClickButton(d, QStringLiteral("OK"));
        });
      }
      w.Key(Qt::Key_Return);
      w.Save();
    });
    if (c.said) {
      EXPECT_EQ(boxes, 1);
      EXPECT_TRUE(said.contains(QStringLiteral("Die Änderung wird nicht übernommen"))) << said.toStdString();
      EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    }
    {
      const SavedPosition saved(file);
      EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(SheetEntry(saved, 0), "val"), c.L);
      EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(SheetEntry(saved, 1), "val"), c.a);
      EXPECT_EQ(Formula(SheetEntry(saved, 0), "val"), "") << "a refused formula is not kept";
      const RElem field = FieldOf(saved.At({"input", "system"}), 0);
      EXPECT_EQ(Formula(field, "length"), "L");
      EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(field, "length"), c.L);
      const RElem load = saved.At({"input", "loads", "load_2"});
      EXPECT_EQ(Formula(load, "offset"), "a");
      EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(load, "offset"), c.a);
    }
    // What the sheet kept, the calculation takes.
    std::string out;
    EXPECT_EQ(RunGrum("calc", file, &out), 0) << out;
  }
}

// A typed formula whose result overflows the doubles is refused with the
// evaluator's reason; the cell keeps its value (not the number the text
// begins with), and the saved position calculates as before.
TEST_F(ShippedTest, TheSheetRefusesAFormulaThatOverflows) {
  const char* const typed[] = {"1e308*10", "-1e308-1e308", "10^400", "1e308/1e-10"};
  for (const char* text : typed) {
    SCOPED_TRACE(text);
    const std::string file = Example("zweifeldtraeger.tkx");
    ReadVariables(file);
    QString said;
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageSheet);
      QWidget* sheet = w.Control(kSheetTable);
      ASSERT_NE(sheet, nullptr);
      w.ClickCell(sheet, 1, 3);  // a, which no bound of its own limits
      w.Type(QString::fromUtf8(text));
      w.AnswerNext(QStringLiteral("OK"), &said);  // one message box: a second one fails the run
      w.Key(Qt::Key_Return);
      w.Save();
    });
    EXPECT_TRUE(said.contains(QStringLiteral("Zahlenüberlauf: das Ergebnis ist zu groß."))) << said.toStdString();
    {
      const SavedPosition saved(file);
      EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(SheetEntry(saved, 1), "val"), 1.0);
      EXPECT_EQ(Formula(SheetEntry(saved, 1), "val"), "");
      EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(saved.At({"input", "loads", "load_2"}), "offset"), 1.0);
    }
    std::string out;
    EXPECT_EQ(RunGrum("calc", file, &out), 0) << out;
  }
}

// Renaming L leaves the first field's length without its name: kept and
// marked, as the system grid keeps such a formula typed into it; the
// calculation refuses the position naming the formula, and a name given
// back makes it calculable again.
TEST_F(ShippedTest, ANameTheSheetTakesAwayIsKeptAndTheCalculationNamesIt) {
  ReadVariables(position_);
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageSheet);
    QWidget* sheet = w.Control(kSheetTable);
    ASSERT_NE(sheet, nullptr);
    w.ClickCell(sheet, 0, 2);  // the first entry's name; no message expected
    w.Type(QStringLiteral("Lx"));
    w.Key(Qt::Key_Return);
    w.Save();
  });
  {
    const SavedPosition saved(position_);
    EXPECT_EQ(RIDOZ_GetString(SheetEntry(saved, 0), "varName"), "Lx");
    EXPECT_EQ(Formula(FieldOf(saved.At({"input", "system"}), 0), "length"), "L");
  }
  std::string out;
  EXPECT_EQ(RunGrum("calc", position_, &out), 1) << out;
  EXPECT_NE(out.find("Formel \"L\" nicht auswertbar: 'L' nicht definiert"), std::string::npos) << out;

  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageSheet);
    QWidget* sheet = w.Control(kSheetTable);
    ASSERT_NE(sheet, nullptr);
    w.ClickCell(sheet, 0, 2);
    w.Type(QStringLiteral("L"));
    w.Key(Qt::Key_Return);
    w.Save();
  });
  EXPECT_EQ(RunGrum("calc", position_, &out), 0) << out;
}

// A variable deleted from the sheet leaves the length that reads it marked;
// typing it back name first (the value comes next) is no new harm: the
// length could not be calculated before either, so the name is taken without
// a refusal, and with its value the position calculates again.
TEST_F(ShippedTest, ADeletedVariableCanBeTypedBackNameFirst) {
  ReadVariables(position_);
  // A refusal would be a dialog nobody expected: the harness fails on it.
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageSheet);
    QWidget* sheet = w.Control(kSheetTable);
    ASSERT_NE(sheet, nullptr);
    w.ContextMenu(sheet, w.ClickCell(sheet, 0, 3), {"Zeile löschen"});
    w.ClickCell(sheet, 1, 2);  // the empty row's name, behind a
    w.Type(QStringLiteral("L"));
    w.Key(Qt::Key_Return);
    w.ClickCell(sheet, 1, 3);
    w.Type(QStringLiteral("6"));
    w.Key(Qt::Key_Return);
    w.Save();
  });
  {
    const SavedPosition saved(position_);
    EXPECT_EQ(RIDOZ_GetString(SheetEntry(saved, 1), "varName"), "L");
    EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(SheetEntry(saved, 1), "val"), 6.0);
    EXPECT_EQ(Formula(FieldOf(saved.At({"input", "system"}), 0), "length"), "L");
  }
  std::string out;
  EXPECT_EQ(RunGrum("calc", position_, &out), 0) << out;
}

// A name renamed away and given back in a new row before its value (typed
// or pasted into the name cell) is a variable without a value, not one of 0:
// its empty value cell is marked with the reason, and the calculation
// refuses the position naming that row instead of taking 0 (a field of
// length 0, a load placed at 0). The value typed next is judged as any other.
TEST_F(ShippedTest, ANameGivenBackWithoutItsValueIsMarkedUntilTheValueComes) {
  struct Case {
    int row;                // the variable renamed away (0: L, 1: a)
    const char *renamed, *name;
    char route;             // the name typed ('t') or pasted ('p') into the new row, or typed after its description ('d')
    const char *bad, *said;  // a value then typed, and the refusal's reason
    const char* good;
    double value;
  };
  const Case cases[] = {
      {0, "Lx", "L", 't', "0", "Feld 1: Die Länge 0.00 m muss größer als 0 sein.", "6", 6.0},
      {0, "Lx", "L", 'd', "-1", "Feld 1: Die Länge -1.00 m muss größer als 0 sein.", "6", 6.0},
      // 0 would place the load from 0 to 2 m: the calculation took it unasked.
      {1, "ax", "a", 'p', "11",
       "Last 3 (Lastfall 2): Die Last von x = 11.00 m bis 13.00 m liegt nicht innerhalb des Balkens", "2", 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.route);
    const std::string file = Example("zweifeldtraeger.tkx");
    ReadVariables(file);
    RunEdit(file, [&](ShippedWindow& w) {  // no message expected
      w.ShowPage(kPageSheet);
      QWidget* sheet = w.Control(kSheetTable);
      ASSERT_NE(sheet, nullptr);
      w.ClickCell(sheet, c.row, 2);
      w.Type(QString::fromUtf8(c.renamed));
      w.Key(Qt::Key_Return);
      if (c.route == 'p') {
        QApplication::clipboard()->setText(QString::fromUtf8(c.name));
        w.ClickCell(sheet, 2, 2);
        w.Key(Qt::Key_V, Qt::ControlModifier);
      } else if (c.route == 'd') {
        w.ClickCell(sheet, 2, 1);
        w.Type(QStringLiteral("Spannweite"));
        w.Key(Qt::Key_Tab);
        w.Type(QString::fromUtf8(c.name));
        w.Key(Qt::Key_Return);
      } else {
        w.ClickCell(sheet, 2, 2);
        w.Type(QString::fromUtf8(c.name));
        w.Key(Qt::Key_Return);
      }
      w.ClickCell(sheet, 2, 3);
      const QRect value = w.FocusCell(sheet);
      EXPECT_EQ(ShippedWindow::ToolTipAt(sheet, value.center()).toStdString(), "Kein Wert eingegeben");
      w.Save();
    });
    {
      const SavedPosition saved(file);
      EXPECT_EQ(RIDOZ_GetString(SheetEntry(saved, 2), "varName"), c.name);
    }
    std::string out;
    EXPECT_EQ(RunGrum("calc", file, &out), 1) << out;
    EXPECT_NE(out.find(std::string("Variablenblatt, Zeile 3 (") + c.name + "): kein Wert eingegeben"),
              std::string::npos)
        << out;

    QString said;
    int boxes = 0;
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageSheet);
      QWidget* sheet = w.Control(kSheetTable);
      ASSERT_NE(sheet, nullptr);
      w.ClickCell(sheet, 2, 3);
      w.Type(QString::fromUtf8(c.bad));
      w.OnNextDialog([&](QDialog& d) {
        ++boxes;
        for (QLabel* l : d.findChildren<QLabel*>()) said += l->text() + "\n";
        w.ClickButton(d, QStringLiteral("OK"));
      });
      w.Key(Qt::Key_Return);
      w.ClickCell(sheet, 2, 3);
      w.Type(QString::fromUtf8(c.good));
      w.Key(Qt::Key_Return);
      w.Save();
    });
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    {
      const SavedPosition saved(file);
      EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(SheetEntry(saved, 2), "val"), c.value);
      EXPECT_EQ(Formula(SheetEntry(saved, 2), "val"), "");
    }
    EXPECT_EQ(RunGrum("calc", file, &out), 0) << out;
  }
}

// Tab in a new row goes on to the next cell, as in every grid, although the
// first text typed gives the row its type and the table is laid out anew:
// what is typed next lands in that next cell.
TEST_F(ShippedTest, TabInANewRowGoesOnToTheNextCell) {
  struct Case {
    int column;  // where the typing starts
    std::vector<const char*> typed;
    const char *desc, *name;
    double value;
  };
  const Case cases[] = {
      {1, {"Breite", "b", "0.3"}, "Breite", "b", 0.3},
      {2, {"b", "0.3"}, "", "b", 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const std::string file = Example("zweifeldtraeger.tkx");
    ReadVariables(file);
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageSheet);
      QWidget* sheet = w.Control(kSheetTable);
      ASSERT_NE(sheet, nullptr);
      w.ClickCell(sheet, 2, c.column);  // the empty row behind L and a
      for (std::size_t i = 0; i < c.typed.size(); ++i) {
        w.Type(QString::fromUtf8(c.typed[i]));
        w.Key(i + 1 < c.typed.size() ? Qt::Key_Tab : Qt::Key_Return);
      }
      w.Save();
    });
    const SavedPosition saved(file);
    const RElem e = SheetEntry(saved, 2);
    ASSERT_NE(e, 0u);
    EXPECT_EQ(RIDOZ_GetInt(e, "type"), 0);
    EXPECT_EQ(RIDOZ_GetString(e, "desc"), c.desc);
    EXPECT_EQ(RIDOZ_GetString(e, "varName"), c.name);
    EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(e, "val"), c.value);
  }
}

// A name the sheet defines already is refused, naming it and its row,
// whichever way it comes in: typed over another variable's name (one that a
// load reads), typed into the entry row; so is a name no formula can read. "Zeile kopieren" gives the copy a
// name of its own. The saved sheet holds each name once, and calculates.
TEST_F(ShippedTest, TheSheetRefusesANameItDefinesAlready) {
  struct Case {
    const char* what;
    int row, col;       // typed into; col -1: "Zeile kopieren" on the row; col -2: pasted into the name
    const char* typed;
    const char* said;   // the refusal's reason; nullptr: taken
    std::vector<std::string> names;  // the sheet's names as saved
  };
  const Case cases[] = {
      {"a used name typed over another", 1, 2, "L", "Variablenblatt, Zeile 2: Der Variablenname \"L\" ist schon in Zeile 1 vergeben.",
       {"L", "a"}},
      {"a name typed into the entry row", 2, 2, "a", "Variablenblatt, Zeile 3: Der Variablenname \"a\" ist schon in Zeile 2 vergeben.",
       {"L", "a"}},
      {"a row copied", 0, -1, "", nullptr, {"L", "L_2", "a"}},
      // A formula reads names of ASCII letters, digits and "_" only.
      {"a name no formula can read", 1, 2, "b h",
       "Variablenblatt, Zeile 2: Der Variablenname \"b h\" ist nicht gültig: erlaubt sind Buchstaben ohne "
       "Umlaute, Ziffern und \"_\", am Anfang ein Buchstabe.",
       {"L", "a"}},
      {"a name beginning with \"_\"", 1, 2, "_b", "Der Variablenname \"_b\" ist nicht gültig", {"L", "a"}},
      {"a name with an umlaut, pasted", 1, -2, "Höhe", "Der Variablenname \"Höhe\" ist nicht gültig", {"L", "a"}},
      {"a name beginning with a digit", 2, 2, "2a",
       "Variablenblatt, Zeile 3: Der Variablenname \"2a\" ist nicht gültig", {"L", "a"}},
      {"a free name is taken", 1, 2, "b", nullptr, {"L", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Example("zweifeldtraeger.tkx");
    ReadVariables(file);
    QString said;
    int boxes = 0;
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageSheet);
      QWidget* sheet = w.Control(kSheetTable);
      ASSERT_NE(sheet, nullptr);
      // A message nobody expects fails the run.
      if (c.said)
        w.OnNextDialog([&](QDialog& d) {
          ++boxes;
          for (QLabel* l : d.findChildren<QLabel*>()) said += l->text() + "\n";
          w.Key(Qt::Key_Escape);  // OK of a message, "Nein" of a question
        });
      if (c.col == -1) {
        w.ContextMenu(sheet, w.ClickCell(sheet, c.row, 1), {"Zeile kopieren"});
      } else if (c.col == -2) {
        QApplication::clipboard()->setText(QString::fromUtf8(c.typed));
        w.ClickCell(sheet, c.row, 2);
        w.Key(Qt::Key_V, Qt::ControlModifier);
      } else {
        w.ClickCell(sheet, c.row, c.col);
        w.Type(QString::fromUtf8(c.typed));
        w.Key(Qt::Key_Return);
      }
      w.Save();
    });
    if (c.said) {
      EXPECT_EQ(boxes, 1);
      EXPECT_TRUE(said.contains(QStringLiteral("Die Änderung wird nicht übernommen"))) << said.toStdString();
      EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    }
    {
      const SavedPosition saved(file);
      std::vector<std::string> names;
      for (int i = 0; RElem e = SheetEntry(saved, i); ++i) names.push_back(RIDOZ_GetString(e, "varName"));
      EXPECT_EQ(names, c.names);
    }
    std::string out;
    const int rc = RunGrum("calc", file, &out);
    // Renamed away, "a" leaves the load's offset unreadable: the calculation names it.
    if (c.names.back() == "b")
      EXPECT_NE(out.find("'a' nicht definiert"), std::string::npos) << out;
    else
      EXPECT_EQ(rc, 0) << out;
  }
}

// A unit typed into the sheet's unit cell, whose list drops down as the
// typing begins, is the unit typed, letter for letter: no key goes to the
// dropped list instead of the text, and neither Return nor Tab takes the
// list's highlighted entry in its place. Tab goes on to the next cell.
TEST_F(ShippedTest, AUnitTypedIntoTheDroppedListIsTheUnitTyped) {
  struct Case {
    const char* typed;
    Qt::Key end;
  };
  const Case cases[] = {{"kN/m2", Qt::Key_Return}, {"cm", Qt::Key_Tab}, {"kNm", Qt::Key_Tab}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string file = Example("zweifeldtraeger.tkx");
    ReadVariables(file);
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageSheet);
      QWidget* sheet = w.Control(kSheetTable);
      ASSERT_NE(sheet, nullptr);
      w.ClickCell(sheet, 0, 4);  // L's unit, "m"
      w.Type(QString::fromUtf8(c.typed));
      w.Key(c.end);
      w.Save();
    });
    const SavedPosition saved(file);
    EXPECT_EQ(RIDOZ_GetString(SheetEntry(saved, 0), "unit"), c.typed);
    EXPECT_EQ(RIDOZ_GetString(SheetEntry(saved, 1), "unit"), "m") << "the next row is left as it was";
  }
}

}  // namespace grum::test
