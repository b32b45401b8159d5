#include "commonui/core/file_dialogs.h"

#include "platform/uislots/ui_slots.h"

namespace grum::ui {

std::optional<std::string> ScriptedFileDialogs::Ask(const FileDialogRequest& request) {
  requests_.push_back(request);
  if (answers_.empty()) return std::nullopt;
  std::string a = std::move(answers_.front());
  answers_.pop_front();
  if (a.empty()) return std::nullopt;
  return a;
}

namespace {
class CancelAll : public FileDialogProvider {
 public:
  std::optional<std::string> Ask(const FileDialogRequest&) override { return std::nullopt; }
};
// One slot for the process (the platform library's), not one per library.
FileDialogProvider*& Slot() { return grum::uislots::FileDialogs(); }
}  // namespace

FileDialogProvider& CurrentFileDialogs() {
  static CancelAll none;
  return Slot() ? *Slot() : none;
}

FileDialogProvider* SetFileDialogs(FileDialogProvider* provider) {
  FileDialogProvider* prev = Slot();
  Slot() = provider;
  return prev;
}

}  // namespace grum::ui
