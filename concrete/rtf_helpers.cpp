#include "concrete/rtf_helpers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "concrete/tables.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "platform/rtf/rtf_writer.h"

namespace grum::concrete {

namespace {

using grum::rtf::RtfText;

std::string T(std::string_view german) {
  return LOC_Translate("ZEP Ausgabe", "HHH_LIBRARIESo", "Stahl-RTF_funktionen", german);
}

// The letter of a numbered abutment, pier or pile cap: 'A' for the first.
char Letter(int n) { return static_cast<char>('A' + ((n % 26) + 26) % 26); }

int OpenDocument(const std::string& baseName, int page, int flags, const std::string& options) {
  const int firstPage = page < 0 ? 1 : page;
  const int special = page < -1000 ? 1 : 0;
  RtfInitialize();
  if (RtfBeginDocument(baseName + ".rtf", flags | special, 0, firstPage, options)) return 0;
  RtfSetOpenFailureMessage(T("W Bitte erst Word Schließen!"));
  return 1;
}

int StartFromPath(const std::string& baseName, int page, const std::string& path, bool nologo) {
  std::string project, position;
  if (!RtfQueryValue("Projekt", project) || project.empty()) NameFromPath(path, project, 1);
  if (!RtfQueryValue("Position", position) || position.empty()) NameFromPath(path, position, 0);
  const std::string options = nologo
                                  ? grum::rtf::MakeRtfOptions({"@A=" + project, "@P=" + position, "nologo"})
                                  : grum::rtf::MakeRtfOptions({"@A=" + project, "@P=" + position});
  return OpenDocument(baseName, page, 0, options);
}

}  // namespace

void PositionHeadings(int n, std::string& first, std::string& second, std::string& third) {
  first = " ";
  second = " ";
  third = " ";
  if (n == 1 || n == 2 || n == 3) {
    first = "V.A. Überbau";
    second = "Haupttragwerk";
    third = n == 1 ? "Querschnitte" : n == 2 ? "Querprofile" : "Vorspannung";
  } else if (n == 100) {
    first = "V.A. Überbau";
    second = "Quertragwerk";
  } else if (n == 200 || n == 201) {
    first = "V.C. Widerlager";
    second = fmt::format("Widerlager {}", Letter(n - 200));
  } else if (n >= 300 && n <= 398) {
    first = "V.D. Mittelstützen";
    second = fmt::format("Stütze {}", Letter(n - 300));
  } else if (n >= 400 && n <= 498) {
    first = "Pfahlgründungen";
    second = fmt::format("Pfahlrost {}", Letter(n - 400));
  } else {
    first = "V.A. Überbau";
    second = "Haupttragwerk";
  }
}

int StartDocumentWithHeadings(const std::string& baseName, int page, int flags, int positionNumber,
                              const std::string& position, const std::string& project, const std::string& third) {
  std::string u, v, w;
  PositionHeadings(positionNumber, u, v, w);
  const std::string options = grum::rtf::MakeRtfOptions(
      {"@P=" + position, "@A=" + project, "@x=" + third, "nologo", "@u=" + u, "@v=" + v, "@w=" + w});
  return OpenDocument(baseName, page, flags, options);
}

int StartDocumentFromPath(const std::string& baseName, int page, const std::string& path) {
  return StartFromPath(baseName, page, path, false);
}

int StartDocumentFromPathNoLogo(const std::string& baseName, int page, const std::string& path) {
  return StartFromPath(baseName, page, path, true);
}

int NameFromPath(const std::string& path, std::string& out, int mode) {
  out.clear();
  const std::size_t last = path.find_last_of("\\/");
  if (last == std::string::npos) return 0;
  if (mode == 0) {
    out = path.substr(last + 1);
    return 1;
  }
  if (last == 0) return 0;
  const std::size_t before = path.find_last_of("\\/", last - 1);
  if (before == std::string::npos) return 0;
  out = path.substr(before + 1, last - before - 1);
  return 1;
}

void WriteConcreteLine(int row, int table, double gammaB) {
  ConcreteGradeRecord rec;
  GetConcreteGradeData(rec, row, table);
  const double betaR = rec.v[0];
  const double allowed = gammaB != 0.0 ? betaR / gammaB : 0.0;
  RtfText t = RtfText(T("Beton: ") + rec.name);
  t += RtfText::Format(" mit {{\\f2\\u946\\'62}}{{\\sub R}} = {:.1f} kN/cm{{\\super 2}}  {{\\f2\\u947\\'67}}{{\\sub B}} = {:.2f} "
                       "{{\\f2\\u8658\\'de}} zul {{\\f2\\u963\\'73}}{{\\sub B}} = {:.2f} kN/cm{{\\super 2}}",
                       betaR, gammaB, allowed);
  RtfWriteParagraph(grum::rtf::kRtfBody, t);
}

void WriteSteelLine(int row, int table, double gammaM) {
  StructuralSteelGrade rec;
  GetStructuralSteelGradeData(rec, row, table);
  const double fyk = rec.v[0];
  const double fyd = gammaM != 0.0 ? fyk / gammaM : 0.0;
  RtfText t = RtfText(T("Stahl: ") + rec.name);
  t += RtfText::Format(" mit f{{\\sub yk}} = {:.1f} kN/cm{{\\super 2}}  {{\\f2\\u947\\'67}}{{\\sub M}} = {:.2f}  {{\\f2\\u8658\\'de}} "
                       "f{{\\sub yd}} = {:.1f} kN/cm{{\\super 2}}",
                       fyk, gammaM, fyd);
  RtfWriteParagraph(grum::rtf::kRtfBody, t);
}

void WriteAnchorLine(int kind, const AnchorLineData& d) {
  RtfText t;
  if (kind < 0) {
    t = RtfText(T("Anker: ") + d.name.substr(0, 3));
    t += RtfText::Format("  mit Z{{\\sub Rd}} = {:.1f} kN", d.ZRd);
  } else if (d.typeValue < 4) {
    t = RtfText(T("Verbindung: ") + d.name);
    t += RtfText::Format(" {{\\f2\\u916\\'44}}d = {:.1f} mm ; mit D = {:.0f} mm Z{{\\sub Rd}} = {:.1f} kN", d.dd, d.D, d.ZRd);
  } else {
    t = RtfText(T("Verbindung: ") + d.name);
    t += RtfText::Format(" {{\\f2\\u916\\'44}}d = {:.1f} mm ; F{{\\sub V}} = {:.1f} kN  D = {:.0f} mm Z{{\\sub Rd}} = {:.1f} kN",
                         d.dd, d.FV, d.D, d.ZRd);
  }
  RtfWriteParagraph(grum::rtf::kRtfBody, t);
}

int WriteAnchorLine(int kind, int sizeRow, int type) {
  AnchorRecord bolt;
  if (GetAnchorData(bolt, sizeRow, type) != 0) return -1;
  AnchorLineData d;
  d.name = bolt.name;
  d.typeValue = kind;
  d.dd = bolt.dd;
  d.D = bolt.D;
  d.FV = bolt.FV;
  d.ZRd = bolt.ZRd;
  WriteAnchorLine(kind, d);
  return 0;
}

void WriteInternalForcesTable(const std::array<int, 6>& columns, int unitFlag,
                              const std::vector<LoadCaseForces>& loadCases) {
  static constexpr const char* kCaptions[6] = {"\\qc N\\sub d",   "\\qc V\\sub y,d", "\\qc V\\sub z,d",
                                               "\\qc M\\sub y,d", "\\qc M\\sub z,d", "\\qc M\\sub T,d"};
  static constexpr bool kMoment[6] = {false, false, false, true, true, true};
  int present = 0;
  for (int c : columns) present += c != 0;
  const double width = present == 6 ? 2.0 : 2.5;
  std::vector<double> widths{4.0};
  for (int i = 0; i < 6; ++i)
    if (columns[i]) widths.push_back(width);

  RtfWriteParagraph(grum::rtf::kRtfBody, RtfText(T("Schnittgrößen ")));
  RtfBeginTable(widths);
  RtfSetHeaderRows(1);
  RtfTextCell(RtfText(T("Lastfall")));
  for (int i = 0; i < 6; ++i)
    if (columns[i]) RtfTextCell(RtfText::Rtf(kCaptions[i]));
  RtfTextCell(RtfText(""));
  for (int i = 0; i < 6; ++i)
    if (columns[i]) RtfTextCell(RtfText::Rtf(!kMoment[i] ? "\\qc kN" : unitFlag == 1 ? "\\qc kNm" : "\\qc kNcm"));
  RtfSetHeaderRows(0);
  for (const LoadCaseForces& lc : loadCases) {
    RtfTextCell(RtfText(fmt::format("{}: {:<20.20}", lc.number, lc.name)));
    for (int i = 0; i < 6; ++i) {
      if (!columns[i]) continue;
      const double v = kMoment[i] && unitFlag == 1 ? lc.values[i] / 100.0 : lc.values[i];
      RtfDoubleCell("\\qc @1", v);
    }
  }
  RtfEndTable();
}

int NumberCellDecimals(double widthCm, double value) {
  const double a = std::fabs(value);
  if (!(a >= 1e-5)) return 0;  // also NaN
  if (a >= 100000.0) return 2;
  // A small allowance keeps exact quotients such as 1.6 / 0.2 from truncating one short.
  int decimals;
  if (a >= 1.0) {
    const int k = static_cast<int>(std::floor(std::log10(a))) + 1;
    decimals = static_cast<int>((widthCm - 0.2 * k) / 0.2 - 2.0 + 1e-9);
  } else {
    decimals = static_cast<int>(widthCm / 0.2 + 1e-9) - 2;
  }
  if (value < 0) --decimals;
  if (decimals < 0) decimals = 1;
  return decimals;
}

void WriteNumberCell(double widthCm, double value) {
  RtfDoubleCell(fmt::format("\\@{}", NumberCellDecimals(widthCm, value)), value);
}

void WriteBlankParagraphs(int n) {
  for (int i = 0; i < n; ++i) RtfWriteParagraph(grum::rtf::kRtfBody, " ");
}

void ShowMessageText(const std::string& text) { MessageBox(text, "", MB_OK); }

}  // namespace grum::concrete

namespace grum::concrete {

double SteelSectionShear(int kind, const SteelSectionDims& d, double fy, double gammaM, CTrace* trace) {
  const double pi = 4.0 * std::atan(1.0);
  double h1 = 0, A = 0, Av = 0, Sa = 0;
  const bool ok = d.h > 0 && std::isfinite(d.h) && fy > 0 && gammaM > 0;
  if (!ok) return 0.0;
  switch (kind) {
    case 0:
      if (!(d.b > 0)) return 0.0;
      h1 = d.h;
      A = Av = d.b * d.h;
      Sa = d.b * d.h * d.h / 8.0;
      break;
    case 1:
    case 2: {
      if (!(d.b > 0 && d.tw > 0 && d.tf > 0 && 2.0 * d.tf < d.h && d.tw <= d.b)) return 0.0;
      h1 = d.h - 2.0 * d.tf;
      const double r = kind == 1 ? std::max(d.r, 0.0) : 0.0;
      A = 2.0 * d.b * d.tf + h1 * d.tw + (4.0 - pi) * r * r;
      Av = kind == 1 ? std::max(A - 2.0 * d.b * d.tf + (d.tw + 2.0 * r) * d.tf, h1 * d.tw) : h1 * d.tw;
      Sa = d.b * d.tf * (d.h - d.tf) / 2.0 + d.tw * (h1 / 2.0) * (h1 / 2.0) / 2.0;
      break;
    }
    case 3: {
      const double t = d.tw;
      if (!(d.b > 0 && t > 0 && 2.0 * t < d.h && 2.0 * t < d.b)) return 0.0;
      h1 = d.h - 2.0 * t;
      A = 2.0 * t * (d.b + d.h) - 4.0 * t * t;
      Av = A * d.h / (d.b + d.h);
      Sa = d.b * t * (d.h - t) / 2.0 + 2.0 * t * (h1 / 2.0) * (h1 / 2.0) / 2.0;
      break;
    }
    case 4: {
      const double t = d.tw, di = d.h - 2.0 * t;
      if (!(t > 0 && di >= 0)) return 0.0;
      h1 = d.h;
      A = pi * (d.h * d.h - di * di) / 4.0;
      Av = 2.0 * A / pi;
      Sa = (d.h * d.h * d.h - di * di * di) / 12.0;
      break;
    }
    default:
      return 0.0;
  }
  const double vpld = Av * fy / (std::sqrt(3.0) * gammaM);
  if (trace && trace->IsOpen()) {
    trace->Printf("h1, A, Sa %.2f %.2f %.2f\n", h1, Av, Sa);
    trace->Printf("Vpld  %.3f\n", vpld);
    trace->Printf("zul_Q %.3f\n", vpld);
  }
  return vpld;
}

}  // namespace grum::concrete
