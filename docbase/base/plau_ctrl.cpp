#include "docbase/base/plau_ctrl.h"

#include <algorithm>

#include "docbase/base/page_selector.h"

namespace {
PlauMessage Message(int severity, const std::string& text, int page) {
  PlauMessage m;
  m.severity = severity;
  m.notError = severity != PlauMessage::kError ? 1 : 0;
  m.text = text;
  m.page = page;
  return m;
}
}  // namespace

void CPlauCtrlV2::AddMessage(int severity, const std::string& text, int page, CZEPGridCtrl* grid, int row,
                             int column) {
  PlauMessage m = Message(severity, text, page);
  m.grid = grid;
  m.row = row;
  m.column = column;
  messages_.push_back(std::move(m));
}

void CPlauCtrlV2::AddGridMessage(int severity, const std::string& text, int page, int gridIndex, int row,
                                 int column) {
  AddMessage(severity, text, page, static_cast<CZEPGridCtrl*>(nullptr), row, column);
  messages_.back().gridIndex = gridIndex;
}

void CPlauCtrlV2::AddMessage(int severity, const std::string& text, int page, int control, bool notifyParent) {
  PlauMessage m = Message(severity, text, page);
  m.control = control;
  m.notifyParent = notifyParent;
  messages_.push_back(std::move(m));
}

PlauMessage CPlauCtrlV2::GetMessage(int index) const {
  if (index < 0 || index >= GetCount()) return PlauMessage();
  return messages_[static_cast<std::size_t>(index)];
}

int CPlauCtrlV2::CountSeverity(int severity) const {
  return static_cast<int>(
      std::count_if(messages_.begin(), messages_.end(), [&](const PlauMessage& m) { return m.severity == severity; }));
}

std::vector<std::string> CPlauCtrlV2::Texts() const {
  std::vector<std::string> out;
  out.reserve(messages_.size());
  for (const PlauMessage& m : messages_) out.push_back(m.text);
  return out;
}

bool CPlauCtrlV2::HasTarget(const PlauMessage& m) {
  // A message that names only a control still has a field to jump to.
  return m.page >= 0 || m.grid != nullptr || m.gridIndex >= 0 || m.row >= 0 || m.column >= 0 || m.control >= 0;
}

void CPlauCtrlV2::SetMainDialog(grum::docbase::PageSelector* dialog, int tabControl) {
  mainDialog_ = dialog;
  tabControl_ = tabControl;
}

void CPlauCtrlV2::JumpToField(PlauMessage m) const {
  if (!HasTarget(m)) return;
  if (mainDialog_ == nullptr || tabControl_ < 0) return;
  if (m.page >= 0) mainDialog_->SelectPage(m.page);
  mainDialog_->SelectField(m);
  mainDialog_->RepaintDialog();
}
