// A file is read a megabyte at a time, and its big base64 values are decoded
// as they come in: opening a file must give the document that the same text
// read from memory gives, whatever the value's size, where it is cut by the
// pieces, and whatever spoils it (then it is its text as before); the digests
// of the file are those of its raw bytes, and a changed byte changes them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ridoz/ridoz.h"
#include "tests/platform/base64_text.h"
#include "tests/support/testsupport.h"

namespace {

struct OpenedDoc {
  RDoc h;
  explicit OpenedDoc(RDoc d) : h(d) {}
  ~OpenedDoc() { RIDOZ_CloseDoc(h); }
  OpenedDoc(const OpenedDoc&) = delete;
  OpenedDoc& operator=(const OpenedDoc&) = delete;
  RElem root() const { return RIDOZ_GetRootElement(h); }
};

std::string Print(RElem e, bool quick) {
  unsigned char fp[16];
  if (quick) RIDOZ_GetQuickPrint(e, fp);
  else RIDOZ_GetFingerPrint(e, fp);
  return std::string(reinterpret_cast<char*>(fp), 16);
}

constexpr std::size_t kMiB = std::size_t(1) << 20;
constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// `rows` number records as a save writes them (read packed from 2048 on).
std::string Rows(int rows) {
  std::string s;
  for (int i = 0; i < rows; ++i)
    s += "\t\t<LF Lastfall=\"" + std::to_string(i % 7 + 1) + "\" M=\"" + std::to_string(i) + ".5\" />\n";
  return s;
}

// The value as the attribute "Ergebnis", after an attribute of `pad`
// characters, so that the pieces of a megabyte cut it elsewhere.
std::string WithValue(const std::string& value, std::size_t pad = 0) {
  return std::string(kHead) + "<root>\n\t<results>\n\t\t<Ergebnisdaten p=\"" + std::string(pad, 'x') +
         "\" Ergebnis=\"" + value + "\" n=\"1\" />\n\t</results>\n</root>\n";
}

// What the store makes of `text` read as a file, against the same text read
// from memory: value, text, saves and digests of the document.
void ExpectAsFromMemory(const grum::test::TempDir& dir, const std::string& text, const char* path = "results\\Ergebnisdaten",
                        const char* attr = "Ergebnis") {
  const std::string file = dir.file("pos.tkx");
  grum::test::WriteFile(file, text);
  unsigned char fileMd5[16], fileQuick[16], md5[16], quick[16];
  ASSERT_TRUE(RIDOZ_GetFingerPrintOfFile(file, fileMd5));
  ASSERT_TRUE(RIDOZ_GetQuickPrintOfFile(file, fileQuick));
  OpenedDoc read(RIDOZ_OpenDocWithFingerPrint(file, md5)), memory(RIDOZ_OpenDocFromMemory(text, file));
  ASSERT_NE(read.h, 0u) << RIDOZ_GetLastError();
  ASSERT_NE(memory.h, 0u);
  OpenedDoc quickly(RIDOZ_OpenDocWithQuickPrint(file, quick));
  ASSERT_NE(quickly.h, 0u);
  EXPECT_EQ(0, std::memcmp(md5, fileMd5, 16));
  EXPECT_EQ(0, std::memcmp(quick, fileQuick, 16));
  for (const OpenedDoc* d : {&read, &quickly}) {
    const RElem a = RIDOZ_GetHandleByPath(d->h, path), b = RIDOZ_GetHandleByPath(memory.h, path);
    ASSERT_NE(a, 0u);
    EXPECT_EQ(Print(d->root(), true), Print(memory.root(), true));
    EXPECT_EQ(Print(d->root(), false), Print(memory.root(), false));
    EXPECT_EQ(RIDOZ_GetBinDataVector(a, attr), RIDOZ_GetBinDataVector(b, attr));
    EXPECT_EQ(RIDOZ_SaveDocToString(d->h), RIDOZ_SaveDocToString(memory.h));
    EXPECT_EQ(RIDOZ_GetString(a, attr), RIDOZ_GetString(b, attr));
    EXPECT_EQ(RIDOZ_SaveDocToString(d->h), RIDOZ_SaveDocToString(memory.h));
  }
}

}  // namespace

TEST(RidozStreamedRead, BigValuesOfEverySizeAndPlaceReadAsFromMemory) {
  grum::test::TempDir dir;
  struct Case {
    const char* what;
    std::size_t bytes, pad;
    std::size_t quoteAt = 0;  // else the pad puts the closing quote here
  };
  // From the least size kept as bytes to values across several pieces; the
  // pads move the pieces' edges through the value's groups and onto its quote.
  const Case cases[] = {
      {"the least kept, one piece and a bit", kMiB, 0},
      {"ending in the text read before it is known as big", kMiB + kMiB / 2, 3},
      {"four pieces, two bytes in the last group", 3 * kMiB + 2, 0},
      {"four pieces, one byte in the last group", 3 * kMiB + 1, 1},
      {"four pieces, three bytes in the last group", 3 * kMiB, 2},
      {"six pieces", 4 * kMiB + 11, 5},
      {"six pieces, another edge", 4 * kMiB + 11, 7},
      {"its quote the first byte of a piece", 2 * kMiB, 0, 3 * kMiB},
      {"its last group's last character the last of a piece", 2 * kMiB + 1, 0, 3 * kMiB},
      {"its last group cut by a piece", 2 * kMiB + 2, 0, 3 * kMiB + 2},
      {"its last group after a piece's last character", 2 * kMiB, 0, 3 * kMiB + 4},
  };
  const std::size_t before = WithValue("", 0).find("\" n=");  // the quote of an empty value with no pad
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string value = grum::test::Base64Text(grum::test::PatternBytes(c.bytes));
    const std::size_t pad = c.quoteAt != 0 ? c.quoteAt - before - value.size() : c.pad;
    const std::string text = WithValue(value, pad);
    ExpectAsFromMemory(dir, text);
    // Written by a save as it was read.
    OpenedDoc d(RIDOZ_OpenDoc(dir.file("pos.tkx")));
    EXPECT_EQ(RIDOZ_SaveDocToString(d.h), text);
    const RElem e = RIDOZ_GetHandleByPath(d.h, "results\\Ergebnisdaten");
    EXPECT_EQ(RIDOZ_GetBinDataVector(e, "Ergebnis"), grum::test::PatternBytes(c.bytes));
  }
}

TEST(RidozStreamedRead, SeveralBigValuesAndPackedRowsReadAsFromMemory) {
  grum::test::TempDir dir;
  const std::string a = grum::test::Base64Text(grum::test::PatternBytes(2 * kMiB + 1, 1)), b = grum::test::Base64Text(grum::test::PatternBytes(3 * kMiB + 2, 2));
  const std::string text = std::string(kHead) + "<root>\n\t<results>\n" + Rows(3000) + "\t\t<Ergebnisdaten Ergebnis=\"" + a +
                           "\" Zweites=\"" + b + "\" />\n" + Rows(2500) + "\t\t<Umh Ergebnis=\"" + b + "\" />\n" + Rows(10) +
                           "\t</results>\n</root>\n";
  ExpectAsFromMemory(dir, text);
  ExpectAsFromMemory(dir, text, "results\\Ergebnisdaten", "Zweites");
  ExpectAsFromMemory(dir, text, "results\\Umh");
  OpenedDoc d(RIDOZ_OpenDoc(dir.file("pos.tkx")));
  EXPECT_EQ(RIDOZ_SaveDocToString(d.h), text);
  EXPECT_EQ(RIDOZ_GetBinDataVector(RIDOZ_GetHandleByPath(d.h, "results\\Umh"), "Ergebnis"), grum::test::PatternBytes(3 * kMiB + 2, 2));
}

TEST(RidozStreamedRead, ValuesThatOnlyLookBigAndBase64ReadAsTheirText) {
  grum::test::TempDir dir;
  const std::string canonical = grum::test::Base64Text(grum::test::PatternBytes(3 * kMiB + 2));
  const std::size_t n = canonical.size();
  auto changed = [&](std::size_t at, char c) {
    std::string v = canonical;
    v[at] = c;
    return v;
  };
  std::string padBits = grum::test::Base64Text(grum::test::PatternBytes(3 * kMiB + 1));  // "xy==": the low four bits of y unused
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  char& y = padBits[padBits.size() - 3];
  y = alphabet[alphabet.find(y) | 1];
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"padding in the first piece", WithValue(changed(400, '='))},
      {"padding in a later piece", WithValue(changed(2 * kMiB + 5, '='))},
      {"a character outside base64 in the last piece", WithValue(changed(n - 100, '*'))},
      {"a character outside base64 in the last full group", WithValue(changed(n - 5, '*'))},
      {"a line break in a later piece", WithValue(changed(kMiB * 3 / 2 + 1, '\n'))},
      {"a tab in the last group", WithValue(changed(n - 2, '\t'))},
      {"unused bits set", WithValue(padBits)},
      {"a length not a multiple of four", WithValue(canonical.substr(0, n - 5))},
      {"compressed", WithValue("zlib:3145730:" + canonical)},
      {"in single quotes", std::string(kHead) + "<root>\n\t<results>\n\t\t<Ergebnisdaten Ergebnis='" + canonical +
                               "' />\n\t</results>\n</root>\n"},
      {"blanks around '='", std::string(kHead) + "<root>\n\t<results>\n\t\t<Ergebnisdaten Ergebnis = \"" + canonical +
                                 "\" />\n\t</results>\n</root>\n"},
      {"in a comment", std::string(kHead) + "<root>\n\t<!-- x=\"" + canonical +
                           "\" -->\n\t<results>\n\t\t<Ergebnisdaten Ergebnis=\"AAAA\" />\n\t</results>\n</root>\n"},
      {"in a text", std::string(kHead) + "<root>\n\t<results>\n\t\t<Ergebnisdaten Ergebnis=\"AAAA\">x=\"" + canonical +
                        "\"</Ergebnisdaten>\n\t</results>\n</root>\n"},
      {"in another value", std::string(kHead) + "<root>\n\t<results>\n\t\t<Ergebnisdaten Ergebnis='x=\"" + canonical +
                               "\"' />\n\t</results>\n</root>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectAsFromMemory(dir, c.text);
  }
}

TEST(RidozStreamedRead, BrokenOddAndEmptyFilesSayWhatTheyDidFromMemory) {
  grum::test::TempDir dir;
  const std::string canonical = grum::test::Base64Text(grum::test::PatternBytes(3 * kMiB));
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"blanks only", " \n\t"},
      {"a value without markup", "x=\"" + canonical + "\""},
      {"the file ends in the value", std::string(kHead) + "<root>\n\t<r Ergebnis=\"" + canonical},
      {"the file ends in the value's last group", std::string(kHead) + "<root>\n\t<r Ergebnis=\"" + canonical + "AA="},
      {"an end tag that does not match after the value",
       std::string(kHead) + "<root>\n\t<r Ergebnis=\"" + canonical + "\" />\n</rot>\n"},
      {"a stray byte after the value on its line",
       std::string(kHead) + "<root a=\"\xc3\xa4\">\n\t<r Ergebnis=\"" + canonical + "\" t=\"\xe4\" />\n</root>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.file("pos.tkx");
    grum::test::WriteFile(file, c.text);
    grum::test::RecordMessages fromFile;
    OpenedDoc read(RIDOZ_OpenDoc(file));
    const std::string fileError = RIDOZ_GetLastError();
    const std::vector<std::string> fileSaid = fromFile.texts();
    grum::test::RecordMessages fromMemory;
    OpenedDoc memory(RIDOZ_OpenDocFromMemory(c.text, file));
    EXPECT_EQ(read.h != 0, memory.h != 0);
    EXPECT_EQ(fileError, RIDOZ_GetLastError());
    EXPECT_EQ(fileSaid, fromMemory.texts());
    if (read.h != 0) {
      EXPECT_EQ(RIDOZ_SaveDocToString(read.h), RIDOZ_SaveDocToString(memory.h));
    }
  }
}

TEST(RidozStreamedRead, AChangedByteInABigValueChangesEveryDigest) {
  grum::test::TempDir dir;
  const std::string canonical = grum::test::Base64Text(grum::test::PatternBytes(3 * kMiB));
  const std::string file = dir.file("pos.tkx");
  auto digests = [&](const std::string& text) {
    grum::test::WriteFile(file, text);
    unsigned char md5[16], quick[16];
    OpenedDoc a(RIDOZ_OpenDocWithFingerPrint(file, md5)), b(RIDOZ_OpenDocWithQuickPrint(file, quick));
    return std::vector<std::string>{std::string(reinterpret_cast<char*>(md5), 16),
                                    std::string(reinterpret_cast<char*>(quick), 16), Print(a.root(), false),
                                    Print(a.root(), true), Print(b.root(), true)};
  };
  const std::vector<std::string> before = digests(WithValue(canonical));
  // One character in each of the pieces, and in the last group.
  for (const std::size_t at : {std::size_t(10), kMiB + 3, 2 * kMiB + 7, 4 * kMiB - 2, canonical.size() - 2}) {
    SCOPED_TRACE(at);
    std::string other = canonical;
    other[at] = other[at] == 'B' ? 'C' : 'B';
    const std::vector<std::string> after = digests(WithValue(other));
    for (std::size_t k = 0; k < before.size(); ++k) EXPECT_NE(after[k], before[k]) << "digest " << k;
  }
}
