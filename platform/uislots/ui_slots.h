// The process's one slot for each provider the dialogs ask for a popup menu
// or a file. They live here, in the shared platform library, because the
// host window (libgrum_hostui.so) installs the providers and the module
// (libgrum_ui.so) asks them: a slot inside a static library linked into both
// would exist twice, and the module's copy would stay empty. The providers'
// interfaces belong to the user interface (commonui/core); this layer keeps
// only the pointers.
#pragma once

#include <functional>
#include <string>

namespace grum::ui {
class MenuChooser;
class FileDialogProvider;
}  // namespace grum::ui

namespace grum::uislots {

grum::ui::MenuChooser*& MenuChooser();
grum::ui::FileDialogProvider*& FileDialogs();

// The host window's report, set while a host window lives: it calculates
// when due, saves the position and puts the report and the files written
// with it beside the position by the writer's rules, then shows it. The
// module's own report buttons hand over to it, since only the host knows
// whether the position in the window is the one on disk.
std::function<void()>& HostReport();

// The host window's status line, set while a host window lives: what the
// module did on its own (a calculation on entering the results page) is
// said there.
std::function<void(const std::string&)>& HostStatus();

// The module's conversion of a report put beside its position, as the
// setting "formatOutput" asks (PDF or DOCX; nothing for the RTF file, which
// a host window shows itself). Set when the module starts; a plain function,
// so that nothing of the module's is left to destroy when the process ends.
using ConvertOutputFn = void (*)(const std::string& rtf);
ConvertOutputFn& ConvertOutput();

}  // namespace grum::uislots
