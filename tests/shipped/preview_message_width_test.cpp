// The preview of `grum edit` as shipped shows, in place of a drawing, why
// the input cannot be drawn (in red). However long a line of it is, it is
// wrapped to the view's width: no red text runs to the view's edges, where
// it would be cut off.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/shipped/screen_grab.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace preview_message_width {

constexpr int kPageSystem = 2;
constexpr int kSystemGrid = 26001;
constexpr int kPreview2D = 3500;

// The box of the red (text) pixels of a picture; empty when there are none.
QRect RedBox(const QImage& picture) {
  QRect box;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90) box |= QRect(x, y, 1, 1);
    }
  return box;
}

TEST_F(ShippedTest, TheInputCheckMessageFitsThePreviewsWidth) {
  struct Case {
    const char* what;
    std::vector<const char*> lengths;  // typed into field 1, 2, ...
  };
  const Case cases[] = {
      {"a long undefined name, no space to wrap at",
       {"laenge_des_ersten_feldes_aus_der_vorbemessung_nach_tabelle_vier_und_zwanzig"}},
      {"a long formula of undefined names",
       {"spannweite_aus_dem_grundriss * faktor_aus_der_norm + zuschlag_aus_der_lastannahme"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    position_ = Example("zweifeldtraeger.tkx");
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(kPageSystem);
      QWidget* grid = w.Control(kSystemGrid);
      QWidget* view = w.Control(kPreview2D);
      ASSERT_NE(grid, nullptr);
      ASSERT_NE(view, nullptr);
      w.ClickCell(grid, 1, 1);
      for (std::size_t i = 0; i < c.lengths.size(); ++i) {
        w.Key(Qt::Key_Home, Qt::ControlModifier);
        w.Key(Qt::Key_Down, {}, static_cast<int>(i) + 1);
        w.Key(Qt::Key_Right);
        w.Type(QString::fromUtf8(c.lengths[i]));
        w.Key(Qt::Key_Return);
      }
      QTest::qWait(400);
      ShippedWindow::Settle();
      const QImage shown = OnScreenImage(view);
      ASSERT_FALSE(shown.isNull());
      const QRect red = RedBox(shown);
      ASSERT_FALSE(red.isEmpty()) << "the input check is shown";
      // Inside the border the drawing keeps (6 px), with a pixel to spare.
      EXPECT_LT(red.right(), shown.width() - 4) << "red text up to the right edge (" << shown.width() << " px)";
      EXPECT_GT(red.left(), 3);
      EXPECT_LT(red.bottom(), shown.height() - 4);
      EXPECT_GT(red.top(), 3);
    });
  }
}

}  // namespace preview_message_width
}  // namespace grum::test
