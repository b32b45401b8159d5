#include "output/report/report_util.h"

#include <cmath>

#include <fmt/format.h>

#include "beam/data/grumdata.h"
#include "platform/loc/loc.h"
#include "platform/rtf/rtf_text.h"

namespace grum::report {

std::string Tr(const char* german) { return LOC_Translate("ZEP Ausgabe", "pendix_o_grum", "CRtf_Ausgabe", german); }
std::string TrN(const char* german, int length) {
  return LOC_TranslateN("ZEP Ausgabe", "pendix_o_grum", "CRtf_Ausgabe", german, length);
}

std::string FormatC(std::string_view p, const std::vector<FmtArg>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] != '%') {
      out += p[i];
      continue;
    }
    if (i + 1 < p.size() && p[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int precision = -1;
    if (j < p.size() && p[j] == '.') {
      ++j;
      precision = 0;
      while (j < p.size() && p[j] >= '0' && p[j] <= '9') precision = precision * 10 + (p[j++] - '0');
    }
    while (j < p.size() && (p[j] == 'l' || p[j] == 'h')) ++j;
    if (j >= p.size()) break;
    const char conv = p[j];
    const FmtArg* a = next < args.size() ? &args[next] : nullptr;
    ++next;
    if (a != nullptr) {
      if (conv == 'd' || conv == 'i') {
        if (const auto* v = std::get_if<long long>(a)) out += fmt::format("{}", *v);
        else if (const auto* dv = std::get_if<double>(a)) out += fmt::format("{}", static_cast<long long>(*dv));
      } else if (conv == 'f' || conv == 'g' || conv == 'e') {
        double v = 0.0;
        if (const auto* dv = std::get_if<double>(a)) v = *dv;
        else if (const auto* iv = std::get_if<long long>(a)) v = static_cast<double>(*iv);
        out += grum::rtf::FormatFixed(v, precision < 0 ? 6 : precision);
      } else if (conv == 's') {
        if (const auto* s = std::get_if<std::string>(a)) out += *s;
      }
    }
    i = j;
  }
  return out;
}

std::string Pos(double x) { return grum::rtf::FormatFixed(x, 2); }

void DoubleCellOr(bool ok, const char* format, double v) {
  if (ok && std::isfinite(v)) RtfDoubleCell(format, v);
  else RtfTextCell(RtfText::Rtf("\\qr -"));
}

void IntCellOr(bool ok, int v) {
  if (ok) RtfIntCell("@0", v);
  else RtfTextCell(RtfText::Rtf("\\qr -"));
}

void TextCells(std::initializer_list<const char*> plain) {
  for (const char* t : plain) RtfTextCell(RtfText(t));
}

void EndTable() {
  RtfEndTable();
  RtfWriteParagraph(0, " ");
}

void EndTable(const std::vector<std::string>& notes) {
  RtfEndTable();
  RtfText text;
  for (const std::string& n : notes) {
    if (n.empty()) continue;
    if (!text.rtf().empty()) text.AppendRtf("\\par ");
    text.Append(n);
  }
  if (!text.rtf().empty()) RtfWriteParagraph(grum::rtf::kRtfTableNote, text);
  RtfWriteParagraph(0, " ");
}

bool Bedded(const CGrumData& d) { return !d.Bettung.Abschnitte.empty(); }

std::string Situation(const CGrumData& d, int e) {
  if (e < 0 || e >= static_cast<int>(d.lkData.results.size())) return "";
  return d.lkData.results[static_cast<std::size_t>(e)].art;
}

bool IsCombination(const CGrumData& d, double v) {
  return std::isfinite(v) && v >= 0.0 && v < d.maxLK && v == std::floor(v);
}

// Only the start value itself: a combination's result of any size is shown.
bool IsStartValue(double v) { return !std::isfinite(v) || std::abs(v) == grum::beam::data::kExtremeStart; }

namespace {

struct Parts {
  std::vector<int> field;      // field of each part
  std::vector<bool> lastOf;    // the part ends its field
  std::vector<double> length;  // m
};

Parts BeamParts(const CGrumData& d) {
  Parts p;
  for (std::size_t f = 0; f < d.Teil.size(); ++f) {
    const int n = d.Teil[f];
    for (int j = 0; j < n; ++j) {
      if (p.field.size() >= d.StabLaengen.size()) return p;
      p.field.push_back(static_cast<int>(f));
      p.lastOf.push_back(j == n - 1);
      p.length.push_back(d.StabLaengen[p.field.size() - 1]);
    }
  }
  return p;
}

}  // namespace

std::vector<WalkRow> WalkBeam(const CGrumData& d, const std::function<bool(int, int)>& differ) {
  std::vector<WalkRow> rows;
  const Parts p = BeamParts(d);
  const int n = static_cast<int>(p.field.size());
  if (n == 0) return rows;
  double x = 0.0;
  rows.push_back({1, Pos(0.0), 0, 0});
  for (int k = 0; k + 1 < n; ++k) {
    x += p.length[k];
    const int fc = p.lastOf[k] ? p.field[k] + 2 : 0;
    if (differ(2 * k + 1, 2 * k + 2)) {
      // The left row ends field k, the right one begins the next: the number
      // of the new field stands on the right row.
      rows.push_back({0, Pos(x) + "L", 2 * k + 1, p.field[k]});
      rows.push_back({fc, Pos(x) + "R", 2 * k + 2, p.field[k + 1]});
    } else {
      rows.push_back({fc, Pos(x), 2 * k + 1, p.field[k]});
    }
  }
  x += p.length[n - 1];
  rows.push_back({0, Pos(x), 2 * (n - 1) + 1, p.field[n - 1]});
  return rows;
}

std::vector<std::pair<WalkRow, bool>> WalkBeamExtremes(const CGrumData& d,
                                                       const std::function<bool(int, int, int)>& differ) {
  std::vector<std::pair<WalkRow, bool>> rows;
  const Parts p = BeamParts(d);
  const int n = static_cast<int>(p.field.size());
  if (n == 0) return rows;
  const int rmax = d.maxLK, rmin = d.maxLK + 1;
  double x = 0.0;
  rows.push_back({{1, Pos(0.0), 0, 0}, true});
  rows.push_back({{0, Pos(0.0), 0, 0}, false});
  for (int k = 0; k + 1 < n; ++k) {
    x += p.length[k];
    const int fc = p.lastOf[k] ? p.field[k] + 2 : 0;
    const int l = 2 * k + 1, r = 2 * k + 2;
    if (differ(l, r, rmax) || differ(l, r, rmin)) {
      // Both sides of the joint, each with its max and min row: first the end
      // of field k, then the beginning of the next, which carries its number.
      rows.push_back({{0, Pos(x) + "L", l, p.field[k]}, true});
      rows.push_back({{0, Pos(x) + "L", l, p.field[k]}, false});
      rows.push_back({{fc, Pos(x) + "R", r, p.field[k + 1]}, true});
      rows.push_back({{0, Pos(x) + "R", r, p.field[k + 1]}, false});
    } else {
      rows.push_back({{fc, Pos(x), l, p.field[k]}, true});
      rows.push_back({{0, Pos(x), l, p.field[k]}, false});
    }
  }
  x += p.length[n - 1];
  const int last = 2 * (n - 1) + 1;
  rows.push_back({{0, Pos(x), last, p.field[n - 1]}, true});
  rows.push_back({{0, Pos(x), last, p.field[n - 1]}, false});
  return rows;
}

}  // namespace grum::report
