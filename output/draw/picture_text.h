// The text height on paper of the report's pictures. Every picture along the
// beam (system, loads, result diagrams) has its texts at L/50 of the beam
// length L, framed from kFrameLeft L before the beam's start to kFrameRight L
// after its end, and is printed at the report's picture width; the pictures
// printed otherwise (sections, reinforcement layouts) size their texts to
// come out at that height on paper too.
#pragma once

namespace grum::report {

// Width of the pictures when the position gives none, cm.
inline constexpr double kDefaultPictureWidth = 16.0;

inline constexpr double kFrameLeft = 0.30;
inline constexpr double kFrameRight = 0.33;

// Capital height on paper, in cm, of the texts of a picture along the beam
// printed `pictureWidthCm` wide: texts of L/50 in a frame of
// (1 + kFrameLeft + kFrameRight) L.
inline constexpr double PictureTextHeightCm(double pictureWidthCm) {
  return pictureWidthCm / (50.0 * (1.0 + kFrameLeft + kFrameRight));
}

}  // namespace grum::report
