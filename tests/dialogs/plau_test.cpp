// The plausibility dialog on its own, and inside the main dialog when the
// results tab checks a position that cannot be calculated.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "beam/data/grumdata.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_steu_ausgabe.h"
#include "dialogs/qt/grum_steu_dlg.h"
#include "dialogs/qt/plau_dlg.h"
#include "grid/core/zep_grid.h"
#include "tests/dialogs/dialog_fixture.h"

namespace grum::test {
namespace {

using Dlg = CPlauCtrlV2::CPlauDlg;

std::string Label(const Dlg& d, int id) { return d.ItemAs<QLabel>(id)->text().toStdString(); }
// Asks whether the item would be visible if the dialog were, so button visibility can be checked
// on a dialog that is never shown.
bool Shown(const Dlg& d, int id) { return d.Item(id)->isVisibleTo(const_cast<Dlg*>(&d)); }

// The item view takes a double click as one only on the item that was pressed just before, so a
// single click goes first. Both go to the viewport, whose coordinates visualItemRect uses.
void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
  const QPoint at = tree->visualItemRect(item).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

TEST(PlauDialog, OneItemPerMessageEqualTextsIncludedWithCountsAndButtons) {
  CPlauCtrlV2 list;
  list.AddMessage(PlauMessage::kWarning, "Feld 1 ist kurz", 2, -1, false);
  // Differs from the first text only in case and must still get its own item, so the warning count
  // is 3, not 2.
  list.AddMessage(PlauMessage::kWarning, "FELD 1 IST KURZ", 2, -1, false);
  // The backslash and quotes must come through as plain text: one top-level item without children.
  // With -1 for both page and control the message has no target to jump to.
  list.AddMessage(PlauMessage::kWarning, "Formel \"System\\l1\" prüfen", -1, -1, false);
  Dlg dlg;
  dlg.SetPlauCtrl(&list);
  ASSERT_EQ(dlg.Tree()->topLevelItemCount(), 3);
  EXPECT_EQ(dlg.Tree()->topLevelItem(2)->text(0).toStdString(), "Formel \"System\\l1\" prüfen");
  EXPECT_EQ(dlg.Tree()->topLevelItem(2)->childCount(), 0);
  EXPECT_EQ(Label(dlg, Dlg::kErrorCount), "0");
  EXPECT_EQ(Label(dlg, Dlg::kWarningCount), "3");
  // Only warnings: calculating is offered, cancelling is not.
  EXPECT_TRUE(Shown(dlg, Dlg::kCalculate));
  EXPECT_FALSE(Shown(dlg, Dlg::kCancel));
  EXPECT_FALSE(Shown(dlg, Dlg::kOk));
  // The first message is selected and has a page to jump to.
  EXPECT_TRUE(dlg.Item(Dlg::kJump)->isEnabled());
  // The jump button follows the current item: the first message has page 2, this one has neither
  // page nor control.
  dlg.Tree()->setCurrentItem(dlg.Tree()->topLevelItem(2));
  EXPECT_FALSE(dlg.Item(Dlg::kJump)->isEnabled());

  // One error among three warnings is enough to swap calculating for cancelling. The changed list
  // is handed over again, and the new message becomes item 3.
  list.AddMessage(PlauMessage::kError, "d1 + d2", -1, 14329, false);  // a control only: still a target
  dlg.SetPlauCtrl(&list);
  EXPECT_EQ(Label(dlg, Dlg::kErrorCount), "1");
  EXPECT_FALSE(Shown(dlg, Dlg::kCalculate));
  EXPECT_TRUE(Shown(dlg, Dlg::kCancel));
  dlg.Tree()->setCurrentItem(dlg.Tree()->topLevelItem(3));
  EXPECT_TRUE(dlg.Item(Dlg::kJump)->isEnabled());

  // Setting a list without messages removes the old items and resets both counts. With no error in
  // it, calculating is offered again.
  CPlauCtrlV2 empty;
  dlg.SetPlauCtrl(&empty);
  EXPECT_EQ(dlg.Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(Label(dlg, Dlg::kErrorCount), "0");
  EXPECT_EQ(Label(dlg, Dlg::kWarningCount), "0");
  EXPECT_TRUE(Shown(dlg, Dlg::kCalculate));
}

// Each block uses a new dialog, so no end code carries over from the one before. The dialogs are
// shown without a modal loop, and result() can be read right after the input.
TEST(PlauDialog, EndCodesOfEscCalculateAndADoubleClick) {
  CPlauCtrlV2 list;
  list.AddMessage(PlauMessage::kWarning, "gleich", 2, -1, false);
  // Same text as the first message but another target: page 4, row 2, column 7. Only these fields
  // tell the two apart after the double click.
  list.AddGridMessage(PlauMessage::kWarning, "gleich", 4, 1, 2, 7);
  {
    Dlg dlg;
    dlg.SetPlauCtrl(&list);
    dlg.show();
    // Escape ends with the cancel code even though a list of warnings alone hides the cancel
    // button.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), grum::docbase::kPlauCancel);
  }
  {
    Dlg dlg;
    dlg.SetPlauCtrl(&list);
    dlg.show();
    QTest::mouseClick(dlg.ItemAs<QPushButton>(Dlg::kCalculate), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), grum::docbase::kPlauCalculate);
  }
  {
    Dlg dlg;
    dlg.SetPlauCtrl(&list);
    dlg.show();
    DoubleClick(dlg.Tree(), dlg.Tree()->topLevelItem(1));
    EXPECT_EQ(dlg.result(), grum::docbase::kPlauJump);
    PlauMessage chosen;
    dlg.GetSelectedMessage(chosen);
    // The second of the two equal texts: its own field.
    EXPECT_EQ(chosen.page, 4);
    EXPECT_EQ(chosen.row, 2);
    EXPECT_EQ(chosen.column, 7);
  }
}

class PlauMainDialogTest : public DialogTest {
 protected:
  // The first example with d1 + d2 = h in the first field's section.
  RDoc OpenInvalid() {
    // The change goes through the document because the dialog reads its data from there: it must
    // be saved before Open sends SetData. Reading first keeps the rest of the example as it was.
    const RDoc doc = OpenExample("zweifeldtraeger.tkx");
    CGrumData d;
    d.doc = doc;
    d.SetDefaults();
    d.ReadFromDoc(doc);
    CGrumData::CQuer& q = d.Querschnitte[0];
    // Makes the sum exactly h: a height of 40 would give d1 = 38 and d2 = 2.
    q.d1 = q.hoehe.GetValue() - 2.0;
    q.d2 = 2.0;
    d.SaveToDoc(doc);
    return doc;
  }
  // The preview is created before the document is set. The dialog's id stays in dlg_ for the later
  // GetData; the returned pointer can be null, so the tests assert it.
  CGrumDlg* Open(RDoc doc) {
    dlg_ = CreateDialog();
    preview_ = CreatePreview(dlg_);
    host_->show();
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc)}});
    return Dialog(dlg_);
  }
  std::int32_t dlg_ = 0, preview_ = 0;
};

// A handle of 0 means that the path does not exist in the document. The tests send GetData first,
// so the dialog has written its state back by then.
bool Calculated(RDoc doc) { return RIDOZ_GetHandleByPath(doc, "result\\LFSchnittgroessen") != 0; }

TEST_F(PlauMainDialogTest, TheResultsTabShowsTheCheckAndCancelDoesNotCalculate) {
  const RDoc doc = OpenInvalid();
  CGrumDlg* d = Open(doc);
  ASSERT_NE(d, nullptr);
  std::vector<std::string> shown;
  // Starts at a value no tab has, so a runner that was never called cannot pass for tab 5.
  int tabDuringDialog = -1;
  // Must be in place before the tab is clicked, since the check opens its dialog inside that
  // click. The texts are copied out here for the checks that follow.
  ui::ScopedModalRunner runner([&](QDialog& q) {
    auto* dlg = dynamic_cast<Dlg*>(&q);
    EXPECT_NE(dlg, nullptr);
    if (dlg == nullptr) return 0;
    for (int i = 0; i < dlg->Tree()->topLevelItemCount(); ++i)
      shown.push_back(dlg->Tree()->topLevelItem(i)->text(0).toStdString());
    // A tab change while the dialog is open is ignored.
    ClickTab(d->Tabs(), 3);
    tabDuringDialog = d->CurrentTab();
    QTest::mouseClick(dlg->ItemAs<QPushButton>(Dlg::kCancel), Qt::LeftButton);
    return dlg->result();
  });
  ClickTab(d->Tabs(), 5);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Querschnitt Feld 1: d1 + d2"), std::string::npos) << shown[0];
  EXPECT_EQ(tabDuringDialog, 5);
  // Not calculated; the system page is shown.
  EXPECT_EQ(d->CurrentTab(), 2);
  // Writing back still stores the rejected input, d2 = 2.0, but no results.
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc)}});
  EXPECT_FALSE(Calculated(doc));
  CGrumData saved;
  saved.ReadFromDoc(doc);
  EXPECT_EQ(saved.Querschnitte[0].d2.GetValue(), 2.0);
}

TEST_F(PlauMainDialogTest, ADoubleClickJumpsToThePageAndTheGridCell) {
  const RDoc doc = OpenInvalid();
  CGrumDlg* d = Open(doc);
  ASSERT_NE(d, nullptr);
  PlauMessage chosen;
  ui::ScopedModalRunner runner([&](QDialog& q) {
    auto* dlg = dynamic_cast<Dlg*>(&q);
    if (dlg == nullptr) return 0;
    DoubleClick(dlg->Tree(), dlg->Tree()->topLevelItem(0));
    dlg->GetSelectedMessage(chosen);
    return dlg->result();
  });
  ClickTab(d->Tabs(), 5);
  EXPECT_EQ(chosen.page, 2);
  EXPECT_EQ(chosen.row, 2);
  EXPECT_EQ(chosen.column, 4);
  EXPECT_EQ(d->CurrentTab(), 2);
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc)}});
  EXPECT_FALSE(Calculated(doc));

  // A message that names its grid: the page is selected, then the cell.
  CZEPGridCtrl grid;
  // This grid belongs to no page of the dialog. Finding the focus in it shows that the jump uses
  // the grid pointer in the message, not a grid looked up on page 4.
  grid.SetupGrid(4, 9, 1, 1);
  CPlauCtrlV2 list;
  // JumpToField selects the page through this dialog and its tab control. This list is separate
  // from the one the dialog's own check fills.
  list.SetMainDialog(d, CGrumDlg::kTabId);
  list.AddMessage(PlauMessage::kError, "Last 2", 4, &grid, 2, 7);
  list.JumpToField(list.GetMessage(0));
  EXPECT_EQ(d->CurrentTab(), 4);
  int row = -1, col = -1;
  ASSERT_TRUE(grid.GetFocusCell(row, col));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 7);
}

TEST_F(PlauMainDialogTest, AValidPositionIsCalculatedWithoutTheDialog) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  CGrumDlg* d = Open(doc);
  ASSERT_NE(d, nullptr);
  ClickTab(d->Tabs(), 5);  // the fixture fails the test if a dialog opens
  // The results page stays selected, whereas a cancelled check falls back to page 2.
  EXPECT_EQ(d->CurrentTab(), 5);
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc)}});
  EXPECT_TRUE(Calculated(doc));
}

TEST_F(PlauMainDialogTest, AMessageThatNamesAControlSelectsItsPageAndRunsTheControlsCommand) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  CGrumDlg* d = Open(doc);
  ASSERT_NE(d, nullptr);
  int opened = 0;
  // Counts the dialogs opened by the jumps and rejects each one at once, so the jump can return.
  ui::ScopedModalRunner runner([&](QDialog& q) {
    EXPECT_NE(dynamic_cast<CGrumSteuNumAus*>(&q), nullptr);
    ++opened;
    q.reject();
    return 0;
  });
  CPlauCtrlV2 list;
  list.SetMainDialog(d, CGrumDlg::kTabId);
  // The two messages differ only in the last argument: true also runs the button's command, false
  // only moves the focus. So the count goes to 1 with the first jump and stays there with the
  // second.
  list.AddMessage(PlauMessage::kWarning, "Ausgabe", 1, CGrumSteuDlg::kButtonNumeric, true);
  list.AddMessage(PlauMessage::kWarning, "Ausgabe", 1, CGrumSteuDlg::kButtonNumeric, false);
  list.JumpToField(list.GetMessage(0));
  EXPECT_EQ(d->CurrentTab(), 1);
  EXPECT_EQ(opened, 1);
  list.JumpToField(list.GetMessage(1));  // focus only
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace grum::test

namespace grum::test {
namespace {

// Equal texts are kept here too: "a", "a", "b" give three records and three items in the given
// order.
TEST(PlausibilitaetDialog, EachTextIsAnErrorItemAndNothingCanBeJumpedTo) {
  CPlausibilitaetDlg dlg;
  dlg.SetMessages({"a", "a", "b"});
  ASSERT_EQ(dlg.Records().size(), 3u);
  for (const auto& r : dlg.Records()) {
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.image, 0);
  }
  ASSERT_EQ(dlg.Tree()->topLevelItemCount(), 3);
  const char* texts[] = {"a", "a", "b"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dlg.Tree()->topLevelItem(i)->text(0).toStdString(), texts[i]);
  EXPECT_FALSE(dlg.Item(CPlausibilitaetDlg::kJump)->isVisibleTo(&dlg));
  // Replacing the texts replaces the items.
  dlg.SetMessages({"c"});
  EXPECT_EQ(dlg.Tree()->topLevelItemCount(), 1);
}

TEST(PlausibilitaetDialog, OkAndCancelEndItAndCalculatingDoesNothing) {
  struct Case {
    int button;
    int code;  // -1: the dialog stays open
  };
  // Cancel ends with 2, not with QDialog::Rejected, which is 0.
  for (const Case c : {Case{CPlausibilitaetDlg::kOk, 1}, Case{CPlausibilitaetDlg::kCancel, 2},
                       Case{CPlausibilitaetDlg::kCalculate, -1}}) {
    SCOPED_TRACE(c.button);
    bool stayedOpen = false;
    ui::ScopedModalRunner runner([&](QDialog& d) {
      auto& dlg = static_cast<CPlausibilitaetDlg&>(d);
      // A marker no button produces: ending the dialog overwrites it, so a result still at -1
      // after the click means the dialog stayed open. For calculating, the runner then returns -1,
      // which ShowPlausibilityTexts passes on as the expected code.
      d.setResult(-1);
      qobject_cast<QPushButton*>(dlg.Item(c.button))->click();
      stayedOpen = d.result() == -1;
      return d.result();
    });
    EXPECT_EQ(dialogs::ShowPlausibilityTexts({"Feld 1 fehlt"}), c.code);
    EXPECT_EQ(stayedOpen, c.code == -1);
  }
}

}  // namespace
}  // namespace grum::test
