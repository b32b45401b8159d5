#include "dialogs/qt/dialog_commands.h"

#include <QLayout>
#include <QWidget>

#include "beam/data/grumdata.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/qt/dlg_grum_preview.h"
#include "dialogs/qt/grum_dlg.h"
#include "services/calldoc/calldoc.h"

namespace grum::dialogs {

namespace {
constexpr const char* kWindowType = "CWnd*";

// Makes `w` a child of the host's window (inside its layout when it has one)
// and shows it; without a host window it stays a window of its own.
void PlaceInHost(QWidget* w, QWidget* host) {
  if (!host) return;
  w->setParent(host, Qt::Widget);
  if (host->layout()) host->layout()->addWidget(w);
  w->show();
}

// The window parameter: ok false (with "Type mismatch!") for a stale or
// foreign id; the main dialog it names, or nullptr for any other window.
CGrumDlg* MainDialog(std::int32_t id, bool* ok) {
  grum::calldoc::ObjectParam(id, kWindowType, ok);
  return *ok ? CGrumDlg::FromId(id) : nullptr;
}

std::optional<int> CreateInputDlg(const std::vector<std::int32_t>& p) {
  bool ok = true;
  auto* host = static_cast<QWidget*>(grum::calldoc::ObjectParam(p.at(0), kWindowType, &ok));
  if (!ok) return 0;
  auto* dlg = new CGrumDlg(nullptr);
  PlaceInHost(dlg, host);
  return static_cast<int>(dlg->Id());
}

std::optional<int> CreatePreviewDlg(const std::vector<std::int32_t>& p) {
  bool ok = true;
  auto* host = static_cast<QWidget*>(grum::calldoc::ObjectParam(p.at(0), kWindowType, &ok));
  if (!ok) return 0;
  CGrumDlg* main = MainDialog(p.at(1), &ok);
  // A preview shows a main dialog's data; without one there is nothing to show.
  if (!ok || !main) return 0;
  auto* preview = new CDlgGrumPreview(nullptr);
  preview->SetData(&main->Data());
  PlaceInHost(preview, host);
  return static_cast<int>(preview->Id());
}

std::optional<int> Annotation(const std::vector<std::int32_t>& p, bool position) {
  bool ok = true;
  CGrumDlg* dlg = MainDialog(p.at(0), &ok);
  if (!ok) return 0;
  auto* text = grum::calldoc::ObjectParam<std::string>(p.at(1), "CString*", &ok);
  if (!ok) return 0;
  if (!dlg || !text) return 1;
  CGrumData& d = dlg->Data();
  std::string* target = &d.posDesc;
  if (!position) {
    const int tab = dlg->CurrentTab();
    if (tab < 0) return 1;
    if (d.Anmerkungen.size() <= static_cast<std::size_t>(tab)) d.Anmerkungen.resize(static_cast<std::size_t>(tab) + 1);
    target = &d.Anmerkungen[static_cast<std::size_t>(tab)];
  }
  if (p.at(2) != 0) *target = *text;
  else *text = *target;
  return 1;
}

}  // namespace

const std::vector<std::string>& DialogCommandNames() {
  static const std::vector<std::string> kNames = {"CreateInputDlg", "CreatePreviewDlg", "SetData",      "GetData",
                                                  "CreateEmptyDoc", "Annotation",       "PosAnnotation",
                                                  "FormDueCombinations"};
  return kNames;
}

std::optional<int> RunDialogCommand(const std::string& name, const std::vector<std::int32_t>& p, RIDOZ_HANDLE) {
  if (name == "CreateInputDlg") return CreateInputDlg(p);
  if (name == "CreatePreviewDlg") return CreatePreviewDlg(p);
  if (name == "Annotation") return Annotation(p, false);
  if (name == "PosAnnotation") return Annotation(p, true);
  if (name != "SetData" && name != "GetData" && name != "CreateEmptyDoc" && name != "FormDueCombinations")
    return std::nullopt;
  bool ok = true;
  CGrumDlg* dlg = MainDialog(p.at(0), &ok);
  if (!ok) return 0;
  if (name == "CreateEmptyDoc") return dlg ? static_cast<int>(dlg->CreateEmptyDoc()) : 0;
  if (!dlg) return 1;
  if (name == "FormDueCombinations") return dlg->FormDueCombinations() ? 1 : 0;
  if (name == "SetData") dlg->SetData(static_cast<RDoc>(p.at(1)));
  else if (!dlg->GetData(static_cast<RDoc>(p.at(1)))) return 0;  // cut input: not written
  return 1;
}

}  // namespace grum::dialogs
