// The design situation whose combinations give the soil pressure: the one
// the soil-pressure envelope is formed of, and the one its captions, the
// results tree and the report name.
#pragma once

#include <string_view>

namespace grum::beam::data {

// By design code and the bedding page's choice (`strGeo`: "STR,GEO 1", the
// flag m_id_GZ2). The codes whose combinations follow the Eurocode without a
// ground situation of their own (EC2 and its French and British annexes)
// have the characteristic "Ed,rare" where the others have "GZ 2". "" for a
// code without one.
inline const char* SoilPressureSituation(int norm, bool strGeo) {
  switch (norm) {
    case 0:
    case 2: return strGeo ? "GZ 1B1" : "GZ 2";
    case 1:
    case 11:
    case 12: return strGeo ? "STR,GEO 1" : "Ed,rare";
    case 10: return strGeo ? "STR,GEO 1" : "GZ 2";
    default: return "";
  }
}

// The name of the bedding page's choice wherever it is shown (the page's
// buttons, the report's heading, messages): the situation as the design code
// names it, the choice's own name ("GZ 2", "STR,GEO 1") for a code without
// one. Only a caption: the stored choice and the situation texts compared
// stay as they are.
inline const char* SoilPressureChoiceName(int norm, bool strGeo) {
  const char* situation = SoilPressureSituation(norm, strGeo);
  return *situation != '\0' ? situation : strGeo ? "STR,GEO 1" : "GZ 2";
}

// Whether a combination of that situation feeds the soil-pressure envelope.
inline bool FeedsSoilPressure(std::string_view situation, int norm, bool strGeo) {
  const std::string_view soil = SoilPressureSituation(norm, strGeo);
  return !soil.empty() && situation == soil;
}

}  // namespace grum::beam::data
