// Rules of the reinforcement dialog and its settings dialog without a
// toolkit: which ranges the user may enter, the settings as the dialog shows
// them and their strict reading back, and the texts of the scale.
#pragma once

#include <string>
#include <vector>

#include "reinforcement/rfdata.h"

namespace grum::dialogs {

// The faces the dialog edits; their numbers are the layout views they draw.
enum RFFace : int { kFaceNone = 0, kFaceTop = 1, kFaceBottom = 2, kFaceSymmetric = 3, kFaceShear = 4 };

// The bar ranges, curves and gaps of a face of `data` (a symmetric layout has
// one set for both faces).
struct RFFaceRefs {
  std::vector<CRFData::CRebarRange>* ranges = nullptr;
  const CRFData::Curve* required = nullptr;
  CRFData::Curve* provided = nullptr;
  const std::vector<double>* gaps = nullptr;
  int view = kFaceNone;  // the layout view that draws the face
};
RFFaceRefs FaceRefs(CRFData& data, int face);

// Why a bar range cannot be taken ("" when it can): "Von" below "Bis", both
// within [0, beamLength] (beamLength <= 0: not checked), a number of bars not
// below 0. `row` names the grid row in the message.
std::string RebarRangeProblem(const CRFData::CRebarRange& r, double beamLength, int row);
// The same for a stirrup range, and a spacing above 0 and at least one leg.
std::string StirrupRangeProblem(const CRFData::CStirrupRange& r, double beamLength, int row);
// The first problem of all ranges of `data`, with the tab that shows it.
std::string RFDataProblem(const CRFData& data, double beamLength);

// The settings dialog's fields.
struct RFSettingsTexts {
  std::string maxStirrupDist;    // "%.1lf" cm
  std::string rebarBlacklist;
  int rebarEven = 0;
  int rebarMin2 = 0;
  std::string roundStirrupDist;  // "%.1lf" cm
  std::string stirrupBlacklist;
  std::string correction;        // "%lg"
  int scaleIndex = -1;           // 0 "Variabel" .. 8 "1:500"
  int separateFile = 0;
  std::string templatePath;
  std::string textFactor;        // "%.2lf"
  double fullPageScale = 0.0;    // display only
};

// The entries of the scale box, index 0 to 8.
const std::vector<std::string>& ScaleEntries();
// The caption of the drawing group: the full-page scale without decimals.
std::string FullPageScaleCaption(double fullPageScale);

// The fields filled from the data and the setting "graficFactor".
RFSettingsTexts SettingsFromData(const CRFData& data, double correction);
// The fields read back into the data and the correction factor; nothing is
// changed and `problem` says why when a text is not a number (or list of
// whole numbers) or a value is out of its range.
bool SettingsToData(const RFSettingsTexts& in, CRFData& data, double& correction, std::string& problem);

}  // namespace grum::dialogs
