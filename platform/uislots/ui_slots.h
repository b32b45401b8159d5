// The process's one slot for each provider the dialogs ask for a popup menu
// or a file. They live here, in the shared platform library, because the
// host window (libgrum_hostui.so) installs the providers and the module
// (libgrum_ui.so) asks them: a slot inside a static library linked into both
// would exist twice, and the module's copy would stay empty. The providers'
// interfaces belong to the user interface (commonui/core); this layer keeps
// only the pointers.
#pragma once

namespace grum::ui {
class MenuChooser;
class FileDialogProvider;
}  // namespace grum::ui

namespace grum::uislots {

grum::ui::MenuChooser*& MenuChooser();
grum::ui::FileDialogProvider*& FileDialogs();

}  // namespace grum::uislots
