// One message per cause: a command reads a position more than once (the
// check, the calculation, the report), yet what it finds wrong is said once;
// and `grum edit --quit` gives its messages as the other commands do.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/grum_process.h"

using grum::app::testing::GrumProcessTest;
using grum::app::testing::GrumRun;

namespace one_message_e2e {

class OneMessage : public GrumProcessTest {};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST_F(OneMessage, ATextTooLargeIsSaidOncePerCommand) {
  // The pre-text and a picture of the pre-text table each claim 40 MB.
  std::string text = grum::test::ReadFile(grum::test::SourcePath("examples/zweifeldtraeger.tkx"));
  const std::string input = "<input ";
  const std::size_t at = text.find('>', text.find(input));
  ASSERT_NE(at, std::string::npos);
  text.insert(at + 1,
              "\n<Vesk iPage=\"1\" rtfData=\"zlib:40000000:eJwDAAAAAAE=\" />"
              "\n<vardef version=\"2\" numOfEntries=\"1\"><entry idx=\"0\" type=\"4\" "
              "fileBuffer=\"zlib:40000000:eJwDAAAAAAE=\" fileName=\"a.png\" dWidth=\"5\" dHeight=\"5\" /></vardef>");
  const std::string pos = home_.file("gross.tkx");
  grum::test::WriteFile(pos, text);
  for (const char* command : {"calc", "report"}) {
    SCOPED_TRACE(command);
    const GrumRun r = Grum(std::string(command) + " '" + pos + "'", "", 300);
    EXPECT_EQ(Count(r.out, "Vortext: Der gespeicherte Text ist zu groß"), 1u) << r.out;
    EXPECT_EQ(Count(r.out, "Bild der Vortexttabelle: Die gespeicherten Daten sind zu groß"), 1u) << r.out;
  }
}

TEST_F(OneMessage, EditWithoutAWindowGivesTheMessageAlone) {
  const std::string path = home_.file("other.tkx");
  grum::test::WriteFile(path, "<root progname=\"OTHER\" modulename=\"\" version=\"1\"><input/></root>");
  const GrumRun calc = Grum("calc '" + path + "'", "", 60);
  const GrumRun edit = Grum("edit --quit '" + path + "'", "", 60);
  EXPECT_EQ(edit.code, 2) << edit.out;
  const std::string said = "Die Datei ist keine Position dieses Moduls (Programm 'OTHER' statt 'GRUM')";
  EXPECT_EQ(Count(calc.out, said), 1u) << calc.out;
  EXPECT_EQ(Count(edit.out, said), 1u) << edit.out;
  EXPECT_EQ(edit.out.find("Fehler"), std::string::npos) << edit.out;
  EXPECT_EQ(edit.out.find("GRUM: Die Datei"), std::string::npos) << edit.out;
}

}  // namespace
