#include "commonui/qt/browse_folder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <filesystem>

#include <QToolButton>

#include "commonui/qt/modal.h"
#include "platform/msg/msg.h"
#include "services/misc/misc.h"

namespace {
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }
}  // namespace

CBrowseForFolder::CBrowseForFolder(QWidget* owner, const std::string& root, const std::string& title)
    : owner_(owner), root_(root), title_(title) {}

CBrowseForFolder::CBrowseForFolder(QWidget* owner, const std::string& root, unsigned titleId)
    : owner_(owner), root_(root), title_(LoadResString(titleId)) {}

CBrowseForFolder::~CBrowseForFolder() = default;

void CBrowseForFolder::SetOwner(QWidget* owner) {
  if (!dialog_) owner_ = owner;
}
void CBrowseForFolder::SetRoot(const std::string& root) {
  if (!dialog_) root_ = root;
}
void CBrowseForFolder::SetFlags(unsigned flags) {
  if (!dialog_) flags_ = flags;
}
void CBrowseForFolder::SetTitle(const std::string& title) {
  if (!dialog_) title_ = title;
}
void CBrowseForFolder::SetTitle(unsigned titleId) {
  if (!dialog_) title_ = LoadResString(titleId);
}

bool CBrowseForFolder::Browse() {
  QFileDialog dialog(owner_, Q(title_), Q(root_));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // Files are listed beside the folders on request; a folder is chosen.
  dialog.setOption(QFileDialog::ShowDirsOnly, (flags_ & kBrowseIncludeFiles) == 0);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setObjectName("browseForFolder");
  if (flags_ & kNoNewFolderButton)
    if (auto* add = dialog.findChild<QToolButton*>("newFolderButton")) add->hide();
  // The status line under the folder list.
  if (flags_ & kStatusText) {
    auto* status = new QLabel(&dialog);
    status->setObjectName("statusText");
    status->setVisible(false);
    if (dialog.layout()) dialog.layout()->addWidget(status);
  }
  QObject::connect(&dialog, &QFileDialog::currentChanged, [this](const QString& path) { OnSelChanged(S(path)); });
  dialog_ = &dialog;
  OnInitialized();
  const bool chosen = grum::ui::DoModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  if (chosen) selected_ = S(dialog.selectedFiles().first());
  dialog_ = nullptr;
  return chosen;
}

void CBrowseForFolder::SetStatusText(const std::string& text) {
  if (!dialog_) return;
  if (auto* status = dialog_->findChild<QLabel*>("statusText")) {
    status->setText(Q(text));
    status->setVisible(!text.empty());
  }
}

void CBrowseForFolder::SetSelection(const std::string& path) {
  if (dialog_) dialog_->setDirectory(Q(path));
}

void CBrowseForFolder::EnableOK(bool enable) {
  if (!dialog_) return;
  if (auto* box = dialog_->findChild<QDialogButtonBox*>())
    if (QPushButton* ok = box->button(QDialogButtonBox::Open)) ok->setEnabled(enable);
}

CProjectBrowser::CProjectBrowser(const std::string& title, const std::string& rootFolder)
    : CBrowseForFolder(QApplication::activeWindow(), "", title), projectTitle_(title) {
  // File-system folders only, a status text, file-system ancestors only.
  SetFlags(13);
  if (rootFolder.empty()) return;
  std::string root = rootFolder;
  if (root.back() != '/') root += '/';
  std::error_code ec;
  if (std::filesystem::is_directory(root, ec))
    SetRoot(root);
  else
    MessageBox("Fehler beim Erzeugen der ItemIDList", title, MB_OK | MB_ICONEXCLAMATION);
}
