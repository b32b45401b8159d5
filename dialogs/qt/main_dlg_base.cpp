#include "dialogs/qt/main_dlg_base.h"

#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "services/files/files.h"
#include "services/registry/registry.h"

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
