#include "dialogs/core/rf_rules.h"

#include <cmath>
#include <cstdio>

#include "docbase/base/docbase_text.h"
#include "docbase/base/input_check.h"
#include "grid/core/zep_grid.h"
#include "platform/loc/loc.h"

namespace grum::dialogs {

namespace {

std::string Tr(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", "DlgHRF", text); }
std::string TrSettings(const char* text) {
  return LOC_Translate("ZEP Eingabe", "pendix_i_common", "DlgRFSettings", text);
}

// At least `decimals` places, and as many more as the value needs to read
// back as itself: an OK that changes nothing must not round a stored value.
std::string Shown(double v, int decimals) {
  char buf[64];
  for (int d = decimals; d <= 15; ++d) {
    std::snprintf(buf, sizeof buf, "%.*f", d, v);
    double back = 0.0;
    if (ParseCompleteDouble(buf, &back) && back == v) return buf;
  }
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string PositionProblem(double xa, double xe, double beamLength, int row) {
  using grum::docbase::Sprintf;
  const double tol = CRFData::kPosTol;
  if (!std::isfinite(xa) || !std::isfinite(xe) || !(xa < xe - tol))
    return Sprintf(Tr("Zeile %d: \"Von\" (%.2lf m) muss kleiner als \"Bis\" (%.2lf m) sein."), row, xa, xe);
  if (beamLength > 0.0 && (xa < -tol || xe > beamLength + tol))
    return Sprintf(Tr("Zeile %d: Der Bereich %.2lf m bis %.2lf m liegt nicht auf dem Träger (0.00 m bis %.2lf m)."),
                   row, xa, xe, beamLength);
  return {};
}

// A formula that gives no number: its value would lay the range where
// nobody chose (the calculation refuses it as well).
std::string FormulaRowProblem(const CDouble& value, const char* label, int row) {
  const std::string reason = grum::docbase::FormulaProblem(value);
  if (reason.empty()) return {};
  const std::string where = grum::docbase::Sprintf(Tr("Zeile %d, \"%s\""), row, Tr(label));
  return grum::docbase::FormulaProblemMessage(where, value.m_sFormula, reason);
}

// A field named in a message: its label without the trailing colon.
std::string Label(std::string label) {
  while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
  return label;
}

// A blacklist as typed: whole numbers above 0 separated by commas; blanks
// and a trailing comma are allowed, nothing else.
bool IsDiameterList(const std::string& text) {
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    const std::string piece = text.substr(from, comma - from);
    const bool last = comma == text.size();
    if (piece.find_first_not_of(" \t") == std::string::npos) {
      // Only an empty list or a trailing comma may leave a piece empty.
      if (!(last || text.find_first_not_of(" \t,") == std::string::npos)) return false;
    } else {
      int v = 0;
      if (!ParseCompleteInt(piece, &v) || v <= 0) return false;
    }
    from = comma + 1;
  }
  return true;
}

}  // namespace

RFFaceRefs FaceRefs(CRFData& data, int face) {
  RFFaceRefs f;
  if (face != kFaceTop && face != kFaceBottom) return f;
  if (data.bSymetric != 0) {
    f = {&data.symRanges, &data.reqSymAS, &data.exSymAS, &data.gapSymAS, kFaceSymmetric};
  } else if (face == kFaceTop) {
    f = {&data.topRanges, &data.reqTopAS, &data.exTopAS, &data.gapTopAS, kFaceTop};
  } else {
    f = {&data.botRanges, &data.reqBotAS, &data.exBotAS, &data.gapBotAS, kFaceBottom};
  }
  return f;
}

std::string RebarRangeProblem(const CRFData::CRebarRange& r, double beamLength, int row) {
  for (const auto& [value, label] : {std::pair{&r.xa, "Von"}, std::pair{&r.xe, "Bis"}})
    if (std::string f = FormulaRowProblem(*value, label, row); !f.empty()) return f;
  std::string p = PositionProblem(r.xa.GetValue(), r.xe.GetValue(), beamLength, row);
  if (p.empty() && r.bMatte == 0 && r.bNum == 0 && r.num < 0)
    p = grum::docbase::Sprintf(Tr("Zeile %d: Die Anzahl der Stäbe darf nicht negativ sein."), row);
  return p;
}

std::string StirrupRangeProblem(const CRFData::CStirrupRange& r, double beamLength, int row) {
  using grum::docbase::Sprintf;
  for (const auto& [value, label] : {std::pair{&r.xa, "Von"}, std::pair{&r.xe, "Bis"}})
    if (std::string f = FormulaRowProblem(*value, label, row); !f.empty()) return f;
  // An automatic spacing is chosen anew: what it held is not read.
  if (r.bDist == 0)
    if (std::string f = FormulaRowProblem(r.dist, "Abst", row); !f.empty()) return f;
  std::string p = PositionProblem(r.xa.GetValue(), r.xe.GetValue(), beamLength, row);
  if (!p.empty()) return p;
  const double s = r.dist.GetValue();
  if (r.bDist == 0 && !(std::isfinite(s) && s > 0.0))
    return Sprintf(Tr("Zeile %d: Der Bügelabstand muss größer als 0 sein."), row);
  if (r.multiplicity < 1) return Sprintf(Tr("Zeile %d: Ein Bügel hat mindestens einen Schnitt."), row);
  return {};
}

std::string RFDataProblem(const CRFData& data, double beamLength) {
  auto rebars = [&](const std::vector<CRFData::CRebarRange>& ranges, const char* tab) -> std::string {
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      const std::string p = RebarRangeProblem(ranges[i], beamLength, static_cast<int>(i) + 1);
      if (!p.empty()) return Tr(tab) + ", " + p;
    }
    return {};
  };
  std::string p;
  if (data.bSymetric != 0) {
    p = rebars(data.symRanges, "Untere Biegebewehrung");
  } else {
    p = rebars(data.botRanges, "Untere Biegebewehrung");
    if (p.empty()) p = rebars(data.topRanges, "Obere Biegebewehrung");
  }
  for (std::size_t i = 0; p.empty() && i < data.stirrupRanges.size(); ++i) {
    const std::string s = StirrupRangeProblem(data.stirrupRanges[i], beamLength, static_cast<int>(i) + 1);
    if (!s.empty()) p = Tr("Schubbewehrung") + ", " + s;
  }
  return p;
}

const std::vector<std::string>& ScaleEntries() {
  static const std::vector<std::string> entries = {"Variabel", "1:10",  "1:20",  "1:25", "1:50",
                                                   "1:100",    "1:200", "1:400", "1:500"};
  return entries;
}

std::string FullPageScaleCaption(double fullPageScale) {
  return grum::docbase::Sprintf(TrSettings("Grafikausgabe (Maßstab formatfüllend 'A4 Hoch' Variabel = 1:%.0lf)"),
                                fullPageScale);
}

RFSettingsTexts SettingsFromData(const CRFData& data, double correction) {
  RFSettingsTexts t;
  t.maxStirrupDist = Shown(data.maxStirrupDist, 1);
  t.roundStirrupDist = Shown(data.roundStirrupDist, 1);
  t.rebarEven = data.bRebarEven;
  t.rebarMin2 = data.bRebarMin2;
  t.rebarBlacklist = data.rebarBlacklist.text;
  t.stirrupBlacklist = data.stirrupBlacklist.text;
  t.scaleIndex = data.iScale >= 0 && data.iScale < static_cast<int>(ScaleEntries().size()) ? data.iScale : -1;
  t.separateFile = data.bSeparateFile;
  t.templatePath = data.sTemplate;
  t.textFactor = Shown(data.tFactor, 2);
  t.correction = Shown(correction, 0);
  // The drawn width already holds the correction factor.
  t.fullPageScale = data.drawnWidth * 100.0 * 0.0625;
  return t;
}

bool SettingsToData(const RFSettingsTexts& in, CRFData& data, double& correction, std::string& problem) {
  double maxDist = 0.0, round = 0.0, factor = 0.0, text = 0.0;
  auto number = [&](const std::string& s, double& out, const char* name, bool zeroAllowed) {
    if (!problem.empty()) return;
    if (!ParseCompleteDouble(s, &out) || !std::isfinite(out) || out < 0.0 || (!zeroAllowed && out == 0.0))
      problem = grum::docbase::Sprintf(
          TrSettings(zeroAllowed ? "\"%s\" muss eine Zahl nicht kleiner als 0 sein (eingegeben: \"%s\")."
                                 : "\"%s\" muss eine Zahl größer als 0 sein (eingegeben: \"%s\")."),
          Label(TrSettings(name)), s);
  };
  problem.clear();
  number(in.maxStirrupDist, maxDist, "Max. Bügelabstand (cm):", false);
  number(in.roundStirrupDist, round, "Bügelabstände runden (cm):", true);
  number(in.correction, factor, "Korrekturfaktor:", false);
  number(in.textFactor, text, "Faktor Texthöhe:", false);
  for (const auto& [list, name] : {std::pair{&in.rebarBlacklist, "Biegebewehrung"},
                                   std::pair{&in.stirrupBlacklist, "Schubbewehrung"}}) {
    if (problem.empty() && !IsDiameterList(*list))
      problem = grum::docbase::Sprintf(
          TrSettings("%s: Die nicht zu benutzenden Durchmesser sind ganze Zahlen größer als 0, durch Kommas "
                     "getrennt (eingegeben: \"%s\")."),
          TrSettings(name), *list);
  }
  if (!problem.empty()) return false;
  data.maxStirrupDist = maxDist;
  data.roundStirrupDist = round;
  data.bRebarEven = in.rebarEven != 0 ? 1 : 0;
  data.bRebarMin2 = in.rebarMin2 != 0 ? 1 : 0;
  data.rebarBlacklist.SetText(in.rebarBlacklist);
  data.stirrupBlacklist.SetText(in.stirrupBlacklist);
  if (in.scaleIndex >= 0) data.iScale = in.scaleIndex;
  data.bSeparateFile = in.separateFile != 0 ? 1 : 0;
  data.sTemplate = in.templatePath;
  data.tFactor = text;
  correction = factor;
  return true;
}

}  // namespace grum::dialogs
