// What the bedding page and its soil-layer dialog decide without a toolkit:
// the soil catalogue, the layers of one bedding section, and the rules by
// which a row of the bedding table becomes a section of the model.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "beam/data/bettung.h"
#include "beam/data/grumdata.h"
#include "beam/data/limits.h"

namespace grum::dialogs {

// ---- soil catalogue ----
inline constexpr int kSoilCount = 17;
struct Soil {
  const char* name;   // as listed in the layer table
  const char* range;  // Es range, kN/m²
  const char* popup;  // entry of the stand-alone popup, range in MN/m²
};
const Soil& SoilAt(int index);  // index clamped to 0 .. kSoilCount - 1
// The modulus a soil proposes: the middle of its range, kN/m² ("Torf": 700).
double SoilMiddleEs(int index);
// The list entry of the layer table: name, two blanks, range.
std::string SoilListText(int index);
// The popup's result for command id 1 .. 17: the middle of the range in
// MN/m²; 0.0 for anything else (nothing chosen).
double PopupMiddleMN(int commandId);

// ---- soil layers of one section ----
inline constexpr int kMaxLayers = grum::beam::data::kSoilLayers;
inline constexpr const char* kMixedSoil = "Mischboden";

// The working copy of a section's layers. A layer exists when its depth is
// above 0; the existing layers come first, in increasing depth.
struct SoilLayers {
  int soil[kMaxLayers] = {};
  double es[kMaxLayers] = {};     // kN/m²
  double depth[kMaxLayers] = {};  // bottom of the layer below the base, m
  std::string name;               // soil name of the section

  int Count() const;
  // One layer "Torf", 10.0 m deep, Es 700.0 when there is none.
  void EnsureDefault();
  // Depth of layer k (k up to Count(): k == Count() adds a layer with the
  // soil `soilOfRow`). Empty on success, else the German message; a refused
  // depth changes nothing.
  std::string SetDepth(int k, double z, int soilOfRow);
  // Soil of layer k: its index, its middle Es, its name as the section's.
  std::string SetSoil(int k, int soilIndex);
  // The chosen Es of an existing layer k.
  std::string SetEs(int k, double es);
  // Removes layer k; the following ones move up. Any existing layer,
  // the last one too.
  bool Delete(int k);
  // The soil name on OK: "Mischboden" for more than one layer.
  void NameOnOk();

  static SoilLayers FromSection(const CBettung::Bett_Struct& s);
  void ToSection(CBettung::Bett_Struct& s) const;
};

// The rectangle texts on OK ("," read as "."): l and b above 0, else the
// message (a text that is no number named with its field); nullopt with the
// message.
struct Rectangle {
  double l = 0.0, b = 0.0;
};
std::optional<Rectangle> ReadRectangle(std::string_view l, std::string_view b, std::string* error);

// ---- rows of the bedding table ----
// "K1: (x=0.00)", then "K%d: (x=%.2lf)" at the sum of the field lengths.
std::vector<std::string> NodeList(const CGrumData& data);
// The number of a new section: highest number + 1 (1 without sections).
int NextSectionNumber(const CBettung& bettung);
// The node a section begun in the entry row starts at: where the sections so
// far end, while a field is left behind it; else the first node.
int EntryStartNode(const CBettung& bettung, int nodeCount);
// End node after an edit: an end not behind the start moves to start + 1;
// nullopt with "Bettungslänge <= 0.0. Bitte ändern." when start is the last node.
std::optional<int> AdjustEnd(int start, int end, int nodeCount, std::string* error);
// The widest bottom width (cm) of the sections of the fields start .. end - 1.
double WidestBottomWidth(const CGrumData& data, int start, int end);

// One row of the bedding table as typed.
struct BedRow {
  int number = 0;
  std::string name;
  int start = 0, end = 1;
  bool fromSoil = false;
  CDouble ks = 0.0;     // kN/m³, a formula kept
  CDouble width = 0.0;  // cm; below 0.01: the widest section
  // The layers and rectangle of this row when the soil dialog ran for it.
  std::optional<SoilLayers> layers;
  double ersatzLaenge = -1.0, ersatzBreite = -1.0, ersatzFlaeche = 0.0;
};
// Stores a row into the data: the section with its number, or a new one
// (the first one switches the bedding on). `messages` collects what the
// user is told; false when nothing was stored (a refused row changes nothing).
bool StoreRow(CGrumData& data, BedRow row, std::vector<std::string>* messages);
// Removes the section with this number; none left: BettungsID 0.
bool DeleteSection(CBettung& bettung, int number);

// The question asked before the rule for the soil pressure (`strGeo`: the
// second choice) forms the combinations anew although they were changed by
// hand ("Lastkollektive manuell ändern"); "" when there are none to lose.
std::string FormAnewForSoilRuleQuestion(const CGrumData& data, bool strGeo);

}  // namespace grum::dialogs
