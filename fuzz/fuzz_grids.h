// What the fuzz targets of the input grids share: text measured without a
// window, and the concrete the models they build take.
#pragma once

#include <string_view>

#include "beam/model/model_from_data.h"
#include "grid/core/grid_services.h"

namespace grum::fuzz {

// Every character 7 px wide, a line the font's height.
class FixedWidthMetrics : public TextMetrics {
 public:
  CSize TextExtent(const GridFont& font, std::string_view text) const override {
    return {7 * static_cast<int>(text.size()), font.height};
  }
};

// Ecm 30000 MN/m², G 12500 MN/m², 25 kN/m³.
inline grum::beam::ConcreteValues GridsConcrete() {
  grum::beam::ConcreteValues concrete;
  concrete.Ecm = 30000.0;
  concrete.G = 12500.0;
  concrete.gamma = 25.0;
  return concrete;
}

}  // namespace grum::fuzz
