// Field lengths committed one after another through the window as shipped:
// more drawings than the preview keeps for going back, so older ones are
// dropped (and freed aside) while new ones are shown. Whatever length is
// committed, the screen shows the drawing of that length, also when a length
// shown before comes back after its kept drawing was dropped.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <map>
#include <string>

#include "tests/shipped/screen_grab.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace {

constexpr int kLengthsPageSystem = 2;
constexpr int kLengthsSystemGrid = 26001;
constexpr int kLengthsPreview2D = 3500;

TEST_F(ShippedTest, EachCommittedLengthIsShownAsDrawnAnew) {
  // Five lengths and back to the first ones: the first drawings were dropped
  // from what the preview keeps by then.
  const char* const typed[] = {"7", "8", "9", "10", "11", "7", "8", "11"};
  QImage last;
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kLengthsPageSystem);
    QWidget* view = w.Control(kLengthsPreview2D);
    QWidget* grid = w.Control(kLengthsSystemGrid);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 1, 1);
    std::map<std::string, QImage> first;
    for (const char* length : typed) {
      SCOPED_TRACE(length);
      // Field 1's length, as a person moves there by keys.
      w.Key(Qt::Key_Home, Qt::ControlModifier);
      w.Key(Qt::Key_Down);
      w.Key(Qt::Key_Right);
      QTest::qWait(250);
      w.Type(QString::fromUtf8(length));
      w.Key(Qt::Key_Return);
      ShippedWindow::Settle();
      const QImage shown = OnScreenImage(view);
      ASSERT_FALSE(shown.isNull());
      EXPECT_EQ(shown, DrawnNowImage(view)) << "the screen shows the drawing of the length committed";
      const auto [seen, added] = first.try_emplace(length, shown);
      if (!added) {
        EXPECT_EQ(shown, seen->second) << "the same length is drawn as the first time";
      }
      for (const auto& [other, picture] : first)
        if (other != length) {
          EXPECT_NE(shown, picture) << "not the drawing of length " << other;
        }
      // Time for what was dropped to be freed before the next commit.
      QTest::qWait(100);
      last = shown;
    }
    w.Save();
  });
  // A window opened on the saved position draws the same.
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kLengthsPageSystem);
    QTest::qWait(300);
    QWidget* view = w.Control(kLengthsPreview2D);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(OnScreenImage(view), last);
  });
}

}  // namespace
}  // namespace grum::test
