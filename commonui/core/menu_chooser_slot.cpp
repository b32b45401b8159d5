#include "commonui/core/menu_chooser_slot.h"

#include "platform/uislots/ui_slots.h"

namespace grum::ui {

namespace {
class DismissAll : public MenuChooser {
 public:
  int Choose(const MenuTree&, int, int) override { return 0; }
};
// One slot for the process (the platform library's), not one per library.
MenuChooser*& Slot() { return grum::uislots::MenuChooser(); }
}  // namespace

MenuChooser& CurrentMenuChooser() {
  static DismissAll none;
  return Slot() ? *Slot() : none;
}

MenuChooser* SetMenuChooser(MenuChooser* chooser) {
  MenuChooser* prev = Slot();
  Slot() = chooser;
  return prev;
}

}  // namespace grum::ui
