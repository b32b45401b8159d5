// What a new user reads first: the README opens with the two commands in
// fenced "sh" blocks and names every exit code of the program; the example
// script shows the build's progress.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/testsupport.h"

namespace {

using grum::test::ReadFile;
using grum::test::SourcePath;

TEST(Docs, TheReadmeOpensWithItsTwoCommandsInShellBlocks) {
  const std::string readme = ReadFile(SourcePath("README.md"));
  // The title, then the commands before anything else.
  const std::size_t titleEnd = readme.find('\n');
  ASSERT_EQ(readme.rfind("# ", 0), 0u);
  ASSERT_NE(titleEnd, std::string::npos);
  const std::string rest = readme.substr(titleEnd + 1);
  EXPECT_EQ(rest.rfind("\n```sh\nbash scripts/example.sh\n```\n\n```sh\nbash scripts/test.sh\n```\n", 0), 0u)
      << rest.substr(0, 200);
}

TEST(Docs, TheReadmeListsEveryExitCode) {
  const std::string readme = ReadFile(SourcePath("README.md"));
  // 0 done, 1 stopped, 2 usage or unreadable, 3 save failed, 4 report failed, 5 position locked,
  // 6 calculated but the design failed somewhere.
  for (int code = 0; code <= 6; ++code)
    EXPECT_NE(readme.find("\n| " + std::to_string(code) + " | "), std::string::npos) << "exit code " << code;
}

TEST(Docs, TheExampleShowsTheBuildsProgress) {
  const std::string script = ReadFile(SourcePath("scripts/example.sh"));
  const std::size_t build = script.find("scripts/build.sh");
  ASSERT_NE(build, std::string::npos);
  const std::string line = script.substr(build, script.find('\n', build) - build);
  EXPECT_EQ(line.find("/dev/null"), std::string::npos) << line;
}

}  // namespace
