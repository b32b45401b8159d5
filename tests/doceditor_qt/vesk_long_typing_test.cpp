// Typing in a long pre-text shown a window of blocks at a time: what the
// screen shows after a keystroke is what the text paints anew, a keystroke in
// a table row repaints that row, the window keeps track of where its blocks
// begin as they are typed into, and a text of many short paragraphs is
// windowed though it is far below a megabyte.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <string>
#include <vector>

#include "bench/pretext_texts.h"
#include "docbase/vesk/vesksubdata.h"
#include "doceditor/core/doc_ops.h"
#include "doceditor/core/rtf_model.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "services/misc/misc.h"
#include "tests/shipped/screen_grab.h"
#include "tests/support/qt/qt_support.h"
#include "tests/doceditor_qt/vesk_page_load.h"
#include "tests/support/testsupport.h"

namespace grum::doceditor::qt {
namespace {

namespace dc = grum::doceditor;

// The rectangles the text's viewport is asked to paint.
class PaintedRects : public QObject {
 public:
  std::vector<QRect> rects;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
    return false;
  }
};

class LongTypingPage : public ::testing::Test {
 public:
  void SetUp() override {
    grum::LoadResStringTable(grum::test::SourcePath("resources/share/strings/strings.txt"));
    // A caret that does not blink: the screen and a fresh painting show it alike.
    flashTime_ = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    text_ = grum::bench::TablePreText(std::size_t{1200} << 10, &rows_);
    page_.resize(900, 600);
    ASSERT_TRUE(grum::test::ShowAndExpose(&page_));
  }
  void TearDown() override { QApplication::setCursorFlashTime(flashTime_); }
  void Load(const std::string& text) { ASSERT_NO_FATAL_FAILURE(test::LoadPageText(doc_, page_, text)); }
  void Refocus() { ASSERT_NO_FATAL_FAILURE(test::FocusPageEditor(page_)); }
  VeskTextEdit& Edit() { return *page_.Editor(); }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), mods);
    QApplication::processEvents();
  }
  // The caret at the end of row k's first cell ("Feld k").
  void CaretAfterRow(int k) {
    const QTextCursor found = Edit().document()->find(QStringLiteral("Feld %1").arg(k), 0,
                                                      QTextDocument::FindWholeWords);
    ASSERT_FALSE(found.isNull()) << k;
    QTextCursor c(found.block());
    c.movePosition(QTextCursor::EndOfBlock);
    Edit().setTextCursor(c);
    QApplication::processEvents();
  }
  RtfDocument Stored() {
    page_.ExchangeData(true);
    RtfDocument m;
    EXPECT_TRUE(m.Read(dc::BufferText(doc_.rtf)));
    return m;
  }
  static std::string TypingCellText(const RtfDocument& m, int row, std::size_t cell) {
    const RtfBlock& b = m.blocks.at(static_cast<std::size_t>(row) + 1);  // the heading comes first
    if (!b.isRow) return "(no row)";
    std::string s;
    for (const RtfParagraph& p : b.row.cells.at(cell).paragraphs) s += (s.empty() ? "" : "|") + ParagraphText(p);
    return s;
  }

  grum::test::PrivateHome home_;
  grum::test::EnvVar share_{"GRUM_SHARE", grum::test::SourcePath("resources/share").c_str()};
  grum::test::RecordMessages messages_;
  int flashTime_ = 0;
  std::string text_;
  int rows_ = 0;
  CVeskSubData doc_;
  CVeskSubDlg page_{&doc_};
};

struct TypingCase {
  const char* name;
  std::function<void(LongTypingPage&)> keys;
  const char* row5;  // row 5's first cell afterwards
};

// The last row the window holds.
int LastRowShown(VeskTextEdit& e) {
  for (QTextBlock b = e.document()->lastBlock(); b.isValid(); b = b.previous())
    if (b.text().startsWith(QLatin1String("Feld "))) return b.text().mid(5).toInt();
  return -1;
}

// Typed into row 5, then the caret taken down near the window's edge (the window built anew around
// the view, the caret put back on its block, at its place in it): typing lands where it went.
TEST_F(LongTypingPage, TheCaretStaysInItsRowAfterTypingAbove) {
  const std::vector<TypingCase> cases = {
      {"letters", [](LongTypingPage&) { QTest::keyClicks(QApplication::focusWidget(), "abc"); }, "Feld 5abc"},
      {"backspaces",
       [](LongTypingPage& t) {
         t.Key(Qt::Key_Backspace);
         t.Key(Qt::Key_Backspace);
       },
       "Feld"},
      {"a paragraph in the cell", [](LongTypingPage& t) { t.Key(Qt::Key_Return); }, "Feld 5|"},
      {"a word selected and replaced",
       [](LongTypingPage& t) {
         t.Key(Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
         QTest::keyClicks(QApplication::focusWidget(), "Zeile-Nr.");
       },
       "Feld Zeile-Nr."},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Load(text_));
    ASSERT_TRUE(Edit().ShowsWindow());
    ASSERT_NO_FATAL_FAILURE(CaretAfterRow(5));
    c.keys(*this);
    QApplication::processEvents();
    // The view follows the caret near the window's end, and a window around it is built.
    const int row = LastRowShown(Edit()) - 30;
    ASSERT_GT(row, 40);
    const std::size_t first = Edit().WindowFirstBlock();
    ASSERT_NO_FATAL_FAILURE(CaretAfterRow(row));
    ASSERT_NE(Edit().WindowFirstBlock(), first);
    QTest::keyClicks(QApplication::focusWidget(), "!");
    const RtfDocument got = Stored();
    EXPECT_EQ(TypingCellText(got, 5, 0), c.row5);
    EXPECT_EQ(TypingCellText(got, row, 0), "Feld " + std::to_string(row) + "!");
    EXPECT_EQ(TypingCellText(got, row, 1), std::to_string(row) + ",25");
  }
}

// After each keystroke the screen shows what the text paints anew: rows that grew or shrank move
// what lies below them.
TEST_F(LongTypingPage, TheScreenShowsTheTextAfterEachKeystroke) {
  const std::vector<TypingCase> cases = {
      {"letters", [](LongTypingPage&) { QTest::keyClicks(QApplication::focusWidget(), "xyz"); }, "Feld 5xyz"},
      {"words that wrap the cell",
       [](LongTypingPage&) { QTest::keyClicks(QApplication::focusWidget(), " eins zwei drei vier"); },
       "Feld 5 eins zwei drei vier"},
      {"a paragraph in the cell", [](LongTypingPage& t) { t.Key(Qt::Key_Return); }, "Feld 5|"},
      {"the cell emptied",
       [](LongTypingPage& t) {
         t.Key(Qt::Key_Home, Qt::ShiftModifier);
         t.Key(Qt::Key_Delete);
       },
       ""},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Load(text_));
    ASSERT_NO_FATAL_FAILURE(CaretAfterRow(5));
    QWidget* view = Edit().viewport();
    const QImage before = grum::test::OnScreenImage(view);
    c.keys(*this);
    QApplication::processEvents();
    const QImage shown = grum::test::OnScreenImage(view);
    ASSERT_FALSE(shown.isNull());
    EXPECT_NE(shown, before);
    EXPECT_EQ(shown, grum::test::DrawnNowImage(view));
    EXPECT_EQ(TypingCellText(Stored(), 5, 0), c.row5);
  }
}

// A letter typed in a row repaints that row's band, not the view below it.
TEST_F(LongTypingPage, ALetterInARowRepaintsItsRow) {
  ASSERT_NO_FATAL_FAILURE(Load(text_));
  ASSERT_NO_FATAL_FAILURE(CaretAfterRow(5));
  const QTextCursor caret = Edit().textCursor();
  const int rowHeight = Edit().cursorRect(caret).height();
  PaintedRects painted;
  Edit().viewport()->installEventFilter(&painted);
  Key(Qt::Key_Q);
  Edit().viewport()->removeEventFilter(&painted);
  ASSERT_FALSE(painted.rects.empty());
  QRect all;
  for (const QRect& r : painted.rects) all |= r;
  EXPECT_LE(all.height(), 4 * rowHeight) << "view " << Edit().viewport()->height();
  EXPECT_TRUE(all.contains(Edit().cursorRect().center()));
}

// Qt places every block behind an edit anew: a text of many short paragraphs is shown a window at a
// time, however short, and keeps its text.
TEST_F(LongTypingPage, ManyShortParagraphsAreShownAWindowAtATime) {
  std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\pard\\f0\\fs20 ";
  for (int i = 0; i < 6000; ++i) text += "Zeile " + std::to_string(i) + "\\par\r\n";
  text += "}\r\n";
  ASSERT_LT(text.size(), std::size_t{200} << 10);
  ASSERT_NO_FATAL_FAILURE(Load(text));
  EXPECT_TRUE(Edit().ShowsWindow());
  EXPECT_LT(Edit().document()->blockCount(), 2000);
  QTest::keyClicks(QApplication::focusWidget(), "A");
  Key(Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), "Z");
  const RtfDocument got = Stored();
  ASSERT_EQ(got.blocks.size(), 6000u);
  EXPECT_EQ(ParagraphText(got.blocks.front().paragraph), "AZeile 0");
  EXPECT_EQ(ParagraphText(got.blocks[5998].paragraph), "Zeile 5998");
  EXPECT_EQ(ParagraphText(got.blocks.back().paragraph), "Zeile 5999Z");
}

}  // namespace
}  // namespace grum::doceditor::qt
