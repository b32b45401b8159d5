// Sorting a list of texts for the tree and list dialogs.
#pragma once

#include <string>
#include <vector>

namespace grum::ui {

// Ascending; without case sensitivity texts are compared with ASCII letters
// folded to lower case, and texts that then compare equal keep their order.
void SortStringList(std::vector<std::string>& list, bool caseSensitive);

}  // namespace grum::ui
