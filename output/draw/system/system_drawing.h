// The system drawings of a beam position: the beam in the XZ plane with its
// real depth, the bedding under it, the supports, the dimension lines, the
// loads with their labels or the prepared result curve (2D), and the beam as a
// 3D scene of extruded fields with bedding, supports, loads, title and
// dimensions. Everything goes through the drawing device (CKurvex2D,
// CKurvex3D); the drawings read the position and never change it.
//
// Units: x along the beam in m from the start of field 0, depths in cm scaled
// by 0.01. 2D: y up, the beam's top edge on y = 0, z downwards drawn as -y.
// 3D: y across, z downwards. Symbol sizes are fractions of the beam length L
// (text L/50, arrows 0.06 L), so drawings of every length look alike.
//
// Pick identifiers of the 2D drawing: 3k + 1 support k, 3k + 2 load k, 0 the
// rest; the position's highlighted element (markiert) is drawn in
// RGB(192,64,64).
//
// Sound behaviour on odd data: a position without fields, with a beam length
// that is zero or not a number, draws only the axis cross; loads or sections
// with values that are not numbers are left out; a bedding modulus or a load
// scale of zero divides nothing; missing sections or supports (an editor that
// broke the one-per-field rule) leave their symbols out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "docbase/results/result.h"

class CGrumData;
class CKurvex2D;
class CKurvex3D;

// Modes of DrawSystem2D.
enum SystemDrawMode : int {
  kDrawSystem = 0,       // beam, bedding, supports, dimensions
  kDrawSystemLoads = 1,  // + loads and dimensions, or + the prepared result curve
  kDrawResult = 2,       // the prepared result curve alone
  kDrawResultAbs = 3,    // the same with absolute labels (reinforcement)
};

// Colours of the system drawings beyond the colour table.
// Loads stacked over one stretch of the 2D drawing take at most this many
// rows with their labels (a stack about as high as the beam is long); the
// loads beyond go into one band above them, drawn without labels, so that the
// beam keeps its width in the picture with a hundred load cases.
inline constexpr int kLabelledLoadRows = 10;
inline constexpr int kHighlightColor = 0x4040C0;   // RGB(192,64,64): selected support, negative load
inline constexpr int kBeddingFill = 0x80FF80;      // RGB(128,255,128)
inline constexpr int kBeddingColor = 0x40C040;     // RGB(64,192,64)
inline constexpr int kSupport3DColor = 0x408080;   // RGB(128,128,64)
inline constexpr int kTitle3DColor = 0x808080;     // RGB(128,128,128)

// Draws the position into `graph` (nothing when it is null). The caller
// clears before and redraws after.
void DrawSystem2D(const CGrumData& data, CKurvex2D* graph, int mode);
// The same, reading the loads' numbers from the drawing's inputs made just
// before of the same data (SystemDrawingInputs2D with `loadsAt`) in one
// compact run rather than from the loads; inputs that do not hold the
// records of the data's loads are passed over.
void DrawSystem2D(const CGrumData& data, CKurvex2D* graph, int mode, std::string_view inputs, std::size_t loadsAt);
// Brings a 2D drawing made while `previousMarked` was selected to what
// DrawSystem2D draws for `data.markiert`, when nothing else has changed:
// only the colours of the two supports concerned change.
void MoveSelection2D(const CGrumData& data, CKurvex2D* graph, int previousMarked);

// Draws the position as a 3D scene into `graph` (nothing when it is null).
// The caller starts the scene (Method23, Method12) and redraws after.
void DrawSystem3D(const CGrumData& data, CKurvex3D* graph);

// The label box of each load the 3D drawing shows, in its order: the
// stretch along the beam (before the packer's margin of 0.01) and the row
// height, which hold everything the load draws as the picture shows it
// (symbol, labels, a moment's vector and label), and the height of the
// load's point or base line above the row's foot; in the first row, where
// what reaches below the foot lies over the beam, the load stands lower
// (firstRowFoot). The drawing places these.
struct LabelBox3D {
  double lo = 0.0, hi = 0.0, rowHeight = 0.0;
  double foot = 0.0, firstRowFoot = 0.0;
};
std::vector<LabelBox3D> LoadLabelBoxes3D(const CGrumData& data);

// The prepared result curve of the position (KurveX, KurveWerte, Teil,
// KurvenLayout, ErgebnisText) as the 2D drawing draws it: points, marks of
// each field's extremes, split at zero crossings, extremes computed, placed
// below the beam (scale 0.25 L / range, offset -0.5 L, text L/50). False when
// there is nothing to draw (no curve, no beam length, all values below 1e-6).
bool PrepareResultCurve(const CGrumData& data, int mode, CResultCurve& curve);

// Everything the drawings read (of the position, the drawing colours and
// the texts), as bytes: equal bytes give the same drawing, so a view keeps
// its drawing while they stay equal. Keep in step with the drawings.
std::string SystemDrawingInputs2D(const CGrumData& data, int mode);
// The same, and where in them the loads' records begin; `loadsPlain`, when
// given, says whether every load's offset, length and values are plain
// numbers (read in the same pass).
std::string SystemDrawingInputs2D(const CGrumData& data, int mode, std::size_t& loadsAt, bool* loadsPlain = nullptr);
std::string SystemDrawingInputs3D(const CGrumData& data);
