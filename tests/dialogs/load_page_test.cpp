// The load page inside the main dialog, driven with the keyboard and the
// mouse as a person does; what counts is the position after "GetData".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "beam/data/grumdata.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "grid/qt/suite_grid_widget.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;


class LoadPageTest : public DialogTest {
 protected:
  // The two-span example, showing the load page.
  CGrumLastDlg* ShowExample() {
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = OpenExample("zweifeldtraeger.tkx");
    {
      // As the program writes it: the example is written by hand and the
      // program fills in a few settings of its own on the first save.
      CGrumData d;
      d.doc = doc_;
      d.SetDefaults();
      d.ReadFromDoc(doc_);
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
  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
};

TEST_F(LoadPageTest, ATextTypedIntoTheEntryRowAddsALoadWithTheDefaults) {
  CGrumLastDlg* page = ShowExample();
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->LoadView();
  ASSERT_EQ(page->LoadGrid().GetRowCount(), 6);  // four loads, header and entry row
  ClickCell(view, 5, gd::kColText);
  Type(view, "Nutzlast");
  Press(view, Qt::Key_Return);
  const std::unique_ptr<CGrumData> saved = Saved();
  ASSERT_EQ(saved->Lasten.size(), 5u);
  const CLoad& added = saved->Lasten[4];
  EXPECT_EQ(added.desc, "Nutzlast");
  EXPECT_EQ(added.lc, 3);                 // the load case above
  EXPECT_EQ(added.val0.GetValue(), 15.0); // under a "Gleichlast" its value
  EXPECT_EQ(added.length.GetText(), "tl");
  EXPECT_EQ(added.ez.GetText(), "-profH/2.0");
  EXPECT_EQ(page->LoadGrid().GetRowCount(), 7);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(LoadPageTest, ALoadBeyondTheBeamEndIsRefusedAndTheDocumentKeepsItsLoad) {
  CGrumLastDlg* page = ShowExample();
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->LoadView();
  // Load 2 covers the second field of 6 m; 1 m further it leaves the beam.
  ClickCell(view, 2, gd::kColOffset);
  Type(view, "1");
  Press(view, Qt::Key_Return);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Zeile 2"), std::string::npos) << messages_.texts()[0];
  EXPECT_EQ(page->LoadGrid().GetItemText(2, gd::kColOffset), "0.00 m");
  EXPECT_EQ(Saved()->Lasten[1].offset.GetValue(), 0.0);
  // Half a millimetre is still on the beam.
  ClickCell(view, 2, gd::kColOffset);
  Type(view, "0,0005");
  Press(view, Qt::Key_Return);
  EXPECT_EQ(messages_.count(), 1u);
  EXPECT_EQ(Saved()->Lasten[1].offset.GetValue(), 0.0005);
}

TEST_F(LoadPageTest, TheNormalForceIsStoredOnlyWhenItIsANumberAsAWhole) {
  CGrumLastDlg* page = ShowExample();
  ASSERT_NE(page, nullptr);
  QLineEdit* edit = page->NormalForceEdit();
  EXPECT_EQ(edit->text(), "0.00");
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "12,5");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(Saved()->NormalKraft, 12.5);
  EXPECT_EQ(edit->text(), "12.50");
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "12a");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("12a"), std::string::npos);
  EXPECT_EQ(edit->text(), "12.50");
  EXPECT_EQ(Saved()->NormalKraft, 12.5);
}

// A load moved to a new load case 4: the case belongs to the variable
// action at once, and the results tab forms the combinations before it
// calculates; with its action taken away it names the load case instead.
TEST_F(LoadPageTest, ANewLoadCaseGetsAnActionAndTheResultsTabFormsTheCombinations) {
  for (const bool actionTakenAway : {false, true}) {
    SCOPED_TRACE(actionTakenAway ? "no action" : "as made");
    CGrumLastDlg* page = ShowExample();
    ASSERT_NE(page, nullptr);
    SuiteGridWidget* view = page->LoadView();
    ClickCell(view, 4, gd::kColCase);
    Type(view, "4");
    Press(view, Qt::Key_Return);
    CGrumDlg* d = Dialog(dlg_);
    EXPECT_EQ(d->Data().maxLF, 4);
    EXPECT_EQ(d->Data().LKErstellen, 1);
    ASSERT_EQ(d->Data().lkData.lastfaelle.size(), 4u);
    EXPECT_EQ(d->Data().lkData.lastfaelle[3].einw, 2);
    if (actionTakenAway) {
      ASSERT_TRUE(page->CaseGrid().CommitCellText(4, CLKLastfallGrid::kColAction, "0"));
    }
    const std::size_t said = messages_.count();
    ClickTab(d->Tabs(), gd::kPageResults);
    if (actionTakenAway) {
      ASSERT_EQ(messages_.count(), said + 1);
      EXPECT_EQ(messages_.texts().back(), "Bitte dem Lastfall 4 eine Einwirkung zuordnen.");
      EXPECT_EQ(d->Data().bErgebnisAnzeige, 0);  // nothing calculated
      EXPECT_EQ(d->Data().LKErstellen, 1);
    } else {
      EXPECT_EQ(messages_.count(), said) << messages_.texts().back();
      EXPECT_EQ(d->Data().LKErstellen, 0);
      EXPECT_GT(d->Data().maxLK, 0);
      EXPECT_EQ(d->Data().bErgebnisAnzeige, 1);
    }
    // Back on the load page the typed load case is still there, and in the document.
    ClickTab(d->Tabs(), gd::kPageLoads);
    EXPECT_EQ(page->LoadGrid().GetItemText(4, gd::kColCase), "4");
    const std::unique_ptr<CGrumData> saved = Saved();
    EXPECT_EQ(saved->Lasten[3].lc, 4);
  }
}

TEST_F(LoadPageTest, AnUneditedVisitLeavesTheInputAsItWas) {
  CGrumLastDlg* page = ShowExample();
  ASSERT_NE(page, nullptr);
  const std::string before = InputFingerprint(doc_);
  // A click into a cell and on the normal force, nothing typed.
  ClickCell(page->LoadView(), 2, gd::kColValue0);
  page->NormalForceEdit()->setFocus();
  QTest::keyClick(page->NormalForceEdit(), Qt::Key_Return);
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  EXPECT_EQ(InputFingerprint(doc_), before);
  EXPECT_FALSE(page->LoadGrid().Modified());
  EXPECT_EQ(messages_.count(), 0u);
}

}  // namespace
}  // namespace grum::test
