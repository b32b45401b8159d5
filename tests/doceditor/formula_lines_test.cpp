// Formula lines: the line grammar on plain line texts, and whole documents
// evaluated on the RTF text (results written back, marks set and removed,
// text outside the formula colour untouched).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docbase/formula/parser.h"
#include "doceditor/core/formula_lines.h"
#include "services/settings/regsettings.h"
#include "tests/doceditor/evaluated_doc.h"

using namespace grum::doceditor;

namespace {

struct LineCase {
  const char* text;
  int type;
  const char* name;
  const char* expression;
  const char* result;
  int digits;
};

// Expected values worked out by hand from the line grammar: a name is a run
// of name characters that no longer expression run precedes; a result field
// is a run of "#,-.0-9" at least as long as the expression run there.
const LineCase kLines[] = {
    {"b = 3,5", 2, "b", "3,5", "3,5", 1},                    // number assigned, decimal comma, one decimal
    {"x = 0.00 = 0.00", 4, "x", "0.00", "0.00", 2},          // name = expression = result
    {"A = b*h = 6.000 ", 4, "A", "b*h", "6.000", 3},
    {"b*h == 1.0", 3, "", "b*h", "1.0", 1},                  // two adjacent "=": expression and result
    {"b*h = 12.5", 3, "", "b*h", "12.5", 1},
    {"a = b = c = 1", 0, "", "", "", 2},                     // three "=": untouched
    {"12,5 kN", 1, "", "", "12,5", 2},                       // number item, result is the number alone
    {"  -3.25", 1, "", "", "-3.25", 2},
    {"Text ohne Formel", 0, "", "", "", 2},
    {"h = 2*b", 2, "h", "2*b", "", 0},                       // assignment of an expression, no result field;
                                                             // digits read from its leading number
    {"Höhe h = 0.5", 2, "h", "0.5", "0.5", 1},               // "H" ends at the umlaut: the name is h
    {"Breite b = 0.5", 3, "", "Breite b", "0.5", 1},         // two plain words are no name: an expression
    {"Summe = SUMME", 0, "", "", "", 2},                     // a name holding SUMME is none
    {"M = q*l^2/8 = #.###", 4, "M", "q*l^2/8", "#.###", 3},  // a mask gives the decimals
    {"1b = 2", 3, "", "1b", "2", 0},                         // a name may not begin with a digit
};

TEST(FormulaLineGrammar, TableOfLines) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.text);
    CFormula f;
    f.lineText = c.text;
    ParseFormula(f);
    EXPECT_EQ(f.type, c.type);
    EXPECT_EQ(f.name, c.name);
    EXPECT_EQ(f.expression, c.expression);
    EXPECT_EQ(f.result, c.result);
    EXPECT_EQ(f.digits, c.digits);
  }
}

TEST(FormulaLineGrammar, ResultDigits) {
  EXPECT_EQ(GetResultDigits("1.234"), 3);
  EXPECT_EQ(GetResultDigits("1,5"), 1);
  EXPECT_EQ(GetResultDigits("12"), 0);
  EXPECT_EQ(GetResultDigits("#.##"), 2);
  EXPECT_EQ(GetResultDigits("#."), 0);
  EXPECT_EQ(GetResultDigits("abc"), 2);
  EXPECT_EQ(GetResultDigits("inf"), 2);
}

// A document as the editor writes it: font table with Arial and Symbol,
// colour table with the formula colour as colour 2.
std::string DocLines(const std::string& body) {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset2 "
         "Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red7\\green13\\blue255;}\r\n"
         "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 " +
         body + "}\r\n";
}

std::string ComputeLines(const std::string& doc, CZEPParser& parser, std::vector<CFormula>* out = nullptr) {
  return grum::test::EvaluatedDoc(doc, parser, nullptr, out);
}

TEST(FormulaDocument, ResultsWrittenIntoTheirFieldsAndVariablesCarryDown) {
  CZEPParser parser;
  const std::string doc = DocLines(
      "Querschnitt\\par\r\n"
      "\\cf2 b = 0,3\\par\r\n"
      "h = 0.60\\par\r\n"
      "A = b*h = 0.000 [m\\'b2]\\cf0\\par\r\n"
      "Schluss\\par\r\n");
  std::vector<CFormula> f;
  const std::string out = ComputeLines(doc, parser, &f);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[2].unit, "m²");
  // 0.3 * 0.6 = 0.18, three decimals from the field "0.000".
  EXPECT_NE(out.find("A = b*h = 0.180 [m\\'b2]\\cf0\\par"), std::string::npos) << out;
  // The decimal comma is rewritten with a point and one decimal.
  EXPECT_NE(out.find("\\cf2 b = 0.3\\par"), std::string::npos) << out;
  EXPECT_NE(out.find("h = 0.60\\par"), std::string::npos);
  EXPECT_NE(out.find("Querschnitt\\par\r\n"), std::string::npos);
  ASSERT_NE(parser.FindVariable("A"), nullptr);
  EXPECT_DOUBLE_EQ(parser.FindVariable("A")->dValue, 0.3 * 0.6);
}

TEST(FormulaDocument, LfLineEndsAndGroupedRunsAreLines) {
  CZEPParser parser;
  const std::string doc = DocLines("{\\cf2 a = 2\\par\n}{\\cf2 c = a*3 = 0.0\\par\n}\\cf2 d = c+1 = 0\\par\nxx = 5\\par\n");
  const std::string out = ComputeLines(doc, parser);
  EXPECT_NE(out.find("c = a*3 = 6.0"), std::string::npos) << out;
  EXPECT_NE(out.find("d = c+1 = 7"), std::string::npos) << out;
  ASSERT_NE(parser.FindVariable("xx"), nullptr);  // the colour holds over the "\par"
}

// The text is its buffer's bytes: a buffer read from a document holds no
// terminator, and a zero byte inside binary data ends nothing.
TEST(FormulaDocument, BufferIsItsBytesNotATerminatedString) {
  const std::string doc =
      DocLines(std::string("{\\*\\objdata 01") + '\0' + "02}\\cf2 a = 2\\par\r\nc = a*3 = 0.0\\cf0\\par\r\n");
  CRtfBufferList list;
  char* b = list.AddBuffer(doc.size());  // exactly the bytes, as "rtfData" is read
  std::copy(doc.begin(), doc.end(), b);
  CZEPParser parser;
  std::vector<CFormula> f;
  EvaluateFormulas(list, kFormulaColour, f, nullptr, nullptr, &parser, -1, nullptr);
  const std::string out(BufferText(list));
  std::string expected = doc;
  expected.replace(expected.find("= 0.0"), 5, "= 6.0");
  EXPECT_EQ(out, expected);
  EXPECT_EQ(list.GetBufferSize(0), doc.size() + 1) << "written back with its terminator";
}

TEST(FormulaDocument, SymbolLettersAreNamedAndTextOutsideTheColourIsKept) {
  CZEPParser parser;
  // "{\f1 s}" is sigma in the Symbol font.
  const std::string doc = DocLines("\\cf2 {\\f1 s} = 2.5\\par\r\n{\\f1 s}*2 = 0.00\\cf0\\par\r\nb = 7\\par\r\n");
  const std::string out = ComputeLines(doc, parser);
  ASSERT_NE(parser.FindVariable("sigma"), nullptr);
  EXPECT_DOUBLE_EQ(parser.FindVariable("sigma")->dValue, 2.5);
  EXPECT_NE(out.find("{\\f1 s}*2 = 5.00"), std::string::npos) << out;
  EXPECT_EQ(parser.FindVariable("b"), nullptr);  // not in the formula colour
}

// The window writes a Greek letter typed, pasted or replaced as a Unicode
// character, not as a Symbol letter: it names the same variable, so a line
// written either way reads the other's value. The unit stays as written.
TEST(FormulaDocument, UnicodeGreekLettersAreNamedAsSymbolLetters) {
  CZEPParser parser;
  const std::string doc = DocLines(
      "\\cf2 {\\f1 g}_G = 1,35\\par\r\n"     // gamma_G in the Symbol font
      "\\u947?_Q = 2 = 0.00\\par\r\n"           // gamma_Q: u947 is γ
      "Z = \\u947?_Q*3 = 0.000\\par\r\n"        // 2*3
      "Y = \\u947?_G*\\u947?_Q = 0.00\\par\r\n"  // 1.35*2
      "\\u916?M = 5 = 0.0 [\\u956?m]\\par\r\n"  // Δ names DELTA; the unit keeps its μ
      "\\u963?\\u966?\\u969?\\u952? = 1 = 0\\cf0\\par\r\n");  // σφωθ
  std::vector<CFormula> f;
  const std::string out = ComputeLines(doc, parser, &f);
  EXPECT_NE(out.find("Z = \\u947?_Q*3 = 6.000"), std::string::npos) << out;
  EXPECT_NE(out.find("Y = \\u947?_G*\\u947?_Q = 2.70"), std::string::npos) << out;
  for (const char* name : {"gamma_G", "gamma_Q", "Z", "Y", "DELTAM", "sigmaphiomegatheta"})
    EXPECT_NE(parser.FindVariable(name), nullptr) << name;
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[4].unit, "\xCE\xBCm");
}

// The minus, dash and times signs a word processor puts in place of "-" and
// "*" (typed, or pasted from its text) count as those operators: before, the
// expression ended at them and the line showed the value of what stood
// before, unmarked (5 − 2 = 5.00). Written as \u, as code page bytes and in
// the Symbol font (whose "-" is the minus and \'d7 the dot operator).
TEST(FormulaDocument, TypographicSignsAreTheOperatorsTheyStandFor) {
  struct Case {
    const char* line;
    const char* result;  // by hand
  };
  const Case cases[] = {
      {"a = 5 \\u8722? 2 = 0.00", "a = 5 \\u8722? 2 = 3.00"},          // − minus sign
      {"a = 5 \\u8211? 2 = 0.00", "a = 5 \\u8211? 2 = 3.00"},          // – en dash
      {"a = 5 \\'96 2 = 0.00", "a = 5 \\'96 2 = 3.00"},                // – as a code page byte
      {"a = 2\\u183?3 = 0.00", "a = 2\\u183?3 = 6.00"},                // · middle dot
      {"a = 2\\u8901?3 = 0.00", "a = 2\\u8901?3 = 6.00"},              // ⋅ dot operator
      {"a = 2 \\'d7 3 = 0.00", "a = 2 \\'d7 3 = 6.00"},                // × as a code page byte
      {"a = 2 {\\f1\\'d7} 3 = 0.00", "a = 2 {\\f1\\'d7} 3 = 6.00"},    // ⋅ in the Symbol font
      {"a = 6 \\u247? 4 = 0.00", "a = 6 \\u247? 4 = 1.50"},            // ÷
      {"a = 6 \\u8722? 2\\u183?2 = 0.00", "a = 6 \\u8722? 2\\u183?2 = 2.00"},  // precedence kept
      {"a = 10 \\u8722? 4 [kN\\u183?m]", ""},                           // no result field: a = 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CZEPParser parser;
    const std::string out = ComputeLines(DocLines(std::string("\\cf2 ") + c.line + "\\cf0\\par\r\n"), parser);
    if (*c.result) { EXPECT_NE(out.find(c.result), std::string::npos) << out; }
    EXPECT_EQ(out.find("ulwave"), std::string::npos) << out;
    const auto* a = parser.FindVariable("a");
    ASSERT_NE(a, nullptr);
    if (!*c.result) { EXPECT_DOUBLE_EQ(a->dValue, 6.0); }
  }
}

TEST(FormulaDocument, WarningsMarkTheLineAndAreRemovedBeforeTheNextRun) {
  CZEPParser parser;
  const std::string doc = DocLines("\\cf2 y = q*2 = 0.00\\cf0\\par\r\n");
  const std::string once = ComputeLines(doc, parser);
  parser.RemoveAllVariables();
  EXPECT_NE(once.find("\\ulwave\\cf2 y = q*2 = 0.00[("), std::string::npos) << once;
  EXPECT_NE(once.find(")]\\ulnone \\cf0"), std::string::npos) << once;
  parser.SetVariable("q", "", "", 1.5);
  const std::string twice = ComputeLines(once, parser);
  EXPECT_NE(twice.find("\\cf2 y = q*2 = 3.00\\cf0"), std::string::npos) << twice;
  EXPECT_EQ(twice.find("ulwave"), std::string::npos) << twice;
  EXPECT_EQ(twice.find("[("), std::string::npos) << twice;
}

// The mark a run left ("[(…)]") is no unit: once the reason is mended the
// line's variable has the unit written in brackets, or none.
TEST(FormulaDocument, TheMarkOfTheRunBeforeIsNoUnit) {
  struct Case {
    const char* line;
    const char* unit;
  };
  const Case cases[] = {{"y = q*2 = 0.00", ""}, {"y = q*2 = 0.00 [kNm]", "kNm"}, {"y = q*2 [kN/m]", "kN/m"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CZEPParser parser;
    const std::string once = ComputeLines(DocLines(std::string("\\cf2 ") + c.line + "\\cf0\\par\r\n"), parser);
    ASSERT_NE(once.find("ulwave"), std::string::npos) << once;
    parser.RemoveAllVariables();
    parser.SetVariable("q", "", "", 1.5);
    ComputeLines(once, parser);
    const CZEPParser::CVarRecord* y = parser.FindVariable("y");
    ASSERT_NE(y, nullptr);
    EXPECT_DOUBLE_EQ(y->dValue, 3.0);
    EXPECT_EQ(y->strUnit, c.unit);
  }
}

// Lines each with their own colour tag, one after the other: a run takes the
// mark it set before a line's tag back before it marks again, so a text
// evaluated again comes out as it went in.
TEST(FormulaDocument, MarksOfTaggedLinesDoNotPileUp) {
  const std::string docs[] = {
      DocLines("\\cf2 x = 2 = 0.00\\par\r\n\\cf2 x = x+1 = 0.00\\par\r\n"),
      DocLines("\\cf2 x = 2 = 0.00\\par\r\n\\cf2 y = q*2 = 0.00\\par\r\n\\cf2 x = x+1 = 0.00\\par\r\n"),
      DocLines("\\cf2 y = q*2 = 0.00\\par\r\n\\cf2 z = q*3 = 0.00\\par\r\n\\cf0 Text\\par\r\n"),
  };
  for (const std::string& doc : docs) {
    SCOPED_TRACE(doc);
    CZEPParser p1;
    const std::string once = ComputeLines(doc, p1);
    CZEPParser p2;
    const std::string twice = ComputeLines(once, p2);
    CZEPParser p3;
    const std::string thrice = ComputeLines(twice, p3);
    EXPECT_EQ(twice, once);
    EXPECT_EQ(thrice, once);
    EXPECT_EQ(once.find("\\ulwave\\ulwave"), std::string::npos) << once;
  }
}

TEST(FormulaDocument, OverwrittenVariableIsMarkedUnlessSwitchedOff) {
  const std::string doc = DocLines("\\cf2 a = 1\\par\r\na = 2\\cf0\\par\r\n");
  {
    CZEPParser parser;
    const std::string out = ComputeLines(doc, parser);
    EXPECT_NE(out.find("\\ulwave a = 2[(a wird \\u252?berschrieben mit 2.00)]\\ulnone"), std::string::npos) << out;
  }
  GlobalSettings().SetInt("Vesk", "bVariableOverwritten", 0);
  {
    CZEPParser parser;
    EXPECT_EQ(ComputeLines(doc, parser).find("ulwave"), std::string::npos);
  }
  GlobalSettings().SetInt("Vesk", "bVariableOverwritten", 1);
  GlobalSettings().SetInt("Vesk", "bGenErrors", 0);
  {
    CZEPParser parser;
    const std::string d2 = DocLines("\\cf2 z = nix*2 = 0.0\\cf0\\par\r\n");
    EXPECT_EQ(ComputeLines(d2, parser).find("ulwave"), std::string::npos);
  }
  GlobalSettings().SetInt("Vesk", "bGenErrors", 1);
}

// A line whose result overflows the doubles is marked as a division by zero
// is, with its reason, and never shows "inf".
TEST(FormulaDocument, AnOverflowIsMarkedLikeADivisionByZero) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {"d1 = 1/0 = 0.0", "Division durch Null."},
      {"d3 = 1e308*10 = 0.0", "Zahlenüberlauf: das Ergebnis ist zu groß."},
      {"d4 = -1e308-1e308 = 0.0", "Zahlenüberlauf: das Ergebnis ist zu groß."},
      {"d5 = 10^400 = 0.0", "Zahlenüberlauf: das Ergebnis ist zu groß."},
      {"d6 = 1e308/1e-10 = 0.0", "Zahlenüberlauf: das Ergebnis ist zu groß."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CZEPParser parser;
    std::vector<CFormula> lines;
    const std::string out = ComputeLines(DocLines(std::string("\\cf2 ") + c.line + "\\cf0\\par\r\n"), parser, &lines);
    EXPECT_NE(out.find("ulwave"), std::string::npos) << out;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].warning.strText, c.reason);
    EXPECT_EQ(out.find("inf"), std::string::npos) << out;
  }
  // Large but finite stays a number.
  CZEPParser parser;
  const std::string out = ComputeLines(DocLines("\\cf2 d7 = 1e300*10 = 0.0\\cf0\\par\r\n"), parser);
  EXPECT_EQ(out.find("ulwave"), std::string::npos) << out;
}

// A line whose formula gives no number prints no digits beside its reason:
// not the 309 digits of the number the text begins with, nor a 0.
TEST(FormulaDocument, ALineThatGivesNoNumberPrintsNoDigits) {
  struct Case {
    const char* line;
    const char* shown;
  };
  const Case cases[] = {
      {"d1 = 1/0 = 0.0", "d1 = 1/0 = [(Division durch Null.)]"},
      {"d3 = 1e308*10 = 0.0", "d3 = 1e308*10 = [(Zahlen"},
      {"d5 = 10^400 = 0.0", "d5 = 10^400 = [(Zahlen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CZEPParser parser;
    const std::string out = ComputeLines(DocLines(std::string("\\cf2 ") + c.line + "\\cf0\\par\r\n"), parser);
    EXPECT_NE(out.find(c.shown), std::string::npos) << out;
  }
}

// A line that gave no number shows its reason where its result stood. Once
// its formula is mended (or the name it lacked defined) the next run gives
// it its result again and takes the old mark away.
TEST(FormulaDocument, ALineMarkedForGivingNoNumberComputesAgainOnceMended) {
  struct Case {
    const char* line;       // as typed
    const char* from;       // the part mended in the evaluated text
    const char* to;
    const char* shown;      // after the second run
  };
  // By hand: 1/2 = 0.5 (two decimals where the mark stood), 3*4 = 12,
  // 6/4 = 1.5.
  const Case cases[] = {
      {"d1 = 1/0 = 0.0", "1/0", "1/2", "d1 = 1/2 = 0.50"},
      {"3*4/0 == 0.0", "3*4/0", "3*4", "3*4 == 12.00"},
      {"6/0 = 0.0", "6/0", "6/4", "6/4 = 1.50"},
      {"d5 = 10^400 = 0.0", "10^400", "10^2", "d5 = 10^2 = 100.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CZEPParser p1;
    std::string once = ComputeLines(DocLines(std::string("\\cf2 ") + c.line + "\\cf0\\par\r\n"), p1);
    ASSERT_NE(once.find("[("), std::string::npos) << once;
    once.replace(once.find(c.from), std::strlen(c.from), c.to);
    CZEPParser p2;
    const std::string twice = ComputeLines(once, p2);
    EXPECT_NE(twice.find(c.shown), std::string::npos) << twice;
    EXPECT_EQ(twice.find("[("), std::string::npos) << twice;
    EXPECT_EQ(twice.find("ulwave"), std::string::npos) << twice;
  }
}

TEST(FormulaDocument, AWarningTextCannotBreakTheRtf) {
  CZEPParser parser;
  // A formula that fails with a message holding braces or backslashes would
  // otherwise end the document's group.
  const std::string doc = DocLines("\\cf2 y = 1/0 = 0.0\\cf0\\par\r\n");
  const std::string out = ComputeLines(doc, parser);
  int depth = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\\') {
      ++i;
      continue;
    }
    if (out[i] == '{') ++depth;
    if (out[i] == '}') --depth;
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

}  // namespace

namespace {

std::string ReadGolden(const std::string& name) {
  std::ifstream in(std::string(GRUM_SOURCE_DIR) + "/tests/doceditor/golden/" + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(FormulaDocument, WholeDocumentChangesOnlyInItsResultFields) {
  const std::string in = ReadGolden("pretext_in.rtf");
  ASSERT_FALSE(in.empty());
  CZEPParser parser;
  std::vector<CFormula> f;
  const std::string out = ComputeLines(in, parser, &f);
  // By hand: A = 0.25 * 0.50 = 0.125 m² (four decimals: 0.1250); sigma = 1.5
  // (Symbol "s"); N = 1.5 * 0.125 * 1000 = 187.5 kN. The decimal comma of b
  // becomes a point; the hidden line, the object and the unknown group are
  // no formula lines (hidden text has no formula colour; a destination group
  // is data).
  std::string expected = in;
  auto swap = [&](const std::string& from, const std::string& to) {
    const std::size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  swap("b = 0,25", "b = 0.25");
  swap("A = b*h = 0.0000", "A = b*h = 0.1250");
  swap("*A*1000 = 0.0 [kN]", "*A*1000 = 187.5 [kN]");
  EXPECT_EQ(out, expected);
  ASSERT_NE(parser.FindVariable("sigma"), nullptr);
  EXPECT_EQ(parser.FindVariable("x"), nullptr);
  EXPECT_EQ(parser.FindVariable("b")->dValue, 0.25);
}

}  // namespace

// A line whose formula gives no number to trust (a malformed number, a
// division by zero, a name nothing defines) defines no variable: what reads
// it is marked for the name, and a value of the position reading it is
// refused, not taken as 0 or as the number its text begins with. A number
// typed as the whole assignment stays as typed, its reason beside it, and a
// second run gives the same text.
TEST(FormulaDocument, ALineThatGivesNoNumberDefinesNoVariable) {
  struct Case {
    const char* line;
    const char* kept;  // in the evaluated text
  };
  const Case cases[] = {
      {"a = 1.234,5", "a = 1.234,5[(Fehlerhaftes Zahlenformat"},
      {"a = 5-", "a = 5-[("},
      {"a = 1/0", "a = 1/0"},
      {"a = 1/0 = 0.00", "a = 1/0 = [(Division durch Null.)]"},
      {"a = zz*10", "a = zz*10"},
      {"a = zz*10 = 0.00", "a = zz*10 = "},
      {"a = @max(zz;2)", "a = @max(zz;2)"},
      {"a = @checkmax(zz;5) = 0.00", "a = @checkmax(zz;5) = "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CZEPParser parser;
    const std::string doc = DocLines(std::string("\\cf2 ") + c.line + "\\par\r\nq = a*10 = 0.00\\cf0\\par\r\n");
    std::vector<CFormula> lines;
    const std::string out = ComputeLines(doc, parser, &lines);
    EXPECT_NE(out.find(c.kept), std::string::npos) << out;
    EXPECT_EQ(parser.FindVariable("a"), nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].warning.strText, "'a' nicht definiert");
    EXPECT_EQ(parser.FindVariable("q"), nullptr);
    CZEPParser again;
    EXPECT_EQ(ComputeLines(out, again), out);
  }
  // A name given no number to trust is no longer the value an earlier line gave it.
  CZEPParser parser;
  ComputeLines(DocLines("\\cf2 a = 2\\par\r\na = 1/0\\par\r\nq = a*10 = 0.00\\cf0\\par\r\n"), parser);
  EXPECT_EQ(parser.FindVariable("a"), nullptr);
}

// A line break inside a paragraph (Shift+Return in the editor, "\line")
// ends a formula line as a paragraph does: the lines on either side are
// computed each, and the number typed after the break stays as typed.
TEST(FormulaDocument, ALineBreakEndsAFormulaLine) {
  CZEPParser parser;
  std::vector<CFormula> lines;
  const std::string out = ComputeLines(
      DocLines("\\cf2 x = 4\\line y = 5\\line\r\nw = 2,5\\par\r\nz = x+y+w = 0.00\\cf0\\par\r\n"), parser, &lines);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(out.find("x = 4\\line y = 5\\line\r\nw = 2.5\\par\r\nz = x+y+w = 11.50"), std::string::npos) << out;
  EXPECT_EQ(out.find("ulwave"), std::string::npos) << out;
  ASSERT_NE(parser.FindVariable("y"), nullptr);
  EXPECT_EQ(parser.FindVariable("y")->dValue, 5.0);
  CZEPParser again;
  EXPECT_EQ(ComputeLines(out, again), out);
}
