// A translation file and the program's string table, as a user or a
// translator hands them in: the input up to the first NUL byte is
// "<language>.tsv", the rest "strings/strings.txt". Both are read as the
// program reads them; then every German text the catalogue names (and the
// program's own messages that format a translation) is translated under the
// lines' keys and formatted as the callers format it: printf style
// (snprintf, fmt::sprintf, the report's FormatC) with arguments of the German
// text's conversions, and fmt style with as many arguments as the German text
// has fields. A translation may change the words, never what the callers can
// format: whatever formats in German formats translated, without a throw and
// without a result of unbounded size. Every text of the string table comes
// back as its last line says, and translated it is well-formed UTF-8.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "output/report/report_util.h"
#include "platform/fs/fs.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "platform/rtf/rtf_text.h"
#include "services/misc/misc.h"

namespace {

[[noreturn]] void Fail(const std::string& what, std::string_view german, std::string_view shown) {
  std::fprintf(stderr, "loc_fuzz: %s\n  deutsch: \"%.*s\"\n  übersetzt: \"%.*s\"\n", what.c_str(),
               static_cast<int>(german.size()), german.data(), static_cast<int>(shown.size()), shown.data());
  std::abort();
}

grum::msg::RecordingSink& Messages() {
  static grum::msg::RecordingSink sink;
  return sink;
}

// The folder the two files are written to, made once.
const std::string& Folder() {
  static const std::string folder = [] {
    grum::msg::SetSink(&Messages());
    const std::string f = grum::fs::MakeTempFolder(grum::fs::TempDir(), "grum-fuzz-loc-");
    if (f.empty()) std::abort();
    return f;
  }();
  return folder;
}

void Write(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

// ---- printf style ------------------------------------------------------------------

// The argument a conversion takes, as the callers pass it.
enum class Arg { kInt, kLong, kDouble, kText };

// The arguments a printf format takes, in order; false for a format no
// caller writes (a specification without a conversion letter, arguments by
// number, widths or precisions of more than two digits, %n, wide or long
// double conversions, more than four arguments): such a German text is not
// formatted.
bool Arguments(std::string_view s, std::vector<Arg>& out) {
  auto digits = [&](std::size_t& j) {
    const std::size_t start = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    return j - start <= 2;
  };
  for (std::size_t i = 0; (i = s.find('%', i)) != std::string_view::npos;) {
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == '%') {
      i = j + 1;
      continue;
    }
    while (j < s.size() && std::string_view("-+ #0'").find(s[j]) != std::string_view::npos) ++j;
    if (j < s.size() && s[j] == '*') {
      out.push_back(Arg::kInt);
      ++j;
    } else if (!digits(j)) {
      return false;
    }
    if (j < s.size() && s[j] == '.') {
      ++j;
      if (j < s.size() && s[j] == '*') {
        out.push_back(Arg::kInt);
        ++j;
      } else if (!digits(j)) {
        return false;
      }
    }
    bool wide = false;
    if (s.substr(j, 2) == "ll") {
      wide = true;
      j += 2;
    } else if (j < s.size() && std::string_view("lzjt").find(s[j]) != std::string_view::npos) {
      wide = s[j] != 'l' || (j + 1 < s.size() && std::string_view("diouxX").find(s[j + 1]) != std::string_view::npos);
      ++j;
    }
    if (j >= s.size()) return false;
    const char c = s[j];
    if (std::string_view("dioux").find(c) != std::string_view::npos || c == 'X' || c == 'c')
      out.push_back(wide ? Arg::kLong : Arg::kInt);
    else if (std::string_view("eEfFgGaA").find(c) != std::string_view::npos)
      out.push_back(Arg::kDouble);
    else if (c == 's')
      out.push_back(Arg::kText);
    else
      return false;
    if (out.size() > 4) return false;
    i = j + 1;
  }
  return true;
}

constexpr std::size_t kMostShown = 1 << 20;

struct Formatted {
  bool ok = true;  // no throw
  std::string text;
};

// The format with the arguments built up so far, then the rest.
template <class... A>
void WithArgs(const std::string& format, const std::vector<Arg>& args, std::size_t next, Formatted& c,
              Formatted& f, const A&... a) {
  if (next == args.size()) {
    const int n = std::snprintf(nullptr, 0, format.c_str(), a...);
    if (n < 0 || static_cast<std::size_t>(n) > kMostShown) {
      c.ok = false;
    } else {
      c.text.assign(static_cast<std::size_t>(n), '\0');
      std::snprintf(c.text.data(), c.text.size() + 1, format.c_str(), a...);
    }
    try {
      f.text = fmt::sprintf(format, a...);
    } catch (const std::exception&) {
      f.ok = false;
    }
    return;
  }
  if constexpr (sizeof...(A) < 4) {
    switch (args[next]) {
      case Arg::kInt: WithArgs(format, args, next + 1, c, f, a..., 7); break;
      case Arg::kLong: WithArgs(format, args, next + 1, c, f, a..., 123456789012LL); break;
      case Arg::kDouble: WithArgs(format, args, next + 1, c, f, a..., 2.5); break;
      case Arg::kText: WithArgs(format, args, next + 1, c, f, a..., "Lager B"); break;
    }
  }
}

std::vector<grum::report::FmtArg> ReportArgs(const std::vector<Arg>& args) {
  std::vector<grum::report::FmtArg> out;
  for (Arg a : args) {
    if (a == Arg::kText) out.emplace_back(std::string("Lager B"));
    else if (a == Arg::kDouble) out.emplace_back(2.5);
    else out.emplace_back(7LL);
  }
  return out;
}

void FormatPrintf(std::string_view german, const std::string& shown) {
  std::vector<Arg> args;
  if (!Arguments(german, args)) return;
  const std::string g(german);
  Formatted gc, gf;
  WithArgs(g, args, 0, gc, gf);
  Formatted tc, tf;
  WithArgs(shown, args, 0, tc, tf);
  if (gc.ok && !tc.ok) Fail("snprintf formats the German text, not its translation", german, shown);
  if (gf.ok && !tf.ok) Fail("fmt::sprintf formats the German text, not its translation", german, shown);
  if (tf.text.size() > kMostShown) Fail("fmt::sprintf: a translation of unbounded size", german, shown);
  const std::vector<grum::report::FmtArg> reportArgs = ReportArgs(args);
  const std::string report = grum::report::FormatC(shown, reportArgs);
  if (report.size() > kMostShown) Fail("FormatC: a translation of unbounded size", german, shown);
}

// ---- fmt style -------------------------------------------------------------------

// The number of fields "{...}" of an fmt format; -1 when it is none.
int Fields(std::string_view s) {
  {
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '{') {
        if (i + 1 < s.size() && s[i + 1] == '{') {
          ++i;
          continue;
        }
        const std::size_t end = s.find('}', i);
        if (end == std::string_view::npos) return -1;
        if (end != i + 1) return -1;  // the callers' texts have plain fields only
        ++n;
        i = end;
      } else if (s[i] == '}') {
        if (i + 1 < s.size() && s[i + 1] == '}') {
          ++i;
          continue;
        }
        return -1;
      }
    }
    return n;
  }
}

template <class... A>
bool FmtFormats(const std::string& format, int fields, const A&... a) {
  if (static_cast<int>(sizeof...(A)) < fields) {
    if constexpr (sizeof...(A) < 6) return FmtFormats(format, fields, a..., "B");
    return true;
  }
  try {
    const std::string out = fmt::format(fmt::runtime(format), a...);
    return out.size() <= kMostShown;
  } catch (const fmt::format_error&) {
    return false;
  }
}

// The program gives fmt only texts with fields; a text without any may be
// translated with braces of plain text.
void FormatFmt(std::string_view german, const std::string& shown) {
  const int fields = Fields(german);
  if (fields <= 0 || fields > 6 || german.find('%') != std::string_view::npos) return;
  if (!FmtFormats(std::string(german), fields)) return;
  if (!FmtFormats(shown, fields)) Fail("fmt::format formats the German text, not its translation", german, shown);
}

// ---- the catalogue's lines, read as the file format says -----------------------------

std::string Unescape(std::string_view f) {
  std::string out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '\\' && i + 1 < f.size() && std::string_view("tnr\\").find(f[i + 1]) != std::string_view::npos) {
      const char n = f[++i];
      out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : '\\';
      continue;
    }
    out += f[i];
  }
  return out;
}

struct Line {
  std::string context, moduleKey, section, german;
};

std::vector<Line> CatalogueLines(std::string_view bytes) {
  std::vector<Line> out;
  while (!bytes.empty() && out.size() < 200) {
    const std::size_t nl = bytes.find('\n');
    std::string_view line = bytes.substr(0, nl);
    bytes = nl == std::string_view::npos ? std::string_view() : bytes.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> f;
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      f.push_back(line.substr(start, tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (f.size() < 4) continue;
    // "*" matches any key: the callers' own.
    auto key = [](std::string_view k, const char* usual) { return k == "*" ? std::string(usual) : std::string(k); };
    out.push_back(Line{key(f[0], "ZEP Eingabe"), key(f[1], "pendix_i_common"), key(f[2], "*"), Unescape(f[3])});
  }
  return out;
}

// Messages of the program that format their translation.
const char* const kProgramTexts[] = {
    "Lastkombination {}",
    "Einwirkung {} ist mehrfach definiert worden",
    "Es können höchstens {} Lastfälle kombiniert werden ({} vorhanden).",
    "Lastübernahme von Pos. {}: die Zuordnung \"{}\" ist fehlerhaft und wird übergangen.",
    "{}: {}{}",
    "Die Positionsdatei '%s' konnte nicht umgestellt werden.\nSie bleibt unverändert.",
    "Zeile %d: \"Von\" (%.2lf m) muss kleiner als \"Bis\" (%.2lf m) sein.",
    "Zugbereich %d: Start = %.2lf [m], Ende = %.2lf [m]",
    "Aktuell: %.1lf cm ändern auf:",
    "(und %d weitere)",
    "Das Textergebnis von @%s ist länger als %lu Bytes und wurde gekürzt.",
};

void TranslateAndFormat(const std::string& context, const std::string& moduleKey, const std::string& section,
                        const std::string& german) {
  const std::string shown = LOC_Translate(context, moduleKey, section, german);
  if (grum::rtf::IsWellFormedUtf8(german) && !grum::rtf::IsWellFormedUtf8(shown)) Fail("a translation that cannot be shown", german, shown);
  FormatPrintf(german, shown);
  FormatFmt(german, shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string& folder = Folder();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view catalogue = input.substr(0, nul);
  const std::string_view table = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  Write(folder + "/fuzz.tsv", catalogue);
  Write(folder + "/strings.txt", table);
  Messages().Clear();
  grum::loc::SetCatalogueFolder(folder);
  grum::loc::SetLanguage("fuzz");

  for (const Line& l : CatalogueLines(catalogue)) TranslateAndFormat(l.context, l.moduleKey, l.section, l.german);
  for (const char* text : kProgramTexts) TranslateAndFormat("ZEP Eingabe", "pendix_i_common", "*", text);

  // The string table: each id its last well-formed line's text.
  std::map<unsigned, std::string> expected;
  for (std::string_view rest = table; !rest.empty();) {
    const std::size_t nl = rest.find('\n');
    std::string line(rest.substr(0, nl));
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab > 10 || line[0] == '#') continue;
    // A decimal number as strtoul reads it, spaces and sign included.
    char* stop = nullptr;
    const unsigned long id = std::strtoul(line.c_str(), &stop, 10);
    if (stop != line.c_str() + tab || id > 0xFFFF) continue;
    expected[static_cast<unsigned>(id)] = line.substr(tab + 1);
  }
  if (!grum::LoadResStringTable(folder + "/strings.txt")) std::abort();
  for (const auto& [id, text] : expected) {
    const std::string got = LoadResString(id);
    if (got != text) Fail("string " + std::to_string(id) + " reads otherwise", text, got);
    TranslateAndFormat("ZEP Eingabe", "pendix_i_common", "*", got);
  }
  grum::RegisterResStrings({});
  return 0;
}
