// The editor's RTF model shown in a QTextDocument and read back from it.
// Qt shows what the model holds: paragraphs with their formats, runs with
// font, size, colour, bold/italic/underline (wavy for error marks),
// sub/superscript, hidden text (grey, dotted), Symbol letters as Greek, each
// table row as a one-row table, and everything kept as bytes as an object
// character: a framed placeholder for a group, nothing visible for a word.
// The model's own numbers (fonts, colours, paragraph values, row and cell
// definitions, the bytes) travel as user properties of the formats, so that
// an unedited document reads back to the same model.
#pragma once

#include <QTextFormat>
#include <vector>

#include "doceditor/core/rtf_model.h"

class QTextBlock;
class QTextDocument;
class QTextCursor;

namespace grum::doceditor::qt {

enum BridgeProperty {
  kFontNumber = QTextFormat::UserProperty + 1,
  kSizeHalfPoints,
  kColourNumber,
  kHighlightNumber,
  kHidden,
  kSymbol,
  kOpaqueBytes,
  kParaFormatBytes,
  kUnended,
  kJoiner,
  kRowDef,
  kRowTail,
  kCellDefs,
  kCellRights,
  kRowEndFormat,
  kListBytes,        // a numbered paragraph's numbering groups as read
  kListFirstIndent,  // a numbered paragraph's first-line indent (twips); Qt shows its number there
  kRowEndFont,       // the name of the row end mark's font (its number is the inserted text's own)
};

// The numbering kind of a paragraph in a list: 0 none, 1 bullet, 2 arabic,
// 3 a b c, 4 A B C, 5 i ii iii, 6 I II III.
int ListKind(const QTextBlock& block);
// The text a paragraph's number shows ("3.", "c.", "iv.", a bullet).
QString ListLabel(const QTextBlock& block);

// A paragraph's numbering kind as ListKind gives it once built (0 when it has none), and how many of its
// leading items are its numbering's groups (no text of the document).
int ParagraphNumbering(const RtfParagraph& p, std::size_t& leading);
// The character format the model's text in format `f` has in a document built of it (zoom 100).
QTextCharFormat BuiltTextFormat(const RtfDocument& m, const RtfCharFormat& f);
// A paragraph's text as a document built of `m` holds it: Symbol-font text as the signs it shows, a kept
// group as U+FFFC, a numbering's groups left out.
QString BuiltParagraphText(const RtfDocument& m, const RtfParagraph& p);
// The block format a paragraph has in a document built of it (a numbered one's as its list item's).
QTextBlockFormat BuiltBlockFormat(const RtfParagraph& p);

// The object type of a kept group or word.
inline constexpr int kOpaqueObjectType = QTextFormat::UserObject + 1;

// The document's contents replaced by the model's blocks (the model's header
// gives fonts and colours). `zoom` in percent scales the shown font sizes.
void ModelToDocument(const RtfDocument& model, QTextDocument& doc, int zoom);
// The document's default font: the model's default face in the size of its
// first paragraph. Text whose format names no face or size is shown and
// written in it. (ModelToDocument sets it.)
void SetDefaultFont(const RtfDocument& model, QTextDocument& doc);
// The model's blocks inserted at the cursor (a selection's stream-in).
void InsertModel(const RtfDocument& model, QTextCursor& cursor, int zoom);
// The document changed into `now` where it differs from `was`, the model
// DocumentToModel reads from it: paragraphs and the contents of table cells
// written anew, nothing else touched. False, with the document unchanged,
// when the two differ in more than that (blocks added or removed, a row's
// cells, numbering): then the whole document is to be built anew.
bool UpdateDocument(const RtfDocument& was, const RtfDocument& now, QTextDocument& doc, int zoom);
// The document as blocks of `model`, whose header tables give and receive
// the numbers of fonts and colours.
void DocumentToModel(const QTextDocument& doc, RtfDocument& model, int zoom);
// Where each block DocumentToModel reads begins in the document: a
// paragraph's first position, a table row's first cell's.
std::vector<int> ModelBlockPositions(const QTextDocument& doc);

// Symbol-font glyph codes shown as Unicode (a → α) and back.
char32_t SymbolToUnicode(char32_t c);
char32_t UnicodeToSymbol(char32_t c);
// The sign a Symbol-font code shows, for a caption.
QString SymbolCaption(char32_t code);

// The label of a kept group's placeholder ("Bild", "Objekt", "Feld", "RTF").
QString OpaqueLabel(const std::string& bytes);

}  // namespace grum::doceditor::qt
