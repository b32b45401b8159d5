// The report view's pictures: decoded only when painted, they must look as
// Qt shows a document whose pictures were all decoded before (its own image
// handling), wherever the view is scrolled, and a report loaded again shows
// its own pictures, not those of the one before.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <string>

#include "commonui/qt/rich_text_view.h"
#include "platform/rtf/rtf_reader.h"
#include "tests/support/qt/qt_support.h"
#include "tests/support/testsupport.h"

namespace grum::ui {
namespace {

// A PNG of one colour as RTF hex.
std::string PngHex(QColor colour, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(colour);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return png.toHex().toStdString();
}

// A picture 1 cm (567 twips) square, or at its own size without a set size.
std::string Picture(QColor colour, int w, int h, bool setSize) {
  std::string p = "{\\pict\\pngblip\\picw" + std::to_string(w) + "\\pich" + std::to_string(h);
  if (setSize) p += "\\picwgoal567\\pichgoal567";
  return p + " " + PngHex(colour, w, h) + "}";
}

// Text, a table, a picture at its set size and one at its own size near the
// start, and a third picture far below the first screen.
std::string Report(QColor colour) {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\b Bericht}\\par ";
  rtf += "\\trowd\\cellx1500\\cellx3000 A\\cell B\\cell\\row ";
  rtf += Picture(colour, 40, 30, true) + " und " + Picture(colour, 25, 12, false) + "\\par ";
  for (int i = 0; i < 60; ++i) rtf += "Zeile " + std::to_string(i) + "\\par ";
  rtf += Picture(colour, 20, 20, true) + "\\par Ende\\par }";
  return rtf;
}

int CountPixels(const QImage& img, QColor colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == colour;
  return n;
}

TEST(RichTextViewPictures, LookAsWhenDecodedBeforeAtTheStartAndScrolledToTheEnd) {
  test::TempDir dir;
  const std::string rtf = Report(Qt::red);
  const std::string file = dir.file("bericht.rtf");
  test::WriteFile(file, rtf);

  RichTextView view;
  view.resize(400, 300);
  ASSERT_EQ(view.LoadRtfFile(file), 0);
  EXPECT_EQ(view.PictureCount(), 3);
  // Qt's own handling: every picture decoded into the document before it is laid out.
  QTextBrowser reference;
  reference.resize(400, 300);
  auto* doc = new QTextDocument(&reference);
  doc->setDefaultFont(reference.document()->defaultFont());
  BuildTextDocument(grum::rtf::ReadRtf(rtf), doc);
  reference.setDocument(doc);
  ASSERT_TRUE(test::ShowAndExpose(&view));
  ASSERT_TRUE(test::ShowAndExpose(&reference));
  ASSERT_EQ(view.verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum());
  ASSERT_GT(view.verticalScrollBar()->maximum(), 0);  // the last picture is below the first screen

  for (bool atEnd : {false, true}) {
    SCOPED_TRACE(atEnd ? "scrolled to the end" : "at the start");
    for (QTextBrowser* b : {static_cast<QTextBrowser*>(&view), &reference})
      b->verticalScrollBar()->setValue(atEnd ? b->verticalScrollBar()->maximum() : 0);
    const QImage shown = view.grab().toImage();
    const QImage expected = reference.grab().toImage();
    // Some red is to be seen: the pictures are painted, not left out.
    const int red = CountPixels(shown, Qt::red);
    EXPECT_GT(red, 0);
    EXPECT_EQ(red, CountPixels(expected, Qt::red));
    EXPECT_TRUE(shown == expected);
  }
}

TEST(RichTextViewPictures, AReportLoadedAgainShowsItsOwnPictures) {
  test::TempDir dir;
  const std::string red = dir.file("rot.rtf"), blue = dir.file("blau.rtf");
  test::WriteFile(red, Report(Qt::red));
  test::WriteFile(blue, Report(Qt::blue));
  RichTextView view;
  view.resize(400, 300);
  ASSERT_TRUE(test::ShowAndExpose(&view));
  ASSERT_EQ(view.LoadRtfFile(red), 0);
  const int redShown = CountPixels(view.grab().toImage(), Qt::red);
  EXPECT_GT(redShown, 0);
  ASSERT_EQ(view.LoadRtfFile(blue), 0);
  const QImage shown = view.grab().toImage();
  EXPECT_EQ(CountPixels(shown, Qt::red), 0);
  EXPECT_EQ(CountPixels(shown, Qt::blue), redShown);
  // And a plain text after a report shows no picture at all.
  view.SetText("Ausgabedatei nicht vorhanden!");
  EXPECT_EQ(CountPixels(view.grab().toImage(), Qt::blue), 0);
}

}  // namespace
}  // namespace grum::ui
