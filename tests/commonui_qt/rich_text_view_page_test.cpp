// The report view with a picture whose PNG header claims 2147483647 x
// 2147483647 pixels: the text before and after it is shown, the picture as
// "[Bild]"; a real picture wider than the page is shown at the page's width.
#include <gtest/gtest.h>

#include <QImage>
#include <QTextDocument>
#include <string>

#include "commonui/qt/rich_text_view.h"
#include "tests/commonui_qt/one_colour_png.h"
#include "tests/support/qt/qt_support.h"
#include "tests/support/testsupport.h"

namespace grum::ui {
namespace {

std::string PictGroup(const std::string& png) {
  return "{\\pict\\pngblip " + QByteArray::fromStdString(png).toHex().toStdString() + "}";
}

TEST(RichTextViewPage, APictureClaimingBillionsOfPixelsLeavesTheReportReadable) {
  std::string huge = OneColourPng(Qt::red, 1, 1);
  huge.replace(16, 8, std::string("\x7f\xff\xff\xff\x7f\xff\xff\xff", 8));  // IHDR width and height
  test::TempDir dir;
  const std::string file = dir.file("bericht.rtf");
  test::WriteFile(file, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}Vorher\\par " + PictGroup(huge) +
                            "\\par Nachher\\par " + PictGroup(OneColourPng(Qt::blue, 2000, 100)) + "\\par Ende\\par }");
  RichTextView view;
  view.resize(800, 600);
  ASSERT_EQ(view.LoadRtfFile(file), 0);
  ASSERT_TRUE(test::ShowAndExpose(&view));
  const QString text = view.document()->toPlainText();
  EXPECT_TRUE(text.contains("Vorher")) << text.toStdString();
  EXPECT_TRUE(text.contains("[Bild]")) << text.toStdString();
  EXPECT_TRUE(text.contains("Nachher")) << text.toStdString();
  // Laid out within the view's width and a page's height or so.
  const QSizeF size = view.document()->size();
  EXPECT_LE(size.width(), view.viewport()->width() + 1) << size.width();
  EXPECT_LT(size.height(), 1000) << size.height();
  // The wide picture is painted, shrunk to the page with its proportions (2000:100).
  const int blue = PixelsOfColour(view.grab().toImage(), Qt::blue);
  const double shownWidth = 16.5 / 2.54 * 96;
  EXPECT_NEAR(blue, shownWidth * shownWidth / 20, shownWidth * 4) << blue;
}

}  // namespace
}  // namespace grum::ui
