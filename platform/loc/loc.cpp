#include "platform/loc/loc.h"

#include <algorithm>
#include <cerrno>

#include <pugixml.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/registry/regstore.h"
#include "platform/rtf/rtf_text.h"

namespace grum::loc {
namespace {

// ---- call log ---------------------------------------------------------------------

std::mutex& LogMutex() {
  static std::mutex mu;
  return mu;
}
CallLog*& CurrentLog() {
  static CallLog* log = nullptr;
  return log;
}

// ---- placeholders -------------------------------------------------------------------

// The digits of a width or precision at `j` (moved past them) as they count for the
// placeholders: up to 99 they may differ between the texts, a bigger one (a text of
// that many characters made by every caller) must be the same.
std::string Digits(std::string_view s, std::size_t& j) {
  const std::size_t start = j;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
  std::size_t first = start;
  while (first < j && s[first] == '0') ++first;
  return j - first > 2 ? "#" + std::string(s.substr(first, j - first)) : std::string();
}

// "N$" at `j` (moved past it): the argument by number, as printf reads it.
std::string ArgumentNumber(std::string_view s, std::size_t& j) {
  std::size_t d = j;
  while (d < s.size() && s[d] >= '0' && s[d] <= '9') ++d;
  if (d == j || d >= s.size() || s[d] != '$') return std::string();
  const std::string out(s.substr(j, d + 1 - j));
  j = d + 1;
  return out;
}

// The conversions of a printf format, each as its argument number, flags, "*"s,
// large widths and precisions, length modifier and conversion letter. A
// specification that ends in no conversion letter ("100 %", "%.2%", "%m")
// counts as its text up to and including the character that ends it: printf
// takes it as a percent sign or plain text (so a conversion may follow at
// once), other formatters refuse it.
std::vector<std::string> Conversions(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while ((i = s.find('%', i)) != std::string_view::npos) {
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == '%') {
      i = j + 1;
      continue;
    }
    std::string sig = ArgumentNumber(s, j);
    // Flags but '-' change what a value may be (fmt's printf refuses "+" or
    // "#" for a text, and "'" altogether): the same set in both texts.
    std::string flags;
    for (; j < s.size() && std::string_view("-+ #0'").find(s[j]) != std::string_view::npos; ++j)
      if (s[j] != '-' && flags.find(s[j]) == std::string::npos) flags += s[j];
    std::sort(flags.begin(), flags.end());
    sig += flags;
    if (j < s.size() && s[j] == '*') {
      sig += '*';
      ++j;
      sig += ArgumentNumber(s, j);
    } else {
      sig += Digits(s, j);
    }
    if (j < s.size() && s[j] == '.') {
      ++j;
      if (j < s.size() && s[j] == '*') {
        sig += '*';
        ++j;
        sig += ArgumentNumber(s, j);
      } else {
        const std::string p = Digits(s, j);
        if (!p.empty()) sig += "." + p;
      }
    }
    const std::size_t lenStart = j;
    if (s.substr(j, 3) == "I64" || s.substr(j, 3) == "I32") {
      j += 3;
    } else if (s.substr(j, 2) == "hh" || s.substr(j, 2) == "ll") {
      j += 2;
    } else if (j < s.size() && std::string_view("hlLqjztI").find(s[j]) != std::string_view::npos) {
      ++j;
    }
    if (j < s.size() && std::string_view("diouxXeEfFgGaAcspnCS").find(s[j]) != std::string_view::npos) {
      sig.append(s.substr(lenStart, j - lenStart));
      sig += s[j];
      out.push_back(std::move(sig));
    } else {
      // printf writes it as it is, other formatters refuse it: the same text in both.
      out.emplace_back(s.substr(i, std::min(j + 1, s.size()) - i));
    }
    i = j + 1;
  }
  return out;
}

// A replacement field of a "{}" format: its argument number and what of its
// specification must agree between the texts, as for printf conversions: the
// presentation type, fill, sign, "#", "0" and "L", widths and precisions of
// more than two digits (alignment and small widths may differ). Nested width
// and precision fields count as fields of type 'd'.
struct Field {
  int id = 0;
  std::string sig;
  auto operator<=>(const Field&) const = default;
};

struct ParsedFormat {
  std::vector<Field> fields;
  long longest = 0;  // the largest width or precision written in the text
};

// The fields of a "{}" format; nullopt when the text is no valid format (a lone
// brace, an unclosed field, automatic and manual numbering mixed, a
// specification fmt does not read).
std::optional<ParsedFormat> ParseFormat(std::string_view s) {
  ParsedFormat out;
  int next = 0;
  bool automatic = false, manual = false;
  // The argument of a field starting at s[i] == '{'; i ends after its id (at ':' or '}').
  auto argId = [&](std::size_t& i) -> std::optional<int> {
    ++i;
    if (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      int n = 0;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        n = n * 10 + (s[i] - '0');
        if (n > 1000) return std::nullopt;
        ++i;
      }
      manual = true;
      return automatic ? std::nullopt : std::optional<int>(n);
    }
    if (i < s.size() && s[i] != ':' && s[i] != '}') return std::nullopt;  // named arguments: none here
    automatic = true;
    return manual ? std::nullopt : std::optional<int>(next++);
  };
  // A width or precision at i: digits (their value, at most a little over
  // 1e9 counted) or a nested field; false when neither is there.
  auto amount = [&](std::size_t& i, std::string& sig, char mark) -> std::optional<bool> {
    if (i < s.size() && s[i] == '{') {
      const auto nested = argId(i);
      if (!nested || i >= s.size() || s[i] != '}') return std::nullopt;
      ++i;
      out.fields.push_back(Field{*nested, "d"});
      sig += mark;
      sig += '*';
      return true;
    }
    const std::size_t start = i;
    long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      if (v < 1000000000L) v = v * 10 + (s[i] - '0');
      ++i;
    }
    if (i == start) return false;
    out.longest = std::max(out.longest, v);
    if (v > 99) {
      sig += mark;
      sig += std::to_string(v);
    }
    return true;
  };
  auto isAlign = [&](std::size_t i) { return i < s.size() && (s[i] == '<' || s[i] == '>' || s[i] == '^'); };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '}') {
      if (i + 1 < s.size() && s[i + 1] == '}') {
        ++i;
        continue;
      }
      return std::nullopt;
    }
    if (s[i] != '{') continue;
    if (i + 1 < s.size() && s[i + 1] == '{') {
      ++i;
      continue;
    }
    const auto id = argId(i);
    if (!id) return std::nullopt;
    const std::size_t at = out.fields.size();
    out.fields.push_back(Field{*id, ""});
    std::string sig;
    char type = '\0';
    if (i < s.size() && s[i] == ':') {
      ++i;
      // [[fill]align][sign][#][0][width][.precision][L][type]
      std::size_t fillEnd = i;
      if (i < s.size() && s[i] != '{' && s[i] != '}') {
        fillEnd = i + 1;
        while (fillEnd < s.size() && (static_cast<unsigned char>(s[fillEnd]) & 0xC0) == 0x80) ++fillEnd;
      }
      if (fillEnd > i && isAlign(fillEnd)) {
        sig += "f" + std::string(s.substr(i, fillEnd - i));
        i = fillEnd + 1;
      } else if (isAlign(i)) {
        ++i;
      }
      if (i < s.size() && (s[i] == '+' || s[i] == '-' || s[i] == ' ')) sig += s[i++];
      if (i < s.size() && s[i] == '#') sig += s[i++];
      if (i < s.size() && s[i] == '0') sig += s[i++];
      if (!amount(i, sig, 'w')) return std::nullopt;
      if (i < s.size() && s[i] == '.') {
        ++i;
        const auto precision = amount(i, sig, '.');
        if (!precision || !*precision) return std::nullopt;
      }
      if (i < s.size() && s[i] == 'L') sig += s[i++];
      if (i < s.size() && std::string_view("aAbBcdeEfFgGosxXp?").find(s[i]) != std::string_view::npos) type = s[i++];
    }
    if (i >= s.size() || s[i] != '}') return std::nullopt;
    out.fields[at].sig = std::string(1, type) + sig;
  }
  return out;
}

// ---- catalogue ---------------------------------------------------------------------------

struct Entry {
  std::string context;
  std::string moduleKey;
  std::string section;
  std::string translation;
};

struct Catalogue {
  std::string language = "deutsch";
  std::string path;
  std::unordered_map<std::string, std::vector<Entry>> byText;
};

std::string Unescape(std::string_view f) {
  std::string out;
  out.reserve(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '\\' && i + 1 < f.size()) {
      const char n = f[i + 1];
      if (n == 't' || n == 'n' || n == 'r' || n == '\\') {
        out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : '\\';
        ++i;
        continue;
      }
    }
    out += f[i];
  }
  return out;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return out;
}

// Reads a catalogue; the problems found go into `problems` ("Zeile n: ...").
void Parse(const std::string& bytes, Catalogue* cat, std::vector<std::string>* problems) {
  std::string_view rest(bytes);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  int lineNo = 0;
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    auto bad = [&](const std::string& why) { problems->push_back("Zeile " + std::to_string(lineNo) + ": " + why); };
    if (!grum::rtf::IsWellFormedUtf8(line)) {
      bad("kein UTF-8");
      continue;
    }
    const auto f = SplitTabs(line);
    if (f.size() != 5) {
      bad("5 durch Tabulatoren getrennte Felder erwartet, " + std::to_string(f.size()) + " gefunden");
      continue;
    }
    Entry e{std::string(f[0]), std::string(f[1]), std::string(f[2]), Unescape(f[4])};
    std::string german = Unescape(f[3]);
    if (german.empty() || e.context.empty() || e.moduleKey.empty() || e.section.empty()) {
      bad("leeres Feld");
      continue;
    }
    if (!SamePlaceholders(german, e.translation)) {
      bad("die Platzhalter der Übersetzung passen nicht zu \"" + german + "\"");
      continue;
    }
    cat->byText[german].push_back(std::move(e));
  }
}

bool ReadFile(const std::string& path, std::string* out) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && grum::fs::ReadWholeFile(path, out);
}

std::string LanguageSetting() {
  using namespace grum::reg;
  HKEY key = 0;
  std::string language = "deutsch";
  if (OpenKey(HKEY_CURRENT_USER, "software\\ZEP\\LOC", KEY_READ, &key) != ERROR_SUCCESS) return language;
  DWORD type = 0, size = 0;
  if (QueryValue(key, "ZEP Eingabe", &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    std::string buf(size, '\0');
    if (QueryValue(key, "ZEP Eingabe", &type, buf.data(), &size) == ERROR_SUCCESS) {
      buf.resize(std::min<std::size_t>(size, buf.find('\0')));
      if (!buf.empty()) language = buf;
    }
  }
  CloseKey(key);
  return language;
}

// ---- state ---------------------------------------------------------------------------------

struct State {
  std::mutex mu;
  bool loaded = false;
  std::optional<std::string> languageOverride;
  std::string folderOverride;
  std::uint64_t generation = 0;  // changes with every setting, so a load in flight is dropped
  Catalogue cat;
};

State& S() {
  static State s;
  return s;
}

// Builds the catalogue outside the lock: reading the setting may show messages,
// and a message sink may translate.
Catalogue Load(const std::optional<std::string>& languageOverride, const std::string& folderOverride,
               std::vector<std::string>* messages) {
  Catalogue cat;
  cat.language = languageOverride ? *languageOverride : LanguageSetting();
  const std::string& lang = cat.language;
  // The setting names a file: nothing that leaves the folder.
  if (lang.empty() || lang == "." || lang == ".." || lang.find('/') != std::string::npos ||
      lang.find('\\') != std::string::npos || lang.find('\0') != std::string::npos)
    return cat;
  std::vector<std::string> folders;
  if (!folderOverride.empty()) {
    folders.push_back(folderOverride);
  } else {
    if (std::string d = grum::fs::UserDataDir(); !d.empty()) folders.push_back(d + "/loc");
    if (std::string d = grum::fs::SharedDataDir(); !d.empty()) folders.push_back(d + "/loc");
  }
  for (const auto& folder : folders) {
    const std::string path = folder + "/" + lang + ".tsv";
    std::string bytes;
    if (!ReadFile(path, &bytes)) continue;
    cat.path = path;
    std::vector<std::string> problems;
    Parse(bytes, &cat, &problems);
    if (!problems.empty()) {
      std::string text = "Die Übersetzungsdatei '" + path + "' enthält " + std::to_string(problems.size()) +
                         " fehlerhafte Zeile(n); diese Texte bleiben deutsch.";
      for (std::size_t i = 0; i < problems.size() && i < 5; ++i) text += "\n" + problems[i];
      if (problems.size() > 5) text += "\n...";
      messages->push_back(std::move(text));
    }
    break;
  }
  return cat;
}

std::string Translate(std::string_view context, std::string_view moduleKey, std::string_view section,
                      std::string_view text) {
  State& s = S();
  std::unique_lock lock(s.mu);
  std::vector<std::string> messages;
  while (!s.loaded) {
    const auto lang = s.languageOverride;
    const auto folder = s.folderOverride;
    const auto gen = s.generation;
    lock.unlock();
    Catalogue cat = Load(lang, folder, &messages);
    lock.lock();
    if (!s.loaded && gen == s.generation) {
      s.cat = std::move(cat);
      s.loaded = true;
    }
  }
  std::string result(text);
  if (auto it = s.cat.byText.find(result); it != s.cat.byText.end()) {
    int best = -1;
    for (const Entry& e : it->second) {
      int score = 0;
      bool ok = true;
      for (auto [want, have] : {std::pair<std::string_view, std::string_view>{e.context, context},
                                {e.moduleKey, moduleKey},
                                {e.section, section}}) {
        if (want == have) ++score;
        else if (want != "*") ok = false;
      }
      if (ok && score >= best) {
        best = score;
        result = e.translation;
      }
    }
  }
  lock.unlock();
  for (const auto& m : messages) MessageBox(m, "Übersetzung", MB_OK | MB_ICONWARNING);
  return result;
}

}  // namespace

void Record(Call call) {
  std::lock_guard lock(LogMutex());
  if (CallLog* log = CurrentLog()) log->calls_.push_back(std::move(call));
}

CallLog::CallLog() {
  std::lock_guard lock(LogMutex());
  previous_ = CurrentLog();
  CurrentLog() = this;
}

CallLog::~CallLog() {
  std::lock_guard lock(LogMutex());
  // Logs normally end in the reverse order of their start; any other order still unlinks this one.
  CallLog** link = &CurrentLog();
  while (*link && *link != this) link = &(*link)->previous_;
  if (*link) *link = previous_;
}

std::vector<Call> CallLog::Calls() const {
  std::lock_guard lock(LogMutex());
  return calls_;
}

void CallLog::Clear() {
  std::lock_guard lock(LogMutex());
  calls_.clear();
}

std::string Language() {
  State& s = S();
  {
    std::lock_guard lock(s.mu);
    if (s.loaded) return s.cat.language;
  }
  Translate("", "", "", "");  // loads setting and catalogue
  std::lock_guard lock(s.mu);
  return s.cat.language;
}

std::string CataloguePath() {
  Language();
  State& s = S();
  std::lock_guard lock(s.mu);
  return s.cat.path;
}

void SetLanguage(std::string_view language) {
  State& s = S();
  std::lock_guard lock(s.mu);
  s.languageOverride = language.empty() ? std::nullopt : std::optional<std::string>(std::string(language));
  s.loaded = false;
  ++s.generation;
}

void SetCatalogueFolder(std::string_view folder) {
  State& s = S();
  std::lock_guard lock(s.mu);
  s.folderOverride = std::string(folder);
  s.loaded = false;
  ++s.generation;
}

void Reload() {
  State& s = S();
  std::lock_guard lock(s.mu);
  s.loaded = false;
  ++s.generation;
}

bool SamePlaceholders(std::string_view a, std::string_view b) {
  if (Conversions(a) != Conversions(b)) return false;
  // A text that is no "{}" format (braces of plain text) goes with one that
  // has no fields; either way round, as callers pass them.
  auto fa = ParseFormat(a);
  auto fb = ParseFormat(b);
  if (!fa || !fb) return (!fa || fa->fields.empty()) && (!fb || fb->fields.empty());
  std::sort(fa->fields.begin(), fa->fields.end());
  std::sort(fb->fields.begin(), fb->fields.end());
  return fa->fields == fb->fields;
}

std::string VFormatTranslated(std::string_view translated, std::string_view german, fmt::format_args args) {
  for (std::string_view pattern : {translated, german}) {
    // A width or precision of that size is no message: the pattern is not used.
    const auto parsed = ParseFormat(pattern);
    if (parsed && parsed->longest > kMostFieldWidth) continue;
    try {
      std::string out = fmt::vformat(fmt::string_view(pattern.data(), pattern.size()), args);
      if (out.size() > kMostFormatted) {
        std::size_t cut = kMostFormatted;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
        out += "…";
      }
      return out;
    } catch (const std::exception&) {
      // a pattern that does not fit the arguments: the next one
    }
  }
  return std::string(german);
}

// The XML parser's error kinds in German (its own descriptions are English).
std::string XmlParseErrorText(int status) {
  switch (static_cast<pugi::xml_parse_status>(status)) {
    case pugi::status_file_not_found: return "Datei nicht gefunden";
    case pugi::status_io_error: return "Lesefehler";
    case pugi::status_out_of_memory: return "nicht genug Arbeitsspeicher";
    case pugi::status_unrecognized_tag: return "unbekanntes Element";
    case pugi::status_bad_pi: return "fehlerhafte Verarbeitungsanweisung";
    case pugi::status_bad_comment: return "fehlerhafter Kommentar";
    case pugi::status_bad_cdata: return "fehlerhafter CDATA-Abschnitt";
    case pugi::status_bad_doctype: return "fehlerhafte Dokumenttyp-Angabe";
    case pugi::status_bad_pcdata: return "fehlerhafter Text";
    case pugi::status_bad_start_element: return "fehlerhaftes Start-Tag";
    case pugi::status_bad_attribute: return "fehlerhaftes Attribut";
    case pugi::status_bad_end_element: return "fehlerhaftes End-Tag";
    case pugi::status_end_element_mismatch: return "End-Tag passt nicht zum Start-Tag";
    case pugi::status_append_invalid_root: return "ungültiges Wurzelelement";
    case pugi::status_no_document_element: return "kein Wurzelelement gefunden (abgeschnittene Datei)";
    default: return "interner Fehler des XML-Lesers";
  }
}

std::string SystemErrorText(int errnum) {
  switch (errnum) {
    case ENOENT: return "Datei oder Ordner nicht vorhanden";
    case EACCES: return "Zugriff verweigert";
    case EPERM: return "Vorgang nicht erlaubt";
    case EEXIST: return "Datei ist schon vorhanden";
    case ENOTDIR: return "ein Teil des Pfades ist kein Ordner";
    case EISDIR: return "ist ein Ordner";
    case ENOSPC: return "kein Platz mehr auf dem Datenträger";
    case EDQUOT: return "Speicherkontingent überschritten";
    case EROFS: return "Dateisystem ist schreibgeschützt";
    case EBUSY: return "Gerät oder Datei ist belegt";
    case ETXTBSY: return "Datei ist in Benutzung";
    case EIO: return "Ein-/Ausgabefehler";
    case ENAMETOOLONG: return "Dateiname zu lang";
    case ELOOP: return "symbolische Verknüpfungen im Kreis oder zu viele hintereinander";
    case EMFILE:
    case ENFILE: return "zu viele offene Dateien";
    case EXDEV: return "Verschieben zwischen Dateisystemen nicht möglich";
    case EFBIG: return "Datei zu groß";
    case ENOMEM: return "nicht genug Arbeitsspeicher";
    case EAGAIN: return "Betriebsmittel vorübergehend nicht verfügbar";
    case EINTR: return "Systemaufruf unterbrochen";
    case EINVAL: return "ungültiges Argument";
    case ENXIO: return "Gerät oder Adresse nicht vorhanden";
    case ENODEV: return "Gerät nicht vorhanden";
    case ENOTEMPTY: return "Ordner ist nicht leer";
    case EBADF: return "ungültiger Dateideskriptor";
    case ENOEXEC: return "keine ausführbare Datei";
    case ECHILD: return "kein Kindprozess";
    case EPIPE: return "Verbindung unterbrochen";
    case ETIMEDOUT: return "Zeitüberschreitung";
    case ENOSYS:
    case ENOTSUP: return "Vorgang wird nicht unterstützt";
    case EOVERFLOW: return "Wert zu groß für den Datentyp";
    default: return "Systemfehler " + std::to_string(errnum);
  }
}

}  // namespace grum::loc

std::string LOC_Translate(std::string_view context, std::string_view moduleKey, std::string_view section,
                          std::string_view germanText) {
  grum::loc::Record({std::string(context), std::string(moduleKey), std::string(section), std::string(germanText), -1});
  return grum::loc::Translate(context, moduleKey, section, germanText);
}

std::string LOC_TranslateN(std::string_view context, std::string_view moduleKey, std::string_view section,
                           std::string_view germanText, int length) {
  grum::loc::Record(
      {std::string(context), std::string(moduleKey), std::string(section), std::string(germanText), length});
  return grum::loc::Translate(context, moduleKey, section, germanText);
}
