// What a view shows on screen, against what it paints when asked: for the
// tests that a shown drawing is the current one.
#pragma once

#include <QImage>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace grum::test {

// The view's rectangle as the window's backing store holds it: what is on
// screen, not painted anew for the asking.
inline QImage OnScreenImage(QWidget* view) {
  QWidget* top = view->window();
  const QPoint at = view->mapTo(top, QPoint(0, 0));
  QWindow* handle = top->windowHandle();
  if (handle == nullptr) return {};
  return handle->screen()
      ->grabWindow(handle->winId(), at.x(), at.y(), view->width(), view->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The view painted now from the drawing its position asks for.
inline QImage DrawnNowImage(QWidget* view) { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace grum::test
