// Showing a position's output: the output-document handler that the user's
// "open the output" goes to, and the tick values of drawing scales. The
// output operations of CBaseData (ShowOutput, OpenOutput, RecalcAndOpenOutput,
// the output file name and the drawing exports) live in output_display.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace grum::docbase {

// Opens an output file for the user (viewer, PDF or DOCX conversion, as the
// suite is set up). Installed by the output layer or the host; while none is
// installed (headless) each file handed over is recorded instead.
using OutputDocumentHandler = std::function<void(const std::string& path)>;
OutputDocumentHandler& OutputDocumentSeam();
// The files handed over while no handler was installed, oldest first.
std::vector<std::string>& RecordedOutputDocuments();

// Hands an existing output file to the handler. A file that cannot be opened
// for reading gives the message "Fehler beim Öffnen der Datei <path>" and
// goes nowhere.
void HandleOutputDocument(const std::string& path);

}  // namespace grum::docbase

// Tick values of a drawing scale from min to max, by the drawings' rule for
// axes: the largest step of 1, 2, 2.5 or 5 times a power of ten of which at
// least minCount (at least 1, at most 200) whole steps fit into the range,
// ticks at its multiples from the one at or below min to the one at or above
// max. A range below 1e-8 gives the single value min; max below min is taken
// as the range from max to min; a bound or range that is not finite gives no
// ticks.
void ComputeScaleTicks(double min, double max, int minCount, std::vector<double>& out);
