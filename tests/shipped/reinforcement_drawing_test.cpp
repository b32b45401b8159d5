// The drawing of "Bewehrungsangaben" as the window shows it: the layout's
// texts are sized for the view's scale, so each tab must be laid out at the
// size the view really has, when the dialog opens and after a resize. A tab
// drawn anew by switching away and back is the reference.
#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QTabBar>
#include <QWidget>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace {

constexpr int kPageResultsHrf = 5;
constexpr int kHrfDrawing = 11165;
constexpr int kHrfTabs = 11167;

// Pixels that are neither white nor near it: something was drawn.
int InkedPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++n;
  return n;
}

// Opened as it is, and opened then resized before any tab was switched
// (the resize must mend a first drawing made before the dialog had its size);
// then every tab after resizes.
TEST_F(ShippedTest, ReinforcementDrawingIsLaidOutAtTheViewsSize) {
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageResultsHrf);
    for (const bool resizeFirst : {false, true}) {
      SCOPED_TRACE(resizeFirst ? "resized at once" : "as it opens");
      bool opened = false;
      w.OnNextDialog([&](QDialog& d) {
        opened = true;
        auto* tabs = qobject_cast<QTabBar*>(w.Control(kHrfTabs));
        QWidget* view = w.Control(kHrfDrawing);
        ASSERT_NE(tabs, nullptr);
        ASSERT_NE(view, nullptr);
        auto clickTab = [&](int i) {
          w.Click(tabs, tabs->tabRect(i).center());
          ShippedWindow::Settle();
        };
        auto shown = [&] { return view->grab().toImage(); };
        auto redrawnByTabs = [&](int tab) {
          clickTab(tab == 0 ? 1 : 0);
          clickTab(tab);
          return shown();
        };
        // A resize as the window manager makes it; the view's new size.
        auto resize = [&](QSize size) {
          const QSize before = view->size();
          d.resize(size);
          ShippedWindow::Settle();
          if (view->size() == before) d.resize(size + QSize(40, 30));
          ShippedWindow::Settle();
          EXPECT_NE(view->size(), before);
        };

        if (resizeFirst) resize(QSize(1200, 760));
        const QImage first = shown();
        EXPECT_EQ(first.size(), view->size());
        const QImage reference = redrawnByTabs(0);
        EXPECT_GT(InkedPixels(reference), 500) << "the lower bars' layout is drawn";
        EXPECT_TRUE(first == reference) << "the first tab is drawn as after switching tabs";

        for (const QSize size : {QSize(1300, 820), QSize(900, 600)}) {
          for (int tab = 0; tab < 3; ++tab) {
            SCOPED_TRACE(tab);
            clickTab(tab);
            resize(size);
            const QImage resized = shown();
            EXPECT_EQ(resized.size(), view->size());
            EXPECT_TRUE(resized == redrawnByTabs(tab))
                << "redrawn at the new size " << view->width() << "x" << view->height();
          }
        }
        w.ClickButton(d, "Abbrechen");
      });
      w.Click(w.Button(QStringLiteral("Bewehrung")));
      EXPECT_TRUE(opened);
    }
  });
}

}  // namespace
}  // namespace grum::test
