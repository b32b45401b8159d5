// The header tables of an RTF text (colours, fonts, styles) read into maps
// from a normalised key to the number the body uses, and the merge that
// renumbers a pre-text's body to a report template's tables and cuts the
// body out as a fragment to paste into the report.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docbase/vesk/vesksubdata.h"

namespace grum::doceditor {

class RtfTableMap {
 public:
  enum class Kind { Colour, Font, Style };
  explicit RtfTableMap(Kind kind) : kind_(kind) {}

  // Reads the table of `text`; false (start and end -1) when it has none.
  // [start, end) is the table's group.
  bool ReadTable(std::string_view text, long* start = nullptr, long* end = nullptr);
  // Adds an entry (renumbered to `number` for fonts and styles).
  void AddEntry(const std::string& entryText, const std::string& key, int number);
  int GetFreeNumber() const;
  // The number of the entry with `key`, or -1.
  int NumberOf(const std::string& key) const;
  std::string Serialize() const;

  const std::vector<std::string>& Entries() const { return entries_; }
  const std::vector<std::string>& Keys() const { return keys_; }
  const std::vector<int>& Numbers() const { return numbers_; }
  int DefaultNumber() const { return default_; }

  static std::string ControlWord(Kind kind);

 private:
  Kind kind_;
  std::vector<std::string> entries_;
  std::vector<std::string> keys_;
  std::vector<int> numbers_;
  std::map<std::string, std::size_t> index_;
  int default_ = 0;  // \deff of the text (fonts)
};

// Renumbers every reference (control word named in `tags`, with a number)
// outside [tableStart, tableEnd) by the map; numbers not in the map go to
// `missing` (when >= 0) or stay.
std::string RenumberReferences(std::string_view text, const std::map<int, int>& numbers,
                               const std::vector<std::string_view>& tags, long tableStart, long tableEnd,
                               int missing);

// Renumbers the document's references to the template's tables (when a
// template text is given; without one the numbering stays) and makes the
// document a fragment: text in a Symbol font as Unicode characters, header cut, "\viewkind1", page-break marks as
// "\page", no wavy underlines, commented text hidden, table rows kept
// together, the closing brace dropped. One NUL-terminated buffer.
void MergeRtfHeader(const std::optional<std::string>& templateText, CRtfBufferList& buffers);
// The same with the template read from a file; an unreadable template skips
// the renumbering but the header is still cut.
void MergeRtfHeaderFile(const std::string& templatePath, CRtfBufferList& buffers);

}  // namespace grum::doceditor
