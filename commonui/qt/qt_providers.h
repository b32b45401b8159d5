// The toolkit's side of the injectable services: message boxes, file dialogs
// and popup menus shown as real windows. The host installs them; tests
// install recording and scripted ones instead, so nothing blocks there.
#pragma once

#include <QPoint>

#include "commonui/core/file_dialogs.h"
#include "commonui/core/menu_tree.h"
#include "platform/msg/msg.h"

class QMenu;
class QWidget;

namespace grum::ui {

// Shows each message as a modal QMessageBox with the buttons of its type;
// the answer is the button's id (IDOK, IDYES, ...). A list of messages is one
// modal MessageListDialog.
class QtMessageSink : public grum::msg::Sink {
 public:
  explicit QtMessageSink(QWidget* parent = nullptr) : parent_(parent) {}
  int Show(const grum::msg::Message& m) override;
  void ShowList(const std::string& title, const std::vector<grum::msg::Listed>& messages) override;

 private:
  QWidget* parent_;
};

class QtFileDialogs : public FileDialogProvider {
 public:
  explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  std::optional<std::string> Ask(const FileDialogRequest& request) override;

 private:
  QWidget* parent_;
};

// Loads the toolkit's own German texts (standard buttons, the line editor's
// menu, file dialogs) into the application; false when the translation
// files are not installed, and the toolkit stays English.
bool InstallGermanToolkitTexts();

// Fills `menu` with the tree: sub-menus, separators, checked and disabled
// items; each action's data() is its command id.
void BuildQMenu(const MenuTree& tree, QMenu* menu);

class QtMenuChooser : public MenuChooser {
 public:
  explicit QtMenuChooser(QWidget* parent = nullptr) : parent_(parent) {}
  int Choose(const MenuTree& menu, int x, int y) override;

 private:
  QWidget* parent_;
};

}  // namespace grum::ui
