// CLoadGrid: the general load table. One row per load (load case, load-case
// text, text, type, node, distance, length, eccentricities, direction and up
// to six values whose meaning and unit follow the load type); row 0 holds
// the headings, the row after the last load is the entry row, where anything
// typed adds a load. The table offers the load types and directions it is
// told to, shows the load case as a number or as a list of load-case names,
// and leaves checks and defaults to its hooks, which a module's table fills
// (CGrumLoadGrid). It keeps its own copy of the loads; a table over a model
// with thousands of loads may edit the model's loads in place instead
// (EditLoads).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "beam/data/load.h"
#include "dialogs/core/load_rules.h"
#include "grid/core/zep_grid.h"

class CLoadGrid : public CZEPGridCtrl {
 public:
  enum MenuCommand : UINT { kCmdDeleteLoad = 1, kCmdCopyLoad = 2, kCmdTakeOver = 3 };

  CLoadGrid();

  // ---- what the table offers ----
  // Load types 0..13 (none at first) and directions 0..2 (all at first), in
  // their lists in type and direction order.
  void OfferLoadType(int type, bool offered);
  bool IsLoadTypeOffered(int type) const;
  void OfferDirection(int direction, bool offered);
  // The position of a type or direction in its list and back; -1 when it is
  // not offered (or the position is outside the list).
  int OfferedTypeIndex(int type) const;
  int OfferedTypeAt(int index) const;
  int OfferedDirectionIndex(int direction) const;
  int OfferedDirectionAt(int index) const;
  // Column 1 as an integer cell, or (false, at first) as the list of the
  // load-case names: a load's case is its place in the list plus one.
  void SetNumericLoadCase(bool numeric) { numericLoadCase_ = numeric; }
  bool NumericLoadCase() const { return numericLoadCase_; }
  void SetLoadCaseNames(const std::vector<std::string>& names);
  // Column 2 (the generator's load cases) can be typed into.
  void SetLoadCaseTextEditable(bool editable) { loadCaseTextEditable_ = editable; }
  // The node lists: `format` of the node number from 1 and its position.
  void SetNodeList(const std::string& format, const std::vector<double>& positions);
  // The heading of a column the load type does not decide (0..10).
  void SetHeader(int col, const std::string& text);
  // "Lastübernahme" on the distance, length and value cells: `choose` puts a
  // value of another position into the sheet and returns its variable name
  // ("" when nothing was chosen), which becomes the cell's formula; Refresh
  // follows. Without `choose` the menu has no such entry.
  void SetTakeOver(std::function<std::string()> choose) { takeOver_ = std::move(choose); }
  // Every load acts vertically, whatever its stored direction: cells and
  // headings are those of a load along Z (the direction is left as stored).
  void SetVerticalOnly(bool vertical) { verticalOnly_ = vertical; }
  // Whether a load's cells follow a direction, and which (as shown).
  bool ShownWithDirection(const CLoad& l) const { return verticalOnly_ || l.bHasDirection != 0; }
  int ShownDirection(const CLoad& l) const { return verticalOnly_ ? 2 : l.direction; }
  // The first value a load gets on becoming "Eigengewicht".
  double selfWeightValue = grum::dialogs::kSelfWeightValue;

  // ---- the loads ----
  const std::vector<CLoad>& Loads() const;
  // As many loads (new ones through InitNewRow) and their rows plus the
  // heading and the entry row; the context menu follows.
  void SetLoadCount(int n);

  // ---- the grid's hooks ----
  void InitGrid() override;
  void InitRow(int row) override;
  void OnCellChanged(int row, int col, int type) override;
  void OnComboSelChanged(int row, int col, int index) override;
  void OnContextMenuCommand(int row, int col, UINT id) override;
  void OnSelectingCell(int row, int col) override;

  // ---- the table's own ----
  // false: every row from the loads; true: the focus cell's value into its
  // load, ValidateLoads when it changed the load.
  virtual void ExchangeData(bool save);
  // Shows what the loads' sources hold again (the module's table reloads the
  // variable sheet).
  virtual void Refresh() {}
  // The print format of a value; `def` from the type's table.
  virtual std::string GetValueFormat(int /*type*/, int /*index*/, const std::string& def) { return def; }
  // Checks the loads after a change.
  virtual void ValidateLoads() {}
  // The defaults of load `index`, just added.
  virtual void InitNewRow(int /*index*/) {}
  // After a row's cells got their kinds and formats.
  virtual void RowChanged(int /*row*/) {}
  // Headings of the length and value columns for load `index`'s type.
  void SetLoadTypeHeaders(int index);
  // Cell kinds and formats of a row: the lists and the formats of its type.
  void FormatLoadValues(int row);
  // A row from its load (the entry row and rows beyond the loads empty); the
  // cells the type does not use are read-only and empty.
  void FillRow(int row);
  // Every load row and the entry row, after the row count was set. The load
  // rows are left as they are when they show what they were last filled
  // from (`rowsKept`: the row count was that already): the same loads, the
  // same values of their formulas and the same problems with them, lists,
  // offers and formats. Thousands of rows are not filled again for a page
  // entered again with nothing changed. The entry row is always emptied.
  void FillLoadRows(bool rowsKept);
  // "Last löschen" and "Last kopieren" on the load rows; "Lastübernahme" on
  // the cells of `row` that take a value (every load row when row is -1).
  virtual void BuildContextMenu(int row = -1);

 protected:
  // The loads the table edits: its own copy, unless a table edits its
  // model's loads in place.
  virtual std::vector<CLoad>& EditLoads() { return loads_; }
  // The value of one cell into its load; true when the load changed.
  virtual bool StoreCell(int row, int col);
  // Whether the entry row's edited cell holds something: a choice, an
  // integer other than 0, a text.
  bool EntryCellHolds(int row, int col, int type);
  // A load with InitNewRow's defaults for the entry row's edit; the typed
  // value stays in its cell (not yet in the load).
  void AddLoadFromEntryRow(int row, int col, int type);
  // "Lastübernahme" on a cell.
  void TakeOverValue(int row, int col);
  bool HasTakeOver() const { return static_cast<bool>(takeOver_); }

  bool busy_ = false;        // set while code, not the user, fills the cells
  bool headersSet_ = false;  // the length and value headings were written once

 private:
  std::vector<CLoad> loads_;
  std::array<bool, grum::dialogs::kLoadTypes> typeOffered_{};
  std::array<bool, 3> directionOffered_{true, true, true};
  bool verticalOnly_ = false;
  bool numericLoadCase_ = false;
  bool loadCaseTextEditable_ = false;
  std::array<std::string, grum::dialogs::kColValue0> headers_;
  std::vector<std::string> typeNames_, directionNames_, nodeNames_, caseNames_;
  std::vector<double> nodePositions_;  // x of the nodes named in nodeNames_, m
  std::function<std::string()> takeOver_;
  // What the load rows were last filled from (FillLoadRows).
  struct FilledFrom;
  FilledFrom MakeFilledFrom() const;
  std::shared_ptr<const FilledFrom> filledFrom_;
};
