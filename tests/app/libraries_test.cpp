// What a program start loads: the libraries the program's own files name.
// A transfer library with its two dozen dependencies costs every start of
// `grum calc` and `grum edit` its loading, though few runs transfer a file;
// it is loaded when the first transfer asks for it.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The DT_NEEDED entries of a 64-bit ELF file ("" entries when it is none).
std::vector<std::string> NeededLibraries(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> needed;
  if (bytes.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return {""};
  Elf64_Ehdr eh;
  std::memcpy(&eh, bytes.data(), sizeof eh);
  auto section = [&](std::size_t i) {
    Elf64_Shdr sh;
    std::memcpy(&sh, bytes.data() + eh.e_shoff + i * eh.e_shentsize, sizeof sh);
    return sh;
  };
  for (std::size_t i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr dyn = section(i);
    if (dyn.sh_type != SHT_DYNAMIC) continue;
    const Elf64_Shdr str = section(dyn.sh_link);
    for (std::size_t at = dyn.sh_offset; at + sizeof(Elf64_Dyn) <= dyn.sh_offset + dyn.sh_size; at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn d;
      std::memcpy(&d, bytes.data() + at, sizeof d);
      if (d.d_tag == DT_NULL) break;
      if (d.d_tag == DT_NEEDED) needed.emplace_back(bytes.data() + str.sh_offset + d.d_un.d_val);
    }
  }
  return needed;
}

}  // namespace

TEST(ProgramLibraries, NoneNamesTheTransferLibrary) {
  const std::filesystem::path bin = std::filesystem::path(GRUM_BINARY_DIR) / "bin";
  for (const char* name : {"grum", "libgrum_platform.so", "libgrum.so", "libgrum_ui.so", "libgrum_hostui.so"}) {
    const std::filesystem::path file = bin / name;
    if (!std::filesystem::exists(file)) continue;  // a build without the user interface
    SCOPED_TRACE(name);
    const std::vector<std::string> needed = NeededLibraries(file);
    ASSERT_FALSE(needed.empty());  // every one of them needs the C library at least
    for (const std::string& lib : needed) {
      EXPECT_FALSE(lib.empty());
      EXPECT_EQ(lib.find("libcurl"), std::string::npos) << lib;
    }
  }
}
