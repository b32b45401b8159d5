// The positions a position names: its load take-over reads the support
// reactions another position exports, its variable sheet values that
// position exports. The first byte picks the take-over mode (modulo 4),
// whether the record takes the support's loads as one action each or by
// category (bit 2), and a factor (bits 3 to 7); the bytes up to the next NUL
// are the source position "Quelle.tkx", the bytes after it, when there are
// any, the destination instead of the one made here (the two-span example
// taking over "Lager B" of "Quelle" and three of its values). Both lie in a
// temporary folder; the destination is read from there as the window and
// `grum calc` read it. The position must stay within the module's data
// limits, every load taken over must belong to an action of the position,
// what was read must write and read back, and reading the written position
// beside the same source again takes over the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "beam/data/grumdata.h"
#include "beam/data/limits.h"
#include "fuzz/fuzz_messages.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/ridoz/ridoz.h"

namespace {

namespace limits = grum::beam::data;

using grum::fuzz::Messages;

void Check(bool condition, const char* what) { grum::fuzz::CheckOrAbort(condition, "takeover_fuzz", what); }

struct Setup {
  std::string folder;
  std::string example;
};

const Setup& Once() {
  static const Setup s = [] {
    grum::msg::SetSink(&Messages());
    Setup x;
    const std::string home = grum::fs::MakeTempFolder(grum::fs::TempDir(), "grum-fuzz-takeover-home-");
    if (!home.empty()) setenv("GRUM_HOME", home.c_str(), 1);
    x.folder = grum::fs::MakeTempFolder(grum::fs::TempDir(), "grum-fuzz-takeover-");
    Check(!x.folder.empty(), "no work folder");
    Check(grum::fs::ReadWholeFile(GRUM_SOURCE_DIR "/examples/zweifeldtraeger.tkx", &x.example), "no example position");
    return x;
  }();
  return s;
}

// The example taking over the support "Lager B" of "Quelle" at 1.25 m, and
// three of the values "Quelle" exports on its variable sheet.
std::string Destination(const std::string& example, std::uint8_t how) {
  const RDoc doc = RIDOZ_OpenDocFromMemory(example, "example");
  Check(doc != 0, "the example does not read");
  const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input");
  const RElem take = RIDOZ_AddChildElement(input, "lastUebernahme");
  const RElem r = RIDOZ_AddChildElement(take, "lu");
  RIDOZ_SetString(r, "position", "Quelle");
  RIDOZ_SetString(r, "auflager", "Lager B");
  RIDOZ_SetInt(r, "einwModus", how % 4);
  RIDOZ_SetInt(r, "einwKatModus", (how >> 2) & 1);
  RIDOZ_SetInt(r, "aktiv", 1);
  RIDOZ_SetDouble(r, "Faktor", 0.25 * (how >> 3));
  RIDOZ_SetDouble(r, "xa", 1.25);
  const RElem sheet = RIDOZ_AddChildElement(input, "vardef");
  RIDOZ_SetDouble(sheet, "version", 1.1);
  RIDOZ_SetInt(sheet, "bPageBreak", 0);
  const char* const paths[] = {"Quelle\\Spannweite", "Quelle\\Lager B\\z-z\\Extremalwerte\\max A",
                               "Quelle\\Auflager\\Lager B\\B min"};
  int idx = 0;
  for (const char* path : paths) {
    const RElem e = RIDOZ_AddChildElement(sheet, "entry");
    RIDOZ_SetInt(e, "idx", idx);
    RIDOZ_SetInt(e, "type", 6);
    RIDOZ_SetString(e, "varPath", path);
    RIDOZ_SetString(e, "desc", "Wert");
    RIDOZ_SetString(e, "varName", "w" + std::to_string(idx++));
    RIDOZ_SetDouble(e, "value", 1.0);
    RIDOZ_SetString(e, "unit", "kN");
  }
  RIDOZ_SetInt(sheet, "numOfEntries", idx);
  const std::string text = RIDOZ_SaveDocToString(doc);
  RIDOZ_CloseDoc(doc);
  return text;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr, "a file of the work folder cannot be written");
  if (!bytes.empty()) Check(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(), "short write");
  std::fclose(f);
}

void WithinLimits(const CGrumData& p) {
  Check(p.FieldCount() >= 1 && p.FieldCount() <= limits::kMaxFields, "field count outside the limits");
  Check(static_cast<int>(p.Lasten.size()) <= limits::kMaxLoads, "more loads than the module holds");
  Check(p.maxLF >= 0, "a negative number of load cases");
}

// Actions, load cases and stored combinations, of the position and of a
// source it takes over from, are kept only within what can be combined.
void CombinationsWithinLimits(const CGrumData& p) {
  auto within = [](const CLKData& lk) {
    return lk.einwirkungen.size() <= CLKData::kMaxActions && lk.lastfaelle.size() <= CLKData::kMaxStoredLoadCases &&
           lk.results.size() <= CLKData::kMaxStoredCombinations;
  };
  Check(within(p.lkData), "more actions or combinations than can be combined");
  for (const CLUDataObj& r : p.luData.records)
    Check(!r.source || within(*r.source), "a source keeps more actions or combinations than can be combined");
}

// Every load a take-over record holds belongs to an action of the position.
void LoadsOfActions(const CGrumData& p) {
  for (const CLUDataObj& r : p.luData.records)
    for (const LULoad& l : r.m_load) {
      bool found = false;
      for (const auto& a : p.lkData.einwirkungen) found = found || a.einw == l.lc;
      Check(found, "a load taken over belongs to no action of the position");
    }
}

// The position as it is written.
std::string Written(CGrumData& p) {
  const RDoc out = RIDOZ_CreateDoc("root");
  p.SaveToDoc(out);
  std::string text = RIDOZ_SaveDocToString(out);
  RIDOZ_CloseDoc(out);
  return text;
}

// The position at `path`, read as the window reads it; "" when it is no position.
std::string ReadAndWrite(const std::string& path, bool check, bool example) {
  const RDoc doc = RIDOZ_OpenDoc(path);
  if (doc == 0) return std::string();
  std::string written;
  {
    CGrumData p;
    p.doc = doc;
    p.ReadFromDoc(doc);
    if (check && example) WithinLimits(p);
    if (check) LoadsOfActions(p);
    if (check) CombinationsWithinLimits(p);
    written = Written(p);
  }
  RIDOZ_CloseDoc(doc);
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  const Setup& s = Once();
  Messages().Clear();
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t nul = rest.find('\0');
  const std::string_view source = rest.substr(0, nul);
  const std::string destination =
      nul == std::string_view::npos ? Destination(s.example, data[0]) : std::string(rest.substr(nul + 1));
  WriteFile(s.folder + "/Quelle.tkx", source);
  const std::string dest = s.folder + "/Ziel.tkx";
  WriteFile(dest, destination);

  const bool example = nul == std::string_view::npos;
  const std::string first = ReadAndWrite(dest, true, example);
  if (first.empty()) return 0;
  // What was written reads back, and taken over again beside the same source gives the same.
  WriteFile(dest, first);
  const std::string second = ReadAndWrite(dest, true, example);
  Check(!second.empty(), "the position written does not read back");
  WriteFile(dest, second);
  Check(ReadAndWrite(dest, false, example) == second, "reading the position again takes over something else");
  return 0;
}
