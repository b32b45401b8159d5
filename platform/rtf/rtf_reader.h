// Reads an RTF document into paragraphs, tables and pictures: enough to check
// what a document says (tests, a stored report chapter) without comparing
// bytes. Text is decoded to UTF-8 (\uN with its fallback skipped, \'xx in
// Windows-1252, letters of the Symbol font as Greek letters, escapes and the
// special characters); font, colour and style tables are read; information,
// fields' instructions, unknown \* destinations and picture data are skipped,
// pictures are reported with their type and size. The reader never fails: a
// malformed text gives what could be read, and the problems found.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grum::rtf {

struct ParsedRun {
  std::string text;  // UTF-8
  bool bold = false, italic = false, underline = false;
  bool superscript = false, subscript = false, hidden = false;
  int font = 0;
  int colour = 0;        // index into the colour table, 0 = automatic
  int halfPoints = 24;   // font size
};

struct ParsedPicture {
  std::string type;         // "png", "emf", "wmf", "jpeg", "dib", "bmp", "pict" or "" when unknown
  int picw = 0, pich = 0;   // \picw, \pich as written
  int goalWidth = 0;        // \picwgoal, \pichgoal in twips (0 when absent)
  int goalHeight = 0;
  int scaleX = 100, scaleY = 100;
  std::string data;         // the picture's bytes
  int pixelWidth = 0;       // from the PNG header, when the data are a PNG
  int pixelHeight = 0;
  // The set size: goal x scale, in double (the product overflows int). A
  // goal below 0 counts as none (0), a scale of 0 or below as 100 %.
  double WidthCm() const { return SizeCm(goalWidth, scaleX); }
  double HeightCm() const { return SizeCm(goalHeight, scaleY); }
  static double SizeCm(int goal, int scale) {
    return goal <= 0 ? 0.0 : static_cast<double>(goal) * (scale > 0 ? scale / 100.0 : 1.0) * 2.54 / 1440.0;
  }
};

struct ParsedParagraph {
  std::vector<ParsedRun> runs;
  std::vector<ParsedPicture> pictures;
  char alignment = 'l';   // 'l', 'c', 'r', 'j'
  int style = 0;
  int outlineLevel = -1;
  bool keepNext = false;
  // The visible text (hidden runs left out).
  std::string Text() const;
  bool AllBold() const;  // every visible, non-blank run is bold
};

struct ParsedCell {
  std::vector<ParsedParagraph> paragraphs;
  std::string Text() const;  // paragraphs joined by "\n"
  std::vector<ParsedPicture> Pictures() const;
};

struct ParsedRow {
  std::vector<ParsedCell> cells;
  std::vector<int> cellRight;  // \cellx in twips
  bool header = false;         // \trhdr
  bool headerBeforeCells = false;  // \trhdr given before the row's first cell
  bool keepWithNext = false;   // \trkeepfollow: kept on the page of the next row
  int gap = 0;                 // \trgaph: half the space between cells, twips
  int padTop = 0;              // \trpaddt, \trpaddb: the cells' top and bottom margins, twips
  int padBottom = 0;
};

struct ParsedTable {
  std::vector<ParsedRow> rows;
  // A table written in blocks that each repeat its heading is read as one:
  // the rows where a later block began (its repeated heading left out).
  std::vector<std::size_t> blockStarts;
  // Cell text, "" for a place the table does not have.
  std::string CellText(std::size_t row, std::size_t column) const;
  // The column widths of a row in cm.
  std::vector<double> ColumnWidthsCm(std::size_t row = 0) const;
};

struct ParsedBlock {
  enum class Kind { Paragraph, Table, PageBreak };
  Kind kind = Kind::Paragraph;
  ParsedParagraph paragraph;
  ParsedTable table;
};

struct ParsedFont {
  int number = 0;
  std::string name;
  int charset = 0;
};

struct ParsedColour {
  bool isDefault = false;
  int red = 0, green = 0, blue = 0;
};

struct ParsedDocument {
  std::vector<ParsedBlock> blocks;
  std::vector<ParsedFont> fonts;
  std::vector<ParsedColour> colours;
  std::vector<std::pair<int, std::string>> styles;  // paragraph style number and name
  std::vector<ParsedParagraph> header;                // page header paragraphs
  std::string title;                                  // \info\title
  int firstPage = 1;                                  // \pgnstarts
  std::vector<std::string> problems;                  // what was wrong with the text

  std::vector<const ParsedParagraph*> Paragraphs() const;  // body paragraphs outside tables
  std::vector<const ParsedTable*> Tables() const;
  std::vector<ParsedPicture> Pictures() const;              // everywhere in the body, in order
  int PageBreaks() const;
  // Every body text in order: paragraphs and cells, one per line.
  std::string Text() const;
  const ParsedFont* Font(int number) const;
};

ParsedDocument ReadRtf(std::string_view rtf);
// nullopt with *error when the file cannot be read.
std::optional<ParsedDocument> ReadRtfFile(const std::string& path, std::string* error = nullptr);

}  // namespace grum::rtf
