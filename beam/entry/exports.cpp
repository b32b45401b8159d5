// The library's three entry points, called by the host with C linkage.
#include "beam/entry/exports.h"
#include "beam/entry/startup.h"
#include "beam/entry/dialog_commands.h"

#include <cstdint>
#include <mutex>

#include "platform/msg/msg.h"
#include "platform/objects/objects.h"
#include "platform/routines/routines.h"
#include "services/calldoc/calldoc.h"

namespace grum::entry {

namespace {
std::mutex g_tipMu;
ShowRtfTip* g_tip = nullptr;  // the host owns it; a later registration replaces it
CalcOutcome g_outcome;

// Dialog commands need the module's dialogs, which this build does not have:
// a window id never names a "CGrumDlg" here, so the command has no effect.
void ReportNoDialog(const std::string& command) {
  MessageBox("Der Befehl '" + command + "' braucht die Eingabedialoge, die in dieser Version nicht verfügbar sind.",
             "", MB_OK | MB_ICONINFORMATION);
}
}  // namespace

void ShowPageHelp(const std::string& file) {
  std::lock_guard lock(g_tipMu);
  if (g_tip && g_tip->show) g_tip->show(file);
}

const CalcOutcome& LastCalcOutcome() { return g_outcome; }

DialogCommandHandler& DialogCommandSeam() {
  static DialogCommandHandler handler;
  return handler;
}

CalcOutcome& MutableCalcOutcome() { return g_outcome; }

}  // namespace grum::entry

namespace {

struct Command {
  const char* name;
  std::vector<std::string_view> types;  // "" = any type
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> kCommands = {
      {"PreTranslateMessage", {"MSG*"}},
      {"CreateInputDlg", {"CWnd*"}},
      {"CreatePreviewDlg", {"CWnd*", "CWnd*", "BOOL"}},
      {"SetData", {"CWnd*", "int"}},
      {"GetData", {"CWnd*", "int"}},
      {"CreateEmptyDoc", {"CWnd*"}},
      {"FormDueCombinations", {"CWnd*"}},
      {"SilentCalc", {"int"}},
      {"PositionInfo", {"int"}},
      {"Annotation", {"CWnd*", "CString*", "BOOL"}},
      {"PosAnnotation", {"CWnd*", "CString*", "BOOL"}},
      {"RegisterShowRtfTip", {"TYPE_SHOWRTFTIP"}},
      {"CanExportTo", {"vecExportToStruct*", ""}},
      {"Export", {"int", "CString*", "CString*", "CString*"}},
  };
  return kCommands;
}

}  // namespace

extern "C" {

int interfaceFunc(RIDOZ_HANDLE cmdDoc) {
  try {
    grum::entry::EnsureStarted();
    const std::string action = CallDocGetAction(cmdDoc);
    for (const Command& c : Commands()) {
      if (action != c.name) continue;
      std::vector<std::int32_t> v;
      if (!grum::calldoc::ReadParams(cmdDoc, c.types, v)) return 0;
      const std::string name = c.name;
      if (name == "SilentCalc") {
        grum::entry::RunSilentCalc(static_cast<RDoc>(v[0]), cmdDoc);
        return 1;
      }
      if (name == "PositionInfo") return grum::entry::WritePositionInfo(static_cast<RDoc>(v[0]), cmdDoc) ? 1 : 0;
      // Without a dialog (window 0) the empty position is made from the
      // module's defaults alone.
      if (name == "CreateEmptyDoc" && v[0] == 0) return static_cast<int>(grum::entry::CreateEmptyPosition());
      if (name == "RegisterShowRtfTip") {
        bool ok = true;
        auto* tip = grum::calldoc::ObjectParam<grum::entry::ShowRtfTip>(v[0], "TYPE_SHOWRTFTIP", &ok);
        if (!ok) return 0;
        std::lock_guard lock(grum::entry::g_tipMu);
        grum::entry::g_tip = tip;
        return 1;
      }
      if (name == "CanExportTo") {
        bool ok = true;
        auto* list = grum::calldoc::ObjectParam<grum::entry::vecExportToStruct>(v[0], "vecExportToStruct*", &ok);
        if (!ok) return 0;
        if (list) list->clear();
        return 1;
      }
      if (name == "Export") {
        MessageBox("Export wird von diesem Modul in der vorliegenden Version nicht unterstützt.", "", MB_OK);
        return 0;
      }
      // Everything else needs a dialog window of this module.
      if (const auto& dialogs = grum::entry::DialogCommandSeam(); dialogs)
        if (const std::optional<int> r = dialogs(name, v, cmdDoc)) return *r;
      grum::entry::ReportNoDialog(name);
      return (name == "CreateEmptyDoc" || name == "CreateInputDlg" || name == "CreatePreviewDlg" ||
              name == "PreTranslateMessage")
                 ? 0
                 : 1;
    }
    grum::calldoc::ReportNotImplemented(cmdDoc);
    return 0;
  } catch (...) {
    MessageBox("Interner Fehler in der Befehlsschnittstelle.", "", MB_OK | MB_ICONERROR);
    return 0;
  }
}

}  // extern "C"

namespace {
// The program record names the routines by library and routine name; the
// library makes them known in-process as soon as it is loaded.
__attribute__((constructor)) void RegisterRoutines() {
  using grum::routines::Routine;
  grum::routines::Register("libgrum.so", "interfaceFunc", reinterpret_cast<Routine>(&interfaceFunc));
  grum::routines::Register("libgrum.so", "calcFunc", reinterpret_cast<Routine>(&calcFunc));
  grum::routines::Register("libgrum.so", "RtfGrum", reinterpret_cast<Routine>(&RtfGrum));
}
}  // namespace
