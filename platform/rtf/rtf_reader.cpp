#include "platform/rtf/rtf_reader.h"

#include <algorithm>
#include <unordered_set>

#include "platform/fs/fs.h"
#include "platform/rtf/png_info.h"
#include "platform/rtf/rtf_lexer.h"
#include "platform/rtf/symbol_font.h"
#include "platform/rtf/rtf_text.h"

namespace grum::rtf {
namespace {

using Kind = RtfToken::Kind;

enum class Dest { Body, Skip, FontTable, FontEntry, ColourTable, StyleSheet, StyleEntry, Pict, Header, Info, InfoTitle };

struct GroupState {
  ParsedRun fmt;  // formatting only, no text
  int uc = 1;
  Dest dest = Dest::Body;
};

struct ParaProps {
  bool intbl = false;
  char alignment = 'l';
  int style = 0;
  int outline = -1;
  bool keepNext = false;
  bool pageBreakBefore = false;
};

// Letters and signs of the Symbol font as Unicode (one table with the writer's).
char32_t SymbolToUnicode(unsigned char c) { return SymbolFontToUnicode(c); }

bool SameFormat(const ParsedRun& a, const ParsedRun& b) {
  return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.superscript == b.superscript &&
         a.subscript == b.subscript && a.hidden == b.hidden && a.font == b.font && a.colour == b.colour &&
         a.halfPoints == b.halfPoints;
}

bool HasContent(const ParsedParagraph& p) { return !p.runs.empty() || !p.pictures.empty(); }

const std::unordered_set<std::string_view>& SkippedDestinations() {
  static const std::unordered_set<std::string_view> k = {
      "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "pgdsctbl", "footer", "footerl",
      "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "pn", "xe", "tc", "txe", "rxe",
      "nonshppict", "private", "latentstyles", "fldinst", "themedata", "colorschememapping", "datastore",
      "objdata", "objclass", "bkmkstart", "bkmkend", "generator", "xmlnstbl", "mmathPr", "userprops"};
  return k;
}

class Reader {
 public:
  explicit Reader(std::string_view src) : src_(src) {}

  ParsedDocument Run() {
    if (!LooksLikeRtfStart()) doc_.problems.push_back("the text does not start with {\\rtf");
    RtfLexer lex(src_);
    stack_.push_back(GroupState{});
    int depth = 0;
    bool groupStart = false;  // the previous token opened a group
    bool starred = false;     // "\*" opened the group
    for (;;) {
      RtfToken t = lex.Next();
      if (t.kind == Kind::End) {
        if (t.begin < src_.size()) doc_.problems.push_back("a lone backslash at the end");
        break;
      }
      if (t.kind == Kind::Open) {
        ++depth;
        GroupState child = stack_.back();
        if (child.dest == Dest::FontTable) child.dest = Dest::FontEntry, font_ = ParsedFont{};
        if (child.dest == Dest::StyleSheet) child.dest = Dest::StyleEntry, style_ = {0, {}}, styleKind_ = 's';
        stack_.push_back(child);
        skip_ = 0;
        groupStart = true;
        starred = false;
        continue;
      }
      if (t.kind == Kind::Close) {
        skip_ = 0;
        if (depth == 0) {
          doc_.problems.push_back("a \"}\" closes no group");
          continue;
        }
        CloseGroup();
        --depth;
        groupStart = starred = false;
        if (depth == 0) break;  // end of the document
        continue;
      }
      if (groupStart && t.kind == Kind::Symbol && t.name == "*") {
        starred = true;
        continue;  // the destination word follows
      }
      const bool first = groupStart;
      groupStart = false;
      if (first && starred && t.kind == Kind::Word && !IsKnownDestination(t.name)) {
        if (stack_.back().dest != Dest::StyleEntry || t.name == "latentstyles") {
          stack_.back().dest = Dest::Skip;
          continue;
        }
      }
      starred = false;
      Token(t);
    }
    if (depth > 0) doc_.problems.push_back("the text ends inside " + std::to_string(depth) + " open group(s)");
    while (stack_.size() > 1) CloseGroup();
    FinishBody();
    return std::move(doc_);
  }

 private:
  bool LooksLikeRtfStart() const {
    std::size_t i = 0;
    if (src_.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < src_.size() && (src_[i] == ' ' || src_[i] == '\r' || src_[i] == '\n' || src_[i] == '\t')) ++i;
    return src_.substr(i, 5) == "{\\rtf";
  }

  static bool IsKnownDestination(std::string_view w) {
    return w == "shppict" || w == "pict" || w == "fldrslt" || w == "field" || w == "header" || w == "headerl" ||
           w == "headerr" || w == "headerf" || w == "title" || w == "fonttbl" || w == "colortbl" ||
           w == "stylesheet" || w == "info" || w == "cs" || w == "ts" || w == "ds";
  }

  GroupState& Cur() { return stack_.back(); }

  void CloseGroup() {
    const Dest d = stack_.back().dest;
    stack_.pop_back();
    const Dest parent = stack_.empty() ? Dest::Body : stack_.back().dest;
    if (d == Dest::FontEntry && parent == Dest::FontTable) FinishFont();
    if (d == Dest::StyleEntry && parent == Dest::StyleSheet) FinishStyle();
    if (d == Dest::Pict && parent != Dest::Pict) FinishPicture(parent);
    if (d == Dest::Header && parent != Dest::Header) {
      if (HasContent(headerPara_)) doc_.header.push_back(std::move(headerPara_));
      headerPara_ = ParsedParagraph{};
    }
    if (stack_.empty()) stack_.push_back(GroupState{});
  }

  // ---- tables of the header ----

  void FinishFont() {
    font_.name = Trim(font_.name);
    doc_.fonts.push_back(font_);
    font_ = ParsedFont{};
    fontNameDone_ = false;
  }

  void FinishStyle() {
    if (styleKind_ == 's') doc_.styles.emplace_back(style_.first, Trim(style_.second));
    style_ = {0, {}};
    styleKind_ = 's';
    styleNameDone_ = false;
  }

  static std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
  }

  bool IsSymbolFont(int number) const {
    for (const auto& f : doc_.fonts) {
      if (f.number == number) return f.charset == 2 || f.name == "Symbol";
    }
    return false;
  }

  // ---- text ----

  void AddChar(char32_t cp) {
    GroupState& g = Cur();
    switch (g.dest) {
      case Dest::Body:
        AddToParagraph(para_, cp);
        break;
      case Dest::Header:
        AddToParagraph(headerPara_, cp);
        break;
      case Dest::FontEntry:
      case Dest::FontTable:
        if (fontNameDone_) break;
        if (cp == ';') {
          fontNameDone_ = true;
          if (g.dest == Dest::FontTable) FinishFont();
        } else {
          AppendUtf8(font_.name, cp);
        }
        break;
      case Dest::StyleEntry:
        if (styleNameDone_) break;
        if (cp == ';') {
          styleNameDone_ = true;
        } else {
          AppendUtf8(style_.second, cp);
        }
        break;
      case Dest::InfoTitle:
        AppendUtf8(doc_.title, cp);
        break;
      default:
        break;
    }
  }

  void AddToParagraph(ParsedParagraph& p, char32_t cp) {
    const ParsedRun& f = Cur().fmt;
    if (p.runs.empty() || !SameFormat(p.runs.back(), f)) {
      ParsedRun r = f;
      r.text.clear();
      p.runs.push_back(std::move(r));
    }
    AppendUtf8(p.runs.back().text, cp);
  }

  void AddByte(unsigned char b) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    const GroupState& g = Cur();
    if (g.dest == Dest::Pict) {
      AddHex(b);
      return;
    }
    if (g.dest == Dest::ColourTable) {
      if (b == ';') {
        colour_.isDefault = !colourAny_;
        doc_.colours.push_back(colour_);
        colour_ = ParsedColour{};
        colourAny_ = false;
      }
      return;
    }
    if ((g.dest == Dest::Body || g.dest == Dest::Header) && IsSymbolFont(g.fmt.font)) {
      AddChar(SymbolToUnicode(b));
    } else {
      AddChar(Cp1252ToUnicode(b));
    }
  }

  void AddUnicode(long n) {
    char32_t u = static_cast<char32_t>(n < 0 ? n + 65536 : n);
    skip_ = Cur().uc;
    if (u >= 0xD800 && u <= 0xDBFF) {
      highSurrogate_ = u;
      return;
    }
    if (u >= 0xDC00 && u <= 0xDFFF && highSurrogate_ != 0) {
      u = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (u - 0xDC00);
    }
    highSurrogate_ = 0;
    AddChar(u);
  }

  // ---- pictures ----

  void AddHex(unsigned char c) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0) return;
    if (nibble_ < 0) {
      nibble_ = v;
    } else {
      pict_.data += static_cast<char>(nibble_ * 16 + v);
      nibble_ = -1;
    }
  }

  void FinishPicture(Dest parent) {
    PngInfo info;
    if (ReadPngInfo(pict_.data, &info)) {
      pict_.pixelWidth = info.width;
      pict_.pixelHeight = info.height;
    }
    if (parent == Dest::Body) para_.pictures.push_back(std::move(pict_));
    if (parent == Dest::Header) headerPara_.pictures.push_back(std::move(pict_));
    pict_ = ParsedPicture{};
    nibble_ = -1;
  }

  // ---- body structure ----

  void FinishParagraph() {
    para_.alignment = pap_.alignment;
    para_.style = pap_.style;
    para_.outlineLevel = pap_.outline;
    para_.keepNext = pap_.keepNext;
    if (pap_.intbl) {
      cell_.paragraphs.push_back(std::move(para_));
    } else {
      ParsedBlock b;
      b.kind = ParsedBlock::Kind::Paragraph;
      b.paragraph = std::move(para_);
      para_ = ParsedParagraph{};
      CloseTable();
      if (pap_.pageBreakBefore) AddPageBreak();
      doc_.blocks.push_back(std::move(b));
    }
    para_ = ParsedParagraph{};
  }

  void FinishCell() {
    if (HasContent(para_) || cell_.paragraphs.empty()) {
      const bool intbl = pap_.intbl;
      pap_.intbl = true;
      FinishParagraph();
      pap_.intbl = intbl;
    }
    row_.cells.push_back(std::move(cell_));
    cell_ = ParsedCell{};
  }

  void FinishRow() {
    if (HasContent(para_)) FinishCell();
    row_.cellRight = rowRight_;
    row_.header = rowHeader_;
    row_.keepWithNext = rowKeepFollow_;
    row_.headerBeforeCells = rowHeaderEarly_;
    row_.gap = rowGap_;
    row_.padTop = rowPadTop_;
    row_.padBottom = rowPadBottom_;
    table_.rows.push_back(std::move(row_));
    row_ = ParsedRow{};
  }

  // The number of heading rows `t` begins with.
  static std::size_t HeadingRows(const ParsedTable& t) {
    std::size_t h = 0;
    while (h < t.rows.size() && t.rows[h].header) ++h;
    return h;
  }

  // A table written in blocks (each beginning with the same heading rows,
  // apart by an empty paragraph, which may begin a page) is read as one
  // table: the block's rows follow the previous block's, without the
  // repeated heading.
  bool JoinContinuation() {
    const std::size_t n = doc_.blocks.size();
    if (n < 2 || doc_.blocks[n - 1].kind != ParsedBlock::Kind::Paragraph) return false;
    const bool newPage = n >= 3 && doc_.blocks[n - 2].kind == ParsedBlock::Kind::PageBreak;
    const std::size_t at = newPage ? n - 3 : n - 2;
    if (doc_.blocks[at].kind != ParsedBlock::Kind::Table) return false;
    const ParsedParagraph& gap = doc_.blocks[n - 1].paragraph;
    if (!gap.Text().empty() || !gap.pictures.empty()) return false;
    ParsedTable& prev = doc_.blocks[at].table;
    const std::size_t h = HeadingRows(prev);
    if (h == 0 || HeadingRows(table_) != h || table_.rows.size() <= h) return false;
    for (std::size_t r = 0; r < h; ++r)
      for (std::size_t c = 0; c < std::max(prev.rows[r].cells.size(), table_.rows[r].cells.size()); ++c)
        if (prev.CellText(r, c) != table_.CellText(r, c)) return false;
    doc_.blocks.pop_back();
    if (newPage) doc_.blocks.pop_back();
    prev.blockStarts.push_back(prev.rows.size());
    for (std::size_t r = h; r < table_.rows.size(); ++r) prev.rows.push_back(std::move(table_.rows[r]));
    table_ = ParsedTable{};
    return true;
  }

  void CloseTable() {
    if (!row_.cells.empty()) FinishRow();
    if (table_.rows.empty()) return;
    if (JoinContinuation()) return;
    ParsedBlock b;
    b.kind = ParsedBlock::Kind::Table;
    b.table = std::move(table_);
    doc_.blocks.push_back(std::move(b));
    table_ = ParsedTable{};
  }

  void AddPageBreak() {
    ParsedBlock b;
    b.kind = ParsedBlock::Kind::PageBreak;
    doc_.blocks.push_back(std::move(b));
  }

  void FinishBody() {
    if (HasContent(para_)) FinishParagraph();
    if (!cell_.paragraphs.empty()) FinishCell();
    CloseTable();
  }

  // ---- tokens ----

  void Token(const RtfToken& t) {
    GroupState& g = Cur();
    if (g.dest == Dest::Skip) return;
    switch (t.kind) {
      case Kind::Text:
        for (char c : t.text) AddByte(static_cast<unsigned char>(c));
        break;
      case Kind::Binary:
        if (g.dest == Dest::Pict) pict_.data.append(t.text);
        break;
      case Kind::Symbol:
        Symbol(t);
        break;
      case Kind::Word:
        Word(t);
        break;
      default:
        break;
    }
  }

  void Symbol(const RtfToken& t) {
    const char c = t.name.empty() ? 0 : t.name[0];
    if (c == '\'') {
      if (t.param < 0) {
        doc_.problems.push_back("a bad \\' escape");
        return;
      }
      AddByte(static_cast<unsigned char>(t.param));
      return;
    }
    skip_ = 0;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        AddChar(static_cast<char32_t>(c));
        break;
      case '~':
        AddChar(0x00A0);
        break;
      case '_':
        AddChar(0x2011);
        break;
      default:
        break;  // "\-", "\:", "\|" and others print nothing
    }
  }

  void Word(const RtfToken& t) {
    const std::string_view w = t.name;
    const long p = t.param;
    const bool on = !t.hasParam || p != 0;
    GroupState& g = Cur();
    if (w == "u" && t.hasParam) {
      AddUnicode(p);
      return;
    }
    skip_ = 0;
    // Destinations.
    if (w == "fonttbl") return void(g.dest = Dest::FontTable);
    if (w == "colortbl") return void(g.dest = Dest::ColourTable);
    if (w == "stylesheet") return void(g.dest = Dest::StyleSheet);
    if (w == "info") return void(g.dest = Dest::Info);
    if (w == "title" && g.dest == Dest::Info) return void(g.dest = Dest::InfoTitle);
    if (g.dest == Dest::Info) return;
    if (w == "pict") {
      pict_ = ParsedPicture{};
      nibble_ = -1;
      return void(g.dest = Dest::Pict);
    }
    if (w == "header" || w == "headerl" || w == "headerr" || w == "headerf") {
      headerPara_ = ParsedParagraph{};
      return void(g.dest = Dest::Header);
    }
    if (SkippedDestinations().count(w) != 0) return void(g.dest = Dest::Skip);
    if (w == "uc") {
      g.uc = t.hasParam && p >= 0 ? static_cast<int>(p) : 1;
      return;
    }
    switch (g.dest) {
      case Dest::FontTable:
      case Dest::FontEntry:
        if (w == "f" && t.hasParam) {
          if (g.dest == Dest::FontTable) font_ = ParsedFont{}, fontNameDone_ = false;
          font_.number = static_cast<int>(p);
        }
        if (w == "fcharset" && t.hasParam) font_.charset = static_cast<int>(p);
        return;
      case Dest::ColourTable:
        if (w == "red") colour_.red = static_cast<int>(p), colourAny_ = true;
        if (w == "green") colour_.green = static_cast<int>(p), colourAny_ = true;
        if (w == "blue") colour_.blue = static_cast<int>(p), colourAny_ = true;
        return;
      case Dest::StyleEntry:
        if (t.hasParam && (w == "s" || w == "cs" || w == "ts" || w == "ds")) {
          style_.first = static_cast<int>(p);
          styleKind_ = w[0];
        }
        return;
      case Dest::StyleSheet:
      case Dest::InfoTitle:
        return;
      case Dest::Pict:
        PictWord(w, t.hasParam, p);
        return;
      default:
        break;
    }
    const bool body = g.dest == Dest::Body;
    ParsedParagraph& target = body ? para_ : headerPara_;
    // Character formatting.
    if (w == "plain") {
      g.fmt = ParsedRun{};
      g.fmt.font = deff_;
    } else if (w == "b") {
      g.fmt.bold = on;
    } else if (w == "i") {
      g.fmt.italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulwave" || w == "uldash") {
      g.fmt.underline = on;
    } else if (w == "ulnone") {
      g.fmt.underline = false;
    } else if (w == "super") {
      g.fmt.superscript = on, g.fmt.subscript = false;
    } else if (w == "sub") {
      g.fmt.subscript = on, g.fmt.superscript = false;
    } else if (w == "nosupersub") {
      g.fmt.superscript = g.fmt.subscript = false;
    } else if (w == "v") {
      g.fmt.hidden = on;
    } else if (w == "f" && t.hasParam) {
      g.fmt.font = static_cast<int>(p);
    } else if (w == "cf" && t.hasParam) {
      g.fmt.colour = static_cast<int>(p);
    } else if (w == "fs" && t.hasParam) {
      g.fmt.halfPoints = static_cast<int>(p);
    } else if (w == "deff" && t.hasParam) {
      deff_ = static_cast<int>(p);
      g.fmt.font = deff_;
    } else if (w == "pgnstarts" && t.hasParam) {
      doc_.firstPage = static_cast<int>(p);
      // Paragraph formatting.
    } else if (w == "pard") {
      pap_ = ParaProps{};
    } else if (w == "intbl") {
      pap_.intbl = true;
    } else if (w == "ql" || w == "qc" || w == "qr" || w == "qj") {
      pap_.alignment = w[1] == 'l' ? 'l' : w[1] == 'c' ? 'c' : w[1] == 'r' ? 'r' : 'j';
    } else if (w == "s" && t.hasParam) {
      pap_.style = static_cast<int>(p);
    } else if (w == "outlinelevel" && t.hasParam) {
      pap_.outline = static_cast<int>(p);
    } else if (w == "keepn") {
      pap_.keepNext = on;
    } else if (w == "pagebb") {
      pap_.pageBreakBefore = on;
      // Structure.
    } else if (w == "par") {
      if (body) {
        FinishParagraph();
      } else {
        doc_.header.push_back(std::move(target));
        target = ParsedParagraph{};
      }
    } else if (w == "page" || w == "sect") {
      if (body) {
        if (HasContent(para_)) FinishParagraph();
        CloseTable();
        AddPageBreak();
      }
    } else if (w == "cell" || w == "nestcell") {
      if (body) FinishCell();
    } else if (w == "row") {
      if (body) FinishRow();
    } else if (w == "trowd") {
      rowRight_.clear();
      rowHeader_ = false;
      rowKeepFollow_ = false;
      // A definition repeated before \row (as Word writes it) keeps what the first said.
      if (row_.cells.empty() && !HasContent(para_)) rowHeaderEarly_ = false;
      rowGap_ = rowPadTop_ = rowPadBottom_ = 0;
    } else if (w == "cellx" && t.hasParam) {
      rowRight_.push_back(static_cast<int>(p));
    } else if (w == "trgaph" && t.hasParam) {
      rowGap_ = static_cast<int>(p);
    } else if (w == "trpaddt" && t.hasParam) {
      rowPadTop_ = static_cast<int>(p);
    } else if (w == "trpaddb" && t.hasParam) {
      rowPadBottom_ = static_cast<int>(p);
    } else if (w == "trkeepfollow") {
      rowKeepFollow_ = true;
    } else if (w == "trhdr") {
      rowHeader_ = true;
      // Some readers take row properties only from the row's definition.
      if (row_.cells.empty() && !HasContent(para_)) rowHeaderEarly_ = true;
      // Special characters.
    } else if (w == "tab") {
      AddChar('\t');
    } else if (w == "line") {
      AddChar('\n');
    } else if (w == "emdash") {
      AddChar(0x2014);
    } else if (w == "endash") {
      AddChar(0x2013);
    } else if (w == "bullet") {
      AddChar(0x2022);
    } else if (w == "lquote") {
      AddChar(0x2018);
    } else if (w == "rquote") {
      AddChar(0x2019);
    } else if (w == "ldblquote") {
      AddChar(0x201C);
    } else if (w == "rdblquote") {
      AddChar(0x201D);
    } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
      AddChar(' ');
    }
  }

  void PictWord(std::string_view w, bool hasParam, long p) {
    const int v = static_cast<int>(p);
    if (w == "pngblip") pict_.type = "png";
    if (w == "emfblip") pict_.type = "emf";
    if (w == "wmetafile") pict_.type = "wmf";
    if (w == "jpegblip") pict_.type = "jpeg";
    if (w == "dibitmap") pict_.type = "dib";
    if (w == "wbitmap") pict_.type = "bmp";
    if (w == "macpict") pict_.type = "pict";
    if (!hasParam) return;
    if (w == "picw") pict_.picw = v;
    if (w == "pich") pict_.pich = v;
    if (w == "picwgoal") pict_.goalWidth = v;
    if (w == "pichgoal") pict_.goalHeight = v;
    if (w == "picscalex") pict_.scaleX = v;
    if (w == "picscaley") pict_.scaleY = v;
  }

  std::string_view src_;
  ParsedDocument doc_;
  std::vector<GroupState> stack_;
  int skip_ = 0;
  char32_t highSurrogate_ = 0;
  int deff_ = 0;

  ParaProps pap_;
  ParsedParagraph para_;
  ParsedParagraph headerPara_;
  ParsedCell cell_;
  ParsedRow row_;
  ParsedTable table_;
  std::vector<int> rowRight_;
  bool rowHeader_ = false;
  bool rowKeepFollow_ = false;
  bool rowHeaderEarly_ = false;
  int rowGap_ = 0, rowPadTop_ = 0, rowPadBottom_ = 0;

  ParsedFont font_;
  bool fontNameDone_ = false;
  ParsedColour colour_;
  bool colourAny_ = false;
  std::pair<int, std::string> style_;
  char styleKind_ = 's';
  bool styleNameDone_ = false;
  ParsedPicture pict_;
  int nibble_ = -1;
};

}  // namespace

// ---- results ----------------------------------------------------------------------------------------

std::string ParsedParagraph::Text() const {
  std::string s;
  for (const auto& r : runs) {
    if (!r.hidden) s += r.text;
  }
  return s;
}

bool ParsedParagraph::AllBold() const {
  bool any = false;
  for (const auto& r : runs) {
    if (r.hidden || r.text.find_first_not_of(" \t\n") == std::string::npos) continue;
    if (!r.bold) return false;
    any = true;
  }
  return any;
}

std::string ParsedCell::Text() const {
  std::string s;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) s += '\n';
    s += paragraphs[i].Text();
  }
  return s;
}

std::vector<ParsedPicture> ParsedCell::Pictures() const {
  std::vector<ParsedPicture> out;
  for (const auto& p : paragraphs) out.insert(out.end(), p.pictures.begin(), p.pictures.end());
  return out;
}

std::string ParsedTable::CellText(std::size_t row, std::size_t column) const {
  if (row >= rows.size() || column >= rows[row].cells.size()) return {};
  return rows[row].cells[column].Text();
}

std::vector<double> ParsedTable::ColumnWidthsCm(std::size_t row) const {
  std::vector<double> out;
  if (row >= rows.size()) return out;
  int left = 0;
  for (int right : rows[row].cellRight) {
    out.push_back((right - left) * 2.54 / 1440.0);
    left = right;
  }
  return out;
}

std::vector<const ParsedParagraph*> ParsedDocument::Paragraphs() const {
  std::vector<const ParsedParagraph*> out;
  for (const auto& b : blocks) {
    if (b.kind == ParsedBlock::Kind::Paragraph) out.push_back(&b.paragraph);
  }
  return out;
}

std::vector<const ParsedTable*> ParsedDocument::Tables() const {
  std::vector<const ParsedTable*> out;
  for (const auto& b : blocks) {
    if (b.kind == ParsedBlock::Kind::Table) out.push_back(&b.table);
  }
  return out;
}

std::vector<ParsedPicture> ParsedDocument::Pictures() const {
  std::vector<ParsedPicture> out;
  for (const auto& b : blocks) {
    if (b.kind == ParsedBlock::Kind::Paragraph) {
      out.insert(out.end(), b.paragraph.pictures.begin(), b.paragraph.pictures.end());
    } else if (b.kind == ParsedBlock::Kind::Table) {
      for (const auto& r : b.table.rows) {
        for (const auto& c : r.cells) {
          const auto pics = c.Pictures();
          out.insert(out.end(), pics.begin(), pics.end());
        }
      }
    }
  }
  return out;
}

int ParsedDocument::PageBreaks() const {
  int n = 0;
  for (const auto& b : blocks) n += b.kind == ParsedBlock::Kind::PageBreak ? 1 : 0;
  return n;
}

std::string ParsedDocument::Text() const {
  std::string s;
  for (const auto& b : blocks) {
    if (b.kind == ParsedBlock::Kind::Paragraph) {
      s += b.paragraph.Text() + "\n";
    } else if (b.kind == ParsedBlock::Kind::Table) {
      for (const auto& r : b.table.rows) {
        for (std::size_t c = 0; c < r.cells.size(); ++c) {
          if (c > 0) s += '\t';
          s += r.cells[c].Text();
        }
        s += "\n";
      }
    } else {
      s += "\f\n";
    }
  }
  return s;
}

const ParsedFont* ParsedDocument::Font(int number) const {
  for (const auto& f : fonts) {
    if (f.number == number) return &f;
  }
  return nullptr;
}

ParsedDocument ReadRtf(std::string_view rtf) { return Reader(rtf).Run(); }

std::optional<ParsedDocument> ReadRtfFile(const std::string& path, std::string* error) {
  std::string bytes;
  if (!grum::fs::ReadWholeFile(path, &bytes)) {
    if (error) *error = "cannot open " + path;
    return std::nullopt;
  }
  return ReadRtf(bytes);
}

}  // namespace grum::rtf
