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
#include <QToolBar>
#include <QWheelEvent>
#include <algorithm>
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

// Ctrl+A on a long text selects it whole without building it: the window is shown selected; a modifier
// pressed alone then (as before Ctrl+C) leaves it so, and a copy is the whole text.
TEST_F(SelectAllPage, CtrlCAfterCtrlACopiesTheWholeText) {
  const std::string text = VariedLinesText(kSelectAllLines, true);
  ASSERT_NO_FATAL_FAILURE(Load(text));
  ASSERT_TRUE(page_.Editor()->ShowsWindow());
  QApplication::clipboard()->clear();
  Key(Qt::Key_A, Qt::ControlModifier);
  QTextDocument* doc = page_.Editor()->document();
  ASSERT_LT(doc->blockCount(), kSelectAllLines);
  EXPECT_TRUE(page_.Editor()->SelectsWholeText());
  for (const Qt::Key modifier : {Qt::Key_Control, Qt::Key_Shift}) {
    QTest::keyPress(QApplication::focusWidget(), modifier);
    QTest::keyRelease(QApplication::focusWidget(), modifier);
    QApplication::processEvents();
  }
  EXPECT_EQ(page_.Editor()->document(), doc);
  EXPECT_LT(doc->blockCount(), kSelectAllLines);
  EXPECT_TRUE(page_.Editor()->SelectsWholeText());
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
      ASSERT_LT(page_.Editor()->document()->blockCount(), kSelectAllLines);
      // Bold acts on the whole text: it is built for it.
      if (bold) {
        Key(Qt::Key_F, Qt::ControlModifier);
        ASSERT_GT(page_.Editor()->document()->blockCount(), kSelectAllLines - 1);
      }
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


// The mouse wheel turned over the editor's text by `notches` (negative: down), a notch at a time.
void WheelOver(VeskTextEdit& e, int notches) {
  QWidget* view = e.viewport();
  const QPointF at(view->width() / 2.0, view->height() / 2.0);
  for (int i = 0; i < std::abs(notches); ++i) {
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    QApplication::processEvents();
  }
}

// Where two long texts first differ, for a failure's message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  const auto at = static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + static_cast<long>(std::min(a.size(), b.size())), b.begin()).first - a.begin());
  const std::size_t from = at > 40 ? at - 40 : 0;
  return "sizes " + std::to_string(a.size()) + " / " + std::to_string(b.size()) + ", from byte " + std::to_string(at) +
         ": \"" + a.substr(from, 100) + "\" / \"" + b.substr(from, 100) + "\"";
}

// What the page stores and what the clipboard holds after a command.
struct AfterCommand {
  std::string stored, clipRtf, clipText;
};

// Whatever follows Ctrl+A on a long text gives what it gives on the text built whole and selected there
// (as Ctrl+A did before the whole text was kept out of the control): also after the window moved with the
// view, the whole selection going along.
TEST_F(SelectAllPage, CommandsOnTheWholeSelectionActAsOnTheTextBuiltWhole) {
  struct Case {
    const char* what;
    std::function<void(SelectAllPage&)> act;
    bool changes;  // the text changes
  };
  auto button = [](int id) {
    return [id](SelectAllPage& t) {
      QAction* a = t.page_.Button(id);
      ASSERT_NE(a, nullptr);
      QWidget* w = (t.page_.FirstToolBar()->widgetForAction(a) ? t.page_.FirstToolBar() : t.page_.SecondToolBar())
                       ->widgetForAction(a);
      ASSERT_NE(w, nullptr);
      QTest::mouseClick(w, Qt::LeftButton);
      QApplication::processEvents();
    };
  };
  const Case cases[] = {
      {"Ctrl+C", [](SelectAllPage& t) { t.Key(Qt::Key_C, Qt::ControlModifier); }, false},
      {"Ctrl+X", [](SelectAllPage& t) { t.Key(Qt::Key_X, Qt::ControlModifier); }, true},
      {"Umschalt+Entf", [](SelectAllPage& t) { t.Key(Qt::Key_Delete, Qt::ShiftModifier); }, true},
      {"Ctrl+V", [](SelectAllPage& t) { t.Key(Qt::Key_V, Qt::ControlModifier); }, true},
      {"Rücktaste", [](SelectAllPage& t) { t.Key(Qt::Key_Backspace); }, true},
      {"Eingabe", [](SelectAllPage& t) { t.Key(Qt::Key_Return); }, true},
      {"Tab", [](SelectAllPage& t) { t.Key(Qt::Key_Tab); }, true},
      {"kursiv (Ctrl+K)", [](SelectAllPage& t) { t.Key(Qt::Key_K, Qt::ControlModifier); }, true},
      {"Umschalt+Pos1, Entf", [](SelectAllPage& t) {
         t.Key(Qt::Key_Home, Qt::ShiftModifier);
         t.Key(Qt::Key_Delete);
       }, true},
      {"Schaltfläche zentriert", button(CVeskSubDlg::kIdCentre), true},
      {"Schaltfläche fett", button(CVeskSubDlg::kIdBold), true},
      {"Schaltfläche einrücken", button(CVeskSubDlg::kIdIndent), true},
      {"Schaltfläche ausschneiden", button(CVeskSubDlg::kIdCut), true},
      {"Schaltfläche kopieren", button(CVeskSubDlg::kIdCopy), false},
  };
  const std::string text = VariedLinesText(kSelectAllLines, true);
  const std::string pasted = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\pard\\f0\\fs20 eingefügt\\par}";
  auto run = [&](const Case& c, int notches, bool builtWhole) {
    AfterCommand r;
    auto* clip = new QMimeData;
    clip->setData(QStringLiteral("text/rtf"), QByteArray::fromStdString(pasted));
    QApplication::clipboard()->setMimeData(clip);
    Load(text);
    VeskTextEdit& e = *page_.Editor();
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(e.SelectsWholeText());
    WheelOver(e, notches);
    if (notches != 0) {
      EXPECT_GT(e.WindowFirstBlock(), 0u);
    }
    EXPECT_LT(e.document()->blockCount(), kSelectAllLines);
    EXPECT_TRUE(e.SelectsWholeText());
    if (builtWhole) {
      e.BuildWholeSelection();
      EXPECT_GT(e.document()->blockCount(), kSelectAllLines - 1);
    }
    c.act(*this);
    r.stored = dc::BufferText([&] {
      page_.ExchangeData(true);
      return doc_.rtf;
    }());
    if (const QMimeData* m = QApplication::clipboard()->mimeData()) {
      r.clipRtf = m->data(QStringLiteral("text/rtf")).toStdString();
      r.clipText = m->text().toStdString();
    }
    return r;
  };
  for (const int notches : {0, -300})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (notches ? ", window moved" : ""));
      const AfterCommand windowed = run(c, notches, false);
      const AfterCommand built = run(c, notches, true);
      EXPECT_EQ(windowed.stored != text, c.changes);
      EXPECT_EQ(FirstDifference(windowed.stored, built.stored), "");
      EXPECT_EQ(FirstDifference(ReadSelectAllModel(windowed.clipRtf).Write(), ReadSelectAllModel(built.clipRtf).Write()), "");
      EXPECT_EQ(FirstDifference(windowed.clipText, built.clipText), "");
    }
}

// A copy of a long text selected whole is taken from the text itself; it is what the copy of the text built
// whole and selected there gives, with the last paragraph open or closed, a row at the end, a long table.
TEST_F(SelectAllPage, TheWholeSelectionCopiedIsTheCopyOfTheTextBuiltWhole) {
  const std::string row = "\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\f0\\fs20 a\\cell b\\cell\\row\r\n";
  std::string rowAtEnd = VariedLinesText(kSelectAllLines, true);
  rowAtEnd.insert(rowAtEnd.rfind('}'), row);
  std::string table = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n\\pard\\f0\\fs20 Tabelle\\par\r\n";
  for (int i = 0; i < 1300; ++i)
    table += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\f0\\fs20 " + std::to_string(i) + "\\cell x\\cell\\row\r\n";
  table += "\\pard\\f0\\fs20 Ende\\par\r\n}\r\n";
  // Symbol-font letters (copied as the signs they show), a picture, a soft line break and a tab.
  std::string signs = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset2 Symbol;}}\r\n";
  for (int i = 0; i < 2500; ++i)
    signs += "\\pard\\f0\\fs20 Winkel \\f1 a\\f0  = " + std::to_string(i) +
             (i % 7 == 0 ? " {\\pict\\pngblip\\picw1\\pich1 89504e47}\\line neu\\tab x" : "") + "\\par\r\n";
  signs += "}\r\n";
  const std::pair<const char*, std::string> texts[] = {
      {"signs and pictures", signs},
      {"closed", VariedLinesText(kSelectAllLines, true)},
      {"open", VariedLinesText(kSelectAllLines, false)},
      {"row at the end", rowAtEnd},
      {"table", table},
  };
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what);
    AfterCommand got[2];
    for (const bool builtWhole : {false, true}) {
      ASSERT_NO_FATAL_FAILURE(Load(text));
      VeskTextEdit& e = *page_.Editor();
      ASSERT_TRUE(e.ShowsWindow());
      QApplication::clipboard()->clear();
      Key(Qt::Key_A, Qt::ControlModifier);
      ASSERT_TRUE(e.SelectsWholeText());
      if (builtWhole) e.BuildWholeSelection();
      ASSERT_EQ(e.SelectsWholeText(), !builtWhole);
      Key(Qt::Key_C, Qt::ControlModifier);
      const QMimeData* m = QApplication::clipboard()->mimeData();
      ASSERT_NE(m, nullptr);
      got[builtWhole].clipRtf = m->data(QStringLiteral("text/rtf")).toStdString();
      got[builtWhole].clipText = m->text().toStdString();
    }
    EXPECT_EQ(FirstDifference(ReadSelectAllModel(got[0].clipRtf).Write(), ReadSelectAllModel(got[1].clipRtf).Write()), "");
    EXPECT_EQ(FirstDifference(got[0].clipText, got[1].clipText), "");
    if (std::string(what) == "table") {
      // A row's cells on one line, separated by tabs; no marks of Qt's frames.
      std::string plain = "Tabelle\n";
      for (int i = 0; i < 1300; ++i) plain += std::to_string(i) + "\tx\n";
      EXPECT_EQ(FirstDifference(got[1].clipText, plain + "Ende"), "");
    }
  }
}

// The buttons show the formats of the whole text selected (not of its window): what they show of the text
// built whole and selected there, for texts whose formats change beyond the first window.
TEST_F(SelectAllPage, TheButtonsShowTheFormatsOfTheWholeText) {
  const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}}\r\n";
  auto lines = [&](int n, const std::string& from, const std::string& later, int change) {
    std::string t = head;
    for (int i = 0; i < n; ++i) t += (i < change ? from : later) + " Zeile " + std::to_string(i) + "\\par\r\n";
    return t + "}\r\n";
  };
  std::string numbered = head;
  for (int i = 0; i < 1300; ++i)
    numbered += "\\pard{\\pntext\\f0 " + std::to_string(i + 1) +
                ".\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360}\\fi-360\\li360\\f0\\fs20 Punkt\\par\r\n";
  numbered += "}\r\n";
  std::string rowAtEnd = VariedLinesText(kSelectAllLines, true);
  rowAtEnd.insert(rowAtEnd.rfind('}'), "\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\qc\\f0\\fs20 a\\cell b\\cell\\row\r\n");
  const std::pair<const char*, std::string> texts[] = {
      {"varied", VariedLinesText(kSelectAllLines, true)},
      {"bold, then not", lines(2500, "\\pard\\f0\\fs20\\b", "\\pard\\f0\\fs20\\b0", 1500)},
      {"all bold", lines(2500, "\\pard\\f0\\fs20\\b", "\\pard\\f0\\fs20\\b", 0)},
      {"12 pt, then 10 pt", lines(2500, "\\pard\\f0\\fs24", "\\pard\\f0\\fs20", 1500)},
      {"Arial, then Times", lines(2500, "\\pard\\f0\\fs20", "\\pard\\f1\\fs20", 1500)},
      {"centred throughout", lines(2500, "\\pard\\qc\\f0\\fs20", "\\pard\\qc\\f0\\fs20", 0)},
      {"centred, then right", lines(2500, "\\pard\\qc\\f0\\fs20", "\\pard\\qr\\f0\\fs20", 1500)},
      {"indented, then not", lines(2500, "\\pard\\li567\\f0\\fs20", "\\pard\\f0\\fs20", 1500)},
      {"numbered", numbered},
      {"centred with a row at the end", rowAtEnd},
  };
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what);
    VeskTextEdit::CharFormat cf[2];
    VeskTextEdit::ParaFormat pf[2];
    bool boldShown[2] = {false, false};
    QString sizeShown[2];
    for (const bool builtWhole : {false, true}) {
      ASSERT_NO_FATAL_FAILURE(Load(text));
      VeskTextEdit& e = *page_.Editor();
      ASSERT_TRUE(e.ShowsWindow());
      Key(Qt::Key_A, Qt::ControlModifier);
      ASSERT_TRUE(e.SelectsWholeText());
      if (builtWhole) e.BuildWholeSelection();
      QApplication::processEvents();
      cf[builtWhole] = e.GetCharFormat();
      pf[builtWhole] = e.GetParaFormat();
      boldShown[builtWhole] = page_.Button(CVeskSubDlg::kIdBold)->isChecked();
      sizeShown[builtWhole] = page_.SizeCombo()->currentText();
    }
    EXPECT_EQ(cf[0].mask, cf[1].mask);
    EXPECT_EQ(cf[0].effects, cf[1].effects);
    EXPECT_EQ(cf[0].faceValid, cf[1].faceValid);
    EXPECT_EQ(cf[0].faceValid ? cf[0].face : QString(), cf[1].faceValid ? cf[1].face : QString());
    EXPECT_EQ(cf[0].sizeValid, cf[1].sizeValid);
    EXPECT_EQ(cf[0].sizeValid ? cf[0].twips : 0, cf[1].sizeValid ? cf[1].twips : 0);
    EXPECT_EQ(cf[0].colourValid, cf[1].colourValid);
    EXPECT_EQ(pf[0].numberingValid, pf[1].numberingValid);
    EXPECT_EQ(pf[0].numberingValid ? pf[0].numbering : -1, pf[1].numberingValid ? pf[1].numbering : -1);
    EXPECT_EQ(pf[0].alignValid, pf[1].alignValid);
    EXPECT_EQ(pf[0].alignValid ? pf[0].alignment : -1, pf[1].alignValid ? pf[1].alignment : -1);
    EXPECT_EQ(pf[0].styleValid, pf[1].styleValid);
    EXPECT_EQ(pf[0].indentValid, pf[1].indentValid);
    EXPECT_EQ(pf[0].indentValid ? pf[0].startIndent : -1, pf[1].indentValid ? pf[1].startIndent : -1);
    EXPECT_EQ(pf[0].spacingValid, pf[1].spacingValid);
    EXPECT_EQ(boldShown[0], boldShown[1]);
    EXPECT_EQ(sizeShown[0].toStdString(), sizeShown[1].toStdString());
  }
}

// The whole text's formats are found again once the text changed: a line made bold, then Ctrl+A again.
TEST_F(SelectAllPage, TheButtonsFollowAChangeOfTheWholeText) {
  std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n";
  for (int i = 0; i < 2500; ++i) text += "\\pard\\f0\\fs20 Zeile " + std::to_string(i) + "\\par\r\n";
  ASSERT_NO_FATAL_FAILURE(Load(text + "}\r\n"));
  VeskTextEdit& e = *page_.Editor();
  Key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(e.SelectsWholeText());
  EXPECT_TRUE(e.GetCharFormat().mask & VeskTextEdit::kBold);
  EXPECT_FALSE(e.GetCharFormat().effects & VeskTextEdit::kBold);
  // The first line made bold, in the window.
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_End, Qt::ShiftModifier);
  Key(Qt::Key_F, Qt::ControlModifier);
  Key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(e.SelectsWholeText());
  EXPECT_FALSE(e.GetCharFormat().mask & VeskTextEdit::kBold);
  EXPECT_FALSE(page_.Button(CVeskSubDlg::kIdBold)->isChecked());
  // Bold for all of it: now the whole text is bold.
  QTest::mouseClick(page_.FirstToolBar()->widgetForAction(page_.Button(CVeskSubDlg::kIdBold)), Qt::LeftButton);
  QApplication::processEvents();
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(e.GetCharFormat().mask & VeskTextEdit::kBold);
  EXPECT_TRUE(e.GetCharFormat().effects & VeskTextEdit::kBold);
  EXPECT_TRUE(page_.Button(CVeskSubDlg::kIdBold)->isChecked());
}

// After Ctrl+A a click drops the whole selection where it was made, and Left, Right, Ctrl+Home and Ctrl+End
// put the caret at the text's start or end: the text stays windowed, and a letter typed then goes there
// with the rest of the text as it was.
TEST_F(SelectAllPage, TheWholeSelectionDroppedLeavesTheTextAsItWas) {
  struct Case {
    const char* what;
    std::function<void(SelectAllPage&)> act;
    int at;  // where the letter goes: -1 the text's start, 1 its end, 0 the clicked line
  };
  const Case cases[] = {
      {"links", [](SelectAllPage& t) { t.Key(Qt::Key_Left); }, -1},
      {"rechts", [](SelectAllPage& t) { t.Key(Qt::Key_Right); }, 1},
      {"Ctrl+Pos1", [](SelectAllPage& t) { t.Key(Qt::Key_Home, Qt::ControlModifier); }, -1},
      {"Ctrl+Ende", [](SelectAllPage& t) { t.Key(Qt::Key_End, Qt::ControlModifier); }, 1},
      {"Klick", [](SelectAllPage& t) {
         QWidget* view = t.page_.Editor()->viewport();
         QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(view->width() - 40, 12));
         QApplication::processEvents();
       }, 0},
  };
  const std::string text = VariedLinesText(kSelectAllLines, true);
  const RtfDocument read = ReadSelectAllModel(text);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Load(text));
    VeskTextEdit& e = *page_.Editor();
    Key(Qt::Key_A, Qt::ControlModifier);
    WheelOver(e, -300);
    ASSERT_GT(e.WindowFirstBlock(), 0u);
    ASSERT_TRUE(e.SelectsWholeText());
    c.act(*this);
    EXPECT_FALSE(e.SelectsWholeText());
    EXPECT_FALSE(e.textCursor().hasSelection());
    EXPECT_LT(e.document()->blockCount(), kSelectAllLines);
    int start = 1, end = 1;
    EXPECT_FALSE(e.GetSelection(start, end));
    Key(Qt::Key_Q);
    const RtfDocument got = Stored();
    ASSERT_EQ(got.blocks.size(), read.blocks.size());
    // Exactly one paragraph gained the letter; every other is as read.
    int changed = -1;
    for (std::size_t i = 0; i < read.blocks.size(); ++i) {
      const std::string was = ParagraphText(read.blocks[i].paragraph), now = ParagraphText(got.blocks[i].paragraph);
      if (was == now) continue;
      ASSERT_EQ(changed, -1) << "paragraph " << i;
      changed = static_cast<int>(i);
      ASSERT_EQ(now.size(), was.size() + 1) << now;
      const std::string want = c.at < 0 ? "q" + was : c.at > 0 ? was + "q" : now;
      EXPECT_EQ(now, want);
    }
    const int wantChanged = c.at < 0 ? 0 : c.at > 0 ? static_cast<int>(read.blocks.size()) - 1 : changed;
    EXPECT_EQ(changed, wantChanged);
    EXPECT_GT(changed, c.at == 0 ? 0 : -1);
  }
}

// The page keeps the whole selection across what saves and restores a selection: GetSelection gives
// (0, -1), and SetSelection(0, -1) selects the long text whole again without building it.
TEST_F(SelectAllPage, AWholeSelectionIsSavedAndRestoredAsTheWholeText) {
  ASSERT_NO_FATAL_FAILURE(Load(VariedLinesText(kSelectAllLines, true)));
  VeskTextEdit& e = *page_.Editor();
  Key(Qt::Key_A, Qt::ControlModifier);
  int start = 5, end = 5;
  ASSERT_TRUE(e.GetSelection(start, end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, -1);
  e.SetSelection(0, 0);
  EXPECT_FALSE(e.SelectsWholeText());
  e.SetSelection(start, end);
  EXPECT_TRUE(e.SelectsWholeText());
  EXPECT_LT(e.document()->blockCount(), kSelectAllLines);
  // A selection of the window's text alone is no whole selection.
  e.SetSelection(0, e.document()->characterCount() - 1);
  EXPECT_FALSE(e.SelectsWholeText());
}

}  // namespace
}  // namespace grum::doceditor::qt
