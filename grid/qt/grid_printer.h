// A grid printed through a QPrinter (a printer or a PDF file): the core's
// pages (rows, then column bands when the grid is wider than the paper).
#pragma once

#include <functional>
#include <string>

class CGridCtrl;
class QDialog;
class QFont;
class QPrinter;
class QWidget;

// Prints every page at the screen's size, 96 grid pixels to the inch, with
// the page numbers below; answers the number of pages, 0 when the printer
// could not be opened.
int PrintGrid(CGridCtrl& grid, QPrinter& printer, const QFont& font, bool monochrome = false);

struct GridPrintOptions {
  std::string title;    // centred in the header: the caption of the grid's window
  std::string program;  // right in the header
  bool monochrome = false;
};
// The printout of a window's grid: within the grid's print margins (in
// characters and lines of `font`), a header with the title and the program,
// a footer with "Seite N von M" and the time of printing. A grid wider than
// the paper is shrunk to its width unless it prints at screen size
// (CGridCtrl::SetWysiwygPrinting); a narrower one prints at screen size. Answers the number of pages, 0 when the
// printer could not be opened.
int PrintGrid(CGridCtrl& grid, QPrinter& printer, const QFont& font, const GridPrintOptions& options);

// Print(): the print dialog first (no selection, no page range, no printing
// to a file), then the printout on the printer chosen there. Anything but OK
// prints nothing and answers 0. `run` runs the dialog modally (exec() when
// empty); a test passes one that sets the printer up and ends the dialog.
int PrintGridWithDialog(CGridCtrl& grid, QWidget* parent, const QFont& font, const GridPrintOptions& options,
                        const std::function<int(QDialog&)>& run = {});
