#include "doceditor/qt/vesk_dlg_vbs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include <filesystem>

#include "commonui/core/file_dialogs.h"
#include "commonui/qt/modal.h"
#include "doceditor/core/doc_ops.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "services/settings/regsettings.h"

namespace {

std::string Tr(const std::string& text) { return LOC_Translate("ZEP Eingabe", "pendix_i_Vesk", "DlgVBS", text); }
QString QTr(const std::string& text) { return QString::fromStdString(Tr(text)); }
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// ---- the text dialog -----------------------------------------------------------------------------

CVeskDlgMacroEdit::CVeskDlgMacroEdit(const std::string& title, const std::string& text, const std::string& error,
                                     int line, QWidget* parent)
    : grum::ui::DialogBase(parent) {
  setWindowTitle(Q(title));
  auto* layout = new QVBoxLayout(this);
  // The engine's own text after a German lead.
  const std::string shown =
      line > 0 ? Tr("Fehler in Zeile ") + std::to_string(line) + ": " + error : Tr("Fehler: ") + error;
  auto* err = new QLabel(Q(shown), this);
  err->setWordWrap(true);
  err->setStyleSheet("color: #b00000");
  err->setVisible(!error.empty());
  layout->addWidget(RegisterControl(kIdError, err));
  edit_ = new QPlainTextEdit(this);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono("Monospace");
  mono.setStyleHint(QFont::TypeWriter);
  edit_->setFont(mono);
  edit_->setPlainText(Q(text));
  layout->addWidget(RegisterControl(kIdText, edit_), 1);
  // The cursor on the error's line (1-based; none: the start).
  if (line > 0) {
    const QTextBlock b = edit_->document()->findBlockByNumber(line - 1);
    if (b.isValid()) {
      QTextCursor c(b);
      c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      edit_->setTextCursor(c);
      edit_->centerCursor();
    }
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton(QTr("OK"), this);
  auto* cancel = new QPushButton(QTr("Abbrechen"), this);
  buttons->addWidget(RegisterControl(1, ok));
  buttons->addWidget(RegisterControl(2, cancel));
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(640, 480);
  edit_->setFocus();
}

std::string CVeskDlgMacroEdit::Text() const { return edit_->toPlainText().toStdString(); }

bool CVeskDlgMacroEdit::EditText(std::string& text, const std::string& error, int line, const std::string& title,
                                 QWidget* parent) {
  CVeskDlgMacroEdit dlg(title, text, error, line, parent);
  if (grum::ui::DoModal(dlg) != QDialog::Accepted) return false;
  text = dlg.Text();
  return true;
}

// ---- the script dialog -------------------------------------------------------------------------

CVeskDlgVBS::CVeskDlgVBS(QWidget* parent) : grum::ui::DialogBase(parent) {
  // Our script engine runs Lua; the texts say so.
  setWindowTitle(QTr("Skripte"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(QTr("Hier können Sie eigene Funktionen in Lua definieren. Diese können in Vesk-Formeln "
                               "über '@Funktion(parameter1,...)' aufgerufen werden."),
                           this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  layout->addWidget(new QLabel(QTr("Sie haben Zugriff auf Funktionen aus folgenden Dateien"), this));
  auto* grid = new QGridLayout;
  maker_ = new QLineEdit(this);
  user_ = new QLineEdit(this);
  maker_->setMinimumWidth(360);
  grid->addWidget(new QLabel(QTr("ZEP Makrodatei"), this), 0, 0);
  grid->addWidget(RegisterControl(kIdMakerPath, maker_), 0, 1);
  grid->addWidget(RegisterControl(kIdEditMaker, new QPushButton(QTr("Bearbeiten"), this)), 0, 3);
  grid->addWidget(new QLabel(QTr("Benutzer Makrodatei"), this), 1, 0);
  grid->addWidget(RegisterControl(kIdUserPath, user_), 1, 1);
  grid->addWidget(RegisterControl(kIdChooseUser, new QPushButton("...", this)), 1, 2);
  grid->addWidget(RegisterControl(kIdEditUser, new QPushButton(QTr("Bearbeiten"), this)), 1, 3);
  grid->addWidget(new QLabel(QTr("Aktuelles Dokument"), this), 2, 0);
  grid->addWidget(RegisterControl(kIdEditScript, new QPushButton(QTr("Bearbeiten"), this)), 2, 3);
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(RegisterControl(kIdHelp, new QPushButton(QTr("Hilfe"), this)));
  buttons->addStretch(1);
  auto* ok = new QPushButton(QTr("OK"), this);
  auto* cancel = new QPushButton(QTr("Abbrechen"), this);
  buttons->addWidget(RegisterControl(kIdOk, ok));
  buttons->addWidget(RegisterControl(kIdCancel, cancel));
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] {
    Exchange(true);
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  OnCommand(kIdEditMaker, [this] {
    Exchange(true);
    EditMacroFile(makerPath, "", -1, this);
  });
  OnCommand(kIdEditUser, [this] {
    Exchange(true);
    EditMacroFile(userPath, "", -1, this);
  });
  OnCommand(kIdEditScript, [this] { CVeskDlgMacroEdit::EditText(script, "", -1, Tr("Aktuelles Dokument"), this); });
  OnCommand(kIdChooseUser, [this] { ChooseUserFile(); });
  OnCommand(kIdHelp, [] { OpenHostFolderFile("tk-vesk.chm"); });
}

void CVeskDlgVBS::Exchange(bool save) {
  if (save) {
    makerPath = maker_->text().toStdString();
    userPath = user_->text().toStdString();
  } else {
    maker_->setText(Q(makerPath));
    user_->setText(Q(userPath));
  }
}

void CVeskDlgVBS::EditMacroFile(const std::string& path, const std::string& error, int line, QWidget* parent) {
  std::string message;
  const std::string title = std::filesystem::path(path).filename().string();
  const bool done = grum::doceditor::EditMacroFile(
      path, error, line,
      [&](std::string& text, const std::string& err, int at) {
        return CVeskDlgMacroEdit::EditText(text, err, at, title, parent);
      },
      message);
  if (!done && !message.empty()) MessageBox(message, Tr("Skripte"), MB_OK | MB_ICONEXCLAMATION);
}

void CVeskDlgVBS::ChooseUserFile() {
  Exchange(true);
  grum::ui::FileDialogRequest r;
  r.save = false;
  r.caption = Tr("Benutzer Makrodatei");
  r.folder = std::filesystem::path(userPath).parent_path().string();
  r.filter = Tr("Skriptdateien (*.lua *.bas *.vbs)");
  r.suffix = "lua";
  const std::optional<std::string> chosen = grum::ui::CurrentFileDialogs().Ask(r);
  if (!chosen || chosen->empty()) return;
  userPath = *chosen;
  Exchange(false);
}
