#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/host/commands.h"
#include "app/host/module.h"
#include "tests/support/testsupport.h"

using grum::test::SourcePath;

namespace {

// The host reads the data installed beside the program, so the whole run
// goes without a suite home; what the host writes for the user (settings,
// start-up log) lands below the private HOME every test program has, never in
// the home of whoever runs the tests.
class DataBesideTheProgram : public ::testing::Environment {
 public:
  void SetUp() override {
    noSuiteHome_ = std::make_unique<grum::test::EnvVar>("GRUM_HOME", nullptr);
    noSharedData_ = std::make_unique<grum::test::EnvVar>("GRUM_SHARE", nullptr);
  }
  void TearDown() override {
    noSharedData_.reset();
    noSuiteHome_.reset();
  }

 private:
  std::unique_ptr<grum::test::EnvVar> noSuiteHome_;
  std::unique_ptr<grum::test::EnvVar> noSharedData_;
};

[[maybe_unused]] ::testing::Environment* const g_dataBesideTheProgram =
    ::testing::AddGlobalTestEnvironment(new DataBesideTheProgram);

}  // namespace

TEST(Host, InfoPrintsTheHeaderOfTheExamplePosition) {
  std::ostringstream out;
  ASSERT_EQ(grum::host::CmdInfo(SourcePath("examples/zweifeldtraeger.tkx"), out), 0);
  EXPECT_NE(out.str().find("Programm: GRUM"), std::string::npos) << out.str();
}

TEST(Host, InfoOnAMissingFileFailsWithAMessage) {
  grum::test::RecordMessages rec;
  std::ostringstream out, err;
  EXPECT_EQ(grum::host::CmdInfo("/nonexistent/x.tkx", out, err), 2);
  EXPECT_EQ(err.str(), "Die Datei '/nonexistent/x.tkx' gibt es nicht.\n");
  EXPECT_EQ(rec.count(), 0u) << "said once, not again by the reader";
}

TEST(Host, LoadsTheModuleLibraryAndFindsItsEntryPoints) {
  grum::host::Module m;
  ASSERT_TRUE(m.Load(std::string(GRUM_BINARY_DIR) + "/bin/libgrum.so")) << m.Error();
}

TEST(Host, ModuleNamesTheLoadedLibraryAndItsEntryPoints) {
  std::ostringstream out, err;
  ASSERT_EQ(grum::host::CmdModule(out, err), 0) << err.str();
  EXPECT_NE(out.str().find("libgrum.so: interfaceFunc, calcFunc, RtfGrum"), std::string::npos) << out.str();
  EXPECT_EQ(err.str(), "");
}

TEST(Host, AMissingModuleLibraryIsReported) {
  grum::host::Module m;
  EXPECT_FALSE(m.Load("/nonexistent/libgrum.so"));
  EXPECT_NE(m.Error().find("nicht gefunden"), std::string::npos);
}

TEST(Host, ModulesListsThisModulesRecordWithItsRoutines) {
  std::ostringstream out;
  ASSERT_EQ(grum::host::CmdModules(out), 0);
  const std::string text = out.str();
  EXPECT_NE(text.find("GRUM "), std::string::npos) << text;
  EXPECT_NE(text.find("libgrum.so : calcFunc"), std::string::npos) << text;
  EXPECT_NE(text.find("libgrum.so : RtfGrum"), std::string::npos) << text;
}

TEST(Host, MaterialsListsTheGradesOfADesignCode) {
  std::ostringstream out;
  ASSERT_EQ(grum::host::CmdMaterials("EC2", out), 0);
  const std::string text = out.str();
  // EN 1992-1-1 Table 3.1, C30/37: fck 30, fcm 38, fctm 2.9, Ecm 33 GPa.
  EXPECT_NE(text.find("C30/37         30.0     38.0     2.90     33000"), std::string::npos) << text;
  EXPECT_NE(text.find("B500B"), std::string::npos);
  std::ostringstream none;
  EXPECT_NE(grum::host::CmdMaterials("NO SUCH CODE", none), 0);
}
