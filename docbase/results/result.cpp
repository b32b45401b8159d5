#include "docbase/results/result.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "docbase/base/docbase_text.h"

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559, "curves are stored as IEEE floats");

// ---- binary form ------------------------------------------------------------------

namespace {

void PutLE32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

std::uint32_t GetLE32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::vector<unsigned char> PackFloats(const std::vector<float>& values) {
  std::vector<unsigned char> out(values.size() * 4);
  for (std::size_t i = 0; i < values.size(); ++i) PutLE32(&out[i * 4], std::bit_cast<std::uint32_t>(values[i]));
  return out;
}

std::vector<unsigned char> PackInts(const std::vector<std::int32_t>& values) {
  std::vector<unsigned char> out(values.size() * 4);
  for (std::size_t i = 0; i < values.size(); ++i) PutLE32(&out[i * 4], static_cast<std::uint32_t>(values[i]));
  return out;
}

bool UnpackFloats(const std::vector<unsigned char>& bytes, std::size_t count, std::vector<float>& out) {
  if (count > bytes.size() / 4 || bytes.size() != count * 4) return false;
  out.resize(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = std::bit_cast<float>(GetLE32(&bytes[i * 4]));
  return true;
}

bool UnpackInts(const std::vector<unsigned char>& bytes, std::size_t count, std::vector<std::int32_t>& out) {
  if (count > bytes.size() / 4 || bytes.size() != count * 4) return false;
  out.resize(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int32_t>(GetLE32(&bytes[i * 4]));
  return true;
}

// ---- the curve --------------------------------------------------------------------

int CResultCurve::StrideOf(int type) {
  switch (type) {
    case 0: return 2;
    case 1: return 7;
    case 2:
    case 3: return 3;
    default: return 0;
  }
}

CResultCurve::CResultCurve(const CResultCurve& other) { *this = other; }

CResultCurve& CResultCurve::operator=(const CResultCurve& o) {
  if (this == &o) return *this;
  values = o.values;
  extremePositions = o.extremePositions;
  poi = o.poi;
  minValue = o.minValue;
  maxValue = o.maxValue;
  xAtMin = o.xAtMin;
  xAtMax = o.xAtMax;
  offset = o.offset;
  scale = o.scale;
  labelSide = o.labelSide;
  titlePlace = o.titlePlace;
  showTitle = o.showTitle;
  bAbsolut = o.bAbsolut;
  bPerNode = o.bPerNode;
  type = o.type;
  bDefault = o.bDefault;
  title = o.title;
  path = o.path;
  unit = o.unit;
  lkNr = o.lkNr;
  resType = o.resType;
  nDigits = o.nDigits;
  textAngle = o.textAngle;
  leaderSide = o.leaderSide;
  textHeight = o.textHeight;
  gridLineCount = o.gridLineCount;
  textHeightGiven = o.textHeightGiven;
  // rangeMin and rangeMax belong to the curve they were widened on.
  return *this;
}

std::size_t CResultCurve::PointCount() const {
  const int s = Stride();
  return s > 0 ? values.size() / static_cast<std::size_t>(s) : 0;
}

void CResultCurve::ComputeExtremes() {
  const int s = Stride();
  if (type == 0 || type == 2 || type == 3) {
    minValue = 1e10f;
    maxValue = -1e10f;
    const std::size_t n = PointCount();
    const int valuesPerPoint = type == 0 ? 1 : 2;
    for (std::size_t p = 0; p < n; ++p) {
      const float x = values[p * s];
      for (int k = 1; k <= valuesPerPoint; ++k) {
        const float v = values[p * s + k];
        if (v < minValue) {
          minValue = v;
          xAtMin = x;
        }
        if (v > maxValue) {
          maxValue = v;
          xAtMax = x;
        }
      }
    }
    extremePositions.push_back(xAtMin);
    extremePositions.push_back(xAtMax);
  }
  // The diagram is drawn from its zero line: a range that does not contain
  // zero is widened to it.
  if (std::fabs(maxValue - minValue) < 0.0001f || (maxValue < 0 && minValue < 0) || (maxValue > 0 && minValue > 0)) {
    if (maxValue >= 0)
      minValue = 0.0f;
    else
      maxValue = 0.0f;
  }
}

void CResultCurve::ExtendRange(float v) {
  if (v < rangeMin) rangeMin = v;
  if (v > rangeMax) rangeMax = v;
}

namespace {

// Deviation of (x1, y1) from the straight line through (x0, y0) and (x2, y2),
// relative to `range`. A vertical neighbour pair (x0 == x2) has no line
// through it in the y(x) sense: a middle point on that same vertical between
// the two counts as lying on it, any other does not.
double LineDeviation(double x0, double y0, double x1, double y1, double x2, double y2, double range) {
  double d;
  if (x2 == x0) {
    const bool between = x1 == x0 && y1 >= std::min(y0, y2) && y1 <= std::max(y0, y2);
    d = between ? 0.0 : HUGE_VAL;
  } else {
    d = (y2 - y0) * (x1 - x0) / (x2 - x0) + y0 - y1;
  }
  return range != 0.0 && std::isfinite(range) ? d / range : d;
}

}  // namespace

void CResultCurve::Thin() {
  if (type != 0 && type != 2) return;
  const std::size_t s = static_cast<std::size_t>(Stride());
  const std::size_t n = PointCount();
  if (n < 3) return;
  const bool withMarks = poi.size() == n;
  const double rangeX = static_cast<double>(values[(n - 1) * s]) - values[0];
  const double rangeV = static_cast<double>(maxValue) - minValue;

  std::vector<float> kept(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(s));
  std::vector<std::int32_t> keptMarks;
  if (withMarks) keptMarks.push_back(poi[0]);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const float* p0 = &kept[kept.size() - s];
    const float* p1 = &values[i * s];
    const float* p2 = &values[(i + 1) * s];
    const double dx = rangeX != 0.0 && std::isfinite(rangeX) ? (static_cast<double>(p2[0]) - p1[0]) / rangeX : 0.0;
    bool remove;
    if (type == 0) {
      const double dev = LineDeviation(p0[0], p0[1], p1[0], p1[1], p2[0], p2[1], rangeV);
      remove = (std::fabs(dx) < 1e-6 && std::fabs(dev) < 1e-6) || std::fabs(dev) < std::fabs(dx) / 10;
    } else {
      const double dev1 = LineDeviation(p0[0], p0[1], p1[0], p1[1], p2[0], p2[1], rangeV);
      const double dev2 = LineDeviation(p0[0], p0[2], p1[0], p1[2], p2[0], p2[2], rangeV);
      remove = (std::fabs(dx) < 1e-6 && std::fabs(dev1) < 1e-6 && std::fabs(dev2) < 1e-6) ||
               (std::fabs(dev1) < std::fabs(dx) / 10 && std::fabs(dev2) < std::fabs(dx) / 10);
    }
    // A point of interest carries a label: it stays.
    if (remove && withMarks && poi[i] != 0) remove = false;
    if (remove) continue;
    kept.insert(kept.end(), p1, p1 + s);
    if (withMarks) keptMarks.push_back(poi[i]);
  }
  kept.insert(kept.end(), values.begin() + static_cast<std::ptrdiff_t>((n - 1) * s),
              values.begin() + static_cast<std::ptrdiff_t>(n * s));
  if (withMarks) keptMarks.push_back(poi[n - 1]);
  values = std::move(kept);
  if (withMarks) poi = std::move(keptMarks);
}

void CResultCurve::SplitAtZeroCrossings() {
  if (type == 0) {
    const std::size_t n = values.size() / 2;
    if (n < 2) return;
    std::vector<float> pts;
    std::vector<std::int32_t> marks;
    pts.reserve(values.size() + 16);
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const float x0 = values[2 * i], y0 = values[2 * i + 1];
      const float x1 = values[2 * i + 2], y1 = values[2 * i + 3];
      pts.push_back(x0);
      pts.push_back(y0);
      if (i < poi.size()) marks.push_back(poi[i]);
      if ((y0 < -0.0001f && y1 > 0.0001f) || (y0 > 0.0001f && y1 < -0.0001f)) {
        pts.push_back(x0 + (x1 - x0) * std::fabs(y0) / std::fabs(y1 - y0));
        pts.push_back(0.0f);
        marks.push_back(0);
      }
    }
    pts.push_back(values[2 * (n - 1)]);
    pts.push_back(values[2 * (n - 1) + 1]);
    if (poi.size() >= n) marks.push_back(poi[n - 1]);
    if (pts.size() > values.size()) {
      values = std::move(pts);
      // Marks stay one per point only when the curve had one per point.
      if (!poi.empty() && !marks.empty()) poi = std::move(marks);
    }
    return;
  }
  if (type == 2 && values.size() >= 4) {
    const std::size_t k = values.size() / 3;
    double sum = 0.0, largest = 0.0;
    for (std::size_t i = 0; i < k; ++i) {
      const double a = values[3 * i + 1], b = values[3 * i + 2];
      sum += std::fabs(a - b);
      largest = std::max({largest, std::fabs(a), std::fabs(b)});
    }
    if (largest / 100 > sum / static_cast<double>(k)) {
      // A mark naming the value that becomes zero names the one kept.
      for (std::size_t i = 0; i < k; ++i) {
        const bool negative = values[3 * i + 1] < 0;
        values[3 * i + (negative ? 2 : 1)] = 0.0f;
        if (i < poi.size() && poi[i] == (negative ? 3 : 2)) poi[i] = negative ? 2 : 3;
      }
    }
  }
}

bool CResultCurve::WriteXml(RElem parent) const {
  const int s = Stride();
  if (s == 0 || parent == 0) return false;
  const RElem e = FindOrAddResultElement(parent, path.empty() ? std::string_view(title) : std::string_view(path));
  if (e == 0) return false;
  const std::size_t n = PointCount();
  std::vector<float> whole(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n * s));
  RIDOZ_SetString(e, "unit", unit);
  RIDOZ_SetInt(e, "nDigits", nDigits);
  RIDOZ_SetInt(e, "dataLength", static_cast<int>(n));
  const std::vector<unsigned char> bytes = PackFloats(whole);
  RIDOZ_SetBinData(e, "data", bytes.size(), bytes.data(), 0);
  RIDOZ_SetInt(e, "type", type);
  RIDOZ_SetInt(e, "resType", resType);
  // What the reader takes besides, so that a written curve reads back whole.
  RIDOZ_SetInt(e, "default", bDefault);
  RIDOZ_SetInt(e, "bAbsolut", bAbsolut);
  RIDOZ_SetInt(e, "lkNr", lkNr);
  if (poi.size() == n && n > 0) {
    const std::vector<unsigned char> marks = PackInts(poi);
    RIDOZ_SetBinData(e, "poi", marks.size(), marks.data(), 0);
  } else {
    RIDOZ_DeleteAttr(e, "poi");
  }
  return true;
}

RElem FindOrAddResultElement(RElem parent, std::string_view path) {
  RElem e = parent;
  for (;;) {
    const std::size_t cut = path.find('\\');
    const std::string_view head = path.substr(0, cut);
    const std::string name = RIDOZ_MakeValidElementName(head);
    // Titles that map to one element name stay apart: the title decides.
    RElem child = RIDOZ_FindFirstChildWithAttr(e, "title", head);
    while (child != 0 && RIDOZ_GetElementName(child) != name) child = RIDOZ_FindNextChildWithAttr(child, "title", head);
    if (child == 0) child = RIDOZ_AddChildElement(e, name);
    if (child == 0) return 0;
    RIDOZ_SetString(child, "title", head);
    e = child;
    if (cut == std::string_view::npos) return e;
    path.remove_prefix(cut + 1);
  }
}

// ---- reading one element of the result tree ----------------------------------------

ResultElementKind ReadResultElement(RElem elem, const std::string& parentPath, int nNode, CResultCurve& c,
                                    std::string& warning) {
  using grum::docbase::Sprintf;
  using grum::docbase::Tr;
  c = CResultCurve();
  warning.clear();
  c.type = RIDOZ_GetInt(elem, "type");
  if (c.type == -1) return ResultElementKind::kSkipped;
  c.bDefault = RIDOZ_GetInt(elem, "default");
  c.nDigits = RIDOZ_GetIntWithDefault(elem, "nDigits", 2);
  const bool hasTitle = RIDOZ_HasAttr(elem, "title");
  c.title = RIDOZ_GetString(elem, "title");
  c.unit = RIDOZ_GetString(elem, "unit");
  if (c.unit == "-") c.unit.clear();
  c.bAbsolut = RIDOZ_GetInt(elem, "bAbsolut");
  c.lkNr = RIDOZ_GetIntWithDefault(elem, "lkNr", -1);
  c.resType = RIDOZ_GetIntWithDefault(elem, "resType", -1);
  c.path = parentPath.empty() ? c.title : parentPath + "\\" + c.title;

  const bool hasLength = RIDOZ_HasAttr(elem, "dataLength");
  const long long length = RIDOZ_GetInt(elem, "dataLength");
  const bool hasData = RIDOZ_HasAttr(elem, "data");
  const bool hasPoi = RIDOZ_HasAttr(elem, "poi");
  // A length of 0 gives no curve: the element is a group, as it always was.
  if (!hasTitle || !hasLength || length == 0 || (!hasData && !hasPoi)) return ResultElementKind::kGroup;

  const int stride = CResultCurve::StrideOf(c.type);
  if (stride == 0) {
    warning = Sprintf(Tr("BaseData", "Ergebniskurve '%s' wird übersprungen: unbekannter Typ %d."), c.path, c.type);
    return ResultElementKind::kSkipped;
  }
  if (length < 0) {
    warning = Sprintf(Tr("BaseData", "Ergebniskurve '%s' wird übersprungen: ungültige Datenlänge %d."), c.path,
                      static_cast<int>(length));
    return ResultElementKind::kSkipped;
  }
  const std::size_t points = static_cast<std::size_t>(length);
  c.bPerNode = length == nNode ? 1 : 0;
  auto wrongLength = [&](const char* attr, std::size_t have, std::size_t want) {
    warning = Sprintf(Tr("BaseData", "Ergebniskurve '%s' wird übersprungen: '%s' hat %d Bytes statt %d "
                                     "(Datenlänge %d, Typ %d)."),
                      c.path, attr, static_cast<long long>(have), static_cast<long long>(want),
                      static_cast<int>(length), c.type);
    return ResultElementKind::kSkipped;
  };
  // The length each binary attribute declares is checked against what the
  // curve needs before anything is decoded, inflated or allocated; then the
  // data are decoded into exactly that many bytes. A curve of marks only gets
  // its zero values once the marks have shown that the length is real.
  const std::size_t floats = points * static_cast<std::size_t>(stride);
  std::vector<unsigned char> bytes;
  // Reads `want` bytes of `attr` into `bytes`; a warning and false otherwise.
  auto read = [&](const char* attr, std::size_t want) {
    const std::size_t have = RIDOZ_GetBinDataDeclaredLength(elem, attr);
    if (have != want) {
      wrongLength(attr, have, want);
      return false;
    }
    bytes.resize(want);
    if (!RIDOZ_GetBinDataExact(elem, attr, bytes.data(), want)) {
      warning = Sprintf(Tr("BaseData", "Ergebniskurve '%s' wird übersprungen: '%s' ist beschädigt."), c.path, attr);
      return false;
    }
    return true;
  };
  if (hasPoi) {
    if (!read("poi", points * 4)) return ResultElementKind::kSkipped;
    UnpackInts(bytes, points, c.poi);
  }
  if (hasData) {
    if (!read("data", floats * 4)) return ResultElementKind::kSkipped;
    UnpackFloats(bytes, floats, c.values);
  } else {
    c.values.assign(floats, 0.0f);
  }
  c.ComputeExtremes();
  if (c.resType == -1) c.SplitAtZeroCrossings();
  return ResultElementKind::kCurve;
}
