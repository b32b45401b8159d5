// The editor's model of a pre-text's RTF: paragraphs of runs (font, size,
// colour, bold/italic/underline, sub/superscript, hidden text), table rows
// whose row and cell definitions are kept as written, and everything the
// model does not understand (pictures, objects, fields, list texts, unknown
// control words) kept as bytes in place. The writer produces the flat shape
// the formula engine reads: "\cfN" switches instead of colour groups, "\par"
// followed by CR LF, rows as "\trowd … \cellxN … \pard\intbl … \cell … \row".
// Writing what was read and reading it again gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace grum::doceditor {

struct RtfCharFormat {
  enum Underline { kUlNone = 0, kUlSingle = 1, kUlWave = 2 };
  enum Script { kScriptNone = 0, kSub = 1, kSuper = 2 };
  int font = 0;       // number in the font table
  int size = 24;      // half points (\fs)
  int colour = 0;     // number in the colour table, 0 = automatic
  int highlight = 0;  // number in the colour table, 0 = none
  bool bold = false, italic = false, strike = false, hidden = false;
  int underline = kUlNone;
  int script = kScriptNone;
  bool operator==(const RtfCharFormat&) const = default;
};

struct RtfTabStop {
  std::string kinds;  // alignment and leader words as written before "\tx", e.g. "\tqr"
  int pos = 0;        // twips
  bool operator==(const RtfTabStop&) const = default;
};

struct RtfParaFormat {
  enum Align { kLeft = 0, kCentre = 1, kRight = 2, kJustify = 3 };
  int align = kLeft;
  int leftIndent = 0, rightIndent = 0, firstIndent = 0;  // twips (\li \ri \fi)
  int spaceBefore = 0, spaceAfter = 0;                    // twips (\sb \sa)
  int lineSpacing = 0, lineMult = 0;                      // \sl \slmult
  int style = 0;                                          // \s
  std::vector<RtfTabStop> tabs;
  bool operator==(const RtfParaFormat&) const = default;
};

// A piece of a paragraph: text in one format, or bytes kept as they were read
// (a group such as "{\object …}", "{\pict …}", "{\field …}", or an unknown
// control word or symbol).
struct RtfItem {
  enum Kind { kText = 0, kOpaque = 1 };
  Kind kind = kText;
  RtfCharFormat format;  // kText
  std::string text;      // kText: UTF-8 (tab U+0009, line break U+2028); kOpaque: RTF bytes
  bool IsGroup() const { return kind == kOpaque && !text.empty() && text[0] == '{'; }
  bool operator==(const RtfItem&) const = default;
};

struct RtfParagraph {
  RtfParaFormat format;
  std::vector<RtfItem> items;
  RtfCharFormat markFormat;  // the character format at its paragraph or cell mark
  bool ended = false;        // closed by "\par" (the last paragraph of a cell by "\cell")
  bool operator==(const RtfParagraph&) const = default;
};

struct RtfCell {
  std::string def;  // the cell's properties before its "\cellx", as written (first cell: in the row's def)
  int right = 0;    // right edge, twips from the row's left edge
  std::vector<RtfParagraph> paragraphs;  // at least one
  bool operator==(const RtfCell&) const = default;
};

struct RtfRow {
  std::string def;   // between "\trowd" and the first "\cellx": row properties and the first cell's
  std::string tail;  // behind the last "\cellx" before the cell contents
  std::vector<RtfCell> cells;
  RtfCharFormat endFormat;  // the character format at "\row"
  bool operator==(const RtfRow&) const = default;
};

struct RtfBlock {
  bool isRow = false;
  RtfParagraph paragraph;  // !isRow
  RtfRow row;              // isRow
  bool operator==(const RtfBlock&) const = default;
};

namespace detail {
struct RtfDocumentAccess;
}

struct RtfFont {
  int number = -1;
  std::string name;  // as written, without ";"
  int charset = 0;
  bool IsSymbol() const;  // charset 2 or the name "Symbol": text bytes are glyph codes
};

class RtfDocument {
 public:
  // Reads an RTF text; false (and the document unchanged) when it does not
  // begin with "{\rtf".
  bool Read(std::string_view rtf);
  // The RTF text in the editor's flat shape.
  std::string Write() const;

  // Header tables.
  const std::vector<RtfFont>& Fonts() const { return fonts_; }
  const std::vector<std::uint32_t>& Colours() const { return colours_; }  // 0x00BBGGRR, entry 0 = automatic
  const RtfFont* FontByNumber(int number) const;
  // The number of the colour (0x00BBGGRR), added to the colour table when missing.
  int ColourNumber(std::uint32_t colour);
  // The number of the font named `name`, added to the font table when missing.
  int FontNumber(const std::string& name);
  int DefaultFont() const { return defaultFont_; }

  // The text as the header was read (from "{\rtf" up to the first text of the body).
  const std::string& Header() const { return header_; }

  std::vector<RtfBlock> blocks;
  std::string trailer;  // bytes after the document's closing brace

 private:
  friend struct detail::RtfDocumentAccess;
  void ParseHeaderTables();

  std::string header_;
  std::vector<RtfFont> fonts_;
  std::vector<std::uint32_t> colours_;
  int defaultFont_ = 0;
  int uc_ = 1;  // characters that follow each "\u" as its replacement
};

// The plain text of a paragraph (an opaque group as U+FFFC, an unknown word as nothing).
std::string ParagraphText(const RtfParagraph& p);

}  // namespace grum::doceditor
