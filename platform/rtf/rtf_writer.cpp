#include "platform/rtf/rtf_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/rtf/png_info.h"
#include "platform/rtf/rtf_lexer.h"
#include "platform/rtf/rtf_tables.h"
#include "platform/atomic/atomic_file.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/parallel/parallel.h"

namespace grum::rtf {
namespace {

constexpr const char* kCaption = "RTF-Ausgabe";
constexpr const char* kVersion = "V2.00";
constexpr int kTextWidthTwips = 11906 - 1418 - 1134;  // A4 less the margins
constexpr int kTextHeightTwips = 16838 - 1134 - 1134;
constexpr double kTwipsPerCm = 1440.0 / 2.54;
constexpr int kCellGapTwips = 57;  // \trgaph: 1 mm each side of a cell's text
// A picture in a cell keeps clear of the cell's borders: no wider than the
// cell's text (the gaps keep 1 mm to the sides), and its row padded 2 mm
// above and below. A row as high as its picture has the picture's white
// ground over the borders in some readers, and paragraph spacing below a
// picture in a cell is not honoured by all of them.
constexpr int kPictureInsetTwips = 113;
// The paragraph words that begin a page for a table's next block.
constexpr const char* kTableBreak = "\\pagebb\\sb0\\sa0\\fs4";

struct Rgb {
  int r, g, b;
};
constexpr Rgb kColours[] = {{0, 0, 0},       {0, 0, 255},     {0, 255, 255},   {0, 255, 0},
                            {255, 0, 255},   {255, 0, 0},     {255, 255, 0},   {255, 255, 255},
                            {0, 0, 128},     {0, 128, 128},   {0, 128, 0},     {128, 0, 128},
                            {128, 0, 0},     {128, 128, 0},   {128, 128, 128}, {192, 192, 192},
                            {230, 230, 230}};
constexpr Rgb kHeaderShade = {230, 230, 230};

struct LevelFormat {
  const char* style;    // style name looked up in the style sheet
  int outline;          // outline level, -1 none
  const char* words;    // direct formatting (also right without the style)
};

LevelFormat FormatOfLevel(int level) {
  if (level == -2 || level == 1) return {"heading 1", 0, "\\keepn\\sb240\\sa120\\b\\fs28"};
  if (level == 2) return {"heading 2", 1, "\\keepn\\sb200\\sa100\\b\\fs24"};
  if (level >= 3) return {"heading 3", 2, "\\keepn\\sb160\\sa80\\b\\fs22"};
  if (level == -3) return {"caption", -1, "\\keepn\\sb120\\sa60\\b\\fs20"};
  if (level == -4) return {"subtitle", -1, "\\keepn\\sb60\\sa60\\i\\fs20"};
  // A note's lines stay together, and its paragraphs with each other.
  if (level == kRtfTableNote) return {"Normal", -1, "\\keep\\keepn\\sa40\\fs20"};
  return {"Normal", -1, "\\sa40\\fs20"};
}

RtfHeaderTables DefaultTables() {
  RtfHeaderTables t;
  t.hasFonts = t.hasColours = t.hasStyles = true;
  t.fonts = {{0, "Arial", 0, "{\\f0\\fswiss\\fcharset0 Arial;}"},
             {1, "Times New Roman", 0, "{\\f1\\froman\\fcharset0 Times New Roman;}"},
             {2, "Symbol", 2, "{\\f2\\ftech\\fcharset2 Symbol;}"},
             {3, "Courier New", 0, "{\\f3\\fmodern\\fcharset0 Courier New;}"}};
  t.colours.push_back(RtfColourEntry{true, 0, 0, 0});
  for (const Rgb& c : kColours) t.colours.push_back(RtfColourEntry{false, c.r, c.g, c.b});
  t.styles = {
      {'s', 0, "Normal", "{\\s0\\snext0\\sa40\\f0\\fs20 Normal;}"},
      {'s', 1, "heading 1", "{\\s1\\sbasedon0\\snext0\\keepn\\sb240\\sa120\\outlinelevel0\\b\\f0\\fs28 heading 1;}"},
      {'s', 2, "heading 2", "{\\s2\\sbasedon0\\snext0\\keepn\\sb200\\sa100\\outlinelevel1\\b\\f0\\fs24 heading 2;}"},
      {'s', 3, "heading 3", "{\\s3\\sbasedon0\\snext0\\keepn\\sb160\\sa80\\outlinelevel2\\b\\f0\\fs22 heading 3;}"},
      {'s', 4, "caption", "{\\s4\\sbasedon0\\snext0\\keepn\\sb120\\sa60\\b\\f0\\fs20 caption;}"},
      {'s', 5, "subtitle", "{\\s5\\sbasedon0\\snext0\\keepn\\sb60\\sa60\\i\\f0\\fs20 subtitle;}"}};
  return t;
}

std::string DocumentStart(const RtfHeaderTables& t) {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff" + std::to_string(t.defaultFont) + "\\uc1\n" + t.FontTableRtf() + "\n" +
         t.ColourTableRtf() + "\n" + t.StyleSheetRtf() + "\n";
}

int CmToTwips(double cm) {
  if (!std::isfinite(cm) || cm <= 0.0) return 0;
  const double t = std::round(cm * kTwipsPerCm);
  return t > 1e6 ? 1000000 : static_cast<int>(t);
}

// The \pict groups of RTF put in as it is, shrunk (proportions kept) to the
// page's text as the writer's own pictures are: a goal or a PNG header may
// claim any size, and a reader sets it as claimed. The size is goal x scale,
// else the PNG's pixels (or \picw, \pich) at 15 twips each.
std::string CapPictures(std::string rtf) {
  struct Picture {
    std::size_t after = 0;                             // past "\pict", where the new size words go
    std::vector<std::pair<std::size_t, std::size_t>> sizes;  // the old size words, with their blanks
    long picw = 0, pich = 0, goalW = 0, goalH = 0, scaleX = 100, scaleY = 100;
    std::string hex;                                   // the data's first bytes, for a PNG header,
    std::string bin;                                   // in hex or after \\bin
  };
  std::vector<std::pair<Picture, std::string>> edits;  // a picture and its new size words
  {
    RtfLexer lex(rtf);
    std::vector<bool> inPict;  // per open group: whether it is a \pict group (its own level)
    std::optional<Picture> pict;
    bool opened = false;       // the last token opened a group
    for (RtfToken t = lex.Next(); t.kind != RtfToken::Kind::End; t = lex.Next()) {
      const bool justOpened = opened;
      opened = t.kind == RtfToken::Kind::Open;
      if (t.kind == RtfToken::Kind::Open) {
        inPict.push_back(false);
        continue;
      }
      if (t.kind == RtfToken::Kind::Close) {
        const bool closesPict = !inPict.empty() && inPict.back();
        if (!inPict.empty()) inPict.pop_back();
        if (!closesPict || !pict) continue;
        Picture& p = *pict;
        // Pixels from the PNG header where the data are a PNG.
        std::string head;
        for (std::size_t k = 0; k + 1 < p.hex.size(); k += 2)
          head += static_cast<char>(std::stoi(p.hex.substr(k, 2), nullptr, 16));
        head += p.bin;
        PngInfo png;
        if (ReadPngInfo(head, &png)) p.picw = png.width, p.pich = png.height;
        const double w = (p.goalW > 0 ? static_cast<double>(p.goalW) : 15.0 * static_cast<double>(p.picw)) *
                         (p.scaleX > 0 ? p.scaleX / 100.0 : 1.0);
        const double h = (p.goalH > 0 ? static_cast<double>(p.goalH) : 15.0 * static_cast<double>(p.pich)) *
                         (p.scaleY > 0 ? p.scaleY / 100.0 : 1.0);
        if (w > 0.0 && h > 0.0 && (w > kTextWidthTwips || h > kTextHeightTwips)) {
          const double shrink = std::min(kTextWidthTwips / w, kTextHeightTwips / h);
          edits.push_back({p, "\\picscalex100\\picscaley100\\picwgoal" +
                                  std::to_string(std::max(1LL, std::llround(w * shrink))) + "\\pichgoal" +
                                  std::to_string(std::max(1LL, std::llround(h * shrink)))});
        }
        pict.reset();
        continue;
      }
      const bool atPictLevel = pict && !inPict.empty() && inPict.back();
      if (t.kind == RtfToken::Kind::Word && t.name == "pict" && justOpened && !pict && !inPict.empty()) {
        inPict.back() = true;
        pict.emplace();
        pict->after = t.begin + 5;
        continue;
      }
      if (!atPictLevel) continue;
      Picture& p = *pict;
      if (t.kind == RtfToken::Kind::Word && t.hasParam) {
        if (t.name == "picw") p.picw = t.param;
        if (t.name == "pich") p.pich = t.param;
        long* size = t.name == "picwgoal"    ? &p.goalW
                     : t.name == "pichgoal"  ? &p.goalH
                     : t.name == "picscalex" ? &p.scaleX
                     : t.name == "picscaley" ? &p.scaleY
                                             : nullptr;
        if (size) {
          *size = t.param;
          p.sizes.push_back({t.begin, t.end});
        }
      } else if (t.kind == RtfToken::Kind::Text) {
        for (const char c : t.text)
          if (std::isxdigit(static_cast<unsigned char>(c)) && p.hex.size() < 96) p.hex += c;
      } else if (t.kind == RtfToken::Kind::Binary && p.bin.size() < 48) {
        p.bin.append(t.text.substr(0, 48 - p.bin.size()));
      }
    }
  }
  // From the back, so that earlier offsets hold: the old size words out, the
  // new ones after \pict.
  for (auto e = edits.rbegin(); e != edits.rend(); ++e) {
    for (auto k = e->first.sizes.rbegin(); k != e->first.sizes.rend(); ++k) rtf.erase(k->first, k->second - k->first);
    rtf.insert(e->first.after, e->second);
  }
  return rtf;
}

std::string ParentFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void Warn(const std::string& text) { MessageBox(text, kCaption, MB_OK | MB_ICONWARNING); }

enum class TemplateRead { Ok, Missing, NotRegular, TooLarge, Failed };

// Reads a template file: only a regular file (after following links) of at
// most kMaxTemplateBytes; a folder, FIFO or device is never read from, and a
// file that grows while it is read is cut off at the limit and refused.
TemplateRead ReadTemplateFile(const std::string& path, std::string* out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? TemplateRead::Missing : TemplateRead::Failed;
  struct stat st {};
  TemplateRead result = TemplateRead::Ok;
  if (::fstat(fd, &st) != 0) result = TemplateRead::Failed;
  else if (!S_ISREG(st.st_mode)) result = TemplateRead::NotRegular;
  else if (st.st_size > static_cast<off_t>(kMaxTemplateBytes)) result = TemplateRead::TooLarge;
  std::string text;
  if (result == TemplateRead::Ok) {
    text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t have = 0;
    while (have < text.size()) {
      const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) result = TemplateRead::Failed;
      if (n <= 0) break;
      have += static_cast<std::size_t>(n);
      if (have > kMaxTemplateBytes) result = TemplateRead::TooLarge;
      if (have == text.size() && result == TemplateRead::Ok) text.resize(text.size() + 65536);  // it grew
      if (result != TemplateRead::Ok) break;
    }
    text.resize(have);
  }
  ::close(fd);
  if (result == TemplateRead::Ok) *out = std::move(text);
  return result;
}

}  // namespace

// ---- free helpers -----------------------------------------------------------------------------------

std::string MakeRtfOptions(std::initializer_list<std::string_view> entries) {
  std::string block;
  for (std::string_view e : entries) {
    if (e.empty()) continue;  // an empty entry would end the block
    block.append(e);
    block += '\0';
  }
  block += '\0';
  return block;
}

std::vector<std::string> SplitRtfOptions(std::string_view block) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < block.size()) {
    const std::size_t nul = block.find('\0', at);
    const std::string_view entry = block.substr(at, nul == std::string_view::npos ? std::string_view::npos : nul - at);
    if (entry.empty()) break;  // the closing empty entry
    out.emplace_back(entry);
    if (nul == std::string_view::npos) break;
    at = nul + 1;
  }
  return out;
}

std::string RtfDefaultTemplate() { return DocumentStart(DefaultTables()) + "}\n"; }

int RtfFormatDecimals(std::string_view format) {
  const std::size_t at = format.rfind('@');
  if (at == std::string_view::npos) return 2;
  int n = 0;
  bool any = false;
  for (std::size_t i = at + 1; i < format.size() && format[i] >= '0' && format[i] <= '9' && n < 100; ++i) {
    n = n * 10 + (format[i] - '0');
    any = true;
  }
  return any ? n : 2;
}

namespace {

// Control words that a number format carries before its "@".
std::string FormatPrefix(std::string_view format) {
  const std::size_t at = format.rfind('@');
  std::string_view p = at == std::string_view::npos ? std::string_view() : format.substr(0, at);
  if (!p.empty() && p.back() == '\\') p.remove_suffix(1);  // "\@2" is "@2"
  std::string s(p);
  if (!s.empty() && s.back() != ' ') s += ' ';
  return BalanceRtf(s);
}

}  // namespace

void AppendPictureHex(std::string& out, std::string_view bytes) {
  // Two digits a byte from one table: pictures run to megabytes.
  static constexpr std::array<char, 512> kPairs = [] {
    constexpr char kHex[] = "0123456789abcdef";
    std::array<char, 512> t{};
    for (int b = 0; b < 256; ++b) {
      t[2 * b] = kHex[b >> 4];
      t[2 * b + 1] = kHex[b & 0xF];
    }
    return t;
  }();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const std::size_t start = out.size();
  out.resize(start + 2 * n + n / 64);
  char* o = out.data() + start;
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    for (std::size_t k = 0; k < 64; ++k, o += 2) std::memcpy(o, &kPairs[2 * p[i + k]], 2);
    *o++ = '\n';
  }
  for (; i < n; ++i, o += 2) std::memcpy(o, &kPairs[2 * p[i]], 2);
}

namespace {

// The document body as it is written: finished pieces of about a megabyte
// and the piece being written. A report runs to tens of megabytes; one
// string would be copied and faulted in again each time it grows.
class Body {
 public:
  Body& operator+=(std::string_view s) {
    if (!last_.empty() && last_.size() + s.size() > kPiece) Finish();
    last_ += s;
    return *this;
  }
  // Ends the piece being written; the next text starts a new one.
  void Finish() {
    if (last_.empty()) return;
    pieces_.push_back(std::move(last_));
    last_ = std::string();
  }
  // Finished pieces (after Finish, all of the body).
  std::size_t Pieces() const { return pieces_.size(); }
  // Where the last n characters written begin; it stays their place as the body grows.
  struct Mark {
    std::size_t piece = 0, offset = 0;
  };
  Mark Last(std::size_t n) const { return {pieces_.size(), last_.size() - std::min(n, last_.size())}; }
  void InsertAt(Mark m, std::size_t after, std::string_view text) {
    std::string& piece = m.piece < pieces_.size() ? pieces_[m.piece] : last_;
    piece.insert(std::min(m.offset + after, piece.size()), text);
  }
  const std::string& Piece(std::size_t i) const { return pieces_[i]; }
  void clear() {
    pieces_.clear();
    last_ = std::string();
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::vector<std::string> pieces_;
  std::string last_;
};

}  // namespace

// ---- state ------------------------------------------------------------------------------------------

struct RtfWriter::State {
  std::shared_ptr<RtfSettingsStore> settings;
  std::string outputFile;
  std::string failureMessage;
  std::string lastError;
  std::string path;
  bool open = false;
  bool beginFailed = false;

  RtfHeaderTables tables;
  Body body;
  std::vector<std::string> options;
  int firstPage = 1;
  bool lastWasTable = false;

  bool tableOpen = false;
  std::vector<int> cellRight;
  bool headerMode = false;
  bool rowHeader = false;
  bool allRowsHeader = true;
  bool rowHasPicture = false;
  bool rowKeepNext = false;
  // A cell of the row being filled: its alignment words and its content.
  struct Cell {
    std::string align, content;
  };
  std::vector<Cell> rowCells;
  // A row put together, written when its block is closed.
  struct Row {
    std::vector<Cell> cells;
    bool header = false, picture = false;
    double heightCm = 0.0;
    bool keepNext = false;  // on the page of the row after it
  };
  std::vector<Row> headerRows;  // the table's heading, repeated above each block
  std::vector<Row> block;       // the table's other rows, laid out when it is left
  bool tablePending = false;    // ended, not yet laid out (a note may follow)

  // The page model: how much of the current page is taken, the height of
  // paragraphs kept with what follows them, and the pages begun.
  double pageUsedCm = 0.0;
  double keptCm = 0.0;
  bool keptMarked = false;  // keptAt is where the first paragraph kept with what follows begins
  Body::Mark keptAt;
  int pages = 1;
  double pageBodyCm = kRtfPageBodyCm;  // less under a tall page head
  std::vector<RtfTableLayout> layouts;
  bool recordLayouts = false;

  // Pictures made when the document is written, each before the body
  // piece it names.
  struct LaterPicture {
    std::size_t at;
    std::function<std::string()> make;
    double widthCm, heightCm;
  };
  std::vector<LaterPicture> later;

  std::string Option(std::string_view key) const {
    for (const auto& e : options) {
      if (e.size() > key.size() && e.compare(0, key.size(), key) == 0 && e[key.size()] == '=') {
        return e.substr(key.size() + 1);
      }
    }
    return {};
  }
  bool HasFlag(std::string_view flag) const {
    for (const auto& e : options) {
      if (e == flag) return true;
    }
    return false;
  }

  void Fail(const std::string& text) {
    lastError = text;
    Warn(text);
  }

  std::string StyleWords(int level) const {
    const LevelFormat f = FormatOfLevel(level);
    std::string s;
    const int style = tables.FindStyle('s', f.style);
    if (style >= 0) s += "\\s" + std::to_string(style);
    if (f.outline >= 0) s += "\\outlinelevel" + std::to_string(f.outline);
    return s + f.words;
  }

  // The \pict group of a PNG file, or "" with the failure reported.
  std::string Picture(std::string_view file, double widthCm, double heightCm, double maxWidthCm = 0.0) {
    const std::string p = grum::fs::Absolute(file);
    std::string bytes;
    if (file.empty() || !grum::fs::ReadWholeFile(p, &bytes)) {
      Fail("Das Bild \"" + std::string(file) + "\" kann nicht gelesen werden.");
      return {};
    }
    std::string out = PictureGroup(bytes, widthCm, heightCm, maxWidthCm);
    if (out.empty()) Fail("Das Bild \"" + std::string(file) + "\" ist kein PNG-Bild und wird nicht eingefügt.");
    return out;
  }

  // The \pict group of PNG bytes, or "" when they are no PNG. A picture
  // wider than maxWidthCm (> 0) is shrunk to it, keeping its proportions.
  static std::string PictureGroup(std::string_view bytes, double widthCm, double heightCm,
                                  double maxWidthCm = 0.0) {
    PngInfo info;
    if (!ReadPngInfo(bytes, &info)) return {};
    // The picture's own size: its resolution, else 96 pixels per inch.
    const double ownW = info.pixelsPerMetreX > 0 ? info.width / info.pixelsPerMetreX * 100.0 : info.width * 2.54 / 96.0;
    const double ownH = info.pixelsPerMetreY > 0 ? info.height / info.pixelsPerMetreY * 100.0 : info.height * 2.54 / 96.0;
    const double aspect = static_cast<double>(info.height) / info.width;
    double w = std::isfinite(widthCm) && widthCm > 0 ? widthCm : 0.0;
    double h = std::isfinite(heightCm) && heightCm > 0 ? heightCm : 0.0;
    if (w == 0.0 && h == 0.0) {
      w = ownW, h = ownH;
    } else if (h == 0.0) {
      h = w * aspect;
    } else if (w == 0.0) {
      w = h / aspect;
    }
    if (maxWidthCm > 0.0 && w > maxWidthCm) {
      h *= maxWidthCm / w;
      w = maxWidthCm;
    }
    // Never beyond the page's text: a header may claim billions of pixels.
    const double shrink =
        std::min({1.0, kTextWidthTwips / kTwipsPerCm / w, kTextHeightTwips / kTwipsPerCm / h});
    w *= shrink;
    h *= shrink;
    std::string out = "{\\pict\\pngblip\\picw" + std::to_string(info.width) + "\\pich" + std::to_string(info.height) +
                      "\\picwgoal" + std::to_string(std::max(1, CmToTwips(w))) + "\\pichgoal" +
                      std::to_string(std::max(1, CmToTwips(h))) + "\n";
    out.reserve(out.size() + bytes.size() * 2 + bytes.size() / 64 + 1);
    AppendPictureHex(out, bytes);
    out += "}";
    return out;
  }

  // Makes the pictures inserted for later, on the machine's cores; each
  // failure is reported in document order.
  std::vector<std::string> MakeLaterPictures() {
    std::vector<std::string> groups(later.size());
    std::vector<char> failed(later.size(), 0);
    grum::parallel::ForEach(later.size(), [&](std::size_t i, int) {
      const LaterPicture& p = later[i];
      std::string png;
      try {
        png = p.make();
      } catch (const std::exception&) {
        png.clear();
      }
      groups[i] = PictureGroup(png, p.widthCm, p.heightCm);
      failed[i] = groups[i].empty();
    });
    for (const char f : failed)
      if (f != 0) Fail("Ein Bild konnte nicht erstellt werden und wird nicht eingefügt.");
    return groups;
  }

  void LeaveTable() {
    if (tableOpen) EndTable();
    if (tablePending) LayOutTable(0.0, {});
  }

  // Rows that follow each other form one table, and a page break right after
  // a table is lost by some readers: a tiny empty paragraph keeps them apart.
  void SeparateFromTable() {
    LeaveTable();
    if (lastWasTable) {
      body += "\\pard\\plain\\sb0\\sa0\\fs4\\par\n";
      Place(kSeparatorCm, false);
    }
    lastWasTable = false;
  }

  void AddCell(std::string_view defaultAlign, const std::string& content) {
    if (!tableOpen) {
      // A cell without a table loses nothing: it becomes a body paragraph.
      LeaveTable();
      lastWasTable = false;
      body += "\\pard\\plain" + StyleWords(0) + " " + content + "\\par\n";
      Place(ParagraphHeightCm(0, content), false);
      return;
    }
    if (rowCells.empty()) rowHeader = headerMode;
    rowCells.push_back({std::string(defaultAlign), content});
    if (rowCells.size() == cellRight.size()) FlushRow();
  }

  // ---- the page model ----

  static constexpr double kPtCm = 2.54 / 72.0;
  static constexpr double kSeparatorCm = 0.1;
  // Single spacing of Arial: a line is 1.15 times the font size.
  static constexpr double kLineSpacing = 1.15;
  // A line of table text (9 pt), and the row's top and bottom borders
  // (\brdrw10 each; a reader draws the rows' shared border once).
  static constexpr double kRowLineCm = 9.0 * kLineSpacing * kPtCm;
  static constexpr double kRowExtraCm = 2 * 10 / kTwipsPerCm;

  // Advance widths of Arial in thousandths of an em, from the blank on
  // (its published metrics); a letter outside them counts as a digit.
  static double EmOf(unsigned char c) {
    static constexpr short kWidths[95] = {
        278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // blank to /
        556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0 to ?
        1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // @ to O
        667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P to _
        333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // ` to o
        556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};      // p to ~
    return (c >= 32 && c < 127 ? kWidths[c - 32] : 556) / 1000.0;
  }

  // Characters shown by an RTF fragment, and the line breaks in it; `em`
  // (when given) receives their width in ems of Arial.
  static void CountText(std::string_view rtf, std::size_t* chars, int* breaks, double* em = nullptr) {
    *chars = 0;
    *breaks = 0;
    double width = 0.0;
    for (std::size_t i = 0; i < rtf.size();) {
      const char c = rtf[i];
      if (c == '{' || c == '}' || c == '\n' || c == '\r') {
        ++i;
      } else if (c == '\\') {
        ++i;
        if (i < rtf.size() && rtf[i] == '\'') {  // \'hh: one character
          i += 3;
          ++*chars;
          width += EmOf(0);
          continue;
        }
        if (i < rtf.size() && !std::isalpha(static_cast<unsigned char>(rtf[i]))) {  // \\ \{ \~ ...
          width += EmOf(static_cast<unsigned char>(rtf[i]));
          ++i;
          ++*chars;
          continue;
        }
        std::size_t w = i;
        while (w < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[w]))) ++w;
        const std::string_view word = rtf.substr(i, w - i);
        if (w < rtf.size() && (rtf[w] == '-' || std::isdigit(static_cast<unsigned char>(rtf[w])))) ++w;
        while (w < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[w]))) ++w;
        if (w < rtf.size() && rtf[w] == ' ') ++w;
        if (word == "u") {  // \uN and its one-byte fallback
          ++*chars;
          width += EmOf(0);
          if (rtf.compare(w, 2, "\\'") == 0) w += 4;
          else if (w < rtf.size() && rtf[w] != '\\' && rtf[w] != '{' && rtf[w] != '}') ++w;
        } else if (word == "par" || word == "line") {
          ++*breaks;
        } else if (word == "tab") {
          *chars += 4;
          width += 4 * EmOf(' ');
        }
        i = w;
      } else {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // UTF-8: count lead bytes
          ++*chars;
          width += EmOf(static_cast<unsigned char>(c));
        }
        ++i;
      }
    }
    if (em) *em = width;
  }

  // Lines a text takes in a width, at a font size: its width in Arial's
  // metrics over the line's (a 9 pt "Einzellast/Moment" takes 2.6 cm).
  static int LinesIn(std::string_view rtf, double widthCm, double sizePt) {
    std::size_t chars = 0;
    int breaks = 0;
    double em = 0.0;
    CountText(rtf, &chars, &breaks, &em);
    const double lines = em * sizePt * kPtCm / std::max(widthCm, 0.01);
    return std::max(1, static_cast<int>(std::ceil(lines - 1e-9))) + breaks;
  }

  static double ParagraphHeightCm(int level, std::string_view rtf) {
    double sizePt = 10.0, beforePt = 0.0, afterPt = 2.0;
    if (level == -2 || level == 1) sizePt = 14.0, beforePt = 12.0, afterPt = 6.0;
    else if (level == 2) sizePt = 12.0, beforePt = 10.0, afterPt = 5.0;
    else if (level >= 3) sizePt = 11.0, beforePt = 8.0, afterPt = 4.0;
    else if (level == -3) beforePt = 6.0, afterPt = 3.0;
    else if (level == -4) beforePt = 3.0, afterPt = 3.0;
    const double text = kTextWidthTwips / kTwipsPerCm;
    return (beforePt + afterPt) * kPtCm + LinesIn(rtf, text, sizePt) * sizePt * kLineSpacing * kPtCm;
  }

  // The body a page leaves: the head stands in the top margin (from
  // \headery567 to \margt1134) as far as it fits; a reader moves the body
  // down by what a taller head needs beyond it (lines of 8 pt, the last
  // with \sa120, \brsp40 and \brdrw10).
  double BodyCmUnderHead() const {
    const std::vector<std::string> lines = HeaderLines();
    if (lines.empty()) return kRtfPageBodyCm;
    const double text = kTextWidthTwips / kTwipsPerCm;
    int n = 0;
    for (const std::string& l : lines) n += LinesIn(l, text, 8.0);
    const double headCm = n * 8.0 * kLineSpacing * kPtCm + 170 / kTwipsPerCm;
    const double roomCm = (1134 - 567) / kTwipsPerCm;
    // Never less than half a page, whatever a head claims.
    return std::max(kRtfPageBodyCm - std::max(0.0, headCm - roomCm), kRtfPageBodyCm / 2);
  }

  // Height of a picture paragraph: the picture and the paragraph's space
  // after (\sa40).
  static double PictureHeightCm(double heightCm) { return heightCm + 40 / kTwipsPerCm; }

  // Height of RTF put in as it is (an inserted file): its paragraphs, rows
  // and pictures, roughly.
  static double RawHeightCm(std::string_view rtf) {
    double cm = 0.0;
    for (std::size_t at = rtf.find("\\pichgoal"); at != std::string_view::npos; at = rtf.find("\\pichgoal", at + 9))
      cm += std::atof(std::string(rtf.substr(at + 9, 12)).c_str()) / kTwipsPerCm;
    std::size_t chars = 0;
    int breaks = 0;
    CountText(rtf, &chars, &breaks);
    return cm + breaks * 0.5;
  }

  void NewPage() {
    ++pages;
    pageUsedCm = 0.0;
  }

  // Something of height h is written. A paragraph kept with the next waits
  // for it; what does not fit on the page goes to the next with what it is
  // kept with (a reader does the same).
  void Place(double h, bool keepWithNext) {
    if (!(h > 0.0)) h = 0.0;
    if (keepWithNext) {
      keptCm += h;
      return;
    }
    const double need = keptCm + h;
    keptCm = 0.0;
    keptMarked = false;
    if (pageUsedCm > 0.0 && pageUsedCm + need > pageBodyCm) NewPage();
    pageUsedCm += need;
    if (pageUsedCm > pageBodyCm) {  // taller than a page: it runs over, page by page
      const double over = std::min(std::ceil(pageUsedCm / pageBodyCm) - 1.0, 1.0e6);
      pages += static_cast<int>(over);
      pageUsedCm = std::clamp(pageUsedCm - over * pageBodyCm, 0.0, pageBodyCm);
    }
  }

  // A picture of height h after paragraphs kept with it (headings, a
  // caption): where the model takes them over to the next page with it, the
  // first of them breaks the page before itself. LibreOffice leaves such
  // paragraphs at the page foot and the picture alone on the next page.
  void BreakBeforeKept(double h) {
    if (!keptMarked || !(keptCm > 0.0) || !(pageUsedCm > 0.0) || pageUsedCm + keptCm + h <= pageBodyCm) return;
    body.InsertAt(keptAt, std::strlen("\\pard\\plain"), "\\pagebb");
  }

  // About how high a row is printed: its lines of 9 pt text (wrapped in its
  // cell) and the borders, or its picture and the padding around it.
  double RowHeightCm(const Row& row) const {
    double cm = 0.0;
    for (std::size_t k = 0; k < row.cells.size(); ++k) {
      const Cell& c = row.cells[k];
      double h = 0.0;
      if (const std::size_t at = c.content.find("\\pichgoal"); at != std::string::npos) {
        // Padded above and below; LibreOffice sets the row a line of the
        // cell's text taller than picture and padding.
        h = std::atof(c.content.c_str() + at + 9) / kTwipsPerCm + 2 * kPictureInsetTwips / kTwipsPerCm + kRowLineCm +
            kRowExtraCm;
      } else {
        const int left = k == 0 || k > cellRight.size() ? 0 : cellRight[k - 1];
        const int right = k < cellRight.size() ? cellRight[k] : left + 1134;
        const double width = std::max(right - left - 2 * kCellGapTwips, 57) / kTwipsPerCm;
        h = LinesIn(c.content, width, 9.0) * kRowLineCm + kRowExtraCm;
      }
      cm = std::max(cm, h);
    }
    return cm;
  }

  // One row. A row that keeps with the next one is marked so in the row
  // (\trkeepfollow) and in its paragraphs (\keepn): the first is what one
  // kind of word processor reads, the second the other.
  void WriteRow(const Row& row, bool keepWithNext, bool repeatHeading) {
    body += "\\trowd\\trgaph" + std::to_string(kCellGapTwips) + "\\trleft0";
    if (repeatHeading) body += "\\trhdr";
    body += "\\trkeep";  // a row is never split over two pages
    if (keepWithNext) body += "\\trkeepfollow";
    if (row.picture) {
      const std::string pad = std::to_string(kPictureInsetTwips);
      body += "\\trpaddt" + pad + "\\trpaddft3\\trpaddb" + pad + "\\trpaddfb3";
    }
    std::string shade;
    if (row.header) {
      const int idx = tables.AddColour(kHeaderShade.r, kHeaderShade.g, kHeaderShade.b);
      shade = "\\clcbpat" + std::to_string(idx);
    }
    for (int right : cellRight) {
      body += "\n\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
      body += shade;
      body += "\\cellx" + std::to_string(right);
    }
    body += "\n";
    for (const Cell& c : row.cells) {
      body += "\\pard\\plain\\intbl";
      if (keepWithNext) body += "\\keepn";
      body += row.header ? std::string_view("\\qc\\b") : std::string_view(c.align);
      body += "\\fs18 ";
      body += c.content;
      body += "\\cell\n";
    }
    body += "\\row\n";
  }

  void FlushRow() {
    Row row{std::move(rowCells), rowHeader, rowHasPicture, 0.0, rowKeepNext};
    rowCells.clear();
    rowHasPicture = false;
    rowKeepNext = false;
    row.heightCm = RowHeightCm(row);
    if (row.header && allRowsHeader) {
      headerRows.push_back(std::move(row));
      return;
    }
    allRowsHeader = false;
    block.push_back(std::move(row));
  }

  // Lays the ended table out on the pages and writes it, with its note
  // (noteRtf, of height noteCm) kept with its last rows when there is one.
  // A table with heading rows is broken where its page is full; each
  // further block begins a page with the heading rows and keeps together;
  // the last rows go over with the note rather than stand alone.
  // Width in ems of the widest piece of a cell's text that cannot break: its
  // words, split at blanks, line breaks and hyphenation points (\-).
  static double WidestWordEm(const std::string& rtf) {
    std::string text = rtf;
    for (const char* brk : {"\\-", "\\line", "\\par"}) {
      const std::size_t len = std::strlen(brk);
      for (std::size_t at = text.find(brk); at != std::string::npos; at = text.find(brk, at + 1)) {
        // "\par" and "\line" only as whole words, not the start of "\pard".
        if (len > 2 && at + len < text.size() && std::isalpha(static_cast<unsigned char>(text[at + len]))) continue;
        text.replace(at, len, std::string(len, ' '));
      }
    }
    double widest = 0.0;
    std::size_t from = 0;
    while (from <= text.size()) {
      std::size_t to = text.find(' ', from);
      if (to == std::string::npos) to = text.size();
      std::size_t chars = 0;
      int breaks = 0;
      double em = 0.0;
      CountText(std::string_view(text).substr(from, to - from), &chars, &breaks, &em);
      widest = std::max(widest, em);
      from = to + 1;
    }
    return widest;
  }

  // A cell never breaks a word or a number: a column narrower than its
  // widest word is widened to hold it, and the others give up what they do
  // not need, so the table keeps within the page (or the width it was given,
  // when wider). The rows' heights follow the widths.
  void FitColumnsToWords() {
    const std::size_t n = cellRight.size();
    if (n == 0) return;
    std::vector<double> width(n), need(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) width[k] = cellRight[k] - (k == 0 ? 0 : cellRight[k - 1]);
    bool any = false;
    auto measure = [&](const Row& r) {
      if (r.picture) return;
      for (std::size_t k = 0; k < r.cells.size() && k < n; ++k) {
        const double em = WidestWordEm(r.cells[k].content);
        if (em <= 0.0) continue;
        // Arial's advances at 9 pt (bold in the heading, about 6 % wider),
        // a little to spare for the reader's rounding, and the margins.
        const double twips = em * 9.0 * 20.0 * (r.header ? 1.06 : 1.0) * 1.03 + 2 * kCellGapTwips + 10;
        need[k] = std::max(need[k], twips);
      }
    };
    for (const Row& r : headerRows) measure(r);
    for (const Row& r : block) measure(r);
    double total = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      total += width[k];
      any = any || need[k] > width[k];
    }
    if (!any) return;
    const double limit = std::max<double>(kTextWidthTwips, total);
    std::vector<double> fitted(n);
    double slack = 0.0, after = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      fitted[k] = std::max(width[k], need[k]);
      after += fitted[k];
      if (width[k] > need[k]) slack += width[k] - need[k];
    }
    if (after > limit && slack > 0.0) {
      const double give = std::min(1.0, (after - limit) / slack);
      for (std::size_t k = 0; k < n; ++k)
        if (width[k] > need[k]) fitted[k] -= give * (width[k] - need[k]);
      after -= give * slack;
    }
    // Still wider than the page (a long word in a user's text): the widened
    // columns give back what is over, and such a word breaks as before.
    if (after > limit + 0.5) {
      double grown = 0.0;
      for (std::size_t k = 0; k < n; ++k) grown += std::max(0.0, fitted[k] - width[k]);
      const double back = grown > 0.0 ? std::min(1.0, (after - limit) / grown) : 0.0;
      for (std::size_t k = 0; k < n; ++k) fitted[k] -= back * std::max(0.0, fitted[k] - width[k]);
    }
    double right = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      right += fitted[k];
      cellRight[k] = static_cast<int>(std::lround(right));
    }
    for (Row& r : headerRows) r.heightCm = RowHeightCm(r);
    for (Row& r : block) r.heightCm = RowHeightCm(r);
  }

  void LayOutTable(double noteCm, const std::string& noteRtf) {
    tablePending = false;
    FitColumnsToWords();
    const bool heading = !headerRows.empty();
    double headingCm = 0.0;
    for (const Row& h : headerRows) headingCm += h.heightCm;
    const std::size_t n = block.size();
    RtfTableLayout layout;
    layout.headingCm = headingCm;
    layout.noteCm = noteCm;
    if (recordLayouts)
      for (const Row& r : block) layout.rowCm.push_back(r.heightCm);

    // Where the blocks begin when the table begins with `used` taken on its
    // page: a block ends where the page is full; the last rows keep with
    // the last block, when that still fits a page. `end` is the height
    // taken on the last page.
    auto breaks = [&](double used, double* end) {
      std::vector<std::size_t> starts{0};
      used += headingCm;
      for (std::size_t i = 0; i < n; ++i) {
        const double h = block[i].heightCm + (i + 1 == n ? noteCm : 0.0);
        if (i > starts.back() && used + h > pageBodyCm) {
          // A row kept with this one goes over with it.
          const std::size_t at = block[i - 1].keepNext && i - 1 > starts.back() ? i - 1 : i;
          starts.push_back(at);
          used = headingCm;
          for (std::size_t k = at; k < i; ++k) used += block[k].heightCm;
        }
        used += h;
      }
      if (starts.size() > 1) {
        const std::size_t prev = starts[starts.size() - 2];
        std::size_t last = starts.back();
        double tail = headingCm + noteCm;
        for (std::size_t i = last; i < n; ++i) tail += block[i].heightCm;
        const std::size_t broken = last;
        const double brokenTail = tail;
        while (n - last < static_cast<std::size_t>(kRtfTableTailRows) && last > prev + 1 &&
               tail + block[last - 1].heightCm <= pageBodyCm) {
          --last;
          tail += block[last].heightCm;
        }
        // Nor between a row and the one it keeps with.
        if (block[last - 1].keepNext) {
          if (last > prev + 1 && tail + block[last - 1].heightCm <= pageBodyCm) {
            --last;
            tail += block[last].heightCm;
          } else {
            last = broken;
            tail = brokenTail;
          }
        }
        starts.back() = last;
        used = tail;
      }
      *end = used;
      return starts;
    };

    std::vector<std::size_t> starts{0};
    if (heading) {
      // The heading with its first rows (and what is kept with them) begins
      // on a page that has room for them: a table does not begin at a page
      // foot with fewer rows than end it.
      double end = 0.0;
      starts = breaks(pageUsedCm + keptCm, &end);
      const std::size_t firstRows = starts.size() > 1 ? starts[1] : n;
      double firstCm = pageUsedCm + keptCm + headingCm + (starts.size() > 1 ? 0.0 : noteCm);
      for (std::size_t i = 0; i < firstRows; ++i) firstCm += block[i].heightCm;
      if (pageUsedCm > 0.0 &&
          (firstRows < std::min<std::size_t>(n, kRtfTableTailRows) || firstCm > pageBodyCm)) {
        NewPage();
        starts = breaks(keptCm, &end);
      }
      layout.firstPage = pages;
      layout.startCm = pageUsedCm + keptCm;
      keptCm = 0.0;
      keptMarked = false;
      pageUsedCm = end;
      pages += static_cast<int>(starts.size()) - 1;
    } else {
      // Without a heading the reader breaks the rows where it must.
      layout.firstPage = pages;
      layout.startCm = pageUsedCm;
      for (std::size_t i = 0; i < n; ++i) Place(block[i].heightCm, block[i].keepNext && i + 1 < n);
      Place(noteCm, false);
    }
    layout.blocks = starts;

    for (const Row& h : headerRows) WriteRow(h, true, true);
    for (std::size_t b = 0; b < starts.size(); ++b) {
      const std::size_t from = starts[b], to = b + 1 < starts.size() ? starts[b + 1] : n;
      if (b > 0) {
        // A page of its own, beginning with the heading.
        body += std::string("\\pard\\plain") + kTableBreak + "\\par\n";
        for (const Row& h : headerRows) WriteRow(h, true, true);
      }
      const bool lastBlock = b + 1 == starts.size();
      for (std::size_t i = from; i < to; ++i) {
        const bool keep = (heading && (i + 1 < to || (lastBlock && noteCm > 0.0))) || (block[i].keepNext && i + 1 < n);
        WriteRow(block[i], keep || (block[i].header && i + 1 < to), false);
      }
    }
    if (heading && recordLayouts) layouts.push_back(std::move(layout));
    if (!noteRtf.empty()) body += noteRtf;
    block.clear();
    headerRows.clear();
    cellRight.clear();
    lastWasTable = noteRtf.empty();
  }

  void EndTable() {
    if (!tableOpen) return;
    if (!rowCells.empty()) {
      for (std::size_t missing = cellRight.size() - rowCells.size(); missing > 0; --missing) AddCell("\\ql", "");
    }
    tableOpen = false;
    tablePending = true;
  }
  // The lines of the page head (RTF each), none without a head.
  std::vector<std::string> HeaderLines() const {
    const bool logo = !HasFlag("nologo");
    std::vector<std::string> lines;  // RTF of each line
    if (logo && settings) {
      for (int k = 0; k < 5; ++k) {
        auto v = settings->Get("Customer" + std::to_string(k));
        if (v && !v->empty()) lines.push_back(EscapeText(*v));
      }
    }
    std::string head;
    for (const char* key : {"Name", "Titel", "Version"}) {
      const std::string v = Option(key);
      if (v.empty()) continue;
      if (!head.empty()) head += "   ";
      head += EscapeText(v);
    }
    const std::string project = Option("@A"), position = Option("@P");
    std::string where;
    if (!project.empty()) where += "Projekt: " + EscapeText(project);
    if (!position.empty()) where += (where.empty() ? "" : "   ") + std::string("Position: ") + EscapeText(position);
    std::string headings;
    for (const char* key : {"@u", "@v", "@w"}) {
      const std::string v = Option(key);
      if (v.empty() || v == " ") continue;
      if (!headings.empty()) headings += " / ";
      headings += EscapeText(v);
    }
    const std::string freeText = Option("@T");
    if (!logo && lines.empty() && head.empty() && where.empty() && headings.empty() && freeText.empty()) return {};
    // "von m" only where the pages are counted from 1: a report that goes on
    // the numbering of a binder has no page count of its own to give.
    std::string page = "Seite {\\field{\\*\\fldinst  PAGE }{\\fldrslt " + std::to_string(firstPage) + "}}";
    if (firstPage == 1)
      page += " von {\\field{\\*\\fldinst  NUMPAGES }{\\fldrslt " + std::to_string(pages) + "}}";
    lines.push_back(head + "\\tab " + page);
    if (!where.empty()) lines.push_back(where);
    if (!headings.empty()) lines.push_back(headings);
    if (!freeText.empty()) lines.push_back(EscapeText(freeText));
    return lines;
  }
  std::string PageHeader() const {
    const std::vector<std::string> lines = HeaderLines();
    if (lines.empty()) return {};
    std::string out = "{\\header\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      out += "\\pard\\plain\\fs16\\tqr\\tx" + std::to_string(kTextWidthTwips);
      if (i + 1 == lines.size()) out += "\\sa120\\brdrb\\brdrs\\brdrw10\\brsp40";
      out += " " + lines[i] + "\\par\n";
    }
    out += "}\n";
    return out;
  }

  // Hands the document to `put` piece by piece: the head, then the body
  // with the pictures made for later at their places (each freed once put).
  void Assemble(std::vector<std::string>& pictures, const grum::atomic::PieceSink& put) {
    body.Finish();
    std::string head = DocumentStart(tables);
    head += "{\\*\\generator grum RTF writer " + std::string(kVersion) + ";}\n";
    const std::string title = Option("Titel");
    if (!title.empty()) head += "{\\info{\\title " + EscapeText(title) + "}}\n";
    head += "\\paperw11906\\paperh16838\\margl1418\\margr1134\\margt1134\\margb1134\\deftab709\\widowctrl\\viewkind1\n";
    head += "\\sectd\\pgnstarts" + std::to_string(firstPage) + "\\pgnrestart\\headery567\n";
    head += PageHeader();
    if (!put(head)) return;
    std::size_t next = 0;
    for (std::size_t i = 0; i <= body.Pieces(); ++i) {
      for (; next < later.size() && later[next].at == i; ++next) {
        if (!put(pictures[next])) return;
        std::string().swap(pictures[next]);
      }
      if (i < body.Pieces() && !put(body.Piece(i))) return;
    }
    put("}\n");
  }

  // Tables of the template named in the options, else the writer's own.
  void ChooseTables() {
    tables = DefaultTables();
    const std::string tmpl = Option("Vorlage");
    if (tmpl.empty()) return;
    std::string text;
    switch (ReadTemplateFile(grum::fs::Absolute(tmpl), &text)) {
      case TemplateRead::Ok: break;
      case TemplateRead::Missing: return;  // no template installed: the own tables
      case TemplateRead::NotRegular:
        Warn("Die Vorlage \"" + tmpl + "\" ist keine gewöhnliche Datei; die Standardvorlage wird verwendet.");
        return;
      case TemplateRead::TooLarge:
        Warn("Die Vorlage \"" + tmpl + "\" ist größer als " + std::to_string(kMaxTemplateBytes >> 20) +
             " MB; die Standardvorlage wird verwendet.");
        return;
      case TemplateRead::Failed:
        Warn("Die Vorlage \"" + tmpl + "\" kann nicht gelesen werden; die Standardvorlage wird verwendet.");
        return;
    }
    if (!LooksLikeRtf(text)) {
      Warn("Die Vorlage \"" + tmpl + "\" ist keine RTF-Datei; die Standardvorlage wird verwendet.");
      return;
    }
    RtfHeaderTables t = ReadHeaderTables(text);
    if (t.hasFonts && !t.fonts.empty()) {
      tables.fonts = std::move(t.fonts);
      tables.defaultFont = tables.FontByNumber(t.defaultFont) ? t.defaultFont : tables.fonts.front().number;
    }
    if (t.hasColours && !t.colours.empty()) tables.colours = std::move(t.colours);
    if (t.hasStyles && !t.styles.empty()) tables.styles = std::move(t.styles);
  }
};

// ---- writer -----------------------------------------------------------------------------------------

RtfWriter::RtfWriter() : RtfWriter(std::make_shared<RegistryRtfSettingsStore>()) {}

RtfWriter::RtfWriter(std::shared_ptr<RtfSettingsStore> settings) : s_(std::make_unique<State>()) {
  s_->settings = settings ? std::move(settings) : std::make_shared<RegistryRtfSettingsStore>();
}

RtfWriter::~RtfWriter() = default;

void RtfWriter::Initialize() {
  auto settings = s_->settings;
  auto failureMessage = s_->failureMessage;
  *s_ = State{};
  s_->settings = std::move(settings);
  s_->failureMessage = std::move(failureMessage);
}

void RtfWriter::SetOutputFile(std::string_view path) { s_->outputFile.assign(path); }

void RtfWriter::SetOpenFailureMessage(std::string_view text) {
  s_->failureMessage.assign(text);
  // Callers that hand the text over after a refusal want it shown for that one.
  if (s_->beginFailed && !text.empty()) Warn(s_->failureMessage);
}

bool RtfWriter::BeginDocument(std::string_view file, int /*flag*/, int /*mode*/, int firstPage,
                              std::string_view options) {
  if (s_->open) EndDocument(0);
  const std::string name = file.empty() ? s_->outputFile : std::string(file);
  const std::string path = name.empty() ? std::string() : grum::fs::Absolute(name);
  s_->path = path;
  const std::string folder = ParentFolder(path);
  if (path.empty() || grum::fs::IsFolder(path) || !grum::fs::IsFolder(folder) || access(folder.c_str(), W_OK) != 0) {
    s_->Fail(!s_->failureMessage.empty()
                 ? s_->failureMessage
                 : "Die Ausgabedatei \"" + name + "\" kann nicht angelegt werden.");
    s_->beginFailed = true;
    return false;
  }
  s_->beginFailed = false;
  s_->open = true;
  s_->lastError.clear();
  s_->options = SplitRtfOptions(options);
  s_->firstPage = firstPage < 1 ? 1 : firstPage;
  s_->body.clear();
  s_->later.clear();
  s_->lastWasTable = false;
  s_->tableOpen = false;
  s_->rowCells.clear();
  s_->headerRows.clear();
  s_->block.clear();
  s_->tablePending = false;
  s_->pageUsedCm = s_->keptCm = 0.0;
  s_->keptMarked = false;
  s_->pages = 1;
  s_->pageBodyCm = s_->BodyCmUnderHead();
  s_->layouts.clear();
  s_->cellRight.clear();
  s_->headerMode = false;
  s_->ChooseTables();
  s_->body += "\\pard\\plain" + s_->StyleWords(0) + "\n";
  return true;
}

bool RtfWriter::EndDocument(int /*unused*/) {
  if (!s_->open) return false;
  s_->LeaveTable();
  std::vector<std::string> pictures = s_->MakeLaterPictures();
  s_->open = false;
  std::string err;
  // Written as it is put together: the document is never held whole twice.
  const bool written = grum::atomic::WriteFileAtomic(
      s_->path, [&](const grum::atomic::PieceSink& put) { s_->Assemble(pictures, put); }, &err);
  s_->body.clear();
  s_->later.clear();
  if (!written) {
    s_->Fail("Die Ausgabedatei \"" + s_->path + "\" konnte nicht geschrieben werden: " + err);
    return false;
  }
  s_->lastError.clear();
  return true;
}

void RtfWriter::WriteRaw(std::string_view rtf) {
  if (!s_->open) return;
  s_->SeparateFromTable();
  const std::string balanced = BalanceRtf(rtf);
  s_->body += balanced;
  s_->body += "\n";
  if (balanced.find("\\page") != std::string::npos && balanced.find("\\pagebb") == std::string::npos) {
    s_->Place(0.0, false);
    s_->NewPage();
  } else {
    s_->Place(State::RawHeightCm(balanced), false);
  }
}

void RtfWriter::WriteParagraph(int level, const RtfText& text) {
  if (!s_->open) return;
  const std::string rtf = BalanceRtf(text.rtf());
  const std::string paragraph = "\\pard\\plain" + s_->StyleWords(level) + " " + rtf + "\\par\n";
  const double h = State::ParagraphHeightCm(level, rtf);
  if (level == kRtfTableNote) {
    if (s_->tableOpen) s_->EndTable();
    if (s_->tablePending) {
      s_->LayOutTable(h, paragraph);
      return;
    }
  }
  s_->LeaveTable();
  s_->lastWasTable = false;
  // Headings and captions keep with what follows them.
  const bool kept = level != 0 && level != kRtfTableNote;
  s_->body += paragraph;
  if (kept && !s_->keptMarked) s_->keptAt = s_->body.Last(paragraph.size()), s_->keptMarked = true;
  s_->Place(h, kept);
}

bool RtfWriter::InsertPicture(std::string_view file, int /*flag*/, double widthCm, double heightCm) {
  if (!s_->open) return false;
  s_->LeaveTable();
  const std::string pict = s_->Picture(file, widthCm, heightCm);
  if (pict.empty()) return false;
  s_->lastWasTable = false;
  const double h = State::PictureHeightCm(State::RawHeightCm(pict));
  // Only a height the caller gave breaks a page: a picture made later is
  // counted by its width alone otherwise, and both roads write the same.
  if (std::isfinite(heightCm) && heightCm > 0.0) s_->BreakBeforeKept(h);
  s_->body += "\\pard\\plain" + s_->StyleWords(0) + " " + pict + "\\par\n";
  s_->Place(h, false);
  return true;
}

void RtfWriter::InsertPictureLater(std::function<std::string()> makePng, double widthCm, double heightCm) {
  if (!s_->open) return;
  s_->LeaveTable();
  s_->lastWasTable = false;
  s_->body += "\\pard\\plain" + s_->StyleWords(0) + " ";
  s_->body.Finish();
  s_->later.push_back({s_->body.Pieces(), std::move(makePng), widthCm, heightCm});
  s_->body += "\\par\n";
  // The height is known only when the caller gives it; else about a third of the width.
  const double w = std::isfinite(widthCm) && widthCm > 0.0 ? widthCm : 0.0;
  double h = std::isfinite(heightCm) && heightCm > 0.0 ? heightCm : w > 0.0 ? w / 3.0 : 5.0;
  // Counted as it will be written: never beyond the page's text (PictureGroup).
  const double textW = kTextWidthTwips / kTwipsPerCm, textH = kTextHeightTwips / kTwipsPerCm;
  h *= std::min({1.0, w > textW ? textW / w : 1.0, h > textH ? textH / h : 1.0});
  if (std::isfinite(heightCm) && heightCm > 0.0) s_->BreakBeforeKept(State::PictureHeightCm(h));
  s_->Place(State::PictureHeightCm(h), false);
}

bool RtfWriter::InsertFile(std::string_view file, std::string_view, int, int) {
  if (!s_->open) return false;
  s_->LeaveTable();
  std::string text;
  if (file.empty() || !grum::fs::ReadWholeFile(grum::fs::Absolute(file), &text)) {
    s_->Fail("Die Datei \"" + std::string(file) + "\" kann nicht gelesen werden.");
    return false;
  }
  if (!LooksLikeRtf(text)) {
    s_->Fail("Die Datei \"" + std::string(file) + "\" ist keine RTF-Datei und wird nicht eingefügt.");
    return false;
  }
  const RtfHeaderTables theirs = ReadHeaderTables(text);
  RtfHeaderTables& ours = s_->tables;
  // Their font numbers to ours; fonts we lack are added.
  std::vector<std::pair<int, int>> fontMap;
  for (const auto& f : theirs.fonts) {
    int n = ours.FindFont(f.name, f.charset);
    if (n < 0) {
      n = ours.FreeFontNumber();
      RtfFontEntry e = f;
      e.number = n;
      e.text.clear();
      RtfLexer lex(f.text);
      bool renumbered = false;
      for (RtfToken t = lex.Next(); t.kind != RtfToken::Kind::End; t = lex.Next()) {
        if (!renumbered && t.kind == RtfToken::Kind::Word && t.name == "f" && t.hasParam) {
          AppendWord(e.text, "f", true, n);
          renumbered = true;
        } else {
          AppendToken(e.text, t);
        }
      }
      if (!renumbered) e.text = "{\\f" + std::to_string(n) + " " + EscapeText(f.name) + ";}";
      ours.fonts.push_back(std::move(e));
    }
    fontMap.emplace_back(f.number, n);
  }
  std::vector<int> colourMap;
  for (const auto& c : theirs.colours) {
    colourMap.push_back(c.isDefault ? 0 : ours.AddColour(c.red, c.green, c.blue));
  }
  const int defaultFont = ours.defaultFont;
  auto mapWords = [&](std::string_view word, long& param) {
    if (IsFontReference(word)) {
      long to = defaultFont;
      for (const auto& [from, mapped] : fontMap) {
        if (from == param) to = mapped;
      }
      param = to;
      return true;
    }
    if (IsColourReference(word)) {
      param = param >= 0 && static_cast<std::size_t>(param) < colourMap.size() ? colourMap[static_cast<std::size_t>(param)] : 0;
      return true;
    }
    if (const char kind = StyleReferenceKind(word); kind != 0) {
      const RtfStyleEntry* st = theirs.StyleByNumber(kind, static_cast<int>(param));
      const int n = st ? ours.FindStyle(kind, st->name) : -1;
      if (n < 0) return false;  // a style this document does not have
      param = n;
      return true;
    }
    return true;
  };
  s_->SeparateFromTable();
  std::string inserted = CapPictures(ExtractBody(text, mapWords));
  // Table breaks another writer made for its own pages fall elsewhere here:
  // its blocks still keep together with their headings.
  for (std::size_t at = inserted.find(kTableBreak); at != std::string::npos; at = inserted.find(kTableBreak, at))
    inserted.erase(at, std::strlen("\\pagebb"));
  s_->body += "{\\pard\\plain " + inserted + "\n}\n";
  s_->Place(State::RawHeightCm(inserted), false);
  return true;
}

void RtfWriter::BeginTable(int columns, const double* widthsCm) {
  if (!s_->open) return;
  if (columns <= 0) {
    s_->LeaveTable();
    return;
  }
  s_->SeparateFromTable();
  s_->tableOpen = true;
  s_->rowCells.clear();
  s_->headerRows.clear();
  s_->block.clear();
  s_->cellRight.clear();
  s_->allRowsHeader = true;
  s_->headerMode = false;
  long long right = 0;
  for (int i = 0; i < columns; ++i) {
    const double cm = widthsCm ? widthsCm[i] : kTextWidthTwips / kTwipsPerCm / columns;
    right = std::min<long long>(right + std::max(CmToTwips(cm), 57), 1LL << 30);
    s_->cellRight.push_back(static_cast<int>(right));
  }
}

void RtfWriter::SetHeaderRows(int on) { s_->headerMode = on != 0; }

void RtfWriter::KeepRowWithNext() {
  if (s_->open && s_->tableOpen) s_->rowKeepNext = true;
}

void RtfWriter::IntCell(std::string_view format, int value) {
  if (!s_->open) return;
  s_->AddCell("\\qr", FormatPrefix(format) + std::to_string(value));
}

void RtfWriter::FloatCell(std::string_view format, float value) {
  if (!s_->open) return;
  s_->AddCell("\\qr", FormatPrefix(format) + FormatFixed(static_cast<double>(value), RtfFormatDecimals(format)));
}

void RtfWriter::DoubleCell(std::string_view format, double value) {
  if (!s_->open) return;
  s_->AddCell("\\qr", FormatPrefix(format) + FormatFixed(value, RtfFormatDecimals(format)));
}

void RtfWriter::TextCell(const RtfText& text) {
  if (!s_->open) return;
  s_->AddCell("\\ql", BalanceRtf(text.rtf()));
}

bool RtfWriter::PictureCell(std::string_view file, int /*flag*/, double widthCm, double heightCm) {
  if (!s_->open) return false;
  if (file.empty()) {
    s_->AddCell("\\ql", "");
    return true;
  }
  // Centred, and no wider than the cell's text.
  double maxWidthCm = 0.0;
  const std::size_t column = s_->rowCells.size();
  if (s_->tableOpen && column < s_->cellRight.size()) {
    const int cell = s_->cellRight[column] - (column == 0 ? 0 : s_->cellRight[column - 1]);
    maxWidthCm = std::max(cell - 2 * kCellGapTwips, 57) / kTwipsPerCm;
  }
  const std::string pict = s_->Picture(file, widthCm, heightCm, maxWidthCm);
  // A picture that cannot be used still takes its place, so the row stays whole.
  if (!pict.empty() && s_->tableOpen) s_->rowHasPicture = true;
  s_->AddCell("\\qc", pict);
  return !pict.empty();
}

void RtfWriter::EndTable() {
  if (!s_->open) return;
  s_->EndTable();
}

bool RtfWriter::QueryValue(std::string_view key, std::string& value) {
  if (key.substr(0, 5) == "sets/") {
    const std::string_view name = key.substr(5);
    std::string err;
    if (name.empty() || !s_->settings->Set(name, value, &err)) {
      s_->Fail("Die Einstellung \"" + std::string(name) + "\" kann nicht gespeichert werden: " + err);
      return false;
    }
    return true;
  }
  if (key.substr(0, 11) == "TK-Version/") {
    value = kVersion;
    return true;
  }
  const std::string_view name = key.substr(0, 5) == "gets/" ? key.substr(5) : key;
  if (name.empty()) return false;
  auto v = s_->settings->Get(name);
  if (!v) return false;
  value = std::move(*v);
  return true;
}

int RtfWriter::EstimatedPages() const { return s_->pages; }
double RtfWriter::PageUsedCm() const { return s_->pageUsedCm; }
void RtfWriter::RecordTableLayouts(bool on) { s_->recordLayouts = on; }
const std::vector<RtfTableLayout>& RtfWriter::TableLayouts() const { return s_->layouts; }
bool RtfWriter::IsOpen() const { return s_->open; }
std::string RtfWriter::DocumentPath() const { return s_->path; }
const std::string& RtfWriter::LastError() const { return s_->lastError; }
RtfSettingsStore& RtfWriter::Settings() { return *s_->settings; }

// ---- current writer ---------------------------------------------------------------------------------

namespace {
RtfWriter*& Installed() {
  static RtfWriter* installed = nullptr;
  return installed;
}
}  // namespace

RtfWriter& CurrentRtfWriter() {
  if (RtfWriter* w = Installed()) return *w;
  static RtfWriter processWriter;
  return processWriter;
}

RtfWriter* SetCurrentRtfWriter(RtfWriter* writer) {
  RtfWriter* prev = Installed();
  Installed() = writer;
  return prev;
}

}  // namespace grum::rtf

using grum::rtf::CurrentRtfWriter;

void RtfInitialize() { CurrentRtfWriter().Initialize(); }
void RtfSetOutputFile(std::string_view path) { CurrentRtfWriter().SetOutputFile(path); }
bool RtfBeginDocument(std::string_view file, int flag, int mode, int firstPage, std::string_view options) {
  return CurrentRtfWriter().BeginDocument(file, flag, mode, firstPage, options);
}
bool RtfEndDocument(int unused) { return CurrentRtfWriter().EndDocument(unused); }
void RtfWriteRaw(std::string_view rtf) { CurrentRtfWriter().WriteRaw(rtf); }
void RtfWriteParagraph(int level, const grum::rtf::RtfText& text) { CurrentRtfWriter().WriteParagraph(level, text); }
bool RtfInsertPicture(std::string_view file, int flag, double widthCm, double heightCm) {
  return CurrentRtfWriter().InsertPicture(file, flag, widthCm, heightCm);
}
void RtfInsertPictureLater(std::function<std::string()> makePng, double widthCm, double heightCm) {
  CurrentRtfWriter().InsertPictureLater(std::move(makePng), widthCm, heightCm);
}
bool RtfInsertFile(std::string_view file, std::string_view text, int flags, int mode) {
  return CurrentRtfWriter().InsertFile(file, text, flags, mode);
}
void RtfBeginTable(int columns, const double* widthsCm) { CurrentRtfWriter().BeginTable(columns, widthsCm); }
void RtfBeginTable(std::initializer_list<double> widthsCm) {
  CurrentRtfWriter().BeginTable(static_cast<int>(widthsCm.size()), widthsCm.begin());
}
void RtfBeginTable(const std::vector<double>& widthsCm) { CurrentRtfWriter().BeginTable(widthsCm); }
void RtfSetHeaderRows(int on) { CurrentRtfWriter().SetHeaderRows(on); }
void RtfKeepRowWithNext() { CurrentRtfWriter().KeepRowWithNext(); }
void RtfIntCell(std::string_view format, int value) { CurrentRtfWriter().IntCell(format, value); }
void RtfFloatCell(std::string_view format, float value) { CurrentRtfWriter().FloatCell(format, value); }
void RtfDoubleCell(std::string_view format, double value) { CurrentRtfWriter().DoubleCell(format, value); }
void RtfTextCell(const grum::rtf::RtfText& text) { CurrentRtfWriter().TextCell(text); }
bool RtfPictureCell(std::string_view file, int flag, double widthCm, double heightCm) {
  return CurrentRtfWriter().PictureCell(file, flag, widthCm, heightCm);
}
void RtfEndTable() { CurrentRtfWriter().EndTable(); }
bool RtfQueryValue(std::string_view key, std::string& value) { return CurrentRtfWriter().QueryValue(key, value); }
void RtfSetOpenFailureMessage(std::string_view text) { CurrentRtfWriter().SetOpenFailureMessage(text); }
