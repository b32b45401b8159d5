// The dialog commands of the command interface ("CreateInputDlg",
// "CreatePreviewDlg", "SetData", "GetData", "CreateEmptyDoc", "Annotation",
// "PosAnnotation"), on the module's main dialog and preview. Windows travel
// as ids of the object registry ("CWnd*"), texts as "CString*" (a
// std::string); a stale or foreign id is "Type mismatch!" (result 0). A window
// that is not a main dialog of this module does nothing: result 1, and 0 for
// "CreateEmptyDoc".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ridoz/ridoz.h"

namespace grum::dialogs {

// The commands served here.
const std::vector<std::string>& DialogCommandNames();
// Runs one; nullopt for a name that is not served here.
std::optional<int> RunDialogCommand(const std::string& name, const std::vector<std::int32_t>& params,
                                    RIDOZ_HANDLE cmdDoc);

}  // namespace grum::dialogs
