// The steel-profile library over arbitrary databases: the input is up to
// three files separated by NUL bytes, the standard database "profil.qzw", the
// user's "userProfil.qzw" and the cache document "profil.v2.qzb" beside the
// standard one. Every profile listed is asked for its type, section values,
// outline (plain and as segments), value table and part record; the outline
// arrays agree in length, the series lists agree, and no section or document
// is left open when the library is gone.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/section/dez.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/ridoz/ridoz.h"
#include "reinforcement/profiles/stdprofile.h"
#include "services/trace/trace.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    const std::string home = grum::fs::MakeTempFolder(grum::fs::TempDir(), "grum-fuzz-profiles-");
    if (home.empty()) std::abort();
    setenv("GRUM_HOME", home.c_str(), 1);
    static grum::msg::QuietSink sink;
    grum::msg::SetSink(&sink);
    grum::profiles::InstallStdProfileLibrary();  // the value table's tool
    return home;
  }();
  return folder;
}

void Write(const std::string& path, std::string_view bytes, bool present) {
  std::remove(path.c_str());
  if (!present) return;
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "profiles_fuzz: %s\n", what);
  std::abort();
}

void AskEveryProfile(CStdProfile& lib) {
  std::vector<std::string> series;
  lib.GetSeriesNames(series);
  Check(series.size() == lib.seriesNames.size(), "series lists differ");
  // Every profile of a small database; of a big one (the shipped one) the
  // first ones: a section costs about a second under the sanitizers.
  int budget = 4;
  for (int s = 0; s < static_cast<int>(series.size()); ++s) {
    std::vector<std::string> names;
    lib.GetProfileNames(s, names, -1);
    Check(static_cast<int>(names.size()) == lib.GetProfileCount(s), "profile count differs from the names");
    for (int p = 0; p < static_cast<int>(names.size()) && budget-- > 0; ++p) {
      lib.GetProfileType(s, p);
      QSWdefGqs g;
      QSWdefSqs q;
      std::vector<CStdProfile::CProfileData::SBlechRadien> radii;
      lib.GetSectionData(s, p, &g, &q, &radii);
      std::vector<double> y, z;
      std::vector<int> kinds;
      lib.GetOutline(s, p, y, z, kinds);
      Check(y.size() == z.size() && y.size() == kinds.size(), "outline arrays of different lengths");
      lib.GetOutlinePoints(s, p, y, z, 4);
      Check(y.size() == z.size(), "outline points of different lengths");
      std::vector<std::string> labels, symbols, units;
      std::vector<double> values;
      lib.GetSectionValueTable(s, p, labels, symbols, values, units);
      Check(labels.size() == values.size() || values.empty(), "value table: labels and values differ");
      QSWdefTqs part;
      lib.GetPartRecord(s, p, part);
      std::vector<QSWdefTqe> elements;
      lib.GetElementRecords(s, p, elements);
      if (CStdProfile::CProfileData* d = lib.Profile(s, p)) {
        d->FirstSegment();
        double v[6];
        int steps = 0;
        while (d->NextSegment(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 0) Check(++steps <= 1 << 20, "endless outline walk");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 18) return 0;
  const std::string& dir = Folder();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view parts[3];
  bool present[3] = {false, false, false};
  std::string_view rest = bytes;
  for (int i = 0; i < 3; ++i) {
    const std::size_t cut = i < 2 ? rest.find('\0') : std::string_view::npos;
    parts[i] = rest.substr(0, cut);
    present[i] = true;
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  const std::string standard = dir + "/profil.qzw", user = dir + "/userProfil.qzw";
  Write(standard, parts[0], present[0]);
  Write(user, parts[1], present[1]);
  Write(dir + "/profil.v2.qzb", parts[2], present[2]);

  std::remove(grum::trace::StartupLogPath().c_str());  // the library's trace lines would grow without end
  const std::size_t docs = RIDOZ_OpenDocCount(), sections = DEZ_PRO_Count();
  {
    CStdProfile lib(standard, user);
    AskEveryProfile(lib);
  }
  Check(DEZ_PRO_Count() == sections, "a section handle left open");
  Check(RIDOZ_OpenDocCount() == docs, "a document left open");
  return 0;
}
