#include "app/host/commands.h"
#include "platform/loc/loc.h"

#include "app/host/module.h"
#include "docbase/base/calculate.h"
#include "platform/atomic/atomic_file.h"
#include "platform/fs/fs.h"
#include "platform/lock/file_lock.h"
#include "services/calldoc/calldoc.h"
#include "platform/msg/msg.h"
#include "platform/ridoz/ridoz.h"
#include "platform/rtf/rtf_text.h"
#include "services/files/files.h"
#include "services/materials/grades.h"
#include "services/materials/lomi.h"
#include "services/materials/lomi_zep.h"
#include "services/progdb/progdb.h"
#include "services/text/text.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <vector>

namespace grum::host {

namespace {

// How long a second program on the same position waits for the first one.
constexpr std::chrono::milliseconds kLockWait{3000};


// Fields, sections, counts and the state of the results, as the module read them.
void PrintPositionInfo(RElem pi, std::ostream& out) {
  out << "Norm: " << RIDOZ_GetString(pi, "normName") << "\n";
  std::string spans;
  double total = 0.0;
  int n = 0;
  for (RElem f = RIDOZ_FindFirstChild(pi, "field"); f != 0; f = RIDOZ_FindNextChild(f, "field")) {
    const double l = RIDOZ_GetDouble(f, "length");
    spans += (n == 0 ? "" : " + ") + grum::rtf::FormatFixed(l, 2);
    total += l;
    ++n;
  }
  out << "Felder: " << n;
  if (n > 0) out << " (" << spans << " m, zusammen " << grum::rtf::FormatFixed(total, 2) << " m)";
  out << "\n";
  n = 0;
  for (RElem f = RIDOZ_FindFirstChild(pi, "field"); f != 0; f = RIDOZ_FindNextChild(f, "field")) {
    ++n;
    const bool t = RIDOZ_GetInt(f, "tBeam") != 0;
    out << "  Feld " << n << ": " << (t ? "Plattenbalken" : "Rechteck") << " b/h = "
        << grum::rtf::FormatFixed(RIDOZ_GetDouble(f, "b"), 1) << "/" << grum::rtf::FormatFixed(RIDOZ_GetDouble(f, "h"), 1)
        << " cm";
    if (t)
      out << ", Platte " << grum::rtf::FormatFixed(RIDOZ_GetDouble(f, "bf"), 1) << "/"
          << grum::rtf::FormatFixed(RIDOZ_GetDouble(f, "hf"), 1) << " cm";
    if (RIDOZ_GetInt(f, "haunch") != 0) out << ", mit Voute";
    out << "\n";
  }
  out << "Lager: " << RIDOZ_GetInt(pi, "supports") << ", Lasten: " << RIDOZ_GetInt(pi, "loads")
      << ", Lastfälle: " << RIDOZ_GetInt(pi, "loadCases") << ", Lastkombinationen: " << RIDOZ_GetInt(pi, "combinations")
      << "\n";
  const std::string results = RIDOZ_GetString(pi, "results");
  out << "Ergebnisse: "
      << (results == "valid"     ? "vorhanden; sie gehören zur Eingabe"
          : results == "stale"   ? "veraltet; die Eingabe wurde seit der letzten Berechnung geändert"
          : results == "damaged" ? "beschädigt; sie werden nicht verwendet, die nächste Berechnung ersetzt sie"
                                 : "keine; die Position ist nicht berechnet")
      << "\n";
}
}  // namespace

bool CheckPositionPath(const std::string& file, std::ostream& err) {
  // A folder would be read as an endless file and a FIFO would block: only a
  // regular file (after following links) is read at all. A missing one gets
  // the same words from every command.
  if (const std::string why = grum::fs::UnreachableFileText(file); !why.empty()) {
    err << why << "\n";
    return false;
  }
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    err << "Keine gewöhnliche Datei (Ordner, FIFO oder Gerät): " << file << "\n";
    return false;
  }
  return true;
}

namespace {
bool LoadModule(Module& m, std::ostream& err);

// Only this module's positions are read: another program's file would be
// taken in this module's terms.
bool IsOwnPosition(RDoc doc, std::ostream& err) {
  const std::string prog = RIDOZ_GetString(RIDOZ_GetRootElement(doc), "progname");
  if (prog == "GRUM") return true;
  err << "Die Datei ist keine Position dieses Moduls (Programm '" << prog << "' statt 'GRUM'); sie bleibt "
      << "unverändert.\n";
  return false;
}
void PrintMessages(const grum::msg::RecordingSink& sink, std::ostream& out);
}  // namespace

std::string VersionText() {
  int major = 0, minor = 0;
  std::sscanf(GRUM_VERSION, "%d.%d", &major, &minor);
  return fmt::format("grum {}.{:02d}", major, minor);
}

int CmdInfo(const std::string& file, std::ostream& out) { return CmdInfo(file, out, std::cerr); }

int CmdInfo(const std::string& file, std::ostream& out, std::ostream& err) {
  if (!CheckPositionPath(file, err)) return 2;
  RDoc doc = RIDOZ_OpenDoc(file);
  if (!doc) return 2;
  if (!IsOwnPosition(doc, err)) {
    RIDOZ_CloseDoc(doc);
    return 2;
  }
  RElem root = RIDOZ_GetRootElement(doc);
  out << "Position: " << RIDOZ_GetCompleteFileName(doc) << "\n";
  const std::string prog = RIDOZ_GetString(root, "progname");
  const std::string stored = RIDOZ_GetString(root, "version");
  const CProgDB::ModuleEntry* rec = GlobalProgDB().FindModule(prog, RIDOZ_GetString(root, "modulename"));
  out << "Programm: " << prog;
  if (rec != nullptr) out << " – " << rec->progName;
  if (!stored.empty()) out << ", gespeichert mit Version " << stored;
  out << "\n";
  if (RElem input = RIDOZ_FindFirstChild(root, "input")) {
    const std::string desc = RIDOZ_GetString(input, "posDesc");
    if (!desc.empty()) out << "Beschreibung: " << desc << "\n";
  }
  if (RElem info = RIDOZ_FindFirstChild(root, "info")) {
    const std::string comment = RIDOZ_GetString(info, "comment");
    if (!comment.empty()) out << "Bemerkung: " << comment << "\n";
    const std::string owner = RIDOZ_GetString(info, "owner");
    if (!owner.empty()) out << "Bearbeiter: " << owner << "\n";
  }
  // The beam itself is read by the module, as a calculation would read it.
  int code = 0;
  {
    grum::msg::RecordingSink sink;
    grum::msg::ScopedSink scoped(&sink);
    Module m;
    if (!LoadModule(m, err)) {
      code = 2;
    } else {
      const RDoc cmd = CreateCallDoc("PositionInfo", true);
      CallDocAddParam(cmd, "int", static_cast<std::int32_t>(doc));
      const bool ok = m.InterfaceFunc(cmd) == 1;
      const RElem pi = ok ? RIDOZ_FindFirstChild(RIDOZ_GetRootElement(cmd), "positionInfo") : 0;
      if (pi != 0) PrintPositionInfo(pi, out);
      else err << "Die Eingabe der Position konnte nicht gelesen werden.\n";
      RIDOZ_CloseDoc(cmd);
    }
    PrintMessages(sink, out);
  }
  RIDOZ_CloseDoc(doc);
  return code;
}

int CmdModules(std::ostream& out) {
  const CProgDB& db = GlobalProgDB();
  out << "Moduldatenbank (" << GetSuiteRootFolder() << "/pi):\n";
  for (const CProgDB::ModuleEntry* r : db.Modules()) {
    std::string key = r->shortProgName;
    if (!r->shortModuleName.empty()) key += "/" + r->shortModuleName;
    out << fmt::format("{:<14} {:>6.2f}  {}\n", key, r->progVersion, r->progName);
    auto routine = [&](const char* what, const std::string& lib, const std::string& proc) {
      if (!lib.empty() || !proc.empty()) out << fmt::format("    {:<12} {} : {}\n", what, lib, proc);
    };
    routine("Schnittstelle", r->DLLName, r->ProcName);
    routine("Berechnung", r->calcDLLName, r->calcProcName);
    routine("Ausgabe", r->rtfDLLName, r->rtfProcName);
  }
  // Why a descriptor found in the folder gave no record.
  if (!db.Skipped().empty()) out << "Nicht übernommene Beschreibungen:\n";
  for (const CProgDB::SkippedDescriptor& s : db.Skipped()) out << fmt::format("  {}: {}\n", s.file, s.reason);
  return 0;
}

int CmdMaterials(const std::string& code, std::ostream& out) {
  grum::lomi::InstallZepFormulaEngine();
  std::vector<std::string> codes;
  if (code.empty()) codes = grum::lomi::KnownMaterialNorms();
  else codes.push_back(code);
  // People type "ec2" as often as "EC2": a known code matches in any case,
  // and so does the name the pages and reports show for it.
  const auto same = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
             return std::tolower(x) == std::tolower(y);
           });
  };
  if (!code.empty()) {
    for (const auto& n : grum::lomi::KnownMaterialNorms())
      if (same(n, code)) codes = {n};
    for (const int norm : grum::lomi::DesignCodes())
      if (same(grum::lomi::ShownDesignCodeName(norm), code)) codes = {grum::lomi::MaterialNormOfDesignCode(norm)};
  }
  bool any = false;
  for (const auto& c : codes) {
    const auto listing = grum::lomi::ListDesignCodeGrades(GlobalLomiHandler(), c);
    if (listing.concrete.empty() && listing.steel.empty()) continue;
    out << grum::lomi::FormatGradeListing(listing) << "\n";
    any = true;
  }
  if (!any) {
    out << "Keine Baustoffe für '" << code << "' gefunden. Bekannte Normen:";
    for (const auto& n : grum::lomi::KnownMaterialNorms()) out << " \"" << n << "\"";
    out << "\n";
    return 1;
  }
  return 0;
}

namespace {

// Loads the module library; says why on `err` when it cannot.
bool LoadModule(Module& m, std::ostream& err) {
  if (m.Load()) return true;
  err << m.Error() << "\n";
  return false;
}

// Prints the messages of a run (recorded and answered with the default button)
// once the run is over.
void PrintMessages(const grum::msg::RecordingSink& sink, std::ostream& out) {
  const std::vector<grum::msg::Message> messages = sink.Messages();
  if (messages.empty()) return;
  out << "Meldungen:\n";
  // The pre-text is evaluated once and the file's faults are said by the
  // first reading alone; the material database still speaks at each lookup
  // (check, calculation, report), so a text is printed once.
  std::set<std::string> said;
  // A message of several lines (one per place) keeps them, indented under its first.
  for (const auto& m : messages)
    if (said.insert(m.text).second) out << "  " << grum::ReplaceInCopy(m.text, "\n", "\n    ") << "\n";
}

// `stored`: the results were reused, so what their design said is repeated.
void PrintSummary(RElem summary, std::ostream& out, bool stored) {
  out << fmt::format("Felder: {}, Stabteile: {}, Lastfälle: {}, Lastkombinationen: {}\n",
                     RIDOZ_GetInt(summary, "fields"), RIDOZ_GetInt(summary, "parts"),
                     RIDOZ_GetInt(summary, "loadCases"), RIDOZ_GetInt(summary, "combinations"));
  static const std::pair<const char*, const char*> kNames[] = {
      {"M", "Moment"}, {"V", "Querkraft"}, {"w", "Verformung"}, {"p", "Bodenpressung"}};
  for (const auto& [q, label] : kNames) {
    bool first = true;
    for (RElem e = RIDOZ_FindFirstChildWithAttr(summary, "quantity", q); e != 0;
         e = RIDOZ_FindNextChildWithAttr(e, "quantity", q)) {
      if (RIDOZ_GetElementName(e) != "extreme") continue;
      const std::string head = first ? fmt::format("{} [{}]:", label, RIDOZ_GetString(e, "unit")) : std::string();
      out << fmt::format("{:<24}{} {:>12} bei x = {:>8} m ({})\n", head, RIDOZ_GetString(e, "kind"),
                         grum::rtf::FormatFixed(RIDOZ_GetDouble(e, "value"), 3),
                         grum::rtf::FormatFixed(RIDOZ_GetDouble(e, "x"), 3),
                         RIDOZ_GetString(e, "source"));
      first = false;
    }
    // What stands instead of the values, or what they are.
    for (RElem e = RIDOZ_FindFirstChildWithAttr(summary, "quantity", q); e != 0;
         e = RIDOZ_FindNextChildWithAttr(e, "quantity", q)) {
      if (RIDOZ_GetElementName(e) != "note") continue;
      const std::string head = first ? fmt::format("{} [{}]:", label, RIDOZ_GetString(e, "unit")) : std::string();
      out << fmt::format("{:<24}({})\n", head, RIDOZ_GetString(e, "text"));
      first = false;
    }
  }
  if (!stored || RIDOZ_FindFirstChild(summary, "designMessage") == 0) return;
  out << "Meldungen der Bemessung (mit den Ergebnissen gespeichert):\n";
  for (RElem m = RIDOZ_FindFirstChild(summary, "designMessage"); m != 0; m = RIDOZ_FindNextChild(m, "designMessage"))
    out << "  " << grum::ReplaceInCopy(RIDOZ_GetString(m, "text"), "\n", "\n    ") << "\n";
}

}  // namespace

int CmdCalc(const std::string& file, bool report, std::ostream& out, std::ostream& err) {
  return CmdCalcOrReport(file, report ? CalcReport::Name : CalcReport::None, out, err);
}

int CmdReport(const std::string& file, bool allChapters, std::ostream& out, std::ostream& err) {
  return CmdCalcOrReport(file, allChapters ? CalcReport::WriteAll : CalcReport::Write, out, err);
}

int CmdCalcOrReport(const std::string& file, CalcReport report, std::ostream& out, std::ostream& err) {
  grum::msg::RecordingSink sink;
  grum::msg::ScopedSink scoped(&sink);
  Module m;
  if (!LoadModule(m, err)) return 2;
  if (!CheckPositionPath(file, err)) return 2;
  // Held from the read to the save (and the report put in place), so that a
  // second program on the same position cannot lose this one's save.
  grum::lock::FileLock lock;
  switch (lock.Acquire(file, kLockWait)) {
    case grum::lock::FileLock::Result::Locked: break;
    case grum::lock::FileLock::Result::Busy:
      err << "Die Position wird gerade von einem anderen Programm bearbeitet; sie bleibt unverändert: " << file
          << "\n";
      return 5;
    case grum::lock::FileLock::Result::NotRegular:
      err << "Keine gewöhnliche Datei (Ordner, FIFO oder Gerät): " << file << "\n";
      return 2;
    case grum::lock::FileLock::Result::Failed:
      err << "Die Position kann nicht geöffnet werden (" << lock.Error() << "): " << file << "\n";
      return 2;
  }
  // A stop says the file is unchanged only when it is: the setting
  // "bSaveAlways" has the run save the position before its input check.
  struct stat before {};
  const bool hadBefore = ::stat(file.c_str(), &before) == 0;
  const RDoc doc = RIDOZ_OpenDoc(file);
  if (doc == 0) {
    PrintMessages(sink, err);
    err << "Die Position kann nicht gelesen werden; die Datei bleibt unverändert.\n";
    return 2;
  }
  if (!IsOwnPosition(doc, err)) {
    RIDOZ_CloseDoc(doc);
    return 2;
  }
  // The module stages the report and names the files; they replace the old
  // ones only once the position holding these results is saved.
  const RDoc cmd = CreateCallDoc("SilentCalc", true);
  const RElem cmdRoot = RIDOZ_GetRootElement(cmd);
  RIDOZ_SetString(cmdRoot, grum::docbase::kReportRequestAttr,
                  report == CalcReport::WriteAll ? grum::docbase::kReportAllChapters
                  : report == CalcReport::Write  ? grum::docbase::kReportAnew
                                                 : grum::docbase::kReportWhenDue);
  CallDocAddParam(cmd, "int", static_cast<std::int32_t>(doc));
  m.InterfaceFunc(cmd);
  std::vector<std::pair<std::string, std::string>> sideFiles;
  for (RElem e = RIDOZ_FindFirstChild(cmdRoot, grum::docbase::kStagedSideFileElem); e != 0;
       e = RIDOZ_FindNextChild(e, grum::docbase::kStagedSideFileElem))
    sideFiles.emplace_back(RIDOZ_GetString(e, "staged"), RIDOZ_GetString(e, "target"));
  const std::string staged = RIDOZ_GetString(cmdRoot, grum::docbase::kStagedReportAttr);
  const std::string rtf = RIDOZ_GetString(cmdRoot, grum::docbase::kReportFileAttr);
  const bool reportCurrent = RIDOZ_GetInt(cmdRoot, grum::docbase::kReportCurrentAttr) != 0;
  const std::string state = RIDOZ_GetString(cmdRoot, "calcState");
  const bool ok = state == "calculated" || state == "unchanged";
  int code = 0;
  bool reportPlaced = false, saved = false;
  if (ok) {
    if (!RIDOZ_SaveDoc(doc)) {
      err << "Speichern fehlgeschlagen: " << RIDOZ_GetLastError() << "\n";
      code = 3;
    } else {
      saved = true;
      // Under the writer's rules: a read-only report stays, an existing
      // one keeps its mode, a new one gets the umask's.
      std::string why;
      if (!staged.empty()) {
        reportPlaced = grum::atomic::PlaceFile(staged, rtf, &why);
        if (!reportPlaced) err << "Der Bericht kann nicht abgelegt werden: " << why << "\n";
      }
    }
  }
  if (!staged.empty() && !reportPlaced) std::remove(staged.c_str());
  for (const auto& [side, target] : sideFiles) {
    std::string why;
    if (saved && grum::atomic::PlaceFile(side, target, &why)) continue;
    if (saved) err << "Die Datei kann nicht abgelegt werden: " << why << "\n";
    std::remove(side.c_str());
  }
  out << "Position: " << file << "\n";
  if (ok && code == 0) {
    out << (state == "calculated" ? "Berechnet und gespeichert.\n"
                                  : "Eingabe unverändert seit der letzten Berechnung; die Ergebnisse gelten.\n");
    const RElem summary = RIDOZ_FindFirstChild(cmdRoot, "summary");
    if (summary != 0) PrintSummary(summary, out, state == "unchanged");
    // Every run asks for the report of its results: written now, or the one
    // the position's output fingerprint belongs to. A run without it fails
    // with its own code; an older report beside the position stays, but it
    // is said that it does not show these results.
    if (reportPlaced || reportCurrent) {
      if (report != CalcReport::None) out << "Bericht: " << rtf << "\n";
      if (RIDOZ_GetInt(cmdRoot, grum::docbase::kReportEmptyAttr) != 0)
        out << "Der Bericht enthält kein Kapitel: in der Position sind alle Ausgaben abgewählt "
               "(Seite „Steuerwerte“, „Numerische Ausgabe“ und „Grafische Ausgabe“); \"grum report --alle\" schreibt ihn mit allen Kapiteln.\n";
    } else {
      out << "Bericht: keiner geschrieben\n";
      err << "Der Bericht " << rtf << " fehlt: er konnte nicht geschrieben oder abgelegt werden.\n";
      if (grum::fs::Exists(rtf))
        err << "Die vorhandene Datei " << rtf
            << " bleibt unverändert; sie gehört nicht zu diesen Ergebnissen (ein früherer Bericht oder keiner).\n";
      code = 4;
    }
  } else if (code == 0) {
    out << (state == "noloadcase" ? "Die Position hat keine Lastfälle; es wurde nichts berechnet.\n"
                                  : "Die Berechnung wurde abgebrochen.\n");
    struct stat after {};
    const bool same = hadBefore && ::stat(file.c_str(), &after) == 0 && grum::fs::SameFileState(after, before);
    out << (same ? "Die Datei bleibt unverändert.\n"
                 : "Die Eingabe wurde gespeichert (Einstellung \"bSaveAlways\"), aber nicht berechnet.\n");
    code = 1;
  }
  PrintMessages(sink, out);
  // Results whose design failed somewhere are saved, but not a success; a
  // missing report (code 4) weighs more.
  if (ok && (code == 0 || code == 4)) {
    const RElem summary = RIDOZ_FindFirstChild(cmdRoot, "summary");
    const int failed = summary != 0 ? RIDOZ_GetInt(summary, "designFailed") : 0;
    if (failed != 0) {
      out << (failed == 2 ? "Es wurde nichts bemessen (siehe Meldungen).\n"
                          : "Die Bemessung ist nicht an jeder Stelle gelungen (siehe Meldungen).\n");
      if (code == 0) code = 6;
    }
  }
  RIDOZ_CloseDoc(cmd);
  RIDOZ_CloseDoc(doc);
  return code;
}

int CmdModule(std::ostream& out, std::ostream& err) {
  Module m;
  if (!LoadModule(m, err)) return 2;
  out << m.Path() << ": interfaceFunc, calcFunc, RtfGrum\n";
  return 0;
}

int CmdNew(const std::string& file, std::ostream& out, std::ostream& err) {
  grum::msg::RecordingSink sink;
  grum::msg::ScopedSink scoped(&sink);
  if (file.empty()) {
    err << "Der Dateiname ist leer; bitte eine Positionsdatei (FILE) angeben.\n";
    return 2;
  }
  if (grum::fs::Exists(file)) {
    err << "Die Datei gibt es schon; sie wird nicht überschrieben: " << file << "\n";
    return 1;
  }
  Module m;
  if (!LoadModule(m, err)) return 2;
  const RDoc cmd = CreateCallDoc("CreateEmptyDoc", true);
  CallDocAddParam(cmd, "CWnd*", 0);
  const RDoc doc = static_cast<RDoc>(m.InterfaceFunc(cmd));
  RIDOZ_CloseDoc(cmd);
  int code = 0;
  if (doc == 0 || RIDOZ_GetRootElement(doc) == 0) {
    err << "Die leere Position konnte nicht angelegt werden.\n";
    code = 2;
  } else if (!RIDOZ_SaveDocAs(doc, file)) {
    // The store has said why through the message sink; that is printed below.
    err << "Die leere Position wurde nicht gespeichert: " << file << "\n";
    code = 1;
  } else {
    out << "Leere Position geschrieben: " << file << "\n";
  }
  if (doc != 0) RIDOZ_CloseDoc(doc);
  PrintMessages(sink, code == 0 ? out : err);
  return code;
}

}  // namespace grum::host
