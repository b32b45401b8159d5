// The editor page on its own, made as small as it lets itself be: its two
// toolbars still show every button and combo on the bar, none handed to the
// bar's overflow menu, whatever window the page is put into.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "docbase/vesk/vesksubdata.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "services/misc/misc.h"
#include "tests/support/qt/qt_support.h"
#include "tests/support/testsupport.h"

namespace grum::doceditor::qt {
namespace {

TEST(VeskToolbarLeastSize, EveryItemIsOnItsBarWhenThePageIsAtItsLeastWidth) {
  grum::test::PrivateHome home;
  grum::test::EnvVar share{"GRUM_SHARE", grum::test::SourcePath("resources/share").c_str()};
  grum::LoadResStringTable(grum::test::SourcePath("resources/share/strings/strings.txt"));
  CVeskSubData doc;
  CVeskSubDlg page(&doc);
  page.resize(900, 500);
  ASSERT_TRUE(grum::test::ShowAndExpose(&page));
  // Narrower and lower than this the page does not go.
  page.resize(1, 1);
  QApplication::processEvents();
  ASSERT_EQ(page.size(), page.minimumSize());
  int items = 0;
  for (QToolBar* bar : {page.FirstToolBar(), page.SecondToolBar()}) {
    const QRect barRect(bar->mapTo(&page, QPoint(0, 0)), bar->size());
    EXPECT_TRUE(page.rect().contains(barRect)) << barRect.x() << "+" << barRect.width() << " in " << page.width();
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      QWidget* w = bar->widgetForAction(a);
      ASSERT_NE(w, nullptr);
      const int id = a->data().isValid() ? a->data().toInt() : -1;
      EXPECT_TRUE(w->isVisible()) << "hidden in the overflow menu: " << id;
      EXPECT_TRUE(bar->rect().contains(QRect(w->mapTo(bar, QPoint(0, 0)), w->size())))
          << id << " outside its bar of " << bar->width();
      ++items;
    }
    for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
      if (b->objectName() == QLatin1String("qt_toolbar_ext_button")) {
        EXPECT_FALSE(b->isVisible()) << "overflow";
      }
  }
  EXPECT_EQ(items, 21 + 15);
  // The page asks no more width than its wider bar and its margins (5 a side).
  EXPECT_LE(page.width(), std::max(page.FirstToolBar()->sizeHint().width(),
                                   page.SecondToolBar()->sizeHint().width()) + 10);
}

}  // namespace
}  // namespace grum::doceditor::qt
