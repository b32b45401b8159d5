// Sum blocks whose markers the editor's "Setze Bereich für SUMME" writes
// into the marked lines themselves: a number after the start marker and
// before the end marker counts, wherever in its line the markers stand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docbase/formula/parser.h"
#include "doceditor/core/formula_lines.h"
#include "tests/doceditor/evaluated_doc.h"

using namespace grum::doceditor;

namespace {

std::string SumDoc(const std::string& body) {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
         "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 " +
         body + "}\r\n";
}

std::string EvaluateSumDoc(const std::string& doc, std::vector<CFormula>* out = nullptr) {
  CZEPParser parser;
  return grum::test::EvaluatedDoc(doc, parser, nullptr, out);
}

TEST(SumMarkers, ANumberBetweenTheMarkersCountsWhereverTheMarkersStand) {
  struct Case {
    const char* what;
    const char* lines;  // the formula-coloured lines before the sum line
    const char* sum;    // the expected sum, two decimals
  };
  const Case cases[] = {
      // As the editor writes a selection of the two lines: the start marker
      // inside the first line, the end marker inside the last.
      {"markers inside the first and the last line", "/*S+*/1,5 kN\\par\r\n2,5 kN/*S-*/\\par\r\n", "4.00"},
      {"start marker inside the first line", "/*S+*/1,5 kN\\par\r\n2,5 kN\\par\r\n/*S-*/\\par\r\n", "4.00"},
      {"end marker inside the last line", "/*S+*/\\par\r\n1,5 kN\\par\r\n2,5 kN/*S-*/\\par\r\n", "4.00"},
      {"blanks before the number", "/*S+*/ 1,5 kN\\par\r\n 2,5 kN /*S-*/\\par\r\n", "4.00"},
      {"one line marked", "7 kN\\par\r\n/*S+*/1,5 kN/*S-*/\\par\r\n", "1.50"},
      // A number before the start marker, or after the end marker, is outside.
      {"number before the start marker", "3 kN/*S+*/\\par\r\n1,5 kN\\par\r\n2,5 kN/*S-*/\\par\r\n", "4.00"},
      {"number after the end marker", "/*S+*/1,5 kN\\par\r\n2,5 kN\\par\r\n/*S-*/3 kN\\par\r\n", "4.00"},
      {"markers on lines of their own", "/*S+*/\\par\r\n1,5 kN\\par\r\n2,5 kN\\par\r\n/*S-*/\\par\r\n", "4.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CFormula> f;
    const std::string out =
        EvaluateSumDoc(SumDoc(std::string("\\cf2 ") + c.lines + "s = SUMME = 0.00\\cf0\\par\r\n"), &f);
    EXPECT_NE(out.find(std::string("s = SUMME = ") + c.sum), std::string::npos) << out;
    // The markers stay in the text as they were written.
    EXPECT_NE(out.find("/*S+*/"), std::string::npos) << out;
  }
}

TEST(SumMarkers, AMarkedNumberLineIsStillANumberItem) {
  std::vector<CFormula> f;
  EvaluateSumDoc(SumDoc("\\cf2 /*S+*/1,5 kN\\par\r\n2,5 kN/*S-*/\\cf0\\par\r\n"), &f);
  ASSERT_EQ(f.size(), 2u);
  for (const CFormula& x : f) {
    EXPECT_EQ(x.type, CFormula::kNumber) << x.lineText;
    EXPECT_EQ(x.inSumBlock, 1) << x.lineText;
  }
  EXPECT_EQ(f[0].result, "1,5");
  EXPECT_EQ(f[1].result, "2,5");
}

}  // namespace
