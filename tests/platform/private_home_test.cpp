// The home every test program runs in (tests/support): if the listener that
// sets it up were not linked in, tests would quietly read and write the home
// of whoever runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/testsupport.h"

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "<unset>";
}

TEST(TestProgramHome, HomeAndSuiteHomeArePrivateFoldersAndTheDesktopFoldersAreForgotten) {
  const std::string tmp = std::filesystem::temp_directory_path().string();
  for (const char* name : {"HOME", "GRUM_HOME"}) {
    const std::string v = Env(name);
    EXPECT_EQ(v.rfind(tmp + "/grumtest.", 0), 0u) << name << "=" << v;
    EXPECT_TRUE(std::filesystem::is_directory(v)) << name << "=" << v;
  }
  EXPECT_NE(Env("HOME"), Env("GRUM_HOME"));
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
    EXPECT_EQ(Env(name), "<unset>") << name;
}

TEST(TestProgramHome, ScopedVariablesComeBackExactly) {
  const std::string programHome = Env("GRUM_HOME");
  {
    grum::test::PrivateHome own;
    EXPECT_EQ(Env("GRUM_HOME"), own.path().string());
    {
      grum::test::EnvVar none("GRUM_HOME", nullptr);
      EXPECT_EQ(Env("GRUM_HOME"), "<unset>");
    }
    EXPECT_EQ(Env("GRUM_HOME"), own.path().string());
  }
  EXPECT_EQ(Env("GRUM_HOME"), programHome);
  {
    grum::test::EnvVar desktop("XDG_CONFIG_HOME", "/elsewhere");
    EXPECT_EQ(Env("XDG_CONFIG_HOME"), "/elsewhere");
  }
  EXPECT_EQ(Env("XDG_CONFIG_HOME"), "<unset>") << "an unset variable stays unset";
}

}  // namespace
