// The main of every Qt test program. It runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise (e.g. "xcb" under xvfb-run), and creates the
// QApplication only when tests run: listing the tests (ctest's discovery at
// build time) needs no display and no application object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <QApplication>
#include <memory>

#include "commonui/qt/qt_providers.h"
#include "tests/support/qt/qt_support.h"
#include "tests/support/testsupport.h"

namespace grum::test {
namespace {

int g_argc = 1;
char g_arg0[] = "grum_qt_test";
char* g_argv[] = {g_arg0, nullptr};

// Appended after the private-home listener, so the application starts inside
// the private home and ends before the home is restored.
class QtApplicationListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    // Qt wants a private runtime folder; the test's own, not the user's.
    if (!getenv("XDG_RUNTIME_DIR")) {
      runtime_ = std::make_unique<TempDir>();
      runtimeVar_ = std::make_unique<EnvVar>("XDG_RUNTIME_DIR", runtime_->path().c_str());
    }
    app_ = std::make_unique<QApplication>(g_argc, g_argv);
    grum::ui::InstallGermanToolkitTexts();  // as the host does: the toolkit's own texts in German
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    QApplication::closeAllWindows();
    app_.reset();
    runtimeVar_.reset();
    runtime_.reset();
  }

 private:
  std::unique_ptr<TempDir> runtime_;
  std::unique_ptr<EnvVar> runtimeVar_;
  std::unique_ptr<QApplication> app_;
};

}  // namespace
}  // namespace grum::test

namespace {
// The offscreen platform's own screen is 800 x 600, smaller than any screen
// the window is made for; the tests' screen is 1600 x 1000 (the programs they
// start inherit it). Removed when the program ends.
std::string g_screenConfig;
void UseAScreenOfTheUsualSize() {
  if (getenv("QT_QPA_PLATFORM") != nullptr) return;
  char path[] = "/tmp/grum-qt-screen-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return;
  }
  const std::string json =
      R"({"screens": [{"name": "Bildschirm", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
      R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  const bool written = write(fd, json.data(), json.size()) == static_cast<ssize_t>(json.size());
  close(fd);
  g_screenConfig = path;
  std::atexit([] { unlink(g_screenConfig.c_str()); });
  setenv("QT_QPA_PLATFORM", written ? ("offscreen:configfile=" + g_screenConfig).c_str() : "offscreen", 0);
}
}  // namespace

int main(int argc, char** argv) {
  UseAScreenOfTheUsualSize();
  // Qt's own chatter about fonts and platform plugins is not a test result.
  setenv("QT_LOGGING_RULES", "qt.qpa.*=false", 0);
  ::testing::InitGoogleMock(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new grum::test::QtApplicationListener);
  return RUN_ALL_TESTS();
}
