// The generic calculation run of a position: write the position into its
// document, decide from fingerprints whether the input or the output file
// changed, check the input, call the module's calculation routine, let the
// report routine write the output file, store the fingerprints and read the
// results back.
#include "docbase/base/calculate.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>

#include "docbase/base/basedata.h"
#include "docbase/base/docbase_text.h"
#include "docbase/base/docutil.h"
#include "platform/fs/fs.h"
#include "platform/lock/file_lock.h"
#include "platform/msg/msg.h"
#include "platform/routines/routines.h"
#include "services/progdb/progdb.h"
#include "services/settings/regsettings.h"

using grum::docbase::FindOrAddChild;
using grum::docbase::Sprintf;
using grum::docbase::Tr;

namespace {

constexpr const char* kFingerprintElement = "info";
constexpr const char* kInputFingerprint = "input_fingerprint";
constexpr const char* kOutputFingerprint = "output_fingerprint";
constexpr const char* kStagedOutput = "stagedOutput";
constexpr const char* kStagedFile = "file";
constexpr const char* kStagedSide = "side";
constexpr const char* kSideTarget = "target";

void StoreFingerprint(RDoc doc, const char* name, const CFingerPrint& fp) {
  const RElem info = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), kFingerprintElement);
  if (info == 0) return;
  RIDOZ_SetBinData(info, name, fp.bytes.size(), fp.bytes.data());
}

CFingerPrint StoredFingerprint(RDoc doc, const char* name) {
  CFingerPrint fp;
  const RElem info = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), kFingerprintElement);
  if (info != 0 && RIDOZ_GetBinDataLength(info, name) == fp.bytes.size())
    RIDOZ_GetBinData(info, name, fp.bytes.data(), fp.bytes.size());
  return fp;
}

std::string TrCalc(const char* german) { return Tr("CalcDLL", german); }

// A private temp file for the pre-text report (never a fixed name).
std::string PrivateTempRtf() {
  std::string path;
  const int fd = grum::docbase::PrivateTempFile("grum-vortext-", ".rtf", &path);
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

CFingerPrint FingerprintOfFile(const std::string& file) {
  CFingerPrint fp;
  if (!file.empty() && grum::fs::Exists(file) && !grum::fs::IsFolder(file))
    RIDOZ_GetFingerPrintOfFile(file, fp.bytes.data());
  return fp;
}

RElem StagingRequest(RDoc doc) { return RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), kStagedOutput); }

// A private file beside the output file for a staged report; "" when the
// folder takes none.
std::string MakeStagedFile(const std::string& output) {
  const std::size_t slash = output.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : output.substr(0, slash));
  std::string path;
  const int fd = grum::fs::MakeTempFile(folder, ".grum-report-", &path, ".rtf");
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

// A save on the way (setting "bSaveAlways") never stores the staging request:
// it lives only while its caller runs.
void SaveWithoutStaging(RDoc doc) {
  const RElem request = StagingRequest(doc);
  if (request == 0) {
    RIDOZ_SaveDoc(doc);
    return;
  }
  const std::string file = RIDOZ_GetString(request, kStagedFile);
  std::vector<std::pair<std::string, std::string>> sides;
  for (RElem s = RIDOZ_FindFirstChild(request, kStagedSide); s != 0; s = RIDOZ_FindNextChild(s, kStagedSide))
    sides.emplace_back(RIDOZ_GetString(s, kStagedFile), RIDOZ_GetString(s, kSideTarget));
  RIDOZ_DeleteElement(request);
  RIDOZ_SaveDoc(doc);
  const RElem again = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), kStagedOutput);
  if (!file.empty()) RIDOZ_SetString(again, kStagedFile, file);
  for (const auto& [staged, target] : sides) {
    const RElem s = RIDOZ_AddChildElement(again, kStagedSide);
    RIDOZ_SetString(s, kStagedFile, staged);
    RIDOZ_SetString(s, kSideTarget, target);
  }
}

bool IsAborted(RElem result) { return RIDOZ_GetIntWithDefault(result, "abbruch", 0) != 0; }

}  // namespace

// ---- fingerprints and the routine loader ------------------------------------------------

bool CFingerPrint::IsZero() const {
  return std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
}

CCalcDLL::CCalcDLL(const std::string& dllName, const std::string& routineName) {
  const grum::routines::Found f = grum::routines::Find(dllName, routineName);
  if (f.status == grum::routines::Status::Ok) {
    routine_ = grum::routines::As<Routine>(f.routine);
    return;
  }
  // The host's own routines are named by their id: an unknown id has no
  // message of its own, the call reports it.
  if (grum::fs::EqualNoCase(dllName, kHostLibraryName)) return;
  if (f.status == grum::routines::Status::LibraryNotFound)
    MessageBox(Sprintf(TrCalc("Die dll '%s' wurde nicht gefunden!"), dllName), "", MB_OK);
  else
    MessageBox(Sprintf(TrCalc("Die Funktion '%s' in der dll '%s' wurde nicht gefunden!"), routineName, dllName), "",
               MB_OK);
}

int CCalcDLL::CallCalcRoutine(RIDOZ_HANDLE doc, int flag, bool* threw) {
  if (threw) *threw = false;
  if (routine_ == nullptr) {
    MessageBox(TrCalc("Fehler beim Aufruf der Berechnungsroutine.\nPosition kann nicht gerechnet werden"), "", MB_OK);
    return 0;
  }
  try {
    return routine_(doc, flag);
  } catch (...) {
    if (threw) *threw = true;
    MessageBox(TrCalc("Fehler in der Rechenroutine."), "", MB_OK);
    return -1;
  }
}

namespace grum::docbase {

std::string OutputFileName(const std::string& positionFile, const std::string& ext) {
  if (positionFile.empty()) return {};
  constexpr std::string_view kTkx = ".tkx";
  if (positionFile.size() >= kTkx.size() &&
      grum::fs::EqualNoCase(std::string_view(positionFile).substr(positionFile.size() - kTkx.size()), kTkx))
    return positionFile.substr(0, positionFile.size() - kTkx.size()) + ext;
  return positionFile + ext;
}

std::string CalculatedInText(double seconds) {
  if (!(seconds >= 0.005)) return "Berechnet in unter 0,01 s.";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", std::min(seconds, 1e9));
  std::string text(buf);
  std::replace(text.begin(), text.end(), '.', ',');
  return "Berechnet in " + text + " s.";
}

int PrivateTempFile(std::string_view prefix, std::string_view suffix, std::string* path) {
  const std::string folder = grum::fs::TempDir();
  grum::fs::MakeDirs(folder);
  return grum::fs::MakeTempFile(folder, prefix, path, suffix);
}

void RequestStagedReport(RDoc doc) {
  const RElem root = RIDOZ_GetRootElement(doc);
  if (root != 0 && RIDOZ_FindFirstChild(root, kStagedOutput) == 0) RIDOZ_AddChildElement(root, kStagedOutput);
}

std::string TakeStagedReport(RDoc doc) {
  const RElem request = StagingRequest(doc);
  if (request == 0) return {};
  std::string file = RIDOZ_GetString(request, kStagedFile);
  RIDOZ_DeleteElement(request);
  return file;
}

std::string ReportTarget(RDoc doc) {
  if (const RElem request = StagingRequest(doc)) {
    std::string file = RIDOZ_GetString(request, kStagedFile);
    if (!file.empty()) return file;
  }
  return OutputFileName(RIDOZ_GetCompleteFileName(doc));
}

std::string StageSideFile(RDoc doc, const std::string& finalPath) {
  const RElem request = StagingRequest(doc);
  if (request == 0 || finalPath.empty()) return finalPath;
  const std::string staged = MakeStagedFile(finalPath);
  if (staged.empty()) return {};
  const RElem s = RIDOZ_AddChildElement(request, kStagedSide);
  RIDOZ_SetString(s, kStagedFile, staged);
  RIDOZ_SetString(s, kSideTarget, finalPath);
  return staged;
}

void DiscardSideFile(RDoc doc, const std::string& staged) {
  const RElem request = StagingRequest(doc);
  if (request == 0) return;
  for (RElem s = RIDOZ_FindFirstChild(request, kStagedSide); s != 0; s = RIDOZ_FindNextChild(s, kStagedSide))
    if (RIDOZ_GetString(s, kStagedFile) == staged) {
      std::remove(staged.c_str());
      RIDOZ_DeleteElement(s);
      return;
    }
}

std::vector<std::pair<std::string, std::string>> TakeStagedSideFiles(RDoc doc) {
  std::vector<std::pair<std::string, std::string>> out;
  const RElem request = StagingRequest(doc);
  if (request == 0) return out;
  std::vector<RElem> taken;
  for (RElem s = RIDOZ_FindFirstChild(request, kStagedSide); s != 0; s = RIDOZ_FindNextChild(s, kStagedSide)) {
    out.emplace_back(RIDOZ_GetString(s, kStagedFile), RIDOZ_GetString(s, kSideTarget));
    taken.push_back(s);
  }
  for (const RElem s : taken) RIDOZ_DeleteElement(s);
  return out;
}

void ForgetOutputFingerprint(RDoc doc) {
  if (const RElem info = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "info"))
    RIDOZ_DeleteAttr(info, kOutputFingerprint);
}

OutputFingerprintKeeper::OutputFingerprintKeeper(RDoc doc) : doc_(doc) {
  const RElem info = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), kFingerprintElement);
  had_ = info != 0 && RIDOZ_HasAttr(info, kOutputFingerprint);
  if (!had_) return;
  bytes_ = RIDOZ_GetBinDataVector(info, kOutputFingerprint);
}

void OutputFingerprintKeeper::PutBack() const {
  const RElem info = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc_), kFingerprintElement);
  if (info == 0) return;
  if (had_) RIDOZ_SetBinData(info, kOutputFingerprint, bytes_.size(), bytes_.data());
  else RIDOZ_DeleteAttr(info, kOutputFingerprint);
}

bool OutputBelongsToPosition(RDoc doc, const std::string& file) {
  if (file.empty() || !grum::lock::IsRegularFile(file)) return false;
  const RElem info = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "info");
  if (info == 0 || RIDOZ_GetBinDataLength(info, kOutputFingerprint) != 16) return false;
  const CFingerPrint stored = StoredFingerprint(doc, kOutputFingerprint);
  return !stored.IsZero() && stored == FingerprintOfFile(file);
}

PreTextRtfWriter& PreTextRtfSeam() {
  static PreTextRtfWriter writer;
  return writer;
}

VarDefRtfWriter& VarDefRtfSeam() {
  static VarDefRtfWriter writer;
  return writer;
}

namespace {
// Runs nest only through the routines they call; the innermost is last.
std::vector<std::pair<RDoc, const CZEPParser*>>& RunsInProgress() {
  static std::vector<std::pair<RDoc, const CZEPParser*>> runs;
  return runs;
}
}  // namespace

const CZEPParser* PreTextValuesOfRun(RDoc doc) {
  if (doc == 0) return nullptr;
  const auto& runs = RunsInProgress();
  for (auto it = runs.rbegin(); it != runs.rend(); ++it)
    if (it->first == doc) return it->second;
  return nullptr;
}

PreTextRunScope::PreTextRunScope(RDoc doc, const CZEPParser& values) { RunsInProgress().emplace_back(doc, &values); }
PreTextRunScope::~PreTextRunScope() { RunsInProgress().pop_back(); }

}  // namespace grum::docbase

// ---- fingerprint helpers of the position -------------------------------------------------

void CBaseData::ClearInputFingerprint() { StoreFingerprint(doc, kInputFingerprint, CFingerPrint()); }

void CBaseData::StoreInputFingerprint() {
  CFingerPrint fp;
  GetInputFingerprint(fp);
  StoreFingerprint(doc, kInputFingerprint, fp);
}

void CBaseData::ClearOutputFingerprint() { StoreFingerprint(doc, kOutputFingerprint, CFingerPrint()); }

// Only an existing output file is fingerprinted; nothing here creates it.
void CBaseData::StoreOutputFingerprint() {
  CFingerPrint fp;
  GetOutputFileFingerprint(fp);
  StoreFingerprint(doc, kOutputFingerprint, fp);
}

void CBaseData::GetInputFingerprint(CFingerPrint& out) const {
  out = CFingerPrint();
  const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input");
  if (input != 0) RIDOZ_GetFingerPrint(input, out.bytes.data());
}

void CBaseData::GetOutputFileFingerprint(CFingerPrint& out) const {
  out = CFingerPrint();
  const std::string file = GetOutputFileName();
  if (!file.empty() && grum::fs::Exists(file) && !grum::fs::IsFolder(file))
    RIDOZ_GetFingerPrintOfFile(file, out.bytes.data());
}

bool CBaseData::IsCalculationNeeded() const {
  if (RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "result") == 0) return true;
  if (StoredResultsDamaged() || StoredResultsStale() || StoredResultsMissing()) return true;
  CFingerPrint current;
  GetInputFingerprint(current);
  return !(StoredFingerprint(doc, kInputFingerprint) == current);
}

namespace {

// Inputs found to be the ones their results were calculated from: the input
// whose quick print is `quick` has the fingerprint `stored`. A window asks
// after every edit until a change is said; the quick print costs half the
// fingerprint, and an input whose quick print differs from one known to
// match the stored fingerprint is another input. A few are kept for the session.
struct MatchingInput {
  CFingerPrint stored;
  std::array<unsigned char, 16> quick{};
};
std::mutex matchingMu;
std::deque<MatchingInput>& Matching() {
  static std::deque<MatchingInput> known;
  return known;
}
constexpr std::size_t kMatchingKept = 8;

}  // namespace

bool CBaseData::InputChangedSinceResults(RDoc d) {
  const CFingerPrint stored = StoredFingerprint(d, kInputFingerprint);
  const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "input");
  if (input == 0 || stored.IsZero()) {
    CFingerPrint current;
    if (input != 0) RIDOZ_GetFingerPrint(input, current.bytes.data());
    return !(stored == current);
  }
  std::array<unsigned char, 16> quick{};
  RIDOZ_GetQuickPrint(input, quick.data());
  {
    std::lock_guard lock(matchingMu);
    bool another = false;
    for (const MatchingInput& m : Matching()) {
      if (!(m.stored == stored)) continue;
      if (m.quick == quick) return false;
      another = true;
    }
    if (another) return true;
  }
  CFingerPrint current;
  RIDOZ_GetFingerPrint(input, current.bytes.data());
  if (!(stored == current)) return true;
  std::lock_guard lock(matchingMu);
  Matching().push_front({stored, quick});
  if (Matching().size() > kMatchingKept) Matching().pop_back();
  return false;
}

bool CBaseData::IsOutputChanged() const {
  CFingerPrint file;
  GetOutputFileFingerprint(file);
  return !(StoredFingerprint(doc, kOutputFingerprint) == file);
}

// ---- the run ------------------------------------------------------------------------------

namespace {

struct BusyGuard {
  explicit BusyGuard(int& flag) : flag_(flag) { flag_ = 1; }
  ~BusyGuard() { flag_ = 0; }
  int& flag_;
};

CalcStatus RunCalculation(CBaseData& p, int bWithOutput, int bRedraw) {
  CalcStatus status;
  const int bSaveAlways = GlobalSettings().GetInt("", "bSaveAlways", 0);
  const RDoc doc = p.doc;

  p.SaveToDoc(doc);

  const CProgDB::ModuleEntry* record = GlobalProgDB().FindModule(p.progname, p.modulename);
  if (record == nullptr) {
    MessageBox(Sprintf(Tr("BaseData", "Unbekannte Programm-Kennung %s/%s"), p.progname, p.modulename), "", MB_OK);
    return status;
  }
  // Copied: a routine may reach the module table while it runs.
  const CProgDB::ModuleEntry rec = *record;
  const bool hasReport = rec.HasReportRoutine();

  int needCalc = p.IsCalculationNeeded() ? 1 : 0;
  // A stale report stays where it is until a new one replaces it: a run
  // that fails leaves the last good report as it was.
  int outputStale = 0;
  const std::string out = bWithOutput != 0 ? p.GetOutputFileName() : std::string();
  const bool outputExists = !out.empty() && grum::fs::Exists(out);
  if (bWithOutput != 0) outputStale = (needCalc == 0 && outputExists && !p.IsOutputChanged()) ? 0 : 1;
  // Without a report routine the calculation routine writes the output itself.
  if (!hasReport) needCalc = needCalc || outputStale;

  // The input is checked before anything is removed or written: a refused
  // calculation leaves the output file and the results as they were.
  bool ok = true;
  std::vector<std::string> messages;
  if (needCalc != 0) {
    if (bSaveAlways != 0) SaveWithoutStaging(doc);
    // No message-list dialog exists here: both checks report through the texts.
    ok = p.CheckPlausibility(messages, 0);
    status.bCheckPassed = ok ? 1 : 0;
    if (!ok) outputStale = 0;
  }

  if (outputStale != 0) {
    p.lkData.StoreProtocols();
    p.WritePreTextRtf();
  }

  if (needCalc != 0) {
    if (ok) {
      const RElem root = RIDOZ_GetRootElement(doc);
      CCalcDLL routine(rec.calcDLLName, rec.calcProcName);
      if (!routine.Found()) {
        // Nothing is removed: the old results stay with a cleared fingerprint.
        routine.CallCalcRoutine(doc, 0);
        p.ClearInputFingerprint();
      } else {
        for (const char* name : {"result", "results", "exports"})
          if (const RElem e = RIDOZ_FindFirstChild(root, name)) RIDOZ_DeleteElement(e);
        bool threw = false;
        routine.CallCalcRoutine(doc, (bWithOutput != 0 && !hasReport) ? 1 : 0, &threw);
        if (threw) status.bCheckPassed = 0;
        RElem result = RIDOZ_FindFirstChild(root, "result");
        if (result == 0) result = RIDOZ_FindFirstChild(root, "results");
        if (result == 0) {
          status.bNoResult = 1;
        } else {
          status.bCalculated = (!threw && !IsAborted(result)) ? 1 : 0;
        }
        // Only a complete run records its input; anything else is retried next time.
        if (status.bCalculated != 0) p.StoreInputFingerprint();
        else p.ClearInputFingerprint();
      }
    } else {
      // The texts go to the plausibility dialog when the UI wired one, else
      // one message per finding.
      if (const auto& show = CBaseData::PlausibilityTextsSeam(); show && !messages.empty()) show(messages);
      else
        for (const std::string& m : messages) MessageBox(m, "", MB_OK | MB_ICONWARNING);
      // A position that holds no fingerprint keeps holding none: a refused
      // check of a position never calculated changes nothing a save writes.
      if (!StoredFingerprint(doc, kInputFingerprint).IsZero()) p.ClearInputFingerprint();
    }
  }

  // A report is written only from results that belong to the input: after a
  // stopped or failed calculation there is none to write.
  const bool resultsCurrent = needCalc == 0 || status.bCalculated != 0;
  bool outputCurrent = outputStale == 0 && resultsCurrent;
  std::string written = p.GetOutputFileName();
  if (outputStale != 0 && resultsCurrent) {
    if (hasReport) {
      CCalcDLL report(rec.rtfDLLName, rec.rtfProcName);
      if (report.Found()) {
        const RElem request = StagingRequest(doc);
        if (request != 0) {
          written = MakeStagedFile(written);
          RIDOZ_SetString(request, kStagedFile, written);
        }
        bool threw = false;
        outputCurrent = !written.empty() && report.CallCalcRoutine(doc, 1, &threw) == 1 && !threw;
        if (request != 0 && !outputCurrent) {
          if (!written.empty()) std::remove(written.c_str());
          RIDOZ_DeleteAttr(request, kStagedFile);
        }
      }
    } else {
      outputCurrent = true;  // the calculation routine wrote it
    }
  }

  // A refused check keeps the old output and its fingerprint. Otherwise the
  // stored output fingerprint is that of a report of these results; a report
  // that is due but not written leaves none, so it is due next time.
  if (ok) {
    if (bWithOutput != 0 && outputCurrent) StoreFingerprint(doc, kOutputFingerprint, FingerprintOfFile(written));
    else if (bWithOutput != 0 || needCalc != 0) p.ClearOutputFingerprint();
  }

  if (needCalc != 0 || !p.HoldsResultsOf(doc)) p.ReadResults(doc);
  p.lastCalcUnchanged = needCalc == 0;
  if (bWithOutput == 0 && bRedraw != 0) p.Draw2D(0);
  if (const RElem rtf = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "rtfFiles")) RIDOZ_DeleteElement(rtf);
  if (bSaveAlways != 0) SaveWithoutStaging(doc);
  return status;
}

}  // namespace

CalcStatus CBaseData::Calculate(int bWithOutput, int bRedraw) {
  lastCalcUnchanged = false;
  if (busy) {
    lastCalcStatus = {0, 1, 0, 0};
    return lastCalcStatus;
  }
  BusyGuard guard(busy);
  if (doc == 0) {
    lastCalcStatus = {0, 1, 0, 0};
    return lastCalcStatus;
  }
  try {
    lastCalcStatus = RunCalculation(*this, bWithOutput, bRedraw);
  } catch (...) {
    // The run ends where it failed; what it wrote stays, but the input is
    // not recorded as calculated.
    try {
      ClearInputFingerprint();
    } catch (...) {
    }
    lastCalcStatus = {0, 1, 0, 0};
  }
  return lastCalcStatus;
}

void CBaseData::SilentCalc() {
  EvaluateVarDef(varDef);
  // The one evaluation of the pre-text in this run; the check, the
  // calculation routine and the report take its values.
  veskData.evaluatingForRun = true;
  UpdateVariables();
  veskData.evaluatingForRun = false;
  {
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{veskData.evaluatedForRun};
    veskData.evaluatedForRun = GlobalSettings().GetInt("", "bVesk", 0) != 0;
    const CZEPParser values = positionParser;
    grum::docbase::PreTextRunScope run(doc, values);
    Calculate(1, 1);
  }
  const RElem root = RIDOZ_GetRootElement(doc);
  const RElem input = RIDOZ_FindFirstChild(root, "input");
  if (input == 0) return;
  // The pre-text computed on the way is written into the input: results that
  // are current stay current with it, or the next look calls them stale.
  const bool current = !IsCalculationNeeded();
  // Written whole each time: an export whose variable went goes with it.
  const RElem exports = grum::docbase::ReuseFirstChild(root, "exports");
  varDef.WriteExports(exports, ExportParser());
  if (veskData.HasDocument()) {
    veskData.WriteToDoc(FindOrAddChild(input, "Vesk"), exports);
    if (current) StoreInputFingerprint();
  }
}

void CBaseData::WritePreTextRtf() {
  if (progname == "Vesk") return;
  const RElem root = RIDOZ_GetRootElement(doc);
  if (root == 0) return;
  const int bVesk = GlobalSettings().GetInt("", "bVesk", 0);
  // A position without a pre-text (its sheet made with the editor off, and
  // copied into the text only when the editor opens) reports its sheet: the
  // loads read its values.
  const bool preText = veskData.isEmpty == 0 && veskData.HasDocument();
  if (bVesk != 0 && progname != "DOMU" && (preText || varDef.IsEmpty())) {
    if (!preText) return;
    const std::string tmp = PrivateTempRtf();
    int r = -1;
    if (!tmp.empty() && grum::docbase::PreTextRtfSeam()) r = grum::docbase::PreTextRtfSeam()(veskData, tmp);
    const RElem files = FindOrAddChild(root, "rtfFiles");
    if (r >= 0 && r <= 9) RIDOZ_StoreFileInAttr(files, "vardef", tmp, 1);
    else RIDOZ_DeleteAttr(files, "vardef");
    if (!tmp.empty()) std::remove(tmp.c_str());
    return;
  }
  if (varDef.IsEmpty() || !grum::docbase::VarDefRtfSeam()) return;
  const std::string tmp = PrivateTempRtf();
  if (tmp.empty()) return;
  if (grum::docbase::VarDefRtfSeam()(varDef, tmp)) RIDOZ_StoreFileInAttr(FindOrAddChild(root, "rtfFiles"), "vardef", tmp, 1);
  std::remove(tmp.c_str());
}
