// The quick digest tells content apart however it is fed: one changed byte
// anywhere (a whole stripe, the rest of the last one, zeros that only look
// like its padding) gives another print; the same bytes in other pieces the
// same print.
#include <gtest/gtest.h>

#include <string>

#include "platform/ridoz/quick_print.h"

namespace {

std::string Print(const std::string& bytes, std::size_t piece = std::string::npos) {
  grum::ridoz::QuickPrint q;
  for (std::size_t at = 0; at < bytes.size(); at += piece) q.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
  unsigned char out[16];
  q.Final(out);
  return std::string(reinterpret_cast<const char*>(out), 16);
}

std::string Text(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + (i * 7) % 61);
  return s;
}

TEST(QuickPrint, TheSameBytesInAnyPiecesGiveOnePrint) {
  for (std::size_t n : {0u, 1u, 31u, 32u, 33u, 100u, 8192u + 5u}) {
    const std::string t = Text(n);
    for (std::size_t piece : {1u, 3u, 32u, 57u, 4096u}) EXPECT_EQ(Print(t, piece), Print(t)) << n << " " << piece;
  }
}

TEST(QuickPrint, OneChangedByteGivesAnotherPrint) {
  struct Case {
    std::size_t size, at;
  } cases[] = {{1, 0}, {32, 0}, {32, 31}, {100, 40}, {100, 99}, {8197, 4100}, {8197, 8196}};
  for (const Case& c : cases) {
    const std::string t = Text(c.size);
    std::string u = t;
    u[c.at] = static_cast<char>(u[c.at] ^ 1);
    EXPECT_NE(Print(u), Print(t)) << c.size << " " << c.at;
  }
}

TEST(QuickPrint, TrailingZerosAreContent) {
  // The last stripe is filled with zeros: zeros written by the caller differ.
  const std::string t = Text(40);
  for (std::size_t zeros : {1u, 8u, 24u, 56u}) EXPECT_NE(Print(t + std::string(zeros, '\0')), Print(t)) << zeros;
  EXPECT_NE(Print(std::string(1, '\0')), Print(""));
}

}  // namespace
