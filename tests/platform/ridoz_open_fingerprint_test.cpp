// Opening a document together with the digest of the file's bytes: the
// digest is the one RIDOZ_GetFingerPrintOfFile gives, the document the one
// RIDOZ_OpenDoc gives, and a file that cannot be opened gives neither; the
// same for the quick digest.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ridoz/ridoz.h"
#include "tests/support/testsupport.h"

using grum::test::RecordMessages;
using grum::test::TempDir;
using grum::test::WriteFile;

namespace {

std::string FileDigest(const std::string& path, bool quick = false) {
  unsigned char fp[16];
  EXPECT_TRUE(quick ? RIDOZ_GetQuickPrintOfFile(path, fp) : RIDOZ_GetFingerPrintOfFile(path, fp));
  return std::string(reinterpret_cast<const char*>(fp), 16);
}

TEST(RidozOpenWithFingerPrint, GivesTheFileDigestAndTheSameDocument) {
  TempDir dir;
  // Sizes around the pieces the file is read in (1 MiB), and a tiny one.
  for (const std::size_t fill : {std::size_t(0), std::size_t(1) << 20, (std::size_t(3) << 20) + 12345}) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root progname=\"GRUM\">\n\t<a text=\"";
    for (std::size_t i = 0; i < fill; ++i) xml += static_cast<char>('a' + i % 26);
    xml += "\" ü=\"ä\" />\n</root>\n";
    const std::string path = dir.file("pos" + std::to_string(fill) + ".tkx");
    WriteFile(path, xml);
    unsigned char fp[16];
    std::memset(fp, 0xAB, sizeof fp);
    for (bool quick : {false, true}) {
      std::memset(fp, 0xAB, sizeof fp);
      const RDoc withPrint = quick ? RIDOZ_OpenDocWithQuickPrint(path, fp) : RIDOZ_OpenDocWithFingerPrint(path, fp);
      const RDoc plain = RIDOZ_OpenDoc(path);
      ASSERT_NE(withPrint, 0u);
      ASSERT_NE(plain, 0u);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(fp), 16), FileDigest(path, quick)) << fill << quick;
      EXPECT_EQ(RIDOZ_SaveDocToString(withPrint), RIDOZ_SaveDocToString(plain));
      EXPECT_EQ(RIDOZ_GetCompleteFileName(withPrint), RIDOZ_GetCompleteFileName(plain));
      RIDOZ_CloseDoc(withPrint);
      RIDOZ_CloseDoc(plain);
    }
  }
}

TEST(RidozOpenWithFingerPrint, AFileThatDoesNotOpenGivesNoDigest) {
  TempDir dir;
  RecordMessages quiet;
  WriteFile(dir.file("broken.tkx"), "<root><a></root>");
  for (const std::string& path : {dir.file("broken.tkx"), dir.file("missing.tkx"), dir.path().string()}) {
    unsigned char fp[16];
    for (bool quick : {false, true}) {
      std::memset(fp, 0xAB, sizeof fp);
      EXPECT_EQ(quick ? RIDOZ_OpenDocWithQuickPrint(path, fp) : RIDOZ_OpenDocWithFingerPrint(path, fp), 0u) << path;
      for (unsigned char c : fp) EXPECT_EQ(c, 0) << path;
      EXPECT_EQ(RIDOZ_GetLastErrorKind(), RIDOZ_FAILED) << path;
    }
  }
}

}  // namespace
