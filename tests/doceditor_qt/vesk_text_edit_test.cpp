#include "doceditor/qt/vesk_text_edit.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QWheelEvent>

#include "doceditor/core/formula_lines.h"
#include "doceditor/core/rtf_model.h"
#include "doceditor/qt/rtf_bridge.h"
#include "tests/support/qt/qt_support.h"
#include "tests/support/testsupport.h"

namespace grum::doceditor::qt {
namespace {

std::string Golden() { return grum::test::ReadFile(grum::test::SourcePath("tests/doceditor/data/pretext_golden.rtf")); }

CRtfBufferList EditList(const std::string& text) {
  CRtfBufferList l;
  char* b = l.AddBuffer(text.size());
  std::copy(text.begin(), text.end(), b);
  return l;
}

std::string EditOut(VeskTextEdit& e, bool selection = false) {
  CRtfBufferList l;
  e.StreamOutRtf(l, selection);
  EXPECT_EQ(l.GetCount(), 1);
  return l.GetCount() == 1 ? std::string(l.GetBuffer(0), l.GetBufferSize(0)) : std::string();
}

// The shipped templates as the program's data.
class VeskEditor : public ::testing::Test {
 protected:
  grum::test::EnvVar share_{"GRUM_SHARE", grum::test::SourcePath("resources/share").c_str()};
  grum::test::RecordMessages messages_;
};

// Selects the first occurrence of `text` in the editor.
void SelectText(VeskTextEdit& e, const QString& text) {
  const QTextCursor c = e.document()->find(text);
  ASSERT_FALSE(c.isNull()) << text.toStdString();
  e.setTextCursor(c);
}

TEST_F(VeskEditor, GoldenPreTextStreamsOutAsItCameIn) {
  VeskTextEdit e;
  e.StreamInRtf(EditList(Golden()), false);
  EXPECT_EQ(EditOut(e), Golden());
  // The kept groups show as placeholders, the Symbol letter as Greek.
  const QString text = e.document()->toPlainText();
  EXPECT_TRUE(text.contains(QChar::ObjectReplacementCharacter));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Winkel \xCE\xB1 = 30")));
  EXPECT_TRUE(messages_.texts().empty());
}

TEST_F(VeskEditor, AnEvaluatedPreTextStreamsOutUnchanged) {
  CRtfBufferList list = EditList(Golden());
  std::vector<CFormula> formulas;
  CZEPParser parser;
  EvaluateFormulas(list, kFormulaColour, formulas, nullptr, nullptr, &parser, 1, nullptr);
  const std::string evaluated(BufferText(list));
  VeskTextEdit e;
  e.StreamInRtf(EditList(evaluated), false);
  EXPECT_EQ(EditOut(e), evaluated);
}

TEST_F(VeskEditor, WholeTextAndSelectionRoundTrip) {
  VeskTextEdit e;
  e.StreamInRtf(EditList(Golden()), false);
  const std::string all = EditOut(e);
  // Out of one editor into another: text and formats stay, in one buffer.
  VeskTextEdit f;
  f.StreamInRtf(EditList(all), false);
  EXPECT_EQ(EditOut(f), Golden());

  // A selection of a formula line and the next paragraph mark.
  SelectText(e, "g = 12.5 [kN/m]");
  QTextCursor c = e.textCursor();
  c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  e.setTextCursor(c);
  const std::string sel = EditOut(e, true);
  RtfDocument m;
  ASSERT_TRUE(m.Read(sel));
  ASSERT_EQ(m.blocks.size(), 1u);
  EXPECT_TRUE(m.blocks[0].paragraph.ended);
  ASSERT_EQ(m.blocks[0].paragraph.items.size(), 1u);
  EXPECT_EQ(m.blocks[0].paragraph.items[0].text, "g = 12.5 [kN/m]");
  EXPECT_EQ(m.Colours().at(static_cast<std::size_t>(m.blocks[0].paragraph.items[0].format.colour)), kFormulaColour);

  // An empty selection is still one buffer with a document.
  e.SetSelection(3, 3);
  RtfDocument empty;
  EXPECT_TRUE(empty.Read(EditOut(e, true)));
  EXPECT_TRUE(empty.blocks.empty());
}

// A text changed as a calculation changes it is shown exactly as the same
// text loaded anew; only where the shape is the same (the same blocks, rows
// and header) does the shown document stay and only its changed paragraphs
// and cells get written anew.
TEST_F(VeskEditor, AChangedTextIsShownAsIfLoadedAnew) {
  const std::string head =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red7\\green13\\blue255;}"
      "\\pard\\f0\\fs20 Text\\par ";
  const std::string row = "\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\cf1 A = 1\\cf0\\cell y\\cell\\row\r\n\\pard ";
  const std::string tail = "\\cf1 b = 2\\cf0\\par Ende\\par}";
  struct Case {
    const char* what;
    std::string changed;
    bool kept;  // the shown document stays
  } cases[] = {
      {"a value", head + row + "\\cf1 b = 3\\cf0\\par Ende\\par}", true},
      {"a cell's value", head + "\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\cf1 A = 7.5\\cf0\\cell y\\cell\\row\r\n\\pard " +
                             tail, true},
      {"a cell made two paragraphs",
       head + "\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\cf1 A = 1\\cf0\\cell y\\par z\\cell\\row\r\n\\pard " + tail, true},
      {"a run's colour and weight", head + row + "\\cf1 b = 2\\cf0\\par \\b Ende\\b0\\par}", true},
      {"the first paragraph's size",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red7\\green13\\blue255;}"
       "\\pard\\f0\\fs28 Text\\fs20\\par " + row + tail, true},
      {"a paragraph added", head + row + tail.substr(0, tail.size() - 1) + " Neu\\par}", false},
      {"a row's edge", head + "\\trowd\\cellx1000\\cellx2500\\pard\\intbl\\cf1 A = 1\\cf0\\cell y\\cell\\row\r\n\\pard " +
                           tail, false},
      {"the colour table",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red7\\green13\\blue254;}"
       "\\pard\\f0\\fs20 Text\\par " + row + tail, false},
      {"nothing", head + row + tail, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VeskTextEdit e;
    e.StreamInRtf(EditList(head + row + tail), false);
    // The caret stays where it was, the undo history is that of a loaded text.
    e.SetSelection(3, 3);
    const QTextDocument* before = e.document();
    e.StreamInChanged(EditList(c.changed));
    EXPECT_EQ(e.document() == before, c.kept);
    VeskTextEdit fresh;
    fresh.StreamInRtf(EditList(c.changed), false);
    EXPECT_EQ(EditOut(e), EditOut(fresh));
    EXPECT_EQ(e.document()->toPlainText(), fresh.document()->toPlainText());
    EXPECT_EQ(e.document()->defaultFont(), fresh.document()->defaultFont());
    EXPECT_EQ(e.document()->blockCount(), fresh.document()->blockCount());
    EXPECT_FALSE(e.document()->isUndoAvailable());
    EXPECT_FALSE(e.document()->isModified());
  }
}

TEST_F(VeskEditor, NoOrSeveralBuffersLoadTheTemplate) {
  for (int count : {0, 2}) {
    VeskTextEdit e;
    e.StreamInRtf(EditList(Golden()), false);
    CRtfBufferList l;
    const std::string g = Golden();
    for (int i = 0; i < count; ++i) {
      char* b = l.AddBuffer(g.size());
      std::copy(g.begin(), g.end(), b);
    }
    e.StreamInRtf(l, false);
    EXPECT_EQ(e.document()->toPlainText(), QString()) << count;
    const std::string out = EditOut(e);
    RtfDocument m;
    ASSERT_TRUE(m.Read(out));
    ASSERT_EQ(m.blocks.size(), 1u);
    // Arial 10 pt: font 0 of the template, 20 half points.
    EXPECT_EQ(m.FontByNumber(m.blocks[0].paragraph.markFormat.font)->name, "Arial");
    EXPECT_EQ(m.blocks[0].paragraph.markFormat.size, 20);
    EXPECT_EQ(e.GetZoom(), 100);
  }
  EXPECT_TRUE(messages_.texts().empty());
}

TEST(VeskTextEditTemplate, AMissingTemplateGivesAnEmptyDocumentAndAMessage) {
  grum::test::RecordMessages messages;  // the private share has no templates
  VeskTextEdit e;
  EXPECT_NO_THROW(e.LoadDefaultTemplate());
  EXPECT_EQ(e.document()->toPlainText(), QString());
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.texts()[0].find("Freie Textvorlage.rtf"), std::string::npos);
  RtfDocument m;
  EXPECT_TRUE(m.Read(EditOut(e)));
}

TEST_F(VeskEditor, ParagraphStyleTakesWholeParagraphs) {
  VeskTextEdit e;
  e.StreamInRtf(EditList("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 erste Zeile\\par zweite Zeile\\par dritte\\par}"),
                false);
  // A selection from inside the first paragraph into the second.
  e.SetSelection(3, 15);
  e.SetParagraphStyle(3);
  RtfDocument m;
  ASSERT_TRUE(m.Read(EditOut(e)));
  ASSERT_EQ(m.blocks.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(m.blocks[i].paragraph.format.style, 2) << i;  // heading 2
    for (const RtfItem& it : m.blocks[i].paragraph.items) EXPECT_TRUE(it.format.bold) << i;
  }
  EXPECT_EQ(m.blocks[2].paragraph.format.style, 0);
  EXPECT_FALSE(m.blocks[2].paragraph.items[0].format.bold);
  EXPECT_NE(EditOut(e).find("\\pard\\s2\\f0\\fs20\\b erste Zeile"), std::string::npos);
  int s = 0, t = 0;
  EXPECT_TRUE(e.GetSelection(s, t));
  EXPECT_EQ(s, 3);
  EXPECT_EQ(t, 15);

  e.SetParagraphStyle(1);
  ASSERT_TRUE(m.Read(EditOut(e)));
  EXPECT_EQ(m.blocks[0].paragraph.format.style, 0);
  EXPECT_FALSE(m.blocks[1].paragraph.items[0].format.bold);
}

TEST_F(VeskEditor, ControlKeysToggleAgainstTheSelectionsState) {
  VeskTextEdit e;
  e.StreamInRtf(EditList("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 ab\\b cd\\b0 ef\\par}"), false);
  e.SetSelection(0, 6);  // partly bold
  QTest::keyClick(&e, Qt::Key_F, Qt::ControlModifier);
  RtfDocument m;
  ASSERT_TRUE(m.Read(EditOut(e)));
  ASSERT_EQ(m.blocks[0].paragraph.items.size(), 1u);
  EXPECT_TRUE(m.blocks[0].paragraph.items[0].format.bold);
  QTest::keyClick(&e, Qt::Key_F, Qt::ControlModifier);  // all bold now: off
  ASSERT_TRUE(m.Read(EditOut(e)));
  EXPECT_FALSE(m.blocks[0].paragraph.items[0].format.bold);
  QTest::keyClick(&e, Qt::Key_K, Qt::ControlModifier);
  QTest::keyClick(&e, Qt::Key_U, Qt::ControlModifier);
  ASSERT_TRUE(m.Read(EditOut(e)));
  EXPECT_TRUE(m.blocks[0].paragraph.items[0].format.italic);
  EXPECT_EQ(m.blocks[0].paragraph.items[0].format.underline, RtfCharFormat::kUlSingle);

  // Tab inserts a tab and keeps the focus.
  QWidget other;
  e.setParent(&other);
  QLineEdit* next = new QLineEdit(&other);
  ASSERT_TRUE(grum::test::ShowAndExpose(&other));
  e.setFocus();
  e.SetSelection(2, 2);
  QTest::keyClick(&e, Qt::Key_Tab);
  EXPECT_EQ(e.document()->toPlainText(), QString("ab\tcdef"));
  EXPECT_FALSE(next->hasFocus());
  EXPECT_NE(EditOut(e).find("ab\\tab cdef"), std::string::npos);
  e.setParent(nullptr);
}

TEST_F(VeskEditor, ControlWheelZoomsAndTellsTheParent) {
  VeskTextEdit e;
  e.StreamInRtf(EditList(Golden()), false);
  EXPECT_EQ(e.GetZoom(), 100);
  QSignalSpy spy(&e, &VeskTextEdit::ZoomWheel);
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(e.viewport(), &wheel);
  EXPECT_EQ(e.GetZoom(), 110);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 110);
  // The layout's device grows (fonts and the page's line width alike); the text's sizes do not.
  const QTextCharFormat f = e.document()->begin().begin().fragment().charFormat();
  EXPECT_DOUBLE_EQ(f.fontPointSize(), 10.0);
  ASSERT_NE(e.document()->documentLayout()->paintDevice(), nullptr);
  EXPECT_NEAR(e.document()->documentLayout()->paintDevice()->logicalDpiY(), e.logicalDpiY() * 1.1, 1.0);
  EXPECT_EQ(e.lineWrapColumnOrWidth(), 666);  // 9086 twips = 605.7 px, at 110 %
  EXPECT_EQ(EditOut(e), Golden());
  EXPECT_FALSE(e.document()->isModified());
  // Undoing the zoom's format change leaves the stored sizes alone too.
  e.undo();
  EXPECT_EQ(EditOut(e), Golden());
  e.SetZoom(75);
  EXPECT_EQ(EditOut(e), Golden());
}

// The variable sheet's tables end with a tiny spacer paragraph (2 pt): text
// typed after it takes the text's size (10 pt), not the spacer's.
TEST_F(VeskEditor, TextTypedAfterATablesSpacerTakesTheTextSize) {
  const std::string doc =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\pard\\f0\\fs20 Vorher\\par\r\n"
      "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row\r\n"
      "\\pard\\plain\\sb0\\sa0\\fs4\\par\r\n}";
  VeskTextEdit e;
  e.StreamInRtf(EditList(doc), false);
  QTextCursor c(e.document());
  c.movePosition(QTextCursor::End);
  e.setTextCursor(c);
  QTest::keyClicks(&e, QStringLiteral("Nachsatz"));
  const std::string out = EditOut(e);
  const std::size_t at = out.find("Nachsatz");
  ASSERT_NE(at, std::string::npos) << out;
  const std::size_t size = out.rfind("\\fs", at);
  ASSERT_NE(size, std::string::npos) << out;
  EXPECT_EQ(out.substr(size, 5), "\\fs20") << out;
  EXPECT_NE(out.find("\\cellx"), std::string::npos) << out;
}

TEST_F(VeskEditor, CopyAndPasteKeepFormulaColourAndHiddenText) {
  VeskTextEdit e;
  e.StreamInRtf(EditList(Golden()), false);
  // "versteckt " is hidden, "sichtbar" not; copy both and the formula line before.
  QTextCursor c = e.document()->find("q = 7.5");
  QTextCursor end = e.document()->find("sichtbar");
  c.setPosition(c.selectionStart());
  c.setPosition(end.selectionEnd(), QTextCursor::KeepAnchor);
  e.setTextCursor(c);
  e.copy();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat("text/rtf"));
  EXPECT_TRUE(data->text().startsWith("q = 7.5"));
  e.moveCursor(QTextCursor::End);
  e.paste();
  RtfDocument m;
  ASSERT_TRUE(m.Read(EditOut(e)));
  int formula = 0, hidden = 0;
  for (const RtfBlock& b : m.blocks) {
    if (b.isRow) continue;
    for (const RtfItem& it : b.paragraph.items) {
      if (it.kind != RtfItem::kText) continue;
      if (it.text.find("q = 7.5") != std::string::npos && it.format.colour == 2) ++formula;
      if (it.text == "versteckt " && it.format.hidden) ++hidden;
    }
  }
  EXPECT_EQ(formula, 2);
  EXPECT_EQ(hidden, 2);
}

TEST_F(VeskEditor, PicturesAndObjectsSurviveEditing) {
  VeskTextEdit e;
  e.StreamInRtf(EditList(Golden()), false);
  SelectText(e, "Vorbemessung");
  e.textCursor().insertText("Bemessung");
  const std::string out = EditOut(e);
  EXPECT_NE(out.find("Bemessung des Tr\\u228?gers"), std::string::npos);
  EXPECT_NE(out.find("{\\pict\\wmetafile8\\picw100\\pich100 0102ff}"), std::string::npos);
  EXPECT_NE(out.find("{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw100\\objh100{\\*\\objdata 0102}}"),
            std::string::npos);
  EXPECT_NE(out.find("{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}"), std::string::npos);
}

// Texts the editor cannot show as they are: it shows what it can, keeps every
// character and writes back what it read, in time linear in the text.
TEST_F(VeskEditor, HostileTextsKeepEveryCharacter) {
  const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 ";
  struct Case {
    const char* name;
    std::string body;
    QString shown;  // text the window shows
    std::string written = {};  // the body as written, when not the same bytes
  };
  const Case cases[] = {
      // The count that runs past the text's end goes (it would swallow what follows), every character stays.
      {"binary longer than the text", "Vor {\\*\\blipuid \\bin2147483647 " + std::string(2000, 'z') + "} Nach dem Bild\\par\r\nZweite Zeile\\par\r\n",
       "Nach dem Bild\nZweite Zeile", "Vor {\\*\\blipuid \\bin0 " + std::string(2000, 'z') + "} Nach dem Bild\\par\r\nZweite Zeile\\par\r\n"},
      {"binary longer than the text, group unclosed", "Vor {\\*\\blipuid \\bin99999 zzz Rest\\par\r\n", "Vor ",
       "Vor {\\*\\blipuid \\bin0 zzz Rest\\par\r\n"},
      {"control word of 200000 letters", "Vor \\" + std::string(200000, 'q') + " Nach dem Wort\\par\r\n", "Vor Nach dem Wort"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string text = head + k.body + "}";
    VeskTextEdit e;
    e.StreamInRtf(EditList(text), false);
    QString plain = e.document()->toPlainText();
    plain.remove(QChar::ObjectReplacementCharacter);
    EXPECT_TRUE(plain.contains(k.shown)) << plain.left(200).toStdString();
    const std::string out = EditOut(e);
    // The body's bytes are all written again (the editor writes its own line ends).
    std::string want = k.written.empty() ? k.body : k.written, got = out;
    for (std::string* s : {&want, &got}) s->erase(std::remove_if(s->begin(), s->end(), [](char c) { return c == '\r' || c == '\n'; }), s->end());
    EXPECT_NE(got.find(want.substr(0, want.size() - 4)), std::string::npos) << got.substr(0, 300);
    // And read again the same.
    VeskTextEdit again;
    again.StreamInRtf(EditList(out), false);
    EXPECT_EQ(EditOut(again), out);
  }
}

// A table cell's mark in the format of its text is shown without a format of
// its own; whether or not it has one, the shown table writes every cell's
// text and mark as read, and a mark left to follow its text follows an edit.
TEST_F(VeskEditor, TableCellMarksReadBackAsWritten) {
  const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}\\pard\\f0\\fs20 Vor\\par\r\n";
  const std::string row = "\\trowd\\trgaph70\\cellx1500\\cellx3000\\pard\\intbl ";
  const struct {
    const char* name;
    std::string rows;
  } cases[] = {
      {"marks as their text", row + "Feld 1\\cell 2,5\\cell\\row\r\n" + row + "Feld 2\\cell 3,5\\cell\\row\r\n"},
      {"a mark larger than its text", row + "a\\fs28\\cell\\fs20 b\\cell\\row\r\n"},
      {"text in two sizes, mark as the first", row + "a\\fs28 b\\fs20\\cell c\\cell\\row\r\n"},
      {"another font and bold", row + "\\f1\\b a\\cell\\f0\\b0 b\\cell\\row\r\n"},
      {"empty cells", row + "\\fs28\\cell\\fs20\\cell\\row\r\n"},
      {"two paragraphs in a cell", row + "a\\par \\fs28 b\\cell c\\cell\\row\r\n"},
      {"a kept group last", row + "a{\\*\\bkmkstart x}\\cell b\\cell\\row\r\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string text = head + k.rows + "\\pard\\par\r\n}";
    RtfDocument read;
    ASSERT_TRUE(read.Read(text));
    VeskTextEdit e;
    e.StreamInRtf(EditList(text), false);
    RtfDocument shown;
    ASSERT_TRUE(shown.Read(EditOut(e)));
    EXPECT_EQ(shown.blocks, read.blocks);
  }

  // A whole cell made 14 pt: its mark, never given a format, is written in 14 pt too.
  VeskTextEdit e;
  e.StreamInRtf(EditList(head + cases[0].rows + "\\pard\\par\r\n}"), false);
  SelectText(e, "Feld 2");
  e.SetFontSize(280);
  RtfDocument m;
  ASSERT_TRUE(m.Read(EditOut(e)));
  ASSERT_EQ(m.blocks.size(), 4u);
  ASSERT_TRUE(m.blocks[2].isRow);
  const RtfParagraph& cell = m.blocks[2].row.cells[0].paragraphs[0];
  ASSERT_EQ(cell.items.size(), 1u);
  EXPECT_EQ(cell.items[0].format.size, 28);
  EXPECT_EQ(cell.markFormat.size, 28);
}

TEST_F(VeskEditor, FormulaMarksAndMarkers) {
  VeskTextEdit e;
  e.StreamInRtf(EditList("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 a = 1 $FC2$b = 2$FC0$ c\\par"
                     "$R$rechts $C_LT(\"Pos 1\", \"A\")\\par}"),
                false);
  EXPECT_EQ(e.document()->toPlainText(), QString("a = 1 b = 2 c\nrechts $C_LT(\"Pos 1\", \"A\")"));
  ASSERT_EQ(e.Commands().size(), 1u);
  EXPECT_EQ(e.Commands()[0], "LT|Pos 1|A");
  SelectText(e, "a = 1");
  e.SetFormulaMark(true);
  RtfDocument m;
  ASSERT_TRUE(m.Read(EditOut(e)));
  std::vector<CFormula> formulas;
  ExtractFormulas(EditOut(e), formulas);
  ASSERT_EQ(formulas.size(), 2u);
  EXPECT_EQ(formulas[0].lineText, "a = 1");
  EXPECT_EQ(formulas[1].lineText, "b = 2");
  EXPECT_EQ(m.blocks[1].paragraph.format.align, RtfParaFormat::kRight);

  e.SetSelection(0, 0);
  e.HideSelection();
  e.SumSelection();
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Bitte markieren Sie zunächst den zu verbergenden Text",
                                                         "Bitte markieren Sie zunächst den Bereich, der aufsummiert "
                                                         "werden soll"}));
  SelectText(e, "c");
  e.HideSelection();
  EXPECT_TRUE(e.document()->toPlainText().startsWith("a = 1 b = 2 /*c*/"));
}

TEST_F(VeskEditor, FindAndReplaceInTheEditor) {
  VeskTextEdit e;
  e.StreamInRtf(EditList("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Last last\\b  Lastfall\\b0\\par}"), false);
  e.SetSelection(0, 0);
  ASSERT_TRUE(e.FindText("last", true, false, true, false));
  int s = 0, t = 0;
  e.GetSelection(s, t);
  EXPECT_EQ(s, 5);
  EXPECT_FALSE(e.FindText("last", true, false, true, false));
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Suchtext nicht gefunden!"}));

  e.SetSelection(0, 0);
  EXPECT_EQ(e.ReplaceText("last", "Lasten", false, true, true, false, true), 2);  // whole words only
  EXPECT_EQ(e.document()->toPlainText(), QString("Lasten Lasten Lastfall"));
  // The bold "Lastfall" keeps its format.
  RtfDocument m;
  ASSERT_TRUE(m.Read(EditOut(e)));
  EXPECT_TRUE(m.blocks[0].paragraph.items.back().format.bold);

  messages_.sink().Clear();
  messages_.sink().Script(IDNO);
  messages_.sink().Script(IDYES);
  e.SetSelection(0, 0);
  EXPECT_EQ(e.ReplaceText("Lasten", "L", false, false, true, true, true), 1);
  EXPECT_EQ(e.document()->toPlainText(), QString("Lasten L Lastfall"));
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Diesen Text ersetzen?", "Diesen Text ersetzen?",
                                                         "Suchtext nicht gefunden!"}));
}

TEST_F(VeskEditor, SearchCommandsAndTheirKeys) {
  VeskTextEdit e;
  CVeskSubData doc;
  e.SetSearchDocument(&doc);
  e.StreamInRtf(EditList("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 ab ab ab\\par}"), false);
  e.SetSelection(7, 7);
  VeskTextEdit::SearchRequest r;
  r.searchStr = "ab";
  r.replaceStr = "xy";
  r.bDirection = false;
  r.wholeText = true;  // from the start, forwards, whatever was asked
  ASSERT_TRUE(e.SearchCommand(r));
  int s = 0, t = 0;
  e.GetSelection(s, t);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(doc.searchStr, "ab");
  EXPECT_EQ(doc.bDirection, 1);
  QTest::keyClick(&e, Qt::Key_F3);  // the next one behind the current
  e.GetSelection(s, t);
  EXPECT_EQ(s, 3);
  // Alt+F3 asks and replaces the selected occurrence.
  doc.replaceStr = "xy";
  messages_.sink().Script(IDYES);
  QTest::keyClick(&e, Qt::Key_F3, Qt::AltModifier);
  EXPECT_EQ(e.document()->toPlainText(), QString("ab xy ab"));
  messages_.sink().Script(IDYES);
  QTest::keyClick(&e, Qt::Key_F3, Qt::AltModifier);
  EXPECT_EQ(e.document()->toPlainText(), QString("ab xy xy"));
  QTest::keyClick(&e, Qt::Key_F3, Qt::AltModifier);
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Diesen Text ersetzen?", "Diesen Text ersetzen?",
                                                         "Suchtext nicht gefunden!"}));
  r.searchStr = "xy";
  r.replaceStr = "z";
  r.bConfirm = false;
  r.bAll = true;
  EXPECT_EQ(e.ReplaceCommand(r), 2);
  EXPECT_EQ(doc.replaceStr, "z");
  EXPECT_EQ(e.document()->toPlainText(), QString("ab z z"));
}

TEST_F(VeskEditor, TableCommands) {
  VeskTextEdit e;
  e.StreamInRtf(EditList(Golden()), false);
  // Nested tables and selections without a row are refused.
  e.SetSelection(0, 5);
  int dialogs = 0;
  e.SetTableDialog([&](std::vector<CRtfTableRow>& rows, int& nCol, int& nRow) {
    ++dialogs;
    std::string msg;
    SplitColumn(rows, 1, false);
    nCol = rows[0].nCells;
    nRow = static_cast<int>(rows.size());
    return true;
  });
  EXPECT_FALSE(e.EditSelectedTable());
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Bitte zunächst die zu ändernde Tabelle markieren."}));
  EXPECT_EQ(dialogs, 0);
  {
    VeskTextEdit nested;
    nested.SetTableDialog([&](std::vector<CRtfTableRow>&, int&, int&) { return ++dialogs > 0; });
    const std::string text =
        "{\\rtf1\\trowd\\cellx2000\\pard\\intbl\\itap2 x\\nestcell{\\*\\nesttableprops\\trowd\\cellx900\\nestrow}"
        "\\cell\\row\\pard\\par}";
    nested.StreamInRtf(EditList(text), false);
    nested.SetSelection(0, -1);
    messages_.sink().Clear();
    EXPECT_FALSE(nested.EditSelectedTable());
    EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Verschachtelte Tabellen bitte in MS-WORD bearbeiten."}));
    EXPECT_EQ(dialogs, 0);
    EXPECT_NE(EditOut(nested).find("x\\nestcell {\\*\\nesttableprops\\trowd\\cellx900\\nestrow}"), std::string::npos);
    messages_.sink().Clear();
  }

  // The golden's row: split its first column (1000 twips into 500 | 500).
  SelectText(e, "a = 1");
  QTextCursor c = e.textCursor();
  c.setPosition(c.selectionStart() - 1);
  SelectText(e, "Text");
  QTextCursor end = e.textCursor();
  c.setPosition(end.selectionEnd() + 1, QTextCursor::KeepAnchor);
  e.setTextCursor(c);
  ASSERT_TRUE(e.EditSelectedTable());
  EXPECT_EQ(dialogs, 1);
  RtfDocument m;
  ASSERT_TRUE(m.Read(EditOut(e)));
  const RtfRow* row = nullptr;
  for (const RtfBlock& b : m.blocks)
    if (b.isRow) row = &b.row;
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->cells.size(), 3u);
  EXPECT_EQ(row->cells[0].right, 500);
  EXPECT_EQ(row->cells[1].right, 1000);
  EXPECT_EQ(row->cells[2].right, 3000);
  EXPECT_EQ(row->cells[2].def, "\\clbrdrb\\brdrs\\brdrw10 ");  // kept through the edit

  // A new table of the document's definition at the caret.
  CVeskTableProp prop;
  prop.nCol = 2;
  prop.nRow = 2;
  prop.colWidths = {1000, 2000};
  e.moveCursor(QTextCursor::End);
  const int rowsBefore = static_cast<int>(std::count_if(m.blocks.begin(), m.blocks.end(), [](auto& b) { return b.isRow; }));
  ASSERT_TRUE(e.InsertNewTable(prop));
  EXPECT_EQ(prop.nCol, 3);
  EXPECT_EQ(prop.colWidths, (std::vector<int>{500, 500, 2000}));
  ASSERT_TRUE(m.Read(EditOut(e)));
  const int rowsAfter = static_cast<int>(std::count_if(m.blocks.begin(), m.blocks.end(), [](auto& b) { return b.isRow; }));
  EXPECT_EQ(rowsAfter, rowsBefore + 2);
}

// "Markierte Tabelle ändern" closed with "Einfügen" and no change leaves the
// text as it was, however the table was selected: no paragraph appears
// before, between or after its rows.
TEST_F(VeskEditor, AnUnchangedTableEditLeavesTheText) {
  const std::string text =
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 vor\\par"
      "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
      "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row"
      "\\pard nach\\par}";
  struct Case {
    const char* what;
    const char* from;  // the selection from before this text ...
    const char* to;    // ... to behind this one
  };
  const Case cases[] = {
      {"first cell to last cell", "a", "d"},
      {"from the paragraph before", "vor", "d"},
      {"to the paragraph after", "a", "nach"},
      {"one row", "a", "b"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    VeskTextEdit e;
    e.StreamInRtf(EditList(text), false);
    const std::string before = EditOut(e);
    const QString plain = e.document()->toPlainText();
    const int from = static_cast<int>(plain.indexOf(QString::fromUtf8(k.from)));
    const int to = static_cast<int>(plain.indexOf(QString::fromUtf8(k.to)) + int(std::strlen(k.to)));
    ASSERT_GE(from, 0);
    QTextCursor c = e.textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    e.setTextCursor(c);
    e.SetTableDialog([](std::vector<CRtfTableRow>&, int&, int&) { return true; });
    ASSERT_TRUE(e.EditSelectedTable());
    EXPECT_EQ(EditOut(e), before);
  }
}

// A new table brings its own font table (Arial is its font 1); its rows' end
// marks take the document's number of that font, not the number it had
// there (here the document's Symbol font).
TEST_F(VeskEditor, ANewTablesRowMarksKeepTheirFont) {
  VeskTextEdit e;
  e.StreamInRtf(EditList("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset2 Symbol;}}"
                         "\\pard\\f0\\fs20 vor\\par}"),
                false);
  e.moveCursor(QTextCursor::End);
  e.SetTableDialog([](std::vector<CRtfTableRow>&, int&, int&) { return true; });
  CVeskTableProp prop;
  prop.nCol = 2;
  prop.nRow = 2;
  prop.colWidths = {1000, 2000};
  ASSERT_TRUE(e.InsertNewTable(prop));
  RtfDocument m;
  ASSERT_TRUE(m.Read(EditOut(e)));
  int rows = 0;
  for (const RtfBlock& b : m.blocks) {
    if (!b.isRow) continue;
    ++rows;
    const RtfFont* f = m.FontByNumber(b.row.endFormat.font);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->IsSymbol()) << EditOut(e);
  }
  EXPECT_EQ(rows, 2);
}

TEST_F(VeskEditor, ChangeWidthsOfTheSelectedTable) {
  VeskTextEdit e;
  e.StreamInRtf(EditList("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 vor\\par"
                     "\\trowd\\clbrdrt\\brdrs \\cellx1000\\clbrdrb\\brdrs \\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                     "\\pard nach\\par}"),
                false);
  e.SetSelection(0, -1);
  e.ChangeTableWidths({1000, 2000}, {1500, 3000});
  const std::string out = EditOut(e);
  EXPECT_EQ(out,
            "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 vor\\par\r\n"
            "\\trowd\\clbrdrt\\brdrs \\cellx1500\\clbrdrb\\brdrs \\cellx3000\\pard\\intbl a\\cell b\\cell\\row\r\n"
            "\\pard nach\\par\r\n}");
  EXPECT_EQ(e.document()->toPlainText().count("vor"), 1);
  EXPECT_EQ(e.document()->toPlainText().count("nach"), 1);
  e.SetSelection(0, -1);
  e.RewriteTableRows();
  EXPECT_EQ(EditOut(e), out);
}

TEST_F(VeskEditor, RealPreTextOnScreen) {
  VeskTextEdit e;
  e.resize(700, 420);
  e.StreamInRtf(EditList(Golden()), false);
  ASSERT_TRUE(grum::test::ShowAndExpose(&e));
  grum::test::ProcessEvents();
  const QImage img = e.grab().toImage();
  EXPECT_TRUE(grum::test::HasContent(img));
  if (const char* shot = std::getenv("GRUM_SCREENSHOT_DIR")) img.save(QString(shot) + "/vesk_text_edit.png");
}

}  // namespace
}  // namespace grum::doceditor::qt

namespace grum::doceditor::qt {
namespace {

// A pasted picture (an image or an image file; a drop takes the same way)
// becomes a PNG picture of the text, written as
// RTF and read back as the same picture; what cannot be pasted says so.
TEST_F(VeskEditor, PicturesArePasted) {
  QImage img(12, 7, QImage::Format_RGB32);
  img.fill(QColor(10, 200, 30));
  grum::test::TempDir dir;
  const std::string file = dir.file("bild.png");
  ASSERT_TRUE(img.save(QString::fromStdString(file)));
  struct Case {
    const char* name;
    std::function<QMimeData*()> data;
  };
  const Case cases[] = {
      {"image", [&] { auto* d = new QMimeData; d->setImageData(img); return d; }},
      {"image file", [&] { auto* d = new QMimeData; d->setUrls({QUrl::fromLocalFile(QString::fromStdString(file))}); return d; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    VeskTextEdit e;
    e.StreamInRtf(EditList("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Vor Nach\\par\r\n}"), false);
    SelectText(e, "Nach");
    e.moveCursor(QTextCursor::StartOfWord);
    QApplication::clipboard()->setMimeData(k.data());
    ASSERT_TRUE(e.canPaste());
    e.paste();
    const std::string out = EditOut(e);
    const std::size_t at = out.find("{\\pict\\pngblip\\picw12\\pich7\\picwgoal180\\pichgoal105");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_LT(out.find("Vor "), at);
    EXPECT_GT(out.find("Nach"), at);
    // The hex is the PNG of the picture.
    const std::size_t hexStart = out.find_first_of("0123456789abcdef", out.find("pichgoal105") + 11);
    std::string hex = out.substr(hexStart, out.find('}', at) - hexStart);
    std::erase_if(hex, [](char c) { return c == '\r' || c == '\n'; });
    const QImage back = QImage::fromData(QByteArray::fromHex(QByteArray::fromStdString(hex)), "PNG");
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), img);
    // One undo step takes it away.
    e.undo();
    EXPECT_EQ(EditOut(e).find("\\pict"), std::string::npos);
    EXPECT_TRUE(messages_.texts().empty());
  }
  // Nothing usable: a message, and the text stays.
  VeskTextEdit e;
  e.StreamInRtf(EditList("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Vor\\par\r\n}"), false);
  const std::string before = EditOut(e);
  auto* odd = new QMimeData;
  odd->setData("application/x-unbekannt", "xyz");
  QApplication::clipboard()->setMimeData(odd);
  e.paste();
  EXPECT_EQ(EditOut(e), before);
  EXPECT_EQ(messages_.texts().size(), 1u);
}

}  // namespace
}  // namespace grum::doceditor::qt
