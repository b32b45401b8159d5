// Ctrl+A on a long pre-text of short paragraphs in varied formats (shown a
// window at a time): what a following copy, Entf, typed letter or bold gives,
// checked on the clipboard and on the text the page stores, against the
// model of the text read and changed alike. The paragraphs' own formats
// (alignment, indent, size, a mark unlike its text, an empty paragraph) come
// through the whole text's document unchanged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <functional>
#include <string>

#include "docbase/vesk/vesksubdata.h"
#include "doceditor/core/doc_ops.h"
#include "doceditor/core/rtf_model.h"
#include "doceditor/qt/rtf_bridge.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "services/misc/misc.h"
#include "tests/support/qt/qt_support.h"
#include "tests/doceditor_qt/vesk_page_load.h"
#include "tests/support/testsupport.h"

namespace grum::doceditor::qt {
namespace {

namespace dc = grum::doceditor;

constexpr int kSelectAllLines = 2991;  // the last one centred, not empty

// Lines in five paragraph forms, three alike at a time; `ended`: the last paragraph closed by "\par".
std::string VariedLinesText(int lines, bool ended) {
  std::string doc = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n";
  for (int i = 0; i < lines; ++i) {
    const std::string n = std::to_string(i);
    switch (i / 3 % 5) {
      case 0: doc += "\\pard\\f0\\fs20 Zeile " + n; break;
      case 1: doc += "\\pard\\qc\\f0\\fs20 Mitte " + n; break;
      case 2: doc += "\\pard\\li567\\fi-283\\f0\\fs24 Einzug " + n; break;
      case 3: doc += "\\pard\\f0\\fs20\\b Fett " + n + "\\b0 "; break;
      default: doc += "\\pard\\sb120\\f0\\fs20 "; break;  // empty
    }
    if (i + 1 < lines || ended) doc += "\\par";
    doc += "\r\n";
  }
  return doc + "}\r\n";
}

RtfDocument ReadSelectAllModel(std::string_view text) {
  RtfDocument m;
  EXPECT_TRUE(m.Read(text));
  return m;
}

class SelectAllPage : public ::testing::Test {
 public:
  void SetUp() override {
    grum::LoadResStringTable(grum::test::SourcePath("resources/share/strings/strings.txt"));
    page_.resize(900, 600);
    ASSERT_TRUE(grum::test::ShowAndExpose(&page_));
  }
  void Load(const std::string& text) { ASSERT_NO_FATAL_FAILURE(test::LoadPageText(doc_, page_, text)); }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
    QApplication::processEvents();
  }
  RtfDocument Stored() {
    page_.ExchangeData(true);
    return ReadSelectAllModel(dc::BufferText(doc_.rtf));
  }

  grum::test::PrivateHome home_;
  grum::test::EnvVar share_{"GRUM_SHARE", grum::test::SourcePath("resources/share").c_str()};
  grum::test::RecordMessages messages_;
  CVeskSubData doc_;
  CVeskSubDlg page_{&doc_};
};

// Every paragraph's text and formats; `what` names the text in a failure.
void ExpectSameParagraphs(const RtfDocument& got, const RtfDocument& want, const std::string& what) {
  ASSERT_EQ(got.blocks.size(), want.blocks.size()) << what;
  for (std::size_t i = 0; i < want.blocks.size(); ++i) {
    const RtfParagraph& g = got.blocks[i].paragraph;
    const RtfParagraph& w = want.blocks[i].paragraph;
    ASSERT_EQ(ParagraphText(g), ParagraphText(w)) << what << " paragraph " << i;
    ASSERT_TRUE(g.format == w.format) << what << " paragraph " << i << ": align " << g.format.align << " li "
                                      << g.format.leftIndent << " sb " << g.format.spaceBefore;
    ASSERT_TRUE(g.markFormat == w.markFormat) << what << " paragraph " << i;
    ASSERT_EQ(g.items.size(), w.items.size()) << what << " paragraph " << i;
    for (std::size_t k = 0; k < w.items.size(); ++k)
      ASSERT_TRUE(g.items[k].format == w.items[k].format) << what << " paragraph " << i << " item " << k;
  }
}

TEST_F(SelectAllPage, WhatFollowsCtrlAOnALongTextActsOnTheWholeText) {
  struct Case {
    const char* what;
    std::function<void(SelectAllPage&)> act;
    // The stored text expected from the text read.
    std::function<RtfDocument(RtfDocument)> expected;
  };
  // What is left: the last paragraph's block (Qt keeps the block behind a removed range), emptied, a letter
  // typed in the format of the text's first letter.
  auto oneParagraph = [](const std::string& text) {
    return [text](RtfDocument m) {
      RtfParagraph p = m.blocks.back().paragraph;
      p.items.clear();
      if (!text.empty()) {
        RtfItem it = m.blocks.front().paragraph.items.front();
        it.text = text;
        p.items.push_back(it);
      }
      m.blocks.resize(1);
      m.blocks[0].paragraph = p;
      // An empty paragraph without its end is no text at all.
      if (text.empty() && !p.ended) m.blocks.clear();
      return m;
    };
  };
  const Case cases[] = {
      {"nothing more", [](SelectAllPage&) {}, [](RtfDocument m) { return m; }},
      {"Entf", [](SelectAllPage& t) { t.Key(Qt::Key_Delete); }, oneParagraph("")},
      {"a letter typed", [](SelectAllPage& t) { t.Key(Qt::Key_X); }, oneParagraph("x")},
      {"bold (Ctrl+F)", [](SelectAllPage& t) { t.Key(Qt::Key_F, Qt::ControlModifier); },
       [](RtfDocument m) {
         for (RtfBlock& b : m.blocks)
           for (RtfItem& it : b.paragraph.items) it.format.bold = true;
         return m;
       }},
  };
  for (const bool ended : {true, false}) {
    const std::string text = VariedLinesText(kSelectAllLines, ended);
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (ended ? "" : ", last paragraph open");
      SCOPED_TRACE(what);
      ASSERT_NO_FATAL_FAILURE(Load(text));
      ASSERT_TRUE(page_.Editor()->ShowsWindow());
      ASSERT_LT(page_.Editor()->document()->blockCount(), kSelectAllLines);
      Key(Qt::Key_A, Qt::ControlModifier);
      ASSERT_EQ(page_.Editor()->textCursor().selectionStart(), 0);
      ASSERT_EQ(page_.Editor()->textCursor().selectionEnd(), page_.Editor()->document()->characterCount() - 1);
      c.act(*this);
      RtfDocument want = c.expected(ReadSelectAllModel(text));
      const RtfDocument got = Stored();
      // Bold on the marks is the editor's own choice; only the texts' formats are compared then.
      if (std::string(c.what).rfind("bold", 0) == 0) {
        ASSERT_EQ(got.blocks.size(), want.blocks.size());
        for (std::size_t i = 0; i < want.blocks.size(); ++i) want.blocks[i].paragraph.markFormat = got.blocks[i].paragraph.markFormat;
      }
      ASSERT_NO_FATAL_FAILURE(ExpectSameParagraphs(got, want, what));
      if (std::string(c.what) == "nothing more") {
        EXPECT_EQ(dc::BufferText(doc_.rtf), text);
      }
    }
  }
}

// Ctrl+A lays a long text out only as far as it is shown; a modifier pressed alone then (as before Ctrl+C)
// leaves it so, and a copy is the whole text.
TEST_F(SelectAllPage, CtrlCAfterCtrlACopiesTheWholeText) {
  const std::string text = VariedLinesText(kSelectAllLines, true);
  ASSERT_NO_FATAL_FAILURE(Load(text));
  ASSERT_TRUE(page_.Editor()->ShowsWindow());
  QApplication::clipboard()->clear();
  Key(Qt::Key_A, Qt::ControlModifier);
  QTextDocument* doc = page_.Editor()->document();
  ASSERT_GT(doc->blockCount(), kSelectAllLines - 1);
  EXPECT_EQ(doc->lastBlock().layout()->lineCount(), 0);
  for (const Qt::Key modifier : {Qt::Key_Control, Qt::Key_Shift}) {
    QTest::keyPress(QApplication::focusWidget(), modifier);
    QTest::keyRelease(QApplication::focusWidget(), modifier);
    QApplication::processEvents();
  }
  EXPECT_EQ(doc->lastBlock().layout()->lineCount(), 0);
  EXPECT_TRUE(page_.Editor()->textCursor().hasSelection());
  Key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  const RtfDocument want = ReadSelectAllModel(text);
  std::string plain;
  for (const RtfBlock& b : want.blocks) plain += ParagraphText(b.paragraph) + "\n";
  plain.pop_back();  // the last paragraph's mark is the text's end, not selected
  EXPECT_EQ(copied->text().toStdString(), plain);
  const QByteArray rtf = copied->data(QStringLiteral("text/rtf"));
  const RtfDocument got = ReadSelectAllModel(std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size())));
  ASSERT_NO_FATAL_FAILURE(ExpectSameParagraphs(got, want, "copied"));
}

// After Ctrl+A (and bold on it, or not) the caret put at the text's start as a search of the whole text
// does, or at its end by Ctrl+End: the window is a window again, a letter typed goes there, and undo takes
// the letter and the bold back.
TEST_F(SelectAllPage, TheCaretPutAtAnEndAfterCtrlAShrinksTheWindowAndKeepsTheEdits) {
  struct Case {
    const char* what;
    std::function<void(SelectAllPage&)> act;
    bool atEnd;
  };
  const Case cases[] = {
      {"SetSelection(0, 0)", [](SelectAllPage& t) { t.page_.Editor()->SetSelection(0, 0); }, false},
      // Ctrl+End scrolls the view to the text's end, and the window follows it.
      {"Ctrl+End", [](SelectAllPage& t) { t.Key(Qt::Key_End, Qt::ControlModifier); }, true},
  };
  const std::string text = VariedLinesText(kSelectAllLines, true);
  for (const Case& c : cases)
    for (const bool bold : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (bold ? ", bold" : ", no edit"));
      ASSERT_NO_FATAL_FAILURE(Load(text));
      Key(Qt::Key_A, Qt::ControlModifier);
      ASSERT_GT(page_.Editor()->document()->blockCount(), kSelectAllLines - 1);
      if (bold) Key(Qt::Key_F, Qt::ControlModifier);
      c.act(*this);
      VeskTextEdit& e = *page_.Editor();
      EXPECT_LT(e.document()->blockCount(), kSelectAllLines);
      EXPECT_FALSE(e.textCursor().hasSelection());
      EXPECT_EQ(e.textCursor().position(), c.atEnd ? e.document()->characterCount() - 1 : 0);
      Key(Qt::Key_X);
      RtfDocument want = ReadSelectAllModel(text);
      if (bold)
        for (RtfBlock& b : want.blocks)
          for (RtfItem& it : b.paragraph.items) it.format.bold = true;
      if (c.atEnd) {
        want.blocks.back().paragraph.items.back().text += "x";
      } else {
        want.blocks[0].paragraph.items[0].text = "x" + want.blocks[0].paragraph.items[0].text;
      }
      RtfDocument got = Stored();
      ASSERT_EQ(got.blocks.size(), want.blocks.size());
      for (std::size_t i = 0; i < want.blocks.size(); ++i)
        want.blocks[i].paragraph.markFormat = got.blocks[i].paragraph.markFormat;
      ASSERT_NO_FATAL_FAILURE(ExpectSameParagraphs(got, want, "typed"));
      Key(Qt::Key_Z, Qt::ControlModifier);
      if (bold) Key(Qt::Key_Z, Qt::ControlModifier);
      ASSERT_NO_FATAL_FAILURE(ExpectSameParagraphs(Stored(), ReadSelectAllModel(text), "undone"));
    }
}

// The whole text's document as built for it reads back as the text, with and without numbered paragraphs
// (which are built otherwise), and with a row among the paragraphs.
TEST(SelectAllBuild, AWholeTextsDocumentReadsBackAsTheText) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n";
  const std::string row =
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\f0\\fs20 a\\cell b\\cell\\row\r\n";
  const Case cases[] = {
      {"varied paragraphs", VariedLinesText(40, true)},
      {"varied paragraphs, the last open", VariedLinesText(40, false)},
      {"a row among them", head + "\\pard\\qc\\f0\\fs20 vor\\par\r\n" + row +
                                  "\\pard\\li567\\f0\\fs24 nach\\par\r\n\\pard\\f0\\fs20 Ende\\par\r\n}"},
      {"numbered paragraphs", head +
                                  "\\pard\\f0\\fs20 Anfang\\par\r\n"
                                  "\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360}"
                                  "\\fi-360\\li360\\f0\\fs20 eins\\par\r\n"
                                  "\\pard\\f0\\fs20 danach\\par\r\n\\pard\\qc\\f0\\fs20 Ende\\par\r\n}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RtfDocument m = ReadSelectAllModel(c.text);
    QTextDocument doc;
    ModelToDocument(m, doc, 100);
    RtfDocument back = m;
    DocumentToModel(doc, back, 100);
    EXPECT_EQ(back.Write(), m.Write());
  }
}

}  // namespace
}  // namespace grum::doceditor::qt
