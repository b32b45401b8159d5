// The host's commands, callable from main and from tests.
#pragma once

#include <ostream>
#include <string>

namespace grum::host {

// Prints the header of a position file (program identity, version, "info").
// Returns the process exit code: 0, or 2 when the file cannot be read (why on
// `err`, std::cerr without one).
// "grum 1.00": the program's version as the report head and the position
// header write it (major.minor, two places).
std::string VersionText();

int CmdInfo(const std::string& file, std::ostream& out);
int CmdInfo(const std::string& file, std::ostream& out, std::ostream& err);

// Whether `file` can be read as a position: it exists and is a regular file
// after following links (a folder, FIFO or device is refused before any read).
// Says why not on `err`.
bool CheckPositionPath(const std::string& file, std::ostream& err);

// Lists the program records of the module database: program, module,
// version and the routines that reach it.
int CmdModules(std::ostream& out);

// Lists the concrete and reinforcing-steel grades of a design code (all
// codes when `code` is empty) as the design library sees them.
int CmdMaterials(const std::string& code, std::ostream& out);

// Calculates a position file through the module's "SilentCalc" and saves it
// atomically. Prints the summary and every message of the run. Exit code 0
// when the file holds current results afterwards; 1 when the calculation
// stopped or had nothing to calculate (the file is left exactly as it was);
// 2 when the file or the module cannot be loaded, the file is not a regular
// file or not a position of this module; 3 when the save failed; 5 when
// another program holds the position (its advisory lock, waited for a short
// time). The position is locked from the read to the save.
// The report the run writes is staged and replaces "<position>.rtf" only after
// the position is saved; a stopped run or a failed save leaves the old report.
// With `report`, also names the report when it belongs to the saved results.
int CmdCalc(const std::string& file, bool report, std::ostream& out, std::ostream& err);

// Calculates a position when its results are stale (as CmdCalc) and writes
// its report "<position>.rtf" in any case. With `allChapters` every output
// switch of the position is turned on (pictures 16 cm wide when no width is
// set) and saved with it. Exit codes as CmdCalc, and 4 when the report could
// not be written.
int CmdReport(const std::string& file, bool allChapters, std::ostream& out, std::ostream& err);

enum class CalcReport { None, Name, Write, WriteAll };
int CmdCalcOrReport(const std::string& file, CalcReport report, std::ostream& out, std::ostream& err);

// Loads the module library and names it with its entry points. Exit code 0,
// or 2 when it cannot be loaded (the reason on `err`).
int CmdModule(std::ostream& out, std::ostream& err);

// Writes an empty position with the module's defaults ("CreateEmptyDoc").
// Refuses to overwrite an existing file. Exit code 0, or 1 / 2 on failure.
int CmdNew(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace grum::host
