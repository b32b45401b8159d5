// A big value read from a file stays in the file until it is used: parts read
// from there are its bytes, a save copies it as it stood, a save over the file
// leaves it readable, and a file changed in place gives no bytes to trust (the
// value reads empty and is saved empty; nothing else of the document is lost).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ridoz/ridoz.h"
#include "tests/platform/base64_text.h"
#include "tests/support/testsupport.h"

namespace {

constexpr std::size_t kLazyMiB = std::size_t(1) << 20;

struct LazyDoc {
  RDoc h;
  explicit LazyDoc(RDoc d) : h(d) {}
  ~LazyDoc() { RIDOZ_CloseDoc(h); }
  LazyDoc(const LazyDoc&) = delete;
  LazyDoc& operator=(const LazyDoc&) = delete;
  RElem value() const { return RIDOZ_GetHandleByPath(h, "results\\Ergebnisdaten"); }
};

std::string LazyPosition(const std::vector<unsigned char>& bytes) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n\t<input Laenge=\"7.5\" />\n\t<results>\n"
         "\t\t<Ergebnisdaten Ergebnis=\"" +
         grum::test::Base64Text(bytes) + "\" n=\"1\" />\n\t</results>\n</root>\n";
}

// A position with a value of `n` bytes, written and opened: the store
// leaves the value in the file.
struct OpenedWithValue {
  explicit OpenedWithValue(std::size_t n)
      : bytes(grum::test::PatternBytes(n)),
        file(dir.file("pos.tkx")),
        text(LazyPosition(bytes)),
        d((grum::test::WriteFile(file, text), RIDOZ_OpenDoc(file))),
        source(d.h != 0 ? RIDOZ_BinDataSource(d.value(), "Ergebnis") : nullptr) {}
  grum::test::TempDir dir;
  std::vector<unsigned char> bytes;
  std::string file, text;
  LazyDoc d;
  std::shared_ptr<const RIDOZ_BinSource> source;
};

}  // namespace

TEST(RidozLazyValue, PartsReadFromTheFileAreTheValuesBytes) {
  // The three ends a value's last group can have, and a value over many
  // reads. (A value that ends within the first two megabytes read is decoded
  // with the text, as small values are.)
  for (const std::size_t n : {2 * kLazyMiB, 2 * kLazyMiB + 1, 2 * kLazyMiB + 2, 5 * kLazyMiB + 1}) {
    SCOPED_TRACE(n);
    const OpenedWithValue o(n);
    const auto& [bytes, d, source] = std::tie(o.bytes, o.d, o.source);
    ASSERT_NE(d.h, 0u) << RIDOZ_GetLastError();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Size(), n);
    EXPECT_EQ(RIDOZ_GetBinDataLength(d.value(), "Ergebnis"), n);
    const struct {
      std::size_t at, count;
    } parts[] = {{0, 1}, {0, 3}, {1, 5}, {2, 7}, {n - 1, 1}, {n - 2, 2}, {n - 5, 5}, {n, 0},
                 {kLazyMiB / 2 - 1, 300000},  // across the pieces the file is read in
                 {0, n}};
    for (const auto& p : parts) {
      SCOPED_TRACE(p.at);
      std::vector<unsigned char> got(p.count + 1, 0xEE);
      ASSERT_TRUE(source->Read(p.at, got.data(), p.count));
      EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(p.count),
                             bytes.begin() + static_cast<std::ptrdiff_t>(p.at)));
      EXPECT_EQ(got[p.count], 0xEE);  // nothing written past the part
    }
    unsigned char two[2];
    EXPECT_FALSE(source->Read(n - 1, two, 2));
    EXPECT_FALSE(source->Read(n + 1, two, 0));
    // Read whole by the calls that want its bytes, and then the same.
    EXPECT_EQ(RIDOZ_GetBinDataVector(d.value(), "Ergebnis"), bytes);
  }
}

TEST(RidozLazyValue, ASaveCopiesItAndASaveOverTheFileLeavesItReadable) {
  const OpenedWithValue o(2 * kLazyMiB + 1);
  const auto& [bytes, file, text, d, source] = std::tie(o.bytes, o.file, o.text, o.d, o.source);
  ASSERT_NE(d.h, 0u);
  ASSERT_NE(source, nullptr);
  // Saved over its own file (a new file in its place): the bytes as they were.
  RIDOZ_SetDouble(RIDOZ_GetHandleByPath(d.h, "input"), "Laenge", 8.0);
  ASSERT_TRUE(RIDOZ_SaveDoc(d.h));
  std::string expected = text;
  expected.replace(expected.find("7.5"), 3, "8");
  EXPECT_EQ(grum::test::ReadFile(file), expected);
  std::vector<unsigned char> tail(10);
  ASSERT_TRUE(source->Read(bytes.size() - 10, tail.data(), 10));
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - 10));
  // Again, and another document takes the value over unchanged.
  ASSERT_TRUE(RIDOZ_SaveDoc(d.h));
  EXPECT_EQ(grum::test::ReadFile(file), expected);
  LazyDoc other(RIDOZ_OpenDocFromMemory("<root><results><Ergebnisdaten /></results></root>", "copy.tkx"));
  ASSERT_TRUE(RIDOZ_SetBinDataSource(other.value(), "Ergebnis", source));
  EXPECT_EQ(RIDOZ_GetBinDataVector(other.value(), "Ergebnis"), bytes);
  EXPECT_EQ(RIDOZ_GetBinDataVector(d.value(), "Ergebnis"), bytes);
}

TEST(RidozLazyValue, AFileChangedInPlaceGivesNoBytesToTrust) {
  const OpenedWithValue o(2 * kLazyMiB + 7);
  const auto& [bytes, file, text, d, source] = std::tie(o.bytes, o.file, o.text, o.d, o.source);
  ASSERT_NE(d.h, 0u);
  ASSERT_NE(source, nullptr);
  {
    // Another program writes into the file where it stands.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(text.find("Ergebnis=\"") + 100));
    f.put(text[text.find("Ergebnis=\"") + 100] == 'A' ? 'B' : 'A');
  }
  struct timespec later[2] = {{0, UTIME_OMIT}, {0, 0}};
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  later[1].tv_sec = st.st_mtim.tv_sec + 2;
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), later, 0), 0);

  unsigned char some[10];
  EXPECT_FALSE(source->Read(0, some, sizeof some));
  EXPECT_EQ(RIDOZ_BinDataSource(d.value(), "Ergebnis"), nullptr);
  EXPECT_TRUE(RIDOZ_GetBinDataVector(d.value(), "Ergebnis").empty());
  const std::string saved = RIDOZ_SaveDocToString(d.h);
  EXPECT_NE(saved.find("Ergebnis=\"\""), std::string::npos);
  EXPECT_NE(saved.find("Laenge=\"7.5\""), std::string::npos);
  EXPECT_NE(saved.find("n=\"1\""), std::string::npos);
}
