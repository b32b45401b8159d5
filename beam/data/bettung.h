// Elastic bedding of the beam: the bedding option, the soil-pressure
// situation flag and the bedding sections, each with its bedding modulus ks,
// its bedding width, up to ten soil layers and the equivalent rectangle of
// the bedded area.
//
// Position document: element "Bettung" below "input" with ints "BettungsID"
// and "m_id_GZ2" and one child "BettungsDaten" holding one "BettungsWerte"
// per section; without sections the element keeps the two ints (none is
// written when both are 0).
#pragma once

#include <string>
#include <vector>

#include "beam/data/limits.h"
#include "docbase/formula/cdouble.h"
#include "platform/ridoz/ridoz.h"

class CGrumData;

class CBettung {
 public:
  // One bedding section over the fields from node StartPos to node EndPos.
  struct Bett_Struct {
    CDouble Bettungsziffer;  // ks, kN/m³
    CDouble Bettungsbreite;  // bedding width, cm
    int BodenID[grum::beam::data::kSoilLayers] = {};
    std::string BodenName;
    int Bsteife = 0;             // ks computed from the soil layers
    double ErsatzBreite = -1.0;  // equivalent rectangle, m
    double ErsatzFlaeche = 0.0;  // m²
    double ErsatzLaenge = -1.0;  // m
    int Nummer = 0;
    int StartPos = 0;  // node index, 0 = beam start
    int EndPos = 0;
    double Steifeziffer[grum::beam::data::kSoilLayers] = {};  // Es of the layers, kN/m²
    double Tiefe[grum::beam::data::kSoilLayers] = {};         // depth of each layer's bottom below the base, m
    double xs = 0.0, ys = 0.0;  // centroid of the bedded area, m

    void ReadFromDoc(RElem element);
    void SaveToDoc(RElem element) const;
    bool operator==(const Bett_Struct& o) const;
    // The number the bedding table shows (it stays when a section before it
    // is deleted); the place in the list where a stored file gave none.
    int ShownNumber(std::size_t index) const { return Nummer > 0 ? Nummer : static_cast<int>(index) + 1; }
  };

  CBettung() = default;
  virtual ~CBettung() = default;
  CBettung(const CBettung&) = default;
  CBettung& operator=(const CBettung&) = default;

  // Option and flag 0, no sections.
  void Reset();

  // Reads the "Bettung" child of `parent`; nothing when there is none or
  // more than one; the sections stay when "BettungsDaten" is missing or not unique.
  void ReadFromDoc(RElem parent);
  // Writes "Bettung" into `parent`; without sections no "Bettung" remains.
  // Shows "Kein eindeutiger 'Bettung' - Knoten!" and writes nothing when
  // `parent` holds more than one.
  void SaveToDoc(RElem parent) const;

  // Bedding modulus (kN/m³) of a loaded rectangle a x b (m; a the length, b
  // the width) on the soil layers (depths of the layer bottoms in m below
  // the base, stiffness moduli Es in kN/m², ten each). Layers with Es < 1 or
  // a depth below 0.001 m are passed over. Without a layer, with depths that
  // decrease, with a rectangle without area, or non-finite input: the message
  // "Umrechnung nicht möglich. ..." and 1000.0.
  static double KsFromSoilLayers(double a, double b, const double depths[], const double moduli[]);
  // The same without the message: false when no modulus follows.
  static bool TryKsFromSoilLayers(double a, double b, const double depths[], const double moduli[], double& ks);
  // Settlement coefficient f(a/b, z/b) of the table, bilinear between the
  // breakpoints, extrapolated below the first and clamped at the last.
  static double SettlementCoefficient(double aOverB, double zOverB);

  // The rectangle of the same area and the same ratio of principal moments
  // as the bedded footprint of the fields between the two nodes (each field
  // a quadrilateral of its contact width at start and end). Widths and
  // lengths in m, width <= length. False, with all outputs 0, for an empty
  // footprint (start not below end, no field, or no area).
  static bool ComputeEquivalentArea(int startNode, int endNode, const CGrumData& data, double& width,
                                    double& length, double& area, double& xs, double& ys);

  // Maps the load cases to actions for the design code, then regenerates the
  // load combinations and sets maxLK. False, with its message, when there is
  // no load case or no load case has an action.
  static bool CheckLoadCases(CGrumData& data);

  bool operator==(const CBettung& o) const {
    return BettungsID == o.BettungsID && m_id_GZ2 == o.m_id_GZ2 && Abschnitte == o.Abschnitte;
  }

  int BettungsID = 0;  // 2: springs under tension are excluded; 0 and 1 linear
  int m_id_GZ2 = 0;    // soil-pressure situation: 0 "GZ 2", else "STR,GEO 1"
  std::vector<Bett_Struct> Abschnitte;  // bedding sections in input order
};
