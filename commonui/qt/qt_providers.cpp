#include "commonui/qt/qt_providers.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>
#include <QPushButton>

#include <algorithm>
#include <functional>

#include "commonui/qt/message_list_dialog.h"
#include "commonui/qt/modal.h"

namespace grum::ui {

bool InstallGermanToolkitTexts() {
  auto* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  static QPointer<QTranslator> installed;  // a child of the application, gone with it
  if (!installed.isNull()) return true;
  auto* t = new QTranslator(app);
  if (!t->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  installed = t;
  return true;
}

namespace {

// A question with "Ja" and "Nein" alone is answered by a button only: neither
// answer is implied, so Esc and closing the window leave it open (Qt would
// take "Nein", the one rejecting button, for them).
class AnswerBox : public QMessageBox {
 public:
  AnswerBox(QWidget* parent, bool buttonsOnly) : QMessageBox(parent), buttonsOnly_(buttonsOnly) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (buttonsOnly_) e->ignore();
    else QMessageBox::closeEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (buttonsOnly_ && e->matches(QKeySequence::Cancel)) e->accept();
    else QMessageBox::keyPressEvent(e);
  }

 private:
  bool buttonsOnly_;
};

}  // namespace

int QtMessageSink::Show(const grum::msg::Message& m) {
  const std::vector<int> buttons = grum::msg::ButtonsOf(m.type);
  const auto has = [&](int id) { return std::find(buttons.begin(), buttons.end(), id) != buttons.end(); };
  AnswerBox box(parent_, has(IDYES) && has(IDNO) && !has(IDCANCEL));
  box.setWindowTitle(QString::fromStdString(m.caption.empty() ? std::string("Grum") : m.caption));
  box.setText(QString::fromStdString(m.text));
  switch (m.type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  static const std::pair<int, const char*> kLabels[] = {{IDOK, "OK"},         {IDCANCEL, "Abbrechen"},
                                                        {IDABORT, "Abbrechen"}, {IDRETRY, "Wiederholen"},
                                                        {IDIGNORE, "Ignorieren"}, {IDYES, "Ja"},
                                                        {IDNO, "Nein"}};
  const int def = grum::msg::DefaultAnswer(m.type);
  std::vector<std::pair<QPushButton*, int>> made;
  for (int id : buttons) {
    const char* label = "OK";
    for (const auto& [k, l] : kLabels)
      if (k == id) label = l;
    const auto role = (id == IDCANCEL || id == IDNO || id == IDABORT) ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    QPushButton* b = box.addButton(QString::fromUtf8(label), role);
    made.emplace_back(b, id);
    if (id == def) box.setDefaultButton(b);
  }
  // Esc answers "Abbrechen", or "OK" when that is the only button (with "Ja"
  // and "Nein" it does nothing, see AnswerBox). Qt picks no Esc button on its
  // own when "Nein" and "Abbrechen" both reject.
  for (const auto& [b, id] : made)
    if (id == IDCANCEL || (buttons.size() == 1 && id == IDOK)) box.setEscapeButton(b);
  grum::ui::DoModal(box);
  for (const auto& [b, id] : made)
    if (box.clickedButton() == b) return id;
  // Closed by the window's button (not offered with "Ja" and "Nein" alone):
  // Cancel when there is one, else the default.
  for (int id : buttons)
    if (id == IDCANCEL) return IDCANCEL;
  return def;
}

void QtMessageSink::ShowList(const std::string& title, const std::vector<grum::msg::Listed>& messages) {
  MessageListDialog dialog(title, messages, parent_);
  grum::ui::DoModal(dialog);
}

std::optional<std::string> QtFileDialogs::Ask(const FileDialogRequest& r) {
  const QString caption = QString::fromStdString(r.caption);
  const QString folder = QString::fromStdString(r.folder);
  const QString filter = QString::fromStdString(r.filter);
  QString chosen;
  {
    // Run as our other modals are, so that the window gets its focus back.
    QFileDialog d(parent_, caption, folder, filter);
    if (r.save) {
      d.setAcceptMode(QFileDialog::AcceptSave);
      if (!r.suffix.empty()) d.setDefaultSuffix(QString::fromStdString(r.suffix));
      d.setOption(QFileDialog::DontConfirmOverwrite, r.mustBeNew);
    } else {
      d.setFileMode(QFileDialog::ExistingFile);
    }
    if (!r.places.empty()) {
      // The further folders in the side bar, one click away.
      QList<QUrl> side = d.sidebarUrls();
      for (const std::string& place : r.places) {
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(place));
        if (QFileInfo(QString::fromStdString(place)).isDir() && !side.contains(url)) side.append(url);
      }
      d.setSidebarUrls(side);
    }
    if (grum::ui::ExecModal(d) == QDialog::Accepted && !d.selectedFiles().isEmpty()) chosen = d.selectedFiles().front();
  }
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

void BuildQMenu(const MenuTree& tree, QMenu* menu) {
  std::function<void(const std::vector<std::unique_ptr<MenuEntry>>&, QMenu*)> fill =
      [&](const std::vector<std::unique_ptr<MenuEntry>>& level, QMenu* into) {
        for (const auto& e : level) {
          if (e->flags.separator) {
            into->addSeparator();
          } else if (e->IsSubMenu()) {
            QMenu* sub = into->addMenu(QString::fromStdString(e->text));
            fill(e->children, sub);
          } else {
            QAction* a = into->addAction(QString::fromStdString(e->text));
            a->setData(e->id);
            a->setCheckable(e->flags.checked);
            a->setChecked(e->flags.checked);
            a->setEnabled(e->flags.enabled);
          }
        }
      };
  fill(tree.Top(), menu);
}

int QtMenuChooser::Choose(const MenuTree& tree, int x, int y) {
  if (tree.Empty()) return 0;
  QMenu menu(parent_);
  BuildQMenu(tree, &menu);
  QAction* chosen = menu.exec(QPoint(x, y));
  return chosen ? chosen->data().toInt() : 0;
}

}  // namespace grum::ui
