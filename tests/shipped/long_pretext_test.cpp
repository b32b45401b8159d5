// A long pre-text (a table of some ten thousand rows, 1.2 MB) on the editor
// page of `grum edit` (setting "bVesk" on): shown a window of its blocks at a
// time with a scroll bar over the whole text, driven by keys, clicks and
// drags of that bar, and checked in the pre-text saved with the position,
// read as a model, against the model of the text it was given changed alike.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <string>

#include "bench/pretext_texts.h"
#include "doceditor/core/rtf_model.h"
#include "tests/shipped/pretext_editor.h"

namespace grum::test {
namespace {

namespace dc = grum::doceditor;

dc::RtfDocument LongModel(const std::string& rtf) {
  dc::RtfDocument m;
  EXPECT_TRUE(m.Read(rtf)) << rtf.substr(0, 80);
  return m;
}

// The first block in which two models differ (the shorter's size when one
// is the other's beginning; -1 when none).
long FirstDifferentBlock(const dc::RtfDocument& a, const dc::RtfDocument& b) {
  const std::size_t n = std::min(a.blocks.size(), b.blocks.size());
  for (std::size_t i = 0; i < n; ++i)
    if (!(a.blocks[i] == b.blocks[i])) return static_cast<long>(i);
  return a.blocks.size() == b.blocks.size() ? -1 : static_cast<long>(n);
}

std::string LongBlockText(const dc::RtfDocument& m, long i) {
  if (i < 0 || static_cast<std::size_t>(i) >= m.blocks.size()) return "(none)";
  const dc::RtfBlock& b = m.blocks[static_cast<std::size_t>(i)];
  if (!b.isRow) return dc::ParagraphText(b.paragraph);
  std::string s;
  for (const dc::RtfCell& c : b.row.cells)
    for (const dc::RtfParagraph& p : c.paragraphs) s += dc::ParagraphText(p) + " | ";
  return s;
}

// The page's own vertical scroll bar beside the text: the one visible
// vertical bar in the text control (its own one is switched off).
QScrollBar* VisibleLongBar(QTextEdit* edit) {
  QScrollBar* found = nullptr;
  for (QScrollBar* b : edit->findChildren<QScrollBar*>())
    if (b->orientation() == Qt::Vertical && b->isVisible()) {
      if (found) return nullptr;
      found = b;
    }
  return found;
}

// Where the bar's handle and its trough are drawn, in the bar's coordinates.
QRect LongBarPart(QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider o;
  o.initFrom(bar);
  o.subControls = QStyle::SC_All;
  o.orientation = bar->orientation();
  o.minimum = bar->minimum();
  o.maximum = bar->maximum();
  o.sliderPosition = bar->sliderPosition();
  o.sliderValue = bar->value();
  o.singleStep = bar->singleStep();
  o.pageStep = bar->pageStep();
  o.upsideDown = bar->invertedAppearance();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, part, bar);
}

// Drags the bar's handle with the mouse until its centre is at `fraction`
// of the trough's height (0 its top, 1 its bottom), in a few moves.
void DragLongBar(QScrollBar* bar, double fraction) {
  const QRect handle = LongBarPart(bar, QStyle::SC_ScrollBarSlider);
  const QRect groove = LongBarPart(bar, QStyle::SC_ScrollBarGroove);
  ASSERT_FALSE(handle.isEmpty());
  QWidget* top = bar->window();
  QWindow* win = top->windowHandle();
  ASSERT_NE(win, nullptr);
  const QPoint from = bar->mapTo(top, handle.center());
  const int y = groove.top() + static_cast<int>(fraction * groove.height());
  const QPoint to = bar->mapTo(top, QPoint(handle.center().x(), y));
  QTest::mousePress(win, Qt::LeftButton, {}, from);
  ShippedWindow::Settle();
  constexpr int kMoves = 4;
  for (int i = 1; i <= kMoves; ++i) {
    QTest::mouseMove(win, from + (to - from) * i / kMoves);
    ShippedWindow::Settle();
  }
  QTest::mouseRelease(win, Qt::LeftButton, {}, to);
  ShippedWindow::Settle();
}

// The row whose first cell is at `at` in the viewport ("Feld k" gives k; -1 for none).
int LongRowAt(QTextEdit* edit, QPoint at) {
  const QString t = edit->cursorForPosition(at).block().text();
  return t.startsWith(QLatin1String("Feld ")) ? t.mid(5).toInt() : -1;
}

// The lowest row in view whose first cell shows (-1 for none).
int LongLowestRow(QTextEdit* edit) {
  for (int y = edit->viewport()->height() - 2; y > 0; y -= 4)
    if (const int row = LongRowAt(edit, QPoint(30, y)); row >= 0) return row;
  return -1;
}

// Ways of opening the position: on the editor page, or on another page first.
struct LongOpening {
  const char* name;
  bool otherPageFirst;
};
constexpr LongOpening kLongOpenings[] = {{"on the editor page", false}, {"on another page first", true}};

class ShippedLongPreTextTest : public ShippedPreTextTest {
 protected:
  void SetUp() override {
    ShippedPreTextTest::SetUp();
    text_ = grum::bench::TablePreText(std::size_t{1200} << 10, &rows_);
    ASSERT_NO_FATAL_FAILURE(StoreLongPreText(text_));
  }

  // The position's pre-text replaced by `text`, as a saved position holds it.
  void StoreLongPreText(const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(StorePreText(position_, text));
    ASSERT_EQ(SavedPreText(position_), text);
  }

  // The editor page's text control, its tab chosen, clicked near its top
  // left so that it has the focus; checks that it shows the text windowed.
  QTextEdit* LongEditor(ShippedWindow& w) {
    QTextEdit* edit = PreTextEditor(w, QPoint(40, 8));
    if (!edit) return nullptr;
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // Qt's document holds a window: fewer blocks than the text has rows
    // (the whole text would make five of each row).
    EXPECT_LT(edit->document()->blockCount(), rows_);
    EXPECT_EQ(edit->document()->firstBlock().text(), QStringLiteral("Tabelle"));
    QScrollBar* bar = VisibleLongBar(edit);
    EXPECT_NE(bar, nullptr) << "one vertical scroll bar beside the text";
    EXPECT_NE(bar, edit->verticalScrollBar());
    // It spans the whole text: at least a few pixels for each row.
    if (bar) {
      EXPECT_GT(bar->maximum() + bar->pageStep(), 5 * rows_);
    }
    return edit;
  }

  // A copy of the position, for one way of opening it.
  std::string LongCopy(const LongOpening& o) {
    const std::string file = dir_.file(std::string(o.otherPageFirst ? "andere_seite" : "vortext") + ".tkx");
    std::filesystem::copy_file(position_, file, std::filesystem::copy_options::overwrite_existing);
    return file;
  }

  // Runs the window on `file`, on the editor page or on another one first
  // (the page loading its text only when its tab is chosen).
  void RunLong(const std::string& file, bool otherPageFirst, const ShippedWindow::Drive& drive) {
    firstTab_ = otherPageFirst ? 3 : -1;
    RunEdit(file, [&](ShippedWindow& w) {
      if (otherPageFirst) {
        QWidget* page = w.Control(kPreTextEditorPage);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->isVisible());
      }
      drive(w);
    });
    firstTab_ = -1;
  }

  void ExpectSaved(const std::string& file, const dc::RtfDocument& want) {
    const dc::RtfDocument got = LongModel(SavedPreText(file));
    EXPECT_EQ(got.blocks.size(), static_cast<std::size_t>(rows_) + 2);
    const long diff = FirstDifferentBlock(got, want);
    EXPECT_EQ(diff, -1) << "saved: " << LongBlockText(got, diff) << "\nwanted: " << LongBlockText(want, diff);
  }

  std::string text_;
  int rows_ = 0;
};

// Typed at the text's end and at its start, saved with Ctrl+S: both edits
// are in the saved text, every row between them as it was.
TEST_F(ShippedLongPreTextTest, EditsAtBothEndsAreSaved) {
  for (const LongOpening& o : kLongOpenings) {
    SCOPED_TRACE(o.name);
    const std::string file = LongCopy(o);
    RunLong(file, o.otherPageFirst, [&](ShippedWindow& w) {
      QTextEdit* edit = LongEditor(w);
      ASSERT_NE(edit, nullptr);
      w.Key(Qt::Key_End, Qt::ControlModifier);
      // The window moved to the text's end.
      EXPECT_EQ(edit->document()->lastBlock().text(), QStringLiteral("Ende"));
      EXPECT_NE(edit->document()->firstBlock().text(), QStringLiteral("Tabelle"));
      w.Type(QStringLiteral("xyz"));
      w.Key(Qt::Key_Home, Qt::ControlModifier);
      EXPECT_EQ(edit->document()->firstBlock().text(), QStringLiteral("Tabelle"));
      w.Type(QStringLiteral("A"));
      w.Key(Qt::Key_S, Qt::ControlModifier);
    });
    dc::RtfDocument want = LongModel(text_);
    want.blocks.front().paragraph.items.front().text.insert(0, "A");
    want.blocks.back().paragraph.items.back().text += "xyz";
    ExpectSaved(file, want);
  }
}

// Looked through to the end and back with the scroll bar, nothing typed:
// the saved text is the text as it was read, byte for byte, even where the
// editor would write it otherwise (lines ended by LF alone, as an older
// file may have them; the editor ends them with CR LF).
TEST_F(ShippedLongPreTextTest, AnUneditedTextIsSavedAsItWasRead) {
  std::string asRead;
  for (const char c : text_)
    if (c != '\r') asRead += c;
  ASSERT_NE(LongModel(asRead).Write(), asRead) << "written anew, the text would differ";
  ASSERT_NO_FATAL_FAILURE(StoreLongPreText(asRead));
  for (const LongOpening& o : kLongOpenings) {
    SCOPED_TRACE(o.name);
    const std::string file = LongCopy(o);
    RunLong(file, o.otherPageFirst, [&](ShippedWindow& w) {
      QTextEdit* edit = LongEditor(w);
      ASSERT_NE(edit, nullptr);
      QScrollBar* bar = VisibleLongBar(edit);
      ASSERT_NE(bar, nullptr);
      DragLongBar(bar, 1.0);
      EXPECT_EQ(bar->value(), bar->maximum());
      EXPECT_EQ(edit->document()->lastBlock().text(), QStringLiteral("Ende"));
      // The text's last row is in view.
      EXPECT_GT(LongLowestRow(edit), rows_ - 40);
      DragLongBar(bar, 0.0);
      // The heading in view again, its line whole at the view's top.
      EXPECT_EQ(edit->document()->firstBlock().text(), QStringLiteral("Tabelle"));
      QTextCursor start(edit->document());
      EXPECT_GE(edit->cursorRect(start).top(), 0);
      EXPECT_EQ(edit->cursorForPosition(QPoint(2, 2)).block().text(), QStringLiteral("Tabelle"));
      w.Key(Qt::Key_S, Qt::ControlModifier);
    });
    const std::string saved = SavedPreText(file);
    EXPECT_TRUE(saved == asRead) << saved.size() << " bytes saved, " << asRead.size() << " read";
  }
}

// Dragged to the middle with the scroll bar, a click into the rows shown
// there and typing: the typed text is in the row clicked, saved.
TEST_F(ShippedLongPreTextTest, TypingInTheMiddleReachedWithTheScrollBarIsSaved) {
  int row = -1;
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = LongEditor(w);
    ASSERT_NE(edit, nullptr);
    QScrollBar* bar = VisibleLongBar(edit);
    ASSERT_NE(bar, nullptr);
    DragLongBar(bar, 0.5);
    EXPECT_NEAR(bar->value(), bar->maximum() / 2, bar->maximum() / 20);
    const QPoint at(30, edit->viewport()->height() / 2);
    row = LongRowAt(edit, at);
    ASSERT_GE(row, 0) << "no row's first cell at the middle of the view";
    EXPECT_NEAR(row, rows_ / 2, rows_ / 20);
    w.Click(edit->viewport(), at);
    w.Key(Qt::Key_Home);
    w.Type(QStringLiteral("Mitte "));
    EXPECT_EQ(edit->textCursor().block().text().toStdString(), "Mitte Feld " + std::to_string(row));
    w.Key(Qt::Key_S, Qt::ControlModifier);
  });
  ASSERT_GE(row, 0);
  dc::RtfDocument want = LongModel(text_);
  want.blocks.at(static_cast<std::size_t>(row) + 1).row.cells.at(0).paragraphs.at(0).items.front().text.insert(0, "Mitte ");
  ExpectSaved(position_, want);
}

// Typed in the middle, then Ctrl+End (the window moves to the text's end)
// and Ctrl+Z: the typing is undone in the rows it was typed in, and the
// saved text is the text as it was given.
TEST_F(ShippedLongPreTextTest, UndoReachesTypingInAWindowLeftBehind) {
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = LongEditor(w);
    ASSERT_NE(edit, nullptr);
    QScrollBar* bar = VisibleLongBar(edit);
    ASSERT_NE(bar, nullptr);
    DragLongBar(bar, 0.5);
    w.Click(edit->viewport(), QPoint(30, edit->viewport()->height() / 2));
    w.Type(QStringLiteral("weg"));
    ASSERT_TRUE(edit->textCursor().block().text().contains(QStringLiteral("weg")));
    w.Key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(edit->document()->lastBlock().text(), QStringLiteral("Ende"));
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    // Shown where the typing was, without it.
    EXPECT_TRUE(edit->textCursor().block().text().startsWith(QLatin1String("Feld ")))
        << edit->textCursor().block().text().toStdString();
    w.Key(Qt::Key_S, Qt::ControlModifier);
  });
  ExpectSaved(position_, LongModel(text_));
}

// Ctrl+A selects the whole text without building it (the window stays a window), and the selection goes
// with the view: dragged to the middle, Ctrl+C copies the whole text; a click then drops the selection,
// and typing there changes that row alone. Ctrl+A again and a letter: the whole text is that letter.
TEST_F(ShippedLongPreTextTest, CtrlAActsOnTheWholeTextWhereverTheViewIs) {
  int row = -1;
  std::string copied;
  const std::string edited = dir_.file("ganz.tkx");
  std::filesystem::copy_file(position_, edited);
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = LongEditor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_LT(edit->document()->blockCount(), rows_);
    QScrollBar* bar = VisibleLongBar(edit);
    ASSERT_NE(bar, nullptr);
    DragLongBar(bar, 0.5);
    EXPECT_NE(edit->document()->firstBlock().text(), QStringLiteral("Tabelle"));
    EXPECT_TRUE(edit->textCursor().hasSelection());
    QApplication::clipboard()->clear();
    w.Key(Qt::Key_C, Qt::ControlModifier);
    copied = QApplication::clipboard()->text().toStdString();
    const QPoint at(30, edit->viewport()->height() / 2);
    row = LongRowAt(edit, at);
    ASSERT_GE(row, 0);
    w.Click(edit->viewport(), at);
    EXPECT_FALSE(edit->textCursor().hasSelection());
    w.Key(Qt::Key_Home);
    w.Type(QStringLiteral("Mitte "));
    w.Key(Qt::Key_S, Qt::ControlModifier);
  });
  // The whole text copied: a line for the heading, each row and the end.
  EXPECT_EQ(copied.rfind("Tabelle\n", 0), 0u) << copied.substr(0, 40);
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), rows_ + 1);
  EXPECT_NE(copied.find("Feld " + std::to_string(rows_ - 1) + "\t"), std::string::npos);
  EXPECT_EQ(copied.substr(copied.size() - 5), "\nEnde");
  ASSERT_GE(row, 0);
  dc::RtfDocument want = LongModel(text_);
  want.blocks.at(static_cast<std::size_t>(row) + 1).row.cells.at(0).paragraphs.at(0).items.front().text.insert(0, "Mitte ");
  ExpectSaved(position_, want);

  RunEdit(edited, [&](ShippedWindow& w) {
    QTextEdit* edit = LongEditor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_A, Qt::ControlModifier);
    DragLongBar(VisibleLongBar(edit), 0.7);
    w.Type(QStringLiteral("x"));
    w.Key(Qt::Key_S, Qt::ControlModifier);
  });
  const dc::RtfDocument got = LongModel(SavedPreText(edited));
  ASSERT_EQ(got.blocks.size(), 1u);
  EXPECT_EQ(dc::ParagraphText(got.blocks[0].paragraph), "x");
}

}  // namespace
}  // namespace grum::test
