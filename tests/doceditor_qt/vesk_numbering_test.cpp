// List numbering in the editor: shown as Qt lists, written as the
// "{\pntext …}{\*\pn …}" groups a word processor reads, and the formula
// lines of numbered paragraphs still found and calculated.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include "docbase/formula/parser.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/core/rtf_model.h"
#include "doceditor/qt/rtf_bridge.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "tests/support/testsupport.h"

namespace grum::doceditor::qt {
namespace {

// Three paragraphs; the first two hold formula lines in the formula colour.
const char* const kText =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red7\\green13\\blue255;}"
    "\\pard\\f0\\fs20\\cf1 a = 2*3 = 0.00\\cf0\\par\r\n\\cf1 b = a+1 = 0.00\\cf0\\par\r\nEnde\\par\r\n}";

CRtfBufferList List(const std::string& text) {
  CRtfBufferList l;
  char* b = l.AddBuffer(text.size());
  std::copy(text.begin(), text.end(), b);
  return l;
}

std::string Out(VeskTextEdit& e) {
  CRtfBufferList l;
  e.StreamOutRtf(l, false);
  return std::string(l.GetBuffer(0), l.GetBufferSize(0));
}

std::vector<CFormula> Evaluate(const std::string& rtf, std::string* evaluated = nullptr) {
  CRtfBufferList list = List(rtf);
  std::vector<CFormula> formulas;
  CZEPParser parser;
  EvaluateFormulas(list, kFormulaColour, formulas, nullptr, nullptr, &parser, 1, nullptr);
  if (evaluated) *evaluated = std::string(BufferText(list));
  return formulas;
}

TEST(VeskNumbering, NumberedParagraphsAreWrittenAsListGroupsAndStillCalculate) {
  grum::test::RecordMessages messages;
  VeskTextEdit e;
  e.StreamInRtf(List(kText), false);
  e.SetSelection(0, 20);  // the first two paragraphs
  e.SetNumbering(2, 0x200, 567);
  e.SetIndent(0, 567);
  const std::string out = Out(e);
  RtfDocument m;
  ASSERT_TRUE(m.Read(out));
  ASSERT_EQ(m.blocks.size(), 3u);
  const char* const labels[] = {"1.", "2."};
  for (int i = 0; i < 2; ++i) {
    const RtfParagraph& p = m.blocks[static_cast<std::size_t>(i)].paragraph;
    ASSERT_GE(p.items.size(), 3u) << i;
    EXPECT_EQ(p.items[0].text, std::string("{\\pntext\\f0 ") + labels[i] + "\\tab}");
    EXPECT_EQ(p.items[1].text, "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta .}}");
    // The number hangs 1 cm left of the text.
    EXPECT_EQ(p.format.leftIndent, 567);
    EXPECT_EQ(p.format.firstIndent, -567);
  }
  EXPECT_EQ(m.blocks[2].paragraph.items.size(), 1u);
  EXPECT_EQ(m.blocks[2].paragraph.format.leftIndent, 0);

  // The formula lines are found and calculated as without numbering.
  std::string plainEvaluated, numberedEvaluated;
  const std::vector<CFormula> plain = Evaluate(kText, &plainEvaluated);
  const std::vector<CFormula> numbered = Evaluate(out, &numberedEvaluated);
  ASSERT_EQ(numbered.size(), 2u);
  ASSERT_EQ(plain.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(numbered[i].name, plain[i].name);
    EXPECT_EQ(numbered[i].expression, plain[i].expression);
    EXPECT_EQ(numbered[i].result, plain[i].result);
  }
  EXPECT_EQ(numbered[0].name, "a");
  EXPECT_NE(numberedEvaluated.find("a = 2*3 = 6.00"), std::string::npos) << numberedEvaluated;
  EXPECT_NE(numberedEvaluated.find("b = a+1 = 7.00"), std::string::npos) << numberedEvaluated;

  // Read again: a list again, no placeholders, and the same bytes out.
  VeskTextEdit again;
  again.StreamInRtf(List(out), false);
  EXPECT_FALSE(again.document()->toPlainText().contains(QChar::ObjectReplacementCharacter));
  again.SetSelection(0, 0);
  const VeskTextEdit::ParaFormat pf = again.GetParaFormat();
  EXPECT_EQ(pf.numbering, 2);
  EXPECT_EQ(pf.startIndent, 0);
  EXPECT_EQ(pf.offset, 567);
  EXPECT_EQ(Out(again), out);
  // The evaluated text with its numbers too.
  VeskTextEdit evaluated;
  evaluated.StreamInRtf(List(numberedEvaluated), false);
  EXPECT_EQ(Out(evaluated), numberedEvaluated);

  // A new paragraph inside the list is numbered on, the ones behind it renumbered.
  QTextCursor c(again.document()->findBlockByNumber(0));
  c.movePosition(QTextCursor::EndOfBlock);
  c.insertBlock();
  c.insertText("c");
  ASSERT_TRUE(m.Read(Out(again)));
  ASSERT_EQ(m.blocks.size(), 4u);
  EXPECT_EQ(m.blocks[1].paragraph.items[0].text, "{\\pntext\\f0 2.\\tab}");
  EXPECT_EQ(m.blocks[2].paragraph.items[0].text, "{\\pntext\\f0 3.\\tab}");

  // Copied and pasted at the end of the text: numbered there too, no placeholders.
  {
    VeskTextEdit copy;
    copy.StreamInRtf(List(out), false);
    copy.SetSelection(0, 20);
    copy.copy();
    QTextCursor end(copy.document());
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    copy.setTextCursor(end);
    copy.paste();
    EXPECT_FALSE(copy.document()->toPlainText().contains(QChar::ObjectReplacementCharacter))
        << copy.document()->toPlainText().toStdString();
    RtfDocument pasted;
    ASSERT_TRUE(pasted.Read(Out(copy)));
    ASSERT_GE(pasted.blocks.size(), 5u);
    EXPECT_EQ(pasted.blocks[3].paragraph.items[0].text, "{\\pntext\\f0 1.\\tab}");
    EXPECT_EQ(pasted.blocks[4].paragraph.items[0].text, "{\\pntext\\f0 2.\\tab}");
    EXPECT_EQ(Evaluate(Out(copy)).size(), 4u);
  }

  // Numbering off: the groups go, the paragraph is as before.
  e.SetSelection(0, 20);
  e.SetNumbering(0, 0x200, 567);
  e.SetIndent(0, 0);
  EXPECT_EQ(Out(e), kText);
  EXPECT_TRUE(messages.texts().empty());
}

TEST(VeskNumbering, KindsAndTheirLabels) {
  VeskTextEdit e;
  e.StreamInRtf(List("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 a\\par b\\par c\\par d\\par}"), false);
  struct Case {
    int kind;
    const char* fourth;
    const char* word;
  };
  const Case cases[] = {{2, "4.", "\\pndec"},    {3, "d.", "\\pnlcltr"}, {4, "D.", "\\pnucltr"},
                        {5, "iv.", "\\pnlcrm"},  {6, "IV.", "\\pnucrm"}};
  for (const Case& k : cases) {
    e.SetSelection(0, -1);
    e.SetNumbering(k.kind, 0x200, 567);
    EXPECT_EQ(ListLabel(e.document()->findBlockByNumber(3)).toStdString(), k.fourth) << k.kind;
    RtfDocument m;
    ASSERT_TRUE(m.Read(Out(e)));
    ASSERT_EQ(m.blocks.size(), 4u);
    EXPECT_EQ(m.blocks[3].paragraph.items[0].text, std::string("{\\pntext\\f0 ") + k.fourth + "\\tab}") << k.kind;
    EXPECT_NE(m.blocks[3].paragraph.items[1].text.find(k.word), std::string::npos) << k.kind;
  }
  // Bullets: the Symbol font's bullet, the font added to the table.
  e.SetSelection(0, -1);
  e.SetNumbering(1, 0x200, 227);
  RtfDocument m;
  ASSERT_TRUE(m.Read(Out(e)));
  int symbol = -1;
  for (const RtfFont& f : m.Fonts())
    if (f.name == "Symbol") symbol = f.number;
  ASSERT_GE(symbol, 0);
  EXPECT_EQ(m.blocks[0].paragraph.items[0].text, "{\\pntext\\f" + std::to_string(symbol) + "\\'b7\\tab}");
  EXPECT_EQ(m.blocks[0].paragraph.items[1].text,
            "{\\*\\pn\\pnlvlblt\\pnf" + std::to_string(symbol) + "\\pnindent0{\\pntxtb\\'b7}}");
  VeskTextEdit again;
  again.StreamInRtf(List(Out(e)), false);
  EXPECT_EQ(Out(again), Out(e));
  // 27 letters go on with "aa".
  std::string many = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 ";
  for (int i = 0; i < 27; ++i) many += "x\\par ";
  many += "}";
  e.StreamInRtf(List(many), false);
  e.SetSelection(0, -1);
  e.SetNumbering(3, 0x200, 567);
  EXPECT_EQ(ListLabel(e.document()->findBlockByNumber(26)).toStdString(), "aa.");
}


// A word processor's "{\listtext …}" group before each item (with the list
// words after it) makes the item a list item of the kind its text shows,
// shows nothing of the group, and is written back as it was read.
TEST(VeskNumbering, ListTextGroupsAreListItemsWrittenBackAsRead) {
  struct Case {
    const char* first;
    const char* second;
    QTextListFormat::Style style;
  };
  const Case cases[] = {{"\\u8226\\'95", "\\u8226\\'95", QTextListFormat::ListDisc},
                        {"\\f1 \\'b7", "\\f1 \\'b7", QTextListFormat::ListDisc},
                        {" 1.", " 2.", QTextListFormat::ListDecimal},
                        {"a)", "b)", QTextListFormat::ListLowerAlpha},
                        {"A.", "B.", QTextListFormat::ListUpperAlpha},
                        {"i.", "ii.", QTextListFormat::ListLowerRoman},
                        {"I.", "II.", QTextListFormat::ListUpperRoman}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const std::string rtf = std::string("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\pard\\f0\\fs20 ") +
                            "{\\listtext\\pard\\plain " + c.first + "\\tab}\\ilvl0\\ls1 x\\par " +
                            "{\\listtext\\pard\\plain " + c.second + "\\tab}\\ilvl0\\ls1 y\\par}";
    VeskTextEdit e;
    e.StreamInRtf(List(rtf), false);
    for (int n = 0; n < 2; ++n) {
      const QTextBlock b = e.document()->findBlockByNumber(n);
      EXPECT_EQ(b.text(), n == 0 ? QStringLiteral("x") : QStringLiteral("y"));
      ASSERT_NE(b.textList(), nullptr) << n;
      EXPECT_EQ(b.textList()->format().style(), c.style);
    }
    const std::string out = Out(e);
    EXPECT_NE(out.find(std::string("{\\listtext\\pard\\plain ") + c.first + "\\tab}\\ilvl0\\ls1"), std::string::npos)
        << out;
    EXPECT_NE(out.find(std::string("{\\listtext\\pard\\plain ") + c.second + "\\tab}\\ilvl0\\ls1"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("pntext"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace grum::doceditor::qt
