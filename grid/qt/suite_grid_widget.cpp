#include "grid/qt/suite_grid_widget.h"

#include <QApplication>

#include "commonui/core/menu_chooser_slot.h"
#include "commonui/core/menu_tree.h"

namespace {
constexpr const char* kTitleStrip = "gridTitleStrip";
}  // namespace

// ---- tab order ----

int QtTabOrder::Handle(QWidget* w) const {
  // A part of a compound control (a combo box's line edit, a grid's editor)
  // stands for the control.
  while (w && !IsTabStop(w)) w = w->parentWidget();
  if (!w) return 0;
  for (std::size_t i = 0; i < handles_.size(); ++i)
    if (handles_[i] == w) return int(i) + 1;
  handles_.emplace_back(w);
  return int(handles_.size());
}

QWidget* QtTabOrder::Widget(int control) const {
  if (control <= 0 || std::size_t(control) > handles_.size()) return nullptr;
  return handles_[std::size_t(control) - 1];
}

bool QtTabOrder::IsTabStop(const QWidget* w) const {
  if (!w || !gridWidget_ || w->window() != gridWidget_->window() || w->isWindow()) return false;
  if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) return false;
  // The editors and bars inside a grid belong to it.
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (dynamic_cast<const GridWidget*>(p)) return false;
  return true;
}

void QtTabOrder::MarkTitleStrip(QWidget* w) { w->setProperty(kTitleStrip, true); }

int QtTabOrder::Self(const CZEPGridCtrl*) const { return Handle(gridWidget_); }

int QtTabOrder::Next(int from, bool backwards) const {
  QWidget* start = Widget(from);
  if (!start) return 0;
  QWidget* w = start;
  // Qt's focus chain is a ring over every widget of the window.
  for (int guard = 0; guard < 100000; ++guard) {
    w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
    if (!w || w == start) return 0;
    // As the platform's next tab item: disabled and hidden controls are no
    // stops. The grid's entry direction is read from this answer.
    if (IsTabStop(w) && w->isEnabled() && w->isVisibleTo(w->window())) return Handle(w);
  }
  return 0;
}

bool QtTabOrder::IsEnabled(int control) const {
  const QWidget* w = Widget(control);
  return w && w->isEnabled();
}

bool QtTabOrder::IsVisible(int control) const {
  const QWidget* w = Widget(control);
  return w && w->isVisibleTo(w->window());
}

bool QtTabOrder::IsTitleStrip(int control) const {
  const QWidget* w = Widget(control);
  return w && w->property(kTitleStrip).toBool();
}

CZEPGridCtrl* QtTabOrder::GridOf(int control) const {
  auto* grid = dynamic_cast<SuiteGridWidget*>(Widget(control));
  return grid ? grid->SuiteGrid() : nullptr;
}

void QtTabOrder::Focus(int control) {
  if (QWidget* w = Widget(control)) w->setFocus(Qt::TabFocusReason);
}

// ---- context menu ----

// The grid's popup lines as a menu tree for the chooser in use: the host's
// popup menu, or a test's script.
class SuiteGridWidget::Popup : public PopupMenuProvider {
 public:
  explicit Popup(QWidget* viewport) : viewport_(viewport) {}
  UINT Track(const std::vector<PopupEntry>& entries, CPoint at) override {
    grum::ui::MenuTree tree;
    for (const PopupEntry& e : entries) {
      if (e.separator)
        tree.AddSeparator();
      else
        tree.AddItem(e.text, int(e.id), {.checked = e.checked});
    }
    const QPoint global = viewport_->mapToGlobal(QPoint(at.x, at.y));
    const int chosen = grum::ui::CurrentMenuChooser().Choose(tree, global.x(), global.y());
    return chosen > 0 ? UINT(chosen) : 0;
  }

 private:
  QWidget* viewport_;
};

// ---- the widget ----

SuiteGridWidget::SuiteGridWidget(CZEPGridCtrl* grid, QWidget* parent)
    : GridWidget(grid, parent),
      suite_(grid),
      tabOrder_(std::make_unique<QtTabOrder>(this)),
      popup_(std::make_unique<Popup>(viewport())) {
  suite_->SetTabOrder(tabOrder_.get());
  suite_->SetPopupMenuProvider(popup_.get());
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                        [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
}

SuiteGridWidget::~SuiteGridWidget() {
  // The focus leaves this widget while QWidget's destructor runs: too late.
  disconnect(focusWatch_);
  suite_->SetPopupMenuProvider(nullptr);
  suite_->SetTabOrder(nullptr);
}

GridWidget* SuiteGridWidget::CreateTitleStrip(QWidget* parent) {
  auto* strip = new GridWidget(&suite_->HeaderGrid(), parent);
  // Titles only: clicks and Tab pass it by.
  strip->setFocusPolicy(Qt::NoFocus);
  QtTabOrder::MarkTitleStrip(strip);
  // One title row: the grid's header row height, one pixel for the line.
  const int rowHeight = suite_->GetRowCount() > 0 && suite_->GetRowHeight(0) > 0
                            ? suite_->GetRowHeight(0)
                            : suite_->GetDefaultCell(true, false)->GetHeight();
  strip->setFixedHeight(rowHeight + 1);
  strip_ = strip;
  return strip;
}

void SuiteGridWidget::resizeEvent(QResizeEvent* e) {
  GridWidget::resizeEvent(e);
  if (adjustOnResize_) suite_->AdjustColumnWidths();
  PositionsSynced();
}

void SuiteGridWidget::PositionsSynced() {
  if (strip_ && suite_->HeaderGrid().HasWindow())
    suite_->HeaderGrid().FollowHorizontalPosition(suite_->GetScrollPos32(SB_HORZ));
}

void SuiteGridWidget::setVisible(bool visible) {
  GridWidget::setVisible(visible);
  if (strip_) strip_->setVisible(visible);
}

void SuiteGridWidget::FocusChanged(QWidget* old, QWidget* now) {
  auto mine = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
  if (now == this && !mine(old)) {
    // A click gives the focus before the press arrives: the press handler
    // then selects the clicked cell, as the grid does for the mouse. A
    // right click selects its cell itself (and must not scroll the table to
    // the first or last cell under the mouse first).
    if (QApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) {
      mouseFocus_ = true;
      return;
    }
    suite_->OnSetFocus(tabOrder_->Handle(old));
  } else if (mine(old) && !mine(now) && now != nullptr && now->window() == window()) {
    // Only another control of this window takes the grid's focus cell; another
    // window (a dialog, another program) leaves it, and coming back keeps it.
    suite_->OnKillFocus(false);
  }
}

void SuiteGridWidget::LeftButtonDown(CPoint p, KeyMods mods) {
  suite_->OnLButtonDown(p, mods);
  if (mouseFocus_) {
    mouseFocus_ = false;
    const CCellID f = suite_->CGridCtrl::GetFocusCell();
    if (suite_->IsValid(f)) suite_->SelectCell(f.row, f.col);
  }
}

void SuiteGridWidget::LeftButtonUp(CPoint p, KeyMods mods) { suite_->OnLButtonUp(p, mods); }
