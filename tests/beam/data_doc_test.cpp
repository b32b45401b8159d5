// The position document of a beam: the tree the writer builds, the reader's
// defaults and its distrust of the document, and a golden position.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "beam/data/datatext.h"
#include "services/progdb/progdb.h"
#include "services/settings/regsettings.h"
#include "tests/beam/data_test_util.h"

namespace {

using grum::beam::testing::DataTest;
using grum::beam::testing::MakeBeam;

// Every module member that the document carries, compared.
void ExpectSameModuleData(const CGrumData& a, const CGrumData& b) {
  EXPECT_EQ(a.Anmerkungen, b.Anmerkungen);
  EXPECT_EQ(a.num_System, b.num_System);
  EXPECT_EQ(a.graf_Auflager, b.graf_Auflager);
  EXPECT_EQ(a.graf_Press, b.graf_Press);
  EXPECT_EQ(a.BildBreite, b.BildBreite);
  EXPECT_EQ(a.Typ, b.Typ);
  EXPECT_EQ(a.Norm, b.Norm);
  EXPECT_EQ(a.BetonID, b.BetonID);
  EXPECT_EQ(a.BiegeStahlID, b.BiegeStahlID);
  EXPECT_EQ(a.SchubStahlID, b.SchubStahlID);
  EXPECT_EQ(a.maxLF, b.maxLF);
  EXPECT_EQ(a.maxLK, b.maxLK);
  EXPECT_EQ(a.LKErstellen, b.LKErstellen);
  EXPECT_EQ(a.LKManuell, b.LKManuell);
  EXPECT_EQ(a.NormalKraft, b.NormalKraft);
  ASSERT_EQ(a.FeldLaengen.size(), b.FeldLaengen.size());
  for (std::size_t i = 0; i < a.FeldLaengen.size(); ++i) EXPECT_TRUE(a.FeldLaengen[i] == b.FeldLaengen[i]) << i;
  EXPECT_TRUE(a.Querschnitte == b.Querschnitte);
  EXPECT_TRUE(a.Lager == b.Lager);
  EXPECT_TRUE(a.Lasten == b.Lasten);
  EXPECT_TRUE(a.Bettung == b.Bettung);
  EXPECT_EQ(a.ShowResRel, b.ShowResRel);
  EXPECT_EQ(a.Teil, b.Teil);
  EXPECT_EQ(a.StabLaengen, b.StabLaengen);
  EXPECT_EQ(a.Werto, b.Werto);
  EXPECT_EQ(a.Wertu, b.Wertu);
  EXPECT_TRUE(a.ErgSchnitt == b.ErgSchnitt);
  EXPECT_TRUE(a.ErgLager == b.ErgLager);
  EXPECT_EQ(a.envelope.points, b.envelope.points);
  EXPECT_EQ(a.envelope.combinations, b.envelope.combinations);
  EXPECT_TRUE(std::ranges::equal(a.envelope.Values(), b.envelope.Values()));
}

// Two fields with formula lengths, a haunched T-section, an inner support
// on columns, loads of two load cases with load-case lists (one placed by a
// field-length variable), two bedding sections and a small result set.
void BuildGoldenPosition(CGrumData& g) {
  g.progname = "GRUM";
  g.version = 1.0;
  g.comment = "Zweifeldträger auf Stützen und Bettung";
  g.Anmerkungen[2] = "Voute im Feld 2";
  g.num_System = g.num_Last = g.graf_M = g.graf_Press = 1;
  g.BildBreite = 16.0;
  g.Typ = 1;
  g.Norm = 10;
  g.BetonID = 3;
  g.BiegeStahlID = 1;
  g.maxLF = 2;
  g.maxLK = 1;
  g.NormalKraft = -120.0;

  g.FeldLaengen.resize(2);
  g.FeldLaengen[0].SetText("12/2");
  g.FeldLaengen[1].SetText("2*2.25");
  g.Querschnitte.resize(2);
  g.Querschnitte[0].breite = 30.0;
  g.Querschnitte[0].hoehe = 60.0;
  CGrumData::CQuer& t = g.Querschnitte[1];
  t.type = 1;
  t.art = 1;
  t.Teilung = 12.0;
  t.breite = 30.0;
  t.hoehe = 60.0;
  t.flanschbreite = 100.0;
  t.flanschhoehe = 15.0;
  t.breite1 = 30.0;
  t.hoehe1 = 80.0;
  t.flanschbreite1 = 100.0;
  t.flanschhoehe1 = 15.0;

  g.Lager.resize(3);
  g.Lager[0].cz = -1.0;
  CSupport& inner = g.Lager[1];
  inner.cz = 1.0e6;
  inner.czTyp = 2;
  inner.springData[2].bEnableOben = 0;
  inner.springData[2].uqrb = 40.0;
  inner.springData[2].uqrd = 40.0;
  inner.cmy = 25000.0;
  inner.cmyTyp = 2;
  inner.springData[4].uqtyp = 1;
  inner.springData[4].uqkd = 45.0;
  inner.springData[4].ugrad = 50.0;
  g.Lager[2].cz = -1.0;
  g.Lager[2].cmy = 30.0;
  g.Lager[2].cmyTyp = 1;

  g.Lasten.resize(2);
  CLoad& q = g.Lasten[0];
  q.lc = 1;
  q.ltype = 0;
  q.node = 0;
  q.length = 10.5;
  q.val0 = 25.0;
  q.LCGen.text = "1,2";
  q.LCGen.ParseText();
  q.desc = "Eigengewicht Decke";
  CLoad& f = g.Lasten[1];
  f.lc = 2;
  f.ltype = 10;
  f.node = 0;
  f.offset.SetText("l1/2");
  f.val0 = 50.0;
  f.val1 = -10.0;
  f.LCGen.text = "2, 3";
  f.LCGen.ParseText();

  g.Bettung.BettungsID = 1;
  CBettung::Bett_Struct b1;
  b1.Nummer = 1;
  b1.StartPos = 0;
  b1.EndPos = 1;
  b1.Bettungsziffer = 8000.0;
  b1.Bettungsbreite = 30.0;
  CBettung::Bett_Struct b2 = b1;
  b2.Nummer = 2;
  b2.StartPos = 1;
  b2.EndPos = 2;
  b2.Bettungsbreite.SetText("2*50");
  b2.Bsteife = 1;
  b2.Tiefe[0] = 2.0;
  b2.Steifeziffer[0] = 10000.0;
  b2.Tiefe[1] = 4.0;
  b2.Steifeziffer[1] = 40000.0;
  b2.BodenName = "Kies";
  g.Bettung.Abschnitte = {b1, b2};

  g.Teil = {1, 1};
  g.StabLaengen = {6.0, 4.5};
  g.Werto = {0.5, 0.5, 0.25, 0.25};
  g.Wertu = {1.0, 1.5, 1.5, 1.0};
  CGrumData::CLFErgSchnitt s;
  s.Lastfall = 1;
  s.Koore = 6.0;
  s.Ma = 0.0;
  s.Me = -112.5;
  s.Qa = 56.25;
  s.Qe = -93.75;
  g.ErgSchnitt = {s};
  CGrumData::CLFErgLager a;
  a.Lastfall = 1;
  a.Nummer = 1;
  a.Az = 56.25;
  g.ErgLager = {a};
  ASSERT_TRUE(g.envelope.Allocate(4, 1));
  g.envelope.InitExtremes();
  for (int p = 0; p < 4; ++p) {
    g.envelope.Set(p, 1, 6, 2.0 + p);   // bottom
    g.envelope.Set(p, 1, 7, 0.5 * p);   // top
    g.envelope.Set(p, 1, 8, 3.25);      // shear
  }
  g.UpdateVariables();
}

class DocTest : public DataTest {};

// ---- the tree ------------------------------------------------------------------------------------------

TEST_F(DocTest, WritesTheModuleTreeInOrder) {
  CGrumData g;
  BuildGoldenPosition(g);
  const RDoc d = NewDoc();
  g.SaveToDoc(d);
  const RElem root = RIDOZ_GetRootElement(d);
  const std::vector<std::string> rootChildren = ChildNames(root);
  ASSERT_GE(rootChildren.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(rootChildren.end() - 2, rootChildren.end()),
            (std::vector<std::string>{"Ausgabe", "result"}));

  EXPECT_EQ(AttrNames(RIDOZ_FindFirstChild(root, "Ausgabe")),
            (std::vector<std::string>{"num_System", "num_Quer", "num_Mate", "num_Last", "num_VSP", "num_BiegeBem",
                                      "num_SchubBem", "num_Auflager", "graf_System", "graf_Querschnitt",
                                      "graf_Lasten", "graf_Verform", "graf_Q", "graf_M", "graf_Aso", "graf_Asu",
                                      "graf_Ass", "graf_Press", "graf_Auflager", "BildBreite", "Typ"}));

  const RElem input = RIDOZ_FindFirstChild(root, "input");
  const std::vector<std::string> inputAttrs = AttrNames(input);
  ASSERT_GE(inputAttrs.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(inputAttrs.end() - 6, inputAttrs.end()),
            (std::vector<std::string>{"Anmerkung_0", "Anmerkung_1", "Anmerkung_2", "Anmerkung_3", "Anmerkung_4",
                                      "Anmerkung_5"}));
  const std::vector<std::string> inputChildren = ChildNames(input);
  const std::vector<std::string> module = {"system", "Bettung", "loads", "rfData"};
  ASSERT_GE(inputChildren.size(), module.size());
  EXPECT_EQ(std::vector<std::string>(inputChildren.end() - 4, inputChildren.end()), module);

  const RElem system = RIDOZ_FindFirstChild(input, "system");
  EXPECT_EQ(AttrNames(system), (std::vector<std::string>{"Norm", "BetonID", "BiegeStahlID", "SchubStahlID", "maxLF",
                                                         "maxLK", "LKErstellen", "LKManuell", "NormalKraft",
                                                         "nFields"}));
  EXPECT_EQ(ChildNames(system), (std::vector<std::string>(3, "field")));
  RElem f = RIDOZ_FindFirstChild(system, "field");
  EXPECT_EQ(RIDOZ_GetInt(f, "fieldNr"), -1);
  EXPECT_EQ(AttrNames(f), std::vector<std::string>{"fieldNr"});
  EXPECT_EQ(ChildNames(f), std::vector<std::string>{"support"});  // only the support at the beam's start
  f = RIDOZ_FindNextChild(f, "field");
  EXPECT_EQ(RIDOZ_GetInt(f, "fieldNr"), 0);
  EXPECT_EQ(AttrNames(f), (std::vector<std::string>{"fieldNr", "length"}));
  EXPECT_EQ(ChildNames(f), (std::vector<std::string>{"length", "quer", "support"}));
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_FindFirstChild(f, "length"), "exp"), "12/2");
  EXPECT_EQ(RIDOZ_GetDouble(f, "length"), 6.0);
  f = RIDOZ_FindNextChild(f, "field");
  EXPECT_EQ(RIDOZ_GetInt(f, "fieldNr"), 1);
  EXPECT_EQ(RIDOZ_GetInt(RIDOZ_FindFirstChild(f, "quer"), "art"), 1);
  // The support at the end of field 0 holds the columns.
  EXPECT_EQ(ChildNames(RIDOZ_FindFirstChild(RIDOZ_FindNextChild(RIDOZ_FindFirstChild(system, "field"), "field"),
                                            "support")),
            (std::vector<std::string>{"SDcz", "SDcmy"}));

  const RElem loads = RIDOZ_FindFirstChild(input, "loads");
  EXPECT_EQ(AttrNames(loads), std::vector<std::string>{"numOfLoads"});
  EXPECT_EQ(ChildNames(loads), (std::vector<std::string>{"load_0", "load_1"}));
  EXPECT_EQ(RIDOZ_GetDouble(RIDOZ_FindFirstChild(loads, "load_1"), "offset"), 3.0);  // l1 / 2

  const RElem result = RIDOZ_FindFirstChild(root, "result");
  EXPECT_EQ(AttrNames(result), std::vector<std::string>{"ShowResRel"});
  EXPECT_EQ(ChildNames(result),
            (std::vector<std::string>{"Teilung", "Teilung", "StabLaengen", "StabLaengen", "Dukt", "Dukt", "Dukt",
                                      "Dukt", "LFSchnittgroessen", "LFLager", "Ergebnisdaten", "temp"}));
  EXPECT_EQ(AttrNames(RIDOZ_FindFirstChild(result, "LFSchnittgroessen")),
            (std::vector<std::string>{"Lastfall", "StabNr", "nTeil", "Koora", "Phia", "wa", "Ma", "Qa", "Pressa",
                                      "Koore", "Phie", "we", "Me", "Qe", "Presse"}));
  EXPECT_EQ(AttrNames(RIDOZ_FindFirstChild(result, "LFLager")),
            (std::vector<std::string>{"Lastfall", "Nummer", "Koor", "Amy", "Az"}));
  // (points + 5) x (combinations + 2) x 25 doubles of 8 bytes.
  EXPECT_EQ(RIDOZ_GetBinDataLength(RIDOZ_FindFirstChild(result, "Ergebnisdaten"), "Ergebnis"),
            std::size_t{(4 + 5) * (1 + 2) * 25 * 8});
}

TEST_F(DocTest, TempCurvesComeFromTheMaximumRow) {
  CGrumData g;
  BuildGoldenPosition(g);
  const RDoc d = NewDoc();
  g.SaveToDoc(d);
  const RElem temp = RIDOZ_GetHandleByPath(d, "result\\temp");
  ASSERT_NE(temp, 0u);
  EXPECT_EQ(ChildNames(temp), (std::vector<std::string>{"Biegebewehrung", "Schubbewehrung"}));
  const RElem b = RIDOZ_FindFirstChild(temp, "Biegebewehrung");
  EXPECT_EQ(AttrNames(b), (std::vector<std::string>{"bAbsolut", "type", "dataLength", "unit", "title", "data"}));
  EXPECT_EQ(RIDOZ_GetInt(b, "type"), 2);
  EXPECT_EQ(RIDOZ_GetInt(b, "dataLength"), 4);
  EXPECT_EQ(RIDOZ_GetString(b, "unit"), "cm²");
  EXPECT_EQ(RIDOZ_GetString(b, "title"), "Biegebewehrung (erforderlich)");
  std::vector<unsigned char> bytes = RIDOZ_GetBinDataVector(b, "data");
  ASSERT_EQ(bytes.size(), 4u * 3u * 4u);
  std::vector<float> v(12);
  std::memcpy(v.data(), bytes.data(), bytes.size());
  // Parts 0 (0..6 m) and 1 (6..10.5 m): x, top (component 7), bottom (component 6) of max row 1.
  const std::vector<float> expected = {0.0f, 0.0f, 2.0f, 6.0f, 0.5f, 3.0f, 6.0f, 1.0f, 4.0f, 10.5f, 1.5f, 5.0f};
  EXPECT_EQ(v, expected);
  const RElem s = RIDOZ_FindFirstChild(temp, "Schubbewehrung");
  EXPECT_EQ(RIDOZ_GetInt(s, "type"), 0);
  EXPECT_EQ(RIDOZ_GetString(s, "title"), "Schubbewehrung (erforderlich)");
  bytes = RIDOZ_GetBinDataVector(s, "data");
  ASSERT_EQ(bytes.size(), 4u * 2u * 4u);
  std::vector<float> w(8);
  std::memcpy(w.data(), bytes.data(), bytes.size());
  EXPECT_EQ(w, (std::vector<float>{0.0f, 3.25f, 6.0f, 3.25f, 6.0f, 3.25f, 10.5f, 3.25f}));
}

TEST_F(DocTest, NotDesignablePointReachesTheReinforcementChoiceFlagged) {
  // Point 1 (x = 6 m, end of part 0) could not be designed: NaN in bottom and
  // shear of the maximum row. The stored curves keep the mark, the
  // reinforcement module reads it as a gap and flags the ranges over it.
  CGrumData g;
  BuildGoldenPosition(g);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  g.envelope.Set(1, 1, 6, nan);
  g.envelope.Set(1, 1, 8, nan);
  const RDoc d = NewDoc();
  g.SaveToDoc(d);
  std::vector<unsigned char> bytes = RIDOZ_GetBinDataVector(RIDOZ_GetHandleByPath(d, "result\\temp\\Biegebewehrung"), "data");
  ASSERT_EQ(bytes.size(), 4u * 3u * 4u);
  std::vector<float> v(12);
  std::memcpy(v.data(), bytes.data(), bytes.size());
  EXPECT_EQ(v[3], 6.0f);
  EXPECT_EQ(v[4], 0.5f);  // the top face of the point is designed
  EXPECT_TRUE(std::isnan(v[5]));

  CRFData rf;
  rf.pathReqTopBotAS = "result\\temp\\Biegebewehrung";
  rf.pathReqShearAS = "result\\temp\\Schubbewehrung";
  rf.ReadRequiredAreas(d);
  for (const auto* c : {&rf.reqTopAS, &rf.reqBotAS, &rf.reqShearAS})
    for (double x : *c) EXPECT_TRUE(std::isfinite(x));
  EXPECT_EQ(rf.gapBotAS, std::vector<double>{6.0});
  EXPECT_TRUE(rf.gapTopAS.empty());
  EXPECT_EQ(rf.gapShearAS, std::vector<double>{6.0});

  // Ø12 with automatic number, Ø8 stirrups at 15 cm (6.70 cm²/m, more than
  // the 3.25 required wherever the design holds).
  auto bars = [](double xa, double xe) {
    CRFData::CRebarRange r;
    r.xa = xa;
    r.xe = xe;
    r.dia = 12;
    r.bNum = 1;
    return r;
  };
  auto stirrups = [](double xa, double xe) {
    CRFData::CStirrupRange s;
    s.xa = xa;
    s.xe = xe;
    s.dia = 8;
    s.dist = 15.0;
    s.multiplicity = 2;
    return s;
  };
  rf.botRanges = {bars(0.0, 3.0), bars(3.0, 10.5)};
  rf.topRanges = {bars(0.0, 10.5)};
  rf.stirrupRanges = {stirrups(0.0, 3.0), stirrups(3.0, 10.5)};
  rf.Recompute();
  EXPECT_EQ(rf.botRanges[0].insufficient, 0);
  EXPECT_EQ(rf.botRanges[1].insufficient, 1);
  // The finite requirement around the gap is still covered: 5.0 cm² at 10.5 m
  // needs 5 x 1.131 = 5.65 cm².
  EXPECT_EQ(rf.botRanges[1].num, 5);
  EXPECT_EQ(rf.topRanges[0].insufficient, 0);
  EXPECT_EQ(rf.stirrupRanges[0].insufficient, 0);
  EXPECT_EQ(rf.stirrupRanges[1].insufficient, 1);
  int said = 0;
  for (const std::string& w : rf.ChoiceWarnings()) said += w.find("x = 6.00 m ist nicht bemessbar") != std::string::npos;
  EXPECT_EQ(said, 2);
}

TEST_F(DocTest, WithoutEnvelopeNeitherErgebnisNorTemp) {
  CGrumData g;
  BuildGoldenPosition(g);
  g.envelope.Release();
  const RDoc d = NewDoc();
  g.SaveToDoc(d);
  const RElem ed = RIDOZ_GetHandleByPath(d, "result\\Ergebnisdaten");
  ASSERT_NE(ed, 0u);
  EXPECT_FALSE(RIDOZ_HasAttr(ed, "Ergebnis"));
  EXPECT_EQ(RIDOZ_GetHandleByPath(d, "result\\temp"), 0u);
}

TEST_F(DocTest, WritingTwiceHoldsEveryElementOnceAndTheSameBytes) {
  CGrumData g;
  BuildGoldenPosition(g);
  const RDoc d = NewDoc();
  g.SaveToDoc(d);
  const std::string once = RIDOZ_SaveDocToString(d);
  g.SaveToDoc(d);
  EXPECT_EQ(RIDOZ_SaveDocToString(d), once);
  const RElem root = RIDOZ_GetRootElement(d);
  const RElem input = RIDOZ_FindFirstChild(root, "input");
  for (const auto& [parent, name] : std::vector<std::pair<RElem, const char*>>{
           {root, "Ausgabe"}, {root, "result"}, {input, "system"}, {input, "Bettung"}, {input, "loads"},
           {input, "rfData"}}) {
    const RElem first = RIDOZ_FindFirstChild(parent, name);
    EXPECT_NE(first, 0u) << name;
    EXPECT_EQ(RIDOZ_FindNextChild(first, name), 0u) << name;
  }
  // Leftovers of an older writer go as well.
  RIDOZ_AddChildElement(input, "system");
  RIDOZ_AddChildElement(root, "Ausgabe");
  g.SaveToDoc(d);
  EXPECT_EQ(RIDOZ_SaveDocToString(d), once);
}

// ---- the reader --------------------------------------------------------------------------------------------

TEST_F(DocTest, ReadingStartsFromTheDefaultsAndKeepsWhatTheDocumentLacks) {
  CGrumData g;
  MakeBeam(g, {5.0});
  g.Norm = 2;
  g.maxLF = 4;
  g.num_Quer = 1;
  g.Anmerkungen[0] = "alt";
  g.ErgLager.resize(2);
  const RDoc d = Parse(R"(<root progname="GRUM"><info/><input nPage="2"/></root>)");
  g.ReadFromDoc(d);
  // The scalar defaults come back; fields and switches are kept without "system".
  EXPECT_EQ(g.Norm, 0);
  EXPECT_EQ(g.maxLF, 0);
  EXPECT_EQ(g.BetonID, 2);
  EXPECT_EQ(g.Anmerkungen, std::vector<std::string>(6));
  EXPECT_EQ(g.FieldCount(), 1);
  EXPECT_EQ(g.num_Quer, 1);
  EXPECT_TRUE(g.ErgLager.empty());  // result records never survive a read
  EXPECT_EQ(g.ErgebnisArt, 2);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(DocTest, FieldNumbersOutsideTheBeamAreSkipped) {
  const RDoc d = Parse(R"(<root><info/><input><system nFields="2">
      <field fieldNr="-1"><support cz="-1"/></field>
      <field fieldNr="0" length="4"><quer type="0" breite="25"/><support cz="-1"/></field>
      <field fieldNr="2" length="99"><quer breite="77"/><support cz="5"/></field>
      <field fieldNr="-7" length="99"><support cz="5"/></field>
      <field fieldNr="1" length="3"><support cz="-1"/></field>
      <field length="7"><quer breite="66"/><support cz="5"/></field>
    </system></input></root>)");
  CGrumData g;
  g.ReadFromDoc(d);
  ASSERT_EQ(g.FieldCount(), 2);
  ASSERT_EQ(g.Lager.size(), 3u);
  EXPECT_EQ(g.FeldLaengen[0].GetValue(), 4.0);
  EXPECT_EQ(g.FeldLaengen[1].GetValue(), 3.0);
  EXPECT_EQ(g.Querschnitte[0].breite.GetValue(), 25.0);
  for (const CSupport& s : g.Lager) EXPECT_EQ(s.cz.GetValue(), -1.0);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("Feld mit der Nummer 2 liegt außerhalb von -1 bis 1"), std::string::npos)
      << messages_.texts()[0];
  // A field without its number is no field 0: it would take field 0's length and move its supports.
  EXPECT_NE(messages_.texts()[0].find("Ein Feld ohne Nummer ('fieldNr') wird übersprungen."), std::string::npos)
      << messages_.texts()[0];
  EXPECT_EQ(g.inputCut.size(), 2u);
}

TEST_F(DocTest, CountsAreClampedToTheModel) {
  struct Case {
    const char* xml;
    int fields;
    std::size_t loads;
  };
  const Case cases[] = {
      {R"(<root><info/><input><system nFields="-3"/><loads numOfLoads="-1"/></input></root>)", 0, 0},
      {R"(<root><info/><input><system nFields="2000000000"/><loads numOfLoads="2000000000"/></input></root>)",
       grum::beam::data::kMaxFields, grum::beam::data::kMaxLoads},
  };
  for (const Case& c : cases) {
    messages_.sink().Clear();
    CGrumData g;
    g.ReadFromDoc(Parse(c.xml));
    EXPECT_EQ(g.FieldCount(), c.fields);
    EXPECT_EQ(g.Querschnitte.size(), static_cast<std::size_t>(c.fields));
    EXPECT_EQ(g.Lager.size(), static_cast<std::size_t>(c.fields) + 1);
    EXPECT_EQ(g.Lasten.size(), c.loads);
    ASSERT_EQ(messages_.count(), 1u);  // one message lists both
    EXPECT_NE(messages_.texts()[0].find("'nFields'"), std::string::npos);
    EXPECT_NE(messages_.texts()[0].find("'numOfLoads'"), std::string::npos);
  }
}

TEST_F(DocTest, InputCutWhenReadIsRefusedForCalculation) {
  // What reading had to leave out of the input would be lost by a save of the
  // data: such a position does not pass the check before the calculation.
  struct Case {
    const char* xml;
    std::size_t cut;  // messages about the input
  };
  const Case cases[] = {
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/></system>
          <loads numOfLoads="0"/></input></root>)", 0},
      {R"(<root><info/><input><system nFields="1001"/></input></root>)", 1},
      {R"(<root><info/><input><system nFields="1"/><loads numOfLoads="10001"/></input></root>)", 1},
      {R"(<root><info/><input><system nFields="1" maxLK="10001"/></input></root>)", 1},
      {R"(<root><info/><input><system nFields="1"><field fieldNr="5" length="4"/></system></input></root>)", 1},
      // Loads behind the count would be dropped by the next save.
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/></system>
          <loads numOfLoads="1"><load_0 lc="1" length="4" val0="5"/><load_1 lc="1" length="4" val0="7"/>
          <load_3 lc="1" length="4" val0="9"/></loads></input></root>)", 1},
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/></system>
          <loads numOfLoads="2"><load_1 lc="1" length="4" val0="5"/><load_0 lc="1" length="4" val0="7"/>
          <note/></loads></input></root>)", 0},
      {R"(<root><info/><input><system nFields="-1"/><loads numOfLoads="-2"/></input></root>)", 2},
      // A bedding stored twice is not read (its sections stay unknown): a
      // calculation would go without it and a save would drop it.
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/></system>
          <Bettung BettungsID="1"><BettungsDaten><BettungsWerte Bettungsziffer="5000" Bettungsbreite="30"
          EndPos="1"/></BettungsDaten><BettungsDaten/></Bettung></input></root>)", 1},
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/></system>
          <Bettung BettungsID="1"/><Bettung BettungsID="2"/></input></root>)", 1},
      // So are a second beam, load list or output choice, which only the first is read of.
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/></system>
          <system nFields="1" maxLF="1"><field fieldNr="0" length="9"/></system></input></root>)", 1},
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/></system>
          <loads numOfLoads="0"/><loads numOfLoads="1"><load_0 lc="1" length="4" val0="5"/></loads></input></root>)", 1},
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/></system></input>
          <Ausgabe num_System="1"/><Ausgabe num_System="0" num_Last="1"/></root>)", 1},
      // Within the beam and the loads: a field, section, support or load stored twice.
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/>
          <field fieldNr="0" length="9"/></system></input></root>)", 1},
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"><quer breite="30"/>
          <quer breite="40"/></field></system></input></root>)", 1},
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="-1"><support cz="-1"/>
          <support cz="0"/></field><field fieldNr="0" length="4"/></system></input></root>)", 1},
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/></system>
          <loads numOfLoads="1"><load_0 lc="1" length="4" val0="5"/><load_0 lc="1" length="4" val0="7"/>
          </loads></input></root>)", 1},
      // Results that do not fit are calculated anew: no cut input.
      {R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/></system></input>
          <result><Teilung Teil="99"/></result></root>)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    CGrumData g;
    g.ReadFromDoc(Parse(c.xml));
    EXPECT_EQ(g.inputCut.size(), c.cut);
    std::vector<std::string> why;
    EXPECT_EQ(g.CheckPlausibility(why, 0), c.cut == 0);
    EXPECT_EQ(why.size(), c.cut == 0 ? 0u : 1u);
    if (!why.empty()) {
      EXPECT_NE(why[0].find("nicht berechnet"), std::string::npos) << why[0];
    }
  }
}

// Variable-sheet entries that reading could not place (a row taken twice, a
// row outside the sheet, a sheet of a negative size) would be dropped by the
// next save: like a cut beam, the position is refused before the calculation.
TEST_F(DocTest, SheetEntriesLeftUnreadAreACutInput) {
  struct Case {
    const char* name;
    const char* sheet;
    std::size_t cut;
  };
  const Case cases[] = {
      {"read whole", R"(<vardef version="1.1" numOfEntries="2"><entry idx="0" type="0" varName="a" val="1"/>
          <entry idx="1" type="3" text="x"/></vardef>)", 0},
      // An unknown type stays an empty row, as sheets of newer programs have always been read.
      {"unknown type", R"(<vardef version="1.1" numOfEntries="1"><entry idx="0" type="9"/></vardef>)", 0},
      {"row taken twice", R"(<vardef version="1.1" numOfEntries="2"><entry idx="0" type="0" varName="a" val="1"/>
          <entry idx="0" type="0" varName="b" val="2"/></vardef>)", 1},
      {"row outside the sheet", R"(<vardef version="1.1" numOfEntries="1"><entry idx="5" type="0" varName="a" val="1"/>
          </vardef>)", 1},
      {"negative row", R"(<vardef version="1.1" numOfEntries="1"><entry idx="-1" type="3" text="x"/></vardef>)", 1},
      {"negative size", R"(<vardef version="1.1" numOfEntries="-5"><entry idx="0" type="0" varName="a" val="1"/>
          </vardef>)", 1},
      {"old form, row taken twice", R"(<vardef numOfVars="1"><var idx="0" bHeader="1" name="K"/>
          <var idx="0" bHeader="0" name="L" shortName="L" val="5"/></vardef>)", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGrumData g;
    g.ReadFromDoc(Parse(std::string(R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/>
        </system><loads numOfLoads="0"/>)") + c.sheet + "</input></root>"));
    EXPECT_EQ(g.inputCut.size(), c.cut);
    std::vector<std::string> why;
    EXPECT_EQ(g.CheckPlausibility(why, 0), c.cut == 0);
    if (c.cut != 0) {
      ASSERT_EQ(why.size(), 1u);
      EXPECT_NE(why[0].find("nicht berechnet"), std::string::npos) << why[0];
    }
  }
}

// Actions, load cases of the combinations and stored combinations are read
// within what can be combined and calculated (256 actions or load cases, as
// the combination run takes; 10000 combinations, as the calculation reads):
// more is a cut input, refused before the calculation with the count and the
// bound, and nothing beyond the bound is kept.
TEST_F(DocTest, ActionsAndCombinationsBeyondTheirBoundsAreACutInput) {
  struct Case {
    const char* list;
    const char* element;
    int count;
    std::size_t cut;
    const char* says;  // the message names the count and the bound
  };
  const Case cases[] = {
      {"einwirkungen", "<einwirkung einw=\"1\"/>", 256, 0, ""},
      {"einwirkungen", "<einwirkung einw=\"1\"/>", 257, 1, "257 Einwirkungen definiert; überlagert werden können höchstens 256"},
      {"lastfaelle", "<lastfall lf=\"1\" einw=\"1\"/>", 256, 0, ""},
      {"lastfaelle", "<lastfall lf=\"1\" einw=\"1\"/>", 257, 1, "257 Lastfälle; überlagert werden können höchstens 256"},
      {"results", "<result art=\"Ed\" regel=\"1.35*(1)\"/>", 10000, 0, ""},
      {"results", "<result art=\"Ed\" regel=\"1.35*(1)\"/>", 10001, 1,
       "10001 Lastkombinationen gespeichert; berechnet werden können höchstens 10000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.count));
    std::string xml = R"(<root><info/><input><system nFields="1" maxLF="1"><field fieldNr="0" length="4"/></system>
        <loads numOfLoads="0"/><lastUeberlagerung modus="3" version="2"><)";
    xml += std::string(c.list) + ">";
    for (int i = 0; i < c.count; ++i) xml += c.element;
    xml += "</" + std::string(c.list) + "></lastUeberlagerung></input></root>";
    messages_.sink().Clear();
    CGrumData g;
    g.ReadFromDoc(Parse(xml.c_str()));
    EXPECT_EQ(g.inputCut.size(), c.cut);
    EXPECT_LE(g.lkData.einwirkungen.size(), 256u);
    EXPECT_LE(g.lkData.lastfaelle.size(), 256u);
    EXPECT_LE(g.lkData.results.size(), 10000u);
    std::vector<std::string> why;
    EXPECT_EQ(g.CheckPlausibility(why, 0), c.cut == 0);
    if (c.cut == 0) continue;
    ASSERT_EQ(g.inputCut.size(), 1u);
    EXPECT_NE(g.inputCut[0].find(c.says), std::string::npos) << g.inputCut[0];
    EXPECT_EQ(g.inputCut[0].find("maxLK"), std::string::npos) << g.inputCut[0];
  }
}

TEST_F(DocTest, LoadsWithoutTheirElementKeepDefaults) {
  const RDoc d = Parse(R"(<root><info/><input><system nFields="1"/><loads numOfLoads="3">
      <load_2 lc="4" ltype="10" LCGen="4,5" val0="12"/></loads></input></root>)");
  CGrumData g;
  g.ReadFromDoc(d);
  ASSERT_EQ(g.Lasten.size(), 3u);
  EXPECT_TRUE(g.Lasten[0] == CLoad());
  EXPECT_EQ(g.Lasten[2].lc, 4);
  EXPECT_EQ(g.Lasten[2].LCGen.numbers, (std::vector<int>{4, 5}));
}

TEST_F(DocTest, LoadsAreFoundByTheirExactNameInAnyOrder) {
  // Stored out of order; the first of two "load_1" counts; "load_01", "load_x",
  // "load_-1" and "load_3" (beyond numOfLoads) are not loads of this list.
  const RDoc d = Parse(R"(<root><info/><input><system nFields="1"/><loads numOfLoads="3">
      <load_01 lc="9"/><load_2 lc="3"/><load_x lc="9"/><load_1 lc="2"/><load_-1 lc="9"/>
      <load_1 lc="8"/><load_3 lc="9"/><other lc="9"/><load_0 lc="1"/></loads></input></root>)");
  CGrumData g;
  g.ReadFromDoc(d);
  ASSERT_EQ(g.Lasten.size(), 3u);
  EXPECT_EQ(g.Lasten[0].lc, 1);
  EXPECT_EQ(g.Lasten[1].lc, 2);
  EXPECT_EQ(g.Lasten[2].lc, 3);
}

std::string ResultDoc(const std::string& teilung, int maxLK, const std::string& ergebnis) {
  return "<root><info/><input><system nFields=\"1\" maxLK=\"" + std::to_string(maxLK) + "\"/></input><result>" +
         teilung + "<Ergebnisdaten" + ergebnis + "/></result></root>";
}

TEST_F(DocTest, EnvelopeIsSizedFromThePartsAndTheCombinations) {
  // Parts 2 and 3 with 4 combinations: 10 points, (10 + 5) x (4 + 2) x 25 doubles.
  const std::size_t n = 15 * 6 * 25;
  std::vector<double> stored(n);
  for (std::size_t i = 0; i < n; ++i) stored[i] = 0.5 * static_cast<double>(i);
  const RDoc d = Parse(ResultDoc(R"(<Teilung Teil="2"/><Teilung Teil="3"/>)", 4, ""));
  RIDOZ_SetBinData(RIDOZ_GetHandleByPath(d, "result\\Ergebnisdaten"), "Ergebnis", n * 8, stored.data(), 0);
  CGrumData g;
  g.ReadFromDoc(d);
  EXPECT_EQ(g.envelope.points, 10);
  EXPECT_EQ(g.envelope.combinations, 4);
  EXPECT_EQ(g.envelope.components, 25);
  EXPECT_TRUE(std::ranges::equal(g.envelope.Values(), stored));
  EXPECT_EQ(g.GetEnvelopeValue(1, 2, 3), 0.5 * ((6 * 1 + 2) * 25 + 3));
  EXPECT_EQ(messages_.count(), 0u);
}

// A block of another length than its parts and combinations declare is not
// the results of the position: it is not used (neither zero-filled nor cut),
// and the position counts as not calculated.
TEST_F(DocTest, StoredEnvelopeOfTheWrongLengthIsNotUsed) {
  const std::size_t n = 7 * 3 * 25;  // one part, one combination
  for (const std::size_t have : {n - 10, n + 40, n}) {
    messages_.sink().Clear();
    std::vector<double> stored(have, 2.5);
    const RDoc d = Parse(ResultDoc(R"(<Teilung Teil="1"/>)", 1, ""));
    RIDOZ_SetBinData(RIDOZ_GetHandleByPath(d, "result\\Ergebnisdaten"), "Ergebnis", have * 8, stored.data(), 0);
    CGrumData g;
    g.doc = d;
    g.ReadFromDoc(d);
    if (have == n) {
      EXPECT_TRUE(std::ranges::equal(g.envelope.Values(), stored));
      EXPECT_FALSE(g.StoredResultsDamaged());
      EXPECT_EQ(messages_.count(), 0u);
      continue;
    }
    EXPECT_TRUE(g.envelope.empty());
    EXPECT_TRUE(g.StoredResultsDamaged());
    EXPECT_TRUE(g.IsCalculationNeeded());
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_NE(messages_.texts()[0].find(std::to_string(have * 8) + " Bytes statt " + std::to_string(n * 8)),
              std::string::npos)
        << messages_.texts()[0];
  }
}

TEST_F(DocTest, EnvelopeIsFreedWithoutCombinationsOrStoredBlock) {
  CGrumData g;
  ASSERT_TRUE(g.envelope.Allocate(2, 1));
  g.ReadFromDoc(Parse(ResultDoc(R"(<Teilung Teil="1"/>)", 0, R"( Ergebnis="AAAA")")));
  EXPECT_TRUE(g.envelope.empty());
  ASSERT_TRUE(g.envelope.Allocate(2, 1));
  g.ReadFromDoc(Parse(ResultDoc(R"(<Teilung Teil="1"/>)", 1, "")));
  EXPECT_TRUE(g.envelope.empty());
  // Without "Ergebnisdaten" the buffer stays.
  ASSERT_TRUE(g.envelope.Allocate(2, 1));
  g.ReadFromDoc(Parse(R"(<root><info/><result><Teilung Teil="1"/></result></root>)"));
  EXPECT_FALSE(g.envelope.empty());
}

TEST_F(DocTest, HugeStoredEnvelopeIsRefused) {
  std::string teilung;
  for (int i = 0; i < 400; ++i) teilung += R"(<Teilung Teil="50"/>)";
  CGrumData g;
  g.ReadFromDoc(Parse(ResultDoc(teilung, 10000, R"( Ergebnis="AAAA")")));
  EXPECT_TRUE(g.envelope.empty());
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.texts()[0].find("zu umfangreich"), std::string::npos);
}

TEST_F(DocTest, TemplatesTakeTheDefaultDesignCode) {
  const std::string saved = GlobalSettings().defaultNorm;
  GlobalSettings().defaultNorm = "SIA";
  const RDoc d = Parse(R"(<root><info bIsTemplate="1"/><input><system Norm="1" nFields="0"/></input></root>)");
  CGrumData g;
  g.ReadFromDoc(d);
  EXPECT_EQ(g.Norm, 2);
  GlobalSettings().defaultNorm = "ECNA";
  g.ReadFromDoc(d);
  EXPECT_EQ(g.Norm, 3);
  GlobalSettings().defaultNorm = "";
  g.ReadFromDoc(d);
  EXPECT_EQ(g.Norm, 1);  // no known setting: as read
  const RDoc plain = Parse(R"(<root><info bIsTemplate="0"/><input><system Norm="1"/></input></root>)");
  GlobalSettings().defaultNorm = "SIA";
  g.ReadFromDoc(plain);
  EXPECT_EQ(g.Norm, 1);
  GlobalSettings().defaultNorm = saved;
}

TEST_F(DocTest, AnnotationsAreReadOnlyFromAUniqueInput) {
  const RDoc d = Parse(R"(<root><info/><input Anmerkung_1="Steuerwerte" Anmerkung_5="Ergebnis"><system/></input></root>)");
  CGrumData g;
  g.ReadFromDoc(d);
  EXPECT_EQ(g.Anmerkungen, (std::vector<std::string>{"", "Steuerwerte", "", "", "", "Ergebnis"}));
  const RDoc two = Parse(R"(<root><info/><input Anmerkung_1="A"><system/></input><input/></root>)");
  g.ReadFromDoc(two);
  EXPECT_EQ(g.Anmerkungen, std::vector<std::string>(6));
}

TEST_F(DocTest, ReadingSetsTheReinforcementCurvePaths) {
  CGrumData g;
  g.ReadFromDoc(Parse(R"(<root><info/><input><system/></input></root>)"));
  EXPECT_EQ(g.rfData.pathReqTopBotAS, "result\\temp\\Biegebewehrung");
  EXPECT_EQ(g.rfData.pathReqShearAS, "result\\temp\\Schubbewehrung");
  EXPECT_EQ(g.rfData.pathExTopAS, "result\\temp\\Biegebewehrung_oben_vorhanden");
  EXPECT_EQ(g.rfData.pathExBotAS, "result\\temp\\Biegebewehrung_unten_vorhanden");
  EXPECT_EQ(g.rfData.pathExShearAS, "result\\temp\\Schubbewehrung_vorhanden");
  EXPECT_EQ(g.rfData.titleExTopAS, "Biegebewehrung (Oben vorhanden)");
  EXPECT_EQ(g.rfData.titleExShearAS, "Schubbewehrung (Vorhanden)");
}

// ---- variables ----------------------------------------------------------------------------------------------------

TEST_F(DocTest, FieldLengthsAreVariablesOfTheLoads) {
  CGrumData g;
  MakeBeam(g, {6.0, 4.5});
  g.Lasten.resize(1);
  g.Lasten[0].offset.SetText("l1/2 + tl/10");
  g.UpdateVariables();
  EXPECT_NEAR(g.Lasten[0].offset.GetValue(), 3.0 + 1.05, 1e-12);
  const CZEPParser::CVarRecord* l2 = g.m_Parser.FindOwnVariable("l2");
  ASSERT_NE(l2, nullptr);
  EXPECT_EQ(l2->strPath, "System\\l2");
  EXPECT_EQ(l2->strDesc, "Länge Feld 2");
  EXPECT_EQ(l2->strUnit, "m");
  const CZEPParser::CVarRecord* tl = g.m_Parser.FindOwnVariable("tl");
  ASSERT_NE(tl, nullptr);
  EXPECT_EQ(tl->strDesc, "Gesamtlänge");
  EXPECT_EQ(tl->dValue, 10.5);
  EXPECT_EQ(g.m_Parser.m_pParent, &g.positionParser);
  EXPECT_EQ(g.GetFieldStartX(0), 0.0);
  EXPECT_EQ(g.GetFieldStartX(1), 6.0);
  EXPECT_EQ(g.GetFieldStartX(2), 10.5);
  EXPECT_EQ(g.GetFieldStartX(9), 10.5);
  EXPECT_EQ(g.GetFieldStartX(-1), 0.0);
}

// The engineer's own definition of a name on the variable sheet is the one
// a load's formula reads; the field lengths, the total length and the
// section depth stand in only for names the sheet leaves free.
TEST_F(DocTest, TheSheetsOwnNamesHideTheFieldLengthNames) {
  struct Case {
    const char* name;
    const char* formula;
    double sheetValue;
    double expected;  // hand value: the sheet's number, or l1 = 6, tl = 10.5, profH = 60
  };
  const Case cases[] = {
      {"l1", "l1", 3.0, 3.0},
      {"tl", "tl/2", 7.0, 3.5},
      {"profH", "profH/2", 40.0, 20.0},
      {"b", "l1 + tl + profH/100", 1.0, 6.0 + 10.5 + 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGrumData g;
    MakeBeam(g, {6.0, 4.5});
    auto v = std::make_unique<CVarDef::CVarDefVariable>();
    v->m_strVarName = c.name;
    v->m_Value = c.sheetValue;
    g.varDef.AppendEntry(std::move(v));
    g.Lasten.resize(1);
    g.Lasten[0].length.SetText(c.formula);
    g.UpdateVariables();
    EXPECT_NEAR(g.Lasten[0].length.GetValue(), c.expected, 1e-12);
  }
}

TEST_F(DocTest, FreshDataHasTheDefaults) {
  CGrumData g;
  EXPECT_EQ(g.FieldCount(), 0);
  EXPECT_TRUE(g.Lager.empty());
  EXPECT_EQ(g.Norm, 0);
  EXPECT_EQ(g.BetonID, 2);
  EXPECT_EQ(g.Anmerkungen, std::vector<std::string>(6));
  EXPECT_EQ(g.ErgebnisArt, 2);
  EXPECT_TRUE(g.envelope.empty());
  EXPECT_EQ(g.GetEnvelopeValue(0, 0, 0), 0.0);
  // Nothing to calculate yet: the check names both missing parts.
  std::vector<std::string> msgs;
  EXPECT_FALSE(g.CheckPlausibility(msgs, 0));
  EXPECT_EQ(msgs, (std::vector<std::string>{
                      "Es ist kein Feld definiert. (Seite \"System und Querschnitt\", Tabelle \"System\", Zeile 2, "
                      "Spalte \"Länge\")",
                      "Es ist kein Lastfall definiert. (Seite \"Belastung\", Tabelle \"Lastfälle\", Zeile 1, Spalte "
                      "\"Lastfall\")"}));
}

// ---- the golden position -----------------------------------------------------------------------------------------

const char* const kGolden = "tests/beam/fixtures/zweifeld_golden.tkx";

TEST_F(DocTest, GoldenPositionReadsAndWritesItsOwnBytes) {
  // A save names the module's record in its header when the program knows
  // the module, as the real program always does; an earlier test may have
  // registered it, so register it here too (the tests run in any order).
  CProgDB::ModuleEntry record;
  record.shortProgName = "GRUM";
  record.progVersion = 1.0;
  GlobalProgDB().AddModule("GRUM", "", record);
  const std::string golden = grum::test::ReadFile(grum::test::SourcePath(kGolden));
  ASSERT_FALSE(golden.empty());
  const RDoc d = Parse(golden);
  CGrumData g;
  g.ReadFromDoc(d);
  EXPECT_EQ(messages_.count(), 0u) << (messages_.count() ? messages_.texts()[0] : "");
  // Into a fresh document and back into its own.
  EXPECT_EQ(Saved(g), golden);
  g.SaveToDoc(d);
  EXPECT_EQ(RIDOZ_SaveDocToString(d), golden);

  // Read -> write -> read gives the same data.
  CGrumData h;
  h.ReadFromDoc(Parse(Saved(g)));
  ExpectSameModuleData(g, h);

  // And it is the position the builder describes.
  CGrumData built;
  BuildGoldenPosition(built);
  ExpectSameModuleData(built, g);
  EXPECT_EQ(g.Lasten[1].offset.GetValue(), 3.0);
  EXPECT_TRUE(g.FeldLaengen[1].IsFormula());
}

}  // namespace

// The report reads the loads whenever one of its chapters is on (pictures of
// results draw the system too), and none when every chapter is off.
TEST_F(DocTest, ReadForReportTakesTheLoadsOnlyWithAChapterOn) {
  int CGrumData::*const kChapters[] = {
      &CGrumData::num_System, &CGrumData::num_Quer,    &CGrumData::num_Mate,         &CGrumData::num_Last,
      &CGrumData::num_VSP,    &CGrumData::num_BiegeBem, &CGrumData::num_SchubBem,    &CGrumData::num_Auflager,
      &CGrumData::graf_System, &CGrumData::graf_Querschnitt, &CGrumData::graf_Lasten, &CGrumData::graf_Verform,
      &CGrumData::graf_Q,     &CGrumData::graf_M,       &CGrumData::graf_Aso,         &CGrumData::graf_Asu,
      &CGrumData::graf_Ass,   &CGrumData::graf_Press,   &CGrumData::graf_Auflager};
  CGrumData g;
  BuildGoldenPosition(g);
  ASSERT_FALSE(g.Lasten.empty());
  for (int k = -1; k < static_cast<int>(std::size(kChapters)); ++k) {
    SCOPED_TRACE(k);
    for (int CGrumData::*c : kChapters) g.*c = 0;
    if (k >= 0) g.*kChapters[k] = 1;
    const RDoc d = NewDoc();
    g.SaveToDoc(d);
    CGrumData report;
    report.ReadForReport(d);
    if (k < 0) {
      EXPECT_TRUE(report.Lasten.empty());
      EXPECT_EQ(report.Bettung.BettungsID, g.Bettung.BettungsID);
    } else {
      EXPECT_EQ(report.Lasten, g.Lasten);
    }
    // A plain read takes them in any case.
    CGrumData plain;
    plain.ReadFromDoc(d);
    EXPECT_EQ(plain.Lasten, g.Lasten);
  }
}
