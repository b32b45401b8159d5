// Translation of the user-visible texts. Every text is written in German in
// the code and passes LOC_Translate before it is shown.
//
// Without a catalogue the German text comes back unchanged. A catalogue is a
// UTF-8 text file "<language>.tsv", where the language is the user's setting
// (current user's key "software\ZEP\LOC", value "ZEP Eingabe", default
// "deutsch"). It is looked for in "<user data folder>/loc", then in
// "<shared data folder>/loc", and read on first use. One entry a line, five
// fields separated by tabs:
//
//   context <TAB> module key <TAB> section <TAB> German text <TAB> translation
//
// "*" in the first three fields matches anything; the entry matching the
// most fields exactly wins, and among equals the later one. In the two texts
// "\t", "\n", "\r" and "\\" stand for tab, line feed, carriage return and one
// backslash; any other backslash is kept as it is. Lines starting with "#"
// and empty lines are skipped. A translation whose printf placeholders differ
// from the German text's (other conversions, order or count), or whose "{}"
// fields use other arguments or presentation types, is refused: the callers
// format with it. Refused and malformed lines are reported once per
// file through the message sink, and those texts stay German.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

// Context "ZEP Eingabe" (input side) or "ZEP Ausgabe" (output side); module
// key e.g. "pendix_i_common"; section usually the showing class's name.
// Always yields a text that can be shown.
std::string LOC_Translate(std::string_view context, std::string_view moduleKey, std::string_view section,
                          std::string_view germanText);
// The same for table headers; `length` is the space the caller has for the text
// (recorded, not enforced).
std::string LOC_TranslateN(std::string_view context, std::string_view moduleKey, std::string_view section,
                           std::string_view germanText, int length);

namespace grum::loc {

// One call of LOC_Translate (length -1) or LOC_TranslateN.
struct Call {
  std::string context;
  std::string moduleKey;
  std::string section;
  std::string text;
  int length = -1;
  bool operator==(const Call&) const = default;
};

// Records every translation call while it exists (tests). A newer log hides
// an older one until it ends. Thread-safe.
class CallLog {
 public:
  CallLog();
  ~CallLog();
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  std::vector<Call> Calls() const;
  void Clear();

 private:
  friend void Record(Call call);
  CallLog* previous_;
  std::vector<Call> calls_;  // guarded by the module's log lock
};

// The language in use ("deutsch" unless set).
std::string Language();
// Uses `language` instead of the user's setting; "" returns to the setting.
void SetLanguage(std::string_view language);
// Looks for catalogues only in `folder`; "" returns to the usual folders.
void SetCatalogueFolder(std::string_view folder);
// Reads the setting and the catalogue again on the next call.
void Reload();
// The catalogue file in use; "" when texts stay German.
std::string CataloguePath();

// True when both texts have the same printf conversions in the same order
// as printf reads them ("%%" is no conversion; a specification without a
// conversion letter, such as "%.2%" or "100 %", must be the same; the flag "-"
// and width and precision digits up to 99 may differ; other flags, "*" and
// arguments by number "N$" may not). When either text is a "{}" format with
// fields, the other must be one using each argument as often and with the
// same presentation type, fill, sign, "#", "0" and "L" ("{1} {0}" may reorder;
// alignment and width and precision up to 99 may differ, larger ones may not).
bool SamePlaceholders(std::string_view a, std::string_view b);

// The most bytes a formatted message holds (a longer one is cut, "…" added),
// and the largest width or precision a pattern may write.
inline constexpr std::size_t kMostFormatted = 1 << 20;
inline constexpr long kMostFieldWidth = 999;

// Formats a message whose pattern `translated` is the translation of `german` ("{}" fields).
// A pattern that does not fit the arguments, or writes a width or precision
// over kMostFieldWidth, formats the German text instead; never throws.
std::string VFormatTranslated(std::string_view translated, std::string_view german, fmt::format_args args);
// The same with the caller's translation function: FormatTranslated(Tr, "Lastfall {}", n).
template <typename Translate, typename... Args>
std::string FormatTranslated(Translate&& translate, std::string_view german, const Args&... args) {
  const std::string translated = translate(std::string(german));
  return VFormatTranslated(translated, german, fmt::make_format_args(args...));
}

// The cause of a failed system call (an errno value) in German, for the
// messages that name it; the C library's own texts are English. Causes
// without a text of their own read "Systemfehler N".
std::string SystemErrorText(int errnum);
// The XML parser's error kind (a pugi::xml_parse_status) in German.
std::string XmlParseErrorText(int status);

}  // namespace grum::loc
