// Opens arbitrary bytes as a document, walks all of it, and checks that what
// a save writes reads back to the same fingerprint.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/msg/msg.h"
#include "platform/ridoz/ridoz.h"

namespace {
// Lookups by name, in any order, give the first attribute of that name.
void CheckLookups(RElem e, const std::vector<std::pair<std::string, std::string>>& attrs) {
  auto first = [&](const std::string& name) -> const std::string* {
    for (const auto& [n, v] : attrs)
      if (n == name) return &v;
    return nullptr;
  };
  auto check = [&](const std::string& name) {
    const std::string* want = first(name);
    if (RIDOZ_HasAttr(e, name) != (want != nullptr)) __builtin_trap();
    if (want != nullptr && RIDOZ_GetString(e, name) != *want) __builtin_trap();
  };
  for (const auto& [n, v] : attrs) check(n);
  for (auto it = attrs.rbegin(); it != attrs.rend(); ++it) check(it->first);
  for (const auto& [n, v] : attrs) {
    check(n + "x");
    if (n.size() > 1) check(n.substr(0, n.size() - 1));
  }
}

void Walk(RElem e, int depth) {
  if (depth > 200) return;
  std::vector<std::pair<std::string, std::string>> attrs;
  for (RAttr a = RIDOZ_GetFirstAttrHandle(e); a; a = RIDOZ_GetNextAttrHandle(a)) {
    (void)RIDOZ_GetIntByHandle(a);
    (void)RIDOZ_GetDoubleByHandle(a);
    const std::string name = RIDOZ_GetAttrNameByHandle(a);
    unsigned char buf[16];
    (void)RIDOZ_GetBinDataByHandle(a, buf, sizeof buf);
    const std::size_t length = RIDOZ_GetBinDataLength(e, name);
    // The length and the bytes agree, read into a buffer or a vector.
    if (length > 0 && length < 4096) {
      std::vector<unsigned char> big(length + 1, 0xAB);
      if (RIDOZ_GetBinData(e, name, big.data(), big.size()) != length || big[length] != 0xAB) __builtin_trap();
      const std::vector<unsigned char> v = RIDOZ_GetBinDataVector(e, name);
      if (v.size() != length || !std::equal(v.begin(), v.end(), big.begin())) __builtin_trap();
    }
    attrs.emplace_back(name, RIDOZ_GetStringByHandle(a));
  }
  if (attrs.size() <= 64) CheckLookups(e, attrs);
  for (RElem c = RIDOZ_GetFirstChild(e); c; c = RIDOZ_GetNextChild(c)) Walk(c, depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static grum::msg::QuietSink sink;
  grum::msg::SetSink(&sink);
  RDoc doc = RIDOZ_OpenDocFromMemory(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!doc) return 0;
  RElem root = RIDOZ_GetRootElement(doc);
  Walk(root, 0);
  unsigned char before[16], after[16];
  RIDOZ_GetFingerPrint(root, before);
  const std::string saved = RIDOZ_SaveDocToString(doc);
  RDoc again = RIDOZ_OpenDocFromMemory(saved, "fuzz-resaved");
  if (!again) __builtin_trap();  // what we write must read back
  RIDOZ_GetFingerPrint(RIDOZ_GetRootElement(again), after);
  if (std::memcmp(before, after, 16) != 0) __builtin_trap();
  if (RIDOZ_SaveDocToString(again) != saved) __builtin_trap();

  // Changes to a parsed tree, and copies into another document that must not
  // lean on the first one's text once it is closed.
  for (RAttr a = RIDOZ_GetFirstAttrHandle(root); a; a = RIDOZ_GetNextAttrHandle(a))
    RIDOZ_SetString(root, RIDOZ_GetAttrNameByHandle(a), "x");
  RIDOZ_CloneElementTree(root, RIDOZ_AddChildElement(root, "copy"));
  RIDOZ_CloneElementTree(root, RIDOZ_GetRootElement(again));
  if (RElem first = RIDOZ_GetFirstChild(root)) RIDOZ_DeleteElement(first);
  (void)RIDOZ_SaveDocToString(doc);
  RIDOZ_CloseDoc(doc);
  Walk(RIDOZ_GetRootElement(again), 0);
  (void)RIDOZ_SaveDocToString(again);
  RIDOZ_CloseDoc(again);
  return 0;
}
