#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "app/host/module.h"
#include "platform/routines/routines.h"
#include "services/calldoc/calldoc.h"
#include "tests/support/testsupport.h"

namespace grum::host {
namespace {

const std::string kBin = std::string(GRUM_BINARY_DIR) + "/bin/";

TEST(ModuleSplit, TheSecondModuleLibraryOfAProcessIsRefusedWithAMessage) {
  test::RecordMessages messages;
  Module plain;
  ASSERT_TRUE(plain.Load(kBin + "libgrum.so")) << plain.Error();
  EXPECT_EQ(messages.count(), 0u);
  const auto before = routines::FindRegistered("libgrum.so", "interfaceFunc");

  Module withUi;
  EXPECT_FALSE(withUi.Load(kBin + "libgrum_ui.so"));
  EXPECT_NE(withUi.Error().find("schon eine andere Modulbibliothek"), std::string::npos) << withUi.Error();
  // The registry kept the first library's routines and said so. A library
  // stays loaded for the process's life, so its routines try to register
  // only when the test first runs in the process.
  static bool firstRun = true;
  if (std::exchange(firstRun, false)) {
    ASSERT_GE(messages.count(), 1u);
    EXPECT_NE(messages.texts()[0].find("Die Routine 'interfaceFunc' der Bibliothek 'libgrum.so' ist schon"),
              std::string::npos)
        << messages.texts()[0];
  }
  EXPECT_EQ(routines::FindRegistered("libgrum.so", "interfaceFunc").routine, before.routine);
  EXPECT_EQ(withUi.InterfaceFunc(0), 0);  // the refused library is never called

  // The first one goes on serving, and loading it again is no second library.
  const RDoc cmd = CreateCallDoc("CreateEmptyDoc", true);
  CallDocAddParam(cmd, "CWnd*", 0);
  const RDoc doc = static_cast<RDoc>(plain.InterfaceFunc(cmd));
  RIDOZ_CloseDoc(cmd);
  EXPECT_NE(doc, 0u);
  if (doc) RIDOZ_CloseDoc(doc);
  Module again;
  EXPECT_TRUE(again.Load(kBin + "libgrum.so")) << again.Error();
}

int RoutineA() { return 1; }
int RoutineB() { return 2; }

TEST(ModuleSplit, TheRegistryKeepsTheFirstRoutineOfANameFromALibrary) {
  test::RecordMessages messages;
  using routines::Routine;
  // Routines of the program itself: registering the same one again is harmless.
  EXPECT_TRUE(routines::Register("Split.dll", "f", reinterpret_cast<Routine>(&RoutineA)));
  EXPECT_TRUE(routines::Register("Split.dll", "f", reinterpret_cast<Routine>(&RoutineA)));
  EXPECT_EQ(messages.count(), 0u);
  // Another routine of the program under the same name: the program's own code
  // never meets a library here; the registry keeps the first and says so.
  EXPECT_FALSE(routines::Register("split.DLL", "f", reinterpret_cast<Routine>(&RoutineB)));
  EXPECT_EQ(messages.count(), 1u);
  EXPECT_EQ(routines::FindRegistered("Split.dll", "f").routine, reinterpret_cast<Routine>(&RoutineA));
  routines::Unregister("Split.dll", "f");
  EXPECT_TRUE(routines::Register("Split.dll", "f", reinterpret_cast<Routine>(&RoutineB)));
  routines::Unregister("Split.dll", "f");
}

}  // namespace
}  // namespace grum::host

namespace grum::host {
namespace {

// The libraries a program or library needs, as the dynamic loader resolves them.
std::string Needed(const std::string& file) {
  std::string out;
  FILE* p = popen(("ldd '" + file + "' 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(ModuleSplit, TheModuleAndTheProgramLinkNoToolkitAndTheUiLibrariesDo) {
  for (const char* plain : {"libgrum.so", "grum", "libgrum_platform.so"}) {
    const std::string needed = Needed(kBin + plain);
    EXPECT_EQ(needed.find("Qt"), std::string::npos) << plain << ":\n" << needed;
    EXPECT_NE(needed.find("libc.so"), std::string::npos) << needed;
  }
  for (const char* ui : {"libgrum_ui.so", "libgrum_hostui.so"})
    EXPECT_NE(Needed(kBin + ui).find("libQt6Widgets"), std::string::npos) << ui;
}

}  // namespace
}  // namespace grum::host
