// The header tables of an RTF document (fonts, colours, styles) as the writer
// keeps them, read from a template or from a file that is inserted, and the
// body of a complete document without its header, with its references
// renumbered into another document's tables.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace grum::rtf {

struct RtfFontEntry {
  int number = 0;
  std::string name;   // plain name, without ";"
  int charset = 0;
  std::string text;   // the whole entry as RTF: "{\f0\fswiss\fcharset0 Arial;}"
};

struct RtfColourEntry {
  bool isDefault = false;  // the empty entry: the reader's automatic colour
  int red = 0, green = 0, blue = 0;
};

struct RtfStyleEntry {
  char kind = 's';  // 's' paragraph, 'c' character, 't' table, 'd' section style
  int number = 0;
  std::string name;
  std::string text;  // the whole entry as RTF
};

struct RtfHeaderTables {
  std::vector<RtfFontEntry> fonts;
  std::vector<RtfColourEntry> colours;
  std::vector<RtfStyleEntry> styles;
  int defaultFont = 0;
  bool hasFonts = false, hasColours = false, hasStyles = false;

  // Number of the font with this name (ASCII case ignored) and charset, or -1.
  int FindFont(std::string_view name, int charset) const;
  const RtfFontEntry* FontByNumber(int number) const;
  // Index of the colour (not the default entry), or -1.
  int FindColour(int red, int green, int blue) const;
  // Index of the colour, appended when missing (after an empty default entry
  // when the table is empty).
  int AddColour(int red, int green, int blue);
  int FindStyle(char kind, std::string_view name) const;  // its number, or -1
  const RtfStyleEntry* StyleByNumber(char kind, int number) const;
  // A number no font uses yet.
  int FreeFontNumber() const;

  // "{\fonttbl...}", "{\colortbl...}", "{\stylesheet...}".
  std::string FontTableRtf() const;
  std::string ColourTableRtf() const;
  std::string StyleSheetRtf() const;
};

// Whether the text starts (after blanks and a UTF-8 byte-order mark) with "{\rtf".
bool LooksLikeRtf(std::string_view text);

// Reads the font table, colour table and style sheet of a complete document
// (missing tables stay empty with their has... flag false) and its \deffN.
RtfHeaderTables ReadHeaderTables(std::string_view rtf);

// Called for every control word with a parameter in the body: may change the
// parameter; false drops the word.
using RtfWordMap = std::function<bool(std::string_view name, long& param)>;

// The content of the document's top group without the header destinations
// (font, colour and style tables, information, lists, page headers and
// footers, generator, ...) and without the document and section formatting
// words (\rtf, \ansi, \deff, paper size and margins, \sectd, page numbering);
// what follows the top group is ignored. Balanced RTF.
std::string ExtractBody(std::string_view rtf, const RtfWordMap& map);

// Control words that refer to an entry of the font, colour or style table.
bool IsFontReference(std::string_view word);
bool IsColourReference(std::string_view word);
char StyleReferenceKind(std::string_view word);  // 's', 'c', 't', 'd' or 0

// A font number none of `used` is: one past the highest, or the lowest free
// one where the highest is the largest int.
int FreeFontNumberAmong(std::vector<int> used);

}  // namespace grum::rtf
