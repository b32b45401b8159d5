// Tables of the pre-text as RTF text: a new table built, the rows of a
// selection cut out for the table dialog and written back, and the dialog's
// edits (row and column counts, total width, splitting, deleting, moving a
// border, table templates) on the parsed rows. No window involved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "docbase/vesk/vesksubdata.h"

namespace grum::doceditor {

// One table row as parsed from RTF text.
struct CRtfTableRow {
  int bDeleted = 0;                    // the dialog removes the row on write-back
  int nCells = 0;
  std::vector<int> aCellRight;         // right edges, twips from the row's left edge
  std::vector<std::string> aCellText;  // RTF of each cell without "\pard\intbl"
  std::vector<std::string> aCellDef;   // properties before each "\cellx" (the first cell's lie in sRowDef)
  std::string sRowDef;                 // between "\trowd" and the first "\cellx"
  int nStart = 0;                      // offset of "\trowd"; -1 for a row the dialog added
  int nEnd = 0;                        // offset behind "\row"
  bool operator==(const CRtfTableRow&) const = default;
};

// twips = trunc(cm × 0.39370078740157477 × 1440 + 0.5); and back.
int CmToTwips(double cm);
double TwipsToCm(int twips);

// The RTF of a new table: `rows` × `cols` cells, column widths in twips,
// default texts row by row.
void BuildRtfTable(int rows, int cols, const std::vector<int>& widths, const std::vector<std::string>& texts,
                   std::string& out);
// Cuts the text's complete rows into `rows` (emptied first). The number of
// rows, or -1 when the text holds a nested table ("\nestcell").
int ParseRtfTable(std::string_view text, std::vector<CRtfTableRow>& rows);
// One row as RTF, every cell's properties included. Returns 1.
int RowToRtf(const CRtfTableRow& row, std::string& out);

// Writes edited rows back into the text they were parsed from, from the last
// to the first: a row's old text is replaced (or removed when it is marked
// deleted); an added row goes to the first "\par}" (`newTable`) or before the
// text's last "}".
void WriteBackRows(std::string& text, const std::vector<CRtfTableRow>& rows, bool newTable);
// Every cell edge "\cellx" of `oldEdges` replaced by the one of `newEdges` at the same index.
std::string ChangeTableWidths(std::string_view text, const std::vector<int>& oldEdges,
                              const std::vector<int>& newEdges);
// Every row of the text rewritten from its parsed form.
std::string RewriteTableRows(std::string_view text);

// The messages of the editor's table commands.
inline constexpr const char* kNestedTableMessage = "Verschachtelte Tabellen bitte in MS-WORD bearbeiten.";
inline constexpr const char* kNoTableMessage = "Bitte zunächst die zu ändernde Tabelle markieren.";

// The new-table command: the document's table definition built and parsed.
std::string NewTableText(const CVeskTableProp& prop, std::vector<CRtfTableRow>& rows);
// After the dialog's OK: the definition takes the dialog's counts and the
// widths of its first row; the rows are written into the built text.
void FinishNewTable(std::string& text, const std::vector<CRtfTableRow>& rows, int nCol, int nRow,
                    CVeskTableProp& prop);

// ---- the table dialog's edits ------------------------------------------------------------

// Width rules of the total width.
enum class WidthRule { kAllEqually = 0, kFirstColumn = 1, kLastColumn = 2 };

// The rows a table of the pre-text may have; the dialog refuses more.
inline constexpr int kMaxTableRows = 1000;
// The cells a table row may have: what the common RTF readers take in a row.
inline constexpr int kMaxTableColumns = 63;

// "Jetzt ändern": rows added as copies of the last (texts " ", offsets -1) or
// marked deleted; columns cut or added 1 cm each beyond the last edge.
void SetTableCounts(std::vector<CRtfTableRow>& rows, int nRow, int nCol);
// "Gesamtbreite jetzt ändern": false with a message when the rule cannot be
// applied; nothing changes then.
bool SetTotalWidth(std::vector<CRtfTableRow>& rows, double cm, WidthRule rule, std::string& message);
// Column k (1-based) removed from every row; refused (false, message) for the only column.
bool DeleteColumn(std::vector<CRtfTableRow>& rows, int k, std::string& message);
// Column k (1-based) split in two in every row; the new column (text " ")
// left or right of the old one; the left part gets the odd twip.
void SplitColumn(std::vector<CRtfTableRow>& rows, int k, bool left);
// The border right of column j (1-based) moved by x cm in every row, only
// when it stays between its neighbours in the first row. True when moved.
bool MoveBorder(std::vector<CRtfTableRow>& rows, int j, double xCm);
// The first row that is not deleted, or null.
const CRtfTableRow* FirstLiveRow(const std::vector<CRtfTableRow>& rows);
int LiveRowCount(const std::vector<CRtfTableRow>& rows);

// Table templates (".ttp"): the structure of the first row as a table
// definition, and a definition applied to every row.
CVeskTableProp TemplateFromRows(const std::vector<CRtfTableRow>& rows, int nCol, int nRow);
void ApplyTemplate(std::vector<CRtfTableRow>& rows, const CVeskTableProp& prop);
// The file: a document whose root holds the element "table".
bool SaveTableTemplate(const std::string& path, const CVeskTableProp& prop);
bool LoadTableTemplate(const std::string& path, CVeskTableProp& prop);

}  // namespace grum::doceditor
