// What the grid core needs of its surroundings, as interfaces a widget
// implements and tests fake: text measuring, painting, the in-place editor
// windows, keyboard focus, the owner that receives notifications, and the
// title tip window. None of them knows a UI toolkit.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "grid/core/grid_types.h"

// Measures text in a font. A widget answers with its toolkit's metrics; the
// tests answer with fixed advances, so geometry can be asserted exactly.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Extent of one line of text (no line breaks) in the font.
  virtual CSize TextExtent(const GridFont& font, std::string_view text) const = 0;
  // Extra width an italic or bold face hangs over its advance.
  virtual int Overhang(const GridFont&) const { return 0; }
};

// Fonts the grid draws with, created once per distinct description and kept
// for the grid's life. A handle stays valid as long as the cache, so a cell's
// font never disappears under a caller that still holds it.
using FontHandle = int;  // 0 = none
class FontCache {
 public:
  FontHandle Get(const GridFont& font);
  const GridFont* Font(FontHandle h) const;
  std::size_t size() const { return fonts_.size(); }

 private:
  std::vector<GridFont> fonts_;
};

// Sizes of the platform's controls drawn inside cells.
struct SystemMetrics {
  int cxVScroll = 16;  // width of a vertical scroll bar (combo drop-down button)
  int cyHScroll = 16;  // height of a horizontal scroll bar
  int cxHScroll = 16;  // width of a horizontal bar's arrow (check box size)
};

// Colours the grid reads from the system.
struct SystemColours {
  COLORREF windowText = 0x000000;
  COLORREF window = 0xFFFFFF;
  COLORREF face = 0xF0F0F0;
  COLORREF shadow = 0xA0A0A0;
  COLORREF highlight = 0xD77800;
  COLORREF highlightText = 0xFFFFFF;
  COLORREF light3d = 0xFFFFFF;
  COLORREF darkShadow3d = 0x696969;
  COLORREF infoBk = 0xE1FFFF;
};

// Frame controls a cell asks the painter for.
enum class FrameControl { CheckBox, RadioButton, PushButton, ScrollDown };
enum : UINT { DFCS_CHECKED = 0x400, DFCS_INACTIVE = 0x100 };

// One run of formatted text of a rich cell, placed by the core.
struct PaintRun {
  std::string text;
  CPoint origin;          // top-left of the run's line box
  int baselineShift = 0;  // pixels up (positive) or down (negative) for super- and subscript
  FontHandle font = 0;
  COLORREF colour = 0;
  bool superscript = false, subscript = false;
  int halfPoints = 16;
};

// Paint commands. Coordinates are the grid's client pixels; a filled or
// framed rectangle covers left..right-1 and top..bottom-1. A line runs from
// the first point up to, not including, the second.
class GridPainter {
 public:
  virtual ~GridPainter() = default;
  virtual CRect ClipBox() const = 0;
  virtual bool IsPrinting() const { return false; }
  virtual void FillRect(const CRect& r, COLORREF colour) = 0;
  virtual void FrameRect(const CRect& r, COLORREF colour) = 0;
  virtual void Line(CPoint from, CPoint to, COLORREF colour) = 0;
  virtual void DrawText(const CRect& r, std::string_view text, UINT format, COLORREF colour, FontHandle font) = 0;
  virtual void DrawFrameControl(const CRect& r, FrameControl kind, UINT state) = 0;
  virtual void DrawSunkenEdge(const CRect& r) = 0;
  virtual void DrawImage(int index, CPoint at) = 0;
  virtual void DrawRun(const PaintRun& run) = 0;
  // Limits the commands up to the matching PopClip to a rectangle (nested
  // clips intersect). The scrolling cells are clipped to the right of the
  // fixed columns, under which a column scrolled by pixels partly lies.
  virtual void PushClip(const CRect&) {}
  virtual void PopClip() {}
};

// Notifications to the owner. `range` is set for the cache hint, `item` for
// the display-info request (the owner fills it).
struct CellDescription {
  int row = -1, col = -1;
  UINT mask = 0;
  DWORD state = 0;
  UINT format = 0;
  int image = -1;
  COLORREF bkColour = CLR_DEFAULT, fgColour = CLR_DEFAULT;
  LPARAM data = 0;
  GridFont font;
  UINT margin = 0;
  std::string text;
};

struct GridNotification {
  int code = 0;
  int row = -1, col = -1;
  CCellRange range;               // GVN_ODCACHEHINT
  CellDescription* item = nullptr;  // GVN_GETDISPINFO
};

class GridOwner {
 public:
  virtual ~GridOwner() = default;
  virtual long Notify(const GridNotification& n) = 0;
  // The command that a left-button release on a valid cell posts.
  virtual void Command() {}
};

// The in-place editor windows. The core keeps the editing rules (first key,
// ending keys, Esc, growth, list lines and width); the host shows a line edit
// or a combo box and keeps their text, caret and current item.
struct EditSpec {
  int row = -1, col = -1;
  CRect rect;           // grid client pixels, inclusive like a cell rectangle
  std::string text;
  UINT align = DT_LEFT;  // DT_LEFT, DT_CENTER or DT_RIGHT
  FontHandle font = 0;
};

struct ListSpec {
  int row = -1, col = -1;
  CRect rect;            // the window: the cell with the drop-down below it
  DWORD style = CBS_DROPDOWN;
  std::vector<std::string> options;
  int dropDownLines = 4;
  int dropWidth = 0;
  int itemHeight = 0;     // height of the selection field: the cell's
  int current = -1;       // selected option, -1 for none
  std::string text;       // shown text when no option is selected
  bool typing = false;    // an editable list whose edit begins with a typed key: the text is typed, not chosen
  COLORREF fgColour = CLR_DEFAULT, bkColour = CLR_DEFAULT;
  FontHandle font = 0;
};

class EditorHost {
 public:
  virtual ~EditorHost() = default;
  virtual void OpenEdit(const EditSpec& spec) = 0;
  virtual void OpenList(const ListSpec& spec) = 0;
  // Closes whatever editor is open and gives the focus back to the grid.
  virtual void Close() = 0;
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual void CaretToEnd() = 0;
  virtual void SelectAll() = 0;
  // A character processed as if typed (a backspace deletes), without coming
  // back to the grid as a key.
  virtual void TypeChar(UINT ch) = 0;
  virtual void Move(const CRect& rect) = 0;
  // The list's current item (-1 none) and its choice by the program.
  virtual int CurrentIndex() const { return -1; }
  virtual void SetCurrentIndex(int) {}
};

// Keyboard focus between the grid, its editor and the other controls.
class FocusChain {
 public:
  virtual ~FocusChain() = default;
  // Gives the focus to the grid window (an open editor loses it).
  virtual void FocusGrid() = 0;
  // Whether any window of the application has the focus.
  virtual bool AppHasFocus() const { return true; }
};

// The grid's own window: repaints when the core says so, and shows the scroll
// bars the core computes (state, ranges, pages and positions are read back).
class GridWindow {
 public:
  virtual ~GridWindow() = default;
  virtual void Repaint() = 0;
  // Repaints a part of the window (client pixels, right and bottom
  // exclusive); a window that cannot repaints all of it.
  virtual void RepaintRect(const CRect&) { Repaint(); }
  virtual void ScrollBarsChanged() {}
};

// The title tip window: shown over a clipped text, hidden on demand.
class TitleTipHost {
 public:
  virtual ~TitleTipHost() = default;
  virtual void ShowTip(const CRect& rect, std::string_view text, FontHandle font, COLORREF fg, COLORREF bk) = 0;
  virtual void HideTip() = 0;
};
