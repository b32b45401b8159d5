// Keeps the registered controls of a resizable window in place on every size
// change (ResizeLayout's arithmetic, applied to widgets).
#pragma once

#include <QObject>
#include <QRect>

#include "commonui/core/resize_layout.h"

class QWidget;

namespace grum::ui {

// The control's rectangle in the parent's client coordinates; an empty
// rectangle when either is missing.
QRect RectInParent(const QWidget* parent, const QWidget* control);
// Parts of the same rectangle; zero when either is missing.
void GetPosInParent(const QWidget* parent, const QWidget* control, int& left, int& top);
int GetWidthInParent(const QWidget* parent, const QWidget* control);
int GetHeightInParent(const QWidget* parent, const QWidget* control);

class ResizeControl : public QObject {
  Q_OBJECT

 public:
  // Watches `window`'s size changes.
  explicit ResizeControl(QWidget* window);
  void Add(QWidget* control, int leftShare, int topShare, int rightShare, int bottomShare, int leftOffset,
           int topOffset, int rightOffset, int bottomOffset);
  // The shares and offsets of the control's last entry; false when it is not
  // registered. Set overwrites those of every entry of the control.
  bool Get(const QWidget* control, ResizeEntry* out) const;
  void Set(const QWidget* control, int leftShare, int topShare, int rightShare, int bottomShare, int leftOffset,
           int topOffset, int rightOffset, int bottomOffset);
  // Places every control for the window's current client size.
  void Apply();
  const ResizeLayout& Layout() const { return layout_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  ResizeLayout layout_;
};

}  // namespace grum::ui
