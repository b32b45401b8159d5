// The reinforcement dialog and its settings dialog as the results page opens
// them, driven with the mouse and the keyboard; what counts is the position
// document after "GetData". The grid rules are checked on the grids alone
// with the grid core's fakes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>

#include "beam/data/grumdata.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/core/rf_grids.h"
#include "dialogs/core/rf_rules.h"
#include "dialogs/qt/dlg_hrf.h"
#include "dialogs/qt/dlg_rf_settings.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_result_dlg.h"
#include "grid/qt/suite_grid_widget.h"
#include "services/settings/regsettings.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"
#include "tests/grid/grid_fixture.h"

namespace grum::test {
namespace {

using Rebar = CRFRebarGrid;
using Stirrup = CRFStirrupGrid;

// n bars of d mm, cm²: n·π·d²/4 with d in cm.
double Bars(int n, double dmm) { return n * std::numbers::pi * (dmm / 10.0) * (dmm / 10.0) / 4.0; }

// ---- the grids alone -------------------------------------------------------------

// With the private suite home, so the catalogues come from its material database.
class RFGridTest : public DialogTest {
 protected:
  void SetUp() override {
    // Bottom: 2 Ø16 over the beam, Ø16 with the number chosen in field 1.
    CRFData::CRebarRange a;
    a.xa = CDouble(0.0), a.xe = CDouble(12.0), a.dia = 16, a.num = 2, a.desc = "durchlaufend";
    CRFData::CRebarRange b;
    b.xa = CDouble(0.5), b.xe = CDouble(4.5), b.dia = 16, b.bNum = 1, b.desc = "Zulage";
    data_.botRanges = {a, b};
    // A requirement of 6 cm² from 0.5 m to 4.5 m, 2 cm² elsewhere.
    data_.reqBotAS = {0.0, 2.0, 0.5, 6.0, 4.5, 6.0, 5.0, 2.0, 12.0, 2.0};
    CRFData::CStirrupRange s;
    s.xa = CDouble(0.0), s.xe = CDouble(12.0), s.bDist = 0, s.dist = CDouble(15.0), s.dia = 8, s.desc = "Bügel";
    data_.stirrupRanges = {s};
    data_.reqShearAS = {0.0, 3.0, 12.0, 3.0};
    data_.SetVarTable(&parser_);  // the position's variables: none
    for (CZEPGridCtrl* g : {static_cast<CZEPGridCtrl*>(&rebar_), static_cast<CZEPGridCtrl*>(&stirrup_)}) {
      g->SetTextMetrics(&metrics_);
      g->SetEditorHost(&host_);
      g->SetFocusChain(&focus_);
      g->Create(900, 300);
    }
    host_.focus = &focus_;
    focus_.grid = &rebar_;
    rebar_.Attach(&data_, 12.0);
    rebar_.SetFace(grum::dialogs::kFaceBottom);
    rebar_.InitGrid();
    rebar_.SyncRanges(false);
    stirrup_.Attach(&data_, 12.0);
    stirrup_.SetFace(grum::dialogs::kFaceShear);
    stirrup_.InitGrid();
    stirrup_.SyncRanges(false);
  }
  bool Commit(CZEPGridCtrl& g, int row, int col, const char* text) { return g.CommitCellText(row, col, text); }
  // A click on a check box as the cell reports it.
  void Tick(CZEPGridCtrl& g, int row, int col) {
    g.SetCheck(row, col, g.GetCheck(row, col) ? 0 : 1);
    g.OnCheckChanged(row, col);
  }

  gridtest::FixedMetrics metrics_;
  gridtest::FakeEditorHost host_;
  gridtest::FakeFocus focus_;
  CZEPParser parser_;
  CRFData data_;
  CRFRebarGrid rebar_;
  CRFStirrupGrid stirrup_;
};

TEST_F(RFGridTest, TheRowsShowTheRangesWithTheirChosenAreasAndTheAutomaticChecksExcludeEachOther) {
  ASSERT_EQ(rebar_.GetRowCount(), 4);  // heading, two ranges, the entry row
  EXPECT_EQ(rebar_.GetItemText(1, Rebar::kColFrom), "0.00 m");
  EXPECT_EQ(rebar_.GetItemText(1, Rebar::kColDia), "16");
  // 2 Ø16: 2·π·1.6²/4 = 4.02 cm².
  EXPECT_NEAR(data_.botRanges[0].provided, Bars(2, 16), 0.005);
  EXPECT_EQ(rebar_.GetItemText(1, Rebar::kColProvided), "4.02 cm²");
  // The rest of 6 - 4.02 = 1.98 cm² takes one more Ø16 (2.01 cm²).
  EXPECT_EQ(data_.botRanges[1].num, 1);
  EXPECT_EQ(rebar_.GetItemText(2, Rebar::kColNum), "1");
  EXPECT_EQ(rebar_.GetItemText(2, Rebar::kColProvided), "2.01 cm²");
  EXPECT_TRUE(rebar_.IsCellReadOnly(2, Rebar::kColNum));
  EXPECT_FALSE(rebar_.IsCellReadOnly(2, Rebar::kColDia));

  // "d?" on a row with "Anz?": "Anz?" is cleared, "Anz" editable, "d" read-only.
  Tick(rebar_, 2, Rebar::kColAutoDia);
  EXPECT_EQ(data_.botRanges[1].bDia, 1);
  EXPECT_EQ(data_.botRanges[1].bNum, 0);
  EXPECT_EQ(rebar_.GetCheck(2, Rebar::kColAutoNum), 0);
  EXPECT_FALSE(rebar_.IsCellReadOnly(2, Rebar::kColNum));
  EXPECT_TRUE(rebar_.IsCellReadOnly(2, Rebar::kColDia));
  // And back: "Anz?" clears "d?".
  Tick(rebar_, 2, Rebar::kColAutoNum);
  EXPECT_EQ(data_.botRanges[1].bDia, 0);
  EXPECT_EQ(data_.botRanges[1].bNum, 1);
  EXPECT_TRUE(rebar_.IsCellReadOnly(2, Rebar::kColNum));
  EXPECT_FALSE(rebar_.IsCellReadOnly(2, Rebar::kColDia));

  // A fabric row: "Matte" editable, the four bar columns disabled and empty.
  ASSERT_TRUE(Commit(rebar_, 2, Rebar::kColType, "Matten"));
  EXPECT_EQ(data_.botRanges[1].bMatte, 1);
  EXPECT_FALSE(data_.botRanges[1].sMatte.empty());
  EXPECT_FALSE(rebar_.IsCellReadOnly(2, Rebar::kColFabric));
  EXPECT_EQ(rebar_.GetItemText(2, Rebar::kColFabric), data_.botRanges[1].sMatte);
  for (int c : {Rebar::kColAutoNum, Rebar::kColNum, Rebar::kColAutoDia, Rebar::kColDia}) {
    EXPECT_TRUE(rebar_.IsCellReadOnly(2, c)) << c;
    EXPECT_TRUE(rebar_.GetItemText(2, c).empty() && rebar_.GetCheck(2, c) == 0) << c;
  }
  EXPECT_TRUE(messages_.texts().empty());
}

// A fabric holds its area per metre of width: in a face 30 cm wide Q257A
// provides 2.57 · 0.30 = 0.77 cm², in the flange of 1.20 m 2.57 · 1.2 = 3.08 cm²
// (the widths as the required curves' reading gives them from the sections).
TEST_F(RFGridTest, AFabricProvidesItsAreaTimesTheWidthOfItsFace) {
  data_.widthBot = {0.0, 0.30, 12.0, 0.30};
  data_.widthTop = {0.0, 1.20, 12.0, 1.20};
  data_.reqTopAS = {0.0, 2.0, 12.0, 2.0};
  CRFData::CRebarRange mat;
  mat.xa = CDouble(0.0), mat.xe = CDouble(12.0), mat.bMatte = 1, mat.sMatte = "Q257A";
  data_.botRanges = {mat};
  data_.topRanges = {mat};
  rebar_.SyncRanges(false);
  EXPECT_EQ(rebar_.GetItemText(1, Rebar::kColProvided), "0.77 cm²");
  rebar_.SetFace(grum::dialogs::kFaceTop);
  rebar_.SyncRanges(false);
  EXPECT_EQ(rebar_.GetItemText(1, Rebar::kColProvided), "3.08 cm²");
}

// "Erf." is what a row's bars must cover, as the report's table says, not the
// peak of the curve over the row: with the 6 cm² wholly inside the inner row
// (0.4 to 4.6 m), the through bars must cover 2 cm² and the inner row
// 6 - 2·π·1.6²/4 = 1.98 cm².
TEST_F(RFGridTest, TheRequiredAreaIsWhatTheRowsBarsMustCover) {
  data_.botRanges[1].xa = CDouble(0.4);
  data_.botRanges[1].xe = CDouble(4.6);
  data_.reqBotAS = {0.0, 2.0, 0.45, 2.0, 0.5, 6.0, 4.5, 6.0, 4.55, 2.0, 12.0, 2.0};
  rebar_.SyncRanges(false);
  data_.Recompute();
  rebar_.SyncRanges(false);
  EXPECT_EQ(rebar_.GetItemText(1, Rebar::kColRequired), "2.00 cm²");
  EXPECT_EQ(rebar_.GetItemText(2, Rebar::kColRequired), "1.98 cm²");
}

TEST_F(RFGridTest, TheEntryRowAppendsACopyAndTheContextMenuCopiesARow) {
  const int entry = 3;
  // "Von" alone, or "Bis" 0, makes no range.
  ASSERT_TRUE(Commit(rebar_, entry, Rebar::kColFrom, "7"));
  EXPECT_EQ(data_.botRanges.size(), 2u);
  ASSERT_TRUE(Commit(rebar_, entry, Rebar::kColTo, "0"));
  EXPECT_EQ(data_.botRanges.size(), 2u);
  // "Bis" 11.5 makes a copy of the last range over 7 .. 11.5.
  ASSERT_TRUE(Commit(rebar_, entry, Rebar::kColTo, "11,5"));
  ASSERT_EQ(data_.botRanges.size(), 3u);
  const CRFData::CRebarRange& added = data_.botRanges[2];
  EXPECT_EQ(added.xa.GetValue(), 7.0);
  EXPECT_EQ(added.xe.GetValue(), 11.5);
  EXPECT_EQ(added.bNum, 1);
  EXPECT_EQ(added.dia, 16);
  EXPECT_EQ(added.desc, "Zulage");
  EXPECT_EQ(rebar_.GetRowCount(), 5);

  // "Zeile kopieren" on row 2: rows 2 and 3 hold the same range.
  rebar_.OnContextMenuCommand(2, Rebar::kColFrom, Rebar::kCmdCopyRow);
  ASSERT_EQ(data_.botRanges.size(), 4u);
  EXPECT_EQ(data_.botRanges[1].xa.GetValue(), data_.botRanges[2].xa.GetValue());
  EXPECT_EQ(data_.botRanges[1].xe.GetValue(), data_.botRanges[2].xe.GetValue());
  EXPECT_EQ(data_.botRanges[1].desc, data_.botRanges[2].desc);
  // The same input; the copy below covers nothing more, so its chosen number differs.
  for (int c : {Rebar::kColType, Rebar::kColFrom, Rebar::kColTo, Rebar::kColAutoNum, Rebar::kColAutoDia,
                Rebar::kColDia, Rebar::kColDesc})
    EXPECT_EQ(rebar_.GetItemText(2, c), rebar_.GetItemText(3, c)) << c;
  rebar_.OnContextMenuCommand(3, Rebar::kColFrom, Rebar::kCmdDeleteRow);
  EXPECT_EQ(data_.botRanges.size(), 3u);

  // A stirrup range made in the entry row copies the last one.
  ASSERT_TRUE(Commit(stirrup_, 2, Stirrup::kColFrom, "2"));
  ASSERT_TRUE(Commit(stirrup_, 2, Stirrup::kColTo, "3"));
  ASSERT_EQ(data_.stirrupRanges.size(), 2u);
  EXPECT_EQ(data_.stirrupRanges[1].dist.GetValue(), 15.0);
  EXPECT_EQ(data_.stirrupRanges[1].bDist, 0);
  EXPECT_EQ(data_.stirrupRanges[1].desc, "Bügel");
  EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(RFGridTest, ATinyMoveWaitsForTheNextStoreAndUnsoundValuesAreRefusedWithAMessage) {
  // 0.00005 m is within the tolerance: nothing is stored at once.
  ASSERT_TRUE(Commit(rebar_, 2, Rebar::kColFrom, "0.50005"));
  EXPECT_EQ(data_.botRanges[1].xa.GetValue(), 0.5);
  rebar_.SyncRanges(true);
  EXPECT_EQ(data_.botRanges[1].xa.GetValue(), 0.50005);

  struct Case {
    CZEPGridCtrl* grid;
    int col;
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {&rebar_, Rebar::kColFrom, "12", "muss kleiner als \"Bis\""},
      {&rebar_, Rebar::kColTo, "12.5", "liegt nicht auf dem Träger"},
      {&rebar_, Rebar::kColFrom, "-1", "liegt nicht auf dem Träger"},
      {&stirrup_, Stirrup::kColDist, "0", "Bügelabstand muss größer als 0"},
      {&stirrup_, Stirrup::kColDist, "-5", "Bügelabstand muss größer als 0"},
      {&stirrup_, Stirrup::kColLegs, "0", "mindestens einen Schnitt"},
      {&stirrup_, Stirrup::kColTo, "0", "muss kleiner als \"Bis\""},
      // A formula that gives no number would lay the range where nobody chose.
      {&rebar_, Rebar::kColFrom, "x", "Formel \"x\" nicht auswertbar: 'x' nicht definiert"},
      {&stirrup_, Stirrup::kColDist, "s", "Formel \"s\" nicht auswertbar"},
  };
  const CRFData before = data_;
  for (const Case& c : cases) {
    const std::size_t n = messages_.count();
    Commit(*c.grid, 1, c.col, c.text);
    ASSERT_EQ(messages_.count(), n + 1) << c.text;
    EXPECT_NE(messages_.texts().back().find(c.says), std::string::npos) << messages_.texts().back();
    EXPECT_NE(messages_.texts().back().find("Zeile 1"), std::string::npos) << messages_.texts().back();
  }
  // The data kept its ranges and the rows show them again.
  EXPECT_EQ(data_.botRanges[0].xa.GetValue(), before.botRanges[0].xa.GetValue());
  EXPECT_EQ(data_.botRanges[0].xe.GetValue(), 12.0);
  EXPECT_EQ(data_.stirrupRanges[0].dist.GetValue(), 15.0);
  EXPECT_EQ(data_.stirrupRanges[0].multiplicity, 2);
  EXPECT_EQ(rebar_.GetItemText(1, Rebar::kColTo), "12.00 m");
  EXPECT_EQ(stirrup_.GetItemText(1, Stirrup::kColDist), "15.0 cm");
  EXPECT_EQ(stirrup_.GetItemText(1, Stirrup::kColLegs), "2");
  // A negative number of bars is refused as well.
  Commit(rebar_, 1, Rebar::kColNum, "-2");
  EXPECT_NE(messages_.texts().back().find("nicht negativ"), std::string::npos);
  EXPECT_EQ(data_.botRanges[0].num, 2);
}

// ---- the settings texts ------------------------------------------------------------

TEST(RFSettingsRules, TextsMustBeNumbersAndListsOfDiametersAndTheScaleCaptionIsRounded) {
  RecordMessages messages;
  CRFData data;
  data.maxStirrupDist = 20.0, data.roundStirrupDist = 5.0, data.tFactor = 1.0, data.iScale = 8;
  data.drawnWidth = 128.0;  // 128 · 100 · 0.0625 = 800
  const dialogs::RFSettingsTexts t = dialogs::SettingsFromData(data, 1.25);
  EXPECT_EQ(t.maxStirrupDist, "20.0");
  EXPECT_EQ(t.roundStirrupDist, "5.0");
  EXPECT_EQ(t.textFactor, "1.00");
  EXPECT_EQ(t.correction, "1.25");
  EXPECT_EQ(dialogs::ScaleEntries()[static_cast<std::size_t>(t.scaleIndex)], "1:500");
  int printed = 0;
  EXPECT_EQ(CRFData::ScaleFactor(t.scaleIndex, &printed), 0.2);  // 100 / 500
  EXPECT_EQ(printed, 500);
  EXPECT_DOUBLE_EQ(t.fullPageScale, 800.0);
  // 8.0 shows as 1:50 at the end of the caption, without decimals.
  EXPECT_EQ(dialogs::FullPageScaleCaption(8.0), "Grafikausgabe (Maßstab formatfüllend 'A4 Hoch' Variabel = 1:8)");

  struct Case {
    const char* maxDist;
    const char* correction;
    const char* blacklist;
    bool ok;
  };
  const Case cases[] = {
      {"25", "1.5", "8, 10,", true},  {"25,5", "2", "", true},       {"abc", "1", "", false},
      {"", "1", "", false},          {"25", "0", "", false},        {"25", "-1", "", false},
      {"25", "1x", "", false},        {"25", "1", "8;10", false},    {"25", "1", "acht", false},
      {"25", "1", "8,,10", false},    {"0", "1", "", false},
  };
  for (const Case& c : cases) {
    dialogs::RFSettingsTexts in = t;
    in.maxStirrupDist = c.maxDist, in.correction = c.correction, in.stirrupBlacklist = c.blacklist;
    CRFData out = data;
    double correction = 1.25;
    std::string problem;
    EXPECT_EQ(dialogs::SettingsToData(in, out, correction, problem), c.ok) << c.maxDist << " " << c.correction;
    if (!c.ok) {
      EXPECT_FALSE(problem.empty());
      // Nothing is taken over from a refused set of texts.
      EXPECT_EQ(out.maxStirrupDist, 20.0);
      EXPECT_EQ(correction, 1.25);
    }
  }
  dialogs::RFSettingsTexts in = t;
  in.maxStirrupDist = "25,5", in.correction = "2", in.stirrupBlacklist = "8, 10";
  double correction = 0.0;
  std::string problem;
  ASSERT_TRUE(dialogs::SettingsToData(in, data, correction, problem));
  EXPECT_EQ(data.maxStirrupDist, 25.5);
  EXPECT_EQ(correction, 2.0);
  EXPECT_EQ(data.stirrupBlacklist.numbers, (std::vector<int>{8, 10}));
  EXPECT_TRUE(messages.texts().empty());
}

// A refused text is named by its field as the dialog labels it, without the
// label's colon.
// The settings dialog shown and confirmed unchanged changes nothing: a value
// with more decimals than the field's usual shows them all (12.25 cm read
// back as 12.2 or 12.3 would move the largest stirrup spacing).
TEST(RFSettingsRules, AnUntouchedOkKeepsEveryValue) {
  struct Case {
    double maxDist, round, text;
    const char *maxShown, *roundShown, *textShown;
  };
  const Case cases[] = {
      {20.0, 5.0, 1.0, "20.0", "5.0", "1.00"},
      {12.25, 2.25, 1.234, "12.25", "2.25", "1.234"},
      {17.5, 0.0, 0.125, "17.5", "0.0", "0.125"},
      {1.0 / 3.0, 2.5, 2.0 / 3.0, nullptr, "2.5", nullptr},
  };
  for (const Case& c : cases) {
    CRFData data;
    data.maxStirrupDist = c.maxDist, data.roundStirrupDist = c.round, data.tFactor = c.text;
    const double givenCorrection = c.text * 1.0000001;  // the setting "graficFactor"
    const dialogs::RFSettingsTexts t = dialogs::SettingsFromData(data, givenCorrection);
    if (c.maxShown) {
      EXPECT_EQ(t.maxStirrupDist, c.maxShown);
    }
    EXPECT_EQ(t.roundStirrupDist, c.roundShown);
    if (c.textShown) {
      EXPECT_EQ(t.textFactor, c.textShown);
    }
    CRFData out = data;
    double correction = 1.0;
    std::string problem;
    ASSERT_TRUE(dialogs::SettingsToData(t, out, correction, problem)) << problem;
    EXPECT_EQ(out.maxStirrupDist, c.maxDist);
    EXPECT_EQ(out.roundStirrupDist, c.round);
    EXPECT_EQ(out.tFactor, c.text);
    EXPECT_EQ(correction, givenCorrection);
  }
}

TEST(RFSettingsRules, ARefusedTextNamesItsField) {
  CRFData data;
  data.maxStirrupDist = 20.0, data.roundStirrupDist = 5.0, data.tFactor = 1.0;
  const dialogs::RFSettingsTexts t = dialogs::SettingsFromData(data, 1.0);
  struct Case {
    std::string dialogs::RFSettingsTexts::*field;
    const char* message;
  };
  const Case cases[] = {
      {&dialogs::RFSettingsTexts::maxStirrupDist,
       "\"Max. Bügelabstand (cm)\" muss eine Zahl größer als 0 sein (eingegeben: \"abc\")."},
      {&dialogs::RFSettingsTexts::roundStirrupDist,
       "\"Bügelabstände runden (cm)\" muss eine Zahl nicht kleiner als 0 sein (eingegeben: \"abc\")."},
      {&dialogs::RFSettingsTexts::correction,
       "\"Korrekturfaktor\" muss eine Zahl größer als 0 sein (eingegeben: \"abc\")."},
      {&dialogs::RFSettingsTexts::textFactor,
       "\"Faktor Texthöhe\" muss eine Zahl größer als 0 sein (eingegeben: \"abc\")."},
  };
  for (const Case& c : cases) {
    dialogs::RFSettingsTexts in = t;
    in.*c.field = "abc";
    CRFData out = data;
    double correction = 1.0;
    std::string problem;
    EXPECT_FALSE(dialogs::SettingsToData(in, out, correction, problem));
    EXPECT_EQ(problem, c.message);
  }
}

// ---- the dialogs through the results page ---------------------------------------

class RFDialogTest : public DialogTest {
 protected:
  CGrumResultDlg* ShowResults(const std::string& example) {
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = OpenExample(example);
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    CGrumDlg* d = Dialog(dlg_);
    if (d == nullptr) return nullptr;
    ClickTab(d->Tabs(), grum::dialogs::kPageResults);
    return qobject_cast<CGrumResultDlg*>(d->ExchangePage(grum::dialogs::kPageResults));
  }
  // A check box cell: clicked into, then Space.
  static void Toggle(SuiteGridWidget* view, int row, int col) {
    ClickCell(view, row, col);
    Press(view, Qt::Key_Space);
  }
  void ClickButton(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }
  // The page's "Bewehrung" with `script` running the reinforcement dialog.
  void OpenReinforcement(CGrumResultDlg* page, std::function<int(CDlgHRF&)> script) {
    ui::ScopedModalRunner runner([&](QDialog& d) {
      auto* hrf = qobject_cast<CDlgHRF*>(&d);
      EXPECT_NE(hrf, nullptr);
      if (hrf == nullptr) return 0;
      Activate(hrf);
      return script(*hrf);
    });
    ClickButton(page->Item(CGrumResultDlg::kReinforcementId));
  }
  RElem Range(const char* list, int i) {
    Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    return RIDOZ_GetHandleByPath(doc_, std::string("input\\rfData\\") + list + "\\" +
                                            (std::string(list) == "stirrups" ? "stirrup_" : "rebar_") +
                                            std::to_string(i));
  }
  static int Finish(CDlgHRF& d, bool ok) {
    auto* box = d.findChild<QDialogButtonBox*>();
    if (ok) box->button(QDialogButtonBox::Ok)->click();
    else QTest::keyClick(&d, Qt::Key_Escape);
    return d.result();
  }

  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
};

// A new bar range in the entry row: "Stabstahl" fills the row (a copy of
// the range above, or 0 m to the beam's end when the face has none), then
// a click on a position cell and a typed number replace what the cell
// held, as in every other grid.
TEST_F(RFDialogTest, ATypedNumberReplacesThePositionOfANewRange) {
  for (const char* example : {"zweifeldtraeger.tkx", "fundamentbalken.tkx"}) {
    SCOPED_TRACE(example);
    CGrumResultDlg* page = ShowResults(example);
    ASSERT_NE(page, nullptr);
    OpenReinforcement(page, [&](CDlgHRF& d) {
      SuiteGridWidget* bars = d.RebarView();
      CRFRebarGrid& grid = d.RebarGrid();
      const int entry = grid.GetRowCount() - 1;
      ClickCell(bars, entry, Rebar::kColType);
      auto* list = qobject_cast<QComboBox*>(bars->EditorWidget());
      EXPECT_NE(list, nullptr);
      if (list != nullptr) {
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Return);
      }
      const struct {
        int col;
        const char* typed;
        const char* shown;
      } cells[] = {{Rebar::kColFrom, "1", "1.00 m"}, {Rebar::kColTo, "5", "5.00 m"}};
      for (const auto& c : cells) {
        ClickCell(bars, entry, c.col);
        Type(bars, c.typed);
        Press(bars, Qt::Key_Return);
        EXPECT_EQ(grid.GetItemText(entry, c.col), c.shown) << c.typed;
      }
      EXPECT_TRUE(messages_.texts().empty()) << messages_.texts().front();
      return Finish(d, false);
    });
  }
}

TEST_F(RFDialogTest, EditsOfEveryTabReachThePositionAfterOk) {
  CGrumResultDlg* page = ShowResults("zweifeldtraeger.tkx");
  ASSERT_NE(page, nullptr);
  int result = -1;
  OpenReinforcement(page, [&](CDlgHRF& d) {
    SuiteGridWidget* bars = d.RebarView();
    EXPECT_TRUE(bars->isVisible());
    EXPECT_FALSE(d.StirrupView()->isVisible());
    // Bottom: 2 Ø16 throughout, 2·π·1.6²/4 = 4.02 cm².
    EXPECT_EQ(d.RebarGrid().GetItemText(1, Rebar::kColProvided), "4.02 cm²");
    // "d?" on the second range clears its "Anz?".
    Toggle(bars, 2, Rebar::kColAutoDia);
    EXPECT_EQ(d.RebarGrid().GetCheck(2, Rebar::kColAutoNum), 0);
    EXPECT_TRUE(d.RebarGrid().IsCellReadOnly(2, Rebar::kColDia));
    // A remark, stored only with the next store: the tab switch.
    ClickCell(bars, 3, Rebar::kColDesc);
    Type(bars, "Feld zwei");
    Press(bars, Qt::Key_Return);
    ClickTab(d.Tabs(), CDlgHRF::kTabShear);
    EXPECT_TRUE(d.StirrupView()->isVisible());
    EXPECT_FALSE(bars->isVisible());
    // A new stirrup range from the entry row (row 6 after five ranges).
    SuiteGridWidget* stirrups = d.StirrupView();
    ClickCell(stirrups, 6, Stirrup::kColFrom);
    Type(stirrups, "2");
    Press(stirrups, Qt::Key_Return);
    ClickCell(stirrups, 6, Stirrup::kColTo);
    Type(stirrups, "3");
    Press(stirrups, Qt::Key_Return);
    EXPECT_EQ(d.StirrupGrid().GetRowCount(), 8);
    // No legs: refused, the range keeps its two.
    ClickCell(stirrups, 1, Stirrup::kColLegs);
    Type(stirrups, "0");
    Press(stirrups, Qt::Key_Return);
    EXPECT_EQ(messages_.count(), 1u);
    EXPECT_EQ(d.StirrupGrid().GetItemText(1, Stirrup::kColLegs), "2");
    ClickTab(d.Tabs(), CDlgHRF::kTabBottom);
    EXPECT_EQ(d.RebarGrid().GetItemText(3, Rebar::kColDesc), "Feld zwei");
    result = Finish(d, true);
    return result;
  });
  EXPECT_EQ(result, QDialog::Accepted);
  ASSERT_EQ(messages_.count(), 1u) << "the outputs of the example are on: no hint";

  const RElem second = Range("rebarBot", 1);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(RIDOZ_GetInt(second, "bDia"), 1);
  EXPECT_EQ(RIDOZ_GetInt(second, "bNum"), 0);
  EXPECT_EQ(RIDOZ_GetString(Range("rebarBot", 2), "desc"), "Feld zwei");
  const RElem added = Range("stirrups", 5);
  ASSERT_NE(added, 0u);
  EXPECT_EQ(RIDOZ_GetDouble(added, "xa"), 2.0);
  EXPECT_EQ(RIDOZ_GetDouble(added, "xe"), 3.0);
  EXPECT_EQ(RIDOZ_GetInt(added, "dia"), 10);  // a copy of "Auflager 3"
  EXPECT_EQ(RIDOZ_GetString(added, "desc"), "Auflager 3");
  EXPECT_EQ(RIDOZ_GetInt(Range("stirrups", 0), "multiplicity"), 2);
}

TEST_F(RFDialogTest, AnUneditedOkAndACancelLeaveThePositionAsItWas) {
  CGrumResultDlg* page = ShowResults("zweifeldtraeger.tkx");
  ASSERT_NE(page, nullptr);
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  const std::string before = InputFingerprint(doc_);
  // Every tab visited, nothing changed, OK.
  OpenReinforcement(page, [&](CDlgHRF& d) {
    ClickTab(d.Tabs(), CDlgHRF::kTabTop);
    ClickTab(d.Tabs(), CDlgHRF::kTabShear);
    return Finish(d, true);
  });
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  EXPECT_EQ(InputFingerprint(doc_), before);
  OpenReinforcement(page, [&](CDlgHRF& d) {
    Toggle(d.RebarView(), 2, Rebar::kColAutoDia);
    d.RebarGrid().OnContextMenuCommand(1, Rebar::kColFrom, Rebar::kCmdDeleteRow);
    EXPECT_EQ(d.Work().botRanges.size(), 2u);
    // The settings changed and then the whole dialog cancelled.
    ui::ScopedModalRunner settings([](QDialog& s) {
      auto* dlg = qobject_cast<CDlgRFSettings*>(&s);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      dlg->ItemAs<QCheckBox>(CDlgRFSettings::kEvenId)->click();
      dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      return dlg->result();
    });
    ClickButton(d.Item(CDlgHRF::kSettingsId));
    EXPECT_EQ(d.Work().bRebarEven, 1);
    return Finish(d, false);
  });
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  EXPECT_EQ(InputFingerprint(doc_), before);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(RFDialogTest, SettingsAreCheckedABlacklistRerunsTheChoiceAndEscChangesNothing) {
  CGrumResultDlg* page = ShowResults("zweifeldtraeger.tkx");
  ASSERT_NE(page, nullptr);
  GlobalSettings().SetDouble("", "graficFactor", 1.0);
  int chosen = 0;
  OpenReinforcement(page, [&](CDlgHRF& d) {
    ClickTab(d.Tabs(), CDlgHRF::kTabShear);
    // The first stirrup range chooses its diameter at its spacing held.
    Toggle(d.StirrupView(), 1, Stirrup::kColAutoDia);
    EXPECT_EQ(d.Work().stirrupRanges[0].bDia, 1);
    chosen = d.Work().stirrupRanges[0].dia;
    const std::string blacklist = std::to_string(chosen);

    // Esc in the settings: nothing changes.
    ui::ScopedModalRunner esc([](QDialog& s) {
      auto* dlg = qobject_cast<CDlgRFSettings*>(&s);
      if (dlg == nullptr) return ADD_FAILURE(), 0;
      Activate(dlg);
      dlg->ItemAs<QLineEdit>(CDlgRFSettings::kStirrupBlacklistId)->setText("6,8,10,12");
      QTest::keyClick(dlg, Qt::Key_Escape);
      return dlg->result();
    });
    ClickButton(d.Item(CDlgHRF::kSettingsId));
    EXPECT_TRUE(d.Work().stirrupBlacklist.text.empty());
    EXPECT_EQ(d.Work().stirrupRanges[0].dia, chosen);

    ui::ScopedModalRunner set([&](QDialog& s) {
      auto* dlg = qobject_cast<CDlgRFSettings*>(&s);
      if (dlg == nullptr) return ADD_FAILURE(), 0;
      Activate(dlg);
      // As the position holds them.
      EXPECT_EQ(dlg->ItemAs<QLineEdit>(CDlgRFSettings::kMaxDistId)->text(), "20.0");
      EXPECT_EQ(dlg->ItemAs<QComboBox>(CDlgRFSettings::kScaleId)->currentText(), "1:100");
      EXPECT_EQ(dlg->ItemAs<QLineEdit>(CDlgRFSettings::kCorrectionId)->text(), "1");
      // The drawn width of the shown layout: its full-page scale in the caption.
      char tail[32];
      std::snprintf(tail, sizeof tail, "= 1:%.0lf)", d.Work().drawnWidth * 100.0 * 0.0625);
      EXPECT_TRUE(dlg->ItemAs<QGroupBox>(CDlgRFSettings::kGraphicGroupId)->title().endsWith(tail));
      auto type = [&](int id, const QString& text) {
        auto* e = dlg->ItemAs<QLineEdit>(id);
        e->selectAll();
        QTest::keyClicks(e, text);
      };
      // A spacing that is no number keeps the dialog open with a message.
      type(CDlgRFSettings::kMaxDistId, "zwanzig");
      auto* ok = dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      ok->click();
      EXPECT_TRUE(dlg->isVisible());
      EXPECT_EQ(messages_.count(), 1u);
      type(CDlgRFSettings::kMaxDistId, "25");
      type(CDlgRFSettings::kStirrupBlacklistId, QString::fromStdString(blacklist));
      type(CDlgRFSettings::kCorrectionId, "1,5");
      dlg->ItemAs<QComboBox>(CDlgRFSettings::kScaleId)->setCurrentIndex(8);
      dlg->ItemAs<QCheckBox>(CDlgRFSettings::kSeparateFileId)->click();
      ok->click();
      return dlg->result();
    });
    EXPECT_FALSE(d.Item(CDlgHRF::kRtfId)->isEnabled());
    ClickButton(d.Item(CDlgHRF::kSettingsId));
    // The choice ran again without the blacklisted diameter.
    EXPECT_NE(d.Work().stirrupRanges[0].dia, chosen);
    EXPECT_EQ(d.StirrupGrid().GetItemText(1, Stirrup::kColDia), std::to_string(d.Work().stirrupRanges[0].dia));
    EXPECT_TRUE(d.Item(CDlgHRF::kRtfId)->isEnabled());
    return Finish(d, true);
  });
  EXPECT_EQ(GlobalSettings().GetDouble("", "graficFactor", 0.0), 1.5);
  GlobalSettings().SetDouble("", "graficFactor", 1.0);
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  const RElem settings = RIDOZ_GetHandleByPath(doc_, "input\\rfData\\settings");
  ASSERT_NE(settings, 0u);
  EXPECT_EQ(RIDOZ_GetString(settings, "stirrupBlacklist"), std::to_string(chosen));
  EXPECT_EQ(RIDOZ_GetDouble(settings, "maxStirrupDist"), 25.0);
  EXPECT_EQ(RIDOZ_GetInt(settings, "iScale"), 8);
  EXPECT_EQ(RIDOZ_GetInt(settings, "bSeparateFile"), 1);
  EXPECT_EQ(RIDOZ_GetInt(Range("stirrups", 0), "bDia"), 1);
}

// The chapter file from the dialog: the edits are written back first (and
// the dialog says so), the file lands beside the position and shows the
// areas the grid showed.
TEST_F(RFDialogTest, TheRtfButtonWritesTheChapterFileWithTheAreasTheGridShows) {
  CGrumResultDlg* page = ShowResults("zweifeldtraeger.tkx");
  ASSERT_NE(page, nullptr);
  const std::string position = RIDOZ_GetCompleteFileName(doc_);
  const std::filesystem::path chapter =
      std::filesystem::path(position).parent_path() / "zweifeldtraeger.bew.rtf";
  ASSERT_FALSE(std::filesystem::exists(chapter));
  std::vector<std::string> shown;
  OpenReinforcement(page, [&](CDlgHRF& d) {
    ui::ScopedModalRunner set([](QDialog& s) {
      auto* dlg = qobject_cast<CDlgRFSettings*>(&s);
      if (dlg == nullptr) return ADD_FAILURE(), 0;
      dlg->ItemAs<QCheckBox>(CDlgRFSettings::kSeparateFileId)->click();
      dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      return dlg->result();
    });
    ClickButton(d.Item(CDlgHRF::kSettingsId));
    // A remark typed just before: part of what is written.
    ClickCell(d.RebarView(), 1, Rebar::kColDesc);
    Type(d.RebarView(), "Grundbewehrung");
    Press(d.RebarView(), Qt::Key_Return);
    for (int r = 1; r < d.RebarGrid().GetRowCount() - 1; ++r)
      shown.push_back(d.RebarGrid().GetItemText(r, Rebar::kColProvided));
    ClickButton(d.Item(CDlgHRF::kRtfId));
    // Cancelled afterwards: what was written stays written.
    return Finish(d, false);
  });
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("übernommen"), std::string::npos) << messages_.texts()[0];
  ASSERT_TRUE(std::filesystem::exists(chapter));
  const std::string rtf = ReadFile(chapter.string());
  EXPECT_NE(rtf.find("Grundbewehrung"), std::string::npos);
  // 2 Ø16 throughout: 2·π·1.6²/4 = 4.02 cm², in the grid and in the file.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], "4.02 cm²");
  EXPECT_NEAR(Bars(2, 16), 4.02, 0.005);
  for (const std::string& text : shown) {
    const std::string number = text.substr(0, text.find(' '));
    std::string comma = number;
    std::replace(comma.begin(), comma.end(), '.', ',');
    EXPECT_TRUE(rtf.find(number) != std::string::npos || rtf.find(comma) != std::string::npos) << number;
  }
  // The position holds the written data: the dialog's Abbrechen came after it.
  const RElem settings = RIDOZ_GetHandleByPath(doc_, "input\\rfData\\settings");
  EXPECT_EQ(RIDOZ_GetInt(settings, "bSeparateFile"), 1);
  EXPECT_EQ(RIDOZ_GetString(Range("rebarBot", 0), "desc"), "Grundbewehrung");
}

// Both reinforcement outputs off: OK gives the hint to the control values.
TEST_F(RFDialogTest, OkWithBothOutputsOffGivesTheHint) {
  const RDoc example = OpenExample("zweifeldtraeger.tkx");
  const RElem settings = RIDOZ_GetHandleByPath(example, "input\\rfData\\settings");
  RIDOZ_SetInt(settings, "bOutputGraphic", 0);
  RIDOZ_SetInt(settings, "bOutputTable", 0);
  dlg_ = CreateDialog();
  Activate(host_.get());
  doc_ = example;
  Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  CGrumDlg* d = Dialog(dlg_);
  ASSERT_NE(d, nullptr);
  ClickTab(d->Tabs(), grum::dialogs::kPageResults);
  auto* page = qobject_cast<CGrumResultDlg*>(d->ExchangePage(grum::dialogs::kPageResults));
  ASSERT_NE(page, nullptr);
  OpenReinforcement(page, [](CDlgHRF& h) { return Finish(h, false); });
  EXPECT_EQ(messages_.count(), 0u);  // cancelled: no hint
  OpenReinforcement(page, [](CDlgHRF& h) { return Finish(h, true); });
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.texts()[0],
            "Hinweis: In der Ausgabesteuerung im Kapitel Steuerwerte\nist die Ausgabe der Bewehrung momentan "
            "ausgeschaltet");
}

}  // namespace
}  // namespace grum::test
