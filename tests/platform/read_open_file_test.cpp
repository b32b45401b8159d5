// A file read straight into a string (not zero-filled first): whatever its
// size, the string holds exactly the file's bytes, the pieces handed on are
// those bytes in order, and a file that ends early or a read that fails gives
// what was read. Documents opened from such files read, digest and fail as
// before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/fs/fs.h"
#include "platform/ridoz/ridoz.h"
#include "tests/support/testsupport.h"

using grum::test::RecordMessages;
using grum::test::TempDir;
using grum::test::WriteFile;

namespace {

std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 2654435761u) >> 13);
  return s;
}

}  // namespace

TEST(ReadOpenFile, GivesTheFilesBytesWhateverTheSize) {
  TempDir dir;
  constexpr std::size_t kMiB = std::size_t(1) << 20;
  // Around a page, a piece (1 MiB) and the huge pages asked for (2 MiB, from 4 MiB on).
  const std::size_t sizes[] = {0, 1, 4095, 4096, 4097, kMiB - 1, kMiB + 1, 2 * kMiB + 7, 4 * kMiB + 3};
  for (const std::size_t size : sizes) {
    const std::string bytes = Pattern(size);
    const std::string path = dir.file("f" + std::to_string(size));
    WriteFile(path, bytes);
    for (const std::size_t piece : {std::size_t(0), kMiB}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, pieces of " + std::to_string(piece));
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      std::string out = "was here before";
      std::string seen;
      std::size_t calls = 0;
      grum::fs::ReadOpenFile(fd, size, out, piece, [&](const char* p, std::size_t n) {
        seen.append(p, n);
        ++calls;
        if (piece > 0) {
          EXPECT_LE(n, piece);
        }
      });
      close(fd);
      EXPECT_EQ(out.size(), size);
      EXPECT_TRUE(out == bytes);
      EXPECT_TRUE(seen == bytes);
      if (piece > 0) {
        EXPECT_GE(calls, (size + piece - 1) / piece);
      }
    }
  }
}

TEST(ReadOpenFile, AFileThatEndsEarlyOrFailsGivesWhatWasRead) {
  TempDir dir;
  const std::string bytes = Pattern(10000);
  WriteFile(dir.file("short"), bytes);
  struct Case {
    const char* what;
    std::string path;
    std::size_t asked;
    std::string expected;
  } cases[] = {
      {"shrank after its size was taken", dir.file("short"), 3 * 10000, bytes},
      {"a folder: every read fails", dir.path().string(), 4096, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int fd = open(c.path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string out = "old";
    grum::fs::ReadOpenFile(fd, c.asked, out, 4096);
    close(fd);
    EXPECT_TRUE(out == c.expected);
  }
}

// Opened documents: an empty file, a file that is not there, a folder and a
// file of odd size say what they said before, in the same words.
TEST(ReadOpenFile, DocumentsOfOddFilesOpenOrFailAsBefore) {
  TempDir dir;
  RecordMessages quiet;
  WriteFile(dir.file("empty.tkx"), "");
  WriteFile(dir.file("blank.tkx"), " \n\t\n");
  std::string odd = "<root progname=\"GRUM\"><a v=\"" + Pattern(0) + std::string(4097 * 3 + 1, 'x') + "\"/></root>";
  WriteFile(dir.file("odd.tkx"), odd);
  struct Case {
    std::string path;
    bool opens;
    std::string message;  // the start of the last error; "" when it opens
  } cases[] = {
      {dir.file("empty.tkx"), false, "Die Datei '" + dir.file("empty.tkx") + "' ist leer."},
      {dir.file("blank.tkx"), false, "Die Datei '" + dir.file("blank.tkx") + "' ist leer."},
      {dir.file("missing.tkx"), false, "Die Datei '" + dir.file("missing.tkx") + "' kann nicht gelesen werden ("},
      {dir.path().string(), false, "Die Datei '" + dir.path().string() + "' kann nicht gelesen werden"},
      {dir.file("odd.tkx"), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    unsigned char fp[16];
    const RDoc d = RIDOZ_OpenDocWithQuickPrint(c.path, fp);
    EXPECT_EQ(d != 0, c.opens);
    if (d == 0) {
      EXPECT_EQ(RIDOZ_GetLastError().rfind(c.message, 0), 0u) << RIDOZ_GetLastError();
      continue;
    }
    EXPECT_EQ(RIDOZ_SaveDocToString(d).find(std::string(4097 * 3 + 1, 'x')) != std::string::npos, true);
    RIDOZ_CloseDoc(d);
  }
}
