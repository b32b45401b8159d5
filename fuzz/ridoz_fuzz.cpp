// Opens arbitrary bytes as a document, walks all of it, and checks that what
// a save writes reads back to the same fingerprint: saved to a string and
// saved to a file the way a position is saved, then read from that file.
//
// An input starting with the byte 0x01 and a count k is wrapped in 16 k
// nested elements, so that the fuzzer reaches deep trees with small inputs.
#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"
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
// The bytes of the input, wrapped in nested elements when it asks for it.
std::string Input(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size < 2 || data[0] != 0x01) return std::string(bytes);
  const std::size_t levels = 16u * data[1];
  std::string text;
  text.reserve(size + 8 * levels);
  for (std::size_t i = 0; i < levels; ++i) text += "<d>";
  text += bytes.substr(2);
  for (std::size_t i = 0; i < levels; ++i) text += "</d>";
  return text;
}

// A private folder for the saves of this process, removed at its end.
const std::string& SaveFile() {
  static const std::string path = [] {
    static grum::fs::ScopedTempFolder folder("grum-fuzz-ridoz-");
    return folder.path().empty() ? std::string() : folder.path() + "/position.tkx";
  }();
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records written in bulk from the input's bytes (doubles of any bit
// pattern, int columns) save, digest and read back exactly as the same
// records written element by element.
void CheckRecords(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return;
  static constexpr const char* kNames[] = {"a", "b", "c", "d"};
  const std::size_t columns = 1 + data[0] % 4;
  RIDOZ_Column cols[4];
  for (std::size_t c = 0; c < columns; ++c) cols[c] = {kNames[c], ((data[0] >> (2 + c)) & 1) != 0};
  std::vector<double> cells;
  for (std::size_t at = 1; at + 8 <= size && cells.size() < 256; at += 8) {
    double v;
    std::memcpy(&v, data + at, 8);
    cells.push_back(v);
  }
  cells.resize(cells.size() / columns * columns);
  const RDoc bulk = RIDOZ_CreateDoc("r"), plain = RIDOZ_CreateDoc("r");
  const RElem pb = RIDOZ_AddChildElement(RIDOZ_GetRootElement(bulk), "p");
  const RElem pp = RIDOZ_AddChildElement(RIDOZ_GetRootElement(plain), "p");
  if (!RIDOZ_AppendRecords(pb, "row", std::span<const RIDOZ_Column>(cols, columns), cells)) __builtin_trap();
  for (std::size_t i = 0; i < cells.size(); i += columns) {
    const RElem e = RIDOZ_AddChildElement(pp, "row");
    for (std::size_t c = 0; c < columns; ++c) {
      const double v = cells[i + c];
      if (cols[c].isInt)
        RIDOZ_SetInt(e, kNames[c], std::isnan(v) ? 0 : static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)));
      else
        RIDOZ_SetDouble(e, kNames[c], v);
    }
  }
  RIDOZ_AddChildElement(pb, "after");
  RIDOZ_AddChildElement(pp, "after");
  unsigned char fb[16], fp[16];
  RIDOZ_GetFingerPrint(RIDOZ_GetRootElement(bulk), fb);
  RIDOZ_GetFingerPrint(RIDOZ_GetRootElement(plain), fp);
  if (std::memcmp(fb, fp, 16) != 0) __builtin_trap();
  const std::string saved = RIDOZ_SaveDocToString(plain);
  if (RIDOZ_SaveDocToString(bulk) != saved) __builtin_trap();
  // Walked, the records become elements with the same texts.
  for (RElem b = RIDOZ_FindFirstChild(pb, "row"), q = RIDOZ_FindFirstChild(pp, "row"); b || q;
       b = RIDOZ_FindNextChild(b, "row"), q = RIDOZ_FindNextChild(q, "row")) {
    if (!b || !q) __builtin_trap();
    for (std::size_t c = 0; c < columns; ++c)
      if (RIDOZ_GetString(b, kNames[c]) != RIDOZ_GetString(q, kNames[c])) __builtin_trap();
  }
  if (RIDOZ_SaveDocToString(bulk) != saved) __builtin_trap();
  RIDOZ_CloseDoc(bulk);
  RIDOZ_CloseDoc(plain);
}

}  // namespace

// Larger inputs than libFuzzer's default, so that big attributes and long
// documents are tried: -max_len is added unless the command line sets it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
  static std::vector<char*> args;
  static char maxLen[] = "-max_len=1048576";
  args.assign(*argv, *argv + *argc);
  args.push_back(maxLen);
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static grum::msg::QuietSink sink;
  grum::msg::SetSink(&sink);
  CheckRecords(data, size);
  const std::string input = Input(data, size);
  RDoc doc = RIDOZ_OpenDocFromMemory(input, "fuzz");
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

  // The save of a position: to a file, through the atomic writer; the file
  // holds what the string save gives and reads back the same.
  if (const std::string& file = SaveFile(); !file.empty()) {
    if (!RIDOZ_SaveDocAs(doc, file)) __builtin_trap();
    if (ReadAll(file) != saved) __builtin_trap();
    const RDoc fromFile = RIDOZ_OpenDoc(file);
    if (!fromFile) __builtin_trap();
    unsigned char reread[16];
    RIDOZ_GetFingerPrint(RIDOZ_GetRootElement(fromFile), reread);
    if (std::memcmp(before, reread, 16) != 0) __builtin_trap();
    RIDOZ_CloseDoc(fromFile);
    std::remove(file.c_str());
  }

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
