// A long pre-text on the editor page: shown a window of blocks at a time,
// driven by keys, the scroll bar and the page's commands, and checked on the
// text the page stores against the whole text's model changed alike.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include "bench/pretext_texts.h"
#include "docbase/vesk/vesksubdata.h"
#include "doceditor/core/doc_ops.h"
#include "doceditor/core/rtf_model.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "services/misc/misc.h"
#include "tests/support/qt/qt_support.h"
#include "tests/doceditor_qt/vesk_page_load.h"
#include "tests/support/testsupport.h"

namespace grum::doceditor::qt {
namespace {


RtfDocument ReadModel(std::string_view text) {
  RtfDocument m;
  EXPECT_TRUE(m.Read(text));
  return m;
}

// The text of a row's cell in the model.
std::string CellText(const RtfDocument& m, std::size_t block, std::size_t cell) {
  const RtfBlock& b = m.blocks.at(block);
  if (!b.isRow) return "(no row)";
  return ParagraphText(b.row.cells.at(cell).paragraphs.at(0));
}


class LongTextPage : public ::testing::Test {
 protected:
  void SetUp() override {
    grum::LoadResStringTable(grum::test::SourcePath("resources/share/strings/strings.txt"));
    // Lines ended by LF alone, as an older file may have them: the editor's own writing of the text differs.
    for (const char c : grum::bench::TablePreText(std::size_t{1200} << 10, &rows_))
      if (c != '\r') text_ += c;
    page_.resize(900, 600);
    ASSERT_TRUE(grum::test::ShowAndExpose(&page_));
    ASSERT_NO_FATAL_FAILURE(Load(text_));
  }
  // The page loading a text, as on opening a position; the caret in the text.
  void Load(const std::string& text) { ASSERT_NO_FATAL_FAILURE(test::LoadPageText(doc_, page_, text)); }
  VeskTextEdit& Edit() { return *page_.Editor(); }
  // The keys go where the focus is, as a user's do.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
    QApplication::processEvents();
  }
  void Type(const QString& s) {
    QTest::keyClicks(QApplication::focusWidget(), s);
    QApplication::processEvents();
  }
  // The page's text stored into the document, as on Ctrl+S, read as a model.
  RtfDocument Stored() {
    page_.ExchangeData(true);
    return ReadModel(dc::BufferText(doc_.rtf));
  }
  // The scroll bar a user sees beside the text.
  QScrollBar* Bar() {
    for (QScrollBar* b : Edit().findChildren<QScrollBar*>())
      if (b->orientation() == Qt::Vertical && b->isVisible()) return b;
    return nullptr;
  }

  grum::test::PrivateHome home_;
  grum::test::EnvVar share_{"GRUM_SHARE", grum::test::SourcePath("resources/share").c_str()};
  grum::test::RecordMessages messages_;
  std::string text_;
  int rows_ = 0;
  CVeskSubData doc_;
  CVeskSubDlg page_{&doc_};
};

namespace dc = grum::doceditor;

TEST_F(LongTextPage, ShowsAWindowAndStoresEditsAtBothEnds) {
  ASSERT_TRUE(Edit().ShowsWindow());
  // Far fewer blocks in Qt's document than rows in the text.
  EXPECT_LT(Edit().document()->blockCount(), rows_);  // a whole text would hold five per row
  EXPECT_EQ(Edit().TextBlockCount(), static_cast<std::size_t>(rows_) + 2);

  // Unedited, zoomed and taken to the end and back, the document keeps the text as it was read.
  ASSERT_NE(ReadModel(text_).Write(), text_);
  Edit().SetZoom(150);
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Home, Qt::ControlModifier);
  Edit().SetZoom(100);
  Edit().setFocus();
  page_.ExchangeData(true);
  EXPECT_EQ(dc::BufferText(doc_.rtf), text_);

  // Typed at the start, stored, typed on (Qt joins the two into one undo step), then at the text's end.
  Key(Qt::Key_End);
  Type("A");
  page_.ExchangeData(true);
  Type("B");
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_GT(Edit().WindowFirstBlock(), 0u);
  Type("Z");

  RtfDocument want = ReadModel(text_);
  want.blocks.front().paragraph.items.back().text += "AB";
  want.blocks.back().paragraph.items.back().text += "Z";
  const RtfDocument got = Stored();
  ASSERT_EQ(got.blocks.size(), want.blocks.size());
  EXPECT_EQ(ParagraphText(got.blocks.front().paragraph), "TabelleAB");
  EXPECT_EQ(ParagraphText(got.blocks.back().paragraph), "EndeZ");
  EXPECT_TRUE(got.blocks == want.blocks);
}

// The row at the view's top, by its first cell's text ("Feld k" gives k; -1 for none).
int TopRow(VeskTextEdit& e) {
  QTextBlock b = e.cursorForPosition(QPoint(2, 2)).block();
  for (int i = 0; i < 10 && b.isValid(); ++i, b = b.next())
    if (b.text().startsWith(QLatin1String("Feld "))) return b.text().mid(5).toInt();
  return -1;
}

TEST_F(LongTextPage, ScrollingCarriesTheWindowWithoutJumps) {
  QScrollBar* bar = Bar();
  ASSERT_NE(bar, nullptr);
  // The bar spans the whole text: its range is about the rows' height, not the window's.
  const double perRow = static_cast<double>(bar->maximum() + bar->pageStep()) / rows_;
  EXPECT_GT(perRow, 5.0);
  EXPECT_LT(perRow, 60.0);

  // Wheel steps down past several window edges: the top row moves on steadily.
  int last = TopRow(Edit());
  std::size_t windows = 0, firstBlock = Edit().WindowFirstBlock();
  for (int step = 0; step < 1000; ++step) {
    QWheelEvent wheel(QPointF(50, 50), Edit().viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Edit().viewport(), &wheel);
    QApplication::processEvents();
    const int top = TopRow(Edit());
    ASSERT_GE(top, last) << "step " << step;
    ASSERT_LE(top - last, 10) << "step " << step;
    last = top;
    if (Edit().WindowFirstBlock() != firstBlock) ++windows, firstBlock = Edit().WindowFirstBlock();
  }
  EXPECT_GE(windows, 2u);
  // The bar follows: its value stands for the top row.
  EXPECT_NEAR(bar->value() / perRow, last, rows_ / 50.0);

  // Dragged to the middle: the rows there are shown, and typing lands there.
  bar->setSliderPosition(bar->maximum() / 2);
  QApplication::processEvents();
  const int middle = TopRow(Edit());
  EXPECT_NEAR(middle, rows_ / 2, rows_ / 50.0);
  QTest::mouseClick(Edit().viewport(), Qt::LeftButton, {}, QPoint(30, 8));
  Key(Qt::Key_Home);
  Type("M");
  const QString typed = Edit().textCursor().block().text();
  ASSERT_TRUE(typed.startsWith(QLatin1String("MFeld "))) << typed.toStdString();
  const int row = typed.mid(6).toInt();
  EXPECT_NEAR(row, middle, 40);
  RtfDocument want = ReadModel(text_);
  auto& items = want.blocks.at(static_cast<std::size_t>(row) + 1).row.cells.at(0).paragraphs.at(0).items;
  items.front().text.insert(0, "M");
  const RtfDocument got = Stored();
  EXPECT_EQ(CellText(got, static_cast<std::size_t>(row) + 1, 0), "MFeld " + std::to_string(row));
  EXPECT_TRUE(got.blocks == want.blocks);

  // Dragged from there to the top in one go: the text's start as it opened, its margin included.
  bar->setSliderPosition(0);
  QApplication::processEvents();
  EXPECT_EQ(Edit().WindowFirstBlock(), 0u);
  EXPECT_EQ(Edit().verticalScrollBar()->value(), 0);
}

TEST_F(LongTextPage, FindAndReplaceReachTheWholeText) {
  VeskTextEdit::SearchRequest find;
  find.searchStr = "Feld " + std::to_string(rows_ - 7);
  find.wholeText = true;
  ASSERT_TRUE(Edit().SearchCommand(find));
  EXPECT_EQ(Edit().textCursor().selectedText().toStdString(), find.searchStr);
  // Backwards from there to a row near the start.
  find.searchStr = "Feld 12";
  find.wholeText = false;
  find.bDirection = false;
  ASSERT_TRUE(Edit().SearchCommand(find));
  // The last row of "Feld 12…" before it (none of the rows from 10000 on).
  EXPECT_EQ(Edit().textCursor().block().text().toStdString(), "Feld 1299");
  // Not in the text: the message, nothing selected anew.
  const std::size_t before = messages_.count();
  find.searchStr = "Feld X";
  EXPECT_FALSE(Edit().SearchCommand(find));
  EXPECT_EQ(messages_.count(), before + 1);

  // Every "kN/m" of the text replaced, in every window.
  VeskTextEdit::SearchRequest replace;
  replace.searchStr = "kN/m";
  replace.replaceStr = "kN";
  replace.wholeText = true;
  replace.bConfirm = false;
  replace.bAll = true;
  EXPECT_EQ(Edit().ReplaceCommand(replace), rows_);
  RtfDocument want = ReadModel(text_);
  for (RtfBlock& b : want.blocks)
    if (b.isRow) b.row.cells[3].paragraphs[0].items.back().text = "kN";
  EXPECT_TRUE(Stored().blocks == want.blocks);
}

TEST_F(LongTextPage, SelectingBeyondTheWindowTakesItAlong) {
  // Shift+Ctrl+End from the start: the whole text selected, and deleted.
  Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_Delete);
  RtfDocument got = Stored();
  ASSERT_EQ(got.blocks.size(), 1u);
  EXPECT_EQ(ParagraphText(got.blocks[0].paragraph), "");

  // Ctrl+A on a long text, then bold: every row bold.
  ASSERT_NO_FATAL_FAILURE(Load(text_));
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_F, Qt::ControlModifier);
  got = Stored();
  ASSERT_EQ(got.blocks.size(), static_cast<std::size_t>(rows_) + 2);
  for (std::size_t i : {std::size_t{1}, got.blocks.size() / 2, got.blocks.size() - 2})
    EXPECT_TRUE(got.blocks[i].row.cells[2].paragraphs[0].items.at(0).format.bold) << i;

  // Clicked and scrolled on: the window is a window again, and the bold can still be undone.
  QTest::mouseClick(Edit().viewport(), Qt::LeftButton, {}, QPoint(30, 30));
  QWheelEvent wheel(QPointF(50, 50), Edit().viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Edit().viewport(), &wheel);
  QApplication::processEvents();
  EXPECT_LT(Edit().document()->blockCount(), rows_);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Stored().blocks == ReadModel(text_).blocks);
}

TEST_F(LongTextPage, UndoGoesBackThroughWindowsLeft) {
  // An edit at the start, another at the end (the window moved between them).
  Key(Qt::Key_End);
  Type("A");
  Key(Qt::Key_End, Qt::ControlModifier);
  ASSERT_GT(Edit().WindowFirstBlock(), 0u);
  Type("Z");
  // Undone: the end's edit in its window, then the start's, shown there.
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Edit().WindowFirstBlock(), 0u);
  EXPECT_EQ(Edit().document()->firstBlock().text(), QStringLiteral("Tabelle"));
  EXPECT_EQ(Edit().textCursor().block().text(), QStringLiteral("Tabelle"));  // the caret where it was
  EXPECT_TRUE(Stored().blocks == ReadModel(text_).blocks);
  // Redone: the start's edit again; a new edit then drops what is left to redo.
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Edit().document()->firstBlock().text(), QStringLiteral("TabelleA"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  Type("Q");
  Key(Qt::Key_Y, Qt::ControlModifier);
  RtfDocument want = ReadModel(text_);
  want.blocks.front().paragraph.items.front().text.insert(0, "Q");
  EXPECT_TRUE(Stored().blocks == want.blocks);
}

TEST_F(LongTextPage, UndoAndCalculationKeepTheWindow) {
  QScrollBar* bar = Bar();
  ASSERT_NE(bar, nullptr);
  bar->setSliderPosition(bar->maximum() / 3);
  QApplication::processEvents();
  const std::size_t first = Edit().WindowFirstBlock();
  const int top = TopRow(Edit());
  QTest::mouseClick(Edit().viewport(), Qt::LeftButton, {}, QPoint(30, 8));
  Type("xy");
  Key(Qt::Key_Z, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  // F5: stored, calculated, shown again where it was.
  Key(Qt::Key_F5);
  EXPECT_TRUE(Edit().ShowsWindow());
  EXPECT_EQ(Edit().WindowFirstBlock(), first);
  EXPECT_EQ(TopRow(Edit()), top);
  EXPECT_TRUE(Stored().blocks == ReadModel(text_).blocks);
}

}  // namespace
}  // namespace grum::doceditor::qt
