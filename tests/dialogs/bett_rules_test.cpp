// The bedding page's rules without a window: the soil catalogue, the layers
// of a section and how a row of the bedding table becomes a section.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "dialogs/core/bett_rules.h"

namespace grum::dialogs {
namespace {

TEST(SoilCatalogue, SeventeenSoilsProposeTheMiddleOfTheirRange) {
  struct Case {
    int index;
    const char* name;
    const char* range;
    double es;  // kN/m², (low + high) / 2
  };
  const Case cases[] = {
      {0, "Torf", "400-1000", 700.0},
      {1, "Schlick; Klei, org. fett", "500-3000", 1750.0},
      {3, "Ton, leicht knetbar,weich", "1500-3000", 2250.0},
      {7, "Lehm, weich; Lößlehm", "4000-8000", 6000.0},
      {9, "Lehm, Geschiebemergel, fest", "6000-50000", 28000.0},
      {10, "Ton, hart", "8000-50000", 29000.0},
      {11, "Sand, locker, rund", "40000-80000", 60000.0},
      {16, "Naturschotter, scharfkantig", "150000-300000", 225000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(SoilAt(c.index).name, c.name);
    EXPECT_STREQ(SoilAt(c.index).range, c.range);
    EXPECT_DOUBLE_EQ(SoilMiddleEs(c.index), c.es);
  }
  EXPECT_EQ(SoilListText(0), "Torf  400-1000");
  EXPECT_EQ(SoilListText(11), "Sand, locker, rund  40000-80000");
  // The popup in MN/m², commands 1..17 in catalogue order; nothing chosen gives 0.
  const double popup[kSoilCount] = {0.7,  1.75, 0.7,  2.25, 3.5,   4.5,   5.5,   6.0,  13.0,
                                    28.0, 29.0, 60.0, 75.0, 120.0, 150.0, 150.0, 225.0};
  for (int id = 1; id <= kSoilCount; ++id) EXPECT_DOUBLE_EQ(PopupMiddleMN(id), popup[id - 1]) << id;
  EXPECT_EQ(PopupMiddleMN(0), 0.0);
  EXPECT_EQ(PopupMiddleMN(18), 0.0);
  EXPECT_STREQ(SoilAt(0).popup, "Torf \t(0.4-1.0 MN/m²)");
  EXPECT_STREQ(SoilAt(1).popup, "Schlick Klei, org. fett \t(0.5-3.0 MN/m²)");
}

TEST(SoilLayers, ANewSectionStartsWithOnePeatLayerAndChoosingSandProposes60000) {
  SoilLayers l;
  EXPECT_EQ(l.Count(), 0);
  l.EnsureDefault();
  ASSERT_EQ(l.Count(), 1);
  // The row "10.0 [m] | Torf  400-1000 | 700.0".
  EXPECT_EQ(l.depth[0], 10.0);
  EXPECT_EQ(SoilListText(l.soil[0]), "Torf  400-1000");
  EXPECT_EQ(l.es[0], 700.0);
  EXPECT_EQ(l.name, "Torf");
  // A default never replaces layers that exist.
  l.depth[0] = 3.0;
  l.EnsureDefault();
  EXPECT_EQ(l.depth[0], 3.0);

  EXPECT_EQ(l.SetSoil(0, 11), "");
  EXPECT_EQ(l.soil[0], 11);
  EXPECT_EQ(l.es[0], 60000.0);
  EXPECT_EQ(l.name, "Sand, locker, rund");
  // A chosen Es overrides the proposal.
  EXPECT_EQ(l.SetEs(0, 55000.0), "");
  EXPECT_EQ(l.es[0], 55000.0);
}

TEST(SoilLayers, DepthsAndModuliAreCheckedAndARefusalChangesNothing) {
  const std::string order = "Aktuelle Schichttiefe < vorherige Schichttiefe.\nBitte Schichttiefe ändern.";
  const std::string positive = "Bitte Schichttiefe > 0.0 eingeben.";
  struct Case {
    const char* what;
    int layer;
    double z;
    std::string message;  // empty: stored
  };
  // Starting from two layers at 2.0 and 5.0 m.
  const Case cases[] = {
      {"4.0 m under 5.0 m", 2, 4.0, order},
      {"as deep as the one above", 2, 5.0, order},
      {"a new third layer", 2, 7.5, ""},
      {"negative", 2, -1.0, positive},
      {"zero", 2, 0.0, positive},
      {"the first deeper than the second", 0, 6.0,
       "Aktuelle Schichttiefe > folgende Schichttiefe.\nBitte Schichttiefe ändern."},
      {"the first shallower", 0, 1.0, ""},
      {"a gap after the entry row", 3, 9.0, ""},  // not a row of the table: ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoilLayers l;
    l.EnsureDefault();
    l.depth[0] = 2.0;
    ASSERT_EQ(l.SetDepth(1, 5.0, 6), "");
    const SoilLayers before = l;
    EXPECT_EQ(l.SetDepth(c.layer, c.z, 11), c.message);
    if (!c.message.empty() || c.layer > 2) {
      EXPECT_EQ(l.Count(), before.Count());
      for (int i = 0; i < kMaxLayers; ++i) EXPECT_EQ(l.depth[i], before.depth[i]);
    } else {
      EXPECT_EQ(l.depth[c.layer], c.z);
    }
  }
  // A new layer takes the soil of its row and that soil's middle Es.
  SoilLayers l;
  l.EnsureDefault();
  ASSERT_EQ(l.SetDepth(1, 12.0, 6), "");
  EXPECT_EQ(l.soil[1], 6);
  EXPECT_EQ(l.es[1], 5500.0);
  EXPECT_EQ(l.name, "Schluff");
  // Es must be positive; the refused value leaves the layer's Es.
  EXPECT_EQ(l.SetEs(1, -5.0), "Bitte Steifeziffer > 0.0 eingeben.");
  EXPECT_EQ(l.SetEs(1, 0.0), "Bitte Steifeziffer > 0.0 eingeben.");
  EXPECT_EQ(l.es[1], 5500.0);
}

TEST(SoilLayers, TenLayersAtMostEveryLayerCanBeDeletedAndTwoMakeMixedSoil) {
  SoilLayers l;
  l.EnsureDefault();
  l.depth[0] = 1.0;
  for (int k = 1; k < kMaxLayers; ++k) ASSERT_EQ(l.SetDepth(k, k + 1.0, k), "") << k;
  EXPECT_EQ(l.Count(), 10);
  EXPECT_EQ(l.SetDepth(10, 20.0, 0), "Höchstens 10 Bodenschichten möglich.");
  EXPECT_EQ(l.Count(), 10);

  // The tenth (last) layer goes.
  EXPECT_TRUE(l.Delete(9));
  EXPECT_EQ(l.Count(), 9);
  EXPECT_EQ(l.depth[9], 0.0);
  EXPECT_EQ(l.es[9], 0.0);
  // A middle layer: the following ones move up.
  const double es3 = l.es[3];
  EXPECT_TRUE(l.Delete(2));
  EXPECT_EQ(l.Count(), 8);
  EXPECT_EQ(l.depth[2], 4.0);
  EXPECT_EQ(l.es[2], es3);
  EXPECT_FALSE(l.Delete(8));  // the entry row

  l.NameOnOk();
  EXPECT_EQ(l.name, "Mischboden");
  // One layer keeps the name of its soil.
  SoilLayers one;
  one.EnsureDefault();
  one.SetSoil(0, 11);
  one.NameOnOk();
  EXPECT_EQ(one.name, "Sand, locker, rund");
  // Down to none: the table shows the default layer again.
  EXPECT_TRUE(one.Delete(0));
  EXPECT_EQ(one.Count(), 0);
  one.EnsureDefault();
  EXPECT_EQ(one.es[0], 700.0);
}

TEST(SoilLayers, TheRectangleMustBeTwoPositiveNumbers) {
  struct Case {
    const char* l;
    const char* b;
    bool ok;
    double lv, bv;
    const char* error;  // the refusal; a text that is no number is named with its field
  };
  const char* const notPositive = "Parameter <= 0.0 nicht zulässig. Bitte ändern";
  const Case cases[] = {
      {"12.50", "3,25", true, 12.5, 3.25, ""},
      {"0", "3", false, 0, 0, notPositive},
      {"5", "-1", false, 0, 0, notPositive},
      {"", "3", false, 0, 0, "Länge l: „“ ist keine Zahl. Bitte ändern."},
      {"5m", "3", false, 0, 0, "Länge l: „5m“ ist keine Zahl. Bitte ändern."},
      {"5", "abc", false, 0, 0, "Breite b: „abc“ ist keine Zahl. Bitte ändern."},
      {"-2", "x", false, 0, 0, "Breite b: „x“ ist keine Zahl. Bitte ändern."},
      {" 5 ", "2", true, 5, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.l) + " / " + c.b);
    std::string error;
    auto r = ReadRectangle(c.l, c.b, &error);
    ASSERT_EQ(r.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(r->l, c.lv);
      EXPECT_EQ(r->b, c.bv);
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
}

// A refused depth or Es says why: at or below 0 the old words, a positive
// value below the least one the conversion takes names that least value
// (0.001 m, 1.0 kN/m²) instead of asking for a value above 0 it already is.
TEST(SoilLayers, ARefusedPositiveValueNamesTheLeastValueTaken) {
  struct Case {
    const char* what;
    bool depth;  // else Es of layer 1
    double value;
    std::string message;
  };
  const std::string depthPositive = "Bitte Schichttiefe > 0.0 eingeben.";
  const std::string esPositive = "Bitte Steifeziffer > 0.0 eingeben.";
  const Case cases[] = {
      {"depth 0", true, 0.0, depthPositive},
      {"depth -3", true, -3.0, depthPositive},
      {"depth 0.5 mm", true, 0.0005, "Bitte eine Schichttiefe ab 0.001 [m] eingeben."},
      {"depth 0.001 m", true, 0.001, ""},
      {"Es 0", false, 0.0, esPositive},
      {"Es -5", false, -5.0, esPositive},
      {"Es 0.5", false, 0.5, "Bitte eine Steifeziffer ab 1.0 [kN/m²] eingeben."},
      {"Es 1", false, 1.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoilLayers l;
    l.EnsureDefault();  // 10.0 m of peat, Es 700
    const SoilLayers before = l;
    if (c.depth) {
      EXPECT_EQ(l.SetDepth(0, c.value, 0), c.message);
      EXPECT_EQ(l.depth[0], c.message.empty() ? c.value : before.depth[0]);
    } else {
      EXPECT_EQ(l.SetEs(0, c.value), c.message);
      EXPECT_EQ(l.es[0], c.message.empty() ? c.value : before.es[0]);
    }
  }
}

// A beam of three fields 4.0, 2.5 and 3.0 m.
void ThreeFields(CGrumData& d) {
  d.FeldLaengen = {CDouble(4.0), CDouble(2.5), CDouble(3.0)};
  d.Querschnitte.resize(3);
  d.Lager.resize(4);
  d.Querschnitte[0].breite = 30.0;
  d.Querschnitte[1].breite = 40.0;
  d.Querschnitte[2].type = 1;  // T-beam with its flange at the bottom
  d.Querschnitte[2].lage = 1;
  d.Querschnitte[2].breite = 30.0;
  d.Querschnitte[2].flanschbreite = 120.0;
}

TEST(BeddingRows, NodesEndsAndWidths) {
  CGrumData d;
    ThreeFields(d);
  EXPECT_EQ(NodeList(d),
            (std::vector<std::string>{"K1: (x=0.00)", "K2: (x=4.00)", "K3: (x=6.50)", "K4: (x=9.50)"}));
  struct EndCase {
    int start, end;
    int expect;  // -1: refused
  };
  const EndCase ends[] = {{0, 2, 2}, {1, 1, 2}, {2, 0, 3}, {3, 3, -1}, {3, 1, -1}};
  for (const EndCase& c : ends) {
    std::string error;
    auto e = AdjustEnd(c.start, c.end, 4, &error);
    EXPECT_EQ(e.value_or(-1), c.expect) << c.start << ".." << c.end;
    EXPECT_EQ(error, c.expect < 0 ? "Bettungslänge <= 0.0. Bitte ändern." : "");
  }
  // Web widths of rectangles, the flange of a T-beam whose flange lies at the bottom.
  EXPECT_EQ(WidestBottomWidth(d, 0, 1), 30.0);
  EXPECT_EQ(WidestBottomWidth(d, 0, 2), 40.0);
  EXPECT_EQ(WidestBottomWidth(d, 1, 3), 120.0);
  d.Querschnitte[0].art = 1;  // a haunch: the end width counts too
  d.Querschnitte[0].breite1 = 55.0;
  EXPECT_EQ(WidestBottomWidth(d, 0, 2), 55.0);
}

BedRow Row(int number, int start, int end, double ks, double width = 50.0) {
  BedRow r;
  r.number = number, r.name = "A", r.start = start, r.end = end, r.ks = ks, r.width = width;
  return r;
}

// A formula reading a name nobody defined is kept as typed, neither
// refused as 0 nor replaced by the default width (its cell says why).
TEST(BeddingRows, AFormulaWithAnUndefinedNameIsKeptAsTyped) {
  CGrumData d;
  ThreeFields(d);
  CZEPParser parser;  // no names
  std::vector<std::string> said;
  BedRow r = Row(1, 0, 2, 15000.0);
  r.width = CDouble("b1");
  r.width.m_pParser = &parser;
  ASSERT_TRUE(StoreRow(d, r, &said));
  EXPECT_EQ(d.Bettung.Abschnitte.at(0).Bettungsbreite.GetText(), "b1");
  r.ks = CDouble("k1*2");
  r.ks.m_pParser = &parser;
  ASSERT_TRUE(StoreRow(d, r, &said));
  EXPECT_EQ(d.Bettung.Abschnitte.at(0).Bettungsziffer.GetText(), "k1*2");
  EXPECT_TRUE(said.empty());
  // A plain 0 is still judged: the width becomes the default, ks is refused.
  ASSERT_TRUE(StoreRow(d, Row(1, 0, 2, 15000.0, 0.0), &said));
  EXPECT_EQ(d.Bettung.Abschnitte.at(0).Bettungsbreite.GetValue(), 40.0);
  EXPECT_FALSE(StoreRow(d, Row(1, 0, 2, 0.0), &said));
  EXPECT_EQ(said.size(), 1u);
}

TEST(BeddingRows, RowsBecomeSectionsNumberedAboveTheHighest) {
  CGrumData d;
    ThreeFields(d);
  std::vector<std::string> said;
  // The first section switches the bedding on; end = start moves to start + 1.
  ASSERT_TRUE(StoreRow(d, Row(1, 1, 1, 20000.0), &said));
  ASSERT_EQ(d.Bettung.Abschnitte.size(), 1u);
  EXPECT_EQ(d.Bettung.BettungsID, 1);
  EXPECT_EQ(d.Bettung.Abschnitte[0].Nummer, 1);
  EXPECT_EQ(d.Bettung.Abschnitte[0].StartPos, 1);
  EXPECT_EQ(d.Bettung.Abschnitte[0].EndPos, 2);
  EXPECT_TRUE(said.empty());
  // A width left empty takes the widest section of the covered fields.
  ASSERT_TRUE(StoreRow(d, Row(2, 0, 2, 15000.0, 0.0), &said));
  EXPECT_EQ(d.Bettung.Abschnitte[1].Bettungsbreite.GetValue(), 40.0);
  // Deleting section 1 leaves 2; the next one is 3, not a second 2.
  ASSERT_TRUE(DeleteSection(d.Bettung, 1));
  EXPECT_EQ(NextSectionNumber(d.Bettung), 3);
  ASSERT_TRUE(StoreRow(d, Row(NextSectionNumber(d.Bettung), 2, 3, 9000.0), &said));
  ASSERT_EQ(d.Bettung.Abschnitte.size(), 2u);
  EXPECT_EQ(d.Bettung.Abschnitte[1].Nummer, 3);
  // An edit finds its section by number.
  ASSERT_TRUE(StoreRow(d, Row(2, 0, 1, 18000.0), &said));
  EXPECT_EQ(d.Bettung.Abschnitte[0].Bettungsziffer.GetValue(), 18000.0);
  EXPECT_EQ(d.Bettung.Abschnitte[0].EndPos, 1);
  EXPECT_EQ(d.Bettung.Abschnitte.size(), 2u);
  // Deleting the last section switches the bedding off.
  d.Bettung.BettungsID = 2;
  ASSERT_TRUE(DeleteSection(d.Bettung, 2));
  EXPECT_EQ(d.Bettung.BettungsID, 2);
  ASSERT_TRUE(DeleteSection(d.Bettung, 3));
  EXPECT_EQ(d.Bettung.BettungsID, 0);
  EXPECT_FALSE(DeleteSection(d.Bettung, 3));
  EXPECT_EQ(NextSectionNumber(d.Bettung), 1);
}

TEST(BeddingRows, RefusedRowsChangeNothingAndSayWhy) {
  const std::string ksMessage = "Bettungsziffer ks <= 0.0 nicht zulässig.\nBitte einen Wert ab 0.01 [kN/m³] eingeben.";
  const std::string stiffMessage =
      "Bettungsziffer ks > 10000000.0 [kN/m³] nicht zulässig (steifer als Fels).\nBitte einen Wert bis 10000000.0 "
      "[kN/m³] eingeben; ein starres Auflager gehört in die Lagertabelle.";
  struct Case {
    const char* what;
    BedRow row;
    std::string message;
  };
  const Case cases[] = {
      {"ks 0", Row(1, 0, 1, 0.0), ksMessage},
      {"ks negative", Row(1, 0, 1, -500.0), ksMessage},
      {"ks below 0.01", Row(1, 0, 1, 0.005), ksMessage},
      {"start on the last node", Row(1, 3, 3, 1000.0), "Bettungslänge <= 0.0. Bitte ändern."},
      // Stiffer than rock: a rigid support belongs in the support table.
      {"ks 1e12", Row(1, 0, 1, 1.0e12), stiffMessage},
      {"ks just above 1e7", Row(1, 0, 1, 1.0e7 + 1.0), stiffMessage},
      {"ks not a number", Row(1, 0, 1, std::numeric_limits<double>::infinity()), stiffMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGrumData d;
    ThreeFields(d);
    ASSERT_TRUE(StoreRow(d, Row(1, 0, 2, 5000.0), nullptr));
    const CBettung before = d.Bettung;
    std::vector<std::string> said;
    EXPECT_FALSE(StoreRow(d, c.row, &said));
    EXPECT_EQ(said, std::vector<std::string>{c.message});
    EXPECT_TRUE(d.Bettung == before);
  }
  // The bound itself is taken.
  CGrumData d;
  ThreeFields(d);
  std::vector<std::string> said;
  ASSERT_TRUE(StoreRow(d, Row(1, 0, 2, 1.0e7), &said));
  EXPECT_TRUE(said.empty());
  EXPECT_EQ(d.Bettung.Abschnitte.at(0).Bettungsziffer.GetValue(), 1.0e7);
}

TEST(BeddingRows, SoilLayersBelongToTheirOwnSection) {
  CGrumData d;
    ThreeFields(d);
  BedRow a = Row(1, 0, 1, 4000.0);
  a.fromSoil = true;
  SoilLayers peat;
  peat.EnsureDefault();
  a.layers = peat;
  a.ersatzLaenge = 4.0, a.ersatzBreite = 0.3, a.ersatzFlaeche = 1.2;
  ASSERT_TRUE(StoreRow(d, a, nullptr));
  BedRow b = Row(2, 1, 3, 9000.0);
  b.fromSoil = true;
  SoilLayers sand;
  sand.EnsureDefault();
  sand.SetSoil(0, 11);
  ASSERT_EQ(sand.SetDepth(1, 15.0, 12), "");
  b.layers = sand;
  b.ersatzFlaeche = 2.0;
  ASSERT_TRUE(StoreRow(d, b, nullptr));
  const auto& s1 = d.Bettung.Abschnitte[0];
  const auto& s2 = d.Bettung.Abschnitte[1];
  EXPECT_EQ(s1.Steifeziffer[0], 700.0);
  EXPECT_EQ(s1.Tiefe[1], 0.0);
  EXPECT_EQ(s2.Steifeziffer[0], 60000.0);
  EXPECT_EQ(s2.BodenID[1], 12);
  EXPECT_EQ(s2.Tiefe[1], 15.0);
  // Editing section 1 without running the soil dialog keeps its own layers.
  BedRow again = Row(1, 0, 1, 4100.0);
  again.fromSoil = true;
  ASSERT_TRUE(StoreRow(d, again, nullptr));
  EXPECT_EQ(d.Bettung.Abschnitte[0].Steifeziffer[0], 700.0);
  EXPECT_EQ(d.Bettung.Abschnitte[0].ErsatzFlaeche, 1.2);
  // Moving it while ks comes from soil asks for the conversion again.
  std::vector<std::string> said;
  BedRow moved = Row(1, 0, 2, 4100.0);
  moved.fromSoil = true;
  ASSERT_TRUE(StoreRow(d, moved, &said));
  EXPECT_EQ(said, std::vector<std::string>{"Umrechnung bitte erneut Aufrufen da sich die Bettungslänge geändert hat!"});
  // Unticked: the layers go.
  ASSERT_TRUE(StoreRow(d, Row(1, 0, 2, 4100.0), nullptr));
  EXPECT_EQ(d.Bettung.Abschnitte[0].Bsteife, 0);
  EXPECT_EQ(d.Bettung.Abschnitte[0].Tiefe[0], -1.0);
  EXPECT_EQ(d.Bettung.Abschnitte[1].Tiefe[0], 10.0);
}

}  // namespace
}  // namespace grum::dialogs
