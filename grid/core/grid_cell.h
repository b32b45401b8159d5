// Cells of the grid: the abstract base with the state word and the drawing,
// measuring and editing algorithms, the ordinary text cell, and the default
// cell that supplies format, colours, font, margin and size to the cells of
// one kind (normal, fixed row, fixed column, corner).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "grid/core/grid_services.h"
#include "grid/core/grid_types.h"

class CGridCtrl;
class CInPlaceEditor;

class CGridCellBase {
 public:
  CGridCellBase() = default;
  virtual ~CGridCellBase() = default;
  CGridCellBase(const CGridCellBase&) = delete;
  CGridCellBase& operator=(const CGridCellBase&) = delete;

  // The class name, as the grid's cell-type operations compare it.
  virtual const char* ClassName() const = 0;

  virtual void SetText(std::string_view text) = 0;
  virtual void SetImage(int image) = 0;
  virtual void SetData(LPARAM data) = 0;
  virtual void SetState(DWORD state) { state_ = state; }
  virtual void SetFormat(UINT format) = 0;
  virtual void SetTextClr(COLORREF c) = 0;
  virtual void SetBackClr(COLORREF c) = 0;
  virtual void SetFont(const GridFont* font) = 0;
  virtual void SetMargin(UINT margin) = 0;
  virtual void SetGrid(CGridCtrl* grid) = 0;
  virtual void SetCoords(int row, int col) = 0;

  virtual const std::string& GetText() const = 0;
  virtual const std::string& GetTipText() const { return GetText(); }
  virtual int GetImage() const = 0;
  virtual LPARAM GetData() const = 0;
  virtual DWORD GetState() const { return state_; }
  virtual UINT GetFormat() const = 0;
  virtual COLORREF GetTextClr() const = 0;
  virtual COLORREF GetBackClr() const = 0;
  virtual const GridFont* GetFont() const = 0;
  virtual FontHandle GetFontObject() const = 0;
  virtual CGridCtrl* GetGrid() const = 0;
  virtual CInPlaceEditor* GetEditWnd() const = 0;
  virtual UINT GetMargin() const = 0;
  virtual CGridCellBase* GetDefaultCell() const;
  virtual bool IsDefaultFont() const = 0;
  virtual bool IsEditing() const = 0;

  bool IsFocused() const { return GetState() & GVIS_FOCUSED; }
  bool IsFixed() const { return GetState() & GVIS_FIXED; }
  bool IsFixedCol() const { return GetState() & GVIS_FIXEDCOL; }
  bool IsFixedRow() const { return GetState() & GVIS_FIXEDROW; }
  bool IsSelected() const { return GetState() & GVIS_SELECTED; }
  bool IsReadOnly() const { return GetState() & GVIS_READONLY; }
  bool IsModified() const { return GetState() & GVIS_MODIFIED; }
  bool IsDropHighlighted() const { return GetState() & GVIS_DROPHILITED; }

  virtual bool IsEnabled() const { return !IsReadOnly(); }
  virtual bool OnSpaceKey() { return false; }
  // Whether the cell opens an in-place editor at all.
  virtual bool EditsInPlace() const { return true; }

  // Copies another cell's attributes through this cell's setters.
  virtual void CopyFrom(const CGridCellBase& other);
  virtual void Reset() { state_ = 0; }

  virtual bool Draw(GridPainter* dc, int row, int col, CRect rect, bool eraseBackground = true);
  // The cell on paper: text and image, with the cell's colours when the grid
  // prints shaded (a normal cell's background only when it is its own). On a
  // two-colour printer a coloured text on no background prints with each
  // channel scaled by itself (red 0.30, green 0.59, blue 0.11), so the
  // driver renders it as its pattern of that colour instead of one grey.
  // Cells drawn as controls or rich text print as they are drawn.
  virtual bool PrintCell(GridPainter* dc, int row, int col, CRect rect, bool twoColour);
  // A text colour as a two-colour printer gets it (see PrintCell).
  static COLORREF TwoColourTextClr(COLORREF colour);
  virtual bool GetTextRect(CRect* rect);
  virtual bool GetTipTextRect(CRect* rect) { return GetTextRect(rect); }
  virtual CSize GetTextExtent(std::string_view text);
  virtual CSize GetCellExtent();
  virtual bool Edit(int, int, CRect, CPoint, UINT, UINT) { return false; }
  virtual bool ValidateEdit(std::string_view) { return true; }
  virtual void EndEdit() {}
  virtual void OnEndEdit() {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseOver() {}
  virtual void OnMouseLeave() {}
  virtual void OnClick(CPoint) {}
  virtual void OnClickDown(CPoint) {}
  virtual void OnRClick(CPoint) {}
  virtual void OnDblClick(CPoint) {}

  long SendMessageToParent(int row, int col, int code);

 protected:
  // Drawing steps 1-10 shared by the text and the rich cell; leaves `rect`
  // as the text rectangle and `fg` as the text colour. False when nothing
  // can be drawn.
  bool DrawFrameAndBackground(GridPainter* dc, int row, int col, CRect& rect, bool eraseBackground, COLORREF& fg,
                              FontHandle& font);
  // Image width when the cell draws an image, else nothing.
  std::optional<CSize> DrawableImage() const;

 private:
  DWORD state_ = 0;
};

class CGridCell : public CGridCellBase {
 public:
  CGridCell() { CGridCell::Reset(); }
  ~CGridCell() override;
  const char* ClassName() const override { return "CGridCell"; }

  void SetText(std::string_view text) override { text_ = text; }
  void SetImage(int image) override {
    if (image != -1 || extra_) Ext().image = image;
  }
  void SetData(LPARAM data) override {
    if (data != 0 || extra_) Ext().data = data;
  }
  void SetFormat(UINT format) override { format_ = format; }
  void SetTextClr(COLORREF c) override { fg_ = c; }
  void SetBackClr(COLORREF c) override { bk_ = c; }
  void SetFont(const GridFont* font) override;
  void SetMargin(UINT margin) override {
    if (margin != UINT(-1) || extra_) Ext().margin = margin;
  }
  void SetGrid(CGridCtrl* grid) override { grid_ = grid; }
  void SetCoords(int row, int col) override { row_ = row, col_ = col; }

  const std::string& GetText() const override { return text_; }
  int GetImage() const override { return extra_ ? extra_->image : -1; }
  LPARAM GetData() const override { return extra_ ? extra_->data : 0; }
  UINT GetFormat() const override;
  COLORREF GetTextClr() const override { return fg_; }
  COLORREF GetBackClr() const override { return bk_; }
  const GridFont* GetFont() const override;
  FontHandle GetFontObject() const override;
  CGridCtrl* GetGrid() const override { return grid_; }
  CInPlaceEditor* GetEditWnd() const override { return extra_ ? extra_->editWnd : nullptr; }
  UINT GetMargin() const override;
  bool IsDefaultFont() const override { return !extra_ || !extra_->font; }
  bool IsEditing() const override { return extra_ && extra_->editing; }

  void Reset() override;
  // As the base, but a margin the other cell took from its default cell is
  // not made this cell's own: it follows the default as before.
  void CopyFrom(const CGridCellBase& other) override;
  bool Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT firstChar) override;
  void EndEdit() override;
  void OnEndEdit() override;

  int Row() const { return row_; }
  int Col() const { return col_; }

 protected:
  void SetEditing(bool on) {
    if (on || extra_) Ext().editing = on;
  }
  void SetEditWnd(CInPlaceEditor* e) {
    if (e || extra_) Ext().editWnd = e;
  }

 private:
  // What few cells set (data, image, own margin or font) or only the cell
  // being edited has: apart, so that a table of thousands of plain cells
  // does not carry it in each.
  struct Extra {
    LPARAM data = 0;
    int image = -1;
    UINT margin = UINT(-1);
    std::unique_ptr<GridFont> font;
    CInPlaceEditor* editWnd = nullptr;
    bool editing = false;
  };
  Extra& Ext() {
    if (!extra_) extra_ = std::make_unique<Extra>();
    return *extra_;
  }
  // Drops the part when it holds nothing but defaults.
  void TrimExtra();

  UINT format_ = UINT(-1);
  COLORREF fg_ = CLR_DEFAULT, bk_ = CLR_DEFAULT;
  int row_ = -1, col_ = -1;
  std::string text_;
  CGridCtrl* grid_ = nullptr;
  std::unique_ptr<Extra> extra_;
};

class CGridDefaultCell : public CGridCell {
 public:
  CGridDefaultCell();
  const char* ClassName() const override { return "CGridDefaultCell"; }

  void SetData(LPARAM) override {}
  void SetState(DWORD) override {}
  void SetCoords(int, int) override {}
  DWORD GetState() const override { return CGridCell::GetState() | GVIS_READONLY; }
  UINT GetFormat() const override;
  UINT GetMargin() const override;
  void SetFont(const GridFont* font) override;
  const GridFont* GetFont() const override { return &font_; }
  FontHandle GetFontObject() const override;
  CGridCellBase* GetDefaultCell() const override { return nullptr; }

  virtual DWORD GetStyle() const { return style_; }
  virtual void SetStyle(DWORD s) { style_ = s; }
  virtual int GetWidth() const { return width_; }
  virtual int GetHeight() const { return height_; }
  virtual void SetWidth(int w) { width_ = w; }
  virtual void SetHeight(int h) { height_ = h; }

  // Measures margin, width and height again from the font (after the grid
  // got its text metrics).
  void Remeasure();

 private:
  DWORD style_ = 0;
  int width_ = 30, height_ = 10;
  GridFont font_;
};

// Creates cells of one class, as the grid's run-time classes do.
using CellFactory = std::function<std::unique_ptr<CGridCellBase>()>;
template <class T>
CellFactory CellClass() {
  return [] { return std::unique_ptr<CGridCellBase>(new T); };
}
