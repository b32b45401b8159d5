// A fast 128-bit digest for telling whether content changed within one
// session (the window's "modified" and "changed on disk" checks): several
// times the speed of MD5 on a big position. Not stored in files and not for
// anything an adversary chooses; stored fingerprints stay MD5.
#pragma once

#include <cstddef>
#include <cstdint>

namespace grum::ridoz {

class QuickPrint {
 public:
  QuickPrint();
  void Update(const void* data, std::size_t len);
  void Final(unsigned char out[16]);

 private:
  void Stripe(const unsigned char* p);
  std::uint64_t v_[4];
  std::uint64_t bytes_ = 0;
  unsigned char buf_[32];
  std::size_t fill_ = 0;
};

}  // namespace grum::ridoz
