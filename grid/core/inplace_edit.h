// The in-place editors' rules: which first key does what, which keys end an
// edit and with which code, Esc, growth of the line edit, and the combo
// list's lines, width and preselection. Their windows are the EditorHost's.
// One editor ends once: whichever of its own end (a key, the focus leaving)
// or the grid's end-editing comes first reports, the others find it closed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "grid/core/grid_services.h"
#include "grid/core/grid_types.h"

class CGridCtrl;

class CInPlaceEditor {
 public:
  CInPlaceEditor(CGridCtrl* grid, int row, int col, CRect rect, std::string initialText);
  virtual ~CInPlaceEditor() = default;
  CInPlaceEditor(const CInPlaceEditor&) = delete;
  CInPlaceEditor& operator=(const CInPlaceEditor&) = delete;

  int Row() const { return row_; }
  int Col() const { return col_; }
  const CRect& Rect() const { return rect_; }
  const std::string& InitialText() const { return initialText_; }
  UINT LastKey() const { return lastKey_; }
  bool IsClosed() const { return closed_; }
  virtual bool IsList() const { return false; }

  // Keys and characters typed into the editor; true when the editor used it.
  virtual bool OnChar(UINT ch, KeyMods mods) = 0;
  virtual bool OnKeyDown(UINT key, KeyMods mods) = 0;
  virtual void OnTextChanged() {}
  virtual void OnKillFocus() { EndEdit(); }
  virtual void OnSelChange(int) {}
  // The text in the editor now.
  std::string CurrentText() const;
  void SetCurrentText(std::string_view text);
  // Reports the end to the grid (once) and closes the window.
  void EndEdit();
  // Closes the window without reporting (the grid is going away).
  void Abandon();

 protected:
  // Records the ending key and hands the focus to the grid, which ends the edit.
  void Finish(UINT key, KeyMods mods);
  EditorHost* Host() const;

  CGridCtrl* grid_;
  int row_, col_;
  CRect rect_;
  std::string initialText_;
  UINT lastKey_ = 0;
  KeyMods lastMods_;
  bool closed_ = false;
};

class CInPlaceEdit : public CInPlaceEditor {
 public:
  CInPlaceEdit(CGridCtrl* grid, CRect rect, UINT align, int row, int col, std::string initialText, UINT firstKey);
  bool OnChar(UINT ch, KeyMods mods) override;
  bool OnKeyDown(UINT key, KeyMods mods) override;
  void OnTextChanged() override;
};

class CInPlaceList : public CInPlaceEditor {
 public:
  CInPlaceList(CGridCtrl* grid, CRect rect, DWORD style, int row, int col, COLORREF fg, COLORREF bk,
               const std::vector<std::string>& options, std::string initialText, UINT firstKey);
  bool IsList() const override { return true; }
  bool OnChar(UINT ch, KeyMods mods) override;
  bool OnKeyDown(UINT key, KeyMods mods) override;
  void OnSelChange(int index) override;

  int DropDownLines() const { return lines_; }
  int DropWidth() const { return dropWidth_; }
  const CRect& WindowRect() const { return windowRect_; }
  DWORD Style() const { return style_; }
  // The first option that begins with the text, ignoring case; -1 for an
  // empty text (an empty cell keeps nothing preselected) or no match.
  static int FindPrefix(const std::vector<std::string>& options, const std::string& text);

 private:
  int ComputeDropWidth() const;

  DWORD style_;
  std::vector<std::string> options_;
  int lines_ = 4;
  int dropWidth_ = 0;
  CRect windowRect_;
  bool selChanged_ = false;
  bool wasModified_ = false, gridWasModified_ = false;
};
