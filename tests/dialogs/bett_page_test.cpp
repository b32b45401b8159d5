// The bedding page inside the main dialog, typed into as a person does;
// what counts is the position after "GetData".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "beam/data/grumdata.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_bett_dlg.h"
#include "commonui/qt/modal.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_steife_bettung.h"
#include "grid/qt/suite_grid_widget.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

using Grid = CGrumBettDlgGrid;


class BettPageTest : public DialogTest {
 protected:
  CGrumBettDlg* ShowExample(const std::string& name) {
    dlg_ = CreateDialog();
    host_->show();
    host_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    doc_ = OpenExample(name);
    {
      // As the program writes it on its first save.
      CGrumData d;
      d.doc = doc_;
      d.SetDefaults();
      d.ReadFromDoc(doc_);
      d.SaveToDoc(doc_);
    }
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    CGrumDlg* d = Dialog(dlg_);
    if (d == nullptr) return nullptr;
    ClickTab(d->Tabs(), grum::dialogs::kPageBedding);
    return qobject_cast<CGrumBettDlg*>(d->ExchangePage(grum::dialogs::kPageBedding));
  }
  std::unique_ptr<CGrumData> Saved() {
    Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    auto d = std::make_unique<CGrumData>();
    d->SetDefaults();
    d->ReadFromDoc(doc_);
    return d;
  }
  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
};

TEST_F(BettPageTest, ASectionTypedIntoTheEntryRowBedsTheBeamAndGoesWithItsDeletion) {
  CGrumBettDlg* page = ShowExample("zweifeldtraeger.tkx");
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->GridView();
  Grid& grid = page->BeddingGrid();
  ASSERT_EQ(grid.GetRowCount(), 2);
  // The entry row is empty, as the other tables show theirs: no number, no nodes.
  for (int c : {Grid::kColNummer, Grid::kColStart, Grid::kColEnde, Grid::kColBoden, Grid::kColKs})
    EXPECT_EQ(grid.GetItemText(1, c), "") << c;
  EXPECT_FALSE(page->TensionCheck()->isEnabled());

  // ks typed into the entry row: a section from node 1 to node 2, its width
  // the 30 cm web of the first field.
  ClickCell(view, 1, Grid::kColKs);
  Type(view, "20000");
  Press(view, Qt::Key_Return);
  EXPECT_EQ(messages_.count(), 0u);
  {
    auto saved = Saved();
    EXPECT_EQ(saved->Bettung.BettungsID, 1);
    ASSERT_EQ(saved->Bettung.Abschnitte.size(), 1u);
    const auto& s = saved->Bettung.Abschnitte[0];
    EXPECT_EQ(s.Nummer, 1);
    EXPECT_EQ(s.StartPos, 0);
    EXPECT_EQ(s.EndPos, 1);
    EXPECT_EQ(s.Bettungsziffer.GetValue(), 20000.0);
    EXPECT_EQ(s.Bettungsbreite.GetValue(), 30.0);
  }
  ASSERT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.GetItemText(2, Grid::kColNummer), "");
  // Nodes of the two 6 m fields.
  EXPECT_EQ(grid.GetComboText(1, Grid::kColEnde), "K2: (x=6.00)");
  EXPECT_EQ(grid.GetItemText(1, Grid::kColBreite), "30.0 [cm]");

  // A ks of 0 in the section's row is refused with a message; the section keeps 20000.
  ClickCell(view, 1, Grid::kColKs);
  ClickCell(view, 1, Grid::kColKs);
  Type(view, "0");
  Press(view, Qt::Key_Return);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Bettungsziffer ks"), std::string::npos);
  EXPECT_EQ(grid.GetItemText(1, Grid::kColKs), "20000.0 [kN/m³]");
  EXPECT_EQ(Saved()->Bettung.Abschnitte[0].Bettungsziffer.GetValue(), 20000.0);

  // With bedding the tension springs can be excluded.
  ASSERT_TRUE(page->TensionCheck()->isEnabled());
  QTest::mouseClick(page->TensionCheck(), Qt::LeftButton, Qt::NoModifier, QPoint(6, page->TensionCheck()->height() / 2));
  EXPECT_EQ(Saved()->Bettung.BettungsID, 2);

  // "Bettung löschen" from the row's context menu on the only section: no bedding left.
  struct Answer : PopupMenuProvider {
    UINT Track(const std::vector<PopupEntry>& e, CPoint) override {
      shown = e;
      return Grid::kCmdDelete;
    }
    std::vector<PopupEntry> shown;
  } menu;
  grid.SetPopupMenuProvider(&menu);
  {
    view->viewport()->repaint();
    CRect r;
    ASSERT_TRUE(grid.GetCellRect(1, Grid::kColName, &r));
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  grid.SetPopupMenuProvider(nullptr);
  ASSERT_EQ(menu.shown.size(), 1u);
  EXPECT_EQ(menu.shown[0].text, "Bettung löschen");
  auto saved = Saved();
  EXPECT_TRUE(saved->Bettung.Abschnitte.empty());
  EXPECT_EQ(saved->Bettung.BettungsID, 0);
  EXPECT_FALSE(page->TensionCheck()->isEnabled());
  EXPECT_FALSE(page->TensionCheck()->isChecked());
  EXPECT_EQ(grid.GetRowCount(), 2);
  EXPECT_EQ(grid.GetItemText(1, Grid::kColNummer), "");
}

// ks typed into the entry row once sections exist: the new section goes on
// where the beds so far end, not over the first field again (two moduli on
// one field, the first one silently lost).
TEST_F(BettPageTest, ASectionTypedBelowAnotherGoesOnWhereTheBedsEnd) {
  CGrumBettDlg* page = ShowExample("zweifeldtraeger.tkx");
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->GridView();
  struct Case {
    const char* ks;
    int start, end;  // node indices of the section made
  };
  // Two fields of 6 m: nodes 0, 1, 2. With both fields bedded there is no
  // field left, and the entry row starts at the first node as before.
  const Case cases[] = {{"20000", 0, 1}, {"30000", 1, 2}, {"40000", 0, 1}};
  int row = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ks);
    ClickCell(view, row, Grid::kColKs);
    Type(view, c.ks);
    Press(view, Qt::Key_Return);
    auto saved = Saved();
    ASSERT_EQ(saved->Bettung.Abschnitte.size(), static_cast<std::size_t>(row));
    const auto& s = saved->Bettung.Abschnitte.back();
    EXPECT_EQ(s.StartPos, c.start);
    EXPECT_EQ(s.EndPos, c.end);
    EXPECT_EQ(s.Bettungsziffer.GetValue(), std::atof(c.ks));
    ++row;
  }
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(BettPageTest, TheFoundationBeamShowsItsSectionAndRoundTripsUnedited) {
  CGrumBettDlg* page = ShowExample("fundamentbalken.tkx");
  ASSERT_NE(page, nullptr);
  const std::string before = InputFingerprint(doc_);
  Grid& grid = page->BeddingGrid();
  ASSERT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.GetInt(1, Grid::kColNummer), 1);
  EXPECT_EQ(grid.GetComboIndex(1, Grid::kColStart), 0);
  EXPECT_EQ(grid.GetComboIndex(1, Grid::kColEnde), 2);
  EXPECT_EQ(grid.GetItemText(1, Grid::kColKs), "20000.0 [kN/m³]");
  EXPECT_EQ(grid.GetItemText(1, Grid::kColBreite), "80.0 [cm]");
  EXPECT_EQ(grid.GetButtonText(1, Grid::kColBoden), "inaktiv");
  EXPECT_TRUE(page->TensionCheck()->isEnabled());
  EXPECT_TRUE(page->TensionCheck()->isChecked());  // BettungsID 2
  // Leaving and coming back, then "GetData": the input is as it was.
  CGrumDlg* d = Dialog(dlg_);
  ClickTab(d->Tabs(), grum::dialogs::kPageSystem);
  ClickTab(d->Tabs(), grum::dialogs::kPageBedding);
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  EXPECT_EQ(InputFingerprint(doc_), before);
  EXPECT_EQ(messages_.count(), 0u);
}

// A ks stiffer than rock typed into the foundation beam's section is refused
// with the bound named; the section keeps its 20000 and the position its
// input. The bound itself is taken.
TEST_F(BettPageTest, AModulusStifferThanRockIsRefusedOnThePage) {
  CGrumBettDlg* page = ShowExample("fundamentbalken.tkx");
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->GridView();
  Grid& grid = page->BeddingGrid();
  ClickCell(view, 1, Grid::kColKs);
  ClickCell(view, 1, Grid::kColKs);
  Type(view, "1000000000000");
  Press(view, Qt::Key_Return);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.texts()[0],
            "Bettungsziffer ks > 10000000.0 [kN/m³] nicht zulässig (steifer als Fels).\nBitte einen Wert bis "
            "10000000.0 [kN/m³] eingeben; ein starres Auflager gehört in die Lagertabelle.");
  EXPECT_EQ(grid.GetItemText(1, Grid::kColKs), "20000.0 [kN/m³]");
  EXPECT_EQ(Saved()->Bettung.Abschnitte.at(0).Bettungsziffer.GetValue(), 20000.0);

  ClickCell(view, 1, Grid::kColKs);
  ClickCell(view, 1, Grid::kColKs);
  Type(view, "10000000");
  Press(view, Qt::Key_Return);
  EXPECT_EQ(messages_.count(), 1u);
  EXPECT_EQ(Saved()->Bettung.Abschnitte.at(0).Bettungsziffer.GetValue(), 1.0e7);
}

// The node lists of a section's row, chosen with the keyboard in the open list.
// The rule for the soil pressure decides how the combinations are formed:
// choosing it forms them again, choosing it back gives the first ones.
TEST_F(BettPageTest, TheCombinationRuleFormsTheCombinationsAgain) {
  CGrumBettDlg* page = ShowExample("fundamentbalken.tkx");
  ASSERT_NE(page, nullptr);
  auto rules = [](const CGrumData& d) {
    std::vector<std::string> r;
    for (const auto& c : d.lkData.results) r.push_back(c.art + " " + c.regel);
    return r;
  };
  const auto before = Saved();
  ASSERT_EQ(before->Bettung.m_id_GZ2, 0);
  ASSERT_FALSE(before->lkData.results.empty());
  auto* strGeo = page->findChild<QRadioButton*>("id" + QString::number(CGrumBettDlg::kRuleStrGeoId));
  auto* gz2 = page->findChild<QRadioButton*>("id" + QString::number(CGrumBettDlg::kRuleGz2Id));
  ASSERT_NE(strGeo, nullptr);
  ASSERT_NE(gz2, nullptr);
  QTest::mouseClick(strGeo, Qt::LeftButton, {}, QPoint(4, strGeo->height() / 2));
  const auto strGeoSaved = Saved();
  EXPECT_EQ(strGeoSaved->Bettung.m_id_GZ2, 1);
  EXPECT_NE(rules(*strGeoSaved), rules(*before)) << "formed for STR,GEO 1";
  EXPECT_EQ(strGeoSaved->maxLK, static_cast<int>(strGeoSaved->lkData.results.size()));
  QTest::mouseClick(gz2, Qt::LeftButton, {}, QPoint(4, gz2->height() / 2));
  const auto back = Saved();
  EXPECT_EQ(back->Bettung.m_id_GZ2, 0);
  EXPECT_EQ(rules(*back), rules(*before));
}

// Combinations changed by hand ("Lastkollektive manuell ändern") are the
// engineer's: choosing the other rule asks before it forms them anew, and
// "Nein" keeps every hand-made rule.
TEST_F(BettPageTest, TheCombinationRuleAsksBeforeReplacingCombinationsChangedByHand) {
  dlg_ = CreateDialog();
  host_->show();
  host_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
  doc_ = OpenExample("fundamentbalken.tkx");
  const std::vector<std::string> byHand = {"Ed 1.35*(1)+1.50*(2)", "Ed 1.00*(1)+1.50*(2)", "GZ 2 1.00*(1)+1.00*(2)"};
  {
    CGrumData d;
    d.doc = doc_;
    d.SetDefaults();
    d.ReadFromDoc(doc_);
    ASSERT_GE(d.maxLF, 2);
    d.lkData.results.clear();
    for (const std::string& r : byHand) {
      CLKData::LK_ResultType c;
      c.art = r.substr(0, r.rfind(' '));
      c.regel = c.regelUser = r.substr(r.rfind(' ') + 1);
      d.lkData.results.push_back(c);
    }
    d.maxLK = static_cast<int>(byHand.size());
    d.LKManuell = 1;
    d.SaveToDoc(doc_);
  }
  Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  CGrumDlg* dialog = Dialog(dlg_);
  ASSERT_NE(dialog, nullptr);
  ClickTab(dialog->Tabs(), grum::dialogs::kPageBedding);
  auto* page = qobject_cast<CGrumBettDlg*>(dialog->ExchangePage(grum::dialogs::kPageBedding));
  ASSERT_NE(page, nullptr);
  auto rules = [](const CGrumData& d) {
    std::vector<std::string> r;
    for (const auto& c : d.lkData.results) r.push_back(c.art + " " + c.regel);
    return r;
  };
  ASSERT_EQ(rules(*Saved()), byHand);
  auto* strGeo = page->findChild<QRadioButton*>("id" + QString::number(CGrumBettDlg::kRuleStrGeoId));
  auto* gz2 = page->findChild<QRadioButton*>("id" + QString::number(CGrumBettDlg::kRuleGz2Id));
  ASSERT_NE(strGeo, nullptr);
  ASSERT_NE(gz2, nullptr);

  messages_.sink().Script(IDNO);
  QTest::mouseClick(strGeo, Qt::LeftButton, {}, QPoint(4, strGeo->height() / 2));
  ASSERT_EQ(messages_.count(), 1u) << "a question before the hand-made rules go";
  EXPECT_NE(messages_.texts()[0].find("von Hand"), std::string::npos) << messages_.texts()[0];
  auto kept = Saved();
  EXPECT_EQ(kept->Bettung.m_id_GZ2, 1) << "the choice itself is taken";
  EXPECT_EQ(rules(*kept), byHand);
  EXPECT_EQ(kept->maxLK, 3);
  EXPECT_EQ(kept->LKManuell, 1);

  // "Ja" forms them for the rule chosen, as without hand-made rules.
  messages_.sink().Script(IDYES);
  QTest::mouseClick(gz2, Qt::LeftButton, {}, QPoint(4, gz2->height() / 2));
  ASSERT_EQ(messages_.count(), 2u);
  auto formed = Saved();
  EXPECT_EQ(formed->Bettung.m_id_GZ2, 0);
  EXPECT_NE(rules(*formed), byHand);
  EXPECT_EQ(formed->maxLK, static_cast<int>(formed->lkData.results.size()));
}

TEST_F(BettPageTest, NodesChosenInTheListsMoveTheSection) {
  CGrumBettDlg* page = ShowExample("fundamentbalken.tkx");
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->GridView();
  Grid& grid = page->BeddingGrid();
  ASSERT_EQ(grid.GetComboIndex(1, Grid::kColStart), 0);
  // Start K1 -> K2: the section now runs from node 2 to node 3.
  ClickCell(view, 1, Grid::kColStart);
  auto* list = qobject_cast<QComboBox*>(view->EditorWidget());
  ASSERT_NE(list, nullptr);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  {
    auto saved = Saved();
    ASSERT_EQ(saved->Bettung.Abschnitte.size(), 1u);
    EXPECT_EQ(saved->Bettung.Abschnitte[0].StartPos, 1);
    EXPECT_EQ(saved->Bettung.Abschnitte[0].EndPos, 2);
  }
  // End K3 -> K2, the start's node: the end moves to the node after the start.
  ClickCell(view, 1, Grid::kColEnde);
  list = qobject_cast<QComboBox*>(view->EditorWidget());
  ASSERT_NE(list, nullptr);
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Saved()->Bettung.Abschnitte[0].EndPos, 2);
  // Start on the last node: refused with a message, the section stays.
  ClickCell(view, 1, Grid::kColStart);
  list = qobject_cast<QComboBox*>(view->EditorWidget());
  ASSERT_NE(list, nullptr);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.texts()[0], "Bettungslänge <= 0.0. Bitte ändern.");
  auto saved = Saved();
  EXPECT_EQ(saved->Bettung.Abschnitte[0].StartPos, 1);
  EXPECT_EQ(saved->Bettung.Abschnitte[0].EndPos, 2);
}

// Ticks "Es->ks" on the foundation beam's section and derives its ks from
// two layers typed into the soil dialog.
TEST_F(BettPageTest, KsFromSoilLayersTypedIntoTheSoilDialog) {
  CGrumBettDlg* page = ShowExample("fundamentbalken.tkx");
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->GridView();
  Grid& grid = page->BeddingGrid();
  ClickCell(view, 1, Grid::kColEsKs);
  EXPECT_EQ(grid.GetCheck(1, Grid::kColEsKs), 1);
  EXPECT_EQ(grid.GetButtonText(1, Grid::kColBoden), "Auswahl");
  {
    ui::ScopedModalRunner soil([this](QDialog& d) {
      auto* dlg = qobject_cast<CGrumSteifeBettung*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return int(QDialog::Rejected);
      dlg->show();
      dlg->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
      using L = CGrumSteifeBettungGrid;
      SuiteGridWidget* v = dlg->GridView();
      // A new section starts with peat, 10.0 m, Es 700.0.
      EXPECT_EQ(dlg->Grid().GetItemText(1, L::kColTiefe), "10.0 [m]");
      EXPECT_EQ(dlg->Grid().GetComboText(1, L::kColBoden), "Torf  400-1000");
      EXPECT_EQ(dlg->Grid().GetItemText(1, L::kColEs), "700.0 [kN/m²]");
      // 5 m under 10 m is refused.
      ClickCell(v, 2, L::kColTiefe);
      Type(v, "5");
      Press(v, Qt::Key_Return);
      EXPECT_EQ(messages_.count(), 1u);
      EXPECT_EQ(dlg->Layers().Count(), 1);
      ClickCell(v, 2, L::kColTiefe);
      Type(v, "15");
      Press(v, Qt::Key_Return);
      EXPECT_EQ(dlg->Layers().Count(), 2);
      ClickCell(v, 1, L::kColEs);
      Type(v, "60000");
      Press(v, Qt::Key_Return);
      // A length of 0 is refused and the dialog stays open.
      auto* length = dlg->ItemAs<QLineEdit>(CGrumSteifeBettung::kLengthId);
      const QString typed = length->text();
      length->clear();
      QTest::keyClicks(length, "0");
      dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      EXPECT_EQ(messages_.count(), 2u);
      EXPECT_EQ(messages_.texts().back(), "Parameter <= 0.0 nicht zulässig. Bitte ändern");
      EXPECT_TRUE(dlg->isVisible());
      length->clear();
      QTest::keyClicks(length, typed);
      dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      return dlg->result();
    });
    ClickCell(view, 1, Grid::kColBoden);
  }
  auto saved = Saved();
  ASSERT_EQ(saved->Bettung.Abschnitte.size(), 1u);
  const auto& s = saved->Bettung.Abschnitte[0];
  EXPECT_EQ(s.Bsteife, 1);
  EXPECT_EQ(s.Tiefe[0], 10.0);
  EXPECT_EQ(s.Tiefe[1], 15.0);
  EXPECT_EQ(s.Tiefe[2], 0.0);
  EXPECT_EQ(s.Steifeziffer[0], 60000.0);
  EXPECT_EQ(s.Steifeziffer[1], 700.0);
  EXPECT_EQ(s.BodenName, "Mischboden");
  // ks from the model's conversion of the same rectangle and layers.
  double b = 0, l = 0, a = 0, xs = 0, ys = 0;
  ASSERT_TRUE(CBettung::ComputeEquivalentArea(0, 2, *saved, b, l, a, xs, ys));
  char lt[32], bt[32];
  std::snprintf(lt, sizeof lt, "%.2lf", l);
  std::snprintf(bt, sizeof bt, "%.2lf", b);
  const double depths[10] = {10.0, 15.0}, moduli[10] = {60000.0, 700.0};
  EXPECT_NEAR(s.Bettungsziffer.GetValue(), CBettung::KsFromSoilLayers(std::atof(lt), std::atof(bt), depths, moduli),
              1e-9);
  EXPECT_GT(s.Bettungsziffer.GetValue(), 0.0);
}

}  // namespace
}  // namespace grum::test
