// libgrum_ui.so: the module with its user interface. The same archives and
// the same three exports as libgrum.so; its start-up wires in the same layers
// as libgrum.so does, and the dialog commands of the command interface.
#include "app/module_layers.h"
#include "app/ui/dialog_commands.h"
#include "beam/entry/dialog_commands.h"
#include "beam/entry/exports.h"
#include "dialogs/qt/dialog_commands.h"

namespace grum::entry {

void ModuleStartup() {
  InstallModuleLayers();
  DialogCommandSeam() = &grum::ui::RunDialogCommand;
  for (const std::string& name : grum::dialogs::DialogCommandNames())
    grum::ui::SetDialogCommand(name, [name](const std::vector<std::int32_t>& params, RIDOZ_HANDLE cmdDoc) {
      return grum::dialogs::RunDialogCommand(name, params, cmdDoc);
    });
}

}  // namespace grum::entry
