// The reinforcement chapter of the report: heading, a warning when a range
// does not cover its requirement, and per face and for the stirrups a layout
// picture and a table of the ranges. Built straight from the position
// document, so the report routine and the dialog's output give the same text.
//
// Working files (pictures, the chapter before it is stored in the document)
// live in a private temp folder that is removed at the end; the separate
// chapter file goes beside the position file.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "docbase/base/calculate.h"
#include "docbase/base/docutil.h"
#include "output/rtf/rtf_grid.h"
#include "platform/fs/fs.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/videvude.h"
#include "platform/msg/msg.h"
#include "platform/rtf/png_info.h"
#include "platform/rtf/rtf_writer.h"
#include "reinforcement/rfdata.h"
#include "reinforcement/rftext.h"

using grum::rf::Sprintf;
using grum::rf::TrOut;
using grum::rtf::CRTFGrid;
using grum::rtf::RtfText;
using grum::rtf::RtfWriter;

namespace {

// Cell codes of the range tables.
constexpr int kCellLeft = 1;
constexpr int kCellRight = 4;
constexpr int kCellStrong = 12;
constexpr int kHeaderRow = 32;

// Header rows shared by both tables; units[c] is the second header row.
void FillHeaders(CRTFGrid& table, const std::array<const char*, 6>& units, int shearColumnWidth) {
  static const std::array<const char*, 6> titles = {"Von", "bis", "Erf. As", "Bewehrung", "Vorh. As", "Bemerkung"};
  const std::array<int, 6> widths = {10, 10, 10, shearColumnWidth, 10, 20};
  for (int c = 0; c < 6; ++c) {
    table.SetColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    // The remark is text: left-aligned like its column.
    const int align = c == 5 ? kCellLeft : kCellRight;
    table.SetString(0, c, TrOut(titles[static_cast<std::size_t>(c)]), align);
    table.SetString(1, c, units[static_cast<std::size_t>(c)], align);
  }
}

void MarkHeaders(CRTFGrid& table) {
  table.SetRowAlignment(0, kHeaderRow);
  table.SetRowAlignment(1, kHeaderRow);
}

// Text width of the report page (A4, margins 2.5 cm and 2 cm).
constexpr double kTextWidthCm = 16.5;

// A picture without scale keeps its own size (0) unless that is wider than
// the page's text.
double OwnWidthWithinPage(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  grum::rtf::PngInfo info;
  if (!grum::rtf::ReadPngInfo(head, &info) || !(info.pixelsPerMetreX > 0.0)) return 0.0;
  const double own = info.width / info.pixelsPerMetreX * 100.0;
  return own > kTextWidthCm ? kTextWidthCm : 0.0;
}

std::string PositionName(const std::string& file) { return std::filesystem::path(file).stem().string(); }

// A face (or the stirrups) that is laid out must cover its requirement along
// the whole beam: true when a point of the required curve that needs more than
// 0.01 lies under no range (ranges that fall short are flagged themselves).
// A face without any range is not laid out and is not judged; the beam's two
// end points are left out, since bars and stirrups stop a cover short of them.
template <typename Range>
bool LeavesRequirementBare(const CRFData::Curve& required, const std::vector<Range>& ranges) {
  if (ranges.empty()) return false;
  constexpr double tol = CRFData::kPosTol;
  for (std::size_t i = 2; i + 3 < required.size(); i += 2) {
    if (!(required[i + 1] > 0.01)) continue;
    const double x = required[i];
    const bool covered = std::any_of(ranges.begin(), ranges.end(), [&](const Range& r) {
      return x >= r.xa.GetValue() - tol && x <= r.xe.GetValue() + tol;
    });
    if (!covered) return true;
  }
  return false;
}

}  // namespace

double CRFData::ScaleFactor(int scaleIndex, int* printed) {
  // Picture width per drawn width: a drawing in m inserted f cm per m is 1 : 100/f.
  static const double factors[] = {0.0, 10.0, 5.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.2};
  static const int scales[] = {0, 10, 20, 25, 50, 100, 200, 400, 500};
  const int i = scaleIndex >= 1 && scaleIndex <= 8 ? scaleIndex : 0;
  if (printed) *printed = scales[i];
  return factors[i];
}

double CRFData::PrintedWidthCm(double drawn, double drawnHigh) const {
  if (!(drawn > 0.0) || !(drawnHigh > 0.0) || !std::isfinite(drawn) || !std::isfinite(drawnHigh)) return 0.0;
  const double factor = ScaleFactor(iScale);
  if (factor > 0.0) return std::min(factor * drawn, kTextWidthCm);
  if (!m_pKurvex) return 0.0;
  // The picture's own size: the target's pixels (1/96 inch) cropped to the
  // drawing's proportions (CKurvex2D::SaveAsEmf).
  const double px = std::min<double>(m_pKurvex->Width(), m_pKurvex->Height() * drawn / drawnHigh);
  return std::min(px / 96.0 * 2.54, kTextWidthCm);
}

int CRFData::FillRebarTable(CRTFGrid& table, const std::vector<CRebarRange>& ranges) {
  const int n = static_cast<int>(ranges.size());
  table.Init(n + 2, 6, 16.0);
  FillHeaders(table, {"[m]", "[m]", "[cm²]", "", "[cm²]", ""}, 10);
  int warning = 0;
  for (int i = 0; i < n; ++i) {
    const CRebarRange& r = ranges[static_cast<std::size_t>(i)];
    const int row = i + 2;
    table.SetDouble(row, 0, r.xa.GetValue(), "", 0, 2, kCellStrong);
    table.SetDouble(row, 1, r.xe.GetValue(), "", 0, 2, kCellStrong);
    // What this row's bars must cover: nested ranges (additional bars) take
    // their part, earlier rows' bars are counted (see RebarRequiredNote).
    table.SetDouble(row, 2, r.required, "", 0, 2, kCellRight);
    table.SetString(row, 3, r.bMatte != 0 ? r.sMatte : fmt::format("{}Ø{}", r.num, r.dia), kCellStrong);
    table.SetDouble(row, 4, r.provided, "", 0, 2, kCellRight);
    table.SetString(row, 5, r.desc, kCellLeft);
    warning |= r.insufficient;
  }
  MarkHeaders(table);
  return warning;
}

int CRFData::FillStirrupTable(CRTFGrid& table, const std::vector<CStirrupRange>& ranges) {
  const int n = static_cast<int>(ranges.size());
  table.Init(n + 2, 6, 16.0);
  FillHeaders(table, {"[m]", "[m]", "[cm²/m]", "", "[cm²/m]", ""}, 30);
  const std::string format = TrOut("Ø%ld a=%.1lf cm (%ld-schn.)");
  int warning = 0;
  for (int i = 0; i < n; ++i) {
    const CStirrupRange& r = ranges[static_cast<std::size_t>(i)];
    const int row = i + 2;
    table.SetDouble(row, 0, r.xa.GetValue(), "", 0, 2, kCellStrong);
    table.SetDouble(row, 1, r.xe.GetValue(), "", 0, 2, kCellStrong);
    table.SetDouble(row, 2, r.required, "", 0, 2, kCellRight);
    table.SetString(row, 3,
                    Sprintf(format, static_cast<long>(r.dia), r.dist.GetValue(), static_cast<long>(r.multiplicity)),
                    kCellStrong);
    table.SetDouble(row, 4, r.provided, "", 0, 2, kCellRight);
    table.SetString(row, 5, r.desc, kCellLeft);
    warning |= r.insufficient;
  }
  MarkHeaders(table);
  return warning;
}

void CRFData::FillTables(std::array<CRTFGrid*, 5> tables, int& warning, std::array<int, 5>& hasRows) const {
  hasRows.fill(0);
  if (UsesFaces()) {
    if (tables[1]) warning |= FillRebarTable(*tables[1], topRanges);
    if (tables[2]) warning |= FillRebarTable(*tables[2], botRanges);
    hasRows[1] = topRanges.empty() ? 0 : 1;
    hasRows[2] = botRanges.empty() ? 0 : 1;
    if (LeavesRequirementBare(reqTopAS, topRanges) || LeavesRequirementBare(reqBotAS, botRanges)) warning = 1;
  }
  if (UsesSymmetric()) {
    if (tables[3]) warning |= FillRebarTable(*tables[3], symRanges);
    hasRows[3] = symRanges.empty() ? 0 : 1;
    if (LeavesRequirementBare(reqSymAS, symRanges)) warning = 1;
  }
  if (!pathReqShearAS.empty()) {
    if (tables[4]) warning |= FillStirrupTable(*tables[4], stirrupRanges);
    hasRows[4] = stirrupRanges.empty() ? 0 : 1;
    if (LeavesRequirementBare(reqShearAS, stirrupRanges)) warning = 1;
  }
}

void CRFData::DrawPictures(std::array<std::string, 5>& names, std::array<double, 5>& widths,
                           const std::string& folder) {
  const int handle = VidevUde_Create2D(800, 500, 3);
  CKurvex2D* device = VidevUde_GetKurvex2DPtr(handle);
  if (!device) {
    MessageBox(TrOut("Für die Bilder der Bewehrung kann keine Zeichnung angelegt werden."), TrOut("Bewehrung"),
               MB_OK | MB_ICONWARNING);
    return;
  }
  CKurvex2D* const previous = m_pKurvex;
  m_pKurvex = device;
  auto picture = [&](int view, const char* tag) {
    if (!DrawLayout(view, 1)) return;
    device->Method34(0.0, 0.0, 0.0, 0.0);
    const std::string file = (std::filesystem::path(folder) / fmt::format("RFData.{}.tmp.emf", tag)).string();
    if (!device->SaveAsEmf(file)) return;
    names[static_cast<std::size_t>(view)] = file;
    widths[static_cast<std::size_t>(view)] = drawnWidth;
  };
  if (UsesFaces()) {
    picture(kViewTop, "top");
    picture(kViewBottom, "bottom");
  }
  if (UsesSymmetric()) picture(kViewSymmetric, "sym");
  if (!pathReqShearAS.empty()) picture(kViewShear, "shear");
  m_pKurvex = previous;
  VidevUde_Destroy(handle);
}

bool CRFData::WriteRtf(RElem rfData, int flag) {
  const RDoc doc = RIDOZ_GetDocument(rfData);
  if (!rfData || !doc) return false;

  CRFData data;
  data.ReadXML(rfData, 1);
  data.ReadRequiredAreas(doc);
  // Without combinations nothing was designed: no bars are laid out for a
  // requirement that does not exist, and the chapter says so.
  const bool combined = RIDOZ_GetIntByPath(doc, "input\\system", "maxLK", 1) >= 1;
  // Nor when the design never ran (no material): no requirement was computed.
  const bool designed = combined && RIDOZ_GetIntByPath(doc, "result", "designFailed", 0) != 2;
  // Nor when the combinations listed hold none of a design situation: no
  // extreme was fed.
  const RElem rules = RIDOZ_GetHandleByPath(doc, "input\\lastUeberlagerung\\results");
  const bool designCombination = rules == 0 || RIDOZ_FindFirstChild(rules, "result") == 0 ||
                                 RIDOZ_FindFirstChildWithAttr(rules, "art", "Ed") != 0 ||
                                 RIDOZ_FindFirstChildWithAttr(rules, "art", "Ed,A") != 0;
  if (designed && designCombination) {
    data.Recompute();
    data.WriteProvidedCurves(doc);
  }
  if (flag == 0) return true;

  const RElem root = RIDOZ_GetRootElement(doc);
  auto dropStoredChapter = [&] {
    // A chapter stored by an earlier run must not stand in for this one.
    if (const RElem files = RIDOZ_FindFirstChild(root, "rtfFiles")) RIDOZ_DeleteAttr(files, "RFData");
  };
  if (data.bOutputGraphic == 0 && data.bOutputTable == 0 && data.bSeparateFile == 0) {
    dropStoredChapter();
    return true;
  }

  grum::fs::ScopedTempFolder work("grum-rf-");
  if (work.path().empty()) {
    MessageBox(Sprintf(TrOut("Im Ordner %s kann keine temporäre Datei angelegt werden; das Bewehrungskapitel "
                             "wird nicht geschrieben."),
                       grum::fs::TempDir()),
               TrOut("Bewehrung"), MB_OK | MB_ICONWARNING);
    return false;
  }

  std::array<std::string, 5> pictures;
  std::array<double, 5> widths{};
  // Pictures only when the chapter shows them.
  if (designed && designCombination && data.bOutputGraphic != 0) data.DrawPictures(pictures, widths, work.path());
  std::array<CRTFGrid, 5> tables;
  int warning = 0;
  std::array<int, 5> hasRows{};
  if (designed && designCombination) data.FillTables({&tables[0], &tables[1], &tables[2], &tables[3], &tables[4]}, warning, hasRows);

  RtfWriter writer;
  std::string target;
  if (data.bSeparateFile != 0) {
    const std::string position = grum::fs::NativePath(RIDOZ_GetCompleteFileName(doc));
    if (position.empty()) {
      MessageBox(TrOut("Die Position ist noch nicht gespeichert; die Bewehrung kann nicht als eigene Datei neben "
                       "ihr geschrieben werden."),
                 TrOut("Bewehrung"), MB_OK | MB_ICONWARNING);
      return false;
    }
    const std::string name = PositionName(position);
    // Staged with the report when the caller puts the report in place only
    // after the position is saved: a run that stops leaves the old file.
    target = grum::docbase::StageSideFile(
        doc, (std::filesystem::path(position).parent_path() / (name + ".bew.rtf")).string());
    if (target.empty()) return false;
    const std::string options = data.sTemplate.empty()
                                    ? grum::rtf::MakeRtfOptions({"nologo"})
                                    : grum::rtf::MakeRtfOptions({"nologo", "Vorlage=" + data.sTemplate});
    if (!writer.BeginDocument(target, 0, 1, 1, options)) {
      grum::docbase::DiscardSideFile(doc, target);
      return false;
    }
    writer.WriteParagraph(2, Sprintf(TrOut("Statisch erforderliche Bewehrung für Position %s"), name));
  } else {
    target = (std::filesystem::path(work.path()) / "RFData.tmp.rtf").string();
    if (!writer.BeginDocument(target, 0, 1, 1, grum::rtf::MakeRtfOptions({"nologo"}))) return false;
    writer.WriteParagraph(2, TrOut("Statisch erforderliche Bewehrung"));
  }

  if (!combined) {
    writer.WriteParagraph(0, TrOut("keine Lastkombinationen: keine Bemessung, keine Bewehrung"));
  } else if (!designed) {
    writer.WriteParagraph(0, TrOut("keine Bemessung (siehe Meldungen der Berechnung), keine Bewehrung"));
  } else if (!designCombination) {
    writer.WriteParagraph(0, TrOut("keine Lastkombination \"Ed\" oder \"Ed,A\": keine Bemessung, keine Bewehrung"));
  }
  if (warning) {
    writer.WriteParagraph(0, "");
    writer.WriteParagraph(0, RtfText::Rtf("\\cf6 ") +
                                 RtfText(TrOut("ACHTUNG: Die vorhandene Bewehrung deckt nicht an allen Stellen die "
                                               "erforderliche Bewehrung ab!")));
    writer.WriteParagraph(0, "");
  }

  static const std::array<const char*, 5> titles = {nullptr, "Obere Biegebewehrung", "Untere Biegebewehrung",
                                                    "Biegebewehrung oben und unten (symmetrisch)", "Schubbewehrung"};
  const double factor = ScaleFactor(data.iScale, nullptr);
  for (std::size_t k = 1; k < 5; ++k) {
    // A face with ranges gets its section, with its table also when no
    // picture could be drawn (no curve to give the beam a length).
    if (!hasRows[k]) continue;
    writer.WriteParagraph(3, TrOut(titles[k]));
    if (data.bOutputGraphic != 0 && !pictures[k].empty()) {
      if (factor > 0.0) {
        // The chosen scale sets the length of the beam's axis; the picture is
        // a diagram of areas along it, not a drawing of the beam, so no
        // drawing scale is written under it. Labels beside a long beam may
        // widen it beyond the page: then it is narrowed to the text width.
        writer.InsertPicture(pictures[k], 0, std::min(factor * widths[k], kTextWidthCm), 0.0);
      } else {
        writer.InsertPicture(pictures[k], 0, OwnWidthWithinPage(pictures[k]), 0.0);
      }
      writer.WriteParagraph(0, "");
    }
    if (data.bOutputTable != 0 && tables[k].rows() > 2) {
      tables[k].WriteRTF(writer);
      // A row's "Erf. As" is not the peak of the curve over its range: say what it is.
      writer.WriteParagraph(grum::rtf::kRtfTableNote,
                            TrOut(k == 4 ? "Erf. As: größte Bügelbewehrung im Bereich, die nach den Bereichen "
                                           "davor noch zu decken ist."
                                         : "Erf. As: größter Bedarf im Bereich, den die Stäbe dieser Zeile decken "
                                           "müssen: ohne die Teile innerer Bereiche (Zulagen), die diese selbst "
                                           "decken, und abzüglich der Stäbe der Zeilen davor."));
    }
  }
  if (!writer.EndDocument(0)) {
    if (data.bSeparateFile != 0) grum::docbase::DiscardSideFile(doc, target);
    return false;
  }

  if (data.bSeparateFile != 0) {
    dropStoredChapter();
    return true;
  }
  const RElem files = grum::docbase::FindOrAddChild(root, "rtfFiles");
  if (!RIDOZ_StoreFileInAttr(files, "RFData", target, 1)) {
    MessageBox(TrOut("Das Bewehrungskapitel kann nicht in der Position gespeichert werden."), TrOut("Bewehrung"),
               MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}
