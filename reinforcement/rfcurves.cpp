// Required curves from the result elements of the position document, and the
// provided curves written back as result elements.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "docbase/results/result.h"
#include "platform/msg/msg.h"
#include "reinforcement/rfdata.h"
#include "reinforcement/rftext.h"

using grum::rf::Sprintf;
using grum::rf::Tr;

namespace {

// The element a result path names: each component the first child of that
// name. Paths written with titles that are no element names ("As oben") find
// the element under the name the result tree gives them.
RElem ResolveResultPath(RDoc doc, const std::string& path) {
  if (path.empty()) return 0;
  RElem e = RIDOZ_GetHandleByPath(doc, path);
  if (!e) {
    const std::string valid = RIDOZ_MakeValidElementName(path);
    if (valid != path) e = RIDOZ_GetHandleByPath(doc, valid);
  }
  return e;
}

// The n points of `stride` floats of a result element; false (after a
// message) when the stored bytes do not hold them.
bool ReadPoints(RElem e, const std::string& path, int stride, std::vector<float>& out) {
  const int n = RIDOZ_GetInt(e, "dataLength");
  const std::vector<unsigned char> bytes = RIDOZ_GetBinDataVector(e, "data");
  const std::size_t need = n > 0 ? static_cast<std::size_t>(n) * static_cast<std::size_t>(stride) * 4 : 0;
  if (n < 0 || bytes.size() < need) {
    MessageBox(Sprintf(Tr("Die Ergebniskurve \"%s\" ist beschädigt: %d Punkte angegeben, %d Byte Daten vorhanden. "
                          "Die Kurve wird nicht verwendet."),
                       path, n, static_cast<int>(bytes.size())),
               Tr("Bewehrung"), MB_OK | MB_ICONWARNING);
    return false;
  }
  // Bytes beyond the declared points are not part of the curve.
  const std::vector<unsigned char> used(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(need));
  const std::size_t count = need / 4;
  if (!UnpackFloats(used, count, out)) return false;
  // NaN in a value is the writer's mark for a point that could not be
  // designed; the caller takes it. Anything else not finite is damage.
  bool bad = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    float& f = out[i];
    if (!std::isfinite(f) && (i % static_cast<std::size_t>(stride) == 0 || !std::isnan(f))) {
      f = 0.0f;
      bad = true;
    }
  }
  if (bad) {
    MessageBox(Sprintf(Tr("Die Ergebniskurve \"%s\" enthält ungültige Zahlen; sie werden als 0 gelesen."), path),
               Tr("Bewehrung"), MB_OK | MB_ICONWARNING);
  }
  return true;
}

// The value at a not-designable point: 0 in the curve, its x in `gaps`.
double TakeGap(double x, double v, std::vector<double>* gaps) {
  if (!std::isnan(v)) return v;
  if (gaps) gaps->push_back(x);
  return 0.0;
}

}  // namespace

bool CRFData::ReadCurve(RDoc doc, const std::string& path, Curve& curve, std::vector<double>* gaps) {
  const RElem e = ResolveResultPath(doc, path);
  if (!e) {
    curve.clear();  // no element, no data
    return false;
  }
  if (RIDOZ_GetInt(e, "type") != 0) return false;
  std::vector<float> f;
  if (!ReadPoints(e, path, 2, f)) {
    curve.clear();
    return false;
  }
  if (gaps) gaps->clear();
  curve.assign(f.begin(), f.end());
  for (std::size_t i = 0; i + 1 < curve.size(); i += 2) curve[i + 1] = TakeGap(curve[i], curve[i + 1], gaps);
  return true;
}

bool CRFData::ReadTopBottomCurve(RDoc doc, const std::string& path, Curve& top, Curve& bottom,
                                 std::vector<double>* topGaps, std::vector<double>* bottomGaps) {
  const RElem e = ResolveResultPath(doc, path);
  if (!e) {
    top.clear();
    bottom.clear();
    return false;
  }
  const int type = RIDOZ_GetInt(e, "type");
  if (type != 0 && type != 2) return false;
  std::vector<float> f;
  if (!ReadPoints(e, path, type == 2 ? 3 : 2, f)) {
    top.clear();
    bottom.clear();
    return false;
  }
  top.clear();
  bottom.clear();
  if (topGaps) topGaps->clear();
  if (bottomGaps) bottomGaps->clear();
  if (type == 2) {
    for (std::size_t i = 0; i + 2 < f.size(); i += 3) {
      top.insert(top.end(), {f[i], std::fabs(TakeGap(f[i], f[i + 1], topGaps))});
      bottom.insert(bottom.end(), {f[i], std::fabs(TakeGap(f[i], f[i + 2], bottomGaps))});
    }
  } else {
    // One signed curve: hogging (negative) is the top face, sagging the bottom.
    for (std::size_t i = 0; i + 1 < f.size(); i += 2) {
      const double x = f[i], v = f[i + 1];
      if (std::isnan(v)) {  // no face to tell: neither is designed
        top.insert(top.end(), {x, TakeGap(x, v, topGaps)});
        bottom.insert(bottom.end(), {x, TakeGap(x, v, bottomGaps)});
      } else if (v >= 0.0) {
        bottom.insert(bottom.end(), {x, v});
        top.insert(top.end(), {x, 0.0});
      } else {
        top.insert(top.end(), {x, -v});
        bottom.insert(bottom.end(), {x, 0.0});
      }
    }
  }
  return true;
}

void CRFData::ReadFaceWidths(RDoc doc, Curve& top, Curve& bottom) {
  top.clear();
  bottom.clear();
  const RElem system = RIDOZ_GetHandleByPath(doc, "input\\system");
  if (!system) return;
  double x = 0.0;
  for (RElem f = RIDOZ_FindFirstChild(system, "field"); f; f = RIDOZ_FindNextChild(f, "field")) {
    if (RIDOZ_GetInt(f, "fieldNr") < 0) continue;  // the start support
    const double L = RIDOZ_GetDouble(f, "length");
    const RElem q = RIDOZ_FindFirstChild(f, "quer");
    if (!q || !(L > 0.0)) return;  // a broken system: the widths stay unknown
    const bool haunch = RIDOZ_GetInt(q, "art") == 1;
    const bool flanged = RIDOZ_GetInt(q, "type") == 1;
    const bool turned = flanged && RIDOZ_GetInt(q, "lage") == 1;
    const double b0 = RIDOZ_GetDouble(q, "breite"), bf0 = RIDOZ_GetDouble(q, "flanschbreite");
    const double b1 = haunch ? RIDOZ_GetDouble(q, "breite1") : b0;
    const double bf1 = haunch ? RIDOZ_GetDouble(q, "flanschbreite1") : bf0;
    // cm to m; the flange lies on the top face unless the section is turned.
    const double web[2] = {b0 * 0.01, b1 * 0.01};
    const double flange[2] = {(flanged ? bf0 : b0) * 0.01, (flanged ? bf1 : b1) * 0.01};
    const double* t = turned ? web : flange;
    const double* b = turned ? flange : web;
    if (!(t[0] > 0 && t[1] > 0 && b[0] > 0 && b[1] > 0)) {
      top.clear();
      bottom.clear();
      return;
    }
    top.insert(top.end(), {x, t[0], x + L, t[1]});
    bottom.insert(bottom.end(), {x, b[0], x + L, b[1]});
    x += L;
  }
}

double CRFData::FabricWidth(const Curve& required, double xa, double xe) const {
  // The narrowest width over the segments the range overlaps, at its ends and corners.
  auto narrowest = [&](const Curve& w) {
    double m = 0.0;
    bool found = false;
    for (std::size_t i = 0; i + 3 < w.size(); i += 2) {
      const double x0 = w[i], x1 = w[i + 2];
      if (!(x1 - x0 > kPosTol)) continue;
      const double lo = std::max(xa, x0), hi = std::min(xe, x1);
      if (hi - lo < (xe - xa > kPosTol ? kPosTol : -kPosTol)) continue;
      for (double x : {lo, hi}) {
        const double v = w[i + 1] + (w[i + 3] - w[i + 1]) * (x - x0) / (x1 - x0);
        m = found ? std::min(m, v) : v;
        found = true;
      }
    }
    return found ? m : -1.0;
  };
  double top = -1.0, bottom = -1.0;
  if (&required == &reqBotAS) {
    bottom = narrowest(widthBot);
  } else if (&required == &reqTopAS) {
    top = narrowest(widthTop);
  } else if (&required == &reqSymAS) {
    top = narrowest(widthTop);
    bottom = narrowest(widthBot);
  }
  if (top > 0 && bottom > 0) return std::min(top, bottom);
  if (top > 0) return top;
  if (bottom > 0) return bottom;
  return 1.0;
}

void CRFData::ReadRequiredAreas(RDoc doc) {
  ReadFaceWidths(doc, widthTop, widthBot);
  for (std::vector<double>* g : {&gapTopAS, &gapBotAS, &gapSymAS, &gapShearAS}) g->clear();
  if (pathReqTopAS.empty() && pathReqBotAS.empty()) {
    if (!pathReqTopBotAS.empty()) {
      ReadTopBottomCurve(doc, pathReqTopBotAS, reqTopAS, reqBotAS, &gapTopAS, &gapBotAS);
    } else {
      ReadCurve(doc, pathReqSymAS, reqSymAS, &gapSymAS);
    }
  } else {
    ReadCurve(doc, pathReqTopAS, reqTopAS, &gapTopAS);
    ReadCurve(doc, pathReqBotAS, reqBotAS, &gapBotAS);
  }
  ReadCurve(doc, pathReqShearAS, reqShearAS, &gapShearAS);
  // One set of bars serves both faces: without a curve of its own it has to
  // cover the larger of the two requirements.
  if (bSymetric != 0 && pathReqSymAS.empty()) {
    reqSymAS = EnvelopeCurve(reqTopAS, reqBotAS);
    gapSymAS = gapTopAS;
    gapSymAS.insert(gapSymAS.end(), gapBotAS.begin(), gapBotAS.end());
  }
}

CRFData::Curve CRFData::EnvelopeCurve(const Curve& a, const Curve& b) {
  if (a.size() < 2) return b.size() < 2 ? Curve{} : b;
  if (b.size() < 2) return a;
  Curve out;
  bool sameX = a.size() == b.size();
  for (std::size_t i = 0; sameX && i < a.size(); i += 2) sameX = a[i] == b[i];
  if (sameX) {
    // The usual case: both faces from one combined curve, jumps included.
    out = a;
    for (std::size_t i = 1; i < a.size(); i += 2) out[i] = std::max(a[i], b[i]);
    return out;
  }
  // Both curves at the positions of either, each interpolated (0 beyond its ends).
  auto at = [](const Curve& c, double x) {
    for (std::size_t i = 0; i + 3 < c.size(); i += 2) {
      const double x0 = c[i], x1 = c[i + 2];
      if (x >= x0 && x <= x1) return x1 > x0 ? c[i + 1] + (c[i + 3] - c[i + 1]) * (x - x0) / (x1 - x0) : c[i + 1];
    }
    return c.size() == 2 && x == c[0] ? c[1] : 0.0;
  };
  std::vector<double> xs;
  for (const Curve* c : {&a, &b})
    for (std::size_t i = 0; i + 1 < c->size(); i += 2) xs.push_back((*c)[i]);
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  for (double x : xs) out.insert(out.end(), {x, std::max(at(a, x), at(b, x))});
  return out;
}

bool CRFData::WriteProvidedCurve(RDoc doc, const std::string& /*reqPath*/, const std::string& exPath,
                                 const std::string& title, const Curve& curve) {
  if (curve.size() < 2 || exPath.empty()) return false;
  // The result tree names its elements validly; a title-like path is stored under those names.
  const std::string path = RIDOZ_MakeValidElementName(exPath);
  if (!RIDOZ_SetStringByPath(doc, path, "title", title)) return false;
  const RElem e = RIDOZ_GetHandleByPath(doc, path);
  if (!e) return false;
  const std::size_t n = curve.size() / 2;
  RIDOZ_SetInt(e, "bAbsolut", 1);
  RIDOZ_SetInt(e, "type", 0);
  RIDOZ_SetInt(e, "dataLength", static_cast<int>(n));
  RIDOZ_SetString(e, "unit", "cm²");
  const std::vector<float> f(curve.begin(), curve.begin() + static_cast<std::ptrdiff_t>(2 * n));
  const std::vector<unsigned char> bytes = PackFloats(f);
  return RIDOZ_SetBinData(e, "data", bytes.size(), bytes.data(), 1);
}

void CRFData::WriteProvidedCurves(RDoc doc) const {
  if (!pathReqTopAS.empty() && !pathExTopAS.empty() && !exTopAS.empty())
    WriteProvidedCurve(doc, pathReqTopAS, pathExTopAS, titleExTopAS, exTopAS);
  if (!pathReqBotAS.empty() && !pathExBotAS.empty() && !exBotAS.empty())
    WriteProvidedCurve(doc, pathReqBotAS, pathExBotAS, titleExBotAS, exBotAS);
  if (!pathReqTopBotAS.empty() && (!pathExTopAS.empty() || !pathExBotAS.empty()) &&
      (!exTopAS.empty() || !exBotAS.empty())) {
    WriteProvidedCurve(doc, pathReqTopBotAS, pathExTopAS, titleExTopAS, exTopAS);
    WriteProvidedCurve(doc, pathReqTopBotAS, pathExBotAS, titleExBotAS, exBotAS);
  }
  // The provided curve of a symmetric layout: at its own path, or, when it
  // has none, at the paths of both faces, which it serves.
  if (UsesSymmetric() && !exSymAS.empty()) {
    if (!pathExSymAS.empty()) {
      WriteProvidedCurve(doc, pathReqSymAS, pathExSymAS, titleExSymAS, exSymAS);
    } else if (bSymetric != 0) {
      WriteProvidedCurve(doc, pathReqSymAS, pathExTopAS, titleExTopAS, exSymAS);
      WriteProvidedCurve(doc, pathReqSymAS, pathExBotAS, titleExBotAS, exSymAS);
    }
  }
  if (!pathReqShearAS.empty() && !pathExShearAS.empty() && !exShearAS.empty())
    WriteProvidedCurve(doc, pathReqShearAS, pathExShearAS, titleExShearAS, exShearAS);
}
