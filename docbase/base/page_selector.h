// What a plausibility jump needs of the main dialog without knowing its
// toolkit: select a page by index, a field on it, and repaint. The main dialog sets itself
// into its data (CBaseData::mainDialog) while it exists.
#pragma once

struct PlauMessage;

namespace grum::docbase {

class PageSelector {
 public:
  virtual ~PageSelector() = default;
  // Selects the tab `index` and shows its page; selecting the current tab
  // does nothing, except tab 0, which is shown again.
  virtual void SelectPage(int index) = 0;
  virtual void RepaintDialog() {}
  // Selects the message's grid cell, or focuses its control, on the page on
  // show; nothing when the page has no such grid or control.
  virtual void SelectField(const PlauMessage& /*message*/) {}
};

}  // namespace grum::docbase
