// What the control-values page decides without a toolkit: which radio button
// and national annex a stored design code shows, which code the page's choice
// writes back, and the limit of the report's picture width.
#pragma once

#include <string>

namespace grum::dialogs {

// Radio buttons of the page, in order.
enum NormRadio : int { kRadioDin1045 = 0, kRadioEc2 = 1, kRadioSia = 2, kRadioEc2Annex = 3 };
// Entries of the national-annex list, in order.
enum NationalAnnex : int { kAnnexGermany = 0, kAnnexFrance = 1, kAnnexBritain = 2, kAnnexCount = 3 };

// Codes 10, 11 and 12: DIN EN 1992 with the German, French or British annex.
bool IsNationalAnnex(int norm);

struct NormChoice {
  int radio = -1;  // -1: no radio button stands for the code
  int annex = 0;
};
// The page's choice for a stored code: 0 to 3 select their radio button (3
// is EC2 with an annex not chosen yet), 10 to 12 the annex radio with their
// annex. Any other code selects nothing, so saving the page keeps it.
NormChoice NormToPage(int norm, int annexBefore);
// The code the page's choice writes: `norm` itself when the radio is none of
// the four or the annex is outside the list.
int PageToNorm(const NormChoice& choice, int norm);

// The report's picture width (cm) after the graphic settings' OK: at most 16.
inline constexpr double kMaxPictureWidth = 16.0;
double LimitPictureWidth(double width);

// Help of the general output settings by the user-interface language: a PDF
// under the suite's root folder (its name still to be translated), or for
// French the help file in the host program's folder with its topic.
struct OutputHelp {
  std::string file;
  std::string topic;
  bool hostFolder = false;
};
OutputHelp GeneralOutputHelp(const std::string& language);

}  // namespace grum::dialogs
