// Tokens of an RTF text, for the reader and for the writer's file insertion
// and checks. The lexer never fails: a malformed text gives the tokens it has,
// a stray "\" at the end is dropped, \bin data is cut at the end of the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace grum::rtf {

struct RtfToken {
  enum class Kind {
    End,      // end of text
    Open,     // "{"
    Close,    // "}"
    Word,     // control word: name, optional numeric parameter
    Symbol,   // control symbol: one non-letter character in `name` ("'" carries its byte in param)
    Text,     // run of plain bytes (no "\", "{", "}", CR, LF)
    Binary,   // \binN and its N raw bytes (in `text`)
  };
  Kind kind = Kind::End;
  std::string_view name;  // Word: letters; Symbol: the character
  bool hasParam = false;
  long param = 0;          // Word: the parameter; Symbol "'": the byte (-1 when the hex is bad)
  std::string_view text;   // Text and Binary
  std::size_t begin = 0;   // byte range in the source
  std::size_t end = 0;
};

class RtfLexer {
 public:
  explicit RtfLexer(std::string_view src) : src_(src) {}
  // With `whole`, a control word is one token however many letters it has
  // (else a name ends after 32 letters and the rest reads as text), and a
  // \binN whose N bytes the text does not hold is an ordinary control word,
  // so that what follows it is read as RTF again: the editor keeps every
  // character of such a text where it was.
  RtfLexer(std::string_view src, bool whole) : src_(src), whole_(whole) {}
  RtfToken Next();
  std::size_t position() const { return pos_; }

 private:
  std::string_view src_;
  std::size_t pos_ = 0;
  bool whole_ = false;
};

// Appends the token in a form that reads back as the same token (control
// words always get their delimiting blank).
void AppendToken(std::string& out, const RtfToken& t);
// The same for a control word with another parameter.
void AppendWord(std::string& out, std::string_view name, bool hasParam, long param);

// Whether the braces of an RTF fragment balance (escaped braces and \bin data
// do not count) and no group is closed that the fragment did not open.
bool IsBalancedRtf(std::string_view rtf);

// The fragment with unmatched "}" dropped and missing "}" appended, so that
// it cannot end a group it did not open. Unchanged when it balances.
std::string BalanceRtf(std::string_view rtf);

}  // namespace grum::rtf
