// The system with its loads drawn into a device as the window draws it: started, drawn, redrawn, finished.
#pragma once

#include "beam/data/grumdata.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"

namespace grum::test {

inline void DrawSystemWithLoads(const CGrumData& g, CKurvex2D& k) {
  k.StartDrawing();
  DrawSystem2D(g, &k, kDrawSystemLoads);
  k.Redraw();
  k.FinishDrawing();
}

}  // namespace grum::test
