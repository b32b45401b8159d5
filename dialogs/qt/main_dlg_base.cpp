#include "dialogs/qt/main_dlg_base.h"

#include <filesystem>

#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "services/files/files.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "services/registry/registry.h"
#include "services/settings/regsettings.h"

CMainDlgBase::CMainDlgBase(QWidget* parent) : grum::ui::DialogBase(parent) { SetIgnoreEnterAndEscape(true); }

CMainDlgBase::~CMainDlgBase() = default;

void CMainDlgBase::RememberInitialSize() {
  width_ = width();
  height_ = height();
}

void CMainDlgBase::SelectPage(int index, QTabBar* tab) {
  if (!tab) return;
  if (auto* pages = qobject_cast<grum::ui::TabControl*>(tab)) {
    if (!grum::dialogs::SelectPageShows(pages->GetCurSelPage(), index)) return;
    pages->FindItemByPage(index);
  } else {
    if (!grum::dialogs::SelectPageShows(tab->currentIndex(), index)) return;
    const QSignalBlocker quiet(tab);  // the page is shown once, below
    tab->setCurrentIndex(index);
  }
  ShowPage();
}

std::string CMainDlgBase::BuildPresetPath(const std::string& progName, const std::string& moduleName) {
  std::string path = grum::GetCommonDataFolder() + "/Vorlagen/TK-";
  const std::string dir = grum::reg::ReadRegistryRef("HCU\\software\\ZEP\\INI\\start\\VorlagenDir");
  if (!dir.empty()) path = dir + "/TK-";
  path += progName;
  if (!moduleName.empty()) path += "_" + moduleName;
  return path + " Vorbelegung.tkx";
}

RDoc CMainDlgBase::OpenPresetCopy(const std::string& progName, const std::string& moduleName,
                                  const std::string& targetPath) {
  const std::string preset = BuildPresetPath(progName, moduleName);
  bool found = false;
  const std::string source = grum::fs::LookupNoCase(preset, &found);
  if (!found) {
    MessageBox("Die Vorbelegung \"" + preset + "\" wurde nicht gefunden.", "", MB_OK | MB_ICONWARNING);
    return 0;
  }
  // The copy goes through a temp file and is renamed onto the target, so a
  // failed copy leaves no half-written file.
  if (grum::CopyFileKeepStatus(targetPath, source) == 0) {
    MessageBox("Die Vorbelegung \"" + preset + "\" konnte nicht nach \"" + targetPath + "\" kopiert werden.", "",
               MB_OK | MB_ICONWARNING);
    return 0;
  }
  // A preset shipped read-only must not make the user's position read-only.
  grum::SetReadOnly(targetPath, false);
  const RDoc doc = RIDOZ_OpenDoc(grum::fs::NativePath(targetPath));
  if (doc == 0) {
    std::error_code ec;
    std::filesystem::remove(grum::fs::Absolute(targetPath), ec);
    MessageBox("Die Vorbelegung \"" + preset + "\" konnte nicht geöffnet werden.", "", MB_OK | MB_ICONWARNING);
  }
  return doc;
}

namespace {
CMainDlgBase::HelpOpener& HelpOpenerSlot() {
  static CMainDlgBase::HelpOpener opener;
  return opener;
}
}  // namespace

CMainDlgBase::HelpOpener CMainDlgBase::SetHelpOpener(HelpOpener opener) {
  HelpOpener prev = std::move(HelpOpenerSlot());
  HelpOpenerSlot() = std::move(opener);
  return prev;
}

int CMainDlgBase::OpenHelp(const std::string& file, const std::string& topic) {
  if (const HelpOpener& opener = HelpOpenerSlot()) return opener(file, topic);
  // The viewer opens the file itself; it has no way to be handed a topic.
  return OpenHostFolderHelp(file);
}
