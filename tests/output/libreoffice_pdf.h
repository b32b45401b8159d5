// Reports as LibreOffice prints them: an RTF file converted to PDF with the
// installed LibreOffice (soffice) and read page by page with poppler's
// pdfinfo and pdftotext. Tests skip when Have() says a program is missing.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace libreoffice_pdf {

// Output of a shell command; its exit code in *code (-1 when it did not end normally).
inline std::string Run(const std::string& cmd, int* code) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int status = pclose(p);
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

inline bool Have(const char* program) {
  int code = -1;
  Run(std::string("command -v ") + program + " >/dev/null 2>&1", &code);
  return code == 0;
}

// `rtf` (a name in `dir`) converted to a PDF beside it; LibreOffice keeps its
// profile under HOME, so a fresh one in `dir`. Answers the log.
inline std::string ConvertToPdf(const std::string& dir, const std::string& rtf, int timeoutSeconds, int* code) {
  return Run("cd '" + dir + "' && HOME='" + dir + "' timeout " + std::to_string(timeoutSeconds) +
                 " soffice --headless --convert-to pdf " + rtf + " 2>&1",
             code);
}

// The PDF's number of pages (0 when pdfinfo cannot read it).
inline int Pages(const std::string& pdf) {
  int code = -1;
  return std::atoi(Run("pdfinfo '" + pdf + "' 2>/dev/null | sed -n 's/^Pages: *//p'", &code).c_str());
}

// Page `page` (from 1) as pdftotext lays it out.
inline std::string PageText(const std::string& pdf, int page, int* code) {
  return Run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -",
             code);
}

}  // namespace libreoffice_pdf
