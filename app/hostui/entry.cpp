// The entry of libgrum_hostui.so that `grum edit` calls.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

#include "app/host/edit.h"
#include "app/host/module.h"
#include "app/hostui/window/host_window.h"
#include "commonui/core/menu_chooser_slot.h"
#include "commonui/qt/qt_providers.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"

namespace {

int g_argc = 1;
char g_arg0[] = "grum";
char* g_argv[] = {g_arg0, nullptr};

// Waits (events running) until the window is on screen and laid out.
void WaitUntilShown(QWidget* w) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (w->windowHandle() && w->windowHandle()->isExposed()) break;
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A scripted run (--quit) never waits for a person: a modal dialog that opens
// (the plausibility dialog of a position whose check fails, say) has its
// texts printed to stderr and is closed as with Esc once its loop runs.
class UnattendedDialogs : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show) return false;
    auto* d = qobject_cast<QDialog*>(o);
    if (d == nullptr || !d->isWindow() || !d->isModal()) return false;
    QPointer<QDialog> dialog(d);
    // Queued: exec() has to be inside its own loop to be ended.
    QMetaObject::invokeMethod(
        d,
        [dialog] {
          if (!dialog || !dialog->isVisible()) return;
          Print(*dialog);
          dialog->reject();
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  static void Print(QDialog& d) {
    std::cerr << "Dialog \"" << d.windowTitle().toStdString() << "\" ohne Antwort geschlossen (--quit):\n";
    auto line = [](const QString& t) {
      const QString s = t.simplified();
      if (!s.isEmpty()) std::cerr << "  " << s.toStdString() << "\n";
    };
    for (QLabel* l : d.findChildren<QLabel*>())
      if (l->isVisibleTo(&d)) line(l->text());
    for (QTreeWidget* t : d.findChildren<QTreeWidget*>()) {
      std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        QStringList cols;
        for (int c = 0; c < item->columnCount(); ++c)
          if (!item->text(c).trimmed().isEmpty()) cols << item->text(c);
        line(cols.join(QStringLiteral(" ")));
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
      };
      for (int i = 0; i < t->topLevelItemCount(); ++i) walk(t->topLevelItem(i));
    }
    for (QListWidget* l : d.findChildren<QListWidget*>())
      for (int i = 0; i < l->count(); ++i) line(l->item(i)->text());
    for (QTextEdit* t : d.findChildren<QTextEdit*>()) line(t->toPlainText());
    for (QPlainTextEdit* t : d.findChildren<QPlainTextEdit*>()) line(t->toPlainText());
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int grum_hostui_edit(const grum::host::EditOptions* o) {
  if (!o) return 2;
  std::unique_ptr<QApplication> owned;
  if (!QApplication::instance()) {
    const bool display = (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
                         (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
    if (!display && !std::getenv("QT_QPA_PLATFORM")) {
      // Without a screen a scripted run draws off screen; a person needs one.
      if (!o->quit) {
        std::cerr << "Kein Bildschirm gefunden (DISPLAY ist nicht gesetzt). Mit --quit läuft \"grum edit\" "
                     "ohne Bildschirm.\n";
        return 2;
      }
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    owned = std::make_unique<QApplication>(g_argc, g_argv);
  }
  grum::ui::InstallGermanToolkitTexts();
  UnattendedDialogs unattended;
  if (o->quit) qApp->installEventFilter(&unattended);
  struct RemoveFilter {
    QObject* filter;
    ~RemoveFilter() {
      if (qApp) qApp->removeEventFilter(filter);
    }
  } removeFilter{&unattended};

  // A scripted run (--quit) never waits for a person: messages go to stderr
  // with their default answer. Otherwise they are message boxes.
  grum::msg::StderrSink quietSink;
  grum::ui::QtMessageSink boxSink;
  grum::msg::ScopedSink sink(o->quit ? static_cast<grum::msg::Sink*>(&quietSink) : &boxSink);
  grum::ui::QtFileDialogs files;
  grum::ui::ScopedFileDialogs scopedFiles(o->fileDialogs ? o->fileDialogs : &files);
  grum::ui::QtMenuChooser menus;
  grum::ui::ScopedMenuChooser scopedMenus(&menus);

  grum::host::Module module;
  const char* env = std::getenv("GRUM_MODULE_UI");
  const std::string path =
      (env && *env) ? env : grum::host::Module::ProgramFolder() + "/libgrum_ui.so";
  if (!module.Load(path)) {
    std::cerr << module.Error() << "\n";
    return 2;
  }

  int code = 0;
  {
    grum::hostui::HostWindow window(&module);
    bool opened = false;
    if (o->createNew) {
      if (grum::fs::Exists(o->file)) {
        MessageBox("Die Datei gibt es schon; sie wird nicht überschrieben: " + o->file, "GRUM", MB_OK);
      } else {
        opened = window.NewPosition(o->file);
      }
    } else {
      opened = window.OpenFile(o->file);
    }
    if (!opened && o->quit) return 2;
    window.resize(1100, 720);
    if (o->tab >= 0) window.ShowTab(o->tab);
    window.show();
    WaitUntilShown(&window);
    if (!o->screenshot.empty()) {
      const QPixmap shot = window.grab();
      if (shot.isNull() || !shot.save(QString::fromStdString(o->screenshot), "PNG")) {
        std::cerr << "Das Bild des Fensters konnte nicht geschrieben werden: " << o->screenshot << "\n";
        code = 3;
      }
    }
    // Exit codes as `grum calc`: 5 when another program holds the file, 3 when it was not saved.
    const auto saveCode = [&] {
      return window.LastSaveFailure() == grum::hostui::HostWindow::SaveFailure::Busy ? 5 : 3;
    };
    if (!o->saveAs.empty() && opened && !window.Save(o->saveAs)) code = saveCode();
    // A new position ended at once is kept under its name, not dropped.
    if (o->createNew && o->quit && o->saveAs.empty() && opened) {
      if (window.Save(o->file)) std::cerr << "Leere Position gespeichert: " << o->file << "\n";
      else code = saveCode();
    }
    if (!o->quit) {
      // Queued, so that it runs inside the loop, as a person's input would.
      if (o->drive) QMetaObject::invokeMethod(qApp, [o] { o->drive(); }, Qt::QueuedConnection);
      code = QApplication::exec();
    }
  }
  return code;
}
