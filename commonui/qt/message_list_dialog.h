// Several messages at once, in one window of the plausibility dialog's form:
// a list with the place of each message (page, table, row, column) and the
// counts of errors and warnings; OK (or Esc) closes it.
#pragma once

#include <string>
#include <vector>

#include "commonui/qt/dialog_base.h"
#include "platform/msg/msg.h"

class QTreeWidget;

namespace grum::ui {

class MessageListDialog : public DialogBase {
 public:
  // The ids of the plausibility dialog's controls.
  static constexpr int kOk = 1;
  static constexpr int kTree = 10098;
  static constexpr int kErrorCount = 11117;
  static constexpr int kWarningCount = 11118;
  static constexpr int kErrorLabel = 11119;
  static constexpr int kWarningLabel = 11120;
  static constexpr int kMessagesLabel = 11137;
  // The list's columns; a place column that no message fills is hidden.
  enum Column { kColPage, kColTable, kColRow, kColColumn, kColText, kColumns };

  MessageListDialog(const std::string& title, const std::vector<grum::msg::Listed>& messages,
                    QWidget* parent = nullptr);
  QTreeWidget* Tree() const { return tree_; }

 private:
  QTreeWidget* tree_ = nullptr;
};

}  // namespace grum::ui
