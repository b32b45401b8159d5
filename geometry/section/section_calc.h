// Section values of a wall-line section: the solid outline (with root fillets)
// gives area, centroid, second moments and moduli; the thin-walled model of
// the mid-lines gives torsion constant, shear centre and warping constant.
#pragma once

#include <string>
#include <vector>

#include "geometry/section/dez.h"

namespace grum::section {

struct Pt {
  double y = 0, z = 0;
};
using Loop = std::vector<Pt>;

// Integrals over a set of loops (counter-clockwise in (y, z) adds, clockwise subtracts).
struct Moments {
  double A = 0, Sy = 0, Sz = 0;      // area, integral of y, of z
  double Iyy = 0, Izz = 0, Iyz = 0;  // integrals of y², z², y·z (about the origin)
};
Moments Integrate(const std::vector<Loop>& loops);

// The loops cut to the half-plane where the coordinate (0: y, 1: z) is <= c.
std::vector<Loop> ClipBelow(const std::vector<Loop>& loops, int axis, double c);

// The plastic section modulus for bending with the neutral axis parallel to
// the other coordinate axis (axis 1: about y, distances in z).
double PlasticModulus(const std::vector<Loop>& loops, int axis);

// A rolled section kept by its dimensions (mm), placed with an offset (cm).
struct Shape {
  RolledDimensions d;
  double dy = 0, dz = 0;
};

// Checks that the dimensions make a section; false with the reason (German).
bool CheckShape(const RolledDimensions& d, std::string& why);
// The mid-lines of a checked shape (cm), placed at the origin.
std::vector<DezWLine> ShapeWallLines(const RolledDimensions& d);

// Everything a calculation produces.
struct Results {
  bool valid = false;
  std::string error;  // why the section was refused (German), empty otherwise
  QSWdefGqs gqs;
  QSWdefSqs sqs;
  QSWdefTqs tqs;
  std::vector<QSWdefTqe> elements;
  std::vector<QSWdefDrawPt> drawing;
  double wply = 0, wplz = 0;
};

Results Calculate(const std::vector<DezWLine>& lines, const Shape* shape = nullptr);

// The outline as drawing points (arcs as centres) and as loops for integration,
// and the profile type by the section's shape. False, with the reason, for
// wall lines whose radii or thicknesses make no section.
bool BuildOutline(const std::vector<DezWLine>& lines, const Shape* shape, std::vector<QSWdefDrawPt>& drawing,
                  std::vector<Loop>& loops, int& profileType, QSWdefSqs& sqs, std::string& why);

// The torsion constant of the closed cells of the mid-lines (Bredt; several
// cells with their shared walls); 0 for an open section.
double ClosedCellTorsion(const std::vector<DezWLine>& lines);

// Drawing points to plain loops; every arc in steps of at most `maxStep` radians.
std::vector<Loop> ExpandDrawing(const std::vector<QSWdefDrawPt>& drawing, double maxStep);

}  // namespace grum::section
