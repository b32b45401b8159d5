#include "doceditor/qt/vesk_dlg_import_doc.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "docbase/vesk/vesksubdata.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "platform/ridoz/ridoz.h"

namespace {

QString Tr(const char* text) {
  return QString::fromStdString(LOC_Translate("ZEP Eingabe", "pendix_i_Vesk", "DlgImportDoc", text));
}

bool IsPositionFile(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".tkx";
}

// The element holding the text document: "input" itself in an old file
// (progname "Vesk" below version 2.099), else its child "Vesk"; 0 when none.
RElem DocumentElement(RDoc doc) {
  const RElem root = doc ? RIDOZ_GetRootElement(doc) : 0;
  const RElem input = root ? RIDOZ_FindFirstChild(root, "input") : 0;
  if (input == 0) return 0;
  const RElem vesk = RIDOZ_FindFirstChild(input, "Vesk");
  // An old file keeps its text in "input" itself; one that has it in "Vesk"
  // all the same (the program's own presets do) is read from there.
  if (RIDOZ_GetString(root, "progname") == "Vesk" && RIDOZ_GetDouble(root, "version") < 2.099 &&
      (vesk == 0 || RIDOZ_HasAttr(input, "rtfData")))
    return input;
  return vesk;
}

// A file that cannot be read is simply not shown: its message goes nowhere.
RDoc OpenQuietly(const std::string& path) {
  grum::msg::RecordingSink quiet;
  grum::msg::ScopedSink scoped(&quiet);
  return RIDOZ_OpenDoc(path);
}

}  // namespace

CVeskDlgImportDoc::CVeskDlgImportDoc(int mode, const std::string& folder, QWidget* parent)
    : grum::ui::DialogBase(parent), mode_(mode) {
  setWindowTitle(mode_ == 0 ? Tr("Dokument importieren") : Tr("Dokument auswählen"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(Tr("Ordner:"), this));
  folder_ = new QLineEdit(QString::fromStdString(folder), this);
  RegisterControl(kFolderId, folder_);
  row->addWidget(folder_, 1);
  layout->addLayout(row);
  files_ = new QListWidget(this);
  RegisterControl(kFilesId, files_);
  layout->addWidget(files_, 1);
  preview_ = new grum::doceditor::qt::VeskTextEdit(this);
  preview_->setReadOnly(true);
  // The margin left of the text is paper, as in the editor page.
  QPalette paper = preview_->palette();
  paper.setColor(QPalette::Window, paper.color(QPalette::Base));
  preview_->setPalette(paper);
  preview_->setAutoFillBackground(true);
  preview_->setMinimumHeight(260);
  RegisterControl(kPreviewId, preview_);
  preview_->LoadDefaultTemplate();
  preview_->setEnabled(false);
  layout->addWidget(preview_, 2);
  auto* buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(mode_ == 0 ? Tr("Importieren") : Tr("Auswählen"), QDialogButtonBox::AcceptRole);
  buttons->addButton(Tr("Abbrechen"), QDialogButtonBox::RejectRole);
  ok_->setEnabled(false);
  layout->addWidget(buttons);
  connect(folder_, &QLineEdit::returnPressed, this, [this] { ListFolder(); });
  connect(files_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    // On a folder the button opens it, as a file dialog's does.
    ok_->setEnabled(item != nullptr);
    const bool file = item != nullptr && !item->data(kFolderRole).isValid();
    ShowSelectedDocument(file ? FilePath(item) : std::string());
  });
  connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (!OpenFolderItem(item)) ok_->click();
  });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    QListWidgetItem* item = files_->currentItem();
    if (item == nullptr || OpenFolderItem(item)) return;
    // A file without a text document keeps the dialog open for another choice.
    if (AcceptSelectedDocument(FilePath(item))) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  start_ = QDir::cleanPath(folder_->text());
  ListFolder();
  // Within the screen, its frame included (a 1024 x 700 screen is lower than the dialog would be).
  QSize size(760, 720);
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() - QSize(16, 48));
  resize(size.expandedTo(minimumSizeHint()));
}

void CVeskDlgImportDoc::SetUserFolder(const std::string& folder) {
  user_ = folder.empty() ? QString() : QDir::cleanPath(QString::fromStdString(folder));
  ListFolder();
}

std::string CVeskDlgImportDoc::FilePath(const QListWidgetItem* item) const {
  if (item == nullptr || item->data(kFolderRole).isValid()) return {};
  const QVariant whole = item->data(kFileRole);
  return (whole.isValid() ? whole.toString() : QDir(folder_->text()).filePath(item->text())).toStdString();
}

// Positions first, then the other files (they show no text).
static QStringList ImportDocFileNames(const QDir& dir) {
  QStringList names = dir.entryList({"*.tkx", "*.TKX"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  names.removeDuplicates();
  for (const QString& other : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (!names.contains(other)) names.append(other);
  return names;
}

void CVeskDlgImportDoc::ListFolder() {
  files_->clear();
  const QDir dir(folder_->text());
  const bool start = !user_.isEmpty() && QDir::cleanPath(folder_->text()) == start_ && user_ != start_;
  const QDir user(user_);
  // The user's templates are listed even before the program's folder exists.
  if (start && !dir.exists() && user.exists()) {
    for (const QString& name : ImportDocFileNames(user))
      (new QListWidgetItem(name, files_))->setData(kFileRole, user.filePath(name));
    return;
  }
  if (folder_->text().isEmpty() || !dir.exists()) return;
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  auto addFolder = [&](const QString& text, const QString& path) {
    auto* item = new QListWidgetItem(folderIcon, text, files_);
    item->setData(kFolderRole, QDir::cleanPath(path));
  };
  if (!dir.isRoot()) addFolder("..", dir.absoluteFilePath(".."));
  for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
    addFolder(sub + '/', dir.absoluteFilePath(sub));
  const QStringList own = start && user.exists() ? ImportDocFileNames(user) : QStringList();
  for (const QString& name : ImportDocFileNames(dir))
    if (!own.contains(name)) new QListWidgetItem(name, files_);
  for (const QString& name : own) {
    auto* item = new QListWidgetItem(name, files_);
    item->setData(kFileRole, user.filePath(name));
    item->setToolTip(user.filePath(name));
  }
}

bool CVeskDlgImportDoc::OpenFolderItem(QListWidgetItem* item) {
  if (item == nullptr || !item->data(kFolderRole).isValid()) return false;
  folder_->setText(item->data(kFolderRole).toString());
  ListFolder();
  return true;
}

CVeskDlgImportDoc::~CVeskDlgImportDoc() = default;

void CVeskDlgImportDoc::ShowSelectedDocument(const std::string& path) {
  preview_->LoadDefaultTemplate();
  preview_->setEnabled(false);
  if (!IsPositionFile(path)) return;
  const RDoc doc = OpenQuietly(path);
  if (doc == 0) return;
  if (const RElem element = DocumentElement(doc)) {
    CVeskSubData temp;  // no owner: nothing reaches a position, no script runs
    temp.ReadFromDoc(element);
    if (temp.HasDocument()) {
      preview_->StreamInRtf(temp.rtf, false);
      const int width = preview_->viewport()->width();
      if (width > 0) preview_->SetZoom(std::clamp(width * 100 / 650, 10, 500));
      preview_->setEnabled(true);
    }
  }
  RIDOZ_CloseDoc(doc);
}

bool CVeskDlgImportDoc::AcceptSelectedDocument(const std::string& path) {
  path_ = path;
  rtf_.clear();
  if (mode_ != 0) return true;
  const RDoc doc = IsPositionFile(path) ? OpenQuietly(path) : 0;
  if (doc == 0) {
    // Said, not passed over: the user chose this file to import it.
    ::MessageBox(Tr("Die Datei kann nicht gelesen werden; es wird nichts eingefügt: ").toStdString() + path,
                 Tr("Vortext").toStdString(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  bool found = false;
  if (const RElem element = DocumentElement(doc)) {
    int start = 0, end = 0;
    if (!preview_->GetSelection(start, end) || start == end) {
      CVeskSubData temp;  // no owner, as in the preview
      temp.ReadFromDoc(element);
      if (onTemplate) onTemplate(temp);
      preview_->StreamInRtf(temp.rtf, false);
      preview_->SetSelection(0, -1);
    }
    CRtfBufferList out;
    preview_->StreamOutRtf(out, true);
    if (out.GetCount() == 1) rtf_.assign(out.GetBuffer(0), out.GetBufferSize(0));
    found = !rtf_.empty();
  }
  RIDOZ_CloseDoc(doc);
  if (!found)
    ::MessageBox(Tr("Die Datei enthält keinen Vortext; es wird nichts eingefügt: ").toStdString() + path,
                 Tr("Vortext").toStdString(), MB_OK | MB_ICONINFORMATION);
  return found;
}
