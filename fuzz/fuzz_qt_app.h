// The offscreen Qt application of the fuzz targets that need one: made by
// libFuzzer's initialisation, or on the first input when a replay calls none.
#pragma once

#include <cstdlib>

namespace grum::fuzz {

template <class App>
void StartQtApp(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static App app(*argc, *argv);
}

template <class App>
void EnsureQtApp(char* name) {
  if (App::instance()) return;
  static int argc = 1;
  static char* argv[] = {name, nullptr};
  char** a = argv;
  StartQtApp<App>(&argc, &a);
}

}  // namespace grum::fuzz
