#include "platform/rtf/rtf_lexer.h"

#include <climits>

namespace grum::rtf {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

RtfToken RtfLexer::Next() {
  RtfToken t;
  // Line breaks carry no meaning in RTF.
  while (pos_ < src_.size() && (src_[pos_] == '\r' || src_[pos_] == '\n')) ++pos_;
  t.begin = pos_;
  if (pos_ >= src_.size()) {
    t.end = pos_;
    return t;
  }
  const char c = src_[pos_];
  if (c == '{' || c == '}') {
    t.kind = c == '{' ? RtfToken::Kind::Open : RtfToken::Kind::Close;
    t.end = ++pos_;
    return t;
  }
  if (c != '\\') {
    std::size_t e = pos_;
    while (e < src_.size() && src_[e] != '\\' && src_[e] != '{' && src_[e] != '}' && src_[e] != '\r' &&
           src_[e] != '\n') {
      ++e;
    }
    t.kind = RtfToken::Kind::Text;
    t.text = src_.substr(pos_, e - pos_);
    t.end = pos_ = e;
    return t;
  }
  // Backslash.
  if (pos_ + 1 >= src_.size()) {
    t.end = pos_ = src_.size();
    return t;  // a lone "\" at the end is dropped
  }
  const char d = src_[pos_ + 1];
  if (!IsLetter(d)) {
    t.kind = RtfToken::Kind::Symbol;
    t.name = src_.substr(pos_ + 1, 1);
    pos_ += 2;
    if (d == '\'') {
      int hi = pos_ < src_.size() ? HexValue(src_[pos_]) : -1;
      int lo = pos_ + 1 < src_.size() ? HexValue(src_[pos_ + 1]) : -1;
      t.hasParam = true;
      if (hi >= 0 && lo >= 0) {
        t.param = hi * 16 + lo;
        pos_ += 2;
      } else {
        t.param = -1;
        if (hi >= 0) ++pos_;
      }
    } else if (d == '\r' || d == '\n') {
      // "\" before a line break is a paragraph mark.
      t.kind = RtfToken::Kind::Word;
      t.name = "par";
      if (d == '\r' && pos_ < src_.size() && src_[pos_] == '\n') ++pos_;
    }
    t.end = pos_;
    return t;
  }
  std::size_t e = pos_ + 1;
  while (e < src_.size() && IsLetter(src_[e]) && (whole_ || e - pos_ <= 32)) ++e;
  t.kind = RtfToken::Kind::Word;
  t.name = src_.substr(pos_ + 1, e - pos_ - 1);
  bool neg = false;
  if (e < src_.size() && src_[e] == '-' && e + 1 < src_.size() && IsDigit(src_[e + 1])) {
    neg = true;
    ++e;
  }
  if (e < src_.size() && IsDigit(src_[e])) {
    long long v = 0;
    while (e < src_.size() && IsDigit(src_[e])) {
      if (v < 100000000000LL) v = v * 10 + (src_[e] - '0');
      ++e;
    }
    if (neg) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    t.hasParam = true;
    t.param = static_cast<long>(v);
  }
  if (e < src_.size() && src_[e] == ' ') ++e;  // the delimiting blank belongs to the word
  pos_ = e;
  if (t.name == "bin" &&
      !(whole_ && t.hasParam && t.param > 0 && static_cast<std::size_t>(t.param) > src_.size() - pos_)) {
    t.kind = RtfToken::Kind::Binary;
    std::size_t n = t.hasParam && t.param > 0 ? static_cast<std::size_t>(t.param) : 0;
    if (n > src_.size() - pos_) n = src_.size() - pos_;
    t.text = src_.substr(pos_, n);
    pos_ += n;
  }
  t.end = pos_;
  return t;
}

void AppendWord(std::string& out, std::string_view name, bool hasParam, long param) {
  out += '\\';
  out.append(name);
  if (hasParam) out += std::to_string(param);
  out += ' ';
}

void AppendToken(std::string& out, const RtfToken& t) {
  switch (t.kind) {
    case RtfToken::Kind::End:
      break;
    case RtfToken::Kind::Open:
      out += '{';
      break;
    case RtfToken::Kind::Close:
      out += '}';
      break;
    case RtfToken::Kind::Word:
      AppendWord(out, t.name, t.hasParam, t.param);
      break;
    case RtfToken::Kind::Symbol:
      out += '\\';
      out.append(t.name);
      if (t.name == "'" && t.param >= 0) {
        static const char kHex[] = "0123456789abcdef";
        out += kHex[(t.param >> 4) & 0xF];
        out += kHex[t.param & 0xF];
      }
      break;
    case RtfToken::Kind::Text:
      out.append(t.text);
      break;
    case RtfToken::Kind::Binary:
      out += "\\bin";
      out += std::to_string(t.text.size());
      out += ' ';
      out.append(t.text);
      break;
  }
}

namespace {

// A trailing "\" or a \bin whose data the text does not hold would swallow
// whatever follows the fragment.
bool EndsBroken(std::string_view rtf, const RtfToken& t) {
  if (t.kind == RtfToken::Kind::Binary) {
    return t.hasParam && t.param > 0 && static_cast<std::size_t>(t.param) > t.text.size();
  }
  return t.kind == RtfToken::Kind::End && t.begin < rtf.size();
}

}  // namespace

bool IsBalancedRtf(std::string_view rtf) {
  RtfLexer lex(rtf);
  long depth = 0;
  for (;;) {
    const RtfToken t = lex.Next();
    if (EndsBroken(rtf, t)) return false;
    if (t.kind == RtfToken::Kind::End) break;
    if (t.kind == RtfToken::Kind::Open) {
      ++depth;
    } else if (t.kind == RtfToken::Kind::Close) {
      if (--depth < 0) return false;
    }
  }
  return depth == 0;
}

std::string BalanceRtf(std::string_view rtf) {
  if (IsBalancedRtf(rtf)) return std::string(rtf);
  std::string out;
  out.reserve(rtf.size() + 8);
  RtfLexer lex(rtf);
  long depth = 0;
  std::size_t copied = 0;  // source bytes before this are dealt with
  for (;;) {
    const RtfToken t = lex.Next();
    if (EndsBroken(rtf, t)) {
      out.append(rtf.substr(copied, t.begin - copied));
      copied = rtf.size();  // drop the broken tail
      break;
    }
    if (t.kind == RtfToken::Kind::End) break;
    if (t.kind == RtfToken::Kind::Open) {
      ++depth;
    } else if (t.kind == RtfToken::Kind::Close) {
      if (depth == 0) {
        out.append(rtf.substr(copied, t.begin - copied));
        copied = t.end;  // drop the unmatched brace
        continue;
      }
      --depth;
    }
  }
  out.append(rtf.substr(copied));
  out.append(static_cast<std::size_t>(depth), '}');
  return out;
}

}  // namespace grum::rtf
