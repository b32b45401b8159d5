// File dialogs through a provider, so that a test answers them from a script
// and never blocks in a nested event loop; the host installs the toolkit's.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace grum::ui {

struct FileDialogRequest {
  bool save = false;
  std::string caption;
  std::string folder;     // start folder or file
  std::string filter;     // e.g. "Positionen (*.tkx)"
  std::string suffix;     // appended to a typed name without one ("tkx")
  std::vector<std::string> places;  // further folders offered beside `folder` (the program's and the user's)
  // A save that never replaces a file (the caller refuses one that exists):
  // the dialog does not offer to overwrite it.
  bool mustBeNew = false;
};

class FileDialogProvider {
 public:
  virtual ~FileDialogProvider() = default;
  // The chosen file, nullopt when the user cancelled.
  virtual std::optional<std::string> Ask(const FileDialogRequest& request) = 0;
};

// Answers from a script (an empty answer cancels; an empty script cancels)
// and keeps every request it was asked.
class ScriptedFileDialogs : public FileDialogProvider {
 public:
  void Script(std::string answer) { answers_.push_back(std::move(answer)); }
  std::optional<std::string> Ask(const FileDialogRequest& request) override;
  const std::vector<FileDialogRequest>& Requests() const { return requests_; }

 private:
  std::deque<std::string> answers_;
  std::vector<FileDialogRequest> requests_;
};

// The provider in use (the host's, a test's); never null: without one, every
// dialog is cancelled.
FileDialogProvider& CurrentFileDialogs();
FileDialogProvider* SetFileDialogs(FileDialogProvider* provider);

class ScopedFileDialogs {
 public:
  explicit ScopedFileDialogs(FileDialogProvider* p) : prev_(SetFileDialogs(p)) {}
  ~ScopedFileDialogs() { SetFileDialogs(prev_); }
  ScopedFileDialogs(const ScopedFileDialogs&) = delete;
  ScopedFileDialogs& operator=(const ScopedFileDialogs&) = delete;

 private:
  FileDialogProvider* prev_;
};

}  // namespace grum::ui
