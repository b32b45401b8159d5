// The one limit on the number of load combinations of a position: the
// action dialog forms no more, and the calculation reads no more.
#pragma once

namespace grum::loads {

inline constexpr int kMaxCombinations = 10000;

// What an engineer can do about too many combinations.
inline constexpr const char* kFewerCombinations =
    "Weniger Kombinationen ergeben sich, wenn Lastfälle, die stets zusammen wirken, einer Einwirkung zugeordnet "
    "werden oder sich ausschließende Einwirkungen eine Alternativgruppe bilden.";

// The message refusing `count` combinations.
inline constexpr const char* kTooManyCombinations =
    "Die Einwirkungen ergeben {} Lastkombinationen; die Berechnung kann höchstens {} aufnehmen. Es wurden keine "
    "neuen Kombinationen gebildet. {}";

}  // namespace grum::loads
