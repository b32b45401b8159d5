// A translation catalogue ("englisch.tsv" in a folder) in use while it lives;
// after it the German texts again, the catalogue read anew when next asked.
#pragma once

#include <string>

#include "platform/loc/loc.h"

namespace grum::test {

struct EnglishCatalogue {
  explicit EnglishCatalogue(const std::string& folder) {
    grum::loc::SetCatalogueFolder(folder);
    grum::loc::SetLanguage("englisch");
  }
  ~EnglishCatalogue() {
    grum::loc::SetLanguage("");
    grum::loc::SetCatalogueFolder("");
    grum::loc::Reload();
  }
  EnglishCatalogue(const EnglishCatalogue&) = delete;
  EnglishCatalogue& operator=(const EnglishCatalogue&) = delete;
};

}  // namespace grum::test
