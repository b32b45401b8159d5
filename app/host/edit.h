// `grum edit`: the host window. It lives in libgrum_hostui.so, loaded here
// with dlopen, so that the grum program itself links no user-interface
// toolkit and `grum calc` never loads one.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace grum::ui {
class FileDialogProvider;
}

namespace grum::host {

struct EditOptions {
  std::string file;        // the position (.tkx)
  bool createNew = false;  // start with an empty position to be saved as `file`
  int tab = -1;            // the input page to show first (-1: the first)
  std::string screenshot;  // a PNG of the window, written once it is shown
  std::string saveAs;      // save the position under this name once it is shown
  bool quit = false;       // end after the above, without asking
  // For a program that runs the window in-process (the tests of the window as
  // shipped): the file dialogs' provider the host installs instead of the
  // toolkit's, and what runs inside the window's event loop once the window
  // is shown (it ends the loop with QCoreApplication::exit).
  grum::ui::FileDialogProvider* fileDialogs = nullptr;
  std::function<void()> drive;
};

// Pages of the module's main dialog that --tab may name (0 … 5).
inline constexpr int kEditPageCount = 6;

// The entry the host window library exports.
using HostUiEditFn = int (*)(const EditOptions* options);
inline constexpr const char* kHostUiEntry = "grum_hostui_edit";

// Loads libgrum_hostui.so beside the program (or $GRUM_HOSTUI) and runs the
// window. Exit code of the window, or 2 when the library cannot be loaded.
int CmdEdit(const EditOptions& options, std::ostream& err);

}  // namespace grum::host
