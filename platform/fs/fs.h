// File-system edge of the platform: the suite's folders, the conversion of
// "\"-separated texts to native paths, the logical current folder and the
// case-insensitive lookup of names that may differ in case.
//
// Folder layout on Linux:
//   program folder      folder of the running executable (/proc/self/exe);
//   shared data folder  <program folder>/../share/grum: data installed with the
//                       suite (plug-in descriptors "pi/", templates), read-only
//                       in an installed system;
//   config folder       $XDG_CONFIG_HOME/grum (default ~/.config/grum): settings;
//   user data folder    $XDG_DATA_HOME/grum (default ~/.local/share/grum);
//   temp folder         $TMPDIR, else /tmp.
// When the environment variable GRUM_HOME names a folder, the user's folders
// move below it: config/, data/, tmp/. The program's own data stays beside the
// program whatever GRUM_HOME says; only GRUM_SHARE, when set, names another
// shared data folder (tests give each private home its own).
//
// None of the folder functions creates anything; use MakeDirs before writing.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace grum::fs {

// ---- paths ---------------------------------------------------------------------
// The one conversion from a path text of the system ("C:\x" style separators,
// as stored in documents and settings) to a native path: every "\" becomes "/".
// Nothing else changes: case is kept, since Linux names are case-sensitive.
std::string NativePath(std::string_view text);

// NativePath, made absolute against the logical current folder when relative.
std::string Absolute(std::string_view text);

// Compares two UTF-8 names regardless of case (ASCII, Latin-1 and Latin
// Extended-A letters fold; other bytes compare as they are).
bool EqualNoCase(std::string_view a, std::string_view b);
// -1, 0, 1 like strcmp, on the case-folded code points.
int CompareNoCase(std::string_view a, std::string_view b);

// The one lookup of a file or folder whose name may differ in case from what is
// stored on disk. The path (made absolute) is tried exactly first; when that
// does not exist, each component is matched in its folder, exactly first, then
// regardless of case (the first such entry in byte order). Returns the path as
// it exists on disk and sets *found; when some component cannot be found, the
// path with the components resolved so far and *found = false.
std::string LookupNoCase(std::string_view path, bool* found = nullptr);

// ---- logical current folder ------------------------------------------------------
// The process's working directory is never changed (other threads and libraries
// rely on it); the suite's "current folder" is this logical one instead,
// starting at the working directory of the process.
std::string CurrentFolder();
// Makes an existing folder the logical current folder; false when it is not one.
bool SetCurrentFolder(std::string_view path);

// ---- folders of the suite ----------------------------------------------------------
// Full path of the running program; SetProgramPath overrides it (tests, hosts
// that know better); an empty text restores the real one.
std::string ProgramPath();
void SetProgramPath(std::string_view path);
std::string ProgramDir();

std::string GrumHome();       // $GRUM_HOME when set and non-empty, else ""
std::string ConfigDir();      // settings of the current user
std::string UserDataDir();    // data of the current user
std::string SharedDataDir();  // data installed with the suite ($GRUM_SHARE, else beside the program)
std::string TempDir();        // temporary files (private ones: MakeTempFile)
std::string HomeDir();        // $HOME, else the password database's entry, else "/"

// ---- small file-system operations -----------------------------------------------------
bool IsFolder(std::string_view path);
bool Exists(std::string_view path);  // any kind of entry (symbolic links not followed)
// Why the file at `path` (links followed) cannot be reached, as one German
// sentence naming it: missing, a link into nothing, a loop of links, no
// access; "" when it can. The one text every command gives for these.
std::string UnreachableFileText(std::string_view path);
// Creates the folder and every missing folder above it; true when the folder
// exists afterwards (also when it existed before, or another process made it).
bool MakeDirs(std::string_view path);
// Creates a private (0600) file "<folder>/<prefix>XXXXXX<suffix>" with O_EXCL
// semantics; returns its descriptor (caller closes) and the path, or -1.
int MakeTempFile(std::string_view folder, std::string_view prefix, std::string* pathOut,
                 std::string_view suffix = "");
// Creates a private (0700) folder "<folder>/<prefix>XXXXXX"; "" on failure.
std::string MakeTempFolder(std::string_view folder, std::string_view prefix);

// Asks for huge pages under the whole 2 MiB pieces of a big buffer about to be
// written: with 4 KiB pages each costs a fault when first written, which is
// most of the time of reading a position of tens of megabytes. A refusal
// changes nothing.
void AdviseHugePages(void* p, std::size_t bytes);

// The same file as it stood: the same entry, size and time of its last
// change (a save replaces the entry; a write in place changes the time).
inline bool SameFileState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}
// Makes `out` hold what `fill` writes into a buffer of `capacity` bytes that
// is not zero-filled first; `fill` gives the number of bytes it wrote.
void FillString(std::string& out, std::size_t capacity, const std::function<std::size_t(char*, std::size_t)>& fill);
// Reads `size` bytes of the open file `fd` into `out` (what it held is
// replaced) straight, without zero-filling the buffer first; `piece` sees each
// piece as it is read (at most `pieceSize` bytes when not 0), while it is in the
// cache. A file that shrank meanwhile, or a read that fails, gives what was read.
void ReadOpenFile(int fd, std::size_t size, std::string& out, std::size_t pieceSize = 0,
                  const std::function<void(const char*, std::size_t)>& piece = {});
// A private folder "<TempDir()>/<prefix>XXXXXX" for one piece of work, removed
// with everything in it when the object goes (also on error); path() is ""
// when it could not be made.
class ScopedTempFolder {
 public:
  explicit ScopedTempFolder(std::string_view prefix);
  ~ScopedTempFolder();
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Reads the whole file at the native path `path` (taken as it is: callers make
// a stored path absolute first); false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* out);

}  // namespace grum::fs
