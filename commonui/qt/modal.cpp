#include "commonui/qt/modal.h"

#include <QDialog>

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
  return dialog.exec();
}

}  // namespace grum::ui
