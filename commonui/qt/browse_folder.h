// Choosing a folder: the toolkit's folder dialog run through the modal slot
// (commonui/qt/modal.h), with hooks for when it has opened and when the
// current folder changes. Offered to the dialogs that need a folder.
#pragma once

#include <QString>
#include <string>

class QFileDialog;
class QWidget;

class CBrowseForFolder {
 public:
  // The flags it follows (the others are kept and read back only):
  static constexpr unsigned kReturnOnlyFsDirs = 0x0001;   // always so here
  static constexpr unsigned kStatusText = 0x0004;         // a status line under the folders
  static constexpr unsigned kReturnFsAncestors = 0x0008;  // always so here
  static constexpr unsigned kNoNewFolderButton = 0x0200;  // no button for a new folder
  static constexpr unsigned kBrowseIncludeFiles = 0x4000; // files listed beside the folders

  // `root` is the folder the dialog starts in ("" = the home folder).
  CBrowseForFolder(QWidget* owner, const std::string& root, const std::string& title);
  // The title from the program's string table; a missing string leaves it empty.
  CBrowseForFolder(QWidget* owner, const std::string& root, unsigned titleId);
  virtual ~CBrowseForFolder();
  CBrowseForFolder(const CBrowseForFolder&) = delete;
  CBrowseForFolder& operator=(const CBrowseForFolder&) = delete;

  // Each does nothing while the dialog is open.
  void SetOwner(QWidget* owner);
  void SetRoot(const std::string& root);
  void SetFlags(unsigned flags);
  void SetTitle(const std::string& title);
  void SetTitle(unsigned titleId);

  // True when the user chose a folder; it is then GetSelectedPath().
  bool Browse();
  std::string GetSelectedPath() const { return selected_; }
  std::string GetTitle() const { return title_; }
  unsigned GetFlags() const { return flags_; }

  // While the dialog is open (from OnInitialized on): its status text (with
  // kStatusText only), its
  // current folder, and whether OK may be pressed.
  void SetStatusText(const std::string& text);
  void SetSelection(const std::string& path);
  void EnableOK(bool enable);
  QFileDialog* Dialog() const { return dialog_; }

 protected:
  virtual void OnInitialized() {}
  virtual void OnSelChanged(const std::string& /*path*/) {}

 private:
  QWidget* owner_;
  std::string root_, title_, selected_;
  unsigned flags_ = 0;
  QFileDialog* dialog_ = nullptr;  // only while open
};

// A project folder below `rootFolder`: file-system folders only, with a
// status text; the owner is the application's active window.
class CProjectBrowser : public CBrowseForFolder {
 public:
  CProjectBrowser(const std::string& title, const std::string& rootFolder);
  const std::string& Title() const { return projectTitle_; }

 private:
  std::string projectTitle_;
};
