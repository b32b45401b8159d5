// Arbitrary bytes as Lua source: loaded as a document's script (with its
// events and a formula line calling it) and as the body of a formula
// function. Nothing may crash or abort, every call must end within its
// budget, the interpreter stays under its memory cap, and what the program
// copies of the results stays small.
//
// The input is also the maker's macro file, loaded with the user's macro
// file and a document script as a position's session is.
//
// Run with a dictionary of Lua's words: -dict=fuzz/script.dict
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "docbase/formula/parser.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/core/pretext_run.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "doceditor/core/script_session.h"

namespace {

using grum::doceditor::ScriptSession;

constexpr auto kBudget = std::chrono::milliseconds(40);
constexpr std::size_t kCap = 16u << 20;
// Every call of one input together (three sessions), with room for one
// bounded library call (a pattern within its step limit) past its budget.
// Counted in the process's processor time: on a busy machine the wall clock
// runs on while the process waits.
constexpr double kInputBoundSeconds = 12.0;

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "script_fuzz: %s\n", what);
  std::abort();
}

void Session(ScriptSession& s) {
  s.SetTimeBudget(kBudget);
  s.SetMemoryLimit(kCap);
}

void Calls(ScriptSession& s) {
  double v = 0;
  std::string t;
  for (const char* name : {"f", "g", "OnInitDocument"}) {
    s.Call(name, {1.0, -2.5}, &v, &t);
    Check(t.size() <= ScriptSession::kMaxTextResult, "text result not cut");
    Check(s.LastError().size() <= ScriptSession::kMaxErrorText + 8, "error text not cut");
    Check(s.MemoryInUse() <= s.MemoryLimit(), "memory cap exceeded");
  }
}

// A pre-text with formula lines that call the script.
void Lines(ScriptSession& s) {
  const std::string doc =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red7\\green13\\blue255;}\\pard\\cf1 "
      "a = @f(1;2) = 0 [ ]\\par b = @g() = 0\\par c = @f(@g();3) = 0\\cf0\\par}";
  CRtfBufferList list;
  grum::doceditor::SetBufferText(list, doc);
  std::vector<grum::doceditor::CFormula> formulas;
  CZEPParser parser;
  grum::doceditor::EvaluateFormulas(list, grum::doceditor::kFormulaColour, formulas, &s, nullptr, &parser, -1,
                                    nullptr);
  // Three notes at most, each cut and escaped (at most 8 bytes a byte).
  Check(std::string(grum::doceditor::BufferText(list)).size() < doc.size() + 3 * (8 * ScriptSession::kMaxTextResult + 8 * ScriptSession::kMaxErrorText + 256),
        "evaluated text too long");
}

// The suite's folder of the macro files, private to this process.
const std::string& SuiteFolder() {
  static const std::string folder = [] {
    const std::string home = grum::fs::MakeTempFolder(grum::fs::TempDir(), "grum-fuzz-script-");
    Check(!home.empty(), "no temporary folder");
    setenv("GRUM_HOME", home.c_str(), 1);
    setenv("GRUM_SHARE", home.c_str(), 1);
    static grum::msg::QuietSink sink;
    grum::msg::SetSink(&sink);
    FILE* user = std::fopen((home + "/ScriptUSER.lua").c_str(), "wb");
    Check(user != nullptr, "no user macro file");
    std::fputs("function g(...)\n  if f then return f(...) end\n  return 0\nend\n", user);
    std::fclose(user);
    return home;
  }();
  return folder;
}

void MacroFiles(const std::string& text) {
  const std::string maker = SuiteFolder() + "/ScriptZEP.lua";
  FILE* out = std::fopen(maker.c_str(), "wb");
  Check(out != nullptr, "no maker macro file");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  CVeskSubData doc;
  doc.VBScript = "function OnInitDocument(name, folder)\n  return g(name)\nend\n";
  ScriptSession s;
  Session(s);
  grum::doceditor::MacroLoadError error;
  error.line = -1;
  if (!grum::doceditor::LoadMacroFiles(doc, s, true, &error)) {
    Check(error.file == maker || error.file.empty(), "the error names another file");
    Check(error.line >= 0, "the error has no line");
    Check(error.text.size() <= ScriptSession::kMaxErrorText + 8, "error text not cut");
  }
  s.RunEvent("OnInitDocument", {"Tr\xC3\xA4ger", "/pos"});
  Calls(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double start = CpuSeconds();
  {
    // The document's script.
    ScriptSession s;
    Session(s);
    s.AddMacro(text);
    s.RunEvent("OnInitDocument", {"Tr\xC3\xA4ger", "/pos"});
    s.RunEvent("OnStartCalculation", {"Tr\xC3\xA4ger", "/pos"});
    Calls(s);
    Lines(s);
    s.RunEvent("OnExitDocument", {"Tr\xC3\xA4ger", "/pos"});
    Check(s.MemoryInUse() <= s.MemoryLimit(), "memory cap exceeded");
    ScriptSession::IsForeignScript(text);
  }
  {
    // The same text as the body of formula functions.
    ScriptSession s;
    Session(s);
    if (s.AddMacro("function f(a, b)\n" + text + "\nend\nfunction g(...)\nreturn f(...)\nend\n")) {
      Calls(s);
      Lines(s);
    }
  }
  MacroFiles(text);
  Check(CpuSeconds() - start < kInputBoundSeconds, "input ran past its time bound");
  return 0;
}
