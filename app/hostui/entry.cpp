// The entry of libgrum_hostui.so that `grum edit` calls.
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWindow>
#include <cstdlib>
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

  // A scripted run (--quit) never waits for a person: messages go to stderr
  // with their default answer. Otherwise they are message boxes.
  grum::msg::StderrSink quietSink;
  grum::ui::QtMessageSink boxSink;
  grum::msg::ScopedSink sink(o->quit ? static_cast<grum::msg::Sink*>(&quietSink) : &boxSink);
  grum::ui::QtFileDialogs files;
  grum::ui::ScopedFileDialogs scopedFiles(&files);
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
    if (!o->saveAs.empty() && opened && !window.Save(o->saveAs)) code = 3;
    // A new position ended at once is kept under its name, not dropped.
    if (o->createNew && o->quit && o->saveAs.empty() && opened) {
      if (window.Save(o->file)) std::cerr << "Leere Position gespeichert: " << o->file << "\n";
      else code = 3;
    }
    if (!o->quit) code = QApplication::exec();
  }
  return code;
}
