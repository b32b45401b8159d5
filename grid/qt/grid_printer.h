// A grid printed through a QPrinter (a printer or a PDF file): the core's
// pages (rows, then column bands when the grid is wider than the paper) at
// the screen's size, 96 grid pixels to the inch.
#pragma once

class CGridCtrl;
class QFont;
class QPrinter;

// Prints every page; answers the number of pages, 0 when the printer could
// not be opened.
int PrintGrid(CGridCtrl& grid, QPrinter& printer, const QFont& font, bool monochrome = false);
