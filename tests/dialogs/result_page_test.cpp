// The results page inside the main dialog: its tree after the calculation,
// an entry clicked as a person does, the caption and the preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>

#include "beam/data/grumdata.h"
#include "commonui/qt/kurvex_view.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/dlg_grum_preview.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_result_dlg.h"
#include "platform/kurvex/kurvex2d.h"
#include "tests/dialogs/dialog_fixture.h"

namespace grum::test {
namespace {

class ResultPageTest : public DialogTest {};

int CodeOf(QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole).toInt() : -1; }

TEST_F(ResultPageTest, TheTreeListsTheResultsAndAClickedEntryShowsItsExtremes) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  const std::int32_t dlg = CreateDialog();
  const std::int32_t preview = CreatePreview(dlg);
  host_->show();
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  CGrumDlg* d = Dialog(dlg);
  CDlgGrumPreview* p = Preview(preview);
  ASSERT_TRUE(d && p);
  ClickTab(d->Tabs(), grum::dialogs::kPageResults);
  auto* page = qobject_cast<CGrumResultDlg*>(d->ExchangePage(grum::dialogs::kPageResults));
  ASSERT_NE(page, nullptr);
  CGrumData& data = d->Data();
  ASSERT_GE(data.maxLF, 1);
  const int n = static_cast<int>(data.lkData.results.size());

  // Every load case with its seven entries, the extremum with its codes.
  QTreeWidgetItem* moment = page->ItemByPath("Lastfälle \\Lastfall [1] \\Moment");
  EXPECT_EQ(CodeOf(moment), 13);
  EXPECT_EQ(CodeOf(page->ItemByPath("Lastfälle \\Lastfall [1] \\Auflagermoment AMy")), 17);
  EXPECT_EQ(CodeOf(page->ItemByPath("Lastkollektive \\Lastkollektiv extremum \\Moment" + data.DesignSituations())),
            10000 * (n + 1) + 3);
  if (n > 0) {
    // The first combination's deformation is selected after filling.
    ASSERT_NE(page->Tree()->currentItem(), nullptr);
    EXPECT_EQ(CodeOf(page->Tree()->currentItem()), 10001);
  }

  // A click on the first load case's moment: its curve, caption and extremes.
  ASSERT_NE(moment, nullptr);
  page->Tree()->expandAll();
  page->Tree()->scrollToItem(moment);
  const int redraws = p->Device2D()->RedrawCount();
  QTest::mouseClick(page->Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    page->Tree()->visualItemRect(moment).center());
  EXPECT_EQ(page->Tree()->currentItem(), moment);
  std::string caption;
  // The same curve built again for the expected text.
  data.BuildResultCurve(13, caption);
  ASSERT_FALSE(data.KurveWerte.empty());
  const double mx = *std::max_element(data.KurveWerte.begin(), data.KurveWerte.end());
  const double mn = *std::min_element(data.KurveWerte.begin(), data.KurveWerte.end());
  EXPECT_LT(mn, 0.0);  // a two-span beam: sagging and hogging moments
  EXPECT_GT(mx, 0.0);
  char tail[128];
  std::snprintf(tail, sizeof tail, "\nmax = %.2lf\nmin =  %.2lf", mx, mn);
  EXPECT_EQ(page->Text()->toPlainText().toStdString(), caption + tail);
  p->View2D()->SettleDrawing();  // the drawing waits for a pause in the changes
  EXPECT_GT(p->Device2D()->RedrawCount(), redraws);

  // Only the relevant results: the check writes the setting and refills.
  QTest::mouseClick(page->RelevantOnly(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(6, page->RelevantOnly()->height() / 2));
  EXPECT_EQ(data.ShowResRel, 1);
  EXPECT_EQ(messages_.count(), 0u);
}

}  // namespace
}  // namespace grum::test
