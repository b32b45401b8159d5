// Load take-over: support reactions of source positions (fixtures in
// tests/loads/fixtures/takeover) become actions and loads of a destination.
//
// The source "Unterzug U1" exports for its support "Lager B", all vertical
// (z-z) unless said otherwise, in kN and kNm:
//   extremal: max 100, min 20, permanent part 60, max-g 40, min-g -40
//   1 permanent        max 60 / min 60
//   2 imposed (cat. B) max 30 / min -5; horizontal (x-x) max 4 / min 0
//   3 wind left  (alt. 1) max 8 / min -4     4 wind right (alt. 1) max 6 / min -7
//   5 temperature (alt. 2) F 3 / -2, M 4 / -1   6 temperature (alt. 2) F 2 / -3, M 1 / -5
//   7 accidental       max 50 / min 0
// Group 1 has values in one envelope pair only (vertical force: max 8,
// min -7), so it is weak and taken over as its envelope; group 2 has forces
// and moments and is taken over action by action. Vertical forces land in
// "val2"; a moment that comes with a vertical force in "val5".
#include "loads/ludata/ludata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <iterator>
#include <sstream>

#include "tests/support/testsupport.h"

namespace {

namespace fs = std::filesystem;
using Einw = CLKData::LK_EinwType;

struct OwnAction {
  int nr, group, category;
};

struct LuSpec {
  std::string position = "Unterzug U1";
  std::string support = "Lager B";
  int mode = 1;
  bool active = true;
  double factor = 1.0;
};

// A destination position in a private copy of the fixture folder.
class Destination {
 public:
  Destination(const std::vector<OwnAction>& own, const std::vector<LuSpec>& records, int code = 3) {
    for (const auto& f : fs::directory_iterator(grum::test::SourcePath("tests/loads/fixtures/takeover")))
      fs::copy_file(f.path(), dir_.path() / f.path().filename());
    doc_ = RIDOZ_CreateDoc("root");
    const RElem root = RIDOZ_GetRootElement(doc_);
    RIDOZ_SetString(root, "progname", "GRUM");
    RIDOZ_SetString(root, "modulename", "");
    const RElem input = RIDOZ_AddChildElement(root, "input");
    const RElem lu = RIDOZ_AddChildElement(input, "lastUeberlagerung");
    RIDOZ_SetInt(lu, "modus", 3);
    RIDOZ_SetInt(lu, "lknorm", code);
    RIDOZ_SetInt(lu, "version", 2);
    RIDOZ_SetInt(lu, "mitAlternativLasten", 1);
    const RElem lfs = RIDOZ_AddChildElement(lu, "lastfaelle");
    const RElem ews = RIDOZ_AddChildElement(lu, "einwirkungen");
    for (const OwnAction& a : own) {
      const RElem lf = RIDOZ_AddChildElement(lfs, "lastfall");
      RIDOZ_SetInt(lf, "lf", a.nr);
      RIDOZ_SetInt(lf, "einw", a.nr);
      const RElem x = RIDOZ_AddChildElement(ews, "einwirkung");
      RIDOZ_SetInt(x, "einw", a.nr);
      RIDOZ_SetInt(x, "indexGruppe", a.group);
      RIDOZ_SetInt(x, "indexGruppeHHHH", a.group);
      RIDOZ_SetInt(x, "indexKategorie", a.category);
    }
    const RElem take = RIDOZ_AddChildElement(input, "lastUebernahme");
    for (const LuSpec& s : records) {
      const RElem r = RIDOZ_AddChildElement(take, "lu");
      RIDOZ_SetString(r, "position", s.position);
      RIDOZ_SetString(r, "auflager", s.support);
      RIDOZ_SetInt(r, "einwModus", s.mode);
      RIDOZ_SetInt(r, "aktiv", s.active ? 1 : 0);
      RIDOZ_SetDouble(r, "Faktor", s.factor);
      RIDOZ_SetDouble(r, "xa", 1.25);
    }
    EXPECT_TRUE(RIDOZ_SaveDocAs(doc_, file()));
  }
  ~Destination() { RIDOZ_CloseDoc(doc_); }

  std::string file() const { return dir_.file("Decke D1.tkx"); }
  RDoc doc() const { return doc_; }
  RElem input() const { return RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc_), "input"); }
  const grum::test::TempDir& dir() const { return dir_; }

 private:
  grum::test::TempDir dir_;
  RDoc doc_ = 0;
};

// The position's reading order: combination data, norm, then the take-over.
struct Position {
  CLKData lk;
  CLUData lu;
  void Read(RDoc doc) {
    const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input");
    lk.ReadXML(input);
    lk.SetNorm(lk.norm);
    lu.ReadXML(input);
    lu.SetOwner(nullptr, &lk, doc);
    lu.Update();
  }
  void Write(RDoc doc) {
    const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input");
    lk.WriteXML(input);
    lu.WriteXML(input);
  }
};

// "nr:group/category/alt/maxmin/luda" per action.
std::string Actions(const CLKData& lk) {
  std::ostringstream o;
  for (const Einw& a : lk.einwirkungen)
    o << a.einw << ":" << a.indexGruppeHHHH << "/" << a.indexKategorie << "/" << a.alternativgruppe << "/" << a.maxmin
      << "/" << a.indexLuda << " ";
  return o.str();
}

// "lc:slot=value" per load, only non-zero slots.
std::string Loads(const CLUDataObj& r) {
  std::ostringstream o;
  for (const LULoad& l : r.m_load) {
    o << l.lc << ":";
    for (std::size_t i = 0; i < 6; ++i)
      if (l.val[i].value != 0.0) o << "v" << i << "=" << l.val[i].value;
    o << " ";
  }
  return o.str();
}

TEST(TakeOver, ModeOneMaximumOfEachSourceAction) {
  Destination d({{1, 0, 0}, {2, 1, 1}}, {LuSpec{}});
  Position p;
  p.Read(d.doc());
  const CLUDataObj& r = p.lu.records.at(0);
  // Source 1 -> own permanent 1, 2 -> own action of the same category 2,
  // wind (weak group) -> one new action 3 for the envelope, temperature ->
  // 4 and 5 sharing group 2, accidental -> 6.
  EXPECT_EQ(Actions(p.lk), "1:0/0/0/0/0 2:1/1/0/0/0 3:1/11/0/0/1 4:1/12/2/0/1 5:1/12/2/0/1 6:3/0/0/0/1 ");
  // Each load: the maximum force; a moment the larger in magnitude.
  // Sorted stably by action: 2 keeps vertical before horizontal, 4 and 5
  // their moment part before their force part (moments split off first).
  EXPECT_EQ(Loads(r), "1:v2=60 2:v2=30 2:v0=4 3:v2=8 4:v5=4 4:v2=3 5:v5=-5 5:v2=2 6:v2=50 ");
  EXPECT_EQ(r.EinwSrc2DestMax, (std::vector<std::int32_t>{0, 1, 2, 3, 3, 4, 5, 6}));
  EXPECT_TRUE(r.EinwSrc2DestMin.empty());
  EXPECT_EQ(r.m_load.at(0).desc, "infolge Einw. 1: ständig");
  EXPECT_EQ(r.m_load.at(3).desc, "infolge Einw. 3: Wind links");
  EXPECT_DOUBLE_EQ(r.m_load.at(0).offset.value, 1.25);
  EXPECT_EQ(r.m_load.at(0).ltype, 10);
  EXPECT_EQ(r.progModul, "relpdt");
  const Einw& acc = p.lk.einwirkungen.at(5);
  EXPECT_EQ(acc.title.rfind("6: außergew. ", 0), 0u) << acc.title;
}

// The source (combination code EC) holds offices (Kat. B) and wind. Taken
// over under another code each keeps its meaning, read from the code's own
// table: offices psi0/psi1/psi2 0.7/0.5/0.3 (EN 1990 Table A1.1 Kat. B,
// DIN 1055-100 Table A.2 Kat. A/B, SIA 260 Table 2 Kat. B), wind psi2 0
// in all three.
TEST(TakeOver, CategoriesKeepTheirMeaningUnderTheDestinationCode) {
  struct Case {
    int code;
    const char* name;
  };
  for (const Case& c : {Case{3, "EC"}, Case{0, "DIN 1055-100"}, Case{2, "SIA 260"}, Case{4, "EC, German annex"}}) {
    SCOPED_TRACE(c.name);
    Destination d({{1, 0, 0}}, {LuSpec{}}, c.code);
    Position p;
    p.Read(d.doc());
    const CLUDataObj& r = p.lu.records.at(0);
    p.lk.FetchCoefficients();
    const auto& psi = p.lk.coefficients.kombinationsbeiwerte;
    auto categoryOf = [&](int source) {
      const int dest = r.EinwSrc2DestMax.at(static_cast<std::size_t>(source));
      for (const Einw& a : p.lk.einwirkungen)
        if (a.einw == dest) return a.indexKategorie;
      ADD_FAILURE() << "no action " << dest;
      return -1;
    };
    const int offices = categoryOf(2);
    ASSERT_GE(offices, 0);
    ASSERT_LT(offices, static_cast<int>(psi.size()));
    EXPECT_DOUBLE_EQ(psi[static_cast<std::size_t>(offices)].psi0, 0.7) << psi[static_cast<std::size_t>(offices)].name;
    EXPECT_DOUBLE_EQ(psi[static_cast<std::size_t>(offices)].psi1, 0.5) << psi[static_cast<std::size_t>(offices)].name;
    EXPECT_DOUBLE_EQ(psi[static_cast<std::size_t>(offices)].psi2, 0.3) << psi[static_cast<std::size_t>(offices)].name;
    const int wind = categoryOf(3);
    ASSERT_GE(wind, 0);
    ASSERT_LT(wind, static_cast<int>(psi.size()));
    EXPECT_NE(psi[static_cast<std::size_t>(wind)].name.find("Wind"), std::string::npos)
        << psi[static_cast<std::size_t>(wind)].name;
  }
}

// The calculation gave the take-over's actions load cases of their own.
// When the take-over is switched off (or gone) its actions go at the next
// reading, but those load cases still name them: the combinations then no
// longer fit. The reading says so, naming the take-over, the action and the
// load case; an action the take-over makes again is no matter.
TEST(TakeOver, LoadCasesLeftByATakeOverSwitchedOffAreNamed) {
  struct Case {
    const char* what;
    std::function<void(RElem lu)> change;  // on the first "lu" element
    std::vector<std::string> said;
  };
  const std::string ask =
      " Bitte den Lastfall auf der Seite \"Belastung\" löschen oder einer anderen Einwirkung zuordnen und die "
      "Einwirkungskombinationen neu bilden.";
  const std::vector<Case> cases = {
      {"switched off", [](RElem lu) { RIDOZ_SetInt(lu, "aktiv", 0); },
       {"Lastübernahme 1 (Pos. Unterzug U1, Auflager Lager B) ist ausgeschaltet; ihre Einwirkung 3 entfällt, "
        "Lastfall 3 ist ihr aber noch zugeordnet." + ask,
        "Lastübernahme 1 (Pos. Unterzug U1, Auflager Lager B) ist ausgeschaltet; ihre Einwirkung 6 entfällt, "
        "Lastfall 4 ist ihr aber noch zugeordnet." + ask}},
      {"removed", [](RElem lu) { RIDOZ_DeleteElement(lu); },
       {"Die Einwirkung 3 stammte aus einer Lastübernahme, die es nicht mehr gibt; Lastfall 3 ist ihr aber noch "
        "zugeordnet." + ask,
        "Die Einwirkung 6 stammte aus einer Lastübernahme, die es nicht mehr gibt; Lastfall 4 ist ihr aber noch "
        "zugeordnet." + ask}},
      {"still on: its actions come again", [](RElem) {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Destination d({{1, 0, 0}, {2, 1, 1}}, {LuSpec{}});
    {
      Position p;
      p.Read(d.doc());
      ASSERT_EQ(Actions(p.lk), "1:0/0/0/0/0 2:1/1/0/0/0 3:1/11/0/0/1 4:1/12/2/0/1 5:1/12/2/0/1 6:3/0/0/0/1 ");
      // Load cases 3 and 4 as the calculation made them for actions 3 and 6.
      p.lk.lastfaelle.push_back({3, 3});
      p.lk.lastfaelle.push_back({4, 6});
      p.Write(d.doc());
    }
    c.change(RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(d.input(), "lastUebernahme"), "lu"));
    grum::test::RecordMessages rec;
    Position again;
    again.Read(d.doc());
    EXPECT_EQ(rec.texts(), c.said);
  }
}

TEST(TakeOver, ModeZeroPermanentAndVariablePartToTheFirstActions) {
  // Empty destination: the two actions are made, numbered 1 and 2.
  {
    Destination d({}, {LuSpec{.mode = 0}});
    Position p;
    p.Read(d.doc());
    EXPECT_EQ(Actions(p.lk), "1:0/0/0/0/1 2:1/0/0/0/1 ");
    EXPECT_EQ(Loads(p.lu.records.at(0)), "1:v2=60 2:v2=40 ");
    EXPECT_EQ(p.lu.records.at(0).m_load.at(0).desc, "extremal");
  }
  // Own actions numbered 5 (variable) and 7 (permanent): the parts go to
  // them by group, not to numbers 1 and 2, and nothing is created.
  {
    Destination d({{5, 1, 1}, {7, 0, 0}}, {LuSpec{.mode = 0}});
    Position p;
    p.Read(d.doc());
    EXPECT_EQ(Actions(p.lk), "5:1/1/0/0/0 7:0/0/0/0/0 ");
    EXPECT_EQ(Loads(p.lu.records.at(0)), "5:v2=40 7:v2=60 ");
  }
}

TEST(TakeOver, ModeTwoMinimumOnItsOwnActionWhereNegative) {
  Destination d({{1, 0, 0}, {2, 1, 1}}, {LuSpec{.mode = 2}});
  Position p;
  p.Read(d.doc());
  const CLUDataObj& r = p.lu.records.at(0);
  // 1 has no negative minimum: maximum only. 2 (min -5) gets a minimum
  // action 3; both share the first free alternative group, 3. Wind: one
  // maximum (4) and one minimum (5) action for the envelope, group 1.
  // Temperature: max/min of each action, all four in group 2. Accidental:
  // maximum only (minimum 0).
  EXPECT_EQ(Actions(p.lk),
            "1:0/0/0/0/0 2:1/1/3/0/0 3:1/1/3/1/1 4:1/11/1/0/1 5:1/11/1/1/1 6:1/12/2/0/1 7:1/12/2/1/1 8:1/12/2/0/1 "
            "9:1/12/2/1/1 10:3/0/0/0/1 ");
  EXPECT_EQ(Loads(r),
            "1:v2=60 2:v2=30 2:v0=4 3:v2=-5 4:v2=8 5:v2=-7 6:v5=4 6:v2=3 7:v5=-1 7:v2=-2 8:v5=1 8:v2=2 9:v5=-5 9:v2=-3 "
            "10:v2=50 ");
  for (std::size_t s = 1; s < r.EinwSrc2DestMin.size(); ++s) {
    if (r.EinwSrc2DestMin[s] != 0) {
      EXPECT_NE(r.EinwSrc2DestMin[s], r.EinwSrc2DestMax.at(s)) << "source " << s;
    }
  }
}

TEST(TakeOver, ModeThreeMaximumAndMinimumOfEverySourceAction) {
  Destination d({}, {LuSpec{.mode = 3}});
  Position p;
  p.Read(d.doc());
  const CLUDataObj& r = p.lu.records.at(0);
  ASSERT_EQ(r.EinwSrc2DestMax.size(), 8u);
  ASSERT_EQ(r.EinwSrc2DestMin.size(), 7u) << "no minimum of source 7";
  std::map<int, int> altOf;
  for (const Einw& a : p.lk.einwirkungen) altOf[a.einw] = a.alternativgruppe;
  for (int s = 1; s <= 7; ++s) {
    const int mx = r.EinwSrc2DestMax[static_cast<std::size_t>(s)];
    const int mn = s < 7 ? r.EinwSrc2DestMin[static_cast<std::size_t>(s)] : 0;
    if (s == 1 || s == 7) {
      // Permanent: minimum equal to the maximum; accidental: minimum 0.
      EXPECT_EQ(mn, 0) << "no minimum action for a minimum of nothing, source " << s;
      EXPECT_GT(mx, 0);
      continue;
    }
    ASSERT_GT(mx, 0) << s;
    ASSERT_GT(mn, 0) << s;
    EXPECT_NE(mx, mn) << "source " << s;
    EXPECT_NE(altOf[mx], 0) << "source " << s;
    EXPECT_EQ(altOf[mx], altOf[mn]) << "source " << s;
  }
  // The wind actions share their envelope actions.
  EXPECT_EQ(r.EinwSrc2DestMax[3], r.EinwSrc2DestMax[4]);
  EXPECT_EQ(r.EinwSrc2DestMin[3], r.EinwSrc2DestMin[4]);
}

// Reading a destination, saving and reading again gives the same actions,
// loads and document; recomputing the same objects changes nothing.
TEST(TakeOver, ReadingTwiceIsIdempotent) {
  for (int mode = 0; mode <= 3; ++mode) {
    SCOPED_TRACE(mode);
    Destination d({{1, 0, 0}, {2, 1, 1}}, {LuSpec{.mode = mode}, LuSpec{.position = "unterzug u1", .mode = mode}});
    Position a;
    a.Read(d.doc());
    const std::string acts = Actions(a.lk), loads0 = Loads(a.lu.records.at(0)), loads1 = Loads(a.lu.records.at(1));
    EXPECT_NE(loads1, "") << "the name is looked up ignoring case";
    a.lu.Update();
    EXPECT_EQ(Actions(a.lk), acts);
    EXPECT_EQ(Loads(a.lu.records.at(0)), loads0);
    a.Write(d.doc());
    const std::string once = RIDOZ_SaveDocToString(d.doc());

    Position b;
    b.Read(d.doc());
    EXPECT_EQ(Actions(b.lk), acts);
    EXPECT_EQ(Loads(b.lu.records.at(0)), loads0);
    EXPECT_EQ(Loads(b.lu.records.at(1)), loads1);
    b.Write(d.doc());
    EXPECT_EQ(RIDOZ_SaveDocToString(d.doc()), once);
  }
}

// An action the engineer adds after a take-over (numbered after the last,
// as the action grid does) leaves the take-over's actions their numbers:
// the load cases the calculation gave them keep naming them.
TEST(TakeOver, ActionsKeepTheirNumbersWhenTheEngineerAddsOne) {
  for (int mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE(mode);
    Destination d({{1, 0, 0}, {2, 1, 1}}, {LuSpec{.mode = mode}});
    Position a;
    a.Read(d.doc());
    const std::string taken = Actions(a.lk), loads = Loads(a.lu.records.at(0));
    int next = 0;
    for (const Einw& e : a.lk.einwirkungen) next = std::max(next, e.einw + 1);
    ASSERT_GT(next, 3) << taken;
    Einw wind;
    wind.einw = next;
    wind.indexGruppe = wind.indexGruppeHHHH = 1;
    wind.indexKategorie = 11;
    a.lk.einwirkungen.push_back(wind);
    a.Write(d.doc());

    // The actions as a set: reading appends the take-over's actions again.
    auto sorted = [](const std::string& list) {
      std::istringstream in(list);
      std::vector<std::string> items{std::istream_iterator<std::string>(in), {}};
      std::sort(items.begin(), items.end());
      return items;
    };
    Position b;
    b.Read(d.doc());
    EXPECT_EQ(sorted(Actions(b.lk)), sorted(taken + std::to_string(next) + ":1/11/0/0/0"));
    EXPECT_EQ(Loads(b.lu.records.at(0)), loads);
  }
}

// A source that is gone keeps the actions its record made, so the loads
// read from the document still have their actions; a record whose loads
// name an action the document lost drops them with a warning.
TEST(TakeOver, MissingSourceKeepsItsActions) {
  Destination d({{1, 0, 0}, {2, 1, 1}}, {LuSpec{.mode = 2}});
  Position a;
  a.Read(d.doc());
  a.Write(d.doc());
  const std::string acts = Actions(a.lk), loads = Loads(a.lu.records.at(0));
  ASSERT_TRUE(RIDOZ_SaveDoc(d.doc()));
  fs::remove(d.dir().path() / "Unterzug U1.tkx");

  Position b;
  {
    grum::test::RecordMessages rec;
    b.Read(d.doc());
    EXPECT_EQ(Actions(b.lk), acts);
    EXPECT_EQ(Loads(b.lu.records.at(0)), loads);
    // Said once: the values could not be brought up to date.
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_NE(rec.texts()[0].find("die zuletzt übernommenen Lasten werden verwendet"), std::string::npos)
        << rec.texts()[0];
  }

  // The document lost action 10 (the accidental one).
  auto& acts10 = b.lk.einwirkungen;
  std::erase_if(acts10, [](const Einw& e) { return e.einw == 10; });
  b.Write(d.doc());
  grum::test::RecordMessages rec;
  Position c;
  c.Read(d.doc());
  EXPECT_EQ(Loads(c.lu.records.at(0)).find("10:"), std::string::npos);
  ASSERT_EQ(rec.count(), 2u);
  EXPECT_NE(rec.texts()[1].find("Lastübernahme 1 (Pos. Unterzug U1, Auflager Lager B)"), std::string::npos)
      << rec.texts()[1];
  EXPECT_NE(rec.texts()[1].find("Lasten ohne Einwirkung"), std::string::npos) << rec.texts()[1];
}

// A take-over whose source cannot be found, or which names a support the
// source does not give reactions for, brings no loads: the engineer is told,
// naming the record, rather than the calculation going on without them.
TEST(TakeOver, ASourceOrSupportNotFoundIsSaid) {
  struct Case {
    LuSpec spec;
    const char* said;
  } cases[] = {
      {LuSpec{.position = "Unterzug U9"}, "Die Position Unterzug U9 wurde nicht gefunden"},
      {LuSpec{.support = "Lager X"}, "gibt für das Auflager \"Lager X\" keine Auflagerkräfte aus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    Destination d({{1, 0, 0}, {2, 1, 1}}, {c.spec});
    grum::test::RecordMessages rec;
    Position p;
    p.Read(d.doc());
    EXPECT_EQ(Loads(p.lu.records.at(0)), "");
    ASSERT_EQ(rec.count(), 1u);
    const std::string text = rec.texts()[0];
    EXPECT_NE(text.find(std::string("Lastübernahme 1 (Pos. ") + c.spec.position + ", Auflager " + c.spec.support + ")"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    EXPECT_NE(text.find("es werden keine Lasten übernommen"), std::string::npos) << text;
  }
}

// A take-over that reaches its source and support but brings no load — the
// record's mode takes only the extremal values and the source gives them per
// action alone ("Rahmen R5"), or the source gives no values at all ("Mauer
// M7") — is said, naming the record, as a missing source is; a record that
// brings loads says nothing.
TEST(TakeOver, ASupportFoundThatBringsNoLoadIsSaid) {
  struct Case {
    LuSpec spec;
    const char* said;  // nullptr: loads and no message
  } cases[] = {
      {LuSpec{.position = "Rahmen R5", .support = "Stiel", .mode = 0}, "nur die Extremalwerte"},
      {LuSpec{.position = "Mauer M7", .support = "Fuss", .mode = 1}, "keine Werte"},
      {LuSpec{.position = "Rahmen R5", .support = "Stiel", .mode = 1}, nullptr},
      {LuSpec{.mode = 0}, nullptr},
      {LuSpec{.mode = 3}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec.position + " mode " + std::to_string(c.spec.mode));
    Destination d({{1, 0, 0}}, {c.spec});
    grum::test::RecordMessages rec;
    Position p;
    p.Read(d.doc());
    if (c.said == nullptr) {
      EXPECT_NE(Loads(p.lu.records.at(0)), "");
      EXPECT_EQ(rec.count(), 0u) << (rec.count() ? rec.texts()[0] : "");
      continue;
    }
    EXPECT_EQ(Loads(p.lu.records.at(0)), "");
    ASSERT_EQ(rec.count(), 1u);
    const std::string text = rec.texts()[0];
    EXPECT_NE(text.find("Lastübernahme 1 (Pos. " + c.spec.position + ", Auflager " + c.spec.support + ")"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    EXPECT_NE(text.find("es werden keine Lasten übernommen"), std::string::npos) << text;
  }
}

// A source holding more actions, load cases or stored combinations than can
// be combined, or an action number twice, is not taken over: a message names
// the position and the count or number, and the destination keeps the loads
// it stored, as for a missing source.
TEST(TakeOver, ASourceBeyondTheBoundsOfCombiningIsNotTakenOver) {
  struct Case {
    const char* list;
    const char* element;
    int extra;
    const char* says;
  };
  const Case cases[] = {
      {"einwirkungen", "<einwirkung einw=\"9\" indexGruppe=\"1\" indexGruppeHHHH=\"1\"/>", 250,
       "257 Einwirkungen"},
      {"lastfaelle", "<lastfall lf=\"9\" einw=\"9\"/>", 250, "257 Lastfälle"},
      {"results", "<result art=\"Ed\" regel=\"1.35*(1)\"/>", 10001, "10001 Lastkombinationen"},
      // An action number given twice: which of the two a load case means
      // cannot be told, and each reading would number the taken actions anew.
      {"einwirkungen", "<einwirkung einw=\"1\" indexGruppe=\"1\" indexGruppeHHHH=\"1\"/>", 1,
       "Einwirkung 1 ist zweimal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    Destination d({{1, 0, 0}, {2, 1, 1}}, {LuSpec{.mode = 2}});
    Position a;
    a.Read(d.doc());
    a.Write(d.doc());
    const std::string loads = Loads(a.lu.records.at(0));
    ASSERT_NE(loads, "");
    ASSERT_TRUE(RIDOZ_SaveDoc(d.doc()));

    const fs::path source = d.dir().path() / "Unterzug U1.tkx";
    std::string text = grum::test::ReadFile(source.string());
    std::string more;
    for (int i = 0; i < c.extra; ++i) more += c.element;
    const std::string close = "</" + std::string(c.list) + ">";
    if (text.find(close) != std::string::npos) {
      text.replace(text.find(close), close.size(), more + close);
    } else {
      const std::string lu = "</lastUeberlagerung>";
      ASSERT_NE(text.find(lu), std::string::npos);
      text.replace(text.find(lu), lu.size(), "<" + std::string(c.list) + ">" + more + close + lu);
    }
    grum::test::WriteFile(source.string(), text);

    grum::test::RecordMessages rec;
    Position b;
    b.Read(d.doc());
    EXPECT_EQ(Loads(b.lu.records.at(0)), loads);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_NE(rec.texts()[0].find("Unterzug U1"), std::string::npos) << rec.texts()[0];
    EXPECT_NE(rec.texts()[0].find(c.says), std::string::npos) << rec.texts()[0];
  }
}

TEST(TakeOver, RecordsThatDoNotReachASource) {
  grum::test::RecordMessages rec;
  Destination d({{1, 0, 0}},
                {LuSpec{.position = "Stuetze S3"}, LuSpec{.support = "Lager X"}, LuSpec{.position = "../takeover/Unterzug U1"},
                 LuSpec{.mode = 1, .active = false}});
  Position p;
  p.Read(d.doc());
  // No actions in the source: the message, nothing taken over; a support
  // the source does not export: said as well.
  ASSERT_EQ(rec.count(), 2u);
  EXPECT_EQ(rec.texts()[0],
            "LUData: Lasten von Pos. Stuetze S3 können nicht übernommen werden, da in Pos. Stuetze S3 keine "
            "Einwirkungen definiert sind");
  EXPECT_EQ(rec.texts()[1],
            "Lastübernahme 2 (Pos. Unterzug U1, Auflager Lager X): Die Position Unterzug U1 gibt für das Auflager "
            "\"Lager X\" keine Auflagerkräfte aus; es werden keine Lasten übernommen.");
  EXPECT_TRUE(p.lu.records[0].m_load.empty());
  EXPECT_TRUE(p.lu.records[1].m_load.empty()) << "support not exported";
  // A folder in the stored name is dropped: the file is looked for only in
  // the destination's folder, where it exists.
  EXPECT_FALSE(p.lu.records[2].m_load.empty());
  // Inactive records compute nothing and write no loads.
  EXPECT_TRUE(p.lu.records[3].m_load.empty());
  EXPECT_EQ(grum::loads::ResolveSourceFile(d.file(), "../../etc/passwd"), "");
  EXPECT_EQ(grum::loads::ResolveSourceFile(d.file(), ".."), "");
  EXPECT_EQ(grum::loads::ResolveSourceFile("", "Unterzug U1"), "");
}

// "Rahmen R5" lists action 3 before action 1: the minimum of 3 (-3) is
// found by its number and gets its own action.
TEST(TakeOver, SourceActionsAreFoundByNumber) {
  Destination d({}, {LuSpec{.position = "Rahmen R5", .support = "Stiel", .mode = 2}});
  Position p;
  p.Read(d.doc());
  const CLUDataObj& r = p.lu.records.at(0);
  EXPECT_EQ(r.progModul, "boxuh1");
  // Assigned in the source's order: 3 (maximum 1, minimum 2), then 1.
  EXPECT_EQ(Actions(p.lk), "1:1/1/1/0/1 2:1/1/1/1/1 3:0/0/0/0/1 ");
  EXPECT_EQ(Loads(r), "1:v2=12 2:v2=-3 3:v2=20 ");
}

// "Bogen B6" (code "cuvob3") numbers its folders by the old scheme: "2:"
// is its first variable action (4), "7:" its first alternative one (9),
// "14:" its accidental one (12). Its old alternative group 2 becomes a
// variable action without alternative group. The support "KÄMPFER" is
// found as "Kämpfer".
TEST(TakeOver, OldNumberingOfTheSourceFolders) {
  Destination d({}, {LuSpec{.position = "Bogen B6", .support = "Kämpfer", .mode = 1}});
  Position p;
  p.Read(d.doc());
  const CLUDataObj& r = p.lu.records.at(0);
  EXPECT_EQ(r.progModul, "cuvob3");
  EXPECT_EQ(Actions(p.lk), "1:0/0/0/0/1 2:1/1/0/0/1 3:1/11/0/0/1 4:3/0/0/0/1 ");
  EXPECT_EQ(Loads(r), "1:v2=40 2:v2=15 3:v2=9 4:v2=70 ");
  EXPECT_EQ(r.m_load.at(2).desc, "infolge Einw. 9: Wind");
}

// A source whose module delivers no reaction definitions ("masu") but names
// the support: the loads read from the document are replaced by none.
TEST(TakeOver, SourceWithoutDefinitionsEndsWithoutLoads) {
  Destination d({{1, 0, 0}}, {LuSpec{.position = "Mauer M7", .support = "Fuss"}});
  LULoad stored;
  stored.lc = 1;
  stored.val[2] = 5.0;
  stored.Write(RIDOZ_AddChildElement(RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(d.input(), "lastUebernahme"), "lu"), "load"));
  Position p;
  p.Read(d.doc());
  EXPECT_EQ(p.lu.records.at(0).progModul, "masu1");
  EXPECT_TRUE(p.lu.records.at(0).m_load.empty());
  EXPECT_EQ(Actions(p.lk), "1:0/0/0/0/0 ");
}

TEST(TakeOver, FactorScalesEveryValue) {
  Destination d({{1, 0, 0}, {2, 1, 1}}, {LuSpec{.factor = 1.5}});
  Position p;
  p.Read(d.doc());
  EXPECT_EQ(Loads(p.lu.records.at(0)),
            "1:v2=90 2:v2=45 2:v0=6 3:v2=12 4:v5=6 4:v2=4.5 5:v5=-7.5 5:v2=3 6:v2=75 ");
}

TEST(TakeOver, ListsForTheDialogs) {
  Destination d({{1, 0, 0}}, {LuSpec{}, LuSpec{.active = false}});
  // The destination's own module ("grum") is no source; others are.
  std::vector<std::string> names;
  CLUData::ListSourcePositions(d.file(), names);
  EXPECT_EQ(names, (std::vector<std::string>{"Bogen B6", "Rahmen R5", "Stuetze S3", "Unterzug U1"}))
      << "neither this module's positions nor masonry ones";
  EXPECT_FALSE(CLUData::IsTakeOverModule("MASU12"));
  EXPECT_TRUE(CLUData::IsTakeOverModule("relpdt"));

  std::vector<std::string> supports;
  ASSERT_TRUE(CLUDataObj::ListSupports(d.dir().file("Unterzug U1.tkx"), supports));
  EXPECT_EQ(supports, (std::vector<std::string>{"Lager A", "Lager B"}));
  grum::test::RecordMessages rec;
  EXPECT_FALSE(CLUDataObj::ListSupports(d.dir().file("nicht da.tkx"), supports));

  Position p;
  p.Read(d.doc());
  std::string pos, sup;
  double xa = 0, xl = 0;
  bool used[3];
  EXPECT_TRUE(p.lu.GetRecordSummary(0, pos, sup, xa, xl, used));
  EXPECT_EQ(pos, "Unterzug U1");
  EXPECT_EQ(xa, 1.25);
  EXPECT_TRUE(used[0] && !used[1] && used[2]) << "horizontal and vertical loads";
  EXPECT_FALSE(p.lu.GetRecordSummary(1, pos, sup, xa, xl, used)) << "inactive";
  EXPECT_FALSE(p.lu.GetRecordSummary(2, pos, sup, xa, xl, used));
}

// --- document form ------------------------------------------------------------------

struct TakeoverDoc {
  TakeoverDoc() : doc(RIDOZ_CreateDoc("root")), input(RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "input")) {}
  ~TakeoverDoc() { RIDOZ_CloseDoc(doc); }
  RDoc doc;
  RElem input;
};

TEST(TakeOverXml, RecordsRoundTrip) {
  TakeoverDoc d;
  CLUData lu;
  CLUDataObj r;
  r.position = "Pos 1";
  r.auflager = "A";
  r.einwModus = 2;
  r.xa = LUNumber(2.0);
  r.xa.formula = "l/2";
  r.xl = 3.0;
  r.EinwSrc2DestMax = {0, 5, -1};
  LULoad l;
  l.lc = 5;
  l.length = 3.0;
  l.val[2] = 12.5;
  r.m_load = {l};
  lu.records.push_back(r);
  CLUDataObj off = r;
  off.aktiv = false;
  lu.records.push_back(off);
  lu.WriteXML(d.input);

  const RElem take = RIDOZ_FindFirstChild(d.input, "lastUebernahme");
  const RElem lu1 = RIDOZ_FindFirstChild(take, "lu");
  const RElem map = RIDOZ_FindFirstChild(lu1, "EinwSrc2DestMax");
  EXPECT_EQ(RIDOZ_GetInt(map, "dataLength"), 3);
  const auto bytes = RIDOZ_GetBinDataVector(map, "data");
  EXPECT_EQ(bytes, (std::vector<unsigned char>{0, 0, 0, 0, 5, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}));
  EXPECT_EQ(RIDOZ_FindFirstChild(lu1, "EinwSrc2DestMin"), 0u) << "an empty map is not written";
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_FindFirstChild(lu1, "xa"), "exp"), "l/2");
  const RElem load = RIDOZ_FindFirstChild(lu1, "load");
  EXPECT_EQ(RIDOZ_GetInt(load, "ltype"), 13) << "no source read yet: lengths kept";
  EXPECT_EQ(RIDOZ_GetDouble(load, "length"), 3.0);
  EXPECT_EQ(RIDOZ_FindFirstChild(RIDOZ_FindNextChild(lu1, "lu"), "load"), 0u) << "inactive: no loads";

  CLUData back;
  back.ReadXML(d.input);
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.records[0].EinwSrc2DestMax, r.EinwSrc2DestMax);
  EXPECT_EQ(back.records[0].xa, r.xa);
  EXPECT_EQ(back.records[0].m_load.size(), 1u);
  EXPECT_FALSE(back.records[1].aktiv);
  TakeoverDoc d2;
  back.WriteXML(d2.input);
  EXPECT_EQ(RIDOZ_SaveDocToString(d2.doc), RIDOZ_SaveDocToString(d.doc));
}

TEST(TakeOverXml, OddValuesAndBrokenMaps) {
  const std::string xml = R"(<root><input><lastUebernahme>
    <lu position="P" auflager="A" e="0" Faktor="0.0005" eModByUser="1.0">
      <EinwSrc2DestMax data="AQAAAA==" dataLength="1"/>
      <EinwSrc2DestMin dataLength="3" data="AQAAAA=="/>
    </lu>
    <lu position="P" e="-2" Faktor="-0.5">
      <EinwSrc2DestMax dataLength="2" data="AQAAAAIAAAA="/>
      <EinwSrc2DestMin dataLength="-1" data="AQAAAA=="/>
    </lu>
  </lastUebernahme></input></root>)";
  const RDoc doc = RIDOZ_OpenDocFromMemory(xml);
  ASSERT_NE(doc, 0u);
  grum::test::RecordMessages rec;
  CLUData lu;
  lu.ReadXML(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input"));
  ASSERT_EQ(lu.GetCount(), 2);
  const CLUDataObj& a = lu.records[0];
  const CLUDataObj& b = lu.records[1];
  EXPECT_EQ(a.e, 1.0);
  EXPECT_EQ(a.Faktor, 1.0);
  EXPECT_TRUE(a.eModByUser);
  EXPECT_EQ(b.e, 1.0);
  EXPECT_EQ(b.Faktor, -0.5);
  // "data" before "dataLength", a count beyond the payload, a negative count: skipped.
  EXPECT_TRUE(a.EinwSrc2DestMax.empty());
  EXPECT_TRUE(a.EinwSrc2DestMin.empty());
  EXPECT_EQ(b.EinwSrc2DestMax, (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(b.EinwSrc2DestMin.empty());
  EXPECT_EQ(rec.count(), 3u);
  RIDOZ_CloseDoc(doc);
}

TEST(TakeOverXml, AlternativeGroupsOutOfRangeAreClamped) {
  CLKData lk;
  lk.SetNorm(3);
  Einw a;
  a.einw = 1;
  a.indexGruppeHHHH = a.indexGruppe = 1;
  a.alternativgruppe = 100000;
  Einw b = a;
  b.einw = 2;
  b.alternativgruppe = 250;
  Einw c = a;
  c.einw = 3;
  c.alternativgruppe = -7;
  lk.einwirkungen = {a, b, c};
  grum::test::RecordMessages rec;
  CLUData lu;
  lu.SetOwner(nullptr, &lk, 0);
  lu.Update();
  EXPECT_EQ(lk.einwirkungen[0].alternativgruppe, 199);
  EXPECT_EQ(lk.einwirkungen[1].alternativgruppe, 199);
  EXPECT_EQ(lk.einwirkungen[2].alternativgruppe, 0);
  EXPECT_EQ(rec.count(), 3u);
}

}  // namespace

TEST(TakeOver, PlacementAndDirectionOfADefinition) {
  CLUDataObj r;
  r.xa = LUNumber(2.5);
  r.xl.value = 0.75;
  r.xl.formula = "a/2";
  r.directionTexts = {"old"};
  struct Case {
    int richtg, richtgM, lastTyp;
  } cases[] = {{0, -1, 0}, {1, 2, 13}, {2, 0, 10}};
  for (const Case& c : cases) {
    CLUDataObj::LastDef d;
    d.iRichtg = c.richtg;
    d.iRichtgM = c.richtgM;
    d.iLastTyp = c.lastTyp;
    d.iEinw = 3;
    d.Amax = 12.5;
    d.Amin = -4.0;
    d.Mg = 7.0;
    r.ApplyPlacementAndDirection(d);
    EXPECT_EQ(d.position, LUNumber(2.5));
    EXPECT_EQ(d.length.value, 0.75);
    EXPECT_EQ(d.length.formula, "a/2");
    // This module's positions: directions stay, no sign changes, a point load.
    EXPECT_EQ(d.iRichtg, c.richtg);
    EXPECT_EQ(d.iRichtgM, c.richtgM);
    EXPECT_EQ(d.iLastTyp, 10);
    EXPECT_EQ(d.iEinw, 3);
    EXPECT_EQ(d.Amax, 12.5);
    EXPECT_EQ(d.Amin, -4.0);
    EXPECT_EQ(d.Mg, 7.0);
    EXPECT_TRUE(r.directionTexts.empty());
  }
  r.directionTexts = {"old"};
  std::vector<std::string> texts = {"x"};
  r.GetDirectionTexts(texts);
  EXPECT_TRUE(texts.empty()) << "no direction to choose for this module";
  CLUDataObj::LastDef d;
  EXPECT_TRUE(r.MapDirection(d));
  EXPECT_TRUE(r.SetLoadType(d));
}
