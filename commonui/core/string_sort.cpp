#include "commonui/core/string_sort.h"

#include <algorithm>
#include <cctype>

namespace grum::ui {

void SortStringList(std::vector<std::string>& list, bool caseSensitive) {
  if (caseSensitive) {
    std::stable_sort(list.begin(), list.end());
    return;
  }
  std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  });
}

}  // namespace grum::ui
