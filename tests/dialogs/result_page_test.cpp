// The results page inside the main dialog: its tree after the calculation,
// an entry clicked as a person does, the caption and the preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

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
  const Shown window = ShowDocument(doc);
  CGrumDlg* d = window.d;
  CDlgGrumPreview* p = window.p;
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

// The paths of the tree's entries, depth first, every heading opened (the
// page makes a heading's entries when it is opened).
std::vector<std::string> TreePaths(QTreeWidget* tree) {
  tree->expandAll();
  std::vector<std::string> out;
  std::vector<std::pair<QTreeWidgetItem*, std::string>> open;
  for (int i = tree->topLevelItemCount() - 1; i >= 0; --i) open.emplace_back(tree->topLevelItem(i), "");
  while (!open.empty()) {
    auto [item, prefix] = open.back();
    open.pop_back();
    const std::string path = prefix + item->text(0).toStdString();
    out.push_back(path);
    for (int i = item->childCount() - 1; i >= 0; --i) open.emplace_back(item->child(i), path + "\\");
  }
  return out;
}

// Coming back to the page keeps the tree it made (a big position's holds
// thousands of entries) and shows the first result again, as a new tree
// would; the tree is made anew when what it lists changes.
TEST_F(ResultPageTest, ComingBackKeepsTheTreeAndShowsTheFirstResultAgain) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  const Shown window = ShowDocument(doc);
  CGrumDlg* d = window.d;
  ASSERT_TRUE(d && window.p);
  ClickTab(d->Tabs(), grum::dialogs::kPageResults);
  auto* page = qobject_cast<CGrumResultDlg*>(d->ExchangePage(grum::dialogs::kPageResults));
  ASSERT_NE(page, nullptr);
  CGrumData& data = d->Data();
  QTreeWidget* tree = page->Tree();
  const std::vector<std::string> paths = TreePaths(tree);
  ASSERT_GT(paths.size(), 20u);
  QTreeWidgetItem* first = tree->currentItem();
  ASSERT_EQ(CodeOf(first), 10001);
  const QString firstText = page->Text()->toPlainText();
  const std::vector<double> firstCurve = data.KurveWerte;
  ASSERT_FALSE(firstCurve.empty());

  // Another result chosen, a mark on the tree's first entry, another page and back.
  QTreeWidgetItem* moment = page->ItemByPath("Lastfälle \\Lastfall [1] \\Moment");
  ASSERT_NE(moment, nullptr);
  tree->setCurrentItem(moment);
  ASSERT_NE(page->Text()->toPlainText(), firstText);
  tree->topLevelItem(0)->setData(0, Qt::UserRole + 1, 4711);
  ClickTab(d->Tabs(), grum::dialogs::kPageLoads);
  ClickTab(d->Tabs(), grum::dialogs::kPageResults);
  EXPECT_EQ(tree->topLevelItem(0)->data(0, Qt::UserRole + 1).toInt(), 4711);  // the same tree
  EXPECT_EQ(TreePaths(tree), paths);
  EXPECT_EQ(tree->currentItem(), first);
  EXPECT_EQ(page->Text()->toPlainText(), firstText);
  EXPECT_EQ(data.KurveWerte, firstCurve);

  // Only the relevant results, and back: the tree made anew each time.
  for (const bool relevantOnly : {true, false}) {
    SCOPED_TRACE(relevantOnly);
    QTest::mouseClick(page->RelevantOnly(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, page->RelevantOnly()->height() / 2));
    ASSERT_EQ(data.ShowResRel, relevantOnly ? 1 : 0);
    EXPECT_NE(tree->topLevelItem(0)->data(0, Qt::UserRole + 1).toInt(), 4711);
    if (relevantOnly) {
      EXPECT_LT(TreePaths(tree).size(), paths.size());
    } else {
      EXPECT_EQ(TreePaths(tree), paths);
      EXPECT_EQ(CodeOf(tree->currentItem()), 10001);
    }
    tree->topLevelItem(0)->setData(0, Qt::UserRole + 1, 4711);
  }
  EXPECT_EQ(messages_.count(), 0u);
}

// A heading's entries are made when it is opened, whichever way: the arrow
// key, "*" (every heading below), the view's "expand all", a path looked up.
// Each way shows the first load case's seven entries with their codes.
TEST_F(ResultPageTest, EveryWayOfOpeningAHeadingShowsItsEntries) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  struct Way {
    const char* name;
    void (*open)(CGrumResultDlg& page, QTreeWidgetItem* cases, QTreeWidgetItem* first);
  };
  const Way ways[] = {
      {"Right", [](CGrumResultDlg& page, QTreeWidgetItem* cases, QTreeWidgetItem* first) {
         page.Tree()->setCurrentItem(cases);
         QTest::keyClick(page.Tree(), Qt::Key_Right);
         page.Tree()->setCurrentItem(first);
         QTest::keyClick(page.Tree(), Qt::Key_Right);
       }},
      {"*", [](CGrumResultDlg& page, QTreeWidgetItem* cases, QTreeWidgetItem*) {
         page.Tree()->setCurrentItem(cases);
         QTest::keyClick(page.Tree(), Qt::Key_Asterisk);
       }},
      {"expandAll", [](CGrumResultDlg& page, QTreeWidgetItem*, QTreeWidgetItem*) { page.Tree()->expandAll(); }},
      {"path", [](CGrumResultDlg& page, QTreeWidgetItem*, QTreeWidgetItem*) {
         ASSERT_NE(page.ItemByPath("Lastfälle \\Lastfall [1] \\Verformung"), nullptr);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const Shown window = ShowDocument(doc);
    ASSERT_TRUE(window.d && window.p);
    ClickTab(window.d->Tabs(), grum::dialogs::kPageResults);
    auto* page = qobject_cast<CGrumResultDlg*>(window.d->ExchangePage(grum::dialogs::kPageResults));
    ASSERT_NE(page, nullptr);
    page->Tree()->setFocus();
    QTreeWidgetItem* cases = page->Tree()->topLevelItem(0);
    ASSERT_NE(cases, nullptr);
    ASSERT_EQ(cases->text(0).toStdString(), "Lastfälle ");
    ASSERT_GE(cases->childCount(), 1);
    QTreeWidgetItem* first = cases->child(0);
    way.open(*page, cases, first);
    // The two-span beam has no bedding: no "Bodenpressung" (k = 5).
    ASSERT_EQ(first->childCount(), 6);
    const char* names[6] = {"Verformung", "Verdrehung", "Moment", "Querkraft", "Auflagerkraft Az", "Auflagermoment AMy"};
    const int kinds[6] = {1, 2, 3, 4, 6, 7};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(first->child(i)->text(0).toStdString(), names[i]);
      EXPECT_EQ(CodeOf(first->child(i)), 10 + kinds[i]);
    }
  }
}

}  // namespace
}  // namespace grum::test
