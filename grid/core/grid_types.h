// Plain value types of the grid: cell addresses, rectangles, colours, state
// and mask bits, notification codes, key codes and text formats. Rectangles
// follow one rule throughout: left/top inclusive, right/bottom exclusive when
// filled, while a cell rectangle from the grid is inclusive (right = left +
// width - 1), as the layout arithmetic is written.
#pragma once

#include <cstdint>
#include <string>

using COLORREF = std::uint32_t;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LPARAM = std::intptr_t;

constexpr COLORREF CLR_DEFAULT = 0xFF000000u;
constexpr COLORREF RGBColour(int r, int g, int b) {
  return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
constexpr int RedOf(COLORREF c) { return int(c & 0xFF); }
constexpr int GreenOf(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(COLORREF c) { return int((c >> 16) & 0xFF); }

struct CPoint {
  int x = 0, y = 0;
  friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
  int cx = 0, cy = 0;
  friend bool operator==(const CSize&, const CSize&) = default;
};

struct CRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const CRect&, const CRect&) = default;
};

// A cell address; (-1, -1) is the invalid cell.
struct CCellID {
  int row = -1, col = -1;
  CCellID() = default;
  CCellID(int r, int c) : row(r), col(c) {}
  friend bool operator==(const CCellID&, const CCellID&) = default;
};

struct CCellRange {
  int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
  CCellRange() = default;
  CCellRange(int r0, int c0, int r1, int c1) : minRow(r0), minCol(c0), maxRow(r1), maxCol(c1) {}
  bool InRange(int r, int c) const { return r >= minRow && r <= maxRow && c >= minCol && c <= maxCol; }
  friend bool operator==(const CCellRange&, const CCellRange&) = default;
};

// Key of the selection maps: both numbers in full, so grids of any size keep
// distinct keys (a 16-bit packing would merge row 0 and row 65536).
using CellKey = std::uint64_t;
inline CellKey MakeCellKey(int row, int col) {
  return (CellKey(std::uint32_t(col)) << 32) | CellKey(std::uint32_t(row));
}

// Cell state bits.
enum : DWORD {
  GVIS_FOCUSED = 0x01,
  GVIS_SELECTED = 0x02,
  GVIS_DROPHILITED = 0x04,
  GVIS_READONLY = 0x08,
  GVIS_FIXED = 0x10,
  GVIS_FIXEDROW = 0x20,
  GVIS_FIXEDCOL = 0x40,
  GVIS_MODIFIED = 0x80,
};

// Mask bits of a cell description.
enum : UINT {
  GVIF_TEXT = 0x01,
  GVIF_IMAGE = 0x02,
  GVIF_PARAM = 0x04,
  GVIF_STATE = 0x08,
  GVIF_BKCLR = 0x10,
  GVIF_FGCLR = 0x20,
  GVIF_FORMAT = 0x40,
  GVIF_FONT = 0x80,
  GVIF_MARGIN = 0x100,
};

// Notification codes sent to the owner.
enum : int {
  NM_CLICK = -2,
  NM_DBLCLK = -3,
  NM_RCLICK = -5,
  GVN_SELCHANGING = -100,
  GVN_SELCHANGED = -101,
  GVN_BEGINLABELEDIT = -105,
  GVN_ENDLABELEDIT = -106,
  GVN_BEGINDRAG = -109,
  GVN_ODCACHEHINT = -113,
  GVN_GETDISPINFO = -150,
};

// Text drawing format bits.
enum : UINT {
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_END_ELLIPSIS = 0x8000,
};

// Virtual key codes the grid and its editors react to.
enum : UINT {
  VK_LBUTTON = 1,
  VK_BACK = 8,
  // Not a key: the editor opened by a click on the focus cell, its text
  // selected so that typing replaces it (F2 and a double click keep it).
  VK_SELECT = 0x29,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_INSERT = 45,
  VK_DELETE = 46,
  VK_F2 = 113,
};

// Modifier keys held with a key or mouse event.
struct KeyMods {
  bool shift = false;
  bool ctrl = false;
};

// Combo styles.
enum : DWORD { CBS_DROPDOWN = 2, CBS_DROPDOWNLIST = 3 };

// The font description a cell or default cell carries.
struct GridFont {
  std::string face;
  int height = 13;      // line height in pixels
  int weight = 400;
  bool italic = false;
  bool underline = false;
  int escapement = 0;   // tenths of a degree; 900 / -900 is vertical text
  friend bool operator==(const GridFont&, const GridFont&) = default;
};

// Scroll bar identifiers and scroll codes.
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_BOTH = 3 };
enum : int {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};

// Control id of the in-place editors.
constexpr UINT IDC_INPLACE_CONTROL = 8;
