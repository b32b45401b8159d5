// The load cases' actions and the combination dialogs, opened from the load
// page of the main dialog and driven with the keyboard and the mouse as a
// person does; what counts is the position after "GetData".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "beam/data/grumdata.h"
#include "commonui/core/menu_chooser_slot.h"
#include "commonui/core/menu_tree.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "dialogs/qt/lk_dlg.h"
#include "grid/qt/suite_grid_widget.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;
using Einw = CLKEinwGrid;

// Chooses entry `index` of a cell's list with the keyboard: the click opens
// the list, Home goes to its first entry.
void ChooseOption(GridWidget* view, int row, int col, int index) {
  ClickCell(view, row, col);
  auto* list = qobject_cast<QComboBox*>(view->EditorWidget());
  ASSERT_NE(list, nullptr) << row << "," << col;
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
}

// A click on a locked cell opens no editor.
bool Locked(GridWidget* view, int row, int col) {
  ClickCell(view, row, col);
  const bool locked = view->EditorWidget() == nullptr;
  if (!locked) QTest::keyClick(KeyTarget(view), Qt::Key_Escape);
  return locked;
}

// With GRUM_SHOTS set to a folder, a picture of the dialog as it is, to be
// looked at by a person.
void Shot(QWidget* w, const char* name) {
  if (const char* dir = std::getenv("GRUM_SHOTS")) w->grab().save(QString::fromUtf8(dir) + "/" + name);
}

void ClickOk(QDialog* dlg) { dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

class LKDlgTest : public DialogTest {
 protected:
  // The two-span example under design code `norm`, showing the load page.
  CGrumLastDlg* ShowExample(int norm) {
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = OpenExample("zweifeldtraeger.tkx");
    {
      // As the program writes it, under the design code asked for.
      CGrumData d;
      d.doc = doc_;
      d.SetDefaults();
      d.ReadFromDoc(doc_);
      d.Norm = norm;
      d.SaveToDoc(doc_);
    }
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    CGrumDlg* d = Dialog(dlg_);
    if (d == nullptr) return nullptr;
    ClickTab(d->Tabs(), gd::kPageLoads);
    return qobject_cast<CGrumLastDlg*>(d->ExchangePage(gd::kPageLoads));
  }
  std::unique_ptr<CGrumData> Saved() {
    Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    auto d = std::make_unique<CGrumData>();
    d->SetDefaults();
    d->ReadFromDoc(doc_);
    return d;
  }
  // Load 4 (the live load on field 2) moves to load case 4, which the
  // load-case grid then assigns to `action`.
  void MoveLoad4ToCase4(CGrumLastDlg* page, const char* action) {
    ClickCell(page->LoadView(), 4, gd::kColCase);
    Type(page->LoadView(), "4");
    Press(page->LoadView(), Qt::Key_Return);
    ASSERT_EQ(page->CaseGrid().GetRowCount(), 5);  // header and four load cases
    ClickCell(page->CaseView(), 4, CLKLastfallGrid::kColAction);
    Type(page->CaseView(), action);
    Press(page->CaseView(), Qt::Key_Return);
  }
  void FormCombinations(CGrumLastDlg* page) {
    page->findChild<QPushButton*>("id" + QString::number(CGrumLastDlg::kFormCombinationsId))->click();
  }
  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
};

TEST_F(LKDlgTest, ALoadCaseWithoutActionStopsFormingTheCombinations) {
  CGrumLastDlg* page = ShowExample(1);
  ASSERT_NE(page, nullptr);
  ClickCell(page->CaseView(), 2, CLKLastfallGrid::kColAction);
  Type(page->CaseView(), "0");
  Press(page->CaseView(), Qt::Key_Return);
  FormCombinations(page);  // no dialog may open
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.texts()[0], "Bitte dem Lastfall 2 eine Einwirkung zuordnen.");
  // Stored without case 2, which has no action; case 3 keeps its own.
  const std::unique_ptr<CGrumData> saved = Saved();
  ASSERT_EQ(saved->lkData.lastfaelle.size(), 2u);
  EXPECT_EQ(saved->lkData.lastfaelle[1].lf, 3);
  EXPECT_EQ(saved->lkData.lastfaelle[1].einw, 2);
  EXPECT_EQ(saved->maxLK, 16);
  // Opened again, the page shows case 3 with its action and case 2 without.
  Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  EXPECT_EQ(page->CaseGrid().GetRowCount(), 4);
  EXPECT_EQ(page->CaseGrid().GetInt(2, CLKLastfallGrid::kColAction), 0);
  EXPECT_EQ(page->CaseGrid().GetInt(3, CLKLastfallGrid::kColAction), 2);
}

// Under DIN 1045-1 (combination code "DIN 1055-100"): load case 4 is snow of
// a new action 3, an action 4 typed into the entry row is made permanent.
TEST_F(LKDlgTest, TheActionDialogEditsGroupsAndCategoriesAndFormsTheCombinations) {
  CGrumLastDlg* page = ShowExample(0);
  ASSERT_NE(page, nullptr);
  MoveLoad4ToCase4(page, "3");
  CGrumDlg* main = Dialog(dlg_);
  ASSERT_EQ(main->Data().LKErstellen, 1);

  std::vector<std::string> rules;
  int shownRows = 0;
  {
    ui::ScopedModalRunner run([&](QDialog& d) {
      auto* dlg = qobject_cast<CLKDlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      Activate(dlg);
      SuiteGridWidget* view = dlg->GridView();
      Einw& grid = dlg->Grid();
      // Actions 1..3 as the load cases name them, and the entry row.
      EXPECT_EQ(grid.GetRowCount(), 5);
      EXPECT_EQ(grid.GetItemText(2, Einw::kColCases), "2 , 3 ");
      EXPECT_EQ(grid.GetItemText(3, Einw::kColCases), "4 ");
      // Action 1 is permanent: its category is locked.
      EXPECT_TRUE(Locked(view, 1, Einw::kColCategory));
      // Action 3 becomes variable, category 6: snow up to 1000 m.
      ChooseOption(view, 3, Einw::kColGroup, 1);
      ChooseOption(view, 3, Einw::kColCategory, 6);
      // The entry row: a number adds action 4 and a new entry row.
      ClickCell(view, 4, Einw::kColNumber);
      Type(view, "4");
      Press(view, Qt::Key_Return);
      EXPECT_EQ(grid.GetRowCount(), 6);
      ChooseOption(view, 4, Einw::kColGroup, 1);
      EXPECT_FALSE(Locked(view, 4, Einw::kColCategory));
      ChooseOption(view, 4, Einw::kColGroup, 0);
      EXPECT_TRUE(Locked(view, 4, Einw::kColCategory));
      for (int c = Einw::kColCategory; c <= Einw::kColAlternative; ++c)
        EXPECT_TRUE(grid.IsCellReadOnly(4, c)) << c;
      {
        ui::ScopedModalRunner show([&](QDialog& r) {
          auto* result = qobject_cast<CLKResultDlg*>(&r);
          EXPECT_NE(result, nullptr);
          if (result == nullptr) return 0;
          Activate(result);
          Shot(result, "erzeugte_lastkollektive.png");
          CLKResultGrid& g = result->Grid();
          shownRows = g.GetRowCount();
          for (int row = 1; row + 1 < g.GetRowCount(); ++row)
            rules.push_back(g.GetItemText(row, CLKResultGrid::kColType) + " " +
                            g.GetItemText(row, CLKResultGrid::kColRule));
          ClickOk(result);
          return result->result();
        });
        dlg->ItemAs<QPushButton>(CLKDlg::kShowCombinationsId)->click();
      }
      Shot(dlg, "einwirkungen_definieren.png");
      ClickOk(dlg);
      return dlg->result();
    });
    FormCombinations(page);
  }
  EXPECT_EQ(messages_.count(), 0u) << (messages_.count() ? messages_.texts()[0] : "");

  // Hand-formed: G = LF 1 (1.35), live load LF 2, 3 (psi0 0.7), snow LF 4
  // (psi0 0.5): with the live load of field 1 leading, snow accompanies with
  // 1.50 x 0.5 = 0.75; with snow leading, the live load with 1.50 x 0.7 = 1.05.
  auto has = [&rules](const std::string& r) { return std::find(rules.begin(), rules.end(), r) != rules.end(); };
  EXPECT_TRUE(has("Ed 1.35*(1)+1.50*(2)+0.75*(4)"));
  EXPECT_TRUE(has("Ed 1.35*(1)+1.05*(2)+1.05*(3)+1.50*(4)"));
  // Quasi-permanent: snow has psi2 = 0 and drops out, the live load 0.3.
  EXPECT_TRUE(has("Ed,perm 1.00*(1)+0.30*(2)+0.30*(3)"));
  EXPECT_FALSE(has("Ed,perm 1.00*(1)+0.30*(2)+0.30*(3)+0.00*(4)"));

  const std::unique_ptr<CGrumData> saved = Saved();
  EXPECT_EQ(saved->LKErstellen, 0);
  EXPECT_EQ(saved->maxLK, static_cast<int>(saved->lkData.results.size()));
  EXPECT_EQ(shownRows, saved->maxLK + 2);
  const auto& a = saved->lkData.einwirkungen;
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[2].einw, 3);
  EXPECT_EQ(a[2].indexGruppeHHHH, 1);
  EXPECT_EQ(a[2].indexKategorie, 6);
  EXPECT_EQ(a[2].indexKLED, 3);  // short
  EXPECT_TRUE(a[2].einwNichtAufteilen);
  EXPECT_EQ(a[3].einw, 4);
  EXPECT_EQ(a[3].indexGruppeHHHH, 0);
  ASSERT_EQ(saved->lkData.lastfaelle.size(), 4u);
  EXPECT_EQ(saved->lkData.lastfaelle[3].einw, 3);
}

// The rules looked at ("Kombinationsregeln ansehen"), then the live load's
// category changed from "Kat. A" to "Kat. E: Lagerflächen" (EN 1990 Table
// A1.1: psi2 0.3 -> 0.8) and OK: the combinations are those of Kat. E, not
// the ones looked at before the change.
TEST_F(LKDlgTest, OkAfterLookingAtTheRulesFormsThemForTheActionsAsChangedSince) {
  CGrumLastDlg* page = ShowExample(1);
  ASSERT_NE(page, nullptr);
  std::vector<std::string> looked;
  {
    ui::ScopedModalRunner run([&](QDialog& d) {
      auto* dlg = qobject_cast<CLKDlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      Activate(dlg);
      {
        ui::ScopedModalRunner show([&](QDialog& r) {
          auto* result = qobject_cast<CLKResultDlg*>(&r);
          EXPECT_NE(result, nullptr);
          if (result == nullptr) return 0;
          CLKResultGrid& g = result->Grid();
          for (int row = 1; row + 1 < g.GetRowCount(); ++row)
            looked.push_back(g.GetItemText(row, CLKResultGrid::kColType) + " " +
                             g.GetItemText(row, CLKResultGrid::kColRule));
          ClickOk(result);
          return result->result();
        });
        dlg->ItemAs<QPushButton>(CLKDlg::kShowCombinationsId)->click();
      }
      ChooseOption(dlg->GridView(), 2, Einw::kColCategory, 4);
      ClickOk(dlg);
      return dlg->result();
    });
    FormCombinations(page);
  }
  EXPECT_EQ(messages_.count(), 0u) << (messages_.count() ? messages_.texts()[0] : "");
  EXPECT_NE(std::find(looked.begin(), looked.end(), "Ed,perm 1.00*(1)+0.30*(2)+0.30*(3)"), looked.end());
  const std::unique_ptr<CGrumData> saved = Saved();
  ASSERT_EQ(saved->lkData.einwirkungen.size(), 2u);
  EXPECT_EQ(saved->lkData.einwirkungen[1].indexKategorie, 4);
  std::vector<std::string> rules;
  for (const auto& c : saved->lkData.results) rules.push_back(c.art + " " + c.regel);
  auto has = [&rules](const std::string& r) { return std::find(rules.begin(), rules.end(), r) != rules.end(); };
  EXPECT_TRUE(has("Ed,perm 1.00*(1)+0.80*(2)+0.80*(3)"));
  EXPECT_FALSE(has("Ed,perm 1.00*(1)+0.30*(2)+0.30*(3)"));
  EXPECT_EQ(saved->maxLK, static_cast<int>(rules.size()));
}

// Action 2 deleted with the grid's menu while load cases 2 and 3 still name
// it: the combinations would leave the live load out (the generator takes a
// load case of an action it was not given as nothing). Forming them is
// refused by name, the dialog stays open, and Cancel keeps the position.
TEST_F(LKDlgTest, AnActionItsLoadCasesStillNameIsNotLeftOutOfTheCombinations) {
  CGrumLastDlg* page = ShowExample(1);
  ASSERT_NE(page, nullptr);
  Saved();
  const std::string before = InputFingerprint(doc_);
  bool tookOk = false;
  std::vector<std::string> shown;
  {
    ui::ScopedModalRunner run([&](QDialog& d) {
      auto* dlg = qobject_cast<CLKDlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      Activate(dlg);
      SuiteGridWidget* view = dlg->GridView();
      {
        ui::ScriptedMenuChooser chooser;
        chooser.Script(Einw::kCmdDeleteAction);
        ui::ScopedMenuChooser scope(&chooser);
        view->viewport()->repaint();
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, CellCentre(view, 2, Einw::kColNumber));
        shown = chooser.Shown();
      }
      EXPECT_EQ(dlg->Grid().GetRowCount(), 3);  // action 1 and the entry row
      ClickOk(dlg);
      tookOk = dlg->result() == QDialog::Accepted;
      if (!tookOk) QTest::keyClick(dlg, Qt::Key_Escape);
      return dlg->result();
    });
    FormCombinations(page);
  }
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(tookOk);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Lastfall 2"), std::string::npos) << messages_.texts()[0];
  EXPECT_NE(messages_.texts()[0].find("Einwirkung 2"), std::string::npos) << messages_.texts()[0];
  const std::unique_ptr<CGrumData> saved = Saved();
  EXPECT_EQ(InputFingerprint(doc_), before);
  ASSERT_EQ(saved->lkData.einwirkungen.size(), 2u);
  EXPECT_EQ(saved->lkData.results.size(), 16u);
  EXPECT_EQ(saved->maxLK, 16);
}

// Everything the dialog changed goes back on Cancel, and the actions still
// have to be formed.
TEST_F(LKDlgTest, CancelLeavesThePositionAsItWas) {
  CGrumLastDlg* page = ShowExample(1);
  ASSERT_NE(page, nullptr);
  MoveLoad4ToCase4(page, "2");
  Saved();
  const std::string before = InputFingerprint(doc_);
  {
    ui::ScopedModalRunner run([&](QDialog& d) {
      auto* dlg = qobject_cast<CLKDlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      Activate(dlg);
      SuiteGridWidget* view = dlg->GridView();
      ChooseOption(view, 2, Einw::kColGroup, 0);
      ChooseOption(view, 1, Einw::kColGroup, 1);
      ClickCell(view, 3, Einw::kColNumber);
      Type(view, "5");
      Press(view, Qt::Key_Return);
      dlg->ItemAs<QAbstractButton>(CLKDlg::kGammaSupId)->click();
      {
        ui::ScopedModalRunner show([](QDialog& r) {
          ClickOk(&r);
          return r.result();
        });
        dlg->ItemAs<QPushButton>(CLKDlg::kShowCombinationsId)->click();
      }
      QTest::keyClick(dlg, Qt::Key_Escape);
      return dlg->result();
    });
    FormCombinations(page);
  }
  EXPECT_EQ(messages_.count(), 0u);
  const std::unique_ptr<CGrumData> saved = Saved();
  EXPECT_EQ(InputFingerprint(doc_), before);
  EXPECT_EQ(saved->LKErstellen, 1);
  EXPECT_EQ(saved->lkData.GInfFactor, 1.0);
  ASSERT_EQ(saved->lkData.einwirkungen.size(), 2u);
  EXPECT_EQ(saved->lkData.einwirkungen[1].indexGruppeHHHH, 1);
  EXPECT_EQ(saved->lkData.results.size(), 16u);
}

// Under SIA 262 the dialog asks for the height above sea level; text that is
// not a number is refused and the dialog stays open.
TEST_F(LKDlgTest, AHeightThatIsNotANumberIsRefused) {
  CGrumLastDlg* page = ShowExample(2);
  ASSERT_NE(page, nullptr);
  bool stayedOpen = false;
  {
    ui::ScopedModalRunner run([&](QDialog& d) {
      auto* dlg = qobject_cast<CLKDlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      Activate(dlg);
      Shot(dlg, "einwirkungen_definieren_sia.png");
      auto* height = dlg->ItemAs<QLineEdit>(CLKDlg::kHeightId);
      EXPECT_TRUE(height->isVisible());
      height->selectAll();
      QTest::keyClicks(height, "hoch");
      ClickOk(dlg);
      stayedOpen = dlg->isVisible();
      height->selectAll();
      QTest::keyClicks(height, "1200");
      ClickOk(dlg);
      return dlg->result();
    });
    FormCombinations(page);
  }
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("hoch"), std::string::npos) << messages_.texts()[0];
  EXPECT_EQ(Saved()->lkData.schneeHoehe, 1200.0);
}

// With the combinations changed by hand, a rule typed into the combination
// dialog is read whole: one the calculation could not read is refused with
// the combination's name and the dialog stays open; a good one is saved.
TEST_F(LKDlgTest, ATypedRuleOutsideTheGrammarIsRefused) {
  CGrumLastDlg* page = ShowExample(1);
  ASSERT_NE(page, nullptr);
  page->findChild<QAbstractButton*>("id" + QString::number(CGrumLastDlg::kManualId))->click();
  bool stayedOpen = false;
  {
    ui::ScopedModalRunner run([&](QDialog& d) {
      auto* dlg = qobject_cast<CLKDlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      Activate(dlg);
      {
        ui::ScopedModalRunner show([&](QDialog& r) {
          auto* result = qobject_cast<CLKResultDlg*>(&r);
          EXPECT_NE(result, nullptr);
          if (result == nullptr) return 0;
          Activate(result);
          auto* view = result->findChild<SuiteGridWidget*>();
          ClickCell(view, 1, CLKResultGrid::kColRule);
          Type(view, "2*1.5*(2)");
          Press(view, Qt::Key_Return);
          ClickOk(result);
          stayedOpen = result->isVisible() && result->result() != QDialog::Accepted;
          ClickCell(view, 1, CLKResultGrid::kColRule);
          Type(view, "1.35*(1)+1.5*(2)");
          Press(view, Qt::Key_Return);
          ClickOk(result);
          return result->result();
        });
        dlg->ItemAs<QPushButton>(CLKDlg::kShowCombinationsId)->click();
      }
      ClickOk(dlg);
      return dlg->result();
    });
    FormCombinations(page);
  }
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.texts()[0].rfind("Lastkombination 1: Die Regel \"2*1.5*(2)\" ist nicht lesbar: bei Zeichen 3 "
                                       "(\"1\") wird \"(\" erwartet.",
                                       0),
            0u)
      << messages_.texts()[0];
  const std::unique_ptr<CGrumData> saved = Saved();
  ASSERT_FALSE(saved->lkData.results.empty());
  EXPECT_EQ(saved->lkData.results[0].regel, "1.35*(1)+1.5*(2)");
}

// A rule typed into the entry row of the combinations before its situation
// is chosen: OK names the combination and keeps the dialog open; with the
// situation chosen the rule is taken. OK used to drop the row without a word.
TEST_F(LKDlgTest, ARuleWithoutItsSituationIsNotDroppedSilently) {
  CGrumLastDlg* page = ShowExample(1);
  ASSERT_NE(page, nullptr);
  page->findChild<QAbstractButton*>("id" + QString::number(CGrumLastDlg::kManualId))->click();
  bool stayedOpen = false;
  {
    ui::ScopedModalRunner run([&](QDialog& d) {
      auto* dlg = qobject_cast<CLKDlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      Activate(dlg);
      {
        ui::ScopedModalRunner show([&](QDialog& r) {
          auto* result = qobject_cast<CLKResultDlg*>(&r);
          EXPECT_NE(result, nullptr);
          if (result == nullptr) return 0;
          Activate(result);
          auto* view = result->findChild<SuiteGridWidget*>();
          ClickCell(view, 1, CLKResultGrid::kColRule);
          for (int i = 0; i < 16; ++i) Press(view, Qt::Key_Down);  // the entry row, 17
          Type(view, "1.35*(1)+1.5*(3)");
          Press(view, Qt::Key_Return);
          ClickOk(result);
          stayedOpen = result->isVisible() && result->result() != QDialog::Accepted;
          ChooseOption(view, 17, CLKResultGrid::kColType, 0);
          ClickOk(result);
          return result->result();
        });
        dlg->ItemAs<QPushButton>(CLKDlg::kShowCombinationsId)->click();
      }
      ClickOk(dlg);
      return dlg->result();
    });
    FormCombinations(page);
  }
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Lastkombination 17"), std::string::npos) << messages_.texts()[0];
  const std::unique_ptr<CGrumData> saved = Saved();
  ASSERT_EQ(saved->lkData.results.size(), 17u);
  EXPECT_EQ(saved->lkData.results[16].regel, "1.35*(1)+1.5*(3)");
  EXPECT_FALSE(saved->lkData.results[16].art.empty());
  EXPECT_EQ(saved->maxLK, 17);
}

// A rule naming a load case the position does not have (it has three) is
// refused at OK in the calculation's words; the dialog stays open and
// "Abbrechen" keeps the rules formed.
TEST_F(LKDlgTest, ARuleNamingAMissingLoadCaseIsRefused) {
  CGrumLastDlg* page = ShowExample(1);
  ASSERT_NE(page, nullptr);
  page->findChild<QAbstractButton*>("id" + QString::number(CGrumLastDlg::kManualId))->click();
  bool stayedOpen = false;
  {
    ui::ScopedModalRunner run([&](QDialog& d) {
      auto* dlg = qobject_cast<CLKDlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      Activate(dlg);
      {
        ui::ScopedModalRunner show([&](QDialog& r) {
          auto* result = qobject_cast<CLKResultDlg*>(&r);
          EXPECT_NE(result, nullptr);
          if (result == nullptr) return 0;
          Activate(result);
          auto* view = result->findChild<SuiteGridWidget*>();
          ClickCell(view, 7, CLKResultGrid::kColRule);
          Type(view, "1.35*(1)+1.50*(7)");
          Press(view, Qt::Key_Return);
          ClickOk(result);
          stayedOpen = result->isVisible() && result->result() != QDialog::Accepted;
          result->reject();
          return result->result();
        });
        dlg->ItemAs<QPushButton>(CLKDlg::kShowCombinationsId)->click();
      }
      ClickOk(dlg);
      return dlg->result();
    });
    FormCombinations(page);
  }
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.texts()[0],
            "Lastkombination 7: Die Regel \"1.35*(1)+1.50*(7)\" nennt Lastfall 7; möglich sind die Lastfälle 1 bis 3.");
  const std::unique_ptr<CGrumData> saved = Saved();
  ASSERT_GE(saved->lkData.results.size(), 7u);
  EXPECT_EQ(saved->lkData.results[6].regel, "1.35*(1)+1.50*(2)+1.50*(3)");
}

// With the combinations changed by hand, "Nachweis" is a list of the
// situations the combination code (EC for EC 2) forms: "ED" cannot be typed.
TEST_F(LKDlgTest, TheSituationIsChosenFromTheCodesSituations) {
  CGrumLastDlg* page = ShowExample(1);
  ASSERT_NE(page, nullptr);
  page->findChild<QAbstractButton*>("id" + QString::number(CGrumLastDlg::kManualId))->click();
  QStringList offered;
  {
    ui::ScopedModalRunner run([&](QDialog& d) {
      auto* dlg = qobject_cast<CLKDlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      Activate(dlg);
      {
        ui::ScopedModalRunner show([&](QDialog& r) {
          Activate(&r);
          auto* view = r.findChild<SuiteGridWidget*>();
          ClickCell(view, 7, CLKResultGrid::kColType);
          if (auto* list = qobject_cast<QComboBox*>(view->EditorWidget())) {
            for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
            QTest::keyClick(list, Qt::Key_Escape);
          }
          ClickOk(&r);
          return r.result();
        });
        dlg->ItemAs<QPushButton>(CLKDlg::kShowCombinationsId)->click();
      }
      ClickOk(dlg);
      return dlg->result();
    });
    FormCombinations(page);
  }
  EXPECT_EQ(offered, QStringList({"Ed", "Ed,A", "Ed,perm", "Ed,freq", "EQU", "Ed,rare", "GEO,C", "STR,GEO 1"}));
  const std::unique_ptr<CGrumData> saved = Saved();
  ASSERT_GE(saved->lkData.results.size(), 7u);
  EXPECT_EQ(saved->lkData.results[6].art, "Ed");
}

// The load cases of an action follow from the load page's table: the
// action grid shows them and takes no text.
TEST_F(LKDlgTest, TheLoadCasesOfAnActionAreReadOnly) {
  CGrumLastDlg* page = ShowExample(1);
  ASSERT_NE(page, nullptr);
  {
    ui::ScopedModalRunner run([&](QDialog& d) {
      auto* dlg = qobject_cast<CLKDlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      Activate(dlg);
      SuiteGridWidget* view = dlg->GridView();
      for (int row : {1, 2, 3}) EXPECT_TRUE(Locked(view, row, Einw::kColCases)) << row;
      ClickOk(dlg);
      return dlg->result();
    });
    FormCombinations(page);
  }
  const std::unique_ptr<CGrumData> saved = Saved();
  ASSERT_EQ(saved->lkData.einwirkungen.size(), 2u);
  EXPECT_EQ(saved->lkData.einwirkungen[1].lastfaelle, "2 , 3 ");
}

}  // namespace
}  // namespace grum::test
