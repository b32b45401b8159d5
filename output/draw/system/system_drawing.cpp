#include "output/draw/system/system_drawing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/c1tetris.h"
#include "output/draw/drawcolors.h"
#include "output/draw/result_diagram.h"
#include "platform/kurvex/axis_ticks.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "platform/kurvex/render.h"
#include "platform/kurvex/scene2d.h"
#include "platform/kurvex/text.h"
#include "platform/loc/loc.h"
#include "platform/rtf/rtf_text.h"
#include "services/text/text.h"

namespace {

// A load value with one decimal; a tiny negative one shows as 0.0, not -0.0.
std::string Fixed1(double v) { return grum::rtf::FormatFixed(v, 1); }

constexpr int kFlag1 = 0x01000000;
constexpr int kLoadUniform = 0, kLoadLinear = 1, kLoadTrapezoid = 4, kLoadPoint = 10, kLoadPointMoment = 11;

bool Finite(double v) { return std::isfinite(v); }

// A value that is not a number counts as absent.
double Num(const CDouble& d) {
  const double v = d.GetValue();
  return Finite(v) ? v : 0.0;
}

// Field boundaries x[0] = 0 .. x[n] = L; empty when the beam has no length.
std::vector<double> FieldBounds(const CGrumData& d) {
  std::vector<double> x(1, 0.0);
  for (const CDouble& l : d.FeldLaengen) {
    const double v = l.GetValue();
    x.push_back(x.back() + (Finite(v) ? v : 0.0));
  }
  if (x.size() < 2 || !(x.back() > 0.0) || !Finite(x.back())) return {};
  return x;
}

const CGrumData::CQuer* Section(const CGrumData& d, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < d.Querschnitte.size() ? &d.Querschnitte[static_cast<std::size_t>(i)]
                                                                        : nullptr;
}

// Depth (m) of field i at its start and at its end.
void FieldDepths(const CGrumData::CQuer& q, double& h0, double& h1) {
  h0 = Num(q.hoehe) * 0.01;
  h1 = q.art == 1 ? Num(q.hoehe1) * 0.01 : h0;
}

// A restraint as the support symbols read it: 0 free, negative rigid,
// positive a spring. A degree of fixity (type 1) of 100 % is rigid, 0 % free,
// anything between a spring.
double Restraint(const CDouble& value, int type) {
  const double v = Num(value);
  if (type == 1) return v >= 100.0 ? -1.0 : (v <= 0.0 ? 0.0 : v);
  return v;
}

// Scale of the load symbols: the largest absolute load value; types whose
// values are no forces count 1.
double LoadScale(const CGrumData& d) {
  double pmax = 0.0;
  for (const CLoad& l : d.Lasten) {
    const double v = (l.ltype == kLoadTrapezoid || l.ltype == kLoadPointMoment) ? 1.0 : l.GetMaxAbsValue();
    if (Finite(v)) pmax = std::max(pmax, v);
  }
  return pmax;
}

// The axis a load acts along: its own direction when it has one, else z
// (the beam is loaded in its plane).
int LoadAxis(const CLoad& l) {
  if (l.bHasDirection != 0 && l.direction >= 0 && l.direction <= 2) return l.direction;
  return 2;
}

// A moment is shown unless the load acts along the beam's axis by its own
// direction.
bool ShowsMoment(const CLoad& l) { return l.direction == 1 || l.direction == 2 || l.bHasDirection == 0; }

// What the loads' layout reads of a load, as the drawing's inputs hold it:
// five whole numbers (load case, type, field, direction, whether it has one)
// and eight numbers (offset, length, val0 ... val5), one record per load.
struct LoadNumbers {
  int lc = 0, ltype = 0, node = 0, direction = 0, bHasDirection = 0;
  double offset = 0.0, length = 0.0;
  double v[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  static constexpr std::size_t kRecord = 5 * sizeof(int) + 8 * sizeof(double);
  static LoadNumbers Of(const CLoad& l) {
    return {l.lc, l.ltype, l.node, l.direction, l.bHasDirection, l.offset.GetValue(), l.length.GetValue(),
            {l.val0.GetValue(), l.val1.GetValue(), l.val2.GetValue(), l.val3.GetValue(), l.val4.GetValue(),
             l.val5.GetValue()}};
  }
  static LoadNumbers Of(const char* record) {
    int ints[5];
    double nums[8];
    std::memcpy(ints, record, sizeof ints);
    std::memcpy(nums, record + sizeof ints, sizeof nums);
    return {ints[0], ints[1], ints[2], ints[3], ints[4], nums[0], nums[1],
            {nums[2], nums[3], nums[4], nums[5], nums[6], nums[7]}};
  }
};
bool ShowsMoment(const LoadNumbers& l) { return l.direction == 1 || l.direction == 2 || l.bHasDirection == 0; }

// The loads' records in a drawing's inputs (SystemDrawingInputs2D), read in
// place of the loads: one compact run instead of objects of a kilobyte.
// Empty when they are not the records of `d`'s loads.
struct LoadRecords {
  const char* at = nullptr;
  std::size_t count = 0;
  LoadRecords() = default;
  LoadRecords(const CGrumData& d, std::string_view inputs, std::size_t loadsAt) {
    const std::size_t n = d.Lasten.size();
    int stated = -1;
    if (loadsAt < sizeof(int) || loadsAt > inputs.size() || (inputs.size() - loadsAt) / LoadNumbers::kRecord < n)
      return;
    std::memcpy(&stated, inputs.data() + loadsAt - sizeof(int), sizeof(int));
    if (stated < 0 || static_cast<std::size_t>(stated) != n) return;
    at = inputs.data() + loadsAt;
    count = n;
  }
  LoadNumbers Of(const CGrumData& d, std::size_t k) const {
    return at != nullptr && k < count ? LoadNumbers::Of(at + k * LoadNumbers::kRecord) : LoadNumbers::Of(d.Lasten[k]);
  }
};

// ---- 2D -------------------------------------------------------------------------------------------

// Where a field's figure goes: on which dimension line (0 the first, each
// further one a tier lower) and where along it (0 centred, -1 before the
// field's start, 1 after its end).
struct FigurePlace {
  int tier = 0;
  short side = 0;
};

// A run of four or more fields of one length, each too short for its
// figure (a strip of fifty fields): its fields' dimensions are drawn without
// figures and the run's length written once, "50 × 5.00", on a dimension
// over the run a tier lower, rather than a figure per field on a staircase
// of tiers that grows with the number of fields.
struct DimensionRun {
  std::size_t first = 0, last = 0;  // fields
  std::string text;
  double w = 0.0;  // the text's width at the figures' height
  short side = 0;  // centred, or beside the run's start (-1) or end (1) when too wide for it
};

// The figure of each field as the device writes it, its width at height h,
// and whether it fits between the field's extension lines.
struct FieldFigures {
  std::vector<std::string> text;
  std::vector<double> w;
  std::vector<bool> fits;
};

FieldFigures MeasureFieldFigures(const std::vector<double>& x, double h) {
  const std::size_t n = x.size() - 1;
  FieldFigures f;
  f.text.resize(n), f.w.resize(n), f.fits.resize(n);
  // Measured as the device measures, without asking it (the figures are its own).
  for (std::size_t i = 0; i < n; ++i) {
    f.text[i] = grum::kurvex::FormatDimension(x[i + 1] - x[i], 0);
    f.w[i] = grum::kurvex::MeasureText(f.text[i]).width * h;
    f.fits[i] = f.w[i] + 0.6 * h <= x[i + 1] - x[i];
  }
  return f;
}

std::vector<DimensionRun> FindDimensionRuns(const std::vector<double>& x, const FieldFigures& f, double h) {
  constexpr std::size_t kLeastRun = 4;
  std::vector<DimensionRun> runs;
  const std::size_t n = f.text.size();
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (!f.fits[i] && j + 1 < n && !f.fits[j + 1] && f.text[j + 1] == f.text[i]) ++j;
    if (!f.fits[i] && j - i + 1 >= kLeastRun) {
      std::string text = std::to_string(j - i + 1) + " \xC3\x97 " + f.text[i];
      const double w = grum::kurvex::MeasureText(text).width * h;
      // Too wide for the run: beside its end, or its start when a run
      // before it would be met there.
      short side = 0;
      if (w + 0.6 * h > x[j + 1] - x[i]) {
        side = 1;
        if (!runs.empty() && runs.back().side == 1) side = -1;
      }
      runs.push_back({i, j, std::move(text), w, side});
    }
    i = j + 1;
  }
  return runs;
}

// A figure centred on its field when it fits between the extension lines;
// else beside them on the side with room, or on a line a tier lower, where
// only the fields moved there have extension lines (each tier lies so far
// under the one above that its extension lines end at that tier's line).
// The fields of a run have no figure of their own; the runs' figures stand
// centred on the second tier. h: the figures' height as shown (a window
// writes small texts taller).
std::vector<FigurePlace> PlaceDimensionFigures(const std::vector<double>& x, double h, const FieldFigures& f,
                                               const std::vector<DimensionRun>& runs) {
  const std::size_t n = x.size() - 1;
  std::vector<FigurePlace> place(n);
  const std::vector<double>& w = f.w;
  const double clear = 0.3 * h;
  struct Tier {
    std::vector<std::pair<double, double>> figures;
    std::vector<double> lines;  // extension lines
  };
  // The overall dimension's extension lines reach up to the lowest tiers.
  std::vector<Tier> tiers(1);
  tiers[0].lines = {x.front(), x.back()};
  std::vector<bool> fits = f.fits, inRun(n, false);
  for (const DimensionRun& r : runs) {
    if (tiers.size() < 2) tiers.push_back(Tier{{}, {x.front(), x.back()}});
    const double mid = 0.5 * (x[r.first] + x[r.last + 1]);
    const double rw = r.w;
    if (r.side == 0) tiers[1].figures.emplace_back(mid - 0.5 * rw, mid + 0.5 * rw);
    else if (r.side == 1) tiers[1].figures.emplace_back(x[r.last + 1] + 0.6 * h, x[r.last + 1] + 0.6 * h + rw);
    else tiers[1].figures.emplace_back(x[r.first] - 0.6 * h - rw, x[r.first] - 0.6 * h);
    tiers[1].lines.push_back(x[r.first]);
    tiers[1].lines.push_back(x[r.last + 1]);
    for (std::size_t i = r.first; i <= r.last; ++i) {
      fits[i] = inRun[i] = true;
      tiers[0].lines.push_back(x[i]);
      tiers[0].lines.push_back(x[i + 1]);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!fits[i] || inRun[i]) continue;
    const double mid = 0.5 * (x[i] + x[i + 1]);
    tiers[0].figures.emplace_back(mid - 0.5 * w[i], mid + 0.5 * w[i]);
    tiers[0].lines.push_back(x[i]);
    tiers[0].lines.push_back(x[i + 1]);
  }
  auto clearOf = [&](const Tier& t, double a, double b, double x0, double x1) {
    for (double l : t.lines)
      if (l > a - clear && l < b + clear) return false;
    for (const auto& f : t.figures) {
      if (f.first < b + clear && a - clear < f.second) return false;
      // The field's own extension lines must not cross a figure there.
      for (double l : {x0, x1})
        if (l > f.first - clear && l < f.second + clear) return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (fits[i]) continue;
    // The figure starts 0.6 of the line's height beside the extension line.
    const double before[2] = {x[i] - 0.6 * h - w[i], x[i] - 0.6 * h};
    const double after[2] = {x[i + 1] + 0.6 * h, x[i + 1] + 0.6 * h + w[i]};
    for (std::size_t t = 0;; ++t) {
      if (t == tiers.size()) tiers.push_back(Tier{{}, {x.front(), x.back()}});
      short side = 0;
      if (clearOf(tiers[t], after[0], after[1], x[i], x[i + 1])) side = 1;
      else if (clearOf(tiers[t], before[0], before[1], x[i], x[i + 1])) side = -1;
      if (side == 0 && t < n) continue;
      place[i] = {static_cast<int>(t), side};
      if (side != 0) {
        const double* f = side == 1 ? after : before;
        tiers[t].figures.emplace_back(f[0], f[1]);
      }
      tiers[t].lines.push_back(x[i]);
      tiers[t].lines.push_back(x[i + 1]);
      break;
    }
  }
  return place;
}

// windowPxPerUnit: the scale the window shows the drawing at, 0 for a picture.
void DrawDimensions2D(CKurvex2D* g, const std::vector<double>& x, double ymin, double L, double windowPxPerUnit) {
  g->Method21(0, 0);
  g->Method17(1);
  g->Method21(0, 0);
  g->Method55();
  ymin -= L / 30.0;
  const double h = L / 50.0;
  double shown = h;
  if (windowPxPerUnit > 0.0) shown = std::max(h, 1.2 * grum::kurvex::kMinWindowTextPx / windowPxPerUnit);
  const FieldFigures figures = MeasureFieldFigures(x, shown);
  const std::vector<DimensionRun> runs = FindDimensionRuns(x, figures, shown);
  const std::vector<FigurePlace> place = PlaceDimensionFigures(x, shown, figures, runs);
  // A lower tier's extension lines (3 heights long) end at the line above;
  // its figures clear that line's extension lines (0.4 heights under it).
  const double tierStep = std::max(3.0 * h, 0.9 * h + 1.5 * shown);
  int lowest = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    const FigurePlace& p = place[i];
    lowest = std::max(lowest, p.tier);
    // A field of a run shows its ticks; the device writes a blank for its figure.
    while (run < runs.size() && runs[run].last < i) ++run;
    const bool ofRun = run < runs.size() && runs[run].first <= i;
    g->SetColor(0, 0, 3, 0);
    g->DrawDimension(x[i], 0.0, x[i + 1], 0.0, 0.0, ymin - L / 15.0 - p.tier * tierStep, 15, h, ofRun ? " " : "", 2, 0,
                     p.side);
  }
  for (const DimensionRun& r : runs) {
    lowest = std::max(lowest, 1);
    g->SetColor(0, 0, 3, 0);
    g->DrawDimension(x[r.first], 0.0, x[r.last + 1], 0.0, 0.0, ymin - L / 15.0 - tierStep, 15, h, r.text, 2, 0, r.side);
  }
  // The overall length is written under its line: above it the field
  // dimensions' extension lines end.
  g->SetColor(0, 0, 3, 0);
  g->DrawDimension(0.0, 0.0, L, 0.0, 0.0, ymin - L / 15.0 - lowest * tierStep - L / 30.0, 15, -h, "", 2, 0, 0);
}

// The loads laid out for a device: their labels and the rows the packer
// found. It depends on the device only through its size, whether a window
// shows it and the text widths, so a scratch drawing and the real one share it.
struct LoadLayout2D {
  // What the drawing takes of a load placed (thousands of loads are not
  // read twice).
  struct Placed {
    std::size_t load = 0;
    bool line = false, moment = false;
    double x1 = 0.0, x2 = 0.0;  // a line load's ends, a point load's place
    double v0 = 0.0, v1 = 0.0;  // the values (a uniform load's twice)
    std::string t1, t2;         // a line load's labels, or a point load's force and moment
  };
  double pmax = 0.0, a = 0.0, labelRoom = 0.0;
  bool window = false;  // laid out for the labels as a window shows them
  std::vector<Placed> placed;
  std::vector<double> lifts;
  std::vector<char> unlabelled, finite;
};

// The height of the load labels: the device writes the labels of symbols
// of the loads' size (arrows a = 0.06 L) a / 3 high, 0.35 of their height
// off the symbol. A window writes small texts taller (kMinWindowTextPx;
// pictures keep them), its anchor kept: a label raised so would reach into
// its own symbol with its descenders. There the loads' labels are written
// as tall as the window shows them, their gap growing with them, and the
// rows and boxes are laid out for that height. The window shows the beam
// with the texts overhanging its ends, the axis cross and margins: about
// one and a half times its length, unless the scale it shows the drawing at
// is known (pxPerUnit > 0).
double LoadLabelHeight(const CKurvex2D& g, double L, double knownPxPerUnit = 0.0) {
  double labelHeight = 0.06 * L / 3.0;
  if (g.ShownInWindow() && g.Width() > 0 && L > 0.0) {
    const double pxPerUnit =
        knownPxPerUnit > 0.0 ? knownPxPerUnit : (g.Width() - 2.0 * grum::kurvex::kBorderPx) / (1.5 * L);
    if (pxPerUnit > 0.0) labelHeight = std::max(labelHeight, 1.1 * grum::kurvex::kMinWindowTextPx / pxPerUnit);
  }
  return labelHeight;
}

LoadLayout2D LayOutLoads2D(const CGrumData& d, CKurvex2D* g, double L, const LoadRecords& records = {},
                           double labelPxPerUnit = 0.0) {
  LoadLayout2D out;
  const double a = out.a = 0.06 * L;
  const double labelHeight = LoadLabelHeight(*g, L, labelPxPerUnit);
  // An uplift's label under its symbol: its offset, its height and its
  // descenders, so that it stays in its own row and clear of the labels of
  // the row below.
  const grum::kurvex::TextExtent labelExtent = grum::kurvex::MeasureText("0.0 kNm (0)");
  out.labelRoom = (1.35 + labelExtent.descent + 0.05) * labelHeight;
  // A row holds a symbol (at most a high) and its labels with their gap and
  // accents (a + 0.35 lh + 1.3 lh, 1.55 a at lh = a/3) and a little room, so
  // that no label reaches into the symbol of the row above (a moment's arc
  // dips 0.2 a under its row's foot): 1.6 a at lh = a/3, and as the labels
  // grow in a window, the room grows with them.
  const double rowHeight = 1.6 * a + 1.85 * (labelHeight - a / 3.0);
  // A downward force's label stands 0.35 lh over its tail, an arrow above
  // the row's foot; the moment on the arrow (at most a quarter arrow over
  // the foot) writes its label 0.3 lh over its arc (radius a / 4).
  out.window = g->ShownInWindow();
  const bool momentMeetsForce = out.window && 0.5 * a + (0.3 + labelExtent.ascent + 0.1) * labelHeight >
                                                  a + (0.35 - labelExtent.descent) * labelHeight;
  // One packer for all loads: a point load standing in a distributed load,
  // or two loads of different directions over the same stretch, would
  // otherwise cover each other's arrows and labels. Every box is known
  // before any load is drawn, so all are placed at once.
  // Where each field starts, added up as GetFieldStartX does: thousands of
  // loads need not add up the fields before theirs each.
  std::vector<double> starts(1, 0.0);
  for (const CDouble& f : d.FeldLaengen) starts.push_back(starts.back() + f.GetValue());
  auto fieldStart = [&](int node) { return starts[static_cast<std::size_t>(std::clamp(node, 0, d.FieldCount()))]; };
  // Thousands of loads share a few values: each is written once.
  std::unordered_map<std::uint64_t, std::string> written;
  auto fixed1 = [&written](double v) -> const std::string& {
    const auto [it, added] = written.try_emplace(std::bit_cast<std::uint64_t>(v));
    if (added) it->second = Fixed1(v);
    return it->second;
  };
  // And a few labels (a value, its unit, its load case): each is put
  // together and measured once.
  struct Label {
    std::string text;
    double width = 0.0;
  };
  struct LabelKey {
    std::uint64_t value;
    int lc, unit;
    bool operator==(const LabelKey& o) const { return value == o.value && lc == o.lc && unit == o.unit; }
  };
  struct LabelKeyHash {
    std::size_t operator()(const LabelKey& k) const {
      const std::uint64_t h = (k.value * 1099511628211ull) ^ (static_cast<std::uint64_t>(k.lc) << 3) ^ k.unit;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  static const char* const kUnits[] = {" kN/m", " kN", " kNm"};
  std::unordered_map<LabelKey, Label, LabelKeyHash> labels;
  auto label = [&](double v, int unit, int lc) -> const Label& {
    const auto [it, added] = labels.try_emplace(LabelKey{std::bit_cast<std::uint64_t>(v), lc, unit});
    if (added) {
      it->second.text = fixed1(v) + kUnits[unit] + " (" + std::to_string(lc) + ")";
      it->second.width = g->GetTextWidth(labelHeight, it->second.text);
    }
    return it->second;
  };
  std::vector<LoadLayout2D::Placed>& placed = out.placed;
  std::vector<std::array<double, 2>> boxes;
  std::vector<std::size_t> boxOf;  // each placed load's box
  boxOf.reserve(d.Lasten.size());
  // Runs of equal uniform loads end to end: where each run ends so far, and
  // each member's next one.
  struct RunEnd {
    double x, value;
    int lc;
    bool operator==(const RunEnd& o) const { return x == o.x && value == o.value && lc == o.lc; }
  };
  struct RunEndHash {
    std::size_t operator()(const RunEnd& e) const {
      std::uint64_t h = std::bit_cast<std::uint64_t>(e.x + 0.0) * 1099511628211ull;
      h = (h ^ std::bit_cast<std::uint64_t>(e.value + 0.0)) * 1099511628211ull;
      return static_cast<std::size_t>((h ^ static_cast<std::uint32_t>(e.lc)) ^ (h >> 29));
    }
  };
  std::unordered_map<RunEnd, std::size_t, RunEndHash> runEnds;
  constexpr std::size_t kNoNext = static_cast<std::size_t>(-1);
  std::vector<std::size_t> nextInRun;
  nextInRun.reserve(d.Lasten.size());
  std::vector<char>& finite = out.finite;
  finite.assign(d.Lasten.size(), 0);
  placed.reserve(d.Lasten.size());
  boxes.reserve(d.Lasten.size());
  // The symbols' scale (LoadScale) is taken on the way: thousands of loads
  // are read once, not twice.
  double pmax = 0.0;
  for (std::size_t k = 0; k < d.Lasten.size(); ++k) {
    const LoadNumbers l = records.Of(d, k);
    const double offset = l.offset, length = l.length;
    const double v0 = l.v[0], v1 = l.v[1];
    // As CLoad::GetMaxAbsValue.
    double scale = 1.0;
    if (l.ltype != kLoadTrapezoid && l.ltype != kLoadPointMoment) {
      scale = 0.0;
      for (const double v : l.v)
        if (std::fabs(v) > scale) scale = std::fabs(v);  // NaN compares false and is passed over
    }
    if (Finite(scale)) pmax = std::max(pmax, scale);
    if (!Finite(offset) || !Finite(length) || !Finite(v0) || !Finite(v1)) continue;
    finite[k] = 1;
    const double start = fieldStart(l.node);
    if ((l.ltype == kLoadUniform || l.ltype == kLoadLinear) && length != 0.0) {
      const double x1 = start + offset, x2 = x1 + length;
      const double e0 = v0, e1 = l.ltype == kLoadUniform ? v0 : v1;
      const Label& l1 = label(e0, 0, l.lc);
      const Label& l2 = l.ltype == kLoadUniform ? l1 : label(e1, 0, l.lc);
      std::string t1 = l1.text, t2 = l2.text;
      double w1 = l1.width, w2 = l2.width;
      // End labels too long for a short load would lie on each other: one
      // label in the middle names both values, as in 3D.
      if (t1 != t2 && w1 + w2 + 0.5 * labelHeight > std::abs(x2 - x1)) {
        t1 = t2 = fixed1(e0) + " bis " + fixed1(e1) + " kN/m (" + std::to_string(l.lc) + ")";
        w1 = w2 = g->GetTextWidth(labelHeight, t1);
      }
      // The box covers the symbol and its labels: one label in the middle,
      // or one at each end.
      double lo = x1 + 0.1, hi = x2 - 0.1, middleLabel = 0.0;
      if (t1 == t2) {
        const double w = middleLabel = w1, xm = (x1 + x2) / 2.0;
        lo = std::min(lo, xm - w / 2.0);
        hi = std::max(hi, xm + w / 2.0);
      } else {
        hi = std::max(hi, std::min(x1, x2) + w1);
        lo = std::min(lo, std::max(x1, x2) - w2);
      }
      // A uniform load too short for its label going on where an equal one
      // of its load case ends (one per field of a strip) joins that one's
      // run: one box, one row, rather than a row for each label.
      const bool uniform = e0 == e1 && t1 == t2 && x2 > x1 && middleLabel > x2 - x1;
      const auto joined = uniform ? runEnds.find(RunEnd{x1, e0, l.lc}) : runEnds.end();
      if (joined != runEnds.end()) {
        const std::size_t before = joined->second;
        boxOf.push_back(boxOf[before]);
        nextInRun[before] = placed.size();
        runEnds.erase(joined);
      } else {
        boxes.push_back({lo, hi});
        boxOf.push_back(boxes.size() - 1);
      }
      if (uniform) runEnds[RunEnd{x2, e0, l.lc}] = placed.size();
      nextInRun.push_back(kNoNext);
      placed.push_back({k, true, false, x1, x2, e0, e1, std::move(t1), std::move(t2)});
    } else if (l.ltype == kLoadPoint) {
      const double x = start + offset;
      const bool moment = v1 != 0.0 && ShowsMoment(l);
      std::string force, torque;
      double forceWidth = 0.0, torqueWidth = 0.0;
      if (v0 != 0.0) {
        const Label& f = label(v0, 1, l.lc);
        force = f.text, forceWidth = f.width;
      }
      if (moment) {
        const Label& m = label(v1, 2, l.lc);
        torque = m.text, torqueWidth = m.width;
      }
      // A moment's label that would reach into the force's (labels tall
      // against the arrow, in a small window) joins it, as in 3D.
      // An uplift's moment would write over its arrow's tip into the row
      // above: its label joins the force's, under the tail.
      if (moment && (v0 < 0.0 || (v0 > 0.0 && momentMeetsForce))) {
        force = fixed1(v0) + " kN, " + fixed1(v1) + " kNm (" + std::to_string(l.lc) + ")";
        forceWidth = g->GetTextWidth(labelHeight, force);
        torque.clear();
        torqueWidth = g->GetTextWidth(labelHeight, torque);
      }
      // The box covers the arrow, its label centred over the tail and the
      // moment's label right of the moment's arc (radius a / 4).
      double lo = x - 0.2 * a, hi = x + 0.2 * a;
      if (v0 != 0.0) {
        const double w = forceWidth;
        lo = std::min(lo, x - w / 2.0);
        hi = std::max(hi, x + w / 2.0);
      }
      if (moment) hi = std::max(hi, x + 0.1875 * a + torqueWidth);
      boxes.push_back({lo, hi});
      boxOf.push_back(boxes.size() - 1);
      nextInRun.push_back(kNoNext);
      placed.push_back({k, false, moment, x, x, v0, v1, std::move(force), std::move(torque)});
    }
  }
  out.pmax = pmax;
  // A run of loads is labelled once, by its middle load, its box reaching
  // over the run and that label.
  std::vector<char> inRun(placed.size(), 0);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (inRun[i] || nextInRun[i] == kNoNext) continue;
    std::size_t count = 1, last = i;
    for (std::size_t m = nextInRun[i]; m != kNoNext; m = nextInRun[m]) inRun[m] = 1, last = m, ++count;
    std::size_t mid = i;
    for (std::size_t s = 0; s < count / 2; ++s) mid = nextInRun[mid];
    const double w = g->GetTextWidth(labelHeight, placed[mid].t1), xm = (placed[mid].x1 + placed[mid].x2) / 2.0;
    boxes[boxOf[i]] = {std::min(placed[i].x1 + 0.1, xm - w / 2.0), std::max(placed[last].x2 - 0.1, xm + w / 2.0)};
    for (std::size_t m = i; m != kNoNext; m = nextInRun[m])
      if (m != mid) placed[m].t1.clear(), placed[m].t2.clear();
  }
  std::vector<double>& lifts = out.lifts;
  // Labels side by side keep a blank between them, as words do; only the
  // rows the preview labels are packed.
  const std::vector<double> boxLifts = C1Tetris::PlaceLabelsInRange(
      0.0, L, boxes, rowHeight, std::max(0.01, 0.25 * labelHeight), kLabelledLoadRows);
  lifts.resize(placed.size());
  for (std::size_t i = 0; i < placed.size(); ++i) lifts[i] = boxLifts[boxOf[i]];
  // Above the labelled rows the loads share one band without labels.
  std::vector<char>& unlabelled = out.unlabelled;
  unlabelled.assign(lifts.size(), 0);
  const double band = kLabelledLoadRows * rowHeight;
  for (std::size_t i = 0; i < lifts.size(); ++i)
    if (lifts[i] > band - 0.5 * rowHeight) lifts[i] = band, unlabelled[i] = 1;
  return out;
}

void DrawLoads2D(const CGrumData& d, CKurvex2D* g, const LoadLayout2D& layout) {
  static const std::string kNoLabel;
  const double a = layout.a, pmax = layout.pmax, labelRoom = layout.labelRoom;
  const std::vector<LoadLayout2D::Placed>& placed = layout.placed;
  const std::vector<double>& lifts = layout.lifts;
  const std::vector<char>& unlabelled = layout.unlabelled;
  const std::vector<char>& finite = layout.finite;
  const int loadColor = DrawingColor(10);
  auto ordinate = [&](double v) { return 0.75 * a * (pmax > 0.0 ? std::abs(v) / pmax : 0.0) + 0.25 * a; };
  // Thousands of band symbols are looked up by a hash, not a tree; 0 and -0
  // are one value, as to the tree.
  struct SymbolHash {
    std::size_t operator()(const std::array<double, 6>& a) const {
      std::uint64_t h = 1469598103934665603ull;
      for (double v : a) h = (h ^ std::bit_cast<std::uint64_t>(v + 0.0)) * 1099511628211ull;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  std::unordered_set<std::array<double, 6>, SymbolHash> bandSymbols;
  for (std::size_t k = 0, i = 0; k < d.Lasten.size(); ++k) {
    if (!finite[k]) continue;
    // Every load picks what follows it, drawn or not.
    g->Method21(3 * static_cast<int>(k) + 2, 3);
    if (i == placed.size() || placed[i].load != k) continue;
    const LoadLayout2D::Placed& p = placed[i];
    const double v0 = p.v0, v1 = p.v1;
    // In the band the same symbol at the same place (the same load in many
    // load cases) is drawn once: the others would only paint its pixels again.
    if (unlabelled[i] && !bandSymbols.insert({p.line ? 1.0 : 0.0, p.moment ? 1.0 : 0.0, p.x1, p.x2, v0, v1}).second) {
      ++i;
      continue;
    }
    if (p.line) {
      const double x1 = p.x1, x2 = p.x2;
      const double e0 = v0, e1 = v1;
      const float h1 = static_cast<float>(ordinate(e0)), h2 = static_cast<float>(ordinate(e1));
      const std::string& t1 = unlabelled[i] ? kNoLabel : p.t1;
      const std::string& t2 = unlabelled[i] ? kNoLabel : p.t2;
      const float lift = static_cast<float>(lifts[i]);
      const float hy = static_cast<float>(-0.25 * a);
      // An uplift (both values negative) points up: the ordinates keep their
      // sign, so the band hangs under its base line with the arrows pointing
      // at it; the base line goes up by the band and the labels under it, so
      // the symbol stays in its row.
      float base = lift, o1 = h1, o2 = h2;
      if (e0 <= 0.0 && e1 <= 0.0) {
        o1 = -h1;
        o2 = -h2;
        base = static_cast<float>(lift + labelRoom + std::max(h1, h2));
      } else if (e0 < 0.0 || e1 < 0.0) {
        // The load changes sign: each end keeps its direction, the two
        // ordinates shrunk together to one symbol's height so the load keeps
        // to its row; the part acting upwards hangs under the base line, its
        // labels under it when it is the larger part.
        const float k = std::max(h1, h2) / (h1 + h2);
        o1 = (e0 < 0.0 ? -h1 : h1) * k;
        o2 = (e1 < 0.0 ? -h2 : h2) * k;
        base = lift + std::max(-o1, -o2) + (o1 + o2 < 0.0f ? static_cast<float>(labelRoom) : 0.0f);
      }
      g->SetColor(loadColor, 0, 0, 1);
      g->DrawLineLoad(static_cast<float>(x1), base, static_cast<float>(x2), base, 0.0f, hy, o1, o2, "", "");
      g->SetColor(v0 < 0.0 ? kHighlightColor : loadColor, 0, 0, 0);
      g->DrawLineLoad(static_cast<float>(x1), base, static_cast<float>(x2), base, 0.0f, hy, o1, o2, t1, t2);
    } else {
      const double x = p.x1;
      float vx = 0.0f, vy = v0 != 0.0 ? static_cast<float>(-0.25 * a) : 0.0f;
      const bool moment = p.moment;
      const std::string& force = unlabelled[i] ? kNoLabel : p.t1;
      const std::string& torque = unlabelled[i] ? kNoLabel : p.t2;
      const float lift = static_cast<float>(lifts[i]);
      // The moment sits at the force's tip: an uplift's label lies under its
      // tail, where a moment at the row's foot would write over it.
      float momentAt = lift;
      if (v0 != 0.0) {
        // An uplift points up, its tip a label's room and an arrow above the
        // row's foot, its label under the tail.
        float tip = lift, hy = vy;
        if (v0 < 0.0) {
          tip = static_cast<float>(lift + labelRoom + a);
          hy = -vy;
        }
        g->SetColor(loadColor, 0, 0, 1);
        g->DrawPointLoad(static_cast<float>(x), tip, vx, hy, static_cast<float>(a), "");
        g->SetColor(v0 < 0.0 ? kHighlightColor : loadColor, 0, 0, 0);
        g->DrawPointLoad(static_cast<float>(x), tip, vx, hy, static_cast<float>(a), force);
        momentAt = tip;
      }
      if (moment) {
        // Above the first row the moment's arc would dip under its row's
        // foot into the labels of the row below: there it goes a quarter
        // arrow up. In the report's picture only a moment without a force:
        // one on its force would write its label into the force's, which
        // only a window's labels, joined, leave room for.
        if (lift > 0.0f && (v0 == 0.0 || (layout.window && v0 > 0.0))) momentAt = static_cast<float>(lift + 0.25 * a);
        // An uplift's moment goes round the middle of its arrow, inside the
        // row; its value stands in the force's label.
        if (v0 < 0.0) momentAt = static_cast<float>(lift + labelRoom + 0.5 * a);
        if (vx == 0.0f && vy == 0.0f) vy = static_cast<float>(-0.25 * a);
        g->SetColor(loadColor, 0, 0, 0);
        g->DrawMomentLoad(x, momentAt, 0.5 * vx, 0.5 * vy, 0.5 * a, torque);
      }
    }
    ++i;
  }
}

// Unit of a caption "... [kNm]:" and the caption without it.
void SplitCaption(const std::string& caption, std::string& title, std::string& unit) {
  title = caption;
  unit.clear();
  const std::size_t open = caption.rfind('['), close = caption.rfind(']');
  if (open != std::string::npos && close != std::string::npos && close > open) {
    unit = caption.substr(open + 1, close - open - 1);
    title = caption.substr(0, open) + caption.substr(close + 1);
  }
  while (!title.empty() && (title.back() == ':' || title.back() == ' ')) title.pop_back();
}

// Decimals of the value labels: two, or as many as the grid step needs (a
// deflection of 0.06 cm has its grid lines 0.01 apart, a rotation finer
// still), at most six.
int LabelDigits(double minV, double maxV, int gridLines) {
  const std::vector<double> grid = ResultGridValues(minV, maxV, gridLines, 2);
  if (grid.size() < 2) return 2;
  return std::clamp(grum::kurvex::StepDecimals(grid[1] - grid[0]), 2, 6);
}

// Marks the peaks of a curve of `n` points of `stride` floats (x, then one
// or two values). Points at one x form a position; the positive profile of a
// position is its largest positive value, the negative one its most negative
// value. A run of positions of one profile value is a peak when the
// positions either side of it are lower (or there are none); its first point
// with that value is marked 1 for a curve of pairs, 2 or 3 for the first or
// second value of a triple, so the label shows that very value. Peaks below
// a thousandth of the curve's largest magnitude (a zero at a hinge, noise)
// are no extremes.
void MarkPeaks(const std::vector<float>& values, std::size_t stride, std::size_t n, std::vector<std::int32_t>& poi) {
  struct Position {
    double profile[2] = {0.0, 0.0};  // largest positive value, largest magnitude of a negative one
    std::size_t point[2] = {0, 0};
    int which[2] = {0, 0};
  };
  std::vector<Position> positions;
  double largest = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    const float x = values[j * stride];
    if (!Finite(x)) continue;
    if (positions.empty() || values[positions.back().point[0] * stride] != x) {
      positions.emplace_back();
      positions.back().point[0] = positions.back().point[1] = j;
    }
    Position& p = positions.back();
    for (std::size_t m = 1; m < stride; ++m) {
      const double v = values[j * stride + m];
      if (!Finite(v)) continue;
      largest = std::max(largest, std::abs(v));
      const int side = v < 0.0 ? 1 : 0;
      if (std::abs(v) > p.profile[side]) {
        p.profile[side] = std::abs(v);
        p.point[side] = j;
        p.which[side] = stride == 2 ? 1 : static_cast<int>(m) + 1;
      }
    }
  }
  const double negligible = 1e-3 * largest;
  for (int side = 0; side < 2; ++side) {
    std::size_t a = 0;
    while (a < positions.size()) {
      const double v = positions[a].profile[side];
      std::size_t b = a;
      while (b + 1 < positions.size() && positions[b + 1].profile[side] == v) ++b;
      const bool leftLower = a == 0 || positions[a - 1].profile[side] < v;
      const bool rightLower = b + 1 == positions.size() || positions[b + 1].profile[side] < v;
      if (leftLower && rightLower && v > negligible && v > 0.0) poi[positions[a].point[side]] = positions[a].which[side];
      a = b + 1;
    }
  }
}

// A window writes small texts taller (kMinWindowTextPx) than the drawing
// made them; a diagram laid out for its drawn texts then overprints its
// labels (a beam of fifty fields). In a window the diagram's texts are made
// as tall as the window will show them, so that its labels are stepped and
// left out by their real size. Taller texts widen the picture and so shrink
// the window's scale: the height is found by laying the diagram out on a
// scratch device at a trial height, taking the scale from what it and the
// system cover, and solving for the height at which the two agree (the
// picture grows about linearly with its text height). The title is written
// as tall as the labels there and left out where even so it would be wider
// than the beam (the results page shows it beside the diagram too).
constexpr double kWindowTitleScale = 1.0;

template <typename Place>
void FitDiagramTextsToWindow(CResultCurve& curve, const CKurvex2D& g, const grum::kurvex::Box& drawn, double L,
                             Place place) {
  if (g.Width() <= 0 || g.Height() <= 0 || !(L > 0.0)) return;
  const double want = 1.1 * grum::kurvex::kMinWindowTextPx;
  // The height the window's scale asks for, with the curve laid out at h.
  auto needed = [&](double h) {
    curve.textHeight = static_cast<float>(h);
    place(curve);
    if (curve.showTitle != 0 &&
        grum::kurvex::MeasureText(curve.title + " (" + curve.unit + ")").width * kWindowTitleScale * h > L)
      curve.showTitle = 0;
    CResultCurve trial = curve;
    CKurvex2D scratch(g.Width(), g.Height());
    DrawResultDiagram(trial, &scratch, kWindowTitleScale);
    grum::kurvex::Box box = scratch.Scene().ContentBox();
    box.Add(drawn);
    if (box.empty) return 0.0;
    // The margins the window adds (Scene2D::WorldRect).
    const double m = 0.04 * std::max(box.Width(), box.Height());
    box.x0 -= m, box.x1 += m, box.y0 -= m, box.y1 += m;
    const double s = grum::kurvex::FitFrame(box, g.Width(), g.Height(), false).s;
    return s > 0.0 && std::isfinite(s) ? want / s : 0.0;
  };
  const double drawnHeight = curve.textHeight;
  double h0 = drawnHeight, n0 = needed(h0);
  if (!(n0 > h0 * 1.001)) {
    needed(drawnHeight);
    return;
  }
  double h1 = n0, n1 = needed(h1);
  for (int round = 0; round < 6 && n1 > h1 * 1.001; ++round) {
    // Where the line through the two trials meets "needed = h"; a slope
    // of one or more: the texts cannot fit however tall (a window smaller
    // than its labels), the window raises them.
    const double slope = (n1 - n0) / (h1 - h0);
    if (!(slope < 0.95) || !(n1 < L)) break;
    const double h2 = 1.02 * std::max(n1, (n1 - slope * h1) / (1.0 - slope));
    h0 = h1, n0 = n1;
    h1 = h2, n1 = needed(h1);
  }
}

}  // namespace

bool PrepareResultCurve(const CGrumData& d, int mode, CResultCurve& c) {
  c = CResultCurve();
  const std::vector<double> bounds = FieldBounds(d);
  if (bounds.empty() || d.KurveX.empty() || d.KurveWerte.empty()) return false;
  const double L = bounds.back();
  const std::vector<double>& X = d.KurveX;
  const std::vector<double>& W = d.KurveWerte;
  const int layout = d.KurvenLayout;
  // Layout 0: one value per position (pairs); 1: support results (one bar
  // per support); 2: a band, two values per position.
  c.type = layout == 1 ? 3 : (layout == 2 ? 2 : 0);
  std::size_t n = 0;
  if (c.type == 0) {
    n = std::min(X.size(), W.size());
    for (std::size_t j = 0; j < n; ++j) {
      c.values.push_back(static_cast<float>(X[j]));
      c.values.push_back(static_cast<float>(W[j]));
    }
  } else {
    const bool twoValues = c.type == 2 || W.size() >= 2 * X.size();
    n = twoValues ? std::min(X.size(), W.size() / 2) : std::min(X.size(), W.size());
    for (std::size_t j = 0; j < n; ++j) {
      c.values.push_back(static_cast<float>(X[j]));
      c.values.push_back(static_cast<float>(twoValues ? W[2 * j] : W[j]));
      c.values.push_back(static_cast<float>(twoValues ? W[2 * j + 1] : W[j]));
    }
  }
  if (n == 0) return false;
  const std::size_t stride = c.type == 0 ? 2 : 3;
  // Points of interest: every support of a support curve; on a curve along
  // the beam the peaks of its magnitude, the positive and the negative
  // values each on their own, so the largest value of the diagram and every
  // local extreme (a support, the middle of a field) is labelled, and a
  // value that only happens to be smallest in some stretch is not.
  c.poi.assign(n, 0);
  if (c.type == 3) {
    std::fill(c.poi.begin(), c.poi.end(), 1);
  } else {
    MarkPeaks(c.values, stride, n, c.poi);
  }
  SplitCaption(d.ErgebnisText, c.title, c.unit);
  if (mode >= kDrawResult) c.title.clear();
  c.bAbsolut = mode == kDrawResultAbs ? 1 : 0;
  c.SplitAtZeroCrossings();
  c.ComputeExtremes();
  const double maxV = c.maxValue, minV = c.minValue;
  if (!Finite(maxV) || !Finite(minV) || minV > maxV) return false;
  c.nDigits = LabelDigits(minV, maxV, c.gridLineCount);
  if (std::abs(maxV) < 1e-6 && std::abs(minV) < 1e-6) return false;
  double range = maxV - minV;
  if (range < 1e-6) range = std::max(std::abs(maxV), std::abs(minV));
  c.scale = static_cast<float>(0.25 * L / range);
  c.offset = static_cast<float>(-0.5 * L);
  c.textHeight = static_cast<float>(L / 50.0);
  c.textHeightGiven = 1;
  c.textAngle = 0.0;
  c.leaderSide = 0.0;
  c.labelSide = 0;
  return true;
}

namespace {

// A support symbol's pen: the selected one stands out.
int SupportColor(const CGrumData& d, int id) { return d.markiert > 0 && d.markiert == id ? kHighlightColor : 0; }

}  // namespace

void MoveSelection2D(const CGrumData& d, CKurvex2D* g, int previousMarked) {
  if (g == nullptr) return;
  for (int id : {previousMarked, d.markiert})
    if (id > 0 && id % 3 == 1) g->RecolorSupport(id, SupportColor(d, id));
}

namespace {

// The size of support k's symbol: a few times that wide, so on a beam of
// many short fields it keeps to its fields instead of covering its neighbours.
double SupportSymbolSize(const std::vector<double>& x, int k) {
  const double L = x.back();
  const int nF = static_cast<int>(x.size()) - 1;
  double size = L / 50.0;
  for (int f : {k - 1, k})
    if (f >= 0 && f < nF) size = std::min(size, 0.15 * (x[static_cast<std::size_t>(f) + 1] - x[static_cast<std::size_t>(f)]));
  return size > 0.0 ? size : L / 50.0;
}

// How far support k's symbol reaches along the beam from its node (0 when
// it has none): its ground 2 sizes each side, its hatching 0.7 further.
double SupportReach(const CGrumData& d, const std::vector<double>& x, int k) {
  if (k < 0 || static_cast<std::size_t>(k) >= d.Lager.size()) return 0.0;
  const CSupport& s = d.Lager[static_cast<std::size_t>(k)];
  if (Restraint(s.cz, s.czTyp) == 0.0 && Restraint(s.cmy, s.cmyTyp) == 0.0) return 0.0;
  return 2.7 * SupportSymbolSize(x, k);
}

// The loads' primitives of a first drawing (on a scratch device, to find
// the window's scale), which a second drawing at that scale takes over: the
// loads do not depend on the scale.
struct LoadPrims2D {
  CKurvex2D* from = nullptr;
  std::size_t begin = 0, end = 0;
  grum::kurvex::Attr after;
};

// windowPxPerUnit: the scale the window shows the picture at, 0 for a picture;
// loads: their layout made already for this device's size, or null; prims:
// empty, it takes the loads' primitives drawn; made, they are taken over;
// labelPxPerUnit: the scale the window's load labels are written for, 0 for
// the estimate of LoadLabelHeight.
void DrawSystem2DAt(const CGrumData& d, CKurvex2D* g, int mode, double windowPxPerUnit,
                    const LoadLayout2D* loads = nullptr, LoadPrims2D* prims = nullptr,
                    const LoadRecords& records = {}, double labelPxPerUnit = 0.0) {
  g->SetAxisLabels(1, 0, "X", 0, "Z");
  const std::vector<double> x = FieldBounds(d);
  if (x.empty()) return;
  const double L = x.back();
  // The loads' labels as tall as a window shows them; a picture writes them
  // by the symbols' size. Set for every mode, so a drawing starts from the
  // state the one before left.
  g->SetSymbolTextHeight(g->ShownInWindow() ? LoadLabelHeight(*g, L, labelPxPerUnit) : 0.0);
  const int nF = d.FieldCount();

  double ksmax = -1.0;
  for (const auto& s : d.Bettung.Abschnitte) ksmax = std::max(ksmax, Num(s.Bettungsziffer));

  double ymin = 0.0;
  if (mode == kDrawSystem || mode == kDrawSystemLoads) {
    for (int i = 0; i < nF; ++i) {
      const double x0 = x[static_cast<std::size_t>(i)], x1 = x[static_cast<std::size_t>(i) + 1];
      const CGrumData::CQuer* q = Section(d, i);
      double h0 = 0.0, h1 = 0.0;
      if (q) {
        FieldDepths(*q, h0, h1);
        h0 = -h0;
        h1 = -h1;
        g->Method21(0, 0);
        const double bx[4] = {x0, x0, x1, x1}, by[4] = {0.0, h0, h1, 0.0};
        g->SetColor(DrawingColor(6), 0, 0, 0);
        g->DrawPolygon(4, bx, by);
        g->SetColor(0, 0, 3, 0);
        g->DrawPolygon(4, bx, by);
        if (q->type != 0) {
          // The flange's inner edge.
          const double hs = Num(q->hoehe), he = q->art == 1 ? Num(q->hoehe1) : hs;
          const double fs = Num(q->flanschhoehe), fe = q->art == 1 ? Num(q->flanschhoehe1) : fs;
          const double f0 = q->lage == 0 ? -fs * 0.01 : -(hs - fs) * 0.01;
          const double f1 = q->lage == 0 ? -fe * 0.01 : -(he - fe) * 0.01;
          g->DrawLine(x0, f0, x1, f1);
        }
        ymin = std::min({ymin, h0, h1});
      }
      // The bedding band, its depth scaled by ks against the largest ks: of
      // sections covering the field the last, on which the calculation beds it.
      const CBettung::Bett_Struct* bed = nullptr;
      for (const auto& s : d.Bettung.Abschnitte)
        if (s.StartPos <= i && i < s.EndPos) bed = &s;
      if (bed != nullptr && Num(bed->Bettungsziffer) > 0.0 && ksmax > 0.0) {
        const double ks = Num(bed->Bettungsziffer);
        const double depth = ks / ksmax * L / 50.0;
        const double bx[4] = {x0, x0, x1, x1}, by[4] = {h0, h0 - depth, h1 - depth, h1};
        g->SetColor(kBeddingFill, 0, 0, 0);
        g->DrawPolygon(4, bx, by);
        g->SetColor(kBeddingColor, 0, 3, 1);
        // Spring and label side by side under the band, the pair centred on
        // it; on a field too short for them both shrink, rather than run
        // into the supports. The spring's ground reaches 0.5 size left of
        // it and its hatching 0.7 size right: the label starts a third of
        // its height beyond that, so it reads as the band's, not as part of
        // the symbol.
        std::string label = grum::Format("ks=%.1f [kN/m\xC2\xB3]", ks);
        double size = L / 50.0;
        // The centred pair keeps clear of the support symbols at the field's
        // ends too (their ground and hatching reach 2.7 of their size).
        const double reach = std::max(SupportReach(d, x, i), SupportReach(d, x, i + 1));
        const double room = std::max(0.3 * (x1 - x0), std::min(0.8 * (x1 - x0), (x1 - x0) - 2.0 * reach));
        const double need = 1.5 * size + g->GetTextWidth(size, label);
        if (need > room && room > 0.0) size *= room / need;
        // A window writes small texts taller (kMinWindowTextPx), and wider:
        // there the label is made as tall as the window shows it, and one
        // grown past its field would run into its neighbour's, so it drops
        // its unit, then its decimals, and else is left out.
        double grown = 1.0;
        if (windowPxPerUnit > 0.0 && size > 0.0) {
          grown = std::max(1.0, 1.1 * grum::kurvex::kMinWindowTextPx / windowPxPerUnit / size);
          const double fits = std::min(0.9 * (x1 - x0), (x1 - x0) - 2.0 * reach);
          for (const std::string& shorter : {grum::Format("ks=%.1f", ks), grum::Format("ks=%.0f", ks), std::string()}) {
            if (1.5 * size + grown * g->GetTextWidth(size, label) <= fits) break;
            label = shorter;
          }
        }
        const double w = grown * g->GetTextWidth(size, label);
        const double spring = (x0 + x1) / 2.0 - 0.25 * size - w / 2.0;
        // Under a haunch the band slopes: the spring hangs from the band where
        // it stands, and the label keeps under the band's lowest point along
        // the spring's ground and the label.
        auto underside = [&](double at) { return x1 > x0 ? h0 + (h1 - h0) * (at - x0) / (x1 - x0) : h0; };
        const double bandFoot = std::min(underside(spring - 0.5 * size), underside(spring + size + w)) - depth;
        // The device puts a spring without label 0.3 size left of the point.
        g->DrawBedding(spring + 0.3 * size, underside(spring) - depth / 2.0, 0.0, -depth, size, "");
        // The capital middle level with the spring's ground (1.5 size under
        // the band); a label grown taller in a window goes down as far as it
        // grows, its box (accents included) a gap under the band.
        const grum::kurvex::TextExtent e = grum::kurvex::MeasureText(label);
        const double baseline =
            std::min(bandFoot - 2.0 * size, bandFoot - (std::max(1.5, grown) * e.ascent + 0.1 + 0.3 * (grown - 1.0)) * size);
        if (!label.empty()) g->DrawText(spring + size, baseline, 0.0, grown * size, label);
        g->SetColor(0, 0, 3, 0);
        g->DrawPolygon(4, bx, by);
        ymin = std::min({ymin, h0 - depth, h1 - depth});
        // In a window the dimensions' texts grow too: they keep below the label.
        if (windowPxPerUnit > 0.0 && !label.empty()) ymin = std::min(ymin, baseline - e.descent * grown * size);
      }
      // Supports: the first at the start of field 0, then one at each field's end.
      for (int k : {i, i + 1}) {
        if (k == i && i != 0) continue;
        if (static_cast<std::size_t>(k) >= d.Lager.size()) continue;
        const CSupport& s = d.Lager[static_cast<std::size_t>(k)];
        const int id = 3 * k + 1;
        // The symbol shows what the support holds: a node held neither
        // vertically nor in rotation (a free end) gets none, and the bearing
        // along the beam belongs only to a support that holds the beam up.
        const double holdZ = Restraint(s.cz, s.czTyp), holdRot = Restraint(s.cmy, s.cmyTyp);
        if (holdZ == 0.0 && holdRot == 0.0) continue;
        const double size = SupportSymbolSize(x, k);
        g->Method21(id, 3);
        g->SetColor(SupportColor(d, id), 0, 3, 0);
        g->Method45(k == i ? x0 : x1, k == i ? h0 : h1, 0.0, size, holdZ, holdZ == 0.0 ? 0.0 : -1.0, holdRot, 1);
      }
    }
  }

  const bool hasResult = !d.KurveX.empty() && !d.KurveWerte.empty();
  if (mode == kDrawSystem) {
    DrawDimensions2D(g, x, ymin, L, windowPxPerUnit);
  } else if (mode == kDrawSystemLoads && !hasResult) {
    if (prims != nullptr && prims->from != nullptr) {
      g->AdoptPrims(*prims->from, prims->begin, prims->end, prims->after);
    } else {
      const std::size_t begin = g->Scene().prims.size();
      if (loads != nullptr) DrawLoads2D(d, g, *loads);
      else DrawLoads2D(d, g, LayOutLoads2D(d, g, L, records, labelPxPerUnit));
      if (prims != nullptr) *prims = LoadPrims2D{g, begin, g->Scene().prims.size(), g->Scene().attr};
    }
    DrawDimensions2D(g, x, ymin, L, windowPxPerUnit);
  } else if (hasResult && mode >= kDrawSystemLoads && mode <= kDrawResultAbs) {
    CResultCurve curve;
    // The curve is no support: picking on it selects nothing.
    g->Method21(0, 0);
    if (PrepareResultCurve(d, mode, curve)) {
      // Under the system (a deep or bedded beam reaches far down): the
      // diagram's top edge with its labels and title (about 5 text heights)
      // a text height below the lowest thing drawn.
      const grum::kurvex::Box drawn = g->Scene().ContentBox();
      const float offset = curve.offset;
      auto place = [&](CResultCurve& c) {
        c.offset = offset;
        if (mode == kDrawSystemLoads && !drawn.empty) {
          const double h = c.textHeight, depth = (c.maxValue - c.minValue) * c.scale;
          const double room = drawn.y0 - 6.0 * h - depth;
          if (room < c.offset) c.offset = static_cast<float>(room);
        }
      };
      place(curve);
      if (g->ShownInWindow()) FitDiagramTextsToWindow(curve, *g, drawn, L, place);
      DrawResultDiagram(curve, g, g->ShownInWindow() ? kWindowTitleScale : 1.5);
    }
  }
}

}  // namespace

namespace {

void DrawSystem2DWith(const CGrumData& d, CKurvex2D* g, int mode, const LoadRecords& records) {
  if (!g) return;
  double pxPerUnit = 0.0;
  const std::vector<double> x = FieldBounds(d);
  if (g->ShownInWindow() && g->Width() > 0 && g->Height() > 0 && !x.empty() && x.back() > 0.0) {
    // The window shows the beam with the texts overhanging its ends, the
    // axis cross and margins: about one and a half times its length. A
    // result's diagram under the system makes the picture taller and the
    // scale smaller, so that the bedding labels would grow past their
    // fields: where there are any, a first drawing on a scratch device
    // finds the scale the window will show.
    pxPerUnit = (g->Width() - 2.0 * grum::kurvex::kBorderPx) / (1.5 * x.back());
    bool bedded = false;
    for (const auto& s : d.Bettung.Abschnitte) bedded = bedded || Num(s.Bettungsziffer) > 0.0;
    if (bedded && pxPerUnit > 0.0 && (mode == kDrawSystem || mode == kDrawSystemLoads)) {
      CKurvex2D scratch(g->Width(), g->Height());
      scratch.SetShownInWindow(true);
      // The loads' layout (their labels' rows: thousands of labels packed)
      // does not depend on the scale found: it is made once for both
      // drawings. A device that records its calls measures them itself.
      std::optional<LoadLayout2D> loads;
      if (mode == kDrawSystemLoads && (d.KurveX.empty() || d.KurveWerte.empty()))
        loads = LayOutLoads2D(d, &scratch, x.back(), records);
      // The loads' primitives, the bulk of the drawing, are the same in both.
      LoadPrims2D prims;
      DrawSystem2DAt(d, &scratch, mode, pxPerUnit, loads ? &*loads : nullptr, &prims);
      const double s = grum::kurvex::FitFrame(scratch.Scene().WorldRect(true), g->Width(), g->Height(), false).s;
      if (s > 0.0 && std::isfinite(s)) pxPerUnit = s;
      if (!g->IsRecording()) {
        DrawSystem2DAt(d, g, mode, std::max(0.0, pxPerUnit), loads ? &*loads : nullptr, &prims);
        return;
      }
    }
  }
  DrawSystem2DAt(d, g, mode, std::max(0.0, pxPerUnit), nullptr, nullptr, records);
  // The window raises texts below its least height at the scale it shows
  // the drawing at. Load labels laid out for a larger scale than that (long
  // labels overhanging both ends of the beam) would grow into each other
  // there: the loads are laid out again for the scale the drawing has.
  if (mode != kDrawSystemLoads || !g->ShownInWindow() || g->IsRecording() || pxPerUnit <= 0.0 ||
      (!d.KurveX.empty() && !d.KurveWerte.empty()))
    return;
  double labelPx = 0.0;
  for (int pass = 0; pass < 3; ++pass) {
    const double s = grum::kurvex::FitFrame(g->Scene().WorldRect(true), g->Width(), g->Height(), false).s;
    if (!(s > 0.0) || !std::isfinite(s) || LoadLabelHeight(*g, x.back(), labelPx) * s >= grum::kurvex::kMinWindowTextPx)
      return;
    labelPx = s;
    g->Clear();
    DrawSystem2DAt(d, g, mode, pxPerUnit, nullptr, nullptr, records, labelPx);
  }
}

}  // namespace

void DrawSystem2D(const CGrumData& d, CKurvex2D* g, int mode) { DrawSystem2DWith(d, g, mode, LoadRecords{}); }

void DrawSystem2D(const CGrumData& d, CKurvex2D* g, int mode, std::string_view inputs, std::size_t loadsAt) {
  DrawSystem2DWith(d, g, mode, LoadRecords(d, inputs, loadsAt));
}

// ---- 3D -------------------------------------------------------------------------------------------

namespace {

// Outline (y, z pairs, z downwards from the top edge) of a section with web
// width b, depth h and, for a T-beam, flange width bf and depth hf (m).
std::vector<float> Outline(bool tBeam, bool flangeBottom, double b, double h, double bf, double hf) {
  auto f = [](double v) { return static_cast<float>(v); };
  if (!tBeam) return {f(-b / 2), 0, f(b / 2), 0, f(b / 2), f(h), f(-b / 2), f(h)};
  if (!flangeBottom)
    return {f(-bf / 2), 0, f(bf / 2), 0, f(bf / 2), f(hf), f(b / 2), f(hf),
            f(b / 2),   f(h), f(-b / 2), f(h), f(-b / 2), f(hf), f(-bf / 2), f(hf)};
  return {f(-b / 2), 0,    f(b / 2),   0,    f(b / 2),   f(h - hf), f(bf / 2), f(h - hf),
          f(bf / 2), f(h), f(-bf / 2), f(h), f(-bf / 2), f(h - hf), f(-b / 2), f(h - hf)};
}

// What the 3D drawing's loads ask of the label packer.
constexpr double kLabelMargin3D = 0.01;

// The beam's plane y = 0 as the camera shows it. The picture's x is the
// plane's x scaled, its y mixes x and the height above the beam, so each
// point of the picture is the picture of one point (x, height) of the plane:
// a text, an arrow across the beam or a moment vector, wherever it lies in
// space, takes that part of the plane whose picture it covers, and boxes
// that do not overlap in the plane do not overlap in the picture.
class BeamPlaneView {
 public:
  explicit BeamPlaneView(const grum::kurvex::Camera& camera) {
    Set(camera);
    // A camera that looks along the beam or from above leaves the plane
    // without height: the drawing's own view then sets the boxes.
    if (!(std::abs(right_.x) > 0.2 && std::abs(up_.z) > 0.2)) Set(grum::kurvex::Camera{});
  }
  // The picture of a point (x, y, z), y up.
  grum::kurvex::Pt Picture(const grum::kurvex::P3& p) const {
    return {right_.x * p.x + right_.y * p.y + right_.z * p.z, up_.x * p.x + up_.y * p.y + up_.z * p.z};
  }
  // How long a unit along the beam, and a unit of height above it, look in
  // the picture.
  double AlongScale() const { return right_.x; }
  double HeightScale() const { return -up_.z; }
  // The point (x, height above the beam) of the plane shown at a point of
  // the picture.
  void ToPlane(const grum::kurvex::Pt& q, double& x, double& height) const {
    x = q.x / right_.x;
    height = (q.y - up_.x * x) / -up_.z;
  }

 private:
  void Set(const grum::kurvex::Camera& c) {
    constexpr double kDeg = 3.14159265358979323846 / 180.0;
    const double az = c.azimuthDeg * kDeg, el = c.elevationDeg * kDeg;
    // As the device's camera: the eye from the front, left and above, z down.
    const grum::kurvex::P3 fwd{-std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el)};
    const double n = std::hypot(fwd.y, fwd.x);
    right_ = {fwd.y / n, -fwd.x / n, 0.0};
    up_ = {fwd.y * right_.z - fwd.z * right_.y, fwd.z * right_.x - fwd.x * right_.z, fwd.x * right_.y - fwd.y * right_.x};
  }
  grum::kurvex::P3 right_, up_;
};

// What a load draws, its reference (the point of a point load, the base line
// of a line load) at height 0 over the beam's axis.
struct LoadSymbol3D {
  bool line = false;
  double x0 = 0.0, x1 = 0.0;  // the base line, or x0 the point
  float dir[3] = {0, 0, 0};
  double o1 = 0.0, o2 = 0.0;  // line load: ordinates; point load: o1 the arrow's signed length
  std::string t1, t2;         // labels: the ends', or the force's
  bool moment = false;
  float vec[3] = {0, 0, 0};  // moment vector
  std::string torque;
};

// The part of the beam's plane a load's picture covers.
struct PlaneExtent {
  double x0 = 1e300, x1 = -1e300, h0 = 1e300, h1 = -1e300;
  void Add(double x, double h) {
    x0 = std::min(x0, x), x1 = std::max(x1, x), h0 = std::min(h0, h), h1 = std::max(h1, h);
  }
  bool Empty() const { return x0 > x1; }
};

struct Loads3D {
  double L, pmax, a, labelHeight, labelRoom;
  const CGrumData& d;
  BeamPlaneView view;
  Loads3D(const CGrumData& data, double length, const grum::kurvex::Camera& camera)
      : L(length), pmax(LoadScale(data)), a(0.06 * length), labelHeight(length / 50.0), labelRoom(1.5 * labelHeight),
        d(data), view(camera) {}
  // Ordinates as in the 2D drawing: at least a quarter of the arrow length,
  // so a small load beside a large one stays visible; the sign kept.
  double Ordinate(double v) const {
    if (v == 0.0) return 0.0;
    return std::copysign(0.75 * a * (pmax > 0.0 ? std::abs(v) / pmax : 0.0) + 0.25 * a, v);
  }
  // The load's box and symbol, false when the load is not drawn. Each row
  // holds a symbol and its labels above it; where they reach beyond that
  // (long labels of a short load, a moment's vector across the beam and its
  // label) the box grows to hold all of it.
  bool Box(const CLoad& l, LabelBox3D& box, LoadSymbol3D* symbol = nullptr) const {
    const double offset = l.offset.GetValue(), length = l.length.GetValue();
    const double v0 = l.val0.GetValue(), v1 = l.val1.GetValue();
    if (!Finite(offset) || !Finite(length) || !Finite(v0) || !Finite(v1)) return false;
    const double xs = d.GetFieldStartX(l.node) + offset;
    LoadSymbol3D s;
    s.dir[LoadAxis(l)] = 1.0f;
    s.x0 = xs;
    if (l.ltype == kLoadUniform || l.ltype == kLoadLinear || l.ltype == kLoadTrapezoid) {
      if (length == 0.0) return false;
      const double e1 = l.ltype == kLoadUniform ? v0 : v1;
      s.line = true;
      s.x1 = xs + length;
      s.o1 = Ordinate(v0);
      s.o2 = Ordinate(e1);
      s.t1 = grum::Format("%s kN/m", Fixed1(v0).c_str());
      s.t2 = grum::Format("%s kN/m", Fixed1(e1).c_str());
      // End labels too long for a short load would lie on each other: one
      // label in the middle names both values.
      if (s.t1 != s.t2 && LabelsMeet(s))
        s.t1 = s.t2 = grum::Format("%s bis %s kN/m", Fixed1(v0).c_str(), Fixed1(e1).c_str());
      box = {xs + 0.1, xs + length - 0.1, 0.5 * a + std::max(std::abs(s.o1), std::abs(s.o2)) + labelRoom};
      // A load acting upwards hangs its ordinates below its base line: the
      // line goes up by them, so the symbol stays inside its own row.
      box.foot = box.firstRowFoot = std::max(0.0, -std::min(s.o1, s.o2));
    } else if (l.ltype == kLoadPoint) {
      s.moment = v1 != 0.0 && ShowsMoment(l) && pmax > 0.0;
      s.o1 = Ordinate(v0);
      s.t1 = grum::Format("%s kN", Fixed1(v0).c_str());
      if (s.moment) {
        // A force along z turns about y, one along y about z, one along x about x.
        const int axis = LoadAxis(l), momentAxis = axis == 2 ? 1 : (axis == 1 ? 2 : 0);
        // At least half an arrow long, so that a small moment beside a
        // large force is seen and its label stands clear of the arrow.
        s.vec[momentAxis] = static_cast<float>(std::copysign(std::max(std::abs(v1) * (L / 30.0) / pmax, 0.5 * a), v1));
        s.torque = grum::Format("%s kNm", Fixed1(v1).c_str());
      }
      // A moment's label lying on the force's (a short arrow, a short
      // vector) joins it; the vector is drawn without a label of its own.
      if (v0 != 0.0 && s.moment && LabelsMeet(s)) {
        s.t1 += ", " + s.torque;
        s.torque.clear();
      }
      double lo = xs - 0.1 * a, hi = xs + 0.1 * a;
      if (v0 != 0.0) {
        const double w = grum::kurvex::MeasureText(s.t1).width * labelHeight;
        lo = std::min(lo, xs - w / 2.0);
        hi = std::max(hi, xs + w / 2.0);
      }
      if (s.moment) hi = std::max(hi, xs + grum::kurvex::MeasureText(s.torque).width * labelHeight);
      box = {lo, hi, 0.5 * a + std::abs(s.o1) + labelRoom};
    } else {
      return false;
    }
    const PlaneExtent e = Extent(s);
    if (!e.Empty()) {
      const double bottom = std::min(0.0, e.h0 + box.foot), top = std::max(box.rowHeight, e.h1 + box.foot);
      box.lo = std::min(box.lo, e.x0);
      box.hi = std::max(box.hi, e.x1);
      box.firstRowFoot = box.foot;
      box.foot -= bottom;
      box.rowHeight = top - bottom;
    }
    if (symbol) *symbol = std::move(s);
    return true;
  }

 private:
  grum::kurvex::P3 At(double x, double z, const float* dir, double along) const {
    return {x - dir[0] * along, -dir[1] * along, z - dir[2] * along};
  }
  // The box of a label in the picture, as the device writes it at a point.
  grum::kurvex::Box TextBox(const grum::kurvex::P3& p, const std::string& text, int hAlign, int vAlign) const {
    grum::kurvex::Box b;
    if (text.empty()) return b;
    grum::kurvex::Shape t;
    t.kind = grum::kurvex::Shape::kText;
    t.pts = {view.Picture(p)};
    t.text = text;
    t.height = static_cast<float>(labelHeight);
    t.hAlign = hAlign;
    t.vAlign = vAlign;
    grum::kurvex::Pt q[4];
    grum::kurvex::TextCorners(t, q);
    for (const grum::kurvex::Pt& c : q) b.Add(c.x, c.y);
    return b;
  }
  // Where the device writes a symbol's labels: a line load's at the ends of
  // its band, running back towards the start (one at the end when both read
  // the same), a force's beyond the tail of its arrow, a moment's beside the
  // end of its vector.
  std::vector<std::pair<grum::kurvex::Box, int>> Labels(const LoadSymbol3D& s) const {
    std::vector<std::pair<grum::kurvex::Box, int>> out;
    const double gap = 0.3 * static_cast<float>(labelHeight);
    if (s.line) {
      if (s.t2.empty() || s.t2 == s.t1) {
        out.push_back({TextBox(At(s.x1, 0.0, s.dir, s.o2 + gap), s.t1, 2, 0), 0});
      } else {
        out.push_back({TextBox(At(s.x0, 0.0, s.dir, s.o1 + gap), s.t1, 2, 0), 0});
        out.push_back({TextBox(At(s.x1, 0.0, s.dir, s.o2 + gap), s.t2, 2, 0), 1});
      }
      return out;
    }
    if (s.o1 != 0.0) out.push_back({TextBox(At(s.x0, 0.0, s.dir, std::abs(s.o1) + gap), s.t1, 1, 0), 0});
    const double n = std::sqrt(double(s.vec[0]) * s.vec[0] + double(s.vec[1]) * s.vec[1] + double(s.vec[2]) * s.vec[2]);
    if (s.moment && n > 0.0) {
      const double k = 1.0 + gap / n;
      out.push_back({TextBox({s.x0 + s.vec[0] * k, s.vec[1] * k, s.vec[2] * k}, s.torque, 0, 1), 1});
    }
    return out;
  }
  // Whether a symbol's own two labels would lie on each other (a little
  // apart counts as meeting, so that they stay legible).
  bool LabelsMeet(const LoadSymbol3D& s) const {
    const auto labels = Labels(s);
    if (labels.size() < 2) return false;
    const grum::kurvex::Box &a = labels[0].first, &b = labels[1].first;
    const double room = 0.1 * labelHeight;
    return !a.empty && !b.empty && a.x0 < b.x1 + room && b.x0 < a.x1 + room && a.y0 < b.y1 + room && b.y0 < a.y1 + room;
  }
  void AddPicturePoint(PlaneExtent& e, const grum::kurvex::Pt& q) const {
    double x = 0.0, h = 0.0;
    view.ToPlane(q, x, h);
    e.Add(x, h);
  }
  // Adds an arrow as the device draws it: its head in the picture, `head`
  // long (at most 0.6 of the arrow) and a third of that wide each side.
  void AddArrow(PlaneExtent& e, const grum::kurvex::P3& from, const grum::kurvex::P3& to, double head) const {
    const grum::kurvex::Pt a = view.Picture(from), b = view.Picture(to);
    AddPicturePoint(e, a);
    AddPicturePoint(e, b);
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    if (!(l > 0.0)) return;
    const double ux = (b.x - a.x) / l, uy = (b.y - a.y) / l, hd = std::min(head, 0.6 * l);
    const grum::kurvex::Pt base{b.x - ux * hd, b.y - uy * hd};
    AddPicturePoint(e, {base.x - uy * hd / 3.0, base.y + ux * hd / 3.0});
    AddPicturePoint(e, {base.x + uy * hd / 3.0, base.y - ux * hd / 3.0});
  }
  // The picture of a symbol's labels and moment vector, in the plane, the
  // reference at height 0. The arrows of forces and line loads keep to the
  // row's own box: line loads end to end share a row, their end arrows
  // touching.
  PlaneExtent Extent(const LoadSymbol3D& s) const {
    PlaneExtent e;
    // The plane's boxes are whole hundredths of a unit: a little room so
    // that a box cut down to them still holds its labels.
    const double pad = 0.01 + 0.05 * labelHeight;
    for (const auto& [b, which] : Labels(s)) {
      if (b.empty) continue;
      for (const grum::kurvex::Pt& c : {grum::kurvex::Pt{b.x0, b.y0}, grum::kurvex::Pt{b.x1, b.y0},
                                        grum::kurvex::Pt{b.x0, b.y1}, grum::kurvex::Pt{b.x1, b.y1}}) {
        double x = 0.0, h = 0.0;
        view.ToPlane(c, x, h);
        e.Add(x - pad, h - pad);
        e.Add(x + pad, h + pad);
      }
    }
    if (s.moment) {
      const grum::kurvex::P3 at{s.x0, 0.0, 0.0}, end{s.x0 + s.vec[0], s.vec[1], s.vec[2]};
      AddArrow(e, at, end, static_cast<float>(L / 200.0));
    }
    return e;
  }
};

}  // namespace

std::vector<LabelBox3D> LoadLabelBoxes3D(const CGrumData& d) {
  std::vector<LabelBox3D> out;
  const std::vector<double> x = FieldBounds(d);
  if (x.empty()) return out;
  // The device's camera, as a drawing starts with it.
  const Loads3D loads(d, static_cast<float>(x.back()), grum::kurvex::Camera{});
  for (const CLoad& l : d.Lasten)
    if (LabelBox3D box; loads.Box(l, box)) out.push_back(box);
  return out;
}

void DrawSystem3D(const CGrumData& d, CKurvex3D* g) {
  if (!g) return;
  const std::vector<double> x = FieldBounds(d);
  if (x.empty()) return;
  const float L = static_cast<float>(x.back());
  const int nF = d.FieldCount();
  auto f = [](double v) { return static_cast<float>(v); };

  double ksmax = 0.0;
  for (const auto& s : d.Bettung.Abschnitte) ksmax = std::max(ksmax, Num(s.Bettungsziffer));

  // Beam bodies.
  double wmax = 0.0, dmax = 0.0;
  for (int i = 0; i < nF; ++i) {
    const CGrumData::CQuer* q = Section(d, i);
    if (!q) continue;
    const bool t = q->type != 0, bottom = q->lage != 0, haunch = q->art == 1;
    const double b0 = Num(q->breite) * 0.01, h0 = Num(q->hoehe) * 0.01;
    const double bf0 = Num(q->flanschbreite) * 0.01, hf0 = Num(q->flanschhoehe) * 0.01;
    const double b1 = haunch ? Num(q->breite1) * 0.01 : b0, h1 = haunch ? Num(q->hoehe1) * 0.01 : h0;
    const double bf1 = haunch ? Num(q->flanschbreite1) * 0.01 : bf0, hf1 = haunch ? Num(q->flanschhoehe1) * 0.01 : hf0;
    wmax = std::max({wmax, b0, b1, t ? bf0 : 0.0, t ? bf1 : 0.0});
    dmax = std::max({dmax, h0, h1});
    g->Method16(DrawingColor(5), 0, "", 0, 0.0f);
    const std::vector<float> o0 = Outline(t, bottom, b0, h0, bf0, hf0), o1 = Outline(t, bottom, b1, h1, bf1, hf1);
    const int hs = g->Method5(static_cast<int>(o0.size() / 2), o0.data());
    const int he = g->Method5(static_cast<int>(o1.size() / 2), o1.data());
    const float p0[3] = {f(x[static_cast<std::size_t>(i)]), 0, 0}, p1[3] = {f(x[static_cast<std::size_t>(i) + 1]), 0, 0};
    g->Method6(p0, p1, hs, he, 0.0f);
  }

  // Bedding bands under the beam, their depth scaled by ks, and their labels.
  const BeamPlaneView plane(g->Scene().camera);
  double lowestLabel = 1e300;
  const auto& sections = d.Bettung.Abschnitte;
  for (std::size_t si = 0; si < sections.size(); ++si) {
    const auto& s = sections[si];
    const double ks = Num(s.Bettungsziffer);
    if (!(ks > 0.0) || !(ksmax > 0.0)) continue;
    const double depth = ks / ksmax * L / 20.0;
    for (int i = std::max(0, s.StartPos); i < std::min(nF, s.EndPos); ++i) {
      // A field on several sections is bedded on the last, as calculated.
      bool later = false;
      for (std::size_t sj = si + 1; sj < sections.size() && !later; ++sj)
        later = sections[sj].StartPos <= i && i < sections[sj].EndPos;
      if (later) continue;
      const CGrumData::CQuer* q = Section(d, i);
      if (!q) continue;
      double h0 = 0.0, h1 = 0.0;
      FieldDepths(*q, h0, h1);
      const float x0 = f(x[static_cast<std::size_t>(i)]), x1 = f(x[static_cast<std::size_t>(i) + 1]);
      const float band[12] = {x0, 0, f(h0), x1, 0, f(h1), x1, 0, f(h1 + depth), x0, 0, f(h0 + depth)};
      g->Method16(kBeddingColor | kFlag1, 1, "", 0, 0.0f);
      g->DrawPolygonPtr(4, band, 1);
      g->Method16(kBeddingColor, 1, "Arial", 12, L / 50.0f);
      g->Method41(band + 9, band + 6, L / 50.0f, "", 1);
      // The label under the springs' ground line (the device's springs are
      // max(1.5 text heights, 0.06 field) long): the text runs level in the
      // picture while the line rises to the right, so a label centred under
      // it would lie on its springs. Across it run the extension lines of
      // the field's dimensions from the field's ends towards the viewer:
      // the label keeps between them, smaller on a field too short for it.
      const std::string label = grum::Format("ks=%.1f [kN/m\xC2\xB3]", ks);
      const grum::kurvex::TextExtent e = grum::kurvex::MeasureText(label);
      const double span = x1 - x0, springs = std::max(1.5 * (L / 50.0f), 0.06 * span);
      auto ground = [&](double at) {
        const double t = span > 0.0 ? std::clamp((at - x0) / span, 0.0, 1.0) : 0.0;
        return plane.Picture({at, 0.0, h0 + depth + springs + t * (h1 - h0)});
      };
      const grum::kurvex::Pt out = plane.Picture({0.0, -1.0, 0.0});
      // Where an extension line from the beam's bottom at x is at height y of the picture.
      auto extension = [&](double at, double y) {
        const grum::kurvex::Pt p = plane.Picture({at, 0.0, dmax});
        return out.y != 0.0 ? p.x + out.x * (y - p.y) / out.y : p.x;
      };
      double th = L / 50.0f, xa = x0, baseline = 0.0;
      for (int pass = 0; pass < 3; ++pass) {
        const double xe = xa + e.width * th / plane.AlongScale();
        baseline = std::min(ground(xa).y, ground(xe).y) - (0.3 + e.ascent) * th;
        const double m = 0.3 * th;
        const double left = extension(x0, baseline - e.descent * th) + m;
        const double right = extension(x1, baseline + e.ascent * th) - m;
        if (e.width * th > right - left && right > left && e.width > 0.0) th = (right - left) / e.width;
        xa = left / plane.AlongScale();
      }
      const double xe = xa + e.width * th / plane.AlongScale();
      // Back from the picture to the point (xa, 0, z) whose picture has that height.
      const double za = (plane.Picture({xa, 0.0, 0.0}).y - baseline) / plane.HeightScale();
      const float at[3] = {f(xa), 0, f(za)};
      g->Method16(kBeddingColor, 1, "Arial", 12, f(th));
      g->Method17(at, label);
      // The lowest point of the label's box, as a height in the beam's plane.
      double lx = 0.0, lh = 0.0;
      plane.ToPlane({xe * plane.AlongScale(), baseline - e.descent * th}, lx, lh);
      lowestLabel = std::min(lowestLabel, lh);
    }
  }

  // Supports with their springs.
  g->Method16(kSupport3DColor, 0, "", 0, 0.0f);
  for (int k = 0; k <= nF && static_cast<std::size_t>(k) < d.Lager.size(); ++k) {
    // Support k stands under the start of field k, the last one under the end of the last field.
    const int field = k < nF ? k : nF - 1;
    const CGrumData::CQuer* q = Section(d, field);
    double h0 = 0.0, h1 = 0.0;
    if (q) FieldDepths(*q, h0, h1);
    const CSupport& s = d.Lager[static_cast<std::size_t>(k)];
    // Support 0 at the start depth of field 0; support k > 0 at the end depth of field k - 1.
    double z = h0;
    if (k > 0) {
      const CGrumData::CQuer* before = Section(d, k - 1);
      double b0 = 0.0, b1 = 0.0;
      if (before) FieldDepths(*before, b0, b1);
      z = b1;
    }
    const float pt[3] = {f(x[static_cast<std::size_t>(k)]), 0, f(z)};
    const float trans[3] = {0, 0, f(Restraint(s.cz, s.czTyp))};
    const float rot[3] = {0, f(Restraint(s.cmy, s.cmyTyp)), 0};
    // The symbol is 0.9 of its size wide: beside a short field it shrinks,
    // so that the symbols at both its ends keep apart.
    float size = L / 20.0f;
    for (int field : {k - 1, k})
      if (field >= 0 && field < nF)
        size = std::min(size, f(0.6 * (x[static_cast<std::size_t>(field) + 1] - x[static_cast<std::size_t>(field)])));
    if (!(size > 0.0f)) size = L / 20.0f;
    g->Method22(pt, trans, rot, size, 1);
  }

  // Loads, lifted by one packer so that they do not cover each other.
  const Loads3D loads(d, L, g->Scene().camera);
  g->Method16(kBeddingColor, 1, "Arial", 12, L / 50.0f);
  C1Tetris packer;
  for (const CLoad& l : d.Lasten) {
    LabelBox3D box;
    LoadSymbol3D s;
    if (!loads.Box(l, box, &s)) continue;
    const double lift = packer.PlaceLabelInRange(0.0, L, box.lo, box.hi, box.rowHeight, kLabelMargin3D);
    // In the first row a load stands on the beam: what it draws below its
    // row's foot lies over the beam, where no other load's box reaches (the
    // first row's boxes lie side by side, the others above it).
    const float z = f(-lift - (lift > 0.0 ? box.foot : box.firstRowFoot));
    if (s.line) {
      const float p0[3] = {f(s.x0), 0, z}, p1[3] = {f(s.x1), 0, z};
      g->Method14(p0, p1, s.dir, L / 200.0f, f(s.o1), f(s.o2), 5, s.t1, s.t2);
    } else {
      const float pt[3] = {f(s.x0), 0, z};
      if (s.o1 != 0.0) g->Method13(pt, s.dir, L / 200.0f, f(s.o1), s.t1);
      if (s.moment) g->Method21(pt, s.vec, L / 200.0f, s.torque, "", "");
    }
  }

  // Title and dimension lines.
  const std::string title =
      LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumData", "Elastisch gebetteter Balken") +
      grum::Format(" L = %.2f m", static_cast<double>(L));
  g->Method16(kTitle3DColor, 1, "Arial", 12, L / 25.0f);
  g->Method20(2, title);
  // Dimension figures at the height of the other labels; at the title's
  // height they would dwarf the beam.
  g->Method16(kTitle3DColor, 1, "Arial", 12, L / 50.0f);
  g->Method19(kTitle3DColor, 1, 2, 1.0f);
  const float z = f(dmax);
  const float dx[3] = {1, 0, 0};
  // In front of the beam; in front of the bedding labels too, so that no
  // dimension line runs through them: a line in front lies lower in the
  // picture, by the plane's height per unit across.
  double across = L / 12.0 + wmax * 0.5;
  if (lowestLabel < 1e300) {
    double x0 = 0.0, h0 = 0.0, x1 = 0.0, h1 = 0.0;
    plane.ToPlane(plane.Picture({0.0, 0.0, dmax}), x0, h0);
    plane.ToPlane(plane.Picture({0.0, -1.0, dmax}), x1, h1);
    // The dimension's figure stands above its line by about two text heights.
    const double perUnit = h0 - h1, need = h0 - (lowestLabel - 2.5 * (L / 50.0));
    if (perUnit > 0.0 && need / perUnit > across) across = need / perUnit;
  }
  // The device centres each figure on its field. Fields side by side that
  // are each too short for their figure would have them lie on each other:
  // they show their ticks, and their lengths are written once for the group
  // ("2 × 0.80", "0.80 + 0.50") on a line a step further out.
  const double th = L / 50.0;
  std::vector<std::string> figure(static_cast<std::size_t>(nF));
  std::vector<bool> fits(static_cast<std::size_t>(nF));
  for (int i = 0; i < nF; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    figure[k] = grum::rtf::FormatFixed(x[k + 1] - x[k], 2);
    fits[k] = grum::kurvex::MeasureText(figure[k]).width * th + 0.6 * th <= x[k + 1] - x[k];
  }
  const float yField = f(-across), yGroup = f(-(across + 2.2 * th));
  bool grouped = false;
  for (int i = 0; i < nF;) {
    std::size_t j = static_cast<std::size_t>(i);
    while (!fits[static_cast<std::size_t>(i)] && j + 1 < figure.size() && !fits[j + 1]) ++j;
    const std::size_t first = static_cast<std::size_t>(i);
    const bool group = j > first;
    for (std::size_t k = first; k <= j; ++k) {
      const float p[3] = {f(x[k]), 0, z}, q[3] = {f(x[k + 1]), 0, z}, r[3] = {f(x[k]), yField, z};
      g->Method18(p, q, r, dx, group ? " " : "");
    }
    if (group) {
      std::string text;
      if (std::all_of(figure.begin() + static_cast<std::ptrdiff_t>(first), figure.begin() + static_cast<std::ptrdiff_t>(j) + 1,
                      [&](const std::string& s) { return s == figure[first]; })) {
        text = std::to_string(j - first + 1) + " \xC3\x97 " + figure[first];
      } else if (j - first < 3) {
        for (std::size_t k = first; k <= j; ++k) text += (k == first ? "" : " + ") + figure[k];
      } else {
        // Many of different lengths: their number and the length they make.
        text = std::to_string(j - first + 1) + " Felder, zusammen " + grum::rtf::FormatFixed(x[j + 1] - x[first], 2);
      }
      const float p[3] = {f(x[first]), yField, z}, q[3] = {f(x[j + 1]), yField, z}, r[3] = {f(x[first]), yGroup, z};
      g->Method18(p, q, r, dx, text);
      grouped = true;
    }
    i = static_cast<int>(j) + 1;
  }
  const float yAll = f(-(across + (grouped ? 2.2 * th : 0.0) + L / 12.0));
  const float p[3] = {0, 0, z}, q[3] = {L, 0, z}, r[3] = {0, yAll, z};
  g->Method18(p, q, r, dx, "");
}

namespace {

class InputBytes {
 public:
  void Add(double v) { Raw(&v, sizeof v); }
  void Add(int v) { Raw(&v, sizeof v); }
  void Add(const CDouble& v) { Add(v.GetValue()); }
  void Add(const std::string& t) {
    Add(static_cast<int>(t.size()));
    bytes_.append(t);
  }
  void Add(const std::vector<double>& v) {
    Add(static_cast<int>(v.size()));
    Raw(v.data(), v.size() * sizeof(double));
  }
  // Room for `n` bytes more: the bytes of thousands of loads are written
  // into one buffer, not into one grown and copied again and again.
  void Reserve(std::size_t n) { bytes_.reserve(bytes_.size() + n); }
  std::string Take() { return std::move(bytes_); }
  std::size_t Size() const { return bytes_.size(); }

 private:
  void Raw(const void* p, std::size_t n) { bytes_.append(static_cast<const char*>(p), n); }
  std::string bytes_;
};

// What both drawings read: the beam, its sections, supports, bedding and
// loads, and the drawing colours; room for `more` bytes after them.
void AddBeam(InputBytes& in, const CGrumData& d, std::size_t more = 64, std::size_t* loadsAt = nullptr,
             bool* loadsPlain = nullptr) {
  constexpr std::size_t kInt = sizeof(int), kNum = sizeof(double);
  in.Reserve(17 * kInt + d.FeldLaengen.size() * kNum + d.Querschnitte.size() * (3 * kInt + 8 * kNum) +
             d.Lager.size() * 2 * (kInt + kNum) + d.Bettung.Abschnitte.size() * (2 * kInt + kNum) +
             d.Lasten.size() * (5 * kInt + 8 * kNum) + more);
  for (int i = 0; i < 13; ++i) in.Add(DrawingColor(i));
  in.Add(static_cast<int>(d.FeldLaengen.size()));
  for (const CDouble& l : d.FeldLaengen) in.Add(l);
  in.Add(static_cast<int>(d.Querschnitte.size()));
  for (const CGrumData::CQuer& q : d.Querschnitte) {
    in.Add(q.type), in.Add(q.art), in.Add(q.lage);
    for (const CDouble* v : {&q.breite, &q.breite1, &q.hoehe, &q.hoehe1, &q.flanschbreite, &q.flanschbreite1,
                             &q.flanschhoehe, &q.flanschhoehe1})
      in.Add(*v);
  }
  in.Add(static_cast<int>(d.Lager.size()));
  for (const CSupport& s : d.Lager) in.Add(s.cz), in.Add(s.czTyp), in.Add(s.cmy), in.Add(s.cmyTyp);
  in.Add(static_cast<int>(d.Bettung.Abschnitte.size()));
  for (const auto& s : d.Bettung.Abschnitte) in.Add(s.Bettungsziffer), in.Add(s.StartPos), in.Add(s.EndPos);
  in.Add(static_cast<int>(d.Lasten.size()));
  // One record per load, as LoadNumbers reads it.
  if (loadsAt != nullptr) *loadsAt = in.Size();
  bool plain = true;
  const auto isPlain = [](const CDouble& v) { return v.IsPlainNumber() && v.m_nStored == CDouble::Stored::Number; };
  for (const CLoad& l : d.Lasten) {
    in.Add(l.lc), in.Add(l.ltype), in.Add(l.node), in.Add(l.direction), in.Add(l.bHasDirection);
    in.Add(l.offset), in.Add(l.length);
    for (int i = 0; i < 6; ++i) in.Add(l.Value(i));
    if (loadsPlain != nullptr) {
      plain = plain && isPlain(l.offset) && isPlain(l.length);
      for (int i = 0; i < 6; ++i) plain = plain && isPlain(l.Value(i));
    }
  }
  if (loadsPlain != nullptr) *loadsPlain = plain;
}

}  // namespace

std::string SystemDrawingInputs2D(const CGrumData& d, int mode) {
  std::size_t loadsAt = 0;
  return SystemDrawingInputs2D(d, mode, loadsAt);
}

std::string SystemDrawingInputs2D(const CGrumData& d, int mode, std::size_t& loadsAt, bool* loadsPlain) {
  InputBytes in;
  in.Add(mode);
  AddBeam(in, d, (d.KurveX.size() + d.KurveWerte.size()) * sizeof(double) + d.Teil.size() * sizeof(int) + 64,
          &loadsAt, loadsPlain);
  in.Add(d.markiert);
  in.Add(d.KurveX);
  in.Add(d.KurveWerte);
  in.Add(static_cast<int>(d.Teil.size()));
  for (int t : d.Teil) in.Add(t);
  in.Add(d.KurvenLayout);
  in.Add(d.ErgebnisText);
  return in.Take();
}

std::string SystemDrawingInputs3D(const CGrumData& d) {
  InputBytes in;
  AddBeam(in, d);
  in.Add(LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumData", "Elastisch gebetteter Balken"));
  return in.Take();
}
