// Beam positions for the calculation tests: built through the beam's data
// classes, so that what the tests calculate is what a user's file holds.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "beam/data/grumdata.h"
#include "platform/ridoz/ridoz.h"

namespace grum::beam::testing {

// A position of the given field lengths (m): EC2, concrete index 2 of the
// material list, rectangle b x h (cm), every node held rigidly in z, no
// bedding, no loads, `parts` divisions per field.
inline void MakeCalcBeam(CGrumData& g, const std::vector<double>& lengths, double b = 30.0, double h = 60.0,
                         int parts = 10) {
  g.progname = "GRUM";
  g.Norm = 1;
  g.BetonID = 2;
  g.FeldLaengen.clear();
  for (double l : lengths) g.FeldLaengen.emplace_back(l);
  g.Querschnitte.assign(lengths.size(), CGrumData::CQuer());
  for (CGrumData::CQuer& q : g.Querschnitte) {
    q.breite = b;
    q.hoehe = h;
    q.Teilung = parts;
  }
  g.Lager.assign(lengths.size() + 1, CSupport());
  for (CSupport& s : g.Lager) s.cz = -1.0;
  g.UpdateVariables();
}

// A line load from v0 to v1 (kN/m, downwards) over [offset, offset + length]
// of a field: uniform (type 0) when both are equal, else linear (type 1).
inline CLoad LineLoad(int lc, int field, double offset, double length, double v0, double v1) {
  CLoad l;
  l.lc = lc;
  l.ltype = v0 == v1 ? 0 : 1;
  l.node = field;
  l.direction = 2;
  l.offset = offset;
  l.length = length;
  l.val0 = v0;
  l.val1 = v1;
  return l;
}

// A point load (type 10): force F (kN, downwards) and moment M (kNm) at
// `offset` m from the start of a field.
inline CLoad PointLoad(int lc, int field, double offset, double f, double m = 0.0) {
  CLoad l;
  l.lc = lc;
  l.ltype = 10;
  l.node = field;
  l.direction = 2;
  l.offset = offset;
  l.val0 = f;
  l.val1 = m;
  return l;
}

// Uniform line load q (kN/m, downwards) over `length` m of a field.
inline void AddLineLoad(CGrumData& g, int lc, int field, double q, double offset, double length) {
  g.Lasten.push_back(LineLoad(lc, field, offset, length, q, q));
}

// Point force F (kN, downwards) at `offset` m from the start of a field.
inline void AddPointLoad(CGrumData& g, int lc, int field, double f, double offset) {
  g.Lasten.push_back(PointLoad(lc, field, offset, f));
}

// Bedding ks (kN/m³) of width `widthCm` under every field.
inline void BedAllFields(CGrumData& g, double ks, double widthCm, bool tensionExclusion) {
  CBettung::Bett_Struct s;
  s.Nummer = 1;
  s.StartPos = 0;
  s.EndPos = g.FieldCount();
  s.Bettungsziffer = ks;
  s.Bettungsbreite = widthCm;
  g.Bettung.Abschnitte = {s};
  g.Bettung.BettungsID = tensionExclusion ? 2 : 1;
}

// Load cases 1..n with their simplified actions (1 permanent, 2 imposed,
// 3 snow) and no combination.
inline void SetLoadCases(CGrumData& g, const std::vector<int>& actions) {
  g.maxLF = static_cast<int>(actions.size());
  g.lkData.lastfaelle.clear();
  for (std::size_t i = 0; i < actions.size(); ++i)
    g.lkData.lastfaelle.push_back({static_cast<int>(i) + 1, actions[i]});
  g.lkData.results.clear();
  g.lkData.modified = true;
  g.maxLK = 0;
}

// Two fields of 3 m, 80/100, 6 parts each, concrete index 3, carried by
// bedding alone that takes no tension (ks 20 MN/m³, 80 cm wide); load case 1
// (permanent) 300 kN at the middle node, load case 2 (imposed) 800 kN at the
// right end, so that the beam lifts off. No combination.
inline void MakeLiftingBeam(CGrumData& g) {
  MakeCalcBeam(g, {3.0, 3.0}, 80.0, 100.0, 6);
  g.BetonID = 3;
  for (CSupport& s : g.Lager) s.cz = 0.0;
  BedAllFields(g, 20000.0, 80.0, true);
  SetLoadCases(g, {1, 2});
  AddPointLoad(g, 1, 1, 300.0, 0.0);
  AddPointLoad(g, 2, 1, 800.0, 3.0);
}

// Hand-written combinations: (situation, rule) in row order.
inline void SetCombinations(CGrumData& g, const std::vector<std::pair<std::string, std::string>>& rows) {
  g.lkData.results.clear();
  for (const auto& [art, regel] : rows) {
    CLKData::LK_ResultType r;
    r.art = art;
    r.regel = regel;
    g.lkData.results.push_back(r);
  }
  g.lkData.modified = true;
  g.maxLK = static_cast<int>(rows.size());
  // Written under the design code's own combination code: the calculation
  // keeps them rather than forming the code's combinations anew.
  if (const int code = CGrumData::CombinationCodeOfDesignCode(g.Norm); code >= 0) g.lkData.norm = code;
}

// The position as a new document (root "root"); the caller closes it.
inline RDoc ToDocument(CGrumData& g) {
  const RDoc d = RIDOZ_CreateDoc("root");
  g.SaveToDoc(d);
  return d;
}

// The position read back from a saved file.
inline bool ReadPosition(const std::string& path, CGrumData& g) {
  const RDoc d = RIDOZ_OpenDoc(path);
  if (d == 0) return false;
  g.ReadFromDoc(d);
  RIDOZ_CloseDoc(d);
  return true;
}

}  // namespace grum::beam::testing
