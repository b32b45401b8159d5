#include "doceditor/qt/rtf_bridge.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QVariantList>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "doceditor/core/text_search.h"
#include "platform/rtf/symbol_font.h"

namespace grum::doceditor::qt {

namespace {

// Hidden text is shown in this grey; its own colour stays in the format.
const QColor kHiddenGrey(150, 150, 150);
constexpr double kTwipsPerPixel = 15.0;  // 96 dpi

QColor ToQColor(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
std::uint32_t FromQColor(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
std::string Str(const QByteArray& b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }

// ---- character formats -----------------------------------------------------------------------

QString FontName(const RtfDocument& m, int number) {
  const RtfFont* f = m.FontByNumber(number);
  return f ? QString::fromStdString(f->name) : QString();
}

bool IsSymbolFont(const RtfDocument& m, int font) {
  const RtfFont* f = m.FontByNumber(font);
  return f && f->IsSymbol();
}

QTextCharFormat ToQt(const RtfDocument& m, const RtfCharFormat& f, int zoom) {
  QTextCharFormat q;
  // Symbol-font text is held as the Unicode signs it stands for and shown in
  // the document's text font: whatever font answers to "Symbol" on this
  // machine may draw those signs as blanks.
  const bool symbol = IsSymbolFont(m, f.font);
  const QString family = symbol ? QString() : FontName(m, f.font);
  if (!family.isEmpty()) q.setFontFamilies(QStringList{family});
  q.setProperty(kSymbol, symbol);
  q.setFontPointSize(f.size / 2.0 * zoom / 100.0);
  q.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  q.setFontItalic(f.italic);
  q.setFontStrikeOut(f.strike);
  q.setUnderlineStyle(f.underline == RtfCharFormat::kUlWave     ? QTextCharFormat::WaveUnderline
                      : f.underline == RtfCharFormat::kUlSingle ? QTextCharFormat::SingleUnderline
                                                                : QTextCharFormat::NoUnderline);
  if (f.underline == RtfCharFormat::kUlWave) q.setUnderlineColor(Qt::red);
  q.setVerticalAlignment(f.script == RtfCharFormat::kSub     ? QTextCharFormat::AlignSubScript
                         : f.script == RtfCharFormat::kSuper ? QTextCharFormat::AlignSuperScript
                                                             : QTextCharFormat::AlignNormal);
  const auto& colours = m.Colours();
  if (f.hidden) {
    q.setForeground(kHiddenGrey);
  } else if (f.colour > 0 && static_cast<std::size_t>(f.colour) < colours.size()) {
    q.setForeground(ToQColor(colours[static_cast<std::size_t>(f.colour)]));
  }
  if (f.highlight > 0 && static_cast<std::size_t>(f.highlight) < colours.size())
    q.setBackground(ToQColor(colours[static_cast<std::size_t>(f.highlight)]));
  q.setProperty(kFontNumber, f.font);
  q.setProperty(kSizeHalfPoints, f.size);
  q.setProperty(kColourNumber, f.colour);
  q.setProperty(kHighlightNumber, f.highlight);
  q.setProperty(kHidden, f.hidden);
  return q;
}

// The Qt formats made while one model is shown: a long text has few distinct
// formats and many runs of each. Every showing of a model starts it afresh.
struct ShownFormats {
  struct Hash {
    std::size_t operator()(const RtfCharFormat& f) const {
      std::size_t h = 0;
      for (const int v : {f.font, f.size, f.colour, f.highlight, f.underline, f.script,
                          int(f.bold) | int(f.italic) << 1 | int(f.strike) << 2 | int(f.hidden) << 3})
        h = h * 1000003u ^ static_cast<std::size_t>(v);
      return h;
    }
  };
  const RtfDocument* model = nullptr;
  int zoom = 0;
  std::unordered_map<RtfCharFormat, QTextCharFormat, Hash> made;
  // The paragraph and table formats made last: a long table repeats them row after row.
  RtfParaFormat lastPara;
  QTextBlockFormat lastBlock;
  bool hasLastPara = false;
  RtfRow lastRow;  // its definitions only, no contents
  bool hasLastRow = false;
  QTextTableFormat lastTable;
};

ShownFormats& Shown() {
  thread_local ShownFormats s;
  return s;
}

void StartShowing(const RtfDocument& m, int zoom) {
  ShownFormats& s = Shown();
  s.made.clear();
  s.model = &m;
  s.zoom = zoom;
  s.hasLastPara = false;
  s.hasLastRow = false;
}

QTextCharFormat ShownFormat(const RtfDocument& m, const RtfCharFormat& f, int zoom) {
  ShownFormats& s = Shown();
  if (s.model != &m || s.zoom != zoom) return ToQt(m, f, zoom);
  auto found = s.made.find(f);
  if (found == s.made.end()) found = s.made.emplace(f, ToQt(m, f, zoom)).first;
  return found->second;
}

// What a format without a font or a size of its own is shown in: the document's default font.
struct Fallback {
  QString family;
  int size = 24;  // half points
};

Fallback FallbackOf(const QTextDocument& doc) {
  Fallback d;
  const QFont f = doc.defaultFont();
  d.family = f.families().value(0, f.family());
  if (f.pointSizeF() > 0) d.size = static_cast<int>(std::lround(f.pointSizeF() * 2.0));
  return d;
}

RtfCharFormat FromQt(RtfDocument& m, const QTextCharFormat& q, int zoom, const Fallback& fallback) {
  RtfCharFormat f;
  QString family = q.fontFamilies().toStringList().value(0);
  const int stored = q.hasProperty(kFontNumber) ? q.intProperty(kFontNumber) : -1;
  if (q.boolProperty(kSymbol)) {
    f.font = stored >= 0 && IsSymbolFont(m, stored) ? stored : m.FontNumber("Symbol");
  } else if (stored >= 0 && (family.isEmpty() || FontName(m, stored) == family) && !IsSymbolFont(m, stored)) {
    f.font = stored;
  } else {
    // Text without a face of its own is shown in the document's default font.
    if (family.isEmpty()) family = fallback.family;
    if (family.isEmpty() || family == FontName(m, m.DefaultFont())) f.font = m.DefaultFont();
    else f.font = m.FontNumber(family.toStdString());
  }
  const double pt = q.fontPointSize();
  const int hp = q.hasProperty(kSizeHalfPoints) ? q.intProperty(kSizeHalfPoints) : -1;
  // The size written is the one shown: the format's own, else the document's default.
  const int shown = pt > 0 ? static_cast<int>(std::lround(pt * 2.0 * 100.0 / zoom)) : -1;
  if (shown > 0) f.size = shown;
  else if (hp > 0) f.size = hp;
  else f.size = fallback.size;
  f.bold = q.fontWeight() >= QFont::Bold;
  f.italic = q.fontItalic();
  f.strike = q.fontStrikeOut();
  f.underline = q.underlineStyle() == QTextCharFormat::WaveUnderline ? RtfCharFormat::kUlWave
                : q.underlineStyle() != QTextCharFormat::NoUnderline || q.fontUnderline() ? RtfCharFormat::kUlSingle
                                                                                          : RtfCharFormat::kUlNone;
  f.script = q.verticalAlignment() == QTextCharFormat::AlignSubScript     ? RtfCharFormat::kSub
             : q.verticalAlignment() == QTextCharFormat::AlignSuperScript ? RtfCharFormat::kSuper
                                                                          : RtfCharFormat::kScriptNone;
  f.hidden = q.boolProperty(kHidden);
  const auto& colours = m.Colours();
  auto number = [&](const QBrush& b, int prop) {
    if (b.style() == Qt::NoBrush) return 0;
    const std::uint32_t rgb = FromQColor(b.color());
    const int n = q.hasProperty(prop) ? q.intProperty(prop) : -1;
    if (n > 0 && static_cast<std::size_t>(n) < colours.size() && colours[static_cast<std::size_t>(n)] == rgb) return n;
    return m.ColourNumber(rgb);
  };
  if (f.hidden && q.foreground().style() != Qt::NoBrush && q.foreground().color() == kHiddenGrey)
    f.colour = q.intProperty(kColourNumber);
  else
    f.colour = number(q.foreground(), kColourNumber);
  f.highlight = number(q.background(), kHighlightNumber);
  return f;
}

// ---- paragraph formats -----------------------------------------------------------------------

QByteArray SavePara(const RtfParaFormat& p) {
  std::string s = std::to_string(p.align) + ' ' + std::to_string(p.leftIndent) + ' ' + std::to_string(p.rightIndent) +
                  ' ' + std::to_string(p.firstIndent) + ' ' + std::to_string(p.spaceBefore) + ' ' +
                  std::to_string(p.spaceAfter) + ' ' + std::to_string(p.lineSpacing) + ' ' +
                  std::to_string(p.lineMult) + ' ' + std::to_string(p.style);
  for (const RtfTabStop& t : p.tabs) s += ' ' + std::to_string(t.pos) + ':' + t.kinds;
  return Bytes(s);
}

bool LoadPara(const QByteArray& b, RtfParaFormat& p) {
  const QList<QByteArray> parts = b.split(' ');
  if (parts.size() < 9) return false;
  int* fields[] = {&p.align,      &p.leftIndent, &p.rightIndent, &p.firstIndent, &p.spaceBefore,
                   &p.spaceAfter, &p.lineSpacing, &p.lineMult,   &p.style};
  for (int i = 0; i < 9; ++i) *fields[i] = parts[i].toInt();
  p.tabs.clear();
  for (qsizetype i = 9; i < parts.size(); ++i) {
    const qsizetype colon = parts[i].indexOf(':');
    if (colon < 0) continue;
    p.tabs.push_back(RtfTabStop{Str(parts[i].mid(colon + 1)), parts[i].left(colon).toInt()});
  }
  return true;
}

Qt::Alignment ToQtAlign(int a) {
  switch (a) {
    case RtfParaFormat::kCentre:
      return Qt::AlignHCenter;
    case RtfParaFormat::kRight:
      return Qt::AlignRight;
    case RtfParaFormat::kJustify:
      return Qt::AlignJustify;
    default:
      return Qt::AlignLeft;
  }
}

int FromQtAlign(Qt::Alignment a) {
  if (a & Qt::AlignHCenter) return RtfParaFormat::kCentre;
  if (a & Qt::AlignRight) return RtfParaFormat::kRight;
  if (a & Qt::AlignJustify) return RtfParaFormat::kJustify;
  return RtfParaFormat::kLeft;
}

QTextBlockFormat ToQt(const RtfParaFormat& p) {
  QTextBlockFormat b;
  b.setAlignment(ToQtAlign(p.align));
  b.setLeftMargin(p.leftIndent / kTwipsPerPixel);
  b.setRightMargin(p.rightIndent / kTwipsPerPixel);
  b.setTextIndent(p.firstIndent / kTwipsPerPixel);
  b.setTopMargin(p.spaceBefore / kTwipsPerPixel);
  b.setBottomMargin(p.spaceAfter / kTwipsPerPixel);
  if (p.lineMult && p.lineSpacing > 0) b.setLineHeight(p.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
  // Only headings carry a level: Qt starts the paragraph after one with no character format.
  if (p.style >= 1 && p.style <= 9) b.setHeadingLevel(p.style);
  QList<QTextOption::Tab> tabs;
  for (const RtfTabStop& t : p.tabs) {
    QTextOption::TabType type = QTextOption::LeftTab;
    if (t.kinds.find("\\tqr") != std::string::npos) type = QTextOption::RightTab;
    if (t.kinds.find("\\tqc") != std::string::npos) type = QTextOption::CenterTab;
    if (t.kinds.find("\\tqdec") != std::string::npos) type = QTextOption::DelimiterTab;
    tabs.append(QTextOption::Tab(t.pos / kTwipsPerPixel, type, type == QTextOption::DelimiterTab ? QChar('.') : QChar()));
  }
  b.setTabPositions(tabs);
  b.setProperty(kParaFormatBytes, SavePara(p));
  return b;
}

// ToQt of a paragraph format, the last one made reused while the same.
QTextBlockFormat ShownBlockFormat(const RtfParaFormat& p) {
  ShownFormats& s = Shown();
  if (!s.hasLastPara || !(s.lastPara == p)) {
    s.lastPara = p;
    s.lastBlock = ToQt(p);
    s.hasLastPara = true;
  }
  return s.lastBlock;
}

int Twips(double px) { return static_cast<int>(std::lround(px * kTwipsPerPixel)); }

RtfParaFormat FromQt(const QTextBlockFormat& b) {
  RtfParaFormat p;
  LoadPara(b.property(kParaFormatBytes).toByteArray(), p);
  // What the user changed in Qt wins over what was stored.
  p.align = FromQtAlign(b.alignment());
  if (Twips(b.leftMargin()) != p.leftIndent) p.leftIndent = Twips(b.leftMargin());
  if (Twips(b.rightMargin()) != p.rightIndent) p.rightIndent = Twips(b.rightMargin());
  if (Twips(b.textIndent()) != p.firstIndent) p.firstIndent = Twips(b.textIndent());
  if (Twips(b.topMargin()) != p.spaceBefore) p.spaceBefore = Twips(b.topMargin());
  if (Twips(b.bottomMargin()) != p.spaceAfter) p.spaceAfter = Twips(b.bottomMargin());
  const int level = b.headingLevel();
  if (level != (p.style >= 1 && p.style <= 9 ? p.style : 0)) p.style = level;
  if (b.lineHeightType() == QTextBlockFormat::ProportionalHeight) {
    const int sl = static_cast<int>(std::lround(b.lineHeight() * 240.0 / 100.0));
    if (sl == 240 && !p.lineMult) {
      // single spacing as Qt keeps it by default
    } else if (sl != p.lineSpacing || !p.lineMult) {
      p.lineSpacing = sl;
      p.lineMult = 1;
    }
  } else if (p.lineMult) {
    p.lineSpacing = 0;
    p.lineMult = 0;
  }
  return p;
}

// ---- text --------------------------------------------------------------------------------------

QString ToQtText(const std::string& utf8, bool symbol) {
  std::u32string t = ToU32(utf8);
  if (symbol)
    for (char32_t& c : t) c = SymbolToUnicode(c);
  return QString::fromStdU32String(t);
}

std::string FromQtText(const QString& s, bool symbol) {
  std::u32string t = s.toStdU32String();
  if (symbol)
    for (char32_t& c : t) c = UnicodeToSymbol(c);
  return ToUtf8(t);
}

// The paragraph's items from `first` on.
void InsertItems(const RtfDocument& m, const RtfParagraph& p, QTextCursor& c, int zoom, std::size_t first = 0) {
  for (std::size_t i = first; i < p.items.size(); ++i) {
    const RtfItem& it = p.items[i];
    if (it.kind == RtfItem::kText) {
      c.insertText(ToQtText(it.text, IsSymbolFont(m, it.format.font)), ShownFormat(m, it.format, zoom));
    } else {
      QTextCharFormat o = c.charFormat();
      o.setObjectType(kOpaqueObjectType);
      o.setProperty(kOpaqueBytes, Bytes(it.text));
      c.insertText(QString(QChar::ObjectReplacementCharacter), o);
    }
  }
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool HasWord(const std::string& s, std::string_view word) {
  for (std::size_t at = s.find(word); at != std::string::npos; at = s.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if (end >= s.size() || !std::isalpha(static_cast<unsigned char>(s[end]))) return true;
  }
  return false;
}

// What a "{\listtext …}" group shows: its text without control words, a
// character given as a hex byte or an escape counting as one mark.
std::string ListTextLabel(const std::string& g) {
  std::string out;
  std::size_t i = std::string_view("{\\listtext").size();
  while (i < g.size()) {
    const char c = g[i];
    if (c == '\\' && i + 1 < g.size() && std::isalpha(static_cast<unsigned char>(g[i + 1]))) {
      for (++i; i < g.size() && std::isalpha(static_cast<unsigned char>(g[i])); ++i) {
      }
      if (i < g.size() && g[i] == '-') ++i;
      while (i < g.size() && std::isdigit(static_cast<unsigned char>(g[i]))) ++i;
      if (i < g.size() && g[i] == ' ') ++i;
    } else if (c == '\\') {
      out += '*';
      i += i + 1 < g.size() && g[i + 1] == '\'' ? 4 : 2;
    } else {
      if (c != '{' && c != '}' && c != '\r' && c != '\n') out += c;
      ++i;
    }
  }
  const std::size_t from = out.find_first_not_of(' '), to = out.find_last_not_of(' ');
  return from == std::string::npos ? std::string() : out.substr(from, to - from + 1);
}

// A numbering label without what follows its number ("2." and "2)" are 2).
std::string LabelNumber(std::string label) {
  while (!label.empty() && (label.back() == '.' || label.back() == ')')) label.pop_back();
  return label;
}

// The kind of numbering a list text shows: a number, a letter, a roman
// number, else a bullet.
int ListTextKind(const std::string& g) {
  const std::string label = LabelNumber(ListTextLabel(g));
  if (label.empty()) return 1;
  auto all = [&](auto test) {
    return std::all_of(label.begin(), label.end(), [&](char ch) { return test(static_cast<unsigned char>(ch)); });
  };
  if (all([](unsigned char ch) { return std::isdigit(ch) != 0; })) return 2;
  const bool lower = all([](unsigned char ch) { return std::islower(ch) != 0; });
  const bool upper = all([](unsigned char ch) { return std::isupper(ch) != 0; });
  // A lone "i" starts a roman list far more often than it is a ninth letter.
  if (label.size() == 1 && (lower || upper) && label != "i" && label != "I") return lower ? 3 : 4;
  if (lower && label.find_first_not_of("ivxlcdm") == std::string::npos) return 5;
  if (upper && label.find_first_not_of("IVXLCDM") == std::string::npos) return 6;
  return 1;
}

// A list word a word processor writes after the list text: level and list number.
bool IsListWord(const RtfItem& it) {
  for (std::string_view w : {"\\ilvl", "\\ls"})
    if (StartsWith(it.text, w) && it.text.size() > w.size() &&
        (std::isdigit(static_cast<unsigned char>(it.text[w.size()])) || it.text[w.size()] == '-'))
      return true;
  return false;
}

// The numbering of a paragraph from its leading "{\pntext …}" and
// "{\*\pn …}" groups, or from a leading "{\listtext …}" group and the list
// words after it: the kind (0 when there is none) and how many items they are.
int NumberingOf(const RtfParagraph& p, std::size_t& leading) {
  leading = 0;
  if (!p.items.empty() && p.items[0].kind == RtfItem::kOpaque && StartsWith(p.items[0].text, "{\\listtext")) {
    leading = 1;
    while (leading < p.items.size() && p.items[leading].kind == RtfItem::kOpaque && IsListWord(p.items[leading]))
      ++leading;
    return ListTextKind(p.items[0].text);
  }
  int kind = 0;
  for (std::size_t i = 0; i < p.items.size() && i < 2; ++i) {
    const RtfItem& it = p.items[i];
    if (it.kind != RtfItem::kOpaque) break;
    if (StartsWith(it.text, "{\\pntext")) {
      leading = i + 1;
    } else if (StartsWith(it.text, "{\\*\\pn") && !StartsWith(it.text, "{\\*\\pnseclvl")) {
      const std::string& t = it.text;
      kind = HasWord(t, "\\pnlvlblt") ? 1
             : HasWord(t, "\\pndec")  ? 2
             : HasWord(t, "\\pnlcltr") ? 3
             : HasWord(t, "\\pnucltr") ? 4
             : HasWord(t, "\\pnlcrm")  ? 5
             : HasWord(t, "\\pnucrm")  ? 6
                                        : 0;
      if (kind == 0) return 0;
      leading = i + 1;
    } else {
      break;
    }
  }
  if (kind == 0) leading = 0;
  return kind;
}

QTextListFormat::Style ListStyle(int kind) {
  switch (kind) {
    case 2: return QTextListFormat::ListDecimal;
    case 3: return QTextListFormat::ListLowerAlpha;
    case 4: return QTextListFormat::ListUpperAlpha;
    case 5: return QTextListFormat::ListLowerRoman;
    case 6: return QTextListFormat::ListUpperRoman;
    default: return QTextListFormat::ListDisc;
  }
}

// Makes the cursor's block a list item when the paragraph begins with
// numbering groups (joining the list of the block before it when that is of
// the same kind); returns how many items the groups are.
std::size_t MakeListItem(const RtfParagraph& p, QTextCursor& c) {
  std::size_t leading = 0;
  const int kind = NumberingOf(p, leading);
  if (kind == 0) return 0;
  // Qt draws the number left of the first line: the line starts at the hanging indent.
  QTextBlockFormat bf = c.blockFormat();
  QVariantList groups;
  for (std::size_t i = 0; i < leading; ++i) groups.append(Bytes(p.items[i].text));
  bf.setProperty(kListBytes, groups);
  bf.setProperty(kListFirstIndent, p.format.firstIndent);
  bf.setTextIndent(0);
  c.setBlockFormat(bf);
  const QTextBlock prev = c.block().previous();
  QTextList* list = prev.isValid() ? prev.textList() : nullptr;
  if (list && ListKind(prev) == kind) {
    list->add(c.block());
  } else {
    QTextListFormat lf;
    lf.setStyle(ListStyle(kind));
    lf.setIndent(0);
    lf.setNumberSuffix(QStringLiteral("."));
    c.createList(lf);
    // createList sets the block's indent: the stored margins stay.
    QTextBlockFormat keep = c.blockFormat();
    keep.setIndent(0);
    keep.setLeftMargin(bf.leftMargin());
    keep.setTextIndent(0);
    c.setBlockFormat(keep);
  }
  return leading;
}

// Whether a paragraph's mark has the format of its last text.
bool MarkFollowsText(const RtfParagraph& p) {
  for (auto it = p.items.rbegin(); it != p.items.rend(); ++it)
    if (it->kind == RtfItem::kText) return it->format == p.markFormat;
  return false;
}

// `plainBlock`: the cursor's block has Qt's empty block format (a new table
// cell's), which reads back as the default paragraph format.
// `formatsSet`: the cursor's block was made with the paragraph's block and mark formats.
void SetParagraph(const RtfDocument& m, const RtfParagraph& p, QTextCursor& c, int zoom, bool isLastTop,
                  bool plainBlock = false, bool formatsSet = false) {
  const bool unended = isLastTop && !p.ended;
  if (formatsSet) {
    c.setCharFormat(ShownFormat(m, p.markFormat, zoom));
    InsertItems(m, p, c, zoom, MakeListItem(p, c));
    return;
  }
  if (unended || !plainBlock || !(p.format == RtfParaFormat{})) {
    QTextBlockFormat bf = ShownBlockFormat(p.format);
    if (unended) bf.setProperty(kUnended, true);
    c.setBlockFormat(bf);
  }
  const QTextCharFormat mark = ShownFormat(m, p.markFormat, zoom);
  // A new cell's mark in the format of the text before it is left unset: it
  // reads back so (TableToRows), and a long table keeps one format less per row.
  if (!(plainBlock && MarkFollowsText(p))) c.setBlockCharFormat(mark);
  c.setCharFormat(mark);
  InsertItems(m, p, c, zoom, MakeListItem(p, c));
}

QByteArray SaveChar(const RtfCharFormat& f) {
  return Bytes(std::to_string(f.font) + ' ' + std::to_string(f.size) + ' ' + std::to_string(f.colour) + ' ' +
               std::to_string(f.highlight) + ' ' + std::to_string(f.bold) + ' ' + std::to_string(f.italic) + ' ' +
               std::to_string(f.strike) + ' ' + std::to_string(f.hidden) + ' ' + std::to_string(f.underline) + ' ' +
               std::to_string(f.script));
}

RtfCharFormat LoadChar(const QByteArray& b) {
  RtfCharFormat f;
  const QList<QByteArray> p = b.split(' ');
  if (p.size() < 10) return f;
  f.font = p[0].toInt();
  f.size = p[1].toInt();
  f.colour = p[2].toInt();
  f.highlight = p[3].toInt();
  f.bold = p[4].toInt() != 0;
  f.italic = p[5].toInt() != 0;
  f.strike = p[6].toInt() != 0;
  f.hidden = p[7].toInt() != 0;
  f.underline = p[8].toInt();
  f.script = p[9].toInt();
  return f;
}

// Whether two rows get the same table format.
bool SameRowFormat(const RtfRow& a, const RtfRow& b) {
  if (a.def != b.def || a.tail != b.tail || !(a.endFormat == b.endFormat) || a.cells.size() != b.cells.size())
    return false;
  for (std::size_t k = 0; k < a.cells.size(); ++k)
    if (a.cells[k].right != b.cells[k].right || a.cells[k].def != b.cells[k].def) return false;
  return true;
}

QTextTableFormat RowFormat(const RtfDocument& m, const RtfRow& r) {
  ShownFormats& s = Shown();
  if (s.hasLastRow && SameRowFormat(s.lastRow, r)) return s.lastTable;
  QTextTableFormat tf;
  tf.setBorder(1);
  tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  tf.setCellSpacing(0);
  tf.setCellPadding(2);
  tf.setMargin(0);
  QList<QTextLength> widths;
  QVariantList defs, rights;
  int left = 0;
  for (const RtfCell& cell : r.cells) {
    widths.append(QTextLength(QTextLength::FixedLength, std::max(1, cell.right - left) / kTwipsPerPixel));
    left = cell.right;
    defs.append(Bytes(cell.def));
    rights.append(cell.right);
  }
  tf.setColumnWidthConstraints(widths);
  tf.setProperty(kRowDef, Bytes(r.def));
  tf.setProperty(kRowTail, Bytes(r.tail));
  tf.setProperty(kCellDefs, defs);
  tf.setProperty(kCellRights, rights);
  tf.setProperty(kRowEndFormat, SaveChar(r.endFormat));
  tf.setProperty(kRowEndFont, FontName(m, r.endFormat.font));
  s.lastRow.def = r.def;
  s.lastRow.tail = r.tail;
  s.lastRow.endFormat = r.endFormat;
  s.lastRow.cells.clear();
  for (const RtfCell& cell : r.cells) {
    RtfCell d;
    d.def = cell.def;
    d.right = cell.right;
    s.lastRow.cells.push_back(std::move(d));
  }
  s.hasLastRow = true;
  s.lastTable = tf;
  return tf;
}

void InsertRow(const RtfDocument& m, const RtfRow& r, QTextCursor& c, int zoom) {
  const int n = std::max<int>(1, static_cast<int>(r.cells.size()));
  QTextTable* table = c.insertTable(1, n, RowFormat(m, r));
  for (int k = 0; k < static_cast<int>(r.cells.size()); ++k) {
    QTextCursor cc = table->cellAt(0, k).firstCursorPosition();
    const auto& paras = r.cells[static_cast<std::size_t>(k)].paragraphs;
    for (std::size_t i = 0; i < paras.size(); ++i) {
      if (i > 0) cc.insertBlock();
      SetParagraph(m, paras[i], cc, zoom, false, i == 0);
    }
  }
  c.setPosition(table->lastPosition() + 1);
}

// Whether `p` is a paragraph of `first`'s formats holding at most one text, in its mark's format, without
// a character Qt takes as a block's end; if so, its text is added to `run` (after a paragraph separator
// unless `run` is empty).
bool PlainAlike(const RtfDocument& m, const RtfParagraph& first, const RtfParagraph& p, QString& run) {
  if (p.items.size() > 1 || !(p.format == first.format) || !(p.markFormat == first.markFormat)) return false;
  QString text;
  if (!p.items.empty()) {
    const RtfItem& it = p.items.front();
    if (it.kind != RtfItem::kText || !(it.format == p.markFormat)) return false;
    text = ToQtText(it.text, IsSymbolFont(m, it.format.font));
    for (const QChar ch : text)
      if (ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator || ch == QChar(0xfdd0) || ch == QChar(0xfdd1))
        return false;
  }
  if (&p != &first) run += QChar::ParagraphSeparator;
  run += text;
  return true;
}

bool AnyNumbered(const RtfDocument& m) {
  auto Numbered = [](const RtfParagraph& p) {
    std::size_t leading = 0;
    return NumberingOf(p, leading) > 0;
  };
  for (const RtfBlock& b : m.blocks) {
    if (!b.isRow) {
      if (Numbered(b.paragraph)) return true;
      continue;
    }
    for (const RtfCell& cell : b.row.cells)
      for (const RtfParagraph& p : cell.paragraphs)
        if (Numbered(p)) return true;
  }
  return false;
}

void Insert(const RtfDocument& m, QTextCursor& c, int zoom, bool freeBlock) {
  QTextBlockFormat joiner;
  joiner.setProperty(kJoiner, true);
  bool afterRow = false;  // the cursor's block is the joiner behind a row
  // A paragraph's block made with its formats at once: one change of the document instead of three. Not
  // where lists are made, since a block made after a list item stays in its list.
  const bool direct = !AnyNumbered(m);
  for (std::size_t i = 0; i < m.blocks.size(); ++i) {
    const RtfBlock& b = m.blocks[i];
    if (!freeBlock && direct && !b.isRow) {
      const bool last = i + 1 == m.blocks.size();
      QTextBlockFormat bf = ShownBlockFormat(b.paragraph.format);
      if (last && !b.paragraph.ended) bf.setProperty(kUnended, true);
      const QTextCharFormat mark = ShownFormat(m, b.paragraph.markFormat, zoom);
      c.insertBlock(bf, mark);
      afterRow = false;
      // Paragraphs alike, each at most one text in its mark's format, go in as one text: Qt makes a block at
      // each paragraph separator in the block format and the text's format, as each would be made alone.
      QString run;
      std::size_t end = i;
      if (!last && PlainAlike(m, b.paragraph, b.paragraph, run))
        while (end + 2 < m.blocks.size() && !m.blocks[end + 1].isRow &&
               PlainAlike(m, b.paragraph, m.blocks[end + 1].paragraph, run))
          ++end;
      if (end == i) {
        SetParagraph(m, b.paragraph, c, zoom, last, false, true);
        continue;
      }
      c.insertText(run, mark);
      i = end;
      continue;
    }
    if (!freeBlock) c.insertBlock();
    if (b.isRow) {
      if (!afterRow) c.setBlockFormat(joiner);
      InsertRow(m, b.row, c, zoom);
      c.setBlockFormat(joiner);
      freeBlock = true;
      afterRow = true;
    } else {
      SetParagraph(m, b.paragraph, c, zoom, i + 1 == m.blocks.size());
      freeBlock = false;
      afterRow = false;
    }
  }
}

// The numbering groups of a paragraph in a list, as read when its number is
// still the same, else written anew.
void ListGroups(RtfDocument& m, const QTextBlock& block, RtfParagraph& p) {
  const int kind = ListKind(block);
  if (kind == 0) return;
  const QTextBlockFormat bf = block.blockFormat();
  if (bf.hasProperty(kListFirstIndent)) p.format.firstIndent = bf.intProperty(kListFirstIndent);
  int font = p.markFormat.font;
  for (const RtfItem& it : p.items)
    if (it.kind == RtfItem::kText) {
      font = it.format.font;
      break;
    }
  // Appended rather than prefixed: GCC 12 warns falsely (-Wstringop-overflow)
  // on a char literal put before a moved string.
  std::string label(1, ' ');
  label += ListLabel(block).toStdString();
  label += "\\tab}";
  // Unchanged groups are written as they were read.
  RtfParagraph was;
  for (const QVariant& v : bf.property(kListBytes).toList()) {
    RtfItem g;
    g.kind = RtfItem::kOpaque;
    g.text = Str(v.toByteArray());
    was.items.push_back(std::move(g));
  }
  std::size_t leading = 0;
  if (!was.items.empty() && NumberingOf(was, leading) == kind && leading == was.items.size()) {
    bool sameNumber = kind == 1;
    for (const RtfItem& g : was.items)
      if (StartsWith(g.text, "{\\pntext"))
        sameNumber = sameNumber || g.text == "{\\pntext\\f" + std::to_string(font) + label;
      else if (StartsWith(g.text, "{\\listtext"))
        sameNumber = sameNumber || LabelNumber(ListTextLabel(g.text)) == LabelNumber(ListLabel(block).trimmed().toStdString());
    if (sameNumber) {
      p.items.insert(p.items.begin(), was.items.begin(), was.items.end());
      return;
    }
  }
  std::vector<RtfItem> groups(2);
  for (RtfItem& g : groups) g.kind = RtfItem::kOpaque;
  if (kind == 1) {
    const std::string f = std::to_string(m.FontNumber("Symbol"));
    groups[0].text = "{\\pntext\\f" + f + "\\'b7\\tab}";
    groups[1].text = "{\\*\\pn\\pnlvlblt\\pnf" + f + "\\pnindent0{\\pntxtb\\'b7}}";
  } else {
    static const char* const kWords[] = {"", "", "\\pndec", "\\pnlcltr", "\\pnucltr", "\\pnlcrm", "\\pnucrm"};
    const std::string f = std::to_string(font);
    groups[0].text = "{\\pntext\\f" + f + label;
    groups[1].text = "{\\*\\pn\\pnlvlbody\\pnf" + f + "\\pnindent0\\pnstart1" + kWords[kind] + "{\\pntxta .}}";
  }
  p.items.insert(p.items.begin(), groups.begin(), groups.end());
}

// The formats a reading of the document has met, by Qt's format index: a
// long text has few distinct formats and many runs of each.
struct ReadFormats {
  Fallback fallback;
  int zoom = 100;
  std::unordered_map<int, RtfParaFormat> paras;
  std::unordered_map<int, RtfCharFormat> chars;
  std::unordered_set<int> objects;  // indexes of kept groups' and words' formats
};

const RtfCharFormat& CharOf(RtfDocument& m, ReadFormats& r, int index, const QTextCharFormat& q) {
  auto found = r.chars.find(index);
  if (found == r.chars.end()) found = r.chars.emplace(index, FromQt(m, q, r.zoom, r.fallback)).first;
  return found->second;
}

void BlockToParagraph(RtfDocument& m, const QTextBlock& block, RtfParagraph& p, ReadFormats& r) {
  const int paraIndex = block.blockFormatIndex();
  auto para = r.paras.find(paraIndex);
  if (para == r.paras.end()) para = r.paras.emplace(paraIndex, FromQt(block.blockFormat())).first;
  p.format = para->second;
  p.markFormat = CharOf(m, r, block.charFormatIndex(), block.charFormat());
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment frag = it.fragment();
    if (!frag.isValid()) continue;
    const int index = frag.charFormatIndex();
    const QString text = frag.text();
    if (r.objects.count(index) || (!r.chars.count(index) && frag.charFormat().objectType() == kOpaqueObjectType)) {
      r.objects.insert(index);
      const QTextCharFormat cf = frag.charFormat();
      for (qsizetype k = 0; k < text.size(); ++k) {
        RtfItem o;
        o.kind = RtfItem::kOpaque;
        o.text = Str(cf.property(kOpaqueBytes).toByteArray());
        if (!o.text.empty()) p.items.push_back(std::move(o));
      }
      continue;
    }
    RtfItem t;
    t.format = CharOf(m, r, index, frag.charFormat());
    QString clean = text;
    clean.replace(QChar::ObjectReplacementCharacter, QString());
    t.text = FromQtText(clean, IsSymbolFont(m, t.format.font));
    if (t.text.empty()) continue;
    if (!p.items.empty() && p.items.back().kind == RtfItem::kText && p.items.back().format == t.format)
      p.items.back().text += t.text;
    else
      p.items.push_back(std::move(t));
  }
  ListGroups(m, block, p);
}

void TableToRows(RtfDocument& m, QTextTable* t, ReadFormats& formats) {
  const QTextTableFormat tf = t->format();
  const QVariantList defs = tf.property(kCellDefs).toList();
  const QVariantList rights = tf.property(kCellRights).toList();
  const QList<QTextLength> widths = tf.columnWidthConstraints();
  // A table that came without widths (pasted HTML) gets the columns it is
  // shown with: an equal share of what the fixed and relative ones leave of
  // the text's width.
  const double textPx = t->document()->textWidth() > 0 ? t->document()->textWidth() : 9354 / kTwipsPerPixel;
  auto givenPx = [&](int k) {
    if (k >= widths.size() || widths[k].rawValue() <= 0) return -1.0;
    if (widths[k].type() == QTextLength::FixedLength) return widths[k].rawValue();
    if (widths[k].type() == QTextLength::PercentageLength) return textPx * widths[k].rawValue() / 100;
    return -1.0;
  };
  double given = 0;
  int open = 0;
  for (int k = 0; k < t->columns(); ++k) {
    if (givenPx(k) >= 0) given += givenPx(k);
    else ++open;
  }
  const double sharePx = open == 0 ? 0 : std::max(textPx - given, textPx / 2) / open;
  auto columnPx = [&](int k) { return givenPx(k) >= 0 ? givenPx(k) : sharePx; };
  for (int r = 0; r < t->rows(); ++r) {
    RtfBlock b;
    b.isRow = true;
    b.row.def = Str(tf.property(kRowDef).toByteArray());
    b.row.tail = Str(tf.property(kRowTail).toByteArray());
    b.row.endFormat = LoadChar(tf.property(kRowEndFormat).toByteArray());
    // A row inserted from another text: its font by name.
    if (const QString font = tf.property(kRowEndFont).toString();
        !font.isEmpty() && FontName(m, b.row.endFormat.font) != font)
      b.row.endFormat.font = m.FontNumber(font.toStdString());
    int left = 0;
    for (int k = 0; k < t->columns(); ++k) {
      const QTextTableCell qc = t->cellAt(r, k);
      // A cell spanning columns is one cell, as wide as its columns; the
      // columns it covers give no cells of their own.
      if (qc.isValid() && qc.column() != k) continue;
      const int last = std::min(k + (qc.isValid() ? std::max(1, qc.columnSpan()) : 1), t->columns()) - 1;
      RtfCell cell;
      if (k < defs.size()) cell.def = Str(defs[k].toByteArray());
      // The stored edge unless the column's width was changed in the editor.
      const int storedRight = last < rights.size() ? rights[last].toInt() : -1;
      const int storedLeft = k == 0 ? 0 : (k - 1 < rights.size() ? rights[k - 1].toInt() : -1);
      double px = 0;
      for (int j = k; j <= last; ++j) px += columnPx(j);
      const int w = std::max(1, Twips(px));
      if (storedRight >= 0 && storedLeft >= 0 &&
          (w == std::max(1, storedRight - storedLeft)))
        cell.right = left + (storedRight - storedLeft);
      else
        cell.right = left + w;
      left = cell.right;
      // A cell spanning rows shows its text once, in its first row.
      if (qc.isValid() && qc.row() != r) {
        cell.paragraphs.emplace_back();
        b.row.cells.push_back(std::move(cell));
        continue;
      }
      for (QTextFrame::iterator it = qc.begin(); !it.atEnd(); ++it) {
        const QTextBlock blk = it.currentBlock();
        if (!blk.isValid()) continue;
        RtfParagraph p;
        BlockToParagraph(m, blk, p, formats);
        // A cell's mark that was never given a format of its own follows its text.
        if (!blk.charFormat().hasProperty(kSizeHalfPoints))
          for (auto it = p.items.rbegin(); it != p.items.rend(); ++it)
            if (it->kind == RtfItem::kText) {
              p.markFormat = it->format;
              break;
            }
        p.ended = true;
        cell.paragraphs.push_back(std::move(p));
      }
      if (cell.paragraphs.empty()) cell.paragraphs.emplace_back();
      cell.paragraphs.back().ended = false;
      b.row.cells.push_back(std::move(cell));
    }
    m.blocks.push_back(std::move(b));
  }
}

}  // namespace

char32_t SymbolToUnicode(char32_t c) {
  return c < 256 ? grum::rtf::SymbolFontToUnicode(static_cast<unsigned char>(c)) : c;
}

char32_t UnicodeToSymbol(char32_t c) {
  // A code that stands for itself has no sign to find.
  for (char32_t s = 0x20; s < 256; ++s)
    if (SymbolToUnicode(s) == c && SymbolToUnicode(s) != s) return s;
  return c;
}

QString SymbolCaption(char32_t code) {
  char32_t u = SymbolToUnicode(code);
  // The sans-serif signs look like the serif ones.
  if (u >= 0xF0E2 && u <= 0xF0E4) u = SymbolToUnicode(code - 0x10);
  return QString::fromStdU32String(std::u32string(1, u));
}

int ListKind(const QTextBlock& block) {
  const QTextList* l = block.textList();
  if (!l) return 0;
  switch (l->format().style()) {
    case QTextListFormat::ListDecimal: return 2;
    case QTextListFormat::ListLowerAlpha: return 3;
    case QTextListFormat::ListUpperAlpha: return 4;
    case QTextListFormat::ListLowerRoman: return 5;
    case QTextListFormat::ListUpperRoman: return 6;
    default: return 1;
  }
}

QString ListLabel(const QTextBlock& block) {
  const QTextList* l = block.textList();
  if (!l) return QString();
  const int n = l->itemNumber(block) + 1;
  auto roman = [](int v) {
    static const std::pair<int, const char*> kParts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                         {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                         {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
    QString r;
    for (auto [value, text] : kParts)
      for (; v >= value; v -= value) r += QLatin1String(text);
    return r;
  };
  auto letters = [](int v) {
    QString r;
    for (; v > 0; v = (v - 1) / 26) r.prepend(QChar('a' + (v - 1) % 26));
    return r;
  };
  switch (ListKind(block)) {
    case 2: return QString::number(n) + '.';
    case 3: return letters(n) + '.';
    case 4: return letters(n).toUpper() + '.';
    case 5: return roman(n) + '.';
    case 6: return roman(n).toUpper() + '.';
    default: return QString(QChar(0x2022));
  }
}

QString OpaqueLabel(const std::string& bytes) {
  if (bytes.empty() || bytes[0] != '{') return QString();
  if (bytes.find("\\pict") != std::string::npos && bytes.find("\\object") == std::string::npos) return "Bild";
  if (bytes.find("\\object") != std::string::npos) return "Objekt";
  if (bytes.find("\\field") != std::string::npos) return "Feld";
  return "RTF";
}

namespace {

// The size of the style sheet's "Normal" style (\s0, or the first style
// without a number) in half-points; 0 when the header names none.
int NormalStyleSize(std::string_view header) {
  const std::size_t sheet = header.find("{\\stylesheet");
  if (sheet == std::string_view::npos) return 0;
  const std::size_t open = header.find('{', sheet + 1);
  const std::size_t end = open == std::string_view::npos ? open : header.find_first_of(";}", open + 1);
  if (end == std::string_view::npos) return 0;
  const std::string_view style = header.substr(open, end - open);
  for (std::size_t at = style.find("\\s"); at != std::string_view::npos; at = style.find("\\s", at + 2))
    if (at + 2 < style.size() && std::isdigit(static_cast<unsigned char>(style[at + 2])) &&
        !(style[at + 2] == '0' && (at + 3 >= style.size() || !std::isdigit(static_cast<unsigned char>(style[at + 3])))))
      return 0;  // the first style is another one
  for (std::size_t at = style.find("\\fs"); at != std::string_view::npos; at = style.find("\\fs", at + 3)) {
    int v = 0;
    std::size_t i = at + 3;
    for (; i < style.size() && std::isdigit(static_cast<unsigned char>(style[i])) && v < 100000; ++i)
      v = v * 10 + (style[i] - '0');
    if (i > at + 3) return v;
  }
  return 0;
}

}  // namespace

void SetDefaultFont(const RtfDocument& model, QTextDocument& doc) {
  // The document's default face in the size of its first paragraph (RTF's
  // 12 pt when it has none). The 2 pt spacers between the variable sheet's
  // tables are no text: a text of those tables alone takes the size of its
  // "Normal" style, as the text written after them.
  int size = 0;
  bool rows = false;
  for (const RtfBlock& b : model.blocks) {
    rows = rows || b.isRow;
    if (b.isRow) continue;
    const auto text = std::find_if(b.paragraph.items.begin(), b.paragraph.items.end(),
                                   [](const RtfItem& it) { return it.kind == RtfItem::kText; });
    if (text == b.paragraph.items.end() && b.paragraph.markFormat.size > 0 && b.paragraph.markFormat.size < 6) continue;
    size = text != b.paragraph.items.end() ? text->format.size : b.paragraph.markFormat.size;
    break;
  }
  if (size <= 0 && rows) size = NormalStyleSize(model.Header());
  if (size <= 0) size = 24;
  QFont f = doc.defaultFont();
  const QString family = IsSymbolFont(model, model.DefaultFont()) ? QString() : FontName(model, model.DefaultFont());
  if (!family.isEmpty()) f.setFamilies(QStringList{family});
  f.setPointSizeF(std::clamp(size, 2, 3276) / 2.0);
  // A new default font lays the whole text out anew.
  if (!(f == doc.defaultFont())) doc.setDefaultFont(f);
}

void ModelToDocument(const RtfDocument& model, QTextDocument& doc, int zoom) {
  StartShowing(model, zoom);
  doc.clear();
  SetDefaultFont(model, doc);
  QTextCursor c(&doc);
  c.beginEditBlock();
  if (model.blocks.empty()) {
    QTextBlockFormat joiner;
    joiner.setProperty(kJoiner, true);
    c.setBlockFormat(joiner);
  }
  Insert(model, c, zoom, true);
  c.endEditBlock();
}

void InsertModel(const RtfDocument& model, QTextCursor& c, int zoom) {
  StartShowing(model, zoom);
  // The first paragraph joins the one at the cursor; a row gets its own
  // blocks around it, marked so that they read back as nothing while empty.
  QTextBlockFormat joiner;
  joiner.setProperty(kJoiner, true);
  c.beginEditBlock();
  c.removeSelectedText();
  int before = -1;  // where a first row went before a paragraph
  bool afterRow = false;
  for (std::size_t i = 0; i < model.blocks.size(); ++i) {
    const RtfBlock& b = model.blocks[i];
    if (b.isRow) {
      // At the start of a paragraph the row goes before it.
      if (i == 0 && c.atBlockStart()) before = c.position();
      c.insertBlock();
      c.mergeBlockFormat(joiner);
      InsertRow(model, b.row, c, zoom);
      c.mergeBlockFormat(joiner);
      afterRow = true;
      continue;
    }
    const RtfParagraph& p = b.paragraph;
    if (i > 0 && !afterRow) c.insertBlock();
    std::size_t numbering = 0;
    if (i > 0) {
      c.setBlockFormat(ToQt(p.format));
      c.setBlockCharFormat(ShownFormat(model, p.markFormat, zoom));
      numbering = MakeListItem(p, c);
    } else if (std::size_t groups = 0; NumberingOf(p, groups) > 0) {
      // Joining a paragraph: numbered only at its start, the groups never shown as text.
      numbering = c.atBlockStart() ? MakeListItem(p, c) : groups;
    }
    InsertItems(model, p, c, zoom, numbering);
    afterRow = false;
    // A closed last paragraph ends here, unless the document ends here anyway.
    if (p.ended && i + 1 == model.blocks.size() && !(c.atEnd() && !c.block().next().isValid())) c.insertBlock();
  }
  // The block the split leaves in front of that row is a joiner, not an
  // empty paragraph.
  if (before >= 0)
    if (QTextBlock blk = c.document()->findBlock(before); blk.isValid() && blk.text().isEmpty())
      QTextCursor(blk).mergeBlockFormat(joiner);
  c.endEditBlock();
}

namespace {

// Where a block of the model stands in the document DocumentToModel read it from.
struct BlockPlace {
  QTextBlock paragraph;        // a paragraph of the root frame
  QTextTable* table = nullptr;  // or a table's row
  int row = 0;
};

std::vector<BlockPlace> PlacesOf(const QTextDocument& doc) {
  std::vector<BlockPlace> places;
  for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
    if (QTextFrame* f = it.currentFrame()) {
      if (auto* t = qobject_cast<QTextTable*>(f))
        for (int r = 0; r < t->rows(); ++r) places.push_back(BlockPlace{QTextBlock(), t, r});
      continue;
    }
    const QTextBlock blk = it.currentBlock();
    if (!blk.isValid()) continue;
    if (blk.blockFormat().boolProperty(kJoiner) && blk.text().isEmpty()) continue;
    places.push_back(BlockPlace{blk, nullptr, 0});
  }
  return places;
}

bool Numbered(const RtfParagraph& p) {
  std::size_t leading = 0;
  return NumberingOf(p, leading) > 0;
}

// Whether `now` can take the place of `was` by rewriting its paragraphs or its cells' contents.
bool SameShape(const RtfBlock& was, const RtfBlock& now, const BlockPlace& place, bool last) {
  if (was.isRow != now.isRow || (place.table != nullptr) != was.isRow) return false;
  if (!was.isRow) {
    if (was == now) return true;
    // The last paragraph's open end is a property of its block: kept alike.
    return (!last || was.paragraph.ended == now.paragraph.ended) && !Numbered(was.paragraph) &&
           !Numbered(now.paragraph) && !place.paragraph.textList();
  }
  const RtfRow& a = was.row;
  const RtfRow& b = now.row;
  if (a.def != b.def || a.tail != b.tail || !(a.endFormat == b.endFormat) || a.cells.size() != b.cells.size() ||
      place.table->columns() != static_cast<int>(b.cells.size()))
    return false;
  for (std::size_t k = 0; k < a.cells.size(); ++k) {
    if (a.cells[k].def != b.cells[k].def || a.cells[k].right != b.cells[k].right) return false;
    for (const RtfParagraph& p : b.cells[k].paragraphs)
      if (Numbered(p)) return false;
  }
  return true;
}

}  // namespace

std::vector<int> ModelBlockPositions(const QTextDocument& doc) {
  std::vector<int> starts;
  for (const BlockPlace& p : PlacesOf(doc))
    starts.push_back(p.table ? p.table->cellAt(p.row, 0).firstPosition() : p.paragraph.position());
  return starts;
}

bool UpdateDocument(const RtfDocument& was, const RtfDocument& now, QTextDocument& doc, int zoom) {
  if (was.blocks.size() != now.blocks.size()) return false;
  const std::vector<BlockPlace> places = PlacesOf(doc);
  if (places.size() != was.blocks.size()) return false;
  for (std::size_t i = 0; i < places.size(); ++i)
    if (!SameShape(was.blocks[i], now.blocks[i], places[i], i + 1 == places.size())) return false;
  SetDefaultFont(now, doc);
  StartShowing(now, zoom);
  QTextCursor c(&doc);
  c.beginEditBlock();
  for (std::size_t i = 0; i < places.size(); ++i) {
    const RtfBlock& a = was.blocks[i];
    const RtfBlock& b = now.blocks[i];
    if (a == b) continue;
    if (!b.isRow) {
      const QTextBlock& blk = places[i].paragraph;
      c.setPosition(blk.position());
      c.setPosition(blk.position() + blk.length() - 1, QTextCursor::KeepAnchor);
      c.removeSelectedText();
      SetParagraph(now, b.paragraph, c, zoom, i + 1 == now.blocks.size());
      continue;
    }
    for (std::size_t k = 0; k < b.row.cells.size(); ++k) {
      if (a.row.cells[k].paragraphs == b.row.cells[k].paragraphs) continue;
      const QTextTableCell cell = places[i].table->cellAt(places[i].row, static_cast<int>(k));
      c.setPosition(cell.firstPosition());
      c.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
      c.removeSelectedText();
      const auto& paras = b.row.cells[k].paragraphs;
      for (std::size_t n = 0; n < paras.size(); ++n) {
        if (n > 0) c.insertBlock();
        SetParagraph(now, paras[n], c, zoom, false);
      }
    }
  }
  c.endEditBlock();
  return true;
}

void DocumentToModel(const QTextDocument& doc, RtfDocument& m, int zoom) {
  m.blocks.clear();
  ReadFormats r;
  r.fallback = FallbackOf(doc);
  r.zoom = zoom;
  for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
    if (QTextFrame* f = it.currentFrame()) {
      if (auto* t = qobject_cast<QTextTable*>(f)) TableToRows(m, t, r);
      continue;
    }
    const QTextBlock blk = it.currentBlock();
    if (!blk.isValid()) continue;
    if (blk.blockFormat().boolProperty(kJoiner) && blk.text().isEmpty()) continue;
    RtfBlock b;
    BlockToParagraph(m, blk, b.paragraph, r);
    b.paragraph.ended = true;
    m.blocks.push_back(std::move(b));
  }
  // Only the last paragraph can be open (written without its mark).
  if (!m.blocks.empty() && !m.blocks.back().isRow) {
    const QTextBlock last = doc.lastBlock();
    if (last.blockFormat().boolProperty(kUnended)) m.blocks.back().paragraph.ended = false;
  }
}

int ParagraphNumbering(const RtfParagraph& p, std::size_t& leading) { return NumberingOf(p, leading); }

QTextCharFormat BuiltTextFormat(const RtfDocument& m, const RtfCharFormat& f) { return ToQt(m, f, 100); }

QString BuiltParagraphText(const RtfDocument& m, const RtfParagraph& p) {
  std::size_t leading = 0;
  NumberingOf(p, leading);
  QString s;
  for (std::size_t i = leading; i < p.items.size(); ++i) {
    const RtfItem& it = p.items[i];
    if (it.kind == RtfItem::kText) s += ToQtText(it.text, IsSymbolFont(m, it.format.font));
    else s += QChar(QChar::ObjectReplacementCharacter);
  }
  return s;
}

QTextBlockFormat BuiltBlockFormat(const RtfParagraph& p) {
  QTextBlockFormat bf = ToQt(p.format);
  std::size_t leading = 0;
  if (NumberingOf(p, leading) != 0) {
    bf.setProperty(kListFirstIndent, p.format.firstIndent);
    bf.setTextIndent(0);
  }
  return bf;
}

}  // namespace grum::doceditor::qt
