// The whole road in the window: from a new, empty position the two-span
// example is entered with the keyboard and the mouse on the control, system
// and load pages, the combinations are formed, the results tab calculates,
// and the saved position gives the hand-calculated reactions and moments and
// the example's required reinforcement.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <memory>

#include "beam/data/grumdata.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/core/stab_sys_grid.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "dialogs/qt/grum_quer_dlg.h"
#include "dialogs/qt/grum_steu_dlg.h"
#include "dialogs/qt/grum_sys_dlg.h"
#include "dialogs/qt/lk_dlg.h"
#include "grid/qt/suite_grid_widget.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;

void Enter(GridWidget* view, int row, int col, const char* text) {
  ClickCell(view, row, col);
  Type(view, text);
  Press(view, Qt::Key_Return);
}

void Choose(GridWidget* view, int row, int col, int index) {
  ClickCell(view, row, col);
  auto* list = qobject_cast<QComboBox*>(view->EditorWidget());
  ASSERT_NE(list, nullptr) << row << "," << col;
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
}

int EnterRoadSection(QDialog& dialog, const char* width, const char* depth) {
  auto* dlg = qobject_cast<CGrumQuerDlg*>(&dialog);
  EXPECT_NE(dlg, nullptr);
  if (dlg == nullptr) return QDialog::Rejected;
  Activate(dlg);
  ClickCell(dlg->GridView(), 2, 1);
  Type(dlg->GridView(), width);
  Press(dlg->GridView(), Qt::Key_Return);
  Type(dlg->GridView(), depth);
  Press(dlg->GridView(), Qt::Key_Return);
  dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  return dlg->result();
}

// Reaction of support `number` (1..3) in load case `lc`.
double Reaction(const CGrumData& d, int lc, int number) {
  for (const auto& r : d.ErgLager)
    if (r.Lastfall == lc && r.Nummer == number) return r.Az;
  ADD_FAILURE() << "no reaction of support " << number << " in load case " << lc;
  return NAN;
}

// The moment at x in load case lc (end of the part ending there).
double MomentAt(const CGrumData& d, int lc, double x) {
  for (const auto& s : d.ErgSchnitt)
    if (s.Lastfall == lc && std::fabs(s.Koore - x) < 1e-6) return s.Me;
  ADD_FAILURE() << "no section at x = " << x << " in load case " << lc;
  return NAN;
}

const CBaseData::CResult* Curve(const CGrumData& d, const std::string& path) {
  for (const auto& c : d.results)
    if (c.path == path) return &c;
  return nullptr;
}

// A position read from a file and calculated as the window does.
std::unique_ptr<CGrumData> CalculatedRoad(RDoc doc) {
  auto d = std::make_unique<CGrumData>();
  d->doc = doc;
  d->SetDefaults();
  d->ReadFromDoc(doc);
  d->Calculate(0, 0);
  d->ReadFromDoc(doc);
  return d;
}

class WholeRoadTest : public DialogTest {};

TEST_F(WholeRoadTest, FromAnEmptyPositionToTheResultsOfTheTwoSpanExample) {
  const std::int32_t dlgId = CreateDialog();
  Activate(host_.get());
  const RDoc doc = static_cast<RDoc>(Send("CreateEmptyDoc", {{"CWnd*", dlgId}}));
  ASSERT_NE(doc, 0u);
  docs_.push_back(doc);
  CGrumDlg* main = Dialog(dlgId);
  ASSERT_NE(main, nullptr);

  // Control values: the example's design code, DIN EN 1992.
  ClickTab(main->Tabs(), gd::kPageSteu);
  CGrumSteuDlg* steu = main->SteuPage();
  auto* ec2 = steu->ItemAs<QRadioButton>(CGrumSteuDlg::kRadioEc2);
  ASSERT_NE(ec2, nullptr);
  ec2->click();

  // System: two fields of 6 m with the section 30/60.
  ClickTab(main->Tabs(), gd::kPageSystem);
  auto* sys = qobject_cast<CGrumSysDlg*>(main->ExchangePage(gd::kPageSystem));
  ASSERT_NE(sys, nullptr);
  SuiteGridWidget* sv = sys->SystemView();
  // A new position's start support holds the beam vertically already.
  EXPECT_EQ(sys->SystemGrid().GetCheck(1, CStabSysGrid::kColCx + 2), 1);
  Enter(sv, 2, CStabSysGrid::kColLaenge, "6");
  {
    ui::ScopedModalRunner section([](QDialog& d) { return EnterRoadSection(d, "30", "60"); });
    ClickCell(sv, 2, CStabSysGrid::kColQuer);
  }
  Enter(sv, 3, CStabSysGrid::kColLaenge, "6");

  // Loads: g = 25 kN/m over the whole beam (load case 1), q = 15 kN/m on
  // field 1 (load case 2) and on field 2 (load case 3).
  ClickTab(main->Tabs(), gd::kPageLoads);
  auto* page = qobject_cast<CGrumLastDlg*>(main->ExchangePage(gd::kPageLoads));
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* lv = page->LoadView();
  Enter(lv, 1, gd::kColValue0, "25");
  Enter(lv, 2, gd::kColValue0, "15");
  Enter(lv, 2, gd::kColCase, "2");
  Enter(lv, 2, gd::kColLength, "6");
  Enter(lv, 3, gd::kColValue0, "15");
  Enter(lv, 3, gd::kColCase, "3");
  Enter(lv, 3, gd::kColLength, "6");
  Choose(lv, 3, gd::kColNode, 1);
  ASSERT_EQ(main->Data().Lasten.size(), 3u);
  EXPECT_EQ(main->Data().maxLF, 3);
  // Load case 1 is permanent (action 1), 2 and 3 the live load (action 2):
  // the new load cases came with these actions.
  ASSERT_EQ(page->CaseGrid().GetRowCount(), 4);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(page->CaseGrid().GetInt(c, CLKLastfallGrid::kColAction), c == 1 ? 1 : 2) << c;
  {
    ui::ScopedModalRunner actions([](QDialog& d) {
      auto* dlg = qobject_cast<CLKDlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      Activate(dlg);
      // Action 2 variable, category 0: imposed loads, category A.
      Choose(dlg->GridView(), 2, CLKEinwGrid::kColGroup, 1);
      dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      return dlg->result();
    });
    page->findChild<QPushButton*>("id" + QString::number(CGrumLastDlg::kFormCombinationsId))->click();
  }
  EXPECT_EQ(main->Data().LKErstellen, 0);

  // The input check passes without a question: the results tab calculates.
  ClickTab(main->Tabs(), gd::kPageResults);
  EXPECT_EQ(main->CurrentTab(), gd::kPageResults);
  EXPECT_EQ(messages_.count(), 0u) << (messages_.count() ? messages_.texts()[0] : "");
  Send("GetData", {{"CWnd*", dlgId}, {"int", static_cast<std::int32_t>(doc)}});
  const std::string path = dir_.file("strasse.tkx");
  ASSERT_TRUE(RIDOZ_SaveDocAs(doc, path));

  // The saved position, read and calculated again.
  const RDoc saved = RIDOZ_OpenDoc(path);
  ASSERT_NE(saved, 0u);
  docs_.push_back(saved);
  const std::unique_ptr<CGrumData> road = CalculatedRoad(saved);
  ASSERT_EQ(road->maxLF, 3);
  ASSERT_EQ(road->maxLK, 16);  // as the example: 8 Ed, 4 Ed,perm, 4 Ed,rare

  // Two equal spans L = 6 m on rigid supports.
  // g = 25 kN/m on both: A = C = 3/8 g L = 56.25 kN, B = 10/8 g L = 187.5 kN,
  //   M_B = -g L² / 8 = -25 · 36 / 8 = -112.5 kNm.
  // q = 15 kN/m on span 1: A = 7/16 q L = 39.375, B = 10/16 q L = 56.25,
  //   C = -1/16 q L = -5.625 kN, M_B = -q L² / 16 = -33.75 kNm.
  const double L = 6.0, g = 25.0, q = 15.0;
  EXPECT_NEAR(Reaction(*road, 1, 1), 3.0 / 8.0 * g * L, 0.005);
  EXPECT_NEAR(Reaction(*road, 1, 2), 10.0 / 8.0 * g * L, 0.005);
  EXPECT_NEAR(Reaction(*road, 1, 3), 3.0 / 8.0 * g * L, 0.005);
  EXPECT_NEAR(Reaction(*road, 2, 1), 7.0 / 16.0 * q * L, 0.005);
  EXPECT_NEAR(Reaction(*road, 2, 2), 10.0 / 16.0 * q * L, 0.005);
  EXPECT_NEAR(Reaction(*road, 2, 3), -1.0 / 16.0 * q * L, 0.005);
  EXPECT_NEAR(Reaction(*road, 3, 1), -1.0 / 16.0 * q * L, 0.005);
  EXPECT_NEAR(Reaction(*road, 3, 3), 7.0 / 16.0 * q * L, 0.005);
  EXPECT_NEAR(MomentAt(*road, 1, L), -g * L * L / 8.0, 0.005);
  EXPECT_NEAR(MomentAt(*road, 2, L), -q * L * L / 16.0, 0.005);
  EXPECT_NEAR(MomentAt(*road, 3, L), -q * L * L / 16.0, 0.005);
  // The largest support moment, Ed = 1.35 g + 1.50 q + 1.50 q on both spans:
  //   -(1.35 · 25 + 1.5 · 15) · 36 / 8 = -56.25 · 4.5 = -253.125 kNm.
  EXPECT_NEAR(1.35 * MomentAt(*road, 1, L) + 1.5 * (MomentAt(*road, 2, L) + MomentAt(*road, 3, L)), -253.125, 0.005);

  // The example calculated the same way: the same reactions per load case
  // and the same required reinforcement to the printed two digits.
  const std::unique_ptr<CGrumData> example = CalculatedRoad(OpenExample("zweifeldtraeger.tkx"));
  for (int lc = 1; lc <= 3; ++lc)
    for (int s = 1; s <= 3; ++s)
      EXPECT_NEAR(Reaction(*road, lc, s), Reaction(*example, lc, s), 0.005) << lc << "/" << s;
  for (const char* p : {"Biegebewehrung (erforderlich)", "Schubbewehrung (erforderlich)"}) {
    const CBaseData::CResult* a = Curve(*road, p);
    const CBaseData::CResult* b = Curve(*example, p);
    ASSERT_NE(a, nullptr) << p;
    ASSERT_NE(b, nullptr) << p;
    EXPECT_NEAR(a->maxValue, b->maxValue, 0.005) << p;
    EXPECT_NEAR(a->minValue, b->minValue, 0.005) << p;
    EXPECT_GT(std::fabs(a->maxValue) + std::fabs(a->minValue), 0.1) << p;
  }
}

// A load added in the entry row sits at the bottom of the section: its
// eccentricity "-profH/2.0" is half the depth of 60 cm below the axis.
TEST(NewLoad, ItsEccentricityIsTheBottomOfTheSection) {
  CGrumData g;
  g.SetDefaults();
  g.FeldLaengen = {CDouble(6.0), CDouble(6.0)};
  g.Querschnitte.assign(2, CGrumData::CQuer());
  for (CGrumData::CQuer& q : g.Querschnitte) q.hoehe = 60.0;
  g.Lasten = {gd::NewLoadDefaults(nullptr)};
  g.UpdateVariables();
  EXPECT_EQ(g.Lasten[0].ez.GetText(), "-profH/2.0");
  EXPECT_DOUBLE_EQ(g.Lasten[0].ez.GetValue(), -30.0);
  EXPECT_DOUBLE_EQ(g.Lasten[0].length.GetValue(), 12.0);  // "tl"
}

}  // namespace
}  // namespace grum::test
