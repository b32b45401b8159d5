#include "commonui/qt/resize_control.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace grum::ui {

QRect RectInParent(const QWidget* parent, const QWidget* control) {
  if (!parent || !control) return {};
  // Through the screen, so that a control outside the parent's children
  // (a sibling, another window) has its place as well.
  const QPoint topLeft = control->mapToGlobal(QPoint(0, 0)) - parent->mapToGlobal(QPoint(0, 0));
  return QRect(topLeft, control->size());
}

void GetPosInParent(const QWidget* parent, const QWidget* control, int& left, int& top) {
  const QRect r = RectInParent(parent, control);
  left = r.left();
  top = r.top();
}

int GetWidthInParent(const QWidget* parent, const QWidget* control) { return RectInParent(parent, control).width(); }

int GetHeightInParent(const QWidget* parent, const QWidget* control) {
  return RectInParent(parent, control).height();
}

ResizeControl::ResizeControl(QWidget* window) : QObject(window), window_(window) {
  if (window_) window_->installEventFilter(this);
}

void ResizeControl::Add(QWidget* control, int ls, int ts, int rs, int bs, int lo, int to, int ro, int bo) {
  layout_.Add(reinterpret_cast<std::intptr_t>(control), ls, ts, rs, bs, lo, to, ro, bo);
}

bool ResizeControl::Get(const QWidget* control, ResizeEntry* out) const {
  return layout_.Get(reinterpret_cast<std::intptr_t>(control), out);
}

void ResizeControl::Set(const QWidget* control, int ls, int ts, int rs, int bs, int lo, int to, int ro, int bo) {
  layout_.Set(reinterpret_cast<std::intptr_t>(control), ls, ts, rs, bs, lo, to, ro, bo);
}

void ResizeControl::Apply() {
  if (!window_) return;
  const QRect client = window_->contentsRect();
  for (const auto& [key, r] : layout_.Place(0, 0, client.width(), client.height())) {
    auto* w = reinterpret_cast<QWidget*>(key);
    // A control deleted since it was registered is no child any more.
    if (!window_->findChildren<QWidget*>().contains(w)) continue;
    w->setGeometry(r.x, r.y, r.width, r.height);
  }
}

bool ResizeControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Resize) Apply();
  return QObject::eventFilter(watched, event);
}

}  // namespace grum::ui
