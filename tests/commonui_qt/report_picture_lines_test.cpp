// A report's picture is made for paper: in the report view it is shown at a
// small part of its pixels, and its thin lines (the arrow of an axis cross,
// a dimension's extension line) must still be seen, each of them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <string>

#include "commonui/qt/rich_text_view.h"
#include "tests/support/qt/qt_support.h"
#include "tests/support/testsupport.h"

namespace grum::ui {
namespace {

constexpr int kLines = 12;

// A white picture 2600 x 1300 pixels with kLines black vertical lines 5
// pixels wide, at spacings that put them at every phase of the reduction.
std::string ThinLinesPicture() {
  QImage img(2600, 1300, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  for (int i = 0; i < kLines; ++i) p.fillRect(100 + i * 207, 0, 5, 1300, Qt::black);
  p.end();
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  // Shown 3000 x 1500 twips: 200 x 100 pixels at 96 dpi.
  return "{\\pict\\pngblip\\picw2600\\pich1300\\picwgoal3000\\pichgoal1500 " + png.toHex().toStdString() + "}";
}

// Runs of not-white pixels along the picture's middle row.
int DarkRuns(const QImage& shown, int y) {
  int runs = 0;
  bool in = false;
  for (int x = 0; x < shown.width(); ++x) {
    const bool dark = qGray(shown.pixel(x, y)) < 235;
    if (dark && !in) ++runs;
    in = dark;
  }
  return runs;
}

TEST(ReportPictureLines, EveryThinLineOfALargePictureIsSeen) {
  test::TempDir dir;
  const std::string file = dir.file("linien.rtf");
  test::WriteFile(file, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + ThinLinesPicture() + "\\par }");
  RichTextView view;
  view.resize(400, 300);
  ASSERT_TRUE(test::ShowAndExpose(&view));
  ASSERT_EQ(view.LoadRtfFile(file), 0);
  const QImage shown = view.viewport()->grab().toImage();
  // The picture's rows: those with any dark pixel.
  int top = -1, bottom = -1;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (qGray(shown.pixel(x, y)) < 235) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  ASSERT_GE(top, 0);
  EXPECT_NEAR(bottom - top + 1, 100 * shown.devicePixelRatio(), 2);
  EXPECT_EQ(DarkRuns(shown, (top + bottom) / 2), kLines);
}

}  // namespace
}  // namespace grum::ui
