// Built-in calls and sums of formula lines, and the script session: its
// sandbox, calls by pushed arguments, the time budget and the memory cap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "docbase/formula/parser.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/core/script_session.h"
#include "tests/doceditor/evaluated_doc.h"

using namespace grum::doceditor;

namespace {

std::string Doc(const std::string& body) {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset2 "
         "Symbol;}}\r\n{\\colortbl ;\\red7\\green13\\blue255;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 " +
         body + "}\r\n";
}

std::string Compute(const std::string& doc, ScriptSession* session, std::vector<CFormula>* out = nullptr,
                    CZEPParser* parser = nullptr) {
  CZEPParser own;
  return grum::test::EvaluatedDoc(doc, parser ? *parser : own, session, out);
}

TEST(Builtins, ChecksAgainstALimitWithHalfAUnitOfTheLastDigit) {
  // Two decimals: satisfied up to limit + 0.005 (exclusive).
  const std::string out = Compute(Doc("\\cf1 u = @checkmax(2;2) = 0.00 [ ]\\par\r\n"
                                      "v = @checkmax(2.005;2) = 0.00 [ ]\\par\r\n"
                                      "w = @CheckMin(0.5) = 0.00 [ ]\\cf0\\par\r\n"),
                                  nullptr);
  EXPECT_NE(out.find("u = @checkmax(2;2) = 2.00 [<2.00]"), std::string::npos) << out;
  EXPECT_NE(out.find("v = @checkmax(2.005;2) = 2.00 [<2.00 Nicht erf\\u252?llt!]"), std::string::npos) << out;
  EXPECT_NE(out.find("w = @CheckMin(0.5) = 0.50 [>1.00 Nicht erf\\u252?llt!]"), std::string::npos) << out;
}

TEST(Builtins, SecondCheckOnALineReplacesTheFirstNote) {
  const std::string out = Compute(Doc("\\cf1 x = @checkmax(1;2)+@checkmin(1;0) = 0.0 [ ]\\cf0\\par\r\n"), nullptr);
  EXPECT_NE(out.find("= 2.0 [>0.0]\\cf0"), std::string::npos) << out;
}

TEST(Builtins, BarAreasWithTheDiameterSign) {
  std::vector<CFormula> f;
  const std::string out = Compute(Doc("\\cf1 As = @druckeas(3;12) = 0.00 [ ]\\par\r\n"
                                      "as = @druckeasb(2;10;15) = 0.00 [ ]\\cf0\\par\r\n"),
                                  nullptr, &f);
  // 3 bars of 12 mm: 3 * pi * 0.6^2 cm² = 3.393 cm²; two legs of 10 mm every
  // 15 cm: 2 * pi * 0.5^2 * 100 / 15 = 10.47 cm²/m. The sign is written as
  // the editor writes it, with no blank between the font and the escape.
  EXPECT_NE(out.find("As = @druckeas(3;12) = 3.39 [gew\\u228?hlt: 3 \\f1\\'c6\\f0  12]"), std::string::npos) << out;
  EXPECT_NE(out.find("as = @druckeasb(2;10;15) = 10.47 [2-schnittig, \\f1\\'c6\\f0  10 alle 15.0 cm]"), std::string::npos) << out;
}

// A bar count or a diameter below one bar or 0 mm, or beyond any a note can
// print, is refused with its reason: no negative, empty or endless
// reinforcement is "chosen".
TEST(Builtins, BarAreasRefuseCountsAndDiametersThatAreNone) {
  const char* lines[] = {"As = @druckeas(-3;10) = 0.00 [ ]", "As = @druckeas(0;10) = 0.00 [ ]",
                         "As = @druckeas(2;-10) = 0.00 [ ]", "as = @druckeasb(-2;10;15) = 0.00 [ ]",
                         // Beyond any count or diameter a note could print.
                         "As = @druckeas(1e92;12) = 0.00 [ ]", "As = @druckeas(3;1e30) = 0.00 [ ]",
                         "as = @druckeasb(1e92;10;15) = 0.00 [ ]"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    std::vector<CFormula> f;
    const std::string out = Compute(Doc(std::string("\\cf1 ") + line + "\\cf0\\par\r\n"), nullptr, &f);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_FALSE(f[0].warning.strText.empty()) << out;
    EXPECT_EQ(out.find("gew\\u228?hlt: -"), std::string::npos) << out;
    EXPECT_EQ(out.find("[-"), std::string::npos) << out;
    EXPECT_EQ(out.find("= -"), std::string::npos) << out;
  }
}

TEST(Builtins, MaxMinAndTooFewArguments) {
  std::vector<CFormula> f;
  const std::string out = Compute(Doc("\\cf1 a = @max(1;7;3) = 0\\par\r\n"
                                      "b = @MIN(4;-2) = 0\\par\r\n"
                                      "c = @druckeas(3) = 0.00\\par\r\n"
                                      "d = 1+1 = 0\\cf0\\par\r\n"),
                                  nullptr, &f);
  EXPECT_NE(out.find("a = @max(1;7;3) = 7\\par"), std::string::npos) << out;
  EXPECT_NE(out.find("b = @MIN(4;-2) = -2\\par"), std::string::npos) << out;
  EXPECT_FALSE(f[2].warning.strText.empty());
  EXPECT_NE(out.find("d = 1+1 = 2\\cf0"), std::string::npos) << "the run goes on";
}

TEST(Builtins, SumsOfNumberItems) {
  std::vector<CFormula> f;
  const std::string out = Compute(Doc("\\cf1 99\\par\r\n"
                                      "/*S+*/\\par\r\n"
                                      "1,5 kN\\par\r\n"
                                      "2.5 kN\\par\r\n"
                                      "/*S-*/\\par\r\n"
                                      "4 kN\\par\r\n"
                                      "s = Summe = 0.00\\cf0\\par\r\n"),
                                  nullptr, &f);
  // The block holds 1.5 (decimal comma read as point) and 2.5: 4.00; 99 and
  // 4 lie outside it.
  EXPECT_NE(out.find("s = Summe = 4.00"), std::string::npos) << out;
  const std::string counted = Compute(Doc("\\cf1 100\\par\r\n1 kN\\par\r\n2 kN\\par\r\n3,5 kN\\par\r\n"
                                          "t = SUMME(3) = 0.00\\cf0\\par\r\n"),
                                      nullptr);
  // The three items directly above: 1 + 2 + 3.5.
  EXPECT_NE(counted.find("t = SUMME(3) = 6.50"), std::string::npos) << counted;
}

TEST(Builtins, UnclosedCallEndsAsALineWarning) {
  std::vector<CFormula> f;
  const std::string out = Compute(Doc("\\cf1 x = 2*@max(3;4 = 0\\par\r\ny = 5 = 0\\cf0\\par\r\n"), nullptr, &f);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NE(f[0].warning.strText.find("Klammer"), std::string::npos);
  EXPECT_NE(out.find("y = 5"), std::string::npos);
}

TEST(ScriptSession, SandboxHasNoFileSystemProcessOrBinaryChunks) {
  ScriptSession s;
  ASSERT_TRUE(s.AddMacro(R"(
    function probe()
      local n = 0
      for _, name in ipairs({"io", "os", "package", "debug", "dofile", "loadfile", "require"}) do
        if _G[name] ~= nil then n = n + 1 end
      end
      return n
    end
    function binary()
      local f = load("\27Lua\84\0")
      return f == nil and 1 or 0
    end
    function text() return load("return 41 + 1")() end
    function execute() return os.execute("true") end
  )"));
  double v = -1;
  std::string t;
  ASSERT_TRUE(s.Call("probe", {}, &v, &t));
  EXPECT_EQ(v, 0.0);
  ASSERT_TRUE(s.Call("binary", {}, &v, &t));
  EXPECT_EQ(v, 1.0);
  ASSERT_TRUE(s.Call("text", {}, &v, &t));
  EXPECT_EQ(v, 42.0);
  EXPECT_FALSE(s.Call("execute", {}, &v, &t));
  EXPECT_NE(s.LastError().find("os"), std::string::npos) << s.LastError();
  EXPECT_FALSE(s.Call("os.execute", {}, &v, &t)) << "call names are identifiers";
}

TEST(ScriptSession, FormulaLineCallsAScriptFunctionWithPushedArguments) {
  ScriptSession s;
  ASSERT_TRUE(s.AddMacro("function area(b, h) return b * h end\n"
                         "function note(x) return x, 'ok \\\\ {x}' end\n"));
  std::vector<CFormula> f;
  const std::string out = Compute(Doc("\\cf1 A = @area(2;3) = 0.000000\\par\r\n"
                                      "n = @note(1) = 0 [ ]\\par\r\n"
                                      "m = @nirgends(1) = 0\\cf0\\par\r\n"),
                                  &s, &f);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].expression, "6.000000");
  EXPECT_NE(out.find("A = @area(2;3) = 6.000000\\par"), std::string::npos) << out;
  // A text result is a note, escaped so that it cannot end a group.
  EXPECT_NE(out.find("n = @note(1) = 1 [ok \\\\ \\{x\\}]"), std::string::npos) << out;
  EXPECT_NE(f[2].warning.strText.find("nirgends"), std::string::npos);
}

TEST(ScriptSession, RunawayScriptEndsWithALineWarning) {
  ScriptSession s;
  s.SetTimeBudget(std::chrono::milliseconds(100));
  ASSERT_TRUE(s.AddMacro("function forever() while true do end end\nfunction one() return 1 end\n"));
  std::vector<CFormula> f;
  const std::string out = Compute(Doc("\\cf1 x = @forever() = 0\\par\r\ny = @one() = 0\\cf0\\par\r\n"), &s, &f);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NE(f[0].warning.strText.find("Zeitlimit"), std::string::npos) << f[0].warning.strText;
  EXPECT_NE(out.find("\\ulwave"), std::string::npos);
  EXPECT_NE(out.find("y = @one() = 1\\"), std::string::npos) << "the session stays usable";
}

TEST(ScriptSession, MemoryCapEndsACallNotTheProcess) {
  ScriptSession s;
  s.SetMemoryLimit(8u << 20);
  ASSERT_TRUE(s.AddMacro("function big() local t = {} for i = 1, 1e8 do t[i] = i end return #t end\n"
                         "function small() return 3 end\n"));
  double v = 0;
  std::string t;
  EXPECT_FALSE(s.Call("big", {}, &v, &t));
  EXPECT_NE(s.LastError().find("Speicher"), std::string::npos) << s.LastError();
  EXPECT_TRUE(s.Call("small", {}, &v, &t));
  EXPECT_EQ(v, 3.0);
}

TEST(ScriptSession, EventArgumentsArriveAsTheyAreAndMissingEventsAreNoError) {
  ScriptSession s;
  ASSERT_TRUE(s.AddMacro("seen = ''\n"
                         "function OnStartCalculation(name, folder) seen = name .. '|' .. folder end\n"
                         "function got() return 0, seen end\n"));
  // A quote or a backslash can neither break nor inject anything.
  EXPECT_TRUE(s.RunEvent("OnStartCalculation", {"Tr\xC3\xA4ger\") os.exit(", "D:\\Pos"}));
  EXPECT_TRUE(s.RunEvent("OnEndCalculation", {"a", "b"}));
  double v = 0;
  std::string t;
  ASSERT_TRUE(s.Call("got", {}, &v, &t));
  EXPECT_EQ(t, "Tr\xC3\xA4ger\") os.exit(|D:\\Pos");
}

TEST(ScriptSession, ForeignScriptsAreRecognised) {
  EXPECT_TRUE(ScriptSession::IsForeignScript("Function Area(b, h)\n  Area = b * h\nEnd Function\n"));
  EXPECT_TRUE(ScriptSession::IsForeignScript("Sub OnInitDocument(a, b)\nEnd Sub"));
  EXPECT_FALSE(ScriptSession::IsForeignScript("function area(b, h) return b * h end"));
}

// A line calling a function of a script that did not load says why the
// script did not load, not only that the function is missing (its name
// stands in the script); a script stored with a terminating zero loads.
TEST(ScriptSession, ACallIntoAScriptThatDidNotLoadNamesTheScriptsFault) {
  const std::string quad = "function quad(x) return x * x end\n";
  struct Case {
    const char* what;
    std::string script;
    const char* result;  // the line as computed
    const char* said;    // in the line's warning; nullptr: none
  };
  const Case cases[] = {
      {"a bracket left open", quad + "function kaputt( x\n", "Q = @quad(3) = 0.00", "Dokument:3:"},
      {"an error before the function is defined", "error('nicht hier')\n" + quad, "Q = @quad(3) = 0.00",
       "nicht hier"},
      {"a terminating zero", quad + std::string(1, '\0'), "Q = @quad(3) = 9.00", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptSession s;
    s.AddMacro(c.script, "Dokument");
    std::vector<CFormula> f;
    const std::string out = Compute(Doc("\\cf1 Q = @quad(3) = 0.00\\cf0\\par\r\n"), &s, &f);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(out.find(c.result), std::string::npos) << out;
    if (c.said) {
      EXPECT_NE(f[0].warning.strText.find("quad"), std::string::npos) << f[0].warning.strText;
      EXPECT_NE(f[0].warning.strText.find(c.said), std::string::npos) << f[0].warning.strText;
    } else {
      EXPECT_EQ(f[0].warning.strText, "");
    }
  }
}

}  // namespace
