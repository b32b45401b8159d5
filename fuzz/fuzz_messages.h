// The messages a fuzz target's code says, kept to be printed when one of its
// checks fails (a finding: the process ends).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/msg/msg.h"

namespace grum::fuzz {

inline grum::msg::RecordingSink& Messages() {
  static grum::msg::RecordingSink sink;
  return sink;
}

// Unless `condition`: prints the messages said, then "<target>: <what>", and aborts.
inline void CheckOrAbort(bool condition, const char* target, const char* what) {
  if (condition) return;
  for (const std::string& t : Messages().Texts()) std::fprintf(stderr, "Meldung: %s\n", t.c_str());
  std::fprintf(stderr, "%s: %s\n", target, what);
  std::abort();
}

}  // namespace grum::fuzz
