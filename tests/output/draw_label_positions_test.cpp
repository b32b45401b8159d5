// Where the system drawings put their load symbols and labels: the load calls
// of the 2D and 3D drawings of the example positions, of a strip beam with
// many load cases and of a mixed position (line, linear and point loads with
// moments, every direction, negative values) against the golden file
// tests/output/golden/label_positions.txt. The golden file was written by the
// packer that tested every new box against every placed one, before the
// packer got its index; GRUM_UPDATE_GOLDEN=1 rewrites it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "tests/beam/calc_test_util.h"
#include "tests/support/testsupport.h"

namespace {

using namespace grum::beam::testing;

bool IsLoadCall(const std::string& call) {
  for (const char* name : {"DrawLineLoad(", "DrawPointLoad(", "DrawMomentLoad(", "Method13(", "Method14(", "Method21("})
    if (call.rfind(name, 0) == 0) return true;
  return false;
}

// The load calls of both drawings, one per line.
std::string LoadCalls(const CGrumData& g) {
  std::string out;
  CKurvex2D k2;
  k2.StartRecording();
  DrawSystem2D(g, &k2, kDrawSystemLoads);
  for (const std::string& c : k2.CallStrings())
    if (IsLoadCall(c) && c.rfind("Method21(", 0) != 0) out += "2D " + c + "\n";
  CKurvex3D k3;
  k3.StartRecording();
  DrawSystem3D(g, &k3);
  for (const std::string& c : k3.CallStrings())
    if (IsLoadCall(c)) out += "3D " + c + "\n";
  return out;
}

// 12 fields of 5 m, 30 load cases: a line load in every field and point loads
// that walk along each field with the load case, as the strip benchmark's.
void MakeStrip(CGrumData& g) {
  MakeCalcBeam(g, std::vector<double>(12, 5.0), 30.0, 60.0, 10);
  for (int f = 0; f < 12; ++f) AddLineLoad(g, 1, f, 25.0, 0.0, 5.0);
  for (int lc = 2; lc <= 30; ++lc)
    for (int f = 0; f < 12; ++f) AddPointLoad(g, lc, f, 60.0, 0.5 * (1 + (lc - 2) % 9));
}

// Six fields of unequal length with 240 loads from a fixed generator: every
// type the drawings show, every direction, with and without moments, some
// negative, short and long, overlapping each other in many ways.
void MakeMixed(CGrumData& g) {
  const std::vector<double> lengths{4.0, 6.5, 3.0, 8.0, 5.0, 2.5};
  MakeCalcBeam(g, lengths, 30.0, 60.0, 10);
  std::uint32_t state = 12345u;
  auto next = [&state](int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  };
  for (int i = 0; i < 240; ++i) {
    CLoad l;
    l.lc = 1 + next(20);
    l.node = next(6);
    const double len = lengths[static_cast<std::size_t>(l.node)];
    const int kind = next(4);
    l.ltype = kind == 0 ? 0 : (kind == 1 ? 1 : 10);
    l.direction = next(3);
    l.bHasDirection = next(4) != 0 ? 1 : 0;
    l.offset = 0.25 * next(static_cast<int>(len * 4.0));
    const double rest = len - l.offset.GetValue();
    l.length = l.ltype == 10 ? 0.0 : 0.25 * (1 + next(static_cast<int>(rest * 4.0)));
    l.val0 = (next(5) == 0 ? -1.0 : 1.0) * (5.0 + next(200));
    l.val1 = l.ltype == 10 ? (next(2) == 0 ? 0.0 : 10.0 + next(50)) : 5.0 + next(100);
    g.Lasten.push_back(l);
  }
}

}  // namespace

TEST(DrawLabelPositions, LoadSymbolsStayWhereTheyWere) {
  std::string produced;
  for (const char* name : {"zweifeldtraeger.tkx", "fundamentbalken.tkx", "plattenbalken_voute.tkx"}) {
    CGrumData g;
    ASSERT_TRUE(ReadPosition(grum::test::SourcePath(std::string("examples/") + name), g)) << name;
    produced += std::string("# ") + name + "\n" + LoadCalls(g);
  }
  {
    CGrumData g;
    MakeStrip(g);
    produced += "# strip 12 x 30\n" + LoadCalls(g);
  }
  {
    CGrumData g;
    MakeMixed(g);
    produced += "# mixed 240\n" + LoadCalls(g);
  }
  const std::string golden = grum::test::SourcePath("tests/output/golden/label_positions.txt");
  if (const char* u = std::getenv("GRUM_UPDATE_GOLDEN"); u && std::string(u) == "1") grum::test::WriteFile(golden, produced);
  const std::string expected = grum::test::ReadFile(golden);
  ASSERT_FALSE(expected.empty()) << "golden file " << golden;
  // Line by line, so that a difference names the call.
  std::size_t a = 0, b = 0;
  int line = 1;
  while (a < produced.size() && b < expected.size()) {
    const std::size_t ea = produced.find('\n', a), eb = expected.find('\n', b);
    const std::string pa = produced.substr(a, ea - a), pb = expected.substr(b, eb - b);
    ASSERT_EQ(pa, pb) << "line " << line;
    a = ea == std::string::npos ? produced.size() : ea + 1;
    b = eb == std::string::npos ? expected.size() : eb + 1;
    ++line;
  }
  EXPECT_EQ(produced.size(), expected.size());
}
