// The host puts a new report in place only after the position holding its
// results is saved: a save that fails leaves the old report and the old
// position together.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/host/commands.h"
#include "platform/atomic/atomic_file.h"
#include "tests/beam/calc_test_util.h"
#include "tests/support/testsupport.h"

namespace {

using namespace grum::beam::testing;

std::string WritePosition(const grum::test::TempDir& dir, const std::string& name) {
  CGrumData g;
  MakeCalcBeam(g, {4.0, 4.0}, 30.0, 60.0, 4);
  g.BetonID = 3;
  SetLoadCases(g, {1});
  AddLineLoad(g, 1, 1, 10.0, 0.0, 4.0);
  const RDoc d = ToDocument(g);
  const std::string path = dir.file(name);
  EXPECT_TRUE(RIDOZ_SaveDocAs(d, path));
  RIDOZ_CloseDoc(d);
  return path;
}

struct HookGuard {
  ~HookGuard() { grum::atomic::SetFaultHook(nullptr); }
};

TEST(HostStagedReport, AFailedSaveKeepsTheOldReportBesideTheOldPosition) {
  grum::test::TempDir dir;
  std::ostringstream out, err;
  // A first run starts the module, so that what it writes once is behind us.
  ASSERT_EQ(grum::host::CmdReport(WritePosition(dir, "warm.tkx"), false, out, err), 0) << err.str();

  // The position's save is the rename whose temp file holds a position; the
  // report's holds RTF.
  HookGuard guard;
  const std::string pos = WritePosition(dir, "pos.tkx");
  const std::string rtf = dir.file("pos.rtf");
  const std::string oldReport = "{\\rtf1\\ansi der letzte gute Bericht\\par}";
  grum::test::WriteFile(rtf, oldReport);
  const std::string oldPosition = grum::test::ReadFile(pos);
  const std::string folder = dir.path().string();
  grum::atomic::SetFaultHook([folder](grum::atomic::Stage s) {
    if (s != grum::atomic::Stage::Rename) return false;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().rfind(".grum-save-", 0) == 0 &&
          grum::test::ReadFile(e.path().string()).rfind("<?xml", 0) == 0)
        return true;
    return false;
  });
  std::ostringstream out2, err2;
  EXPECT_EQ(grum::host::CmdReport(pos, false, out2, err2), 3) << out2.str() << err2.str();
  EXPECT_NE(err2.str().find("Speichern fehlgeschlagen"), std::string::npos) << err2.str();
  EXPECT_EQ(grum::test::ReadFile(pos), oldPosition);
  EXPECT_EQ(grum::test::ReadFile(rtf), oldReport);
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".grum-"), std::string::npos) << e.path();

  // With the save working, the new report takes the old one's place.
  grum::atomic::SetFaultHook(nullptr);
  std::ostringstream out3, err3;
  ASSERT_EQ(grum::host::CmdReport(pos, false, out3, err3), 0) << out3.str() << err3.str();
  EXPECT_NE(grum::test::ReadFile(rtf), oldReport);
  EXPECT_NE(out3.str().find("Bericht: " + rtf), std::string::npos) << out3.str();
}

// A calculation whose report cannot be written (the disk full while the
// report is written: its write fails) saves its results but ends with exit
// code 4, names the missing report and says that the older report beside
// the position, which stays as it was, does not show these results.
TEST(HostStagedReport, ACalculationWhoseReportIsNotWrittenFails) {
  grum::test::TempDir dir;
  std::ostringstream warmOut, warmErr;
  ASSERT_EQ(grum::host::CmdCalc(WritePosition(dir, "warm.tkx"), false, warmOut, warmErr), 0) << warmErr.str();

  HookGuard guard;
  const std::string pos = WritePosition(dir, "pos.tkx");
  const std::string rtf = dir.file("pos.rtf");
  const std::string oldReport = "{\\rtf1\\ansi ein Bericht anderer Eingabe\\par}";
  grum::test::WriteFile(rtf, oldReport);
  const std::string folder = dir.path().string();
  // Every write of RTF fails, the position's save works.
  grum::atomic::SetFaultHook([folder](grum::atomic::Stage s) {
    if (s != grum::atomic::Stage::Rename) return false;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().rfind(".grum-save-", 0) == 0 &&
          grum::test::ReadFile(e.path().string()).rfind("{\\rtf", 0) == 0)
        return true;
    return false;
  });
  std::ostringstream out, err;
  EXPECT_EQ(grum::host::CmdCalc(pos, false, out, err), 4) << out.str() << err.str();
  EXPECT_NE(out.str().find("Berechnet und gespeichert."), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("Der Bericht " + rtf + " fehlt"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("sie gehört nicht zu diesen Ergebnissen"), std::string::npos) << err.str();
  EXPECT_EQ(grum::test::ReadFile(rtf), oldReport);
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".grum-"), std::string::npos) << e.path();

  // The next run writes the report that is still due.
  grum::atomic::SetFaultHook(nullptr);
  std::ostringstream out2, err2;
  EXPECT_EQ(grum::host::CmdCalc(pos, false, out2, err2), 0) << out2.str() << err2.str();
  EXPECT_NE(grum::test::ReadFile(rtf), oldReport);
}

}  // namespace
