#include "platform/uislots/ui_slots.h"

namespace grum::uislots {

grum::ui::MenuChooser*& MenuChooser() {
  static grum::ui::MenuChooser* c = nullptr;
  return c;
}

grum::ui::FileDialogProvider*& FileDialogs() {
  static grum::ui::FileDialogProvider* p = nullptr;
  return p;
}

std::function<void()>& HostReport() {
  static std::function<void()> report;
  return report;
}

std::function<void(const std::string&)>& HostStatus() {
  static std::function<void(const std::string&)> status;
  return status;
}

ConvertOutputFn& ConvertOutput() {
  static ConvertOutputFn convert = nullptr;
  return convert;
}

}  // namespace grum::uislots
