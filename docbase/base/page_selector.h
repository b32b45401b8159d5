// What a plausibility jump needs of the main dialog without knowing its
// toolkit: select a page by index and repaint. The main dialog sets itself
// into its data (CBaseData::mainDialog) while it exists.
#pragma once

namespace grum::docbase {

class PageSelector {
 public:
  virtual ~PageSelector() = default;
  // Selects the tab `index` and shows its page; selecting the current tab
  // does nothing, except tab 0, which is shown again.
  virtual void SelectPage(int index) = 0;
  virtual void RepaintDialog() {}
};

}  // namespace grum::docbase
