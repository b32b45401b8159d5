#include "commonui/qt/modal.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

namespace grum::ui {

namespace {
ModalRunner& Slot() {
  static ModalRunner runner;
  return runner;
}
}  // namespace

ModalRunner SetModalRunner(ModalRunner runner) {
  ModalRunner old = std::move(Slot());
  Slot() = std::move(runner);
  return old;
}

int DoModal(QDialog& dialog) {
  if (Slot()) return Slot()(dialog);
  return ExecModal(dialog);
}

namespace {
// The one visible main window, or nullptr.
QWidget* TheMainWindow() {
  QWidget* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMainWindow*>(w) == nullptr || !w->isVisible()) continue;
    if (found != nullptr) return nullptr;
    found = w;
  }
  return found;
}
}  // namespace

int ExecModal(QDialog& dialog) {
  QPointer<QWidget> window = QApplication::activeWindow();
  if (!window && dialog.parentWidget() != nullptr) window = dialog.parentWidget()->window();
  // A modal right after another (a message after a file dialog) may find no
  // window active yet, as a window system activates one some time after it
  // was asked to: a dialog without an owner then belongs to the modal dialog
  // still open below it, else to the program's main window.
  if (!window) window = QApplication::activeModalWidget();
  if (!window) window = TheMainWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();
  const QPointer<QWidget> popupBefore = QApplication::activePopupWidget();
  const int code = dialog.exec();
  // A popup the dialog opened and left open (the file name's completion
  // list) goes with it; one open before (a table's list) stays.
  if (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr && popup != popupBefore) popup->close();
  if (window && window != &dialog && window->isVisible() && !window->isActiveWindow() &&
      QApplication::activePopupWidget() == nullptr) {
    // The window takes its own focus child back; one that went meanwhile
    // leaves the focus to the widget that had it.
    if (window->focusWidget() == nullptr && focus && focus->window() == window && focus->isVisible())
      focus->setFocus(Qt::ActiveWindowFocusReason);
    window->activateWindow();
  }
  return code;
}

}  // namespace grum::ui
