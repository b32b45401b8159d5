// 3D sketches of solids: a turned upright block with its dimensions, a slice
// of a wall on its footing with two soil layers and surface loads, and bodies
// stepped towards one end (round or rectangular sections).
#pragma once

#include <string>

#include "geometry/valuetypes.h"

class CKurvex2D;
class CKurvex3D;
class SketchPainter;

// An upright block (y up) turned by alpha (radians) about the vertical
// through (p2.x, p2.z), between the heights p1.y and p2.y; b wide and d deep.
// Each switch that is not 0 adds its dimension e outside the block.
void DrawRotatedBlock3D(SketchPainter& painter, CKurvex3D* k, XYZ p1, XYZ p2, double alpha, double b, double d,
                        double e, double showWidth, const std::string& widthText, double showHeight,
                        const std::string& heightText, double showDepth, const std::string& depthText);

// The points of the wall section (x right, y up, wall face foot at (0, 0)):
// P (11) wall, soil and ground points, Q (8) dimension points, R (4) load
// points; d = 0.08 H. A face inclination or a ground slope of magnitude
// pi/2 or more is taken as 0 (such a line never meets the other).
void BuildWallSoilOutline(XYVector& P, XYVector& Q, XYVector& R, double H, double hGround, double hLayer,
                          double alpha, double beta, double t, double& d);

// The wall section extruded along z from 0 to -H, with the soil layers, the
// height dimensions (cm, written in m) and two surface loads (kN/m²) standing
// on the ground over its whole width, load 2 on load 1. k2,
// when given, only measures the text height. Returns the section's extent
// (lower left, upper right); ((0, 0), (0, 0)) for a null k3.
XYPair DrawWallSoilSection3D(CKurvex3D* k3, CKurvex2D* k2, double H, double hGround, double hLayer, double alpha,
                             double beta, double q1, double q2, double t, bool showDims, bool showLoads,
                             double textFactor);

// A body from a to b as up to six prismatic segments at halving distances
// towards a, sized dA at b and dB at the midpoint and by a square-root law
// in between (capped at dB): regular polygon sections of `corners` corners,
// or rectangles `width` wide and of the stepped depth.
void DrawSteppedRoundBody3D(SketchPainter& painter, CKurvex3D* k, XYZ a, XYZ b, float dA, float dB, int corners,
                            int steps);
void DrawSteppedRectBody3D(SketchPainter& painter, CKurvex3D* k, XYZ a, XYZ b, float width, float dA, float dB,
                           int steps);
