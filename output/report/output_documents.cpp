#include "output/report/output_documents.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <utility>

#include "docbase/base/output_display.h"
#include "platform/msg/msg.h"
#include "platform/proc/proc.h"
#include "platform/rtf/rtf_writer.h"
#include "platform/uislots/ui_slots.h"
#include "services/settings/regsettings.h"

namespace grum::report {

namespace {

constexpr int kConversionTimeoutMs = 300000;

bool Readable(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec) && static_cast<bool>(std::ifstream(path));
}

// True when the file can be read; otherwise shows `problem` and gives false.
bool ReadableOrSay(const std::string& path, const std::string& problem) {
  if (Readable(path)) return true;
  MessageBox(problem, "", MB_OK | MB_ICONWARNING);
  return false;
}

bool ReadableOrSayOpenError(const std::string& path) {
  return ReadableOrSay(path, "Fehler beim Öffnen der Datei " + path);
}

std::string OutputFolder(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// The converted file: the same path with only its extension changed (a name
// without one gets the extension appended).
std::string Converted(const std::string& path, const char* ext) {
  return std::filesystem::path(path).replace_extension(ext).string();
}

bool Start(const std::vector<std::string>& argv, bool wait, const char* missingText) {
  grum::proc::StartError err;
  std::unique_ptr<grum::proc::Process> p = grum::proc::CurrentRunner().Start(argv, &err);
  if (!p) {
    if (err.code == ENOENT && missingText != nullptr) MessageBox(missingText, "GRUM", MB_OK | MB_ICONWARNING);
    else MessageBox("Das Programm " + argv[0] + " kann nicht gestartet werden: " + err.text, "GRUM",
                    MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!wait) return true;
  const std::optional<int> code = p->Wait(kConversionTimeoutMs);
  if (!code) {
    p->Terminate();
    p->Wait(5000);
    MessageBox("Die Umwandlung durch " + argv[0] + " dauerte zu lange und wurde abgebrochen.", "GRUM",
               MB_OK | MB_ICONWARNING);
    return false;
  }
  return *code == 0;
}

constexpr const char* kNoLibreOffice =
    "LibreOffice (soffice) ist nicht installiert; die Ausgabe kann nicht umgewandelt werden.";

bool Convert(const std::string& path, const char* format, bool wait) {
  return Start({"soffice", "--headless", "--convert-to", format, "--outdir", OutputFolder(path), path}, wait,
               kNoLibreOffice);
}

}  // namespace

std::string ViewerProgram() {
  std::string viewer;
  if (grum::rtf::CurrentRtfWriter().QueryValue("gets/Lister", viewer) && !viewer.empty()) return viewer;
  return "xdg-open";
}

bool ConvertOutputToPdf(const std::string& path, bool open) {
  if (!ReadableOrSayOpenError(path)) return false;
  const std::string pdf = Converted(path, ".pdf");
  // A PDF of an earlier report is set aside while LibreOffice converts: one
  // that ends well but writes nothing (the work handed to an instance
  // already running) must not leave it to be opened as this report's. It
  // comes back when no new PDF came.
  std::error_code ec;
  std::string earlier;
  if (std::filesystem::exists(pdf, ec)) {
    earlier = pdf + ".vorher";
    for (int n = 2; std::filesystem::exists(earlier, ec); ++n) earlier = pdf + ".vorher" + std::to_string(n);
    std::filesystem::rename(pdf, earlier, ec);
    if (ec) earlier.clear();
  }
  const bool ran = Convert(path, "pdf", true);
  const bool made = ran && Readable(pdf);
  if (!earlier.empty()) {
    if (made) std::filesystem::remove(earlier, ec);
    else if (!std::filesystem::exists(pdf, ec)) std::filesystem::rename(earlier, pdf, ec);
  }
  if (!made) {
    if (ran) MessageBox("Die Umwandlung nach PDF ergab keine Datei " + pdf, "GRUM", MB_OK | MB_ICONWARNING);
    return false;
  }
  if (open) Start({ViewerProgram(), pdf}, false, nullptr);
  return true;
}

bool ConvertOutputToDocx(const std::string& path) {
  if (!ReadableOrSayOpenError(path)) return false;
  return Convert(path, "docx", false);
}

bool PrintOutputDocument(const std::string& path) {
  if (!ReadableOrSay(path, "Datei '" + path + "' nicht gefunden!")) return false;
  return Start({"lp", path}, false, nullptr);
}

namespace {

// The settings "formatOutput" and "bPDF_Open" as they hold for `path`.
std::pair<int, int> OutputFormatFor(const std::string& path) {
  int format = GlobalSettings().GetInt("", "formatOutput", 0);
  int open = GlobalSettings().GetInt("", "bPDF_Open", 0);
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The complete document is always shown as it is.
  if (lower.find("gesamtdokument") != std::string::npos) format = open = 0;
  return {format, open};
}

}  // namespace

void ConvertOutputAsSet(const std::string& path) {
  const auto [format, open] = OutputFormatFor(path);
  if (format == 1) ConvertOutputToPdf(path, open != 0);
  else if (format == 2) ConvertOutputToDocx(path);
}

void HandleOutputDocument(const std::string& path) {
  if (!ReadableOrSayOpenError(path)) return;
  const auto [format, open] = OutputFormatFor(path);
  switch (format) {
    case 0: Start({ViewerProgram(), path}, false, nullptr); break;
    case 1: ConvertOutputToPdf(path, open != 0); break;
    case 2: ConvertOutputToDocx(path); break;
    default: break;
  }
}

void InstallOutputDocumentHandler() {
  grum::docbase::OutputDocumentSeam() = [](const std::string& path) { HandleOutputDocument(path); };
  grum::uislots::ConvertOutput() = &ConvertOutputAsSet;
}

}  // namespace grum::report
