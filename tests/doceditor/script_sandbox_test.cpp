// Hostile scripts against the script session: none may crash the program,
// run past its time budget or make the program copy more than the memory
// cap allows; valid Lua is always run as Lua. Every case runs in a child
// process with a time limit, so a case that hangs fails by name.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "docbase/formula/parser.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/core/script_session.h"
#include "tests/doceditor/bounded.h"
#include "tests/doceditor/evaluated_doc.h"

using namespace grum::doceditor;
using grum::test::RunBounded;

namespace {

std::string DocSandbox(const std::string& body) {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
         "{\\colortbl ;\\red7\\green13\\blue255;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 " +
         body + "}\r\n";
}

std::string ComputeSandbox(const std::string& doc, ScriptSession* session, std::vector<CFormula>* out = nullptr) {
  CZEPParser parser;
  return grum::test::EvaluatedDoc(doc, parser, session, out);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Loads the script, raises the document events, calls f(1) and a missing
// function; afterwards the session must still hold a usable interpreter
// once cleared. "" when all that returned.
std::string Exercise(const std::string& script) {
  ScriptSession s;
  s.SetTimeBudget(std::chrono::milliseconds(100));
  s.SetMemoryLimit(32u << 20);
  s.AddMacro(script);
  s.RunEvent("OnInitDocument", {"Pos", "/tmp"});
  s.RunEvent("OnExitDocument", {"Pos", "/tmp"});
  double v = 0;
  std::string t;
  s.Call("f", {1.0}, &v, &t);
  s.Call("fehlt", {}, &v, &t);
  if (s.LastError().size() > ScriptSession::kMaxErrorText + 8) return "Fehlertext nicht gekürzt";
  s.Clear();
  if (!s.AddMacro("function one() return 1 end")) return "neue Sitzung: " + s.LastError();
  if (!s.Call("one", {}, &v, &t) || v != 1.0) return "neue Sitzung ruft nicht: " + s.LastError();
  return "";
}

// Scripts that end the process today (an error raised where nothing catches
// it, a C++ exception through the interpreter) or that ought merely to fail.
TEST(ScriptSandbox, NoScriptCrashesTheProgram) {
  const char* const scripts[] = {
      // The reported one: every later global lookup raises.
      "function OnInitDocument() setmetatable(_G, {__index = function() error() end}) end",
      "setmetatable(_G, {__index = function() error() end})",
      "setmetatable(_G, {__index = function() error() end, __newindex = function() error() end})",
      "function OnInitDocument() setmetatable(_G, {__index = function(t, k) while true do end end}) end",
      "function f() error(setmetatable({}, {__tostring = function() error('x') end})) end",
      "function f() error() end",
      "function f() error({}) end",
      "function f() error(42) end",
      "function f() error(string.rep('x', 3e6)) end",
      "function f() return xpcall(error, function() error('im Handler') end) end",
      "function f() local t = setmetatable({}, {__index = function(t, k) return t[k] end}) return t.x end",
      "function f() return 1 + f() end",
      "function f() return string.rep('x', 1e10) end",
      "function f() local s = string.rep('x', 20e6) return s .. s end",
      "function f() return load(string.dump(f)) end",
      "function f() return setmetatable({}, {__tostring = error}), {} end",
      "function f() return coroutine.wrap(f)() end",
      "function f() return string.format('%s', setmetatable({}, {__tostring = function() return {} end})) end",
      "getmetatable('').__index = function() error() end\nfunction f() return ('x'):upper() end",
      "function OnInitDocument() OnInitDocument = nil end\nfunction OnExitDocument() error(nil) end",
      "function f() local t <close> = setmetatable({}, {__close = function() error('zu') end}) error('auf') end",
      "function f() return select(-1) end",
      "function f() return table.unpack({}, 1, 1e8) end",
      "function f() return string.format('%99999999d', 1) end",
      "function f() return utf8.char(-1) end",
      "function f() return ('x'):rep(100):gsub('x', {x = {}}) end",
      "function f() return load(function() return 'x' end) end",
      "f = setmetatable({}, {__call = function() return 1 end})",
      "f = pcall\nOnInitDocument = error",
  };
  for (const char* script : scripts) {
    const auto r = RunBounded(script, 30, [&] { return Exercise(script); });
    EXPECT_EQ(r.failure, "") << script;
  }
}

// Every way out of the time budget: the call fails with the time-limit
// message within the bound (the case's child is killed after 30 s).
TEST(ScriptSandbox, NoScriptEscapesTheTimeBudget) {
  struct Case {
    const char* script;
    const char* call;  // "f", or an event, or "" for the script's own chunk
    const char* expected;
  };
  const Case cases[] = {
      {"function f() while true do pcall(function() while true do end end) end end", "f", "Zeitlimit"},
      {"while true do pcall(function() while true do end end) end", "", "Zeitlimit"},
      {"function OnInitDocument() while true do pcall(function() while true do end end) end end", "OnInitDocument",
       "Zeitlimit"},
      {"function f() while true do pcall(error) end end", "f", "Zeitlimit"},
      {"function f() xpcall(function() while true do end end, function() while true do end end) while true do end end",
       "f", "Zeitlimit"},
      {"function f() local t <close> = setmetatable({}, {__close = function() while true do end end}) while true do end end",
       "f", "Zeitlimit"},
      {"function f() for i = 1, math.huge do end end", "f", "Zeitlimit"},
      {"function f() return f() end", "f", "Zeitlimit"},
      // A finalizer runs without hooks: it is refused.
      {"setmetatable({}, {__gc = function() while true do pcall(function() while true do end end) end end})", "",
       "__gc"},
      {"local mt = {__gc = true}\nsetmetatable({}, mt)\nmt.__gc = function() while true do end end", "", "__gc"},
      // Library functions that loop inside C.
      {"function f() table.move({}, 1, 1e15, 1, {}) end", "f", "zu viele Elemente"},
      {"function f() return string.rep('a', 5000):find('.-.-.-.-b') end", "f", "Suchmuster"},
      {"function f() return string.rep('a', 1e5):gsub('a*b', '') end", "f", "Suchmuster"},
      {"function f() for w in string.rep('a', 1e5):gmatch('a-a-b') do end end", "f", "Suchmuster"},
      {"function f() return string.rep('a', 3e6):find(string.rep('a', 1e5) .. 'b', 1, true) end", "f", "Suchmuster"},
      {"function f() return string.rep('a', 3e6):match(string.rep('a', 1e5) .. 'b') end", "f", "Suchmuster"},
      {"function f() local s = string.rep('', 1e15) while true do end end", "f", "Zeitlimit"},
      {"function f() return table.concat(setmetatable({}, {__index = function() return '' end}), '', 1, 1e15) end",
       "f", "zu viele Elemente"},
      {"function f() return table.concat(setmetatable({}, {__index = rawlen}), '', 1, 1e15) end", "f",
       "zu viele Elemente"},
      {"function f() table.insert(setmetatable({}, {__len = function() return 1e15 end, __index = rawlen, "
       "__newindex = type}), 1, 0) end",
       "f", "zu viele Elemente"},
      {"function f() table.remove(setmetatable({}, {__len = function() return 1e15 end, __index = rawlen, "
       "__newindex = type}), 1) end",
       "f", "zu viele Elemente"},
      {"function f() table.sort(setmetatable({}, {__len = function() return 2^31 - 2 end, __index = rawlen, "
       "__newindex = type})) end",
       "f", "zu viele Elemente"},
  };
  for (const Case& c : cases) {
    const auto r = RunBounded(c.script, 30, [&]() -> std::string {
      ScriptSession s;
      s.SetTimeBudget(std::chrono::milliseconds(100));
      const bool loaded = s.AddMacro(c.script);
      bool ok = loaded;
      if (*c.call != 0 && loaded) {
        double v = 0;
        std::string t;
        ok = std::string(c.call) == "f" ? s.Call(c.call, {}, &v, &t) : s.RunEvent(c.call, {"a", "b"});
      }
      if (ok) return "lief durch ohne Fehler";
      if (!Has(s.LastError(), c.expected)) return "Fehler: " + s.LastError();
      s.Clear();  // would run a finalizer that loops
      return "";
    });
    EXPECT_EQ(r.failure, "") << c.script;
  }
}

// The lines of one pass share one budget of a few call budgets: of twenty
// runaway lines the first ones spend it, the others fail without running.
TEST(ScriptSandbox, ACalculationsLinesShareOneBudget) {
  const auto r = RunBounded("zwanzig Zeilen", 30, []() -> std::string {
    ScriptSession s;
    s.SetTimeBudget(std::chrono::milliseconds(100));
    if (!s.AddMacro("calls = 0\nfunction forever() calls = calls + 1 while true do end end\n"
                    "function count() return calls end\n"))
      return s.LastError();
    std::string body = "\\cf1 ";
    for (int i = 0; i < 20; ++i) body += "x" + std::to_string(i) + " = @forever() = 0\\par\r\n";
    body += "\\cf0\\par\r\n";
    std::vector<CFormula> f;
    ComputeSandbox(DocSandbox(body), &s, &f);
    if (f.size() != 20) return "Zeilen: " + std::to_string(f.size());
    for (const CFormula& line : f)
      if (!Has(line.warning.strText, "Zeitlimit")) return "Warnung: " + line.warning.strText;
    double n = 0;
    std::string t;
    if (!s.Call("count", {}, &n, &t)) return "danach: " + s.LastError();
    if (n != ScriptSession::kPassBudgets) return "gestartet: " + std::to_string(n);
    return "";
  });
  EXPECT_EQ(r.failure, "");
}

// A 30 MB text result inside the 64 MB cap: the program keeps a cut copy
// with a note, and the process stays within a small multiple of the cap.
TEST(ScriptSandbox, TextResultsAreCutAndMemoryStaysNearTheCap) {
  const auto r = RunBounded("30 MB Text", 60, []() -> std::string {
    ScriptSession s;
    if (s.MemoryLimit() != (64u << 20)) return "Grenze";
    if (!s.AddMacro("function big() return 1, string.rep('\xC3\xA4', 15e6) end\n"
                    "function bad() error(string.rep('\xC3\xA4', 15e6)) end\n"))
      return s.LastError();
    std::vector<CFormula> f;
    const std::string out = ComputeSandbox(DocSandbox("\\cf1 x = @big() = 0 [ ]\\par\r\ny = @bad() = 0\\cf0\\par\r\n"), &s, &f);
    if (f.size() != 2) return "Zeilen";
    if (!Has(f[0].warning.strText, "gekürzt")) return "keine Warnung: " + f[0].warning.strText;
    if (!Has(out, "x = @big() = 1") || !Has(out, "] [\\u228?\\u228?")) return "Notiz fehlt: " + out.substr(0, 300);
    // 64 KiB of "ä" written as "\u228?": 32 Ki characters of 7 bytes.
    if (out.size() > 300000) return "Text zu lang: " + std::to_string(out.size());
    if (f[1].warning.strText.size() > ScriptSession::kMaxErrorText + 8) return "Fehlertext zu lang";
    return "";
  });
  EXPECT_EQ(r.failure, "");
  EXPECT_LT(r.maxRssGrowthKb, 4L * 64 * 1024) << "peak memory beyond four times the cap";
}

// Valid Lua is never taken for another language; Basic still is.
TEST(ScriptSandbox, ValidLuaIsRunAsLua) {
  const char* const lua[] = {
      "local dim = 2\nfunction f() return dim end",
      "function a() return 1 end function b() return 2 end",
      "function f() return 1 end function g() return 2 end\nsub = 3\n",
      "-- Option Explicit\nfunction f() return 1 end",
      "sub = 1\nfunction f() return sub end",
  };
  for (const char* text : lua) {
    EXPECT_FALSE(ScriptSession::IsForeignScript(text)) << text;
    ScriptSession s;
    EXPECT_TRUE(s.AddMacro(text)) << text << ": " << s.LastError();
  }
  const char* const basic[] = {
      "Dim x\nx = 2\n",
      "Sub OnInitDocument(a, b)\nEnd Sub\n",
      "Function Area(b, h)\n  Area = b * h\nEnd Function\n",
      "Option Explicit\nDim a As Double\n",
  };
  for (const char* text : basic) EXPECT_TRUE(ScriptSession::IsForeignScript(text)) << text;
}

// The bounds leave ordinary work alone: the wrapped library functions keep
// Lua's meaning.
TEST(ScriptSandbox, LibraryFunctionsKeepTheirMeaning) {
  ScriptSession s;
  ASSERT_TRUE(s.AddMacro(R"(
    function text()
      local t = {3, 1, 2}
      table.insert(t, 4)
      table.insert(t, 1, 0)
      local r = table.remove(t, 2)
      table.sort(t, function(a, b) return a > b end)
      local m = {}
      table.move({7, 8, 9}, 2, 3, 1, m)
      local key, value = ('breite = 0.30 m'):match('^(%w+)%s*=%s*(.-)$')
      local g = ('a,b,,c'):gsub(',', ';')
      local words = {}
      for w in ('eins zwei drei'):gmatch('%a+') do words[#words + 1] = w end
      return 0, table.concat(t, ',') .. '|' .. r .. '|' .. table.concat(m, ',') .. '|' .. key .. '=' .. value ..
                '|' .. g .. '|' .. table.concat(words, '+') .. '|' .. ('ab'):rep(3, '-') .. '|' ..
                tostring(('x.y'):find('.', 1, true)) .. '|' .. #string.rep('', 5) .. '|' .. table.concat({}, ',')
    end
    function obj()
      local mt = {__index = {val = 5}}
      local o = setmetatable({}, mt)
      return o.val
    end
  )")) << s.LastError();
  double v = 0;
  std::string t;
  ASSERT_TRUE(s.Call("text", {}, &v, &t)) << s.LastError();
  EXPECT_EQ(t, "4,2,1,0|3|8,9|breite=0.30 m|a;b;;c|eins+zwei+drei|ab-ab-ab|2|0|");
  ASSERT_TRUE(s.Call("obj", {}, &v, &t)) << s.LastError();
  EXPECT_EQ(v, 5.0);
}

TEST(ScriptSandbox, PatternCostFollowsTheQuantifiers) {
  // No quantifier: every start, every item.
  EXPECT_EQ(ScriptSession::MatchCost("abc", 9, false), 10.0 * 4);
  // Anchored, one quantifier: its every length.
  EXPECT_EQ(ScriptSession::MatchCost("^a*", 9, false), 10.0 * 2);
  EXPECT_EQ(ScriptSession::MatchCost(".-.-b", 9, false), 10.0 * 10 * 10 * 4);
  EXPECT_EQ(ScriptSession::MatchCost("[%]]?", 9, false), 10.0 * 2 * 2);
  EXPECT_EQ(ScriptSession::MatchCost("abc", 9, true), 10.0 * 4);
  EXPECT_GT(ScriptSession::MatchCost("%b()", 9, false), 10.0 * 9);
}

}  // namespace
