// Output documents: what happens when the user opens a position's report.
// Depending on the setting "formatOutput" the RTF file goes to the desktop's
// viewer (0), is converted to PDF (1, opened afterwards with "bPDF_Open") or
// to DOCX (2). Conversions are done by LibreOffice without a window
// ("soffice --headless --convert-to pdf|docx"); programs are started from an
// argument vector through the process layer, never through a shell. A
// document named "Gesamtdokument" (any case) always goes to the viewer.
#pragma once

#include <string>

namespace grum::report {

// The viewer: the RTF writer's setting "Lister" when it names a program, else "xdg-open".
std::string ViewerProgram();

// The user's action on an output file (see above). A file that cannot be
// read gives "Fehler beim Öffnen der Datei <path>".
void HandleOutputDocument(const std::string& path);
// Converts to PDF beside the file (same name, ".pdf") and waits for the
// converter; with `open` the PDF is handed to the viewer. False (with a
// message) when the file cannot be read, LibreOffice is missing or the
// conversion gave no PDF.
bool ConvertOutputToPdf(const std::string& path, bool open);
// Converts to DOCX beside the file without waiting.
bool ConvertOutputToDocx(const std::string& path);
// Prints the file ("lp"); "Datei '<path>' nicht gefunden!" when it cannot be read.
bool PrintOutputDocument(const std::string& path);

// A report a host window shows itself and has put beside its position:
// converted as HandleOutputDocument would (PDF or DOCX), but never handed to
// the viewer (format 0 does nothing).
void ConvertOutputAsSet(const std::string& path);

// Installs HandleOutputDocument as the position base's output-document
// handler, and ConvertOutputAsSet for a host window.
void InstallOutputDocumentHandler();

}  // namespace grum::report
