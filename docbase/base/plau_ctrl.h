// The message list of the input check: each message may point at the input
// field that caused it (a page of the main dialog, a grid cell on it, or a
// control), so the plausibility dialog can jump there. No toolkit here: the
// grid and the controls are reached through the main dialog (PageSelector).
#pragma once

#include <functional>
#include <string>
#include <vector>

class CZEPGridCtrl;

namespace grum::docbase {
class PageSelector;
}

struct PlauMessage {
  static constexpr int kError = 0x2000;
  static constexpr int kWarning = 0x3000;

  int notError = 0;         // 1 unless severity is kError
  int severity = kError;    // kError, kWarning, anything else a plain message
  std::string text;
  int page = -1;            // page of the main dialog, -1 none
  CZEPGridCtrl* grid = nullptr;  // the grid itself when the caller has it (not owned)
  int gridIndex = -1;       // else the grid's index on its page, -1 none
  int row = -1;
  int column = -1;
  int control = -1;         // id of a dialog control on the page, -1 none
  bool notifyParent = false;  // after focusing the control, run the page's command of its id
};

class CPlauCtrlV2 {
 public:
  // The dialog that shows the list (a toolkit's; see dialogs/qt/plau_dlg.h).
  class CPlauDlg;

  // A message pointing at a grid cell (grid by pointer or by index on the page).
  void AddMessage(int severity, const std::string& text, int page, CZEPGridCtrl* grid, int row, int column);
  void AddGridMessage(int severity, const std::string& text, int page, int gridIndex, int row, int column);
  // A message pointing at a control of the page.
  void AddMessage(int severity, const std::string& text, int page, int control, bool notifyParent);
  void RemoveAllMessages() { messages_.clear(); }

  PlauMessage GetMessage(int index) const;
  int GetCount() const { return static_cast<int>(messages_.size()); }
  int CountWarnings() const { return CountSeverity(PlauMessage::kWarning); }
  int CountErrors() const { return CountSeverity(PlauMessage::kError); }
  int CountSeverity(int severity) const;
  // The texts, in order (the plain form of the check).
  std::vector<std::string> Texts() const;

  // A page, a grid, a row, a column or a control: something to jump to.
  static bool HasTarget(const PlauMessage& m);

  // The main dialog whose page a jump selects and the id of its tab control;
  // without both a jump does nothing.
  void SetMainDialog(grum::docbase::PageSelector* dialog, int tabControl);
  grum::docbase::PageSelector* MainDialog() const { return mainDialog_; }
  // Selects the message's page, then its grid cell or control, and repaints.
  void JumpToField(PlauMessage m) const;

 private:
  grum::docbase::PageSelector* mainDialog_ = nullptr;
  int tabControl_ = -1;
  std::vector<PlauMessage> messages_;
};

namespace grum::docbase {

// The end codes of the plausibility dialog.
inline constexpr int kPlauJump = 1;       // jump to the selected message's field, do not calculate
inline constexpr int kPlauCancel = 2;     // "Abbrechen" (and Esc): do not calculate
inline constexpr int kPlauCalculate = 3;  // "Berechnung starten"

}  // namespace grum::docbase
