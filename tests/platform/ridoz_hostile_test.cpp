// The document store against hostile and broken files: deep nesting, stray
// bytes, lying binary lengths, and saves onto links, read-only files and
// files of other owners.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/atomic/atomic_file.h"
#include "platform/ridoz/ridoz.h"
#include "tests/support/testsupport.h"

using grum::test::ReadFile;
using grum::test::RecordMessages;
using grum::test::TempDir;
using grum::test::WriteFile;

namespace {

struct Doc {
  RDoc h;
  explicit Doc(RDoc d) : h(d) {}
  ~Doc() { RIDOZ_CloseDoc(h); }
  RElem root() const { return RIDOZ_GetRootElement(h); }
};

// `levels` elements nested in each other, one opening tag per line.
std::string Nested(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += "<a>\n";
  for (int i = 0; i < levels; ++i) s += "</a>";
  return s;
}

std::size_t LongestIndent(const std::string& text) {
  std::size_t longest = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) longest = std::max(longest, line.find_first_not_of('\t'));
  return longest;
}

std::string Base64(const std::vector<unsigned char>& bytes) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
  }
  if (i + 1 == bytes.size()) out += {k[bytes[i] >> 2], k[(bytes[i] & 3) << 4], '=', '='};
  if (i + 2 == bytes.size()) {
    const unsigned v = bytes[i] << 8 | bytes[i + 1];
    out += {k[v >> 10], k[(v >> 4) & 63], k[(v & 15) << 2], '='};
  }
  return out;
}

std::vector<unsigned char> Deflate(const std::vector<unsigned char>& raw) {
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> out(n);
  compress2(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()), 9);
  out.resize(n);
  return out;
}

}  // namespace

// The save writes what pugixml's indented form of the same tree is, down to
// 32 levels; below that the indentation stops growing.
TEST(RidozHostile, SaveIsTheIndentedFormWithTheIndentationCapped) {
  const std::string source =
      "<root a=\"tab&#9;lf&#10;cr&#13;q&quot;lt&lt;gt&gt;amp&amp;apos'\" b=\"\">"
      "<t>text &amp; &lt; &gt; \"q\" 'a' \ttab\nline</t>"
      "<m>pre<e x=\"1\"/>post<f/></m>"
      "<c><![CDATA[one]]]]><![CDATA[>two]]></c>"
      "<u>Zweifeldträger €</u><empty></empty>" +
      Nested(40) + "</root>";
  Doc d(RIDOZ_OpenDocFromMemory(source));
  ASSERT_NE(d.h, 0u);
  const std::string ours = RIDOZ_SaveDocToString(d.h);

  // The reference: pugixml writing the tree that our own bytes give.
  pugi::xml_document ref;
  ASSERT_TRUE(ref.load_string(ours.c_str(), pugi::parse_default & ~pugi::parse_wconv_attribute));
  std::ostringstream expected;
  expected << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  ref.save(expected, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  std::string want = expected.str();
  // pugixml indents level n with n tabs; ours stops at 32.
  std::string capped;
  std::istringstream lines(want);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t tabs = line.find_first_not_of('\t');
    capped += (tabs > 32 ? line.substr(tabs - 32) : line) + "\n";
  }
  EXPECT_EQ(ours, capped);
  EXPECT_EQ(LongestIndent(ours), 32u);
  // And it reads back to the same tree.
  Doc back(RIDOZ_OpenDocFromMemory(ours));
  unsigned char a[16], b[16];
  RIDOZ_GetFingerPrint(d.root(), a);
  RIDOZ_GetFingerPrint(back.root(), b);
  EXPECT_EQ(0, std::memcmp(a, b, 16));
}

// Positions need about ten levels; a file nested deeper than 256 is refused
// with its name and the line of the first element too deep.
TEST(RidozHostile, DeeplyNestedFilesAreRefusedNamingFileAndLine) {
  TempDir dir;
  struct Case {
    int levels;
    bool opens;
  } cases[] = {{256, true}, {257, false}, {20000, false}, {1000000, false}};
  for (const auto& c : cases) {
    RecordMessages rec;
    const std::string path = dir.file("deep" + std::to_string(c.levels) + ".tkx");
    const std::string bytes = "<?xml version=\"1.0\"?>\n" + Nested(c.levels);
    WriteFile(path, bytes);
    const RDoc h = RIDOZ_OpenDoc(path);
    EXPECT_EQ(h != 0, c.opens) << c.levels;
    if (h != 0) {
      EXPECT_EQ(rec.count(), 0u);
      RIDOZ_CloseDoc(h);
      continue;
    }
    EXPECT_EQ(RIDOZ_GetLastErrorKind(), RIDOZ_TOO_DEEP);
    ASSERT_EQ(rec.count(), 1u);
    const std::string text = rec.texts()[0];
    EXPECT_NE(text.find(path), std::string::npos) << text;
    // The declaration is line 1, the n-th "<a>" line n + 1: the 257th is too deep.
    EXPECT_NE(text.find("Zeile 258, Spalte 1"), std::string::npos) << text;
    EXPECT_EQ(ReadFile(path), bytes);
  }
}

// What the reader refuses is never written: a tree built deeper than the
// reader takes is not saved (the target stays as it was), one level less is
// saved and reads back.
TEST(RidozHostile, ATreeTooDeepToReadBackIsNotSaved) {
  TempDir dir;
  for (const int levels : {256, 257, 1000}) {
    RecordMessages rec;
    Doc d(RIDOZ_CreateDoc("root"));
    RElem e = d.root();
    for (int i = 1; i < levels; ++i) e = RIDOZ_AddChildElement(e, "folder");
    const std::string path = dir.file("tief" + std::to_string(levels) + ".tkx");
    WriteFile(path, "alt");
    const bool saved = RIDOZ_SaveDocAs(d.h, path);
    EXPECT_EQ(saved, levels <= 256) << levels;
    if (saved) {
      const RDoc back = RIDOZ_OpenDoc(path);
      EXPECT_NE(back, 0u) << levels;
      RIDOZ_CloseDoc(back);
      continue;
    }
    EXPECT_EQ(ReadFile(path), "alt");
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_NE(rec.texts()[0].find("tiefer als 256 Ebenen"), std::string::npos) << rec.texts()[0];
  }
}

// Trees built through the store can be as deep as memory allows: deleting,
// copying, digesting and saving them walks without recursion.
TEST(RidozHostile, DeepTreesBuiltInMemoryAreWalkedWithoutRecursion) {
  constexpr int kLevels = 300000;
  Doc d(RIDOZ_CreateDoc("root"));
  for (const char* name : {"result", "results", "exports"}) {
    RElem e = RIDOZ_AddChildElement(d.root(), name);
    const int levels = std::string(name) == "result" ? kLevels : 1000;
    for (int i = 0; i < levels; ++i) e = RIDOZ_AddChildElement(e, "g");
    RIDOZ_SetInt(e, "leaf", 1);
  }
  unsigned char fp[16];
  EXPECT_TRUE(RIDOZ_GetFingerPrint(d.root(), fp));
  Doc copy(RIDOZ_CreateDoc("root"));
  EXPECT_TRUE(RIDOZ_CloneElementTree(RIDOZ_FindFirstChild(d.root(), "result"), copy.root()));
  const std::string saved = RIDOZ_SaveDocToString(d.h);
  EXPECT_EQ(LongestIndent(saved), 32u);
  EXPECT_LT(saved.size(), std::size_t(3) * kLevels * 80) << "grows with the element count, not its square";
  EXPECT_TRUE(RIDOZ_DeleteElement(RIDOZ_FindFirstChild(d.root(), "result")));
  EXPECT_EQ(RIDOZ_DeleteAllElements(d.root(), "results"), 1);
  EXPECT_TRUE(RIDOZ_DeleteElement(RIDOZ_FindFirstChild(d.root(), "exports")));
  EXPECT_EQ(RIDOZ_SaveDocToString(d.h), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root />\n");
  EXPECT_EQ(RIDOZ_DeleteAllElements(copy.root(), "g"), 1);
  EXPECT_EQ(RIDOZ_SaveDocToString(copy.h), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root />\n");
}

// A save whose write fails stops producing: the sink answers false.
TEST(RidozHostile, AFailedSaveStopsAtTheFirstWriteErrorAndLeavesNoTempFile) {
  TempDir dir;
  const std::string path = dir.file("pos.tkx");
  Doc d(RIDOZ_CreateDoc("root"));
  for (int i = 0; i < 20000; ++i) RIDOZ_SetInt(RIDOZ_AddChildElement(d.root(), "row"), "i", i);
  ASSERT_TRUE(RIDOZ_SaveDocAs(d.h, path));
  const std::string old = ReadFile(path);
  RIDOZ_SetInt(d.root(), "changed", 1);
  int writes = 0;
  grum::atomic::SetFaultHook([&writes](grum::atomic::Stage s) { return s == grum::atomic::Stage::Write && ++writes; });
  {
    RecordMessages rec;
    EXPECT_FALSE(RIDOZ_SaveDoc(d.h));
  }
  grum::atomic::SetFaultHook(nullptr);
  EXPECT_EQ(writes, 1) << "nothing is tried after the first failed write";
  EXPECT_EQ(ReadFile(path), old);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
}

// One stray byte in a UTF-8 file: only it is read as Windows-1252, with one
// message; a file without multi-byte UTF-8 is Windows-1252 throughout, silently.
TEST(RidozHostile, StrayBytesInUtf8FilesAreReadAloneAsWindows1252) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    const char* a;
    const char* b;
    const char* message;  // nullptr: none
  } cases[] = {
      {"mixed.tkx", "<root a=\"Zweifeldtr\xC3\xA4ger\"\n b=\"Tr\xE4ger \x80\"/>", "Zweifeldträger", "Träger €",
       "Zeile 2, Spalte 7"},
      {"twostray.tkx", "<root a=\"\xC3\xBC\xFC\" b=\"\xE2\x82\xAC\x80\"/>", "üü", "€€", "2 Bytes"},
      // C3 A4 is a valid pair: a UTF-8 file after all, with two stray bytes.
      {"pair.tkx", "<root a=\"Tr\xE4ger\" b=\"\xC3\xA4\xA4\"/>", "Träger", "ä¤", "2 Bytes"},
      {"utf8.tkx", "<root a=\"Tr\xC3\xA4ger\" b=\"\"/>", "Träger", "", nullptr},
  };
  for (const auto& c : cases) {
    RecordMessages rec;
    const std::string path = dir.file(c.name);
    WriteFile(path, c.bytes);
    Doc d(RIDOZ_OpenDoc(path));
    ASSERT_NE(d.h, 0u) << c.name;
    EXPECT_EQ(RIDOZ_GetString(d.root(), "a"), c.a) << c.name;
    EXPECT_EQ(RIDOZ_GetString(d.root(), "b"), c.b) << c.name;
    if (c.message == nullptr) {
      EXPECT_EQ(rec.count(), 0u) << c.name;
      continue;
    }
    ASSERT_EQ(rec.count(), 1u) << c.name;
    EXPECT_NE(rec.texts()[0].find(path), std::string::npos) << rec.texts()[0];
    EXPECT_NE(rec.texts()[0].find(c.message), std::string::npos) << rec.texts()[0];
    EXPECT_NE(rec.texts()[0].find("Windows-1252"), std::string::npos) << rec.texts()[0];
  }
  RecordMessages rec;
  WriteFile(dir.file("old.tkx"), "<root a=\"Tr\xE4ger \x80\"/>");
  Doc d(RIDOZ_OpenDoc(dir.file("old.tkx")));
  EXPECT_EQ(RIDOZ_GetString(d.root(), "a"), "Träger €");
  EXPECT_EQ(rec.count(), 0u) << "an older file is no fault";
}

// The declared length of compressed data is compared before inflating, and
// no more than it is ever inflated.
TEST(RidozHostile, CompressedDataIsInflatedOnlyIntoItsDeclaredLength) {
  std::vector<unsigned char> raw(100000);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<unsigned char>(i * 7);
  const std::string packed = Base64(Deflate(raw));
  std::vector<unsigned char> noise(1100);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(i * 131 + 17);
  Doc d(RIDOZ_CreateDoc("root"));
  const RElem e = d.root();
  RIDOZ_SetString(e, "exact", "zlib:100000:" + packed);
  RIDOZ_SetString(e, "short", "zlib:99999:" + packed);   // the stream holds more than it says
  RIDOZ_SetString(e, "long", "zlib:100001:" + packed);   // the stream holds less
  RIDOZ_SetString(e, "noise", "zlib:1000000:" + Base64(noise));  // a gigantic claim on garbage
  RIDOZ_SetString(e, "plain", Base64(raw));
  struct Case {
    const char* name;
    std::size_t declared;
    bool exact;
  } cases[] = {{"exact", 100000, true}, {"short", 99999, false}, {"long", 100001, false},
               {"noise", 1000000, false}, {"plain", 100000, true}, {"missing", 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(RIDOZ_GetBinDataDeclaredLength(e, c.name), c.declared) << c.name;
    std::vector<unsigned char> buf(c.declared + 16, 0xAB);
    EXPECT_EQ(RIDOZ_GetBinDataExact(e, c.name, buf.data(), c.declared), c.exact) << c.name;
    for (std::size_t i = c.declared; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xAB) << c.name << " wrote past " << i;
    if (c.exact) {
      EXPECT_TRUE(std::equal(raw.begin(), raw.end(), buf.begin())) << c.name;
    }
    // A reader that expects another length gets nothing.
    EXPECT_FALSE(RIDOZ_GetBinDataExact(e, c.name, buf.data(), 80)) << c.name;
    // The full decoders agree: only a stream of exactly its declared length is data.
    EXPECT_EQ(RIDOZ_GetBinDataLength(e, c.name), c.exact ? c.declared : 0u) << c.name;
    EXPECT_EQ(RIDOZ_GetBinDataVector(e, c.name).size(), c.exact ? c.declared : 0u) << c.name;
  }
}

// ---- saves onto links, read-only files and other owners ----------------------------

TEST(RidozHostile, SavingThroughASymbolicLinkReplacesItsTarget) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  const std::string target = dir.file("real/pos.tkx");
  WriteFile(target, "<root v=\"old\"/>");
  chmod(target.c_str(), 0640);
  std::filesystem::create_symlink("real/pos.tkx", dir.path() / "link.tkx");
  std::filesystem::create_symlink("link.tkx", dir.path() / "chain.tkx");
  const std::string link = dir.file("chain.tkx");
  Doc d(RIDOZ_OpenDoc(link));
  RIDOZ_SetString(d.root(), "v", "new");
  ASSERT_TRUE(RIDOZ_SaveDoc(d.h)) << RIDOZ_GetLastError();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.tkx"));
  EXPECT_NE(ReadFile(target).find("v=\"new\""), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(RIDOZ_GetCompleteFileName(d.h), link) << "the document keeps the name it was opened by";
  // The temp file was made beside the target, and nothing is left anywhere.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "real"), {}), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(RidozHostile, ReadOnlyFilesAreNotSavedEvenByRoot) {
  TempDir dir;
  for (mode_t mode : {0444, 0464, 0555}) {
    const std::string path = dir.file("ro" + std::to_string(mode) + ".tkx");
    WriteFile(path, "<root v=\"old\"/>");
    chmod(path.c_str(), mode);
    Doc d(RIDOZ_OpenDoc(path));
    ASSERT_NE(d.h, 0u);
    RIDOZ_SetString(d.root(), "v", "new");
    RecordMessages rec;
    EXPECT_FALSE(RIDOZ_SaveDoc(d.h)) << std::oct << mode;
    EXPECT_EQ(RIDOZ_GetLastErrorKind(), RIDOZ_READONLY);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_NE(rec.texts()[0].find("schreibgeschützt"), std::string::npos) << rec.texts()[0];
    EXPECT_NE(rec.texts()[0].find(path), std::string::npos) << rec.texts()[0];
    EXPECT_EQ(ReadFile(path), "<root v=\"old\"/>");
    struct stat st {};
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
  // A writable one saves, and the kind goes back to OK.
  const std::string rw = dir.file("rw.tkx");
  WriteFile(rw, "<root/>");
  Doc d(RIDOZ_OpenDoc(rw));
  EXPECT_TRUE(RIDOZ_SaveDoc(d.h));
  EXPECT_EQ(RIDOZ_GetLastErrorKind(), RIDOZ_OK);
}

TEST(RidozHostile, ASaveKeepsModeAndOwner) {
  TempDir dir;
  const std::string path = dir.file("pos.tkx");
  WriteFile(path, "<root/>");
  chmod(path.c_str(), 0604);
  // Another user's file, where this process may give files away (root).
  const bool canChown = chown(path.c_str(), 4321, 4322) == 0;
  struct stat before {};
  stat(path.c_str(), &before);
  Doc d(RIDOZ_OpenDoc(path));
  RIDOZ_SetInt(d.root(), "x", 1);
  ASSERT_TRUE(RIDOZ_SaveDoc(d.h)) << RIDOZ_GetLastError();
  struct stat after {};
  stat(path.c_str(), &after);
  EXPECT_NE(before.st_ino, after.st_ino) << "replaced, not rewritten in place";
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  if (canChown) {
    EXPECT_EQ(after.st_uid, 4321u);
    EXPECT_EQ(after.st_gid, 4322u);
  }
}

// Leftovers of killed saves older than an hour go with the next save in the
// folder; a running save's file (locked), a young one and other names stay.
TEST(RidozHostile, StaleTempFilesOfKilledSavesAreRemoved) {
  TempDir dir;
  auto make = [&](const std::string& name, long ageSeconds) {
    const std::string p = dir.file(name);
    WriteFile(p, std::string(1000, 'x'));
    struct timeval tv[2];
    gettimeofday(&tv[0], nullptr);
    tv[0].tv_sec -= ageSeconds;
    tv[1] = tv[0];
    utimes(p.c_str(), tv);
    return p;
  };
  const std::string stale = make(".grum-save-AbC123", 7200);
  const std::string young = make(".grum-save-yOung1", 600);
  const std::string running = make(".grum-save-run999", 7200);
  const std::string other = make(".grum-save-toolong7", 7200);
  const std::string foreign = make("notes.txt", 7200);
  std::filesystem::create_directory(dir.path() / ".grum-save-folder");
  const int held = open(running.c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  Doc d(RIDOZ_CreateDoc("root"));
  ASSERT_TRUE(RIDOZ_SaveDocAs(d.h, dir.file("pos.tkx")));
  close(held);
  EXPECT_FALSE(std::filesystem::exists(stale));
  for (const auto& p : {young, running, other, foreign}) EXPECT_TRUE(std::filesystem::exists(p)) << p;
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / ".grum-save-folder"));
  // Once its writer is gone, the old one goes too.
  EXPECT_EQ(grum::atomic::RemoveStaleTempFiles(dir.path().string()), 1);
  EXPECT_FALSE(std::filesystem::exists(running));
}

// Only regular files are read: a folder or a FIFO opens as 0 with a message,
// at once (a FIFO without a writer is never waited for).
TEST(RidozHostile, FoldersAndFifosAreNotRead) {
  TempDir dir;
  const std::string fifo = dir.file("pipe.tkx");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {dir.path().string(), fifo}) {
    RecordMessages rec;
    EXPECT_EQ(RIDOZ_OpenDoc(path), 0u) << path;
    ASSERT_EQ(rec.count(), 1u) << path;
    EXPECT_NE(rec.texts()[0].find(path), std::string::npos) << rec.texts()[0];
    unsigned char fp[16];
    EXPECT_FALSE(RIDOZ_GetFingerPrintOfFile(path, fp)) << path;
  }
}

// The text is checked in blocks of plain ASCII: a stray byte or a UTF-8 pair
// at any place around the blocks' edges is found as well.
TEST(RidozHostile, StrayBytesAreFoundAtEveryPlaceOfTheText) {
  TempDir dir;
  const std::string head = "<root a=\"";
  for (std::size_t at = 0; at < 70; ++at) {
    SCOPED_TRACE(at);
    const std::string before(at, 'x'), after(70 - at, 'y');
    struct Case {
      std::string inside;
      std::string read;
      bool said;
    } cases[] = {
        {"\xE4", "ä", false},             // alone: an older Windows-1252 file, read silently
        {"\xC3\xA4", "ä", false},         // the UTF-8 pair
        {"\xC3\xA4\xE4", "ää", true},     // a pair, then a stray byte: a UTF-8 file, the byte said
    };
    for (const Case& c : cases) {
      RecordMessages rec;
      const std::string path = dir.file("t.tkx");
      WriteFile(path, head + before + c.inside + after + "\"/>");
      Doc d(RIDOZ_OpenDoc(path));
      ASSERT_NE(d.h, 0u);
      EXPECT_EQ(RIDOZ_GetString(d.root(), "a"), before + c.read + after);
      EXPECT_EQ(rec.count(), c.said ? 1u : 0u);
    }
  }
}
