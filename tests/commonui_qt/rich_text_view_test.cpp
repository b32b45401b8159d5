// The report view's pictures: decoded only when painted, they must look as
// Qt shows a document whose pictures were all decoded before (its own image
// handling), wherever the view is scrolled, and a report loaded again shows
// its own pictures, not those of the one before.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTextCursor>
#include <cstdlib>
#include <QImage>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <string>

#include "commonui/qt/rich_text_view.h"
#include "tests/commonui_qt/one_colour_png.h"
#include "platform/rtf/rtf_reader.h"
#include "tests/support/qt/qt_support.h"
#include "tests/support/testsupport.h"

namespace grum::ui {
namespace {

// A PNG of one colour as RTF hex.
std::string PngHex(QColor colour, int w, int h) {
  return QByteArray::fromStdString(OneColourPng(colour, w, h)).toHex().toStdString();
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
    const int red = PixelsOfColour(shown, Qt::red);
    EXPECT_GT(red, 0);
    EXPECT_EQ(red, PixelsOfColour(expected, Qt::red));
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
  const int redShown = PixelsOfColour(view.grab().toImage(), Qt::red);
  EXPECT_GT(redShown, 0);
  ASSERT_EQ(view.LoadRtfFile(blue), 0);
  const QImage shown = view.grab().toImage();
  EXPECT_EQ(PixelsOfColour(shown, Qt::red), 0);
  EXPECT_EQ(PixelsOfColour(shown, Qt::blue), redShown);
  // And a plain text after a report shows no picture at all.
  view.SetText("Ausgabedatei nicht vorhanden!");
  EXPECT_EQ(PixelsOfColour(view.grab().toImage(), Qt::blue), 0);
}

}  // namespace
}  // namespace grum::ui

namespace grum::ui {
namespace {

// Symbol-font text of a report is shown as Greek letters in a font that has
// them, whichever font answers to "Symbol" here.
TEST(RichTextViewSymbols, GreekLettersAreShownWithGlyphsThatExist) {
  test::TempDir dir;
  const std::string file = dir.file("griechisch.rtf");
  test::WriteFile(file,
                  "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset2 Symbol;}}"
                  "\\pard\\f0\\fs20 Spannung {\\f1 s} = 1.5, Winkel {\\f1 a} = 30\\par }");
  RichTextView view;
  view.resize(400, 200);
  ASSERT_TRUE(test::ShowAndExpose(&view));
  ASSERT_EQ(view.LoadRtfFile(file), 0);
  for (char32_t greek : {U'\u03C3', U'\u03B1'}) {
    const QString sign = QString::fromStdU32String(std::u32string(1, greek));
    const QTextCursor found = view.document()->find(sign);
    ASSERT_FALSE(found.isNull());
    const QFont font = found.charFormat().font().resolve(view.document()->defaultFont());
    EXPECT_NE(font.family(), "Symbol");
    EXPECT_TRUE(QFontMetrics(font).inFontUcs4(greek)) << font.family().toStdString();
  }
  // The golden pre-text as the report shows it.
  ASSERT_EQ(view.LoadRtfFile(test::SourcePath("tests/doceditor/data/pretext_golden.rtf")), 0);
  const QTextCursor alpha = view.document()->find(QString::fromStdU32String(U"Winkel \u03B1"));
  ASSERT_FALSE(alpha.isNull());
  EXPECT_TRUE(QFontMetrics(alpha.charFormat().font().resolve(view.document()->defaultFont())).inFontUcs4(U'\u03B1'));
  if (const char* shot = std::getenv("GRUM_SCREENSHOT_DIR")) {
    view.resize(700, 500);
    view.grab().save(QString(shot) + "/report_view_golden_pretext.png");
  }
}

}  // namespace
}  // namespace grum::ui
