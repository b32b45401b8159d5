// Refusals that name what is wrong: a file of another program is refused by
// `info` as by `calc`, a loop of symbolic links is no missing file, a field of
// a millimetre is too short (not without stiffness), and a bedding modulus
// just above the limit shows the digits that pass it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/grum_process.h"

namespace fs = std::filesystem;
using namespace grum::beam::testing;
using grum::app::testing::GrumProcessTest;
using grum::app::testing::GrumRun;

namespace {

class NamedRefusals : public GrumProcessTest {};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(NamedRefusals, AFileOfAnotherProgramIsRefusedByEveryCommand) {
  struct Case {
    const char* name;
    const char* text;
    const char* program;
  };
  const Case cases[] = {
      {"html.tkx", "<html/>", "''"},
      {"other.tkx", "<root progname=\"OTHER\" modulename=\"\" version=\"1\"><input/></root>", "'OTHER'"},
  };
  for (const Case& c : cases) {
    const std::string path = home_.file(c.name);
    grum::test::WriteFile(path, c.text);
    for (const char* command : {"info", "calc", "report"}) {
      SCOPED_TRACE(std::string(command) + " " + c.name);
      const GrumRun r = Grum(std::string(command) + " '" + path + "'", "", 60);
      EXPECT_EQ(r.code, 2) << r.out;
      EXPECT_TRUE(Contains(r.out, std::string("keine Position dieses Moduls (Programm ") + c.program)) << r.out;
      EXPECT_FALSE(Contains(r.out, "Programm: ")) << r.out;
    }
    EXPECT_EQ(grum::test::ReadFile(path), c.text);
  }
}

TEST_F(NamedRefusals, ALoopOfSymbolicLinksIsNamed) {
  const std::string a = home_.file("a.tkx"), b = home_.file("b.tkx");
  fs::create_symlink(b, a);
  fs::create_symlink(a, b);
  for (const char* command : {"info", "calc", "report"}) {
    SCOPED_TRACE(command);
    const GrumRun r = Grum(std::string(command) + " '" + a + "'", "", 60);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(Contains(r.out, "symbolischen Verknüpfungen bilden eine Schleife")) << r.out;
    EXPECT_FALSE(Contains(r.out, "nicht gefunden")) << r.out;
  }
}

TEST_F(NamedRefusals, AFieldOfAMillimetreIsTooShortNotWithoutStiffness) {
  for (double length : {0.001, 0.0012}) {
    SCOPED_TRACE(length);
    CGrumData g;
    MakeCalcBeam(g, {length, length}, 30.0, 60.0, 5);
    SetLoadCases(g, {1});
    AddLineLoad(g, 1, 0, 10.0, 0.0, length);
    const std::string pos = Save(g, "kurz.tkx");
    const GrumRun r = Grum("calc '" + pos + "'", "", 120);
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_FALSE(Contains(r.out, "Biegesteifigkeit E·I ist 0")) << r.out;
    // Refused before solving, under the one lower bound of page and calculation.
    const std::string shown = length == 0.001 ? "0.001" : "0.0012";
    EXPECT_TRUE(Contains(r.out, "Feld 1: Die Länge " + shown + " m ist nicht zulässig (zulässig: 0.1 m bis 1000 m)."))
        << r.out;
  }
}

TEST_F(NamedRefusals, ABeddingModulusJustAboveTheLimitShowsTheDigitsThatPassIt) {
  std::string text = grum::test::ReadFile(grum::test::SourcePath("examples/fundamentbalken.tkx"));
  const std::string from = "Bettungsziffer=\"20000\"";
  ASSERT_TRUE(Contains(text, from));
  text.replace(text.find(from), from.size(), "Bettungsziffer=\"10000000.0001\"");
  const std::string pos = home_.file("steif.tkx");
  grum::test::WriteFile(pos, text);
  const GrumRun r = Grum("calc '" + pos + "'", "", 120);
  EXPECT_NE(r.code, 0) << r.out;
  EXPECT_TRUE(Contains(r.out, "Die Bettungsziffer 10000000.0001 kN/m³ ist größer als 10000000 kN/m³")) << r.out;
}

}  // namespace
