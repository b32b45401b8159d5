// Factors of the combination rules and the set-up of the combination generator.
#include <string>

#include "tests/beam/data_test_util.h"

namespace {

using grum::beam::testing::DataTest;

using Terms = std::vector<std::pair<int, double>>;

class CombinationTest : public DataTest {
 protected:
  double f[100];
  int c[100];
  bool Parse(const std::string& rule, int maxLF = 100, int combination = 0) {
    return CGrumData::ParseCombinationFactors(rule, f, c, maxLF, combination);
  }
  // The entries that are not zero, as (load case, factor).
  Terms Named() const {
    Terms out;
    for (int i = 0; i < 100; ++i) {
      if (c[i] != 0) {
        EXPECT_EQ(c[i], i + 1);
      }
      if (c[i] != 0 || f[i] != 0.0) out.emplace_back(c[i], f[i]);
    }
    return out;
  }
};

TEST_F(CombinationTest, FactorsPerLoadCase) {
  struct Case {
    const char* rule;
    Terms expected;
  };
  const Case cases[] = {
      // Decimal comma; one term of two load cases and one of one.
      {"1,5*(1+2)+0.9*(3)", {{1, 1.5}, {2, 1.5}, {3, 0.9}}},
      // The form the combination generator writes.
      {"1.35*(1)+1.35*(2)+1.5*(3)", {{1, 1.35}, {2, 1.35}, {3, 1.5}}},
      // A load case named twice carries the sum of its factors.
      {"1.35*(1)+0.5*(1+4)", {{1, 1.85}, {4, 0.5}}},
      // A term with factor 0 is passed over, the terms behind it still count.
      {"0*(1)+1.5*(2)", {{2, 1.5}}},
      {"0.00*(1+2+3)", {}},
      // Blanks anywhere; a term without a factor counts once.
      {" 1.1 * ( 7 + 8 ) + (9)", {{7, 1.1}, {8, 1.1}, {9, 1.0}}},
      // A negative factor (relief) stays negative.
      {"1.35*(1)+-1*(2)", {{1, 1.35}, {2, -1.0}}},
      {"1.0*(100)", {{100, 1.0}}},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(Parse(k.rule)) << k.rule;
    const Terms got = Named();
    ASSERT_EQ(got.size(), k.expected.size()) << k.rule;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, k.expected[i].first) << k.rule;
      EXPECT_NEAR(got[i].second, k.expected[i].second, 1e-12) << k.rule;
    }
  }
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(CombinationTest, LongRulesAreReadWhole) {
  // 60 load cases, one term each: far more than 199 characters.
  std::string rule;
  for (int n = 1; n <= 60; ++n) rule += (n > 1 ? "+" : "") + std::string("1.05*(") + std::to_string(n) + ")";
  ASSERT_GT(rule.size(), 199u);
  ASSERT_TRUE(Parse(rule, 60));
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(c[i], i + 1);
    EXPECT_DOUBLE_EQ(f[i], 1.05);
  }
  EXPECT_EQ(c[60], 0);
}

TEST_F(CombinationTest, RejectedRulesNameTheCombination) {
  struct Case {
    const char* rule;
    int maxLF;
    const char* message;
  };
  const Case cases[] = {
      {"1.35+1.5", 10, "Lastkombination 3: Die Regel \"1.35+1.5\" enthält keine Lastfälle in Klammern."},
      {"", 10, "Lastkombination 3: Die Regel \"\" enthält keine Lastfälle in Klammern."},
      {"1.5*(1+2", 10,
       "Lastkombination 3: Die Regel \"1.5*(1+2\" ist nicht lesbar: an ihrem Ende wird \"+\" oder \")\" erwartet. "
       "Eine Regel hat die Form Faktor*(Lastfall+Lastfall)+Faktor*(Lastfall)."},
      {"1.35*(1)+1.5*(5)", 4,
       "Lastkombination 3: Die Regel \"1.35*(1)+1.5*(5)\" nennt Lastfall 5; möglich sind die Lastfälle 1 bis 4."},
      {"1*(0)", 4, "Lastkombination 3: Die Regel \"1*(0)\" nennt Lastfall 0; möglich sind die Lastfälle 1 bis 4."},
      // More load cases than the tables hold are never written past them.
      {"1*(101)", 500,
       "Lastkombination 3: Die Regel \"1*(101)\" nennt Lastfall 101; möglich sind die Lastfälle 1 bis 100."},
  };
  for (const Case& k : cases) {
    messages_.sink().Clear();
    for (int i = 0; i < 100; ++i) f[i] = 9.0, c[i] = 9;
    EXPECT_FALSE(Parse(k.rule, k.maxLF, 2)) << k.rule;
    EXPECT_TRUE(Named().empty()) << k.rule;  // nothing of a refused rule is used
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{k.message});
  }
  // A huge number saturates instead of overflowing.
  messages_.sink().Clear();
  EXPECT_FALSE(Parse("1*(99999999999999999999999)", 10, 0));
  EXPECT_EQ(messages_.count(), 1u);
}

// A rule is read whole by its grammar: what it does not describe (a letter,
// an exponent, a second factor, a stray sign or number) refuses the rule
// instead of being passed over, which read "1.5E1" as 1.51 and "x" as 0.
TEST_F(CombinationTest, TextOutsideTheGrammarIsRefusedNotSkipped) {
  const char* const form = " Eine Regel hat die Form Faktor*(Lastfall+Lastfall)+Faktor*(Lastfall).";
  struct Case {
    const char* rule;
    const char* why;  // the message after the rule
  };
  const Case cases[] = {
      {"1.35*(1)+1.5E1*(2)", "bei Zeichen 13 (\"E\") wird \"*\" oder \"(\" erwartet."},
      {"x*(2)", "bei Zeichen 1 (\"x\") wird ein Faktor oder \"(\" erwartet."},
      {"2*1.5*(2)", "bei Zeichen 3 (\"1\") wird \"(\" erwartet."},
      {"1.35*(1)1.5*(2)", "bei Zeichen 9 (\"1\") wird \"+\" oder \"-\" erwartet."},
      {"1.2.3*(1)", "bei Zeichen 4 (\".\") wird \"*\" oder \"(\" erwartet."},
      {"1.5*(1,2)", "bei Zeichen 7 (\",\") wird \"+\" oder \")\" erwartet."},
      {"1.5*(1.0)", "bei Zeichen 7 (\".\") wird \"+\" oder \")\" erwartet."},
      {"1.5*()", "bei Zeichen 6 (\")\") wird eine Lastfallnummer erwartet."},
      {"1.5*(1++2)", "bei Zeichen 8 (\"+\") wird eine Lastfallnummer erwartet."},
      {"1.5*(1)+", "an ihrem Ende wird ein Faktor oder \"(\" erwartet."},
      {"1.5*(1) 2", "bei Zeichen 9 (\"2\") wird \"+\" oder \"-\" erwartet."},
      {"1,5*(1)+0,9*(LF2)", "bei Zeichen 14 (\"L\") wird eine Lastfallnummer erwartet."},
      {"1 .5*(1)", "bei Zeichen 3 (\".\") wird \"*\" oder \"(\" erwartet."},
      {"1.5*(1)+ä*(2)", "bei Zeichen 9 (\"ä\") wird ein Faktor oder \"(\" erwartet."},
      {".*(1)", "bei Zeichen 1 (\".\") wird ein Faktor oder \"(\" erwartet."},
  };
  for (const Case& k : cases) {
    messages_.sink().Clear();
    for (int i = 0; i < 100; ++i) f[i] = 9.0, c[i] = 9;
    EXPECT_FALSE(Parse(k.rule, 10, 4)) << k.rule;
    EXPECT_TRUE(Named().empty()) << k.rule;
    EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Lastkombination 5: Die Regel \"" + std::string(k.rule) +
                                                          "\" ist nicht lesbar: " + k.why + form});
  }
  // Forms that are read, with hand factors: a "-" joining two terms, a sign
  // before the first, a factor without "*", a point or comma at either end of
  // a factor, tabs, leading zeros.
  struct Good {
    const char* rule;
    Terms expected;
  };
  const Good good[] = {
      {"1.35*(1)-1.0*(2)", {{1, 1.35}, {2, -1.0}}},
      {"-0.9*(1)+1.5*(2+3)", {{1, -0.9}, {2, 1.5}, {3, 1.5}}},
      {"1.5(1)+2,(2)+.5*(3)", {{1, 1.5}, {2, 2.0}, {3, 0.5}}},
      {"\t1.1\t*\t(\t007\t)\t", {{7, 1.1}}},
      {"15*(2)", {{2, 15.0}}},
      {"-(4)", {{4, -1.0}}},
  };
  for (const Good& k : good) {
    messages_.sink().Clear();
    ASSERT_TRUE(Parse(k.rule, 10)) << k.rule << (messages_.count() ? messages_.texts()[0] : "");
    const Terms got = Named();
    ASSERT_EQ(got.size(), k.expected.size()) << k.rule;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, k.expected[i].first) << k.rule;
      EXPECT_NEAR(got[i].second, k.expected[i].second, 1e-12) << k.rule;
    }
  }
  // A factor too large for a number.
  messages_.sink().Clear();
  EXPECT_FALSE(Parse(std::string(400, '9') + "*(1)", 10, 0));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("ist zu groß"), std::string::npos);
}

TEST_F(DataTest, MapLoadCasesToActionsSetsTheGenerator) {
  CGrumData g;
  struct Case {
    int code, gz2;
    bool p6, p10, p13;
  };
  const Case cases[] = {{3, 0, true, false, false}, {0, 0, false, false, true}, {0, 1, false, true, false},
                        {3, 1, true, true, false},  {4, 0, false, false, true}};
  for (const Case& k : cases) {
    g.Bettung.m_id_GZ2 = k.gz2;
    g.lkData.P[4] = g.lkData.P[5] = true;
    g.lkData.modus = 1;
    g.MapLoadCasesToActions(k.code);
    EXPECT_EQ(g.lkData.norm, k.code);
    EXPECT_EQ(g.lkData.modus, 3);
    EXPECT_TRUE(g.lkData.P[0] && g.lkData.P[1] && g.lkData.P[3]);
    EXPECT_FALSE(g.lkData.P[4] || g.lkData.P[5]);
    EXPECT_EQ(g.lkData.P[6], k.p6);
    EXPECT_EQ(g.lkData.P[10], k.p10);
    EXPECT_EQ(g.lkData.P[13], k.p13);
    EXPECT_TRUE(g.lkData.actionsFromLoadCases);
    EXPECT_FALSE(g.lkData.withDurationClass || g.lkData.withNoFieldSplit);
    EXPECT_TRUE(g.lkData.mitAlternativLasten && g.lkData.showCombinationsButton && g.lkData.showGammaInfOption);
    EXPECT_TRUE(g.lkData.nachweisMitGammaInf);
  }
  g.bOhneGammaInf = 1;
  g.MapLoadCasesToActions(3);
  EXPECT_FALSE(g.lkData.nachweisMitGammaInf);
}

}  // namespace
