// Find and replace in the pre-text, independent of the window: the search
// over a text of code points (case, whole word, direction), the find and the
// replace loop over an editable target (the editor control, or the model),
// with the question per occurrence and the not-found message handed in.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "doceditor/core/rtf_model.h"

namespace grum::doceditor {

struct SearchOptions {
  bool matchCase = false;
  bool wholeWord = false;
  bool backward = false;
};

struct TextRange {
  long start = -1, end = -1;
  bool Found() const { return start >= 0; }
};

// The next occurrence of `needle` behind the selection (forward: starting at
// `selEnd`) or before it (backward: ending at or before `selStart`).
TextRange FindInText(std::u32string_view text, std::u32string_view needle, long selStart, long selEnd,
                     const SearchOptions& options);

std::u32string ToU32(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);

// What find and replace need of an editor.
class SearchTarget {
 public:
  virtual ~SearchTarget() = default;
  virtual std::u32string Text() const = 0;
  virtual void GetSelection(long& start, long& end) const = 0;
  virtual void SetSelection(long start, long end) = 0;
  // The selection replaced by `text` (one undo step).
  virtual void ReplaceSelection(std::u32string_view text) = 0;
};

enum class ReplaceAnswer { kYes, kNo, kCancel };

// "Suchtext nicht gefunden!"
inline constexpr const char* kNotFoundMessage = "Suchtext nicht gefunden!";
inline constexpr const char* kReplaceQuestion = "Diesen Text ersetzen?";

// Selects the next occurrence; true when found. Not found: `notFound` unless silent.
bool FindText(SearchTarget& target, std::u32string_view needle, const SearchOptions& options, bool silent,
              const std::function<void()>& notFound);

// Replaces the next occurrence, or every one from the selection on (`all`),
// asking per occurrence (`confirm`). A selection that is an occurrence itself
// is the first one. Each search starts behind the text just inserted (before
// it, backwards), so a replacement that contains the search text never is
// found again; "No" leaves the occurrence and moves on behind it. Returns the
// number of replacements.
int ReplaceText(SearchTarget& target, std::u32string_view needle, std::u32string_view replacement,
                const SearchOptions& options, bool confirm, bool all, const std::function<ReplaceAnswer()>& ask,
                const std::function<void()>& notFound);

// The model as a search target: paragraphs in document order (cells
// included), each followed by a line break; a kept group counts as one
// character (U+FFFC), a kept word as none. A replacement takes the format of
// the text it replaces and stays within one paragraph.
class ModelSearchTarget : public SearchTarget {
 public:
  explicit ModelSearchTarget(RtfDocument& doc);
  std::u32string Text() const override;
  void GetSelection(long& start, long& end) const override {
    start = selStart_;
    end = selEnd_;
  }
  void SetSelection(long start, long end) override {
    selStart_ = start;
    selEnd_ = end;
  }
  void ReplaceSelection(std::u32string_view text) override;

 private:
  std::vector<RtfParagraph*> Paragraphs() const;
  RtfDocument& doc_;
  long selStart_ = 0, selEnd_ = 0;
};

}  // namespace grum::doceditor
