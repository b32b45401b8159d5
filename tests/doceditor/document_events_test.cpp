// The document's script around reading and writing a position: OnInitDocument
// after the pre-text was read, OnExitDocument after it was written, both with
// the position's name and folder, in the one session the document keeps; a
// script that fails in them costs the document nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "doceditor/core/formula_lines.h"
#include "doceditor/core/pretext_run.h"
#include "doceditor/core/script_session.h"
#include "services/settings/regsettings.h"
#include "tests/docbase/position_support.h"
#include "tests/doceditor/bounded.h"

using namespace grum::doceditor;
using grum::test::CTestPosition;

namespace {

namespace fs = std::filesystem;

constexpr const char* kText =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red7\\green13\\blue255;}\\pard\\cf1 "
    "n = @events() = 0.00\\cf0\\par}";

class DocumentEvents : public grum::test::PositionTest {
 protected:
  void SetUp() override {
    PositionTest::SetUp();
    InstallPreTextWriter();
  }

  // A position with a pre-text and `script`, saved as `file`.
  void SavePosition(const std::string& script, const std::string& file) {
    CTestPosition p;
    SetBufferText(p.veskData.rtf, kText);
    p.veskData.isEmpty = 0;
    p.veskData.VBScript = script;
    p.veskData.exportValues = {{"Lasten\\g", "g", "kN", 2.5}};
    // Runaway events end after this budget (the same rule as for lines).
    DocumentSession(p.veskData, false).SetTimeBudget(std::chrono::milliseconds(100));
    const RDoc d = NewDoc();
    p.SaveToDoc(d);
    ASSERT_TRUE(RIDOZ_SaveDocAs(d, file));
  }

  // The session's record of the events: their count and their texts.
  static std::string Events(CVeskSubData& doc) {
    double n = 0;
    std::string text;
    ScriptSession& s = DocumentSession(doc, false);
    if (!s.Call("events", {}, &n, &text)) return "error: " + s.LastError();
    return std::to_string(static_cast<int>(n)) + " " + text;
  }
};

constexpr const char* kRecorder =
    "local log = {}\n"
    "function OnInitDocument(name, folder) log[#log + 1] = 'init ' .. name .. ' in ' .. folder end\n"
    "function OnExitDocument(name, folder) log[#log + 1] = 'exit ' .. name .. ' in ' .. folder end\n"
    "function OnStartCalculation(name, folder) log[#log + 1] = 'start ' .. name .. ' in ' .. folder end\n"
    "function events() return #log, table.concat(log, '; ') end\n";

// Name and folder reach the events as they are (a folder with a quote and a
// backslash included); what the script keeps from reading is still there
// when it writes and when the formula lines call it.
TEST_F(DocumentEvents, ReadAndWriteRaiseTheEventsWithNameAndFolder) {
  const fs::path folder = home_.path() / "Pos \"B\" \\ 2";
  fs::create_directories(folder);
  const std::string file = (folder / "Tr\xC3\xA4ger.tkx").string();
  SavePosition(kRecorder, file);

  const RDoc d = Track(RIDOZ_OpenDoc(file));
  ASSERT_NE(d, 0u);
  CTestPosition p;
  p.doc = d;
  p.ReadFromDoc(d);
  const std::string where = "Tr\xC3\xA4ger in " + folder.string();
  EXPECT_EQ(Events(p.veskData), "1 init " + where);

  p.SaveToDoc(d);
  EXPECT_EQ(Events(p.veskData), "2 init " + where + "; exit " + where);
  EXPECT_EQ(RIDOZ_GetDoubleByPath(d, "exports\\folder\\value", "val", 0), 2.5) << "written before the event";

  // The calculation runs in the same session: the line counts the two events
  // and the start of the calculation, which got the same name and folder.
  Calculate(p.veskData, p.veskData.rtf, kFormulaColour, -1);
  EXPECT_NE(std::string(BufferText(p.veskData.rtf)).find("n = @events() = 3.00"), std::string::npos)
      << BufferText(p.veskData.rtf);
  EXPECT_EQ(Events(p.veskData), "3 init " + where + "; exit " + where + "; start " + where);

  // Read again, the session starts afresh.
  CTestPosition again;
  again.ReadFromDoc(d);
  EXPECT_EQ(Events(again.veskData), "1 init " + where);
  EXPECT_EQ(messages_.count(), 0u);
}

// A document without a position raises no events and makes no session.
TEST_F(DocumentEvents, OnlyADocumentOfAPositionRaisesThem) {
  const std::string file = (home_.path() / "A.tkx").string();
  SavePosition(kRecorder, file);
  const RDoc d = Track(RIDOZ_OpenDoc(file));
  CVeskSubData alone;
  alone.ReadFromDoc(RIDOZ_GetHandleByPath(d, "input\\Vesk"));
  EXPECT_EQ(alone.scriptSession, nullptr);
  alone.WriteToDoc(RIDOZ_GetHandleByPath(d, "input\\Vesk"), RIDOZ_GetHandleByPath(d, "exports"));
  EXPECT_EQ(alone.scriptSession, nullptr);
}

// Scripts that fail in the events: the position reads and writes exactly as
// without a script, and the script text itself is kept.
TEST_F(DocumentEvents, FailingScriptsLoseNothing) {
  // Read, checked and written again; the script text blanked in what is
  // returned, so that positions with and without a script compare.
  auto readAndWrite = [&](const std::string& script) -> std::string {
    const std::string file = (home_.path() / "pos.tkx").string();
    SavePosition(script, file);
    const RDoc d = Track(RIDOZ_OpenDoc(file));
    if (d == 0) return "not saved";
    CTestPosition p;
    p.doc = d;
    // Runaway events end after this budget (the same rule as for lines).
    DocumentSession(p.veskData, false).SetTimeBudget(std::chrono::milliseconds(100));
    EXPECT_NO_THROW(p.ReadFromDoc(d)) << script;
    EXPECT_EQ(p.veskData.VBScript, script);
    EXPECT_EQ(BufferText(p.veskData.rtf), std::string(kText));
    EXPECT_EQ(p.veskData.exportValues.size(), 1u) << script;
    const RDoc out = NewDoc();
    EXPECT_NO_THROW(p.SaveToDoc(out)) << script;
    const RElem vesk = RIDOZ_GetHandleByPath(out, "input\\Vesk");
    EXPECT_EQ(RIDOZ_GetBinDataVector(vesk, "VBScript"), std::vector<unsigned char>(script.begin(), script.end()));
    RIDOZ_SetBinData(vesk, "VBScript", 0, "", 1);
    return RIDOZ_SaveDocToString(out);
  };
  const std::string plain = readAndWrite("");
  EXPECT_NE(plain.find("<value desc=\"Lasten\\g\" varName=\"g\" val=\"2.5\""), std::string::npos) << plain;

  const char* const scripts[] = {
      "function OnInitDocument() error('kaputt') end\nfunction OnExitDocument() error('kaputt') end\n",
      "function OnInitDocument(\n",  // does not load
      "OnInitDocument = 5\nOnExitDocument = 'x'\n",
      "function OnInitDocument() os.exit(1) end\nfunction OnExitDocument() io.open('x', 'w') end\n",
      "function OnInitDocument() while true do end end\nfunction OnExitDocument() while true do end end\n",
      "function OnInitDocument() local t = {} while true do t[#t + 1] = string.rep('x', 1e6) end end\n",
      // Every later lookup of a global raises: reading ended in abort().
      "function OnInitDocument() setmetatable(_G, {__index = function() error() end}) end\n",
  };
  for (const char* script : scripts) EXPECT_EQ(readAndWrite(script), plain) << script;
  EXPECT_EQ(messages_.count(), 0u);
}

// Valid Lua that reads like Basic ("dim", two functions on one line) is run
// as the document's script, without a note about another language.
TEST_F(DocumentEvents, ValidLuaThatLooksLikeBasicRuns) {
  const std::string file = (home_.path() / "dim.tkx").string();
  SavePosition("local dim = 2\nfunction OnInitDocument() n = dim end function events() return n, 'dim' end\n", file);
  const RDoc d = Track(RIDOZ_OpenDoc(file));
  CTestPosition p;
  p.doc = d;
  p.ReadFromDoc(d);
  EXPECT_EQ(Events(p.veskData), "2 dim");
  EXPECT_EQ(messages_.count(), 0u);
}

// With the pre-text switched off ("bVesk" 0) the document's own events still
// run: they belong to reading and writing the document. The calculation's
// events and the formula lines run only with it on. Runaway scripts end
// within their budgets either way.
TEST_F(DocumentEvents, EventsWithThePreTextOnOrOffStayBounded) {
  constexpr const char* kRunaway =
      "local log = {}\n"
      "local function forever() while true do pcall(function() while true do end end) end end\n"
      "function OnInitDocument() log[#log + 1] = 'init' forever() end\n"
      "function OnExitDocument() log[#log + 1] = 'exit' forever() end\n"
      "function OnStartCalculation() log[#log + 1] = 'start' forever() end\n"
      "function OnEndCalculation() log[#log + 1] = 'end' forever() end\n"
      "function events() forever() end\n"
      "function logged() return #log, table.concat(log, ' ') end\n";
  for (const int vesk : {0, 1}) {
    const auto r = grum::test::RunBounded("bVesk " + std::to_string(vesk), 60, [&]() -> std::string {
      GlobalSettings().SetInt("", "bVesk", vesk);
      const std::string file = (home_.path() / ("lauf" + std::to_string(vesk) + ".tkx")).string();
      SavePosition(kRunaway, file);
      const RDoc d = RIDOZ_OpenDoc(file);
      if (d == 0) return "nicht gespeichert";
      CTestPosition p;
      p.doc = d;
      DocumentSession(p.veskData, false).SetTimeBudget(std::chrono::milliseconds(100));
      p.ReadFromDoc(d);
      p.SaveToDoc(d);
      if (vesk != 0) Calculate(p.veskData, p.veskData.rtf, kFormulaColour, -1);
      double n = 0;
      std::string text;
      if (!DocumentSession(p.veskData, false).Call("logged", {}, &n, &text)) return "logged";
      RIDOZ_CloseDoc(d);
      const std::string want = vesk != 0 ? "4 init exit start end" : "2 init exit";
      const std::string got = std::to_string(static_cast<int>(n)) + " " + text;
      return got == want ? "" : "Ereignisse: " + got;
    });
    EXPECT_EQ(r.failure, "") << vesk;
  }
}

}  // namespace
