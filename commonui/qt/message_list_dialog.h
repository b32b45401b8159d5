// Several messages at once, in one window of the plausibility dialog's form:
// a list with the place of each message (page, table, row, column) and the
// counts of errors and warnings; OK (or Esc) closes it.
#pragma once

#include <string>
#include <vector>

#include "commonui/qt/dialog_base.h"
#include "platform/msg/msg.h"

class QHBoxLayout;
class QTreeWidget;
class QVBoxLayout;

namespace grum::ui {

// The controls of the plausibility dialog's form, the same in every list of messages.
struct MessageFormIds {
  static constexpr int kTree = 10098;
  static constexpr int kErrorCount = 11117;
  static constexpr int kWarningCount = 11118;
  static constexpr int kErrorLabel = 11119;
  static constexpr int kWarningLabel = 11120;
  static constexpr int kMessagesLabel = 11137;
};

// Adds the form's bold "Meldung(en)" heading and its list to `layout`; answers the list.
QTreeWidget* AddMessageHeadingAndList(DialogBase& dlg, QVBoxLayout* layout);
// The form's row of error and warning counts with their labels.
QHBoxLayout* AddMessageCounts(DialogBase& dlg, int errors, int warnings);

class MessageListDialog : public DialogBase, public MessageFormIds {
 public:
  static constexpr int kOk = 1;
  // The list's columns; a place column that no message fills is hidden.
  enum Column { kColPage, kColTable, kColRow, kColColumn, kColText, kColumns };

  MessageListDialog(const std::string& title, const std::vector<grum::msg::Listed>& messages,
                    QWidget* parent = nullptr);
  QTreeWidget* Tree() const { return tree_; }

 private:
  QTreeWidget* tree_ = nullptr;
};

}  // namespace grum::ui
