// The variable sheet of a position as a table: one row per entry of its
// CVarDef (row i + 1 for entry i) and an empty last row that becomes a new
// entry as soon as a type is chosen in it. The cells of a row follow the
// entry's type; the heading row follows the type of the row holding the
// focus. Every relevant edit stores the table into the sheet, evaluates it
// and hands the variables to the position.
//
// What needs a window (choosing a picture file, the value take-over dialog)
// is reached through hooks the page sets; the file choice goes through the
// file-dialog provider, so tests script it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid/core/zep_grid.h"

class CBaseData;

namespace grum::docbase {
struct InputVerdict;
}

namespace grum::doceditor {
// What a change did to the position's input, judged as the variable sheet
// judges its own edits: the message of a refusal (new values the
// calculation refuses; none while a name is unreadable, which is marked
// instead), and the question for loads moved out of their fields; empty
// when there is nothing to say.
std::string InputRefusal(const grum::docbase::InputVerdict& before, const grum::docbase::InputVerdict& after);
std::string InputQuestion(const grum::docbase::InputVerdict& before, const grum::docbase::InputVerdict& after);
}  // namespace grum::doceditor

class CVarDefGrid : public CZEPGridCtrl {
 public:
  enum Column { kColType = 0, kColText = 1, kColName = 2, kColValue = 3, kColUnit = 4, kColExport = 5, kColCount = 6 };
  enum Command : UINT {
    kCmdDelete = 1,
    kCmdCopy = 2,
    kCmdUp = 3,
    kCmdDown = 4,
    kCmdToStart = 5,
    kCmdToEnd = 6,
    kCmdFormatFirst = 7,  // 7 … 12: format bits 1, 2, 4, 8, 16, 32
    kCmdHeightStandard = 13,  // 13 + points: text height
    kCmdDigitsFirst = 50,     // 50 + n: n decimals
  };

  CVarDefGrid();
  ~CVarDefGrid() override;

  void SetData(CBaseData* data) { m_pData = data; }
  CBaseData* Data() const { return m_pData; }

  void InitGrid() override;
  void InitRow(int row) override;
  void OnSelectingCell(int row, int col) override;
  void OnComboSelChanged(int row, int col, int index) override;
  void OnButtonClicked(int row, int col) override;
  void OnCellChanged(int row, int col, int type) override;
  void OnContextMenuCommand(int row, int col, UINT id) override;
  std::string GetTitleTipText(int row, int col) override;
  // The weights share the width, but no column gets less than its texts
  // need (every heading the row may show, the type names, the cells); a
  // page narrower than that scrolls the table sideways.
  void AdjustColumnWidths() override;
  void OnEndEditCell(int row, int col, std::string_view text) override;

  // true: the table into the sheet, then the sheet evaluated; false: the
  // table rebuilt from the sheet. Always 1.
  int ExchangeData(bool save);
  // Stores, writes the evaluated values back into the table and lets the
  // position take over the variables and redraw. A change that leaves a
  // length, load or other input the calculation refuses (the position's
  // JudgeInput) is taken back with a message, unless it made a name
  // unreadable: what reads it is then kept and marked, as the grids do. One
  // the calculation takes but that moves a load out of its field asks first.
  void Recalculate();
  void RefreshValues();

  void SetupRow(int row);
  void SetHeaderForType(int type);
  // The heading of column `col` for an entry of `type` (translated, "-" as it is).
  std::string HeaderText(int type, int col) const;
  void BuildContextMenu();
  // The type a row stands for: its entry's, else the type list's choice,
  // else a variable.
  int RowType(int row) const;

  // The external sketch program (setting "sketchProgram" at the root of the
  // suite's settings, a command line); empty when none is set.
  static std::string SketchProgram();
  // Why the sketch button does nothing; empty when a program is set.
  static std::string SketchUnavailableText();
  // Runs the sketch program on a private exchange file and reads what it
  // wrote there. Only that file (and its private folder) is removed. False
  // when no program is set, it could not run or left no file.
  static bool RunSketchProgram(std::vector<unsigned char>& bytes);

  // The value take-over dialog for the position; true on OK. Without it the
  // button says that the dialog is not there.
  std::function<bool(CBaseData&)> importValue;
  // After every evaluation (the page refreshes what it shows of the sheet).
  std::function<void()> onRecalculated;
  // A cell of an entry row got the focus (row of the grid).
  std::function<void(int row)> onRowSelected;

  const std::vector<std::string>& TypeNames() const { return typeNames_; }

 private:
  int EntryCount() const;
  std::string GetUnit(int row);
  void SetUnit(int row, const std::string& unit);
  void RebuildAfterTypeChoice();
  bool TypeListOpen(int row) const;
  // The sheet and the position's verdict before a change.
  struct SheetState;
  std::unique_ptr<SheetState> TakeState();
  // The refusal of the change since `before`; empty when it is taken.
  std::string Refusal(const SheetState& before);
  // The question about a change since `before` the calculation takes but
  // that moves something it asks about (a load out of its field); empty
  // when there is none. "Nein" puts the sheet back.
  std::string Question(const SheetState& before);
  void PutBack(SheetState& before);

  CBaseData* m_pData = nullptr;  // not owned
  std::vector<std::string> typeNames_;
  std::vector<std::string> units_;
  int headerType_ = -1;
  bool busy_ = false;  // no re-entry while the table is rebuilt
  int pendingRebuild_ = 0;  // row whose type was chosen in a list still open
  int pendingColumn_ = 0;   // where the focus stays after that rebuild
  // Taken by a command that changes the sheet itself before Recalculate.
  std::unique_ptr<SheetState> stateBefore_;
};
