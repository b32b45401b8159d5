#include "platform/ridoz/md5.h"

#include <cstring>

namespace grum::ridoz {

namespace {
constexpr std::uint32_t K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
inline std::uint32_t Rotl(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }
}  // namespace

Md5::Md5() : a_(0x67452301), b_(0xefcdab89), c_(0x98badcfe), d_(0x10325476) {}

// The four rounds written out: a loop with a branch per step costs twice as
// much, and fingerprints digest whole positions.
#define GRUM_MD5_STEP(f, a, b, c, d, x, k, r) \
  a += f(b, c, d) + (x) + (k);                \
  a = Rotl(a, r) + b
#define GRUM_MD5_F(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define GRUM_MD5_G(b, c, d) ((c) ^ ((d) & ((b) ^ (c))))
#define GRUM_MD5_H(b, c, d) ((b) ^ (c) ^ (d))
#define GRUM_MD5_I(b, c, d) ((c) ^ ((b) | ~(d)))

void Md5::Block(const unsigned char* p) {
  std::uint32_t m[16];
  for (int i = 0; i < 16; ++i)
    m[i] = std::uint32_t(p[i * 4]) | (std::uint32_t(p[i * 4 + 1]) << 8) | (std::uint32_t(p[i * 4 + 2]) << 16) |
           (std::uint32_t(p[i * 4 + 3]) << 24);
  std::uint32_t a = a_, b = b_, c = c_, d = d_;
  for (int i = 0; i < 16; i += 4) {
    GRUM_MD5_STEP(GRUM_MD5_F, a, b, c, d, m[i], K[i], 7);
    GRUM_MD5_STEP(GRUM_MD5_F, d, a, b, c, m[i + 1], K[i + 1], 12);
    GRUM_MD5_STEP(GRUM_MD5_F, c, d, a, b, m[i + 2], K[i + 2], 17);
    GRUM_MD5_STEP(GRUM_MD5_F, b, c, d, a, m[i + 3], K[i + 3], 22);
  }
  for (int i = 16; i < 32; i += 4) {
    GRUM_MD5_STEP(GRUM_MD5_G, a, b, c, d, m[(5 * i + 1) % 16], K[i], 5);
    GRUM_MD5_STEP(GRUM_MD5_G, d, a, b, c, m[(5 * i + 6) % 16], K[i + 1], 9);
    GRUM_MD5_STEP(GRUM_MD5_G, c, d, a, b, m[(5 * i + 11) % 16], K[i + 2], 14);
    GRUM_MD5_STEP(GRUM_MD5_G, b, c, d, a, m[(5 * i + 16) % 16], K[i + 3], 20);
  }
  for (int i = 32; i < 48; i += 4) {
    GRUM_MD5_STEP(GRUM_MD5_H, a, b, c, d, m[(3 * i + 5) % 16], K[i], 4);
    GRUM_MD5_STEP(GRUM_MD5_H, d, a, b, c, m[(3 * i + 8) % 16], K[i + 1], 11);
    GRUM_MD5_STEP(GRUM_MD5_H, c, d, a, b, m[(3 * i + 11) % 16], K[i + 2], 16);
    GRUM_MD5_STEP(GRUM_MD5_H, b, c, d, a, m[(3 * i + 14) % 16], K[i + 3], 23);
  }
  for (int i = 48; i < 64; i += 4) {
    GRUM_MD5_STEP(GRUM_MD5_I, a, b, c, d, m[(7 * i) % 16], K[i], 6);
    GRUM_MD5_STEP(GRUM_MD5_I, d, a, b, c, m[(7 * i + 7) % 16], K[i + 1], 10);
    GRUM_MD5_STEP(GRUM_MD5_I, c, d, a, b, m[(7 * i + 14) % 16], K[i + 2], 15);
    GRUM_MD5_STEP(GRUM_MD5_I, b, c, d, a, m[(7 * i + 21) % 16], K[i + 3], 21);
  }
  a_ += a;
  b_ += b;
  c_ += c;
  d_ += d;
}

#undef GRUM_MD5_STEP
#undef GRUM_MD5_F
#undef GRUM_MD5_G
#undef GRUM_MD5_H
#undef GRUM_MD5_I

void Md5::Update(const void* data, std::size_t len) {
  const auto* p = static_cast<const unsigned char*>(data);
  bytes_ += len;
  // Whole blocks straight from the input.
  if (fill_ == 0) {
    for (; len >= 64; p += 64, len -= 64) Block(p);
  }
  while (len > 0) {
    std::size_t n = 64 - fill_;
    if (n > len) n = len;
    std::memcpy(buf_ + fill_, p, n);
    fill_ += n;
    p += n;
    len -= n;
    if (fill_ == 64) {
      Block(buf_);
      fill_ = 0;
    }
  }
}

void Md5::Final(unsigned char out[16]) {
  const std::uint64_t bits = bytes_ * 8;
  const unsigned char pad = 0x80;
  Update(&pad, 1);
  const unsigned char zero = 0;
  while (fill_ != 56) Update(&zero, 1);
  unsigned char len[8];
  for (int i = 0; i < 8; ++i) len[i] = static_cast<unsigned char>(bits >> (8 * i));
  Update(len, 8);
  const std::uint32_t words[4] = {a_, b_, c_, d_};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[i * 4 + j] = static_cast<unsigned char>(words[i] >> (8 * j));
}

}  // namespace grum::ridoz
