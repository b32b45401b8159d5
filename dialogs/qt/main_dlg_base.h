// The base of a module's main dialog: remembers its first size, does nothing
// on Enter and Escape (it lives inside the host's window), selects pages by
// program and builds the path of a module's preset position.
#pragma once

#include <functional>
#include <string>

#include "commonui/qt/dialog_base.h"
#include "platform/ridoz/ridoz.h"

class QTabBar;

class CMainDlgBase : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  explicit CMainDlgBase(QWidget* parent = nullptr);
  ~CMainDlgBase() override;

  // Shows the page of the current tab; nothing in the base.
  virtual void ShowPage() {}
  // Selects tab `index` by program and shows it; selecting the current tab
  // does nothing, except tab 0, which is shown again. A TabControl is asked
  // through its page bookkeeping, any other tab bar by its current index.
  void SelectPage(int index, QTabBar* tab);

  // The size the dialog had when it was first built.
  void GetInitialSize(int& width, int& height) const {
    width = width_;
    height = height_;
  }
  void RememberInitialSize();

  // The preset position of a module: "<common data>/Vorlagen/TK-<prog>[_<module>] Vorbelegung.tkx",
  // or below the registry's "VorlagenDir" when that is set.
  static std::string BuildPresetPath(const std::string& progName, const std::string& moduleName);
  // Copies the preset position to `targetPath` with its file times, makes the
  // copy writable and opens it. 0 (with a message) when the preset is missing,
  // the copy fails or the copy cannot be opened; no copy is left behind then.
  static RDoc OpenPresetCopy(const std::string& progName, const std::string& moduleName,
                             const std::string& targetPath);

  // Opens a help file of the host program folder at a topic; answers 0 when
  // the viewer cannot be started. Tests install one that only records.
  using HelpOpener = std::function<int(const std::string& file, const std::string& topic)>;
  // Installs `opener` (empty: the host folder's viewer) and answers the one before.
  static HelpOpener SetHelpOpener(HelpOpener opener);
  static int OpenHelp(const std::string& file, const std::string& topic);

 private:
  int width_ = 0;
  int height_ = 0;
};
