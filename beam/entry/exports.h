// The entry points the host loads from libgrum.so, and the objects the
// command interface exchanges with the host through the object registry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ridoz/ridoz.h"

class CGrumData;

extern "C" {
int interfaceFunc(RIDOZ_HANDLE cmdDoc);
int calcFunc(RIDOZ_HANDLE doc, int unused);
int RtfGrum(RIDOZ_HANDLE doc, int wantReport);
}

// Signatures as the host resolves them with dlsym.
using InterfaceFuncPtr = int (*)(RIDOZ_HANDLE);
using CalcFuncPtr = int (*)(RIDOZ_HANDLE, int);
using RtfFuncPtr = int (*)(RIDOZ_HANDLE, int);

namespace grum::entry {

// "TYPE_SHOWRTFTIP": the host's page-help callback, registered by the host
// under that type name.
struct ShowRtfTip {
  std::function<void(const std::string&)> show;
};

// "vecExportToStruct*": the list of export targets (two texts per entry).
struct ExportToEntry {
  std::string first, second;
};
using vecExportToStruct = std::vector<ExportToEntry>;

// Calls the registered page-help callback, if any.
void ShowPageHelp(const std::string& file);

// The outcome of the last calculation through calcFunc or "SilentCalc":
// true when results were written. The export's contract returns 1 always, so
// the host reads the status here.
struct CalcOutcome {
  bool calculated = false;
  std::vector<std::string> messages;
};
const CalcOutcome& LastCalcOutcome();

// How a "SilentCalc" ended. The command's result is 1 whatever happened, so
// the state is also written into the command document's root as the
// attribute kCalcStateAttr ("calculated", "unchanged", "noloadcase",
// "stopped"), where the host reads it.
enum class SilentCalcState { Calculated, Unchanged, NoLoadCase, Stopped };
inline constexpr const char* kCalcStateAttr = "calcState";
// Runs "SilentCalc" on `doc`; with a command document, writes the state and,
// after a complete or unchanged run, the summary (element "summary") into its root.
// A command that asks for the report (docbase's kReportRequestAttr) gets it
// staged and named in its root.
SilentCalcState RunSilentCalc(RDoc doc, RDoc cmdDoc = 0);
// The run as the position's own settings say, nothing staged.
SilentCalcState RunSilentCalcAsStored(RDoc doc, RDoc cmdDoc = 0);

// The report routine behind the export RtfGrum (document, flag): it lives
// above the beam (it draws and reads the whole position), so the module
// library installs it at start-up (ModuleStartup). 1 = written.
using ReportRoutine = int (*)(RDoc doc, int flag);
ReportRoutine& ReportRoutineSeam();

// "PositionInfo" (document): element "positionInfo" in the command
// document's root with "norm", "normName", "loadCases", "combinations",
// "supports", "loads", "results" ("valid", "stale", "damaged" or "none") and one child
// "field" per field ("length" m; section "b", "h" and for a T-beam "bf",
// "hf" in cm; "tBeam", "haunch"). Nothing is calculated or changed.
bool WritePositionInfo(RDoc doc, RDoc cmdDoc);
// The design code as a person names it.
std::string DesignCodeName(int norm);

// A new document holding an empty position with the module's defaults
// ("CreateEmptyDoc" without a dialog); the caller owns it.
RDoc CreateEmptyPosition();
// What a new position starts with beyond the data's defaults: every report
// chapter on, pictures as wide as the examples', DIN EN 1992 and a start
// support that holds the beam vertically.
inline constexpr double kNewPositionPictureWidth = 16.0;
inline constexpr int kNewPositionNorm = 1;
void StartLikeTheExamples(CGrumData& data);

}  // namespace grum::entry
