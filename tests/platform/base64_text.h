// Base64 as the file format writes it and bytes of a fixed pattern, made
// here independently of the store, for the tests of its big values.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace grum::test {

inline std::string Base64Text(const std::vector<unsigned char>& b) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s;
  for (std::size_t i = 0; i < b.size(); i += 3) {
    const unsigned v = (b[i] << 16) | (i + 1 < b.size() ? b[i + 1] << 8 : 0) | (i + 2 < b.size() ? b[i + 2] : 0);
    s += k[v >> 18];
    s += k[(v >> 12) & 63];
    s += i + 1 < b.size() ? k[(v >> 6) & 63] : '=';
    s += i + 2 < b.size() ? k[v & 63] : '=';
  }
  return s;
}

inline std::vector<unsigned char> PatternBytes(std::size_t n, unsigned seed = 0) {
  std::vector<unsigned char> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(((i + seed) * 2654435761u) >> 13);
  return b;
}

}  // namespace grum::test
