// Numbers with formulas: entry from text, evaluation on every read, display,
// arithmetic and the position-document form.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "docbase/formula/cdouble.h"
#include "platform/ridoz/ridoz.h"

namespace {

// True if at least one warning has this kind and exactly this text. Further warnings in the list
// do not matter, so a test can ask for several one after another.
bool HasWarning(const CZEPParser& p, int kind, const std::string& text) {
  for (const auto& w : p.m_aWarnings)
    if (w.nKind == kind && w.strText == text) return true;
  return false;
}

class CDoubleTest : public ::testing::Test {
 protected:
  // Ties the number to the fixture's parser, so variables a test defines stay out of the global
  // one. The number keeps a pointer to that parser, which therefore has to outlive it.
  CDouble Number() { return CDouble(0.0, &parser); }
  CZEPParser parser;
};

TEST_F(CDoubleTest, PlainNumbersFromText) {
  // Texts whose evaluation equals the number they start with are plain numbers.
  const std::vector<std::pair<const char*, double>> rows = {
      {"3", 3.0},       {"3.0", 3.0},         {"3,0", 3.0},   {"3,5", 3.5},  {"-2", -2.0},
      {" 7", 7.0},      {".5", 0.5},          {"1e-5", 1e-5}, {"2.5E+3", 2500.0},
      {"1,5e-3", 0.0015},
  };
  for (const auto& [text, value] : rows) {
    // A new number for each row, so nothing remembered from the text before can influence the
    // result.
    CDouble d = Number();
    d.SetText(text);
    EXPECT_TRUE(d.IsPlainNumber()) << text;
    EXPECT_EQ(d.GetValue(), value) << text;
    EXPECT_EQ(d.m_sFormula, "") << text;
  }
  CDouble d = Number();
  d.SetText("3,5");
  EXPECT_EQ(d.GetText(), "3.5");
}

TEST_F(CDoubleTest, FormulasFromText) {
  CDouble d = Number();
  // The leading number is 2.5 but the whole text evaluates to 5, and this difference makes it a
  // formula. The evaluation needed for the test leaves its result in m_dValue.
  d.SetText("2,5*2");
  EXPECT_TRUE(d.IsFormula());
  EXPECT_EQ(d.m_sFormula, "2,5*2");  // as typed
  EXPECT_EQ(d.m_dValue, 5.0);        // evaluated already by the test for a number
  EXPECT_EQ(d.GetText(), "2,5*2");

  d.SetText("0.1+0.2");  // 0.30000000000000004 differs from the leading 0.1
  EXPECT_TRUE(d.IsFormula());

  parser.SetVariable("L", "Länge", "m", 10.0);
  // The text starts with a name, so there is no leading number to compare with and nothing is
  // evaluated on entry. Each GetValue then calculates anew: 10 / 2 = 5, and 10 after L becomes 20.
  d.SetText("L/2");
  EXPECT_TRUE(d.IsFormula());
  EXPECT_EQ(d.m_dValue, 0.0) << "not evaluated before the first read";
  EXPECT_EQ(d.GetValue(), 5.0);
  parser.SetVariable("L", "Länge", "m", 20.0);
  EXPECT_EQ(d.GetValue(), 10.0) << "a changed variable reaches the next read";

  d.SetText("L,5*2");  // a comma in a formula that starts with a name is a decimal point
  EXPECT_EQ(d.m_sFormula, "L.5*2");
}

TEST_F(CDoubleTest, LeadingNumberWithRejectedTail) {
  CDouble d = Number();
  d.SetText("12abc");
  EXPECT_TRUE(d.IsPlainNumber());
  EXPECT_EQ(d.GetValue(), 12.0);
  EXPECT_TRUE(HasWarning(parser, 256, "Unerwartete Zeichen: abc"));

  d.SetText("12/0");  // any failing formula keeps its leading number, and says what was dropped
  EXPECT_EQ(d.GetValue(), 12.0);
  EXPECT_TRUE(HasWarning(parser, 64, "Division durch Null."));
  EXPECT_TRUE(HasWarning(parser, 256, "Unerwartete Zeichen: /0"));

  // Without a parser the leading number is still taken. A text without one stays a formula, but as
  // nothing can evaluate it, it reads as 0.
  CDouble noParser(0.0, nullptr);
  noParser.SetText("12abc");
  EXPECT_EQ(noParser.GetValue(), 12.0);
  noParser.SetText("x*2");
  EXPECT_TRUE(noParser.IsFormula());
  EXPECT_EQ(noParser.GetValue(), 0.0);
}

TEST_F(CDoubleTest, DisplayTextRoundTripKeepsPrecision) {
  CDouble d = Number();
  d = 0.1234567;
  const std::string shown = d.GetText();
  EXPECT_EQ(shown, "0.123457");
  // The shown text is rounded to six digits. Entering it unchanged is recognised and keeps the
  // full 0.1234567, so displaying and re-entering a number loses nothing; with a comma it counts
  // as the same text.
  d.SetText(shown);
  EXPECT_EQ(d.GetValue(), 0.1234567);
  d.SetText("0,123457");  // the same text with a decimal comma
  EXPECT_EQ(d.GetValue(), 0.1234567);
  d.SetText("0.123458");  // an edit is taken as typed
  EXPECT_EQ(d.GetValue(), 0.123458);

  // After a new value the old display text is just a number.
  d = 1234567.0;
  EXPECT_EQ(d.GetText(), "1.23457e+06");
  // Assigning 2.0 drops the remembered display text. The same characters are then read as typed
  // and give 1234570, not the earlier 1234567.
  d = 2.0;
  d.SetText("1.23457e+06");
  EXPECT_EQ(d.GetValue(), 1234570.0);
}

TEST_F(CDoubleTest, FailingFormulaKeepsItsLastValue) {
  parser.SetVariable("x", "", "", 2.0);
  CDouble d = Number();
  d.SetText("1/x");
  // This read is needed: it stores 0.5 as the last good value, which the next read returns when x
  // = 0 makes the formula fail.
  EXPECT_EQ(d.GetValue(), 0.5);
  parser.SetVariable("x", "", "", 0.0);
  EXPECT_EQ(d.GetValue(), 0.5);
  EXPECT_TRUE(HasWarning(parser, 64, "Division durch Null."));
}

TEST_F(CDoubleTest, ConstructionAndCopies) {
  CDouble plain;
  EXPECT_EQ(plain.m_pParser, &theParser());
  EXPECT_TRUE(plain.IsPlainNumber());
  EXPECT_EQ(plain.GetText(), "0");

  // Constructing from text takes it as a formula without evaluating it, so m_dValue stays 0 until
  // the first GetValue.
  CDouble formula("3*4");
  EXPECT_TRUE(formula.IsFormula());
  EXPECT_EQ(formula.m_dValue, 0.0);
  EXPECT_EQ(formula.GetValue(), 12.0);

  CDouble own(1.5, &parser);
  CDouble copy(own);
  EXPECT_EQ(copy.m_pParser, &parser);
  // Assigning a number replaces the value but leaves the parser pointer alone, so formulas entered
  // later still find their variables.
  copy = 4;
  EXPECT_EQ(copy.m_pParser, &parser);
  EXPECT_EQ(copy.GetValue(), 4.0);
}

TEST_F(CDoubleTest, Comparisons) {
  parser.SetVariable("a", "", "", 3.0);
  CDouble f1 = Number(), f2 = Number(), two = Number(), sum = Number();
  f1.SetText("a*2");
  f2.SetText("a*2");
  EXPECT_TRUE(f1 == f2);
  two = 2.0;
  sum = CDouble("2+0");  // SetText would make it the plain 2
  sum.m_pParser = &parser;
  // Equality between two numbers of this class looks at the kind as well: a plain 2 and the
  // formula "2+0" differ although both give 2. Comparisons with a double, further down, go by
  // value alone.
  EXPECT_FALSE(two == sum);  // one plain, one formula
  EXPECT_TRUE(two != sum);

  // A display text is not part of a plain number's identity.
  CDouble shown = Number();
  shown = 2.0;
  // Called for its side effect: it makes the number remember a display text, which the comparison
  // must then ignore.
  shown.GetText();
  EXPECT_TRUE(shown == two);

  EXPECT_TRUE(f1 == 6.0);
  EXPECT_TRUE(f1 > two);
  EXPECT_TRUE(f1 >= 6);
  EXPECT_TRUE(two < 2.5);
  EXPECT_TRUE(two <= f1);
  EXPECT_EQ(f1 + two, 8.0);
  EXPECT_EQ(f1 - 1, 5.0);
  EXPECT_EQ(f1 / two, 3.0);
  EXPECT_EQ(10.0 - f1, 4.0);
}

TEST_F(CDoubleTest, CompoundAssignmentMakesAPlainNumber) {
  parser.SetVariable("a", "", "", 3.0);
  CDouble d = Number();
  d.SetText("a");
  // Reads the formula (a = 3), multiplies and stores the plain result 6, so later changes of a
  // have no effect. The following lines continue with 7.5, 7 and 1.75.
  d *= 2.0;
  EXPECT_TRUE(d.IsPlainNumber());
  EXPECT_EQ(d.GetValue(), 6.0);
  EXPECT_EQ(d.m_sFormula, "");
  d += 1.5;
  d -= 0.5;
  d /= 4.0;
  EXPECT_EQ(d.GetValue(), 1.75);
}

TEST(StoredFormula, OldArgumentCommasBecomeSeparators) {
  // In these rows a comma separates arguments when it stands directly in the brackets of a call
  // that may take several and has no ";" yet; elsewhere it is a decimal point. In
  // "min(a,max(b,c))*1,5" the first two commas are separators and the third is decimal.
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"max(a,b)", "max(a;b)"},
      {"2,5*L", "2.5*L"},
      {"if(a>b,a,b)", "if(a>b;a;b)"},
      {"max(2,5;3)", "max(2.5;3)"},       // already separated by ";": the comma is decimal
      {"sin(2,5)", "sin(2.5)"},           // one argument only: decimal
      {"max((1,5),2)", "max((1.5);2)"},   // a plain bracket inside a call
      {"unknown (1,2)", "unknown (1;2)"},
      {"(1,5)*2", "(1.5)*2"},
      {"min(a,max(b,c))*1,5", "min(a;max(b;c))*1.5"},
      {"1,5)", "1.5)"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(grum::formula::ConvertStoredFormula(in), out) << in;
}

class CDoubleXml : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = RIDOZ_CreateDoc("position");
    elem = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "input");
  }
  void TearDown() override { RIDOZ_CloseDoc(doc); }
  // Counts the children with the given name. A number is stored as an attribute with its value
  // and, if it is a formula, one child of the same name with the text in "exp"; a plain number has
  // no such child.
  int ChildCount(const char* name) {
    int n = 0;
    for (RElem c = RIDOZ_FindFirstChild(elem, name); c; c = RIDOZ_FindNextChild(c, name)) ++n;
    return n;
  }
  RDoc doc = 0;
  RElem elem = 0;
  CZEPParser parser;
};

TEST_F(CDoubleXml, FormulaIsStoredWithValueAndText) {
  parser.SetVariable("b", "", "m", 0.3);
  parser.SetVariable("h", "", "m", 0.6);
  CDouble w(0.0, &parser);
  w.SetText("b*h^2/6");
  w.WriteXml(elem, "W");
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(elem, "W"), 0.3 * 0.36 / 6);  // 0.018 m^3
  ASSERT_EQ(ChildCount("W"), 1);
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_FindFirstChild(elem, "W"), "exp"), "b*h^2/6");

  CDouble back = ReadCDouble(elem, "W");
  EXPECT_TRUE(back.IsFormula());
  EXPECT_EQ(back.m_sFormula, "b*h^2/6");
  // The variables b and h exist in the fixture's parser, so the number gets it before its first
  // evaluation. The text and the formula state can be checked without it.
  back.m_pParser = &parser;
  EXPECT_DOUBLE_EQ(back.GetValue(), 0.018);
}

TEST_F(CDoubleXml, DecimalCommasAreWrittenAsPoints) {
  CDouble d(0.0, &parser);
  d.SetText("2,5*2");
  d.WriteXml(elem, "x");
  // WriteXml also changes the number itself: its own formula now has the point. WriteCDouble,
  // tested below, leaves its argument as it was.
  EXPECT_EQ(d.m_sFormula, "2.5*2");
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_FindFirstChild(elem, "x"), "exp"), "2.5*2");
  EXPECT_EQ(RIDOZ_GetDouble(elem, "x"), 5.0);
}

TEST_F(CDoubleXml, OldDocumentFormulaServesItsStoredValueUntilRead) {
  RIDOZ_SetDouble(elem, "q", 7.5);
  RIDOZ_SetString(RIDOZ_AddChildElement(elem, "q"), "exp", "max(a,b)");
  CDouble q(0.0, &parser);
  q.ReadXml(elem, "q");
  EXPECT_TRUE(q.IsFormula());
  EXPECT_EQ(q.m_sFormula, "max(a;b)");
  // Looks at the member directly, because GetValue would evaluate. Until then the number offers
  // the stored 7.5; afterwards it is max(1;4) = 4.
  EXPECT_EQ(q.m_dValue, 7.5);
  EXPECT_EQ(q.m_pParser, &parser) << "reading leaves the parser alone";
  parser.SetVariable("a", "", "", 1.0);
  parser.SetVariable("b", "", "", 4.0);
  EXPECT_EQ(q.GetValue(), 4.0);
}

TEST_F(CDoubleXml, PlainNumberRemovesStaleFormulaChildren) {
  // Two leftover children, so that removing just the first one is not enough. One that stayed
  // behind would turn the plain 6.25 into a formula at the next read.
  RIDOZ_SetString(RIDOZ_AddChildElement(elem, "L"), "exp", "a*2");
  RIDOZ_SetString(RIDOZ_AddChildElement(elem, "L"), "exp", "a*3");
  RIDOZ_AddChildElement(elem, "other");
  CDouble d(6.25, &parser);
  d.WriteXml(elem, "L");
  EXPECT_EQ(ChildCount("L"), 0);
  EXPECT_EQ(ChildCount("other"), 1);
  EXPECT_EQ(RIDOZ_GetDouble(elem, "L"), 6.25);
  CDouble back = ReadCDouble(elem, "L");
  EXPECT_TRUE(back.IsPlainNumber());
  EXPECT_EQ(back.GetValue(), 6.25);

  // A formula written over a formula leaves exactly one child.
  CDouble f(0.0, &parser);
  f.SetText("1+2");
  f.WriteXml(elem, "L");
  f.WriteXml(elem, "L");
  EXPECT_EQ(ChildCount("L"), 1);
}

TEST_F(CDoubleXml, WriteCDoubleAndDefaults) {
  CDouble f(0.0, &parser);
  f.SetText("4,5+1");
  WriteCDouble(elem, "f", f);
  EXPECT_EQ(f.m_sFormula, "4,5+1") << "the free function writes a copy";
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_FindFirstChild(elem, "f"), "exp"), "4.5+1");

  CDouble def(0.0, &parser);
  def.SetText("x+1");
  CDouble missing = ReadCDoubleWithDefault(elem, "none", def, true);
  EXPECT_TRUE(missing.IsFormula());
  EXPECT_EQ(missing.m_sFormula, "x+1");
  EXPECT_EQ(missing.m_pParser, &parser);

  RIDOZ_SetDouble(elem, "z", 0.0);
  // The last argument decides about a stored 0: with false it counts as missing and the default
  // formula is returned, with true it is taken as a plain 0.
  EXPECT_TRUE(ReadCDoubleWithDefault(elem, "z", def, false).IsFormula());
  CDouble zero = ReadCDoubleWithDefault(elem, "z", def, true);
  EXPECT_TRUE(zero.IsPlainNumber());
  EXPECT_EQ(zero.GetValue(), 0.0);
  RIDOZ_SetDouble(elem, "s", -99382822.0);  // a value, however odd, is not "missing"
  EXPECT_EQ(ReadCDoubleWithDefault(elem, "s", def, true).GetValue(), -99382822.0);
}

}  // namespace

// A stored plain number is read whole: what is not a number as a whole is
// marked (and written back as it was), a decimal comma reads as a point.
TEST_F(CDoubleXml, StoredPlainNumbersAreReadWhole) {
  using S = CDouble::Stored;
  struct Case {
    const char* text;
    double value;
    S stored;
  };
  const Case cases[] = {
      {"6.5", 6.5, S::Number},        {" 7 ", 7.0, S::Number},       {"-2e3", -2000.0, S::Number},
      {"+0.25", 0.25, S::Number},     {"6,5", 6.5, S::DecimalComma}, {"-0,75", -0.75, S::DecimalComma},
      {"15kN", 15.0, S::NotANumber},  {"6o", 6.0, S::NotANumber},    {"6,5,0", 6.0, S::NotANumber},
      {"1.5,0", 1.5, S::NotANumber},  {"", 0.0, S::NotANumber},      {"abc", 0.0, S::NotANumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RIDOZ_SetString(elem, "v", c.text);
    CDouble d = ReadCDouble(elem, "v");
    EXPECT_TRUE(d.IsPlainNumber());
    EXPECT_EQ(d.m_nStored, c.stored);
    // The value column is compared just for texts that are numbers as a whole; for the others the
    // marker and the text written back are what counts.
    if (c.stored != S::NotANumber) {
      EXPECT_DOUBLE_EQ(d.GetValue(), c.value);
    }
    // Written under another name, so the source attribute stays as it was and the result can be
    // compared with the original text.
    d.WriteXml(elem, "w");
    if (c.stored == S::NotANumber) {
      EXPECT_EQ(RIDOZ_GetString(elem, "w"), c.text) << "kept as it was";
    } else {
      EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(elem, "w"), c.value);
    }
    d = 3.0;
    EXPECT_EQ(d.m_nStored, S::Number) << "an assignment forgets it";
  }
  // A missing attribute is 0, and a formula's attribute only caches its value.
  RIDOZ_DeleteAttr(elem, "v");
  EXPECT_EQ(ReadCDouble(elem, "v").m_nStored, S::Number);
  // The unreadable attribute does no harm here: with an "exp" child present the text "2*3"
  // decides, the number is not marked, and it evaluates to 6.
  RIDOZ_SetString(elem, "v", "garbage");
  RIDOZ_SetString(RIDOZ_AddChildElement(elem, "v"), "exp", "2*3");
  const CDouble f = ReadCDouble(elem, "v");
  EXPECT_TRUE(f.IsFormula());
  EXPECT_EQ(f.m_nStored, S::Number);
  EXPECT_DOUBLE_EQ(f.GetValue(), 6.0);
}
