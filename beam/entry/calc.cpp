// calcFunc, RtfGrum, "SilentCalc" and "CreateEmptyDoc": the calculation, the
// report and the empty position.
#include <exception>
#include <memory>
#include <optional>

#include "beam/calc/calculation.h"
#include "beam/calc/summary.h"
#include "beam/data/grumdata.h"
#include "beam/entry/exports.h"
#include "beam/entry/startup.h"
#include "platform/msg/msg.h"
#include "services/progdb/progdb.h"

namespace grum::entry {
CalcOutcome& MutableCalcOutcome();

namespace {

// Collects the messages of one run while passing them on to the sink in force.
class TeeSink : public grum::msg::Sink {
 public:
  TeeSink(grum::msg::Sink& next, std::vector<std::string>& out) : next_(next), out_(out) {}
  int Show(const grum::msg::Message& m) override {
    out_.push_back(m.text);
    return next_.Show(m);
  }

 private:
  grum::msg::Sink& next_;
  std::vector<std::string>& out_;
};

const char* StateName(SilentCalcState s) {
  switch (s) {
    case SilentCalcState::Calculated: return "calculated";
    case SilentCalcState::Unchanged: return "unchanged";
    case SilentCalcState::NoLoadCase: return "noloadcase";
    case SilentCalcState::Stopped: break;
  }
  return "stopped";
}

// The summary of the last complete run of calcFunc in this process.
std::optional<grum::beam::CalcSummary> g_summary;

}  // namespace

SilentCalcState RunSilentCalc(RDoc doc, RDoc cmdDoc) {
  CalcOutcome& outcome = MutableCalcOutcome();
  outcome = {};
  g_summary.reset();
  TeeSink tee(grum::msg::CurrentSink(), outcome.messages);
  grum::msg::ScopedSink scoped(&tee);
  SilentCalcState state = SilentCalcState::Stopped;
  std::optional<grum::beam::CalcSummary> summary;
  try {
    auto data = std::make_unique<CGrumData>();
    data->doc = doc;
    data->ReadFromDoc(doc);
    data->SilentCalc();
    const CalcStatus s = data->lastCalcStatus;
    const bool known = GlobalProgDB().FindModule(data->progname, data->modulename) != nullptr;
    if (s.bCalculated != 0) {
      state = SilentCalcState::Calculated;
      summary = g_summary;
    } else if (known && doc != 0 && s.bCheckPassed == 0 && s.bNoResult == 0 && s.bCancelled == 0 &&
               !data->IsCalculationNeeded()) {
      // Nothing changed since the last complete run: its results stand.
      state = SilentCalcState::Unchanged;
    } else if (known && doc != 0 && (s.bNoResult != 0 || s.bCheckPassed == 0) && data->maxLF < 1) {
      // Without a load case the input check stops the run as well: the
      // position has nothing to calculate.
      state = SilentCalcState::NoLoadCase;
    }
    if (!summary && cmdDoc != 0) {
      if (state == SilentCalcState::Unchanged) {
        // Nothing ran: the data read above holds the stored results.
        summary = grum::beam::Summarize(*data);
      } else if (state == SilentCalcState::Calculated) {
        // Another routine calculated: its results are only in the document.
        CGrumData results;
        results.ReadFromDoc(doc);
        summary = grum::beam::Summarize(results);
      }
    }
  } catch (const std::exception& ex) {
    state = SilentCalcState::Stopped;
    MessageBox(std::string("Interner Fehler in der Berechnung: ") + ex.what(), "", MB_OK | MB_ICONERROR);
  } catch (...) {
    state = SilentCalcState::Stopped;
    MessageBox("Interner Fehler in der Berechnung.", "", MB_OK | MB_ICONERROR);
  }
  outcome.calculated = state == SilentCalcState::Calculated || state == SilentCalcState::Unchanged;
  if (const RElem root = RIDOZ_GetRootElement(cmdDoc)) {
    RIDOZ_SetString(root, kCalcStateAttr, StateName(state));
    if (summary && outcome.calculated) grum::beam::WriteSummary(root, *summary);
  }
  return state;
}

ReportRoutine& ReportRoutineSeam() {
  static ReportRoutine routine = nullptr;
  return routine;
}

RDoc CreateEmptyPosition() {
  auto data = std::make_unique<CGrumData>();  // holds the defaults
  data->progname = "GRUM";
  const RDoc doc = RIDOZ_CreateDoc("root");
  data->doc = doc;
  data->SaveToDoc(doc);
  return doc;
}

}  // namespace grum::entry

extern "C" {

int calcFunc(RIDOZ_HANDLE doc, int /*unused*/) {
  try {
    grum::entry::EnsureStarted();
    auto& outcome = grum::entry::MutableCalcOutcome();
    grum::beam::CalcSummary summary;
    outcome.calculated = grum::beam::RunCalculation(doc, nullptr, &summary) == grum::beam::CalcOutcomeKind::Done;
    if (outcome.calculated) grum::entry::g_summary = summary;
    else grum::entry::g_summary.reset();
  } catch (...) {
    // Nothing may reach the host: the run has reported what it could.
  }
  return 1;
}

// The report routine is installed by the module library's start-up; a
// program without it says so and writes nothing.
int RtfGrum(RIDOZ_HANDLE doc, int wantReport) {
  try {
    grum::entry::EnsureStarted();
    if (const grum::entry::ReportRoutine routine = grum::entry::ReportRoutineSeam()) return routine(doc, wantReport);
    if (wantReport != 0)
      MessageBox("Die Ausgabe ist in dieser Version noch nicht verfügbar.", "GRUM", MB_ICONWARNING);
  } catch (...) {
  }
  return 0;
}

}  // extern "C"
