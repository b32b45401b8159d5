#include "output/report/picture_frame.h"

#include <algorithm>
#include <cmath>

#include "beam/data/grumdata.h"
#include "platform/kurvex/kurvex2d.h"

namespace grum::report {

double BeamLength(const CGrumData& d) {
  double L = 0.0;
  for (const CDouble& l : d.FeldLaengen) {
    const double v = l.GetValue();
    if (std::isfinite(v) && v > 0.0) L += v;
  }
  return std::isfinite(L) ? L : 0.0;
}

void FrameAlongBeam(CKurvex2D* g, double L) {
  if (g == nullptr || !(L > 0.0) || !std::isfinite(L)) return;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  g->Method34(0.0, 0.0, 0.0, 0.0);
  g->GetWorldRect(x1, y1, x2, y2);
  if (!(x2 > x1) || !(y2 > y1)) return;
  g->Method34(std::min(x1, -kFrameLeft * L), y1, std::max(x2, (1.0 + kFrameRight) * L), y2);
}

}  // namespace grum::report
