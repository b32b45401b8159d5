#include "dialogs/core/steu_rules.h"

namespace grum::dialogs {

bool IsNationalAnnex(int norm) { return norm >= 10 && norm <= 12; }

NormChoice NormToPage(int norm, int annexBefore) {
  NormChoice c;
  c.annex = annexBefore;
  if (norm >= 0 && norm <= 3) {
    c.radio = norm;
  } else if (IsNationalAnnex(norm)) {
    c.radio = kRadioEc2Annex;
    c.annex = norm - 10;
  }
  return c;
}

int PageToNorm(const NormChoice& choice, int norm) {
  switch (choice.radio) {
    case kRadioDin1045:
    case kRadioEc2:
    case kRadioSia: return choice.radio;
    case kRadioEc2Annex:
      if (choice.annex < 0 || choice.annex >= kAnnexCount) return norm;
      return 10 + choice.annex;
    default: return norm;
  }
}

double LimitPictureWidth(double width) { return width > kMaxPictureWidth ? kMaxPictureWidth : width; }

OutputHelp GeneralOutputHelp(const std::string& language) {
  if (language == "französisch") return {"ZU_Dadir.chm", "editgen.htm", true};
  return {"help\\Ausgabesteuerung Allgemeines.pdf", "", false};
}

}  // namespace grum::dialogs
