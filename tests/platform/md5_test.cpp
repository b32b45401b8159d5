// The digest against the test suite of RFC 1321 (appendix A.5), fed whole and
// in uneven pieces.
#include "platform/ridoz/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Hex(const unsigned char (&d)[16]) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (unsigned char c : d) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

}  // namespace

TEST(Md5, Rfc1321TestSuite) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, want] : cases) {
    for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(64), text.size() + 1}) {
      SCOPED_TRACE(text + " in pieces of " + std::to_string(piece));
      grum::ridoz::Md5 md5;
      for (std::size_t at = 0; at < text.size(); at += piece) md5.Update(text.data() + at, std::min(piece, text.size() - at));
      unsigned char d[16];
      md5.Final(d);
      EXPECT_EQ(Hex(d), want);
    }
  }
}
