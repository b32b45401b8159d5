// What the editor page does with its document besides showing it, as far as
// it needs no window: the rule for an empty text, the take-over records a
// calculation leaves, the tables of database values and of taken-over
// values, building blocks, the text of another position taken in, the
// template's input values, text blocks, the rows of the formula overview and
// the macro files the script dialog edits.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "docbase/vardef/impval.h"
#include "docbase/vesk/vesksubdata.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/core/pretext_run.h"
#include "platform/ridoz/ridoz.h"

class CBaseData;

namespace grum::doceditor {

class ScriptSession;

// ---- data exchange ---------------------------------------------------------------------------

// A text from this size on leaves much freed memory behind once shown or calculated.
constexpr std::size_t kLongText = std::size_t{1} << 20;
// The freed memory of a long text's temporary copies and model given back
// to the system: they are many blocks freed between ones still in use, whose
// pages the heap keeps otherwise.
void ReturnFreedMemory();

// The text counts as empty when selecting all of it gives exactly 0 to 1
// (only the final paragraph mark): 1, else 0.
int IsEmptyText(int selStart, int selEnd);

// The commands "$C_name(\"a\", \"b\")" of a plain text (UTF-8) as "name|a|b";
// a name is shorter than 32 letters.
std::vector<std::string> TextCommands(std::string_view text);

// What the editor's control finds in a text when it shows it, read from the
// RTF alone: more than one paragraph or a table row (such a text is never
// empty), a marker the control resolves ("$SYMBOL_D$", "$FC2$", "$R$") and
// the commands.
struct TextOutline {
  bool severalBlocks = false;
  bool markers = false;
  std::vector<std::string> commands;
};
TextOutline OutlineOf(std::string_view rtf);
// True when the text has two paragraph marks in the document's own group, so
// that it reads as more than one block; a look at the bytes only, which
// answers false whenever it cannot be sure.
bool HasSeveralParagraphs(std::string_view rtf);

// ---- take-over records -----------------------------------------------------------------------

// "LT|source path|variable" (the first part in any letter case, exactly three
// parts): the value named. False for any other record.
bool ParseTakeOverRecord(const std::string& record, CImportData::ImpVal& value);

// Every take-over record of `records` refreshed from its source position
// (looked for beside the position's file) and put into the position's
// variable sheet. Returns how many records were taken.
int ApplyTakeOverRecords(CBaseData& position, const std::vector<std::string>& records);

// ---- tables ------------------------------------------------------------------------------------

// One value the database import dialog offers.
struct CImportItem {
  int active = 0;
  std::string name, variable, value, unit;
};

// The table of the active items as RTF: one row per item whose cells read as
// one formula line (name, variable = value [unit]); one item: a single row
// "title - name"; more: a first row with the title in bold. "" when no item
// is active.
std::string DatabaseValuesTable(const std::string& title, const std::vector<CImportItem>& items);

// The protocol of the taken-over values as RTF: a row per value (source path,
// optionally its "$C_LT" command, variable == #.## [unit]); with `hide` the
// table sits between "/*" and "*/". "" for no values.
std::string LoadTakeoverTable(const std::vector<CImportData::ImpVal>& values, bool hide, bool withCommand);

inline constexpr const char* kNoTakeoverMessage = "Es sind keine Lastübernahmen in der aktuellen Position vorhanden!";
inline constexpr const char* kNoSelectionMessage = "Bitte zunächst den gewünschten Bereich markieren!";

// ---- building blocks and templates -----------------------------------------------------------

// Saves `selectionRtf` as a building block: the template position's copy at
// `target` with the text under "input\Vesk" as "rtfData". False with a
// German message when the template cannot be read, lacks that element, or
// the file cannot be written; nothing is written then.
bool SaveBuildingBlock(const std::string& selectionRtf, const std::string& templatePath, const std::string& target,
                       std::string& message);

// The start folder of the template kinds: 0 the current project (`current`),
// 1 the user templates, 2 the libraries.
std::string TemplateFolder(int kind, const std::string& current);
// The program's templates are not the user's to write: what a user saves of
// a kind (1 user templates, 2 libraries, 3 table templates) goes to
// "Vorlagen/<kind's folder>" in the user's data folder, beside the settings;
// the dialogs list it with the program's. "" for another kind.
std::string UserTemplateFolder(int kind);
// The program's folder of table templates.
std::string TableTemplateFolder();
// The folder of the position the document belongs to; without one (a new
// position, a document of its own) the user's home folder, never the
// process's current folder.
std::string PositionFolder(const CVeskSubData& doc);

// The document's input values written into its formula lines of the form
// name = number: the number printed at the line's digits, the line evaluated
// with `parser`, the text rewritten. Returns how many lines changed.
int ApplyInputValues(CVeskSubData& doc, CZEPParser& parser, std::uint32_t colour = kFormulaColour);

// ---- text blocks --------------------------------------------------------------------------------

// "Vorlagen/autoText.dat": categories ("cat", "sCat") of items ("item",
// "title", the "text").
class AutoTextLibrary {
 public:
  AutoTextLibrary() = default;
  ~AutoTextLibrary();
  AutoTextLibrary(const AutoTextLibrary&) = delete;
  AutoTextLibrary& operator=(const AutoTextLibrary&) = delete;

  // Opens the file once and keeps it open; false when it cannot be read.
  bool Open(const std::string& path);
  // "Einfügen \AutoText\category\title" for every item.
  std::vector<std::string> MenuTexts() const;
  // The text of a menu path (its last two parts are category and title);
  // "" when either is missing.
  std::string Text(const std::string& menuPath) const;

 private:
  RDoc doc_ = 0;
};

// ---- formula overview ----------------------------------------------------------------------------

// The formula lines of a text for the overview: the position parser emptied
// and given the taken-over values, the lines evaluated (mode 1) with a parser
// of their own whose parent is the position parser; their result fields are
// the evaluated ones. `text` stays as it is.
void CollectOverviewFormulas(CVeskSubData& doc, const CRtfBufferList& text, std::uint32_t colour,
                             std::vector<CFormula>& out);

// One row of the overview.
struct FormulaOverviewRow {
  int type = CFormula::kNone;
  std::string desc, name, expression, unit;
  double result = 0.0;
  // False for a line that gave no number (its reason stands in the text):
  // its result cell stays empty.
  bool hasResult = true;
  bool exported = false, input = false;
  // A line without a name (an expression with a result field, a number
  // alone, text) is neither an export nor an input value.
  bool CanMark() const { return type == CFormula::kAssignment || type == CFormula::kAssignmentResult; }
  // Description and unit only mean something for a marked row.
  bool Describable() const { return exported || input; }
};

// A result field as a number; a decimal comma counts as point.
double ResultValue(const std::string& field);

// The rows of the formulas with the marks, descriptions and units of the
// document's export and input values (an input value's win).
std::vector<FormulaOverviewRow> OverviewRows(const std::vector<CFormula>& formulas,
                                             const std::vector<CVeskSubData::CVariableDef>& exports,
                                             const std::vector<CVeskSubData::CVariableDef>& inputs);
// Both lists rewritten from the rows; a row that cannot be marked adds nothing.
void WriteOverviewRows(const std::vector<FormulaOverviewRow>& rows, std::vector<CVeskSubData::CVariableDef>& exports,
                       std::vector<CVeskSubData::CVariableDef>& inputs);

// ---- macro files -------------------------------------------------------------------------------------

// The text editor the script dialog opens: gets the text, the error text and
// the line to show, and returns false when the user cancelled.
using MacroEditor = std::function<bool(std::string& text, const std::string& error, int line)>;

// Edits a macro file: its content (empty when the file does not exist)
// through `editor`, then written back atomically. False when the user
// cancelled or the file could not be written (with a German message in
// `message`; the old file stays as it was).
bool EditMacroFile(const std::string& path, const std::string& error, int line, const MacroEditor& editor,
                   std::string& message);

}  // namespace grum::doceditor
