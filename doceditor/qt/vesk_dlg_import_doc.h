// Taking over the pre-text of another position: a file choice with a
// read-only preview of the chosen position's text document below it. The
// chosen text (or the part marked in the preview) is handed back as RTF; the
// open position, its sheet and the clipboard are left alone. The other file
// is read into a document of its own that belongs to no position, so none of
// its taken-over values reaches the open sheet and none of its scripts runs.
#pragma once

#include <functional>
#include <string>

#include "commonui/qt/dialog_base.h"

class CVeskSubData;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
namespace grum::doceditor::qt {
class VeskTextEdit;
}

class CVeskDlgImportDoc : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  static constexpr int kPreviewId = 4677;
  static constexpr int kFolderId = 4678;
  static constexpr int kFilesId = 4679;

  // The files of `folder` are listed after its subfolders and ".." (a
  // double click or Return on a folder opens it; another folder can be
  // typed in). mode 0:
  // import (the button reads "Importieren"); otherwise only a choice
  // ("Auswählen"), nothing is read.
  explicit CVeskDlgImportDoc(int mode = 0, const std::string& folder = "", QWidget* parent = nullptr);
  // The user's own folder of the same kind (the program's folder is not the
  // user's to write): while the start folder is shown, its files are listed
  // after the start folder's, one of the same name in place of that one.
  void SetUserFolder(const std::string& folder);
  ~CVeskDlgImportDoc() override;

  // Shows the text document of a position file; anything else leaves the
  // empty template.
  void ShowSelectedDocument(const std::string& path);
  // On the button: in import mode the text (or the marked part) as RTF.
  // False when the file holds no text document.
  bool AcceptSelectedDocument(const std::string& path);

  const std::string& Path() const { return path_; }
  const std::string& Rtf() const { return rtf_; }
  QListWidget* Files() const { return files_; }
  QLineEdit* Folder() const { return folder_; }
  // Lists the folder typed in: "..", its subfolders ("name/"), its files.
  void ListFolder();
  // Opens a folder line of the list; false for a file.
  bool OpenFolderItem(QListWidgetItem* item);
  static constexpr int kFolderRole = Qt::UserRole + 1;
  static constexpr int kFileRole = Qt::UserRole + 2;  // a file line's whole path
  // The whole path of a file line (none for a folder line).
  std::string FilePath(const QListWidgetItem* item) const;
  grum::doceditor::qt::VeskTextEdit* Preview() const { return preview_; }

  // The template input values of the chosen document go to the editor page.
  std::function<void(CVeskSubData&)> onTemplate;

 private:
  int mode_ = 0;
  std::string path_;
  std::string rtf_;
  QString start_, user_;
  QLineEdit* folder_ = nullptr;
  QListWidget* files_ = nullptr;
  QPushButton* ok_ = nullptr;
  grum::doceditor::qt::VeskTextEdit* preview_ = nullptr;
};
