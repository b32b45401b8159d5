// The first beam of a new user: `grum edit --new`, two fields of 5 m typed
// into the system page, one line load in load case 1 on the load page, F9,
// Ctrl+S; then `grum calc --report` on the saved file as its own program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPoint>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace first_beam {

constexpr int kPageSystem = 2, kPageLoads = 4, kPageResults = 5;
constexpr int kSystemGrid = 26001, kLoadGrid = 26008, kTabs = 26000;

int GrumOn(const QStringList& args, std::string* said) {
  return RunGrumProgram(args, said);
}

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using FirstBeam = ShippedTest;

// A field's length typed into the system table (which has the focus) in
// the row of that field; the row below the last field is the blank one.
void TypeLength(ShippedWindow& w, int field, const char* length) {
  w.Key(Qt::Key_Home, Qt::ControlModifier);
  w.Key(Qt::Key_Down, {}, field);
  w.Key(Qt::Key_Right);
  w.Type(QString::fromUtf8(length));
  w.Key(Qt::Key_Return);
}

// Fields of the lengths given (two of 5 m unless said) and a line load of
// 13.5 kN/m in load case 1, typed as a new user types them.
void EnterTheFirstBeam(ShippedWindow& w, std::initializer_list<const char*> lengths = {"5", "5"}) {
  w.ShowPage(kPageSystem);
  QWidget* system = w.Control(kSystemGrid);
  ASSERT_NE(system, nullptr);
  // The blank row below the start support takes a field's length. The
  // grid is reached with Tab: a click on the first cell of the empty grid
  // would press its section button.
  for (int i = 0; i < 5 && QApplication::focusWidget() != system; ++i) w.Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), system);
  int field = 0;
  for (const char* length : lengths) TypeLength(w, ++field, length);
  w.ShowPage(kPageLoads);
  QWidget* loads = w.Control(kLoadGrid);
  ASSERT_NE(loads, nullptr);
  // Load case 1 in the entry row makes a line load over the whole beam
  // (from node 1); its value is typed: 13.5 kN/m.
  w.ClickCell(loads, 0, 0);
  w.Type(QStringLiteral("1"));
  w.Key(Qt::Key_Return);
  w.ClickCell(loads, 0, 6);
  w.Type(QStringLiteral("13.5"));
  w.Key(Qt::Key_Return);
}

TEST_F(FirstBeam, TwoFieldsAndALoadCalculateAndReportWithoutADetour) {
  const std::string file = dir_.file("erster.tkx");
  createNew_ = true;
  int currentTab = -1;
  RunEdit(file, [&](ShippedWindow& w) {
    EnterTheFirstBeam(w);
    // F9: no message, no dialog (one would fail the test), and the results
    // page is shown.
    w.Key(Qt::Key_F9);
    if (auto* tabs = qobject_cast<QTabBar*>(w.Control(kTabs))) currentTab = tabs->currentIndex();
    w.Key(Qt::Key_S, Qt::ControlModifier);
  });
  EXPECT_EQ(currentTab, kPageResults);
  ASSERT_TRUE(std::filesystem::exists(file));

  std::string said;
  ASSERT_EQ(GrumOn({QStringLiteral("calc"), QStringLiteral("--report"), QString::fromStdString(file)}, &said), 0)
      << said;
  const std::string rtf = file.substr(0, file.size() - 4) + ".rtf";
  EXPECT_NE(said.find("Bericht: " + rtf), std::string::npos) << said;
  EXPECT_EQ(said.find("kein Kapitel"), std::string::npos) << said;
  // Two equal spans under q: the inner support takes M = -q L² / 8 =
  // -13.5 · 5² / 8 = -42.1875 kNm in load case 1; combined as a permanent
  // action with γG = 1.35 (EN 1990, Table A1.2(B)) that is -56.953 kNm.
  EXPECT_NE(said.find("-56.953 bei x =    5.000 m"), std::string::npos) << said;
  const std::string report = ReadAll(rtf);
  EXPECT_NE(report.find("Systembeschreibung"), std::string::npos);
  EXPECT_NE(report.find("Belastungen"), std::string::npos);
  EXPECT_NE(report.find("-42.19"), std::string::npos) << "the support moment of load case 1";
}

// F5 before any F9, on a position made by `grum new` and on one begun with
// `grum edit --new`: the question whether to save, then the report — the
// new position saved under its name and the combinations the new load case
// made due formed as F9 forms them, neither refused with a message to do it
// by hand first.
TEST_F(FirstBeam, TheReportKeyAloneCalculatesAndReportsTheFirstBeam) {
  for (const bool editNew : {false, true}) {
    SCOPED_TRACE(editNew ? "grum edit --new" : "grum new");
    const std::string file = dir_.file(editNew ? "neu.tkx" : "erster.tkx");
    const std::string rtf = file.substr(0, file.size() - 4) + ".rtf";
    std::string said;
    if (!editNew) { ASSERT_EQ(GrumOn({QStringLiteral("new"), QString::fromStdString(file)}, &said), 0) << said; }
    createNew_ = editNew;
    QString asked;
    RunEdit(file, [&](ShippedWindow& w) {
      EnterTheFirstBeam(w);
      w.OnNextDialog([&](QDialog& box) {
        for (QLabel* l : box.findChildren<QLabel*>()) asked += l->text();
        w.ClickButton(box, QStringLiteral("Ja"));
      });
      w.Key(Qt::Key_F5);
    });
    EXPECT_TRUE(asked.contains(QStringLiteral("Position jetzt speichern und den Bericht schreiben?")))
        << asked.toStdString();
    ASSERT_TRUE(std::filesystem::exists(rtf));
    const std::string report = ReadAll(rtf);
    EXPECT_NE(report.find("Systembeschreibung"), std::string::npos);
    // The inner support's moment of load case 1: -q L² / 8 = -13.5 · 5² / 8.
    EXPECT_NE(report.find("-42.19"), std::string::npos);
    ASSERT_EQ(GrumOn({QStringLiteral("info"), QString::fromStdString(file)}, &said), 0) << said;
    EXPECT_NE(said.find("sie gehören zur Eingabe"), std::string::npos) << said;
  }
}

// A field added after the first calculation under the new user's load: a
// load of the entry row lies over the whole beam ("tl", the total length),
// so it grows with the beam and stands on both fields, as it does when the
// field is added before any calculation. After a calculation the system
// page asked instead to cut the load back to the end of field 1 ("Ja") or
// to take the new field back ("Nein"). Any question fails the test.
TEST_F(FirstBeam, AFieldAddedAfterTheFirstCalculationKeepsTheWholeBeamLoad) {
  const std::string file = dir_.file("zweites.tkx");
  createNew_ = true;
  RunEdit(file, [&](ShippedWindow& w) {
    EnterTheFirstBeam(w, {"6"});
    w.Key(Qt::Key_F9);
    w.ShowPage(kPageSystem);
    QWidget* system = w.Control(kSystemGrid);
    ASSERT_NE(system, nullptr);
    w.ClickCell(system, 1, 1);
    TypeLength(w, 2, "4");
    w.Key(Qt::Key_S, Qt::ControlModifier);
  });
  ASSERT_TRUE(std::filesystem::exists(file));
  std::string said;
  ASSERT_EQ(GrumOn({QStringLiteral("calc"), QString::fromStdString(file)}, &said), 0) << said;
  EXPECT_NE(said.find("Felder: 2"), std::string::npos) << said;
  // q over spans of 6 m and 4 m: the inner support's moment from the
  // three-moment equation, M = -q (L1³ + L2³) / (8 (L1 + L2)) =
  // -13.5 · 280 / 80 = -47.25 kNm; as a permanent action with γG = 1.35
  // (EN 1990, Table A1.2(B)) -63.7875 kNm.
  EXPECT_NE(said.find("-63.788 bei x =    6.000 m"), std::string::npos) << said;
}

// Return goes on to the next cell and opens its editor with the text
// selected, so that what is typed next replaces it. A new user clicks that
// cell before typing into it, as into any other; the click put the caret
// into the selected text, and what was typed went in beside the old value:
// "13.5" into the load's 1.00 kN/m gave 13.51 (or 113.5), "60" into the
// section's depth of 20 cm gave 2060. A single click on the cell keeps the
// typed value replacing the text; only a double click or F2 edits in place.
TEST_F(FirstBeam, AClickOnTheCellReturnWentOnToLeavesTheTypedValueReplacingIt) {
  constexpr int kSectionGrid = 26017;
  const std::string file = dir_.file("geklickt.tkx");
  createNew_ = true;
  bool sectionOpened = false;
  RunEdit(file, [&](ShippedWindow& w) {
    w.ShowPage(kPageSystem);
    QWidget* system = w.Control(kSystemGrid);
    ASSERT_NE(system, nullptr);
    for (int i = 0; i < 5 && QApplication::focusWidget() != system; ++i) w.Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), system);
    TypeLength(w, 1, "6");
    // The section dialog of field 1: the width typed, Return goes on to the
    // depth (20 cm), which is clicked and typed.
    w.Key(Qt::Key_Home, Qt::ControlModifier);
    w.Key(Qt::Key_Down);
    w.Key(Qt::Key_Right, {}, 2);
    const QPoint sectionButton = w.FocusCell(system).center();
    w.OnNextDialog([&](QDialog& d) {
      sectionOpened = true;
      QWidget* grid = w.Control(kSectionGrid);
      ASSERT_NE(grid, nullptr);
      w.ClickCell(grid, 2, 1);
      w.Type(QStringLiteral("30"));
      w.Key(Qt::Key_Return);
      w.Click(grid, w.FocusCell(grid).center());
      w.Type(QStringLiteral("60"));
      w.Key(Qt::Key_Return);
      w.ClickButton(d, QStringLiteral("OK"));
    });
    w.Click(system, sectionButton);
    // A line load in load case 1: its length typed, Return goes on to its
    // value (1.00 kN/m), which is clicked and typed.
    w.ShowPage(kPageLoads);
    QWidget* loads = w.Control(kLoadGrid);
    ASSERT_NE(loads, nullptr);
    w.ClickCell(loads, 0, 0);
    w.Type(QStringLiteral("1"));
    w.Key(Qt::Key_Return);
    w.ClickCell(loads, 0, 5);
    w.Type(QStringLiteral("6"));
    w.Key(Qt::Key_Return);
    w.Click(loads, w.FocusCell(loads).center());
    w.Type(QStringLiteral("13.5"));
    w.Key(Qt::Key_Return);
    w.Save();
  });
  EXPECT_TRUE(sectionOpened);
  const SavedPosition saved(file);
  const RElem system = saved.At({"input", "system"});
  const RElem field = system ? RIDOZ_FindFirstChildWithAttr(system, "fieldNr", "0") : 0;
  const RElem quer = field ? RIDOZ_FindFirstChild(field, "quer") : 0;
  ASSERT_NE(quer, 0);
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(quer, "breite"), 30.0);
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(quer, "hoehe"), 60.0);
  const RElem load = saved.At({"input", "loads", "load_0"});
  ASSERT_NE(load, 0);
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(load, "length"), 6.0);
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(load, "val0"), 13.5);
}

// The first beam typed and saved with Ctrl+S, without F9: the load case it
// added makes combinations due, which F9 forms where nothing is to be
// chosen (every load case has its action, nothing changed by hand).
// `grum calc` on the saved file refused instead ("Die Anzahl der Lastfälle
// hat sich geändert …") and spoke of combinations "nach DIN 1055-100", a
// code the new position, designed to DIN EN 1992, never had.
TEST_F(FirstBeam, ASavedFirstBeamCalculatesWithoutF9) {
  const std::string file = dir_.file("ohne_f9.tkx");
  createNew_ = true;
  RunEdit(file, [&](ShippedWindow& w) {
    EnterTheFirstBeam(w, {"6"});
    w.Key(Qt::Key_S, Qt::ControlModifier);
  });
  ASSERT_TRUE(std::filesystem::exists(file));
  std::string said;
  EXPECT_EQ(GrumOn({QStringLiteral("calc"), QString::fromStdString(file)}, &said), 0) << said;
  EXPECT_EQ(said.find("DIN 1055-100"), std::string::npos) << said;
  EXPECT_EQ(said.find("Lastfälle hat sich geändert"), std::string::npos) << said;
  // One span of 6 m under q = 13.5 kN/m, a permanent action with γG = 1.35
  // (EN 1990, Table A1.2(B)): M = 1.35 · q L² / 8 = 1.35 · 13.5 · 36 / 8.
  EXPECT_NEAR(CalcExtreme(said, "Moment", "max").value_or(0.0), 1.35 * 13.5 * 36.0 / 8.0, 0.001) << said;
}

// "Datei" > "Neu" while the foundation example (bedded on ks = 20000 kN/m³)
// is open: the new position is a beam on its supports alone. It took the
// example's bedding along (a new position's file names none), so the first
// beam typed into it was calculated on soil: 0.43 kNm instead of q L² / 8.
TEST_F(FirstBeam, ANewPositionTakesNoBeddingFromThePositionOpenBefore) {
  const std::string file = dir_.file("nach_fundament.tkx");
  files_.Script(file);
  RunEdit(Example("fundamentbalken.tkx"), [&](ShippedWindow& w) {
    w.Key(Qt::Key_N, Qt::ControlModifier);
    EnterTheFirstBeam(w, {"6"});
    w.Key(Qt::Key_F9);
    w.Key(Qt::Key_S, Qt::ControlModifier);
  });
  ASSERT_TRUE(std::filesystem::exists(file));
  std::string said;
  EXPECT_EQ(GrumOn({QStringLiteral("calc"), QString::fromStdString(file)}, &said), 0) << said;
  EXPECT_EQ(said.find("Bodenpressung"), std::string::npos) << said;
  // One span of 6 m under q = 13.5 kN/m, γG = 1.35: M = 1.35 · q L² / 8.
  EXPECT_NEAR(CalcExtreme(said, "Moment", "max").value_or(0.0), 1.35 * 13.5 * 36.0 / 8.0, 0.001) << said;
}

// A new position, begun as a new user begins it: the first length typed at
// once, without a click (`grum edit --new` and "Datei" > "Neu" both open on
// the system page), then Return. The keys land in the first field's length,
// never nowhere. One span of 7.5 m under 13.5 kN/m: M = 1.35 · q L² / 8.
TEST_F(FirstBeam, TheFirstLengthTypedWithoutAClickMakesTheFirstField) {
  for (const bool menu : {false, true}) {
    SCOPED_TRACE(menu ? "Datei > Neu" : "grum edit --new");
    const std::string file = dir_.file(menu ? "neu_menu.tkx" : "neu_start.tkx");
    if (menu) files_.Script(file);
    createNew_ = !menu;
    RunEdit(menu ? Example("zweifeldtraeger.tkx") : file, [&](ShippedWindow& w) {
      if (menu) w.Key(Qt::Key_N, Qt::ControlModifier);
      w.Type(QStringLiteral("7.5"));
      w.Key(Qt::Key_Return);
      w.ShowPage(kPageLoads);
      QWidget* loads = w.Control(kLoadGrid);
      ASSERT_NE(loads, nullptr);
      w.ClickCell(loads, 0, 0);
      w.Type(QStringLiteral("1"));
      w.Key(Qt::Key_Return);
      w.ClickCell(loads, 0, 6);
      w.Type(QStringLiteral("13.5"));
      w.Key(Qt::Key_Return);
      w.Key(Qt::Key_S, Qt::ControlModifier);
    });
    ASSERT_TRUE(std::filesystem::exists(file));
    std::string said;
    EXPECT_EQ(GrumOn({QStringLiteral("calc"), QString::fromStdString(file)}, &said), 0) << said;
    EXPECT_NE(said.find("Felder: 1,"), std::string::npos) << said;
    EXPECT_NEAR(CalcExtreme(said, "Moment", "max").value_or(0.0), 1.35 * 13.5 * 7.5 * 7.5 / 8.0, 0.001) << said;
  }
}

// `grum edit` on a name that is not yet a file, as a new user starts: the
// message said only that the file was not there, and the window stayed
// empty. It names the two ways to a new position under that name.
// Taking the second way, "Datei" > "Neu" offers that name, so that it is
// not typed twice.
TEST_F(FirstBeam, AFileNotThereIsAnsweredWithTheWayToANewPosition) {
  const std::string file = dir_.file("neuer_balken.tkx");
  expectOpening_ = true;
  RunEdit(file, [](ShippedWindow&) {});
  ASSERT_EQ(opening_.size(), 1u);
  const std::string said = opening_[0].labels.join(QStringLiteral("\n")).toStdString();
  EXPECT_NE(said.find("gibt es nicht"), std::string::npos) << said;
  EXPECT_NE(said.find("grum edit --new " + file), std::string::npos) << said;
  EXPECT_NE(said.find("\"Datei\" > \"Neu\""), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(file));

  opening_.clear();
  files_.Script(file);
  RunEdit(file, [&](ShippedWindow& w) {
    w.Key(Qt::Key_N, Qt::ControlModifier);
    EnterTheFirstBeam(w, {"6"});
    w.Key(Qt::Key_S, Qt::ControlModifier);
  });
  ASSERT_EQ(files_.Requests().size(), 1u);
  EXPECT_EQ(files_.Requests()[0].caption, "Neue Position");
  EXPECT_EQ(files_.Requests()[0].folder, file) << "the name given is offered";
  EXPECT_TRUE(std::filesystem::exists(file));
}

// The preview's "Vorschau Ausgabe" on the first beam, before any F9: the
// report of the beam as typed. The load case it added made combinations
// due, which F9 and F5 form where nothing is to be chosen; the preview
// refused with "Die Anzahl der Lastfälle hat sich geändert …" instead (any
// message fails the test) and showed no report.
TEST_F(FirstBeam, TheOutputPreviewShowsTheFirstBeamsReportWithoutF9) {
  constexpr int kPreviewOutput = 3502, kTabOutput = 2;
  const std::string file = dir_.file("vorschau.tkx");
  createNew_ = true;
  QString shown;
  RunEdit(file, [&](ShippedWindow& w) {
    EnterTheFirstBeam(w, {"6"});
    QTabBar* tabs = nullptr;
    for (QTabBar* t : w.Window()->findChildren<QTabBar*>())
      if (t->count() == 3 && t->tabText(kTabOutput) == QStringLiteral("Vorschau Ausgabe")) tabs = t;
    ASSERT_NE(tabs, nullptr);
    w.Click(tabs, tabs->tabRect(kTabOutput).center());
    if (auto* view = qobject_cast<QTextEdit*>(w.Control(kPreviewOutput))) shown = view->toPlainText();
  });
  EXPECT_TRUE(shown.contains(QStringLiteral("Systembeschreibung"))) << shown.toStdString();
  // 13.5 · 6² / 8 = 60.75 kNm in load case 1, the reactions 13.5 · 6 / 2.
  EXPECT_TRUE(shown.contains(QStringLiteral("40.50"))) << shown.toStdString();
}

// After the first F9 only action 1 is left (the actions follow the load
// cases); a load in load case 2 gives that case action 2, which then is not
// defined. F9 formed it as "2: ständig" without a word: the live load at
// γG = 1.35 and wholly in the quasi-permanent combination. Now F9 opens the
// action dialog; "veränderlich" chosen there, load case 2 is combined with
// γQ = 1.50 (EN 1990, Table A1.2(B)) and left out where it relieves.
TEST_F(FirstBeam, ASecondLoadCaseIsCombinedAsTheKindChosenForItsAction) {
  constexpr int kActionGrid = 25058;
  const std::string file = dir_.file("erster.tkx");
  createNew_ = true;
  QString asked;
  RunEdit(file, [&](ShippedWindow& w) {
    EnterTheFirstBeam(w);
    w.Key(Qt::Key_F9);
    w.ShowPage(kPageLoads);
    QWidget* loads = w.Control(kLoadGrid);
    ASSERT_NE(loads, nullptr);
    // The entry row below the first load: load case 2, 10 kN/m.
    w.ClickCell(loads, 1, 0);
    w.Type(QStringLiteral("2"));
    w.Key(Qt::Key_Return);
    w.ClickCell(loads, 1, 6);
    w.Type(QStringLiteral("10"));
    w.Key(Qt::Key_Return);
    w.OnNextDialog([&](QDialog& d) {
      asked = d.windowTitle();
      QWidget* grid = w.Control(kActionGrid);
      ASSERT_NE(grid, nullptr);
      // Action 2's "Lastgruppe" (second row): "veränderlich".
      w.Click(grid, w.ClickCell(grid, 1, 1));
      if (QApplication::activePopupWidget() == nullptr) w.Key(Qt::Key_Down, Qt::AltModifier);
      w.Key(Qt::Key_Down);
      w.Key(Qt::Key_Return);
      if (QApplication::focusWidget() != grid) w.Key(Qt::Key_Tab);
      w.ClickButton(d, "OK");
    });
    w.Key(Qt::Key_F9);
    w.Key(Qt::Key_S, Qt::ControlModifier);
  });
  EXPECT_EQ(asked, QStringLiteral("Einwirkungen definieren"));
  const SavedPosition saved(file);
  std::string fundamental, quasiPermanent;
  for (RElem r = RIDOZ_FindFirstChild(saved.At({"input", "lastUeberlagerung", "results"}), "result"); r != 0;
       r = RIDOZ_FindNextChild(r, "result")) {
    const std::string art = RIDOZ_GetString(r, "art"), rule = RIDOZ_GetString(r, "regel");
    if (art == "Ed") fundamental += rule + ";";
    if (art == "Ed,perm") quasiPermanent += rule + ";";
  }
  EXPECT_NE(fundamental.find("1.35*(1)+1.50*(2)"), std::string::npos) << fundamental;
  EXPECT_NE(fundamental.find("1.35*(1);"), std::string::npos) << "load case 2 left out where it relieves: " << fundamental;
  EXPECT_EQ(fundamental.find("1.35*(2)"), std::string::npos) << fundamental;
  EXPECT_EQ(quasiPermanent.find("1.00*(2)"), std::string::npos) << quasiPermanent;
}

}  // namespace first_beam
}  // namespace grum::test
