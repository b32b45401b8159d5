// SuiteGridWidget: a suite grid (CZEPGridCtrl) on screen. On top of the grid
// widget it gives the grid the dialog's tab order (tab-out to the controls
// before and after it and back), its context menus through the menu chooser
// in use, the grid's own mouse handlers (clicks reported to the module grid)
// and the focus the grid gets and loses among the dialog's controls.
#pragma once

#include <QPointer>
#include <memory>
#include <vector>

#include "grid/core/zep_grid.h"
#include "grid/qt/grid_widget.h"

// The tab stops of a widget's window as the grid core sees them. Qt's focus
// chain gives the order; Next passes over disabled and hidden controls as the
// platform's next tab item does (the grid reads its entry direction from it),
// and the core passes over title strips and checks the rest again.
class QtTabOrder : public TabOrder {
 public:
  explicit QtTabOrder(QWidget* gridWidget) : gridWidget_(gridWidget) {}
  int Self(const CZEPGridCtrl* grid) const override;
  int Next(int from, bool backwards) const override;
  bool IsEnabled(int control) const override;
  bool IsVisible(int control) const override;
  bool IsTitleStrip(int control) const override;
  CZEPGridCtrl* GridOf(int control) const override;
  void Focus(int control) override;

  // The handle of a widget (or of the tab stop it belongs to); 0 for none.
  int Handle(QWidget* w) const;
  QWidget* Widget(int control) const;
  // A control that is a tab stop of the grid's window.
  bool IsTabStop(const QWidget* w) const;
  // Marks a widget as a grid's group-title strip, never a keyboard target.
  static void MarkTitleStrip(QWidget* w);

 private:
  QWidget* gridWidget_;
  mutable std::vector<QPointer<QWidget>> handles_;
};

class SuiteGridWidget : public GridWidget {
 public:
  // The grid is not owned; it must outlive the widget's use of it.
  explicit SuiteGridWidget(CZEPGridCtrl* grid, QWidget* parent = nullptr);
  ~SuiteGridWidget() override;

  CZEPGridCtrl* SuiteGrid() const { return suite_; }
  QtTabOrder& Tabs() { return *tabOrder_; }
  // A widget showing the grid's group titles, marked as title strip. It is
  // one title row high (to be laid out right above the grid) and is shown
  // and hidden with the grid.
  GridWidget* CreateTitleStrip(QWidget* parent);
  void setVisible(bool visible) override;
  // Spreads the width over the columns by their weights on every size
  // change (grids laid out by weight, as those with a title strip are).
  void SetAdjustOnResize(bool on) { adjustOnResize_ = on; }

 protected:
  void LeftButtonDown(CPoint p, KeyMods mods) override;
  void LeftButtonUp(CPoint p, KeyMods mods) override;
  void resizeEvent(QResizeEvent* e) override;
  // The title strip follows the table sideways.
  void PositionsSynced() override;

 private:
  class Popup;
  void FocusChanged(QWidget* old, QWidget* now);

  CZEPGridCtrl* suite_;
  std::unique_ptr<QtTabOrder> tabOrder_;
  std::unique_ptr<Popup> popup_;
  bool mouseFocus_ = false;
  QMetaObject::Connection focusWatch_;
  QPointer<GridWidget> strip_;
  bool adjustOnResize_ = false;
};
