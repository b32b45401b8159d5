#include "doceditor/core/rtf_table.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/ridoz/ridoz.h"

namespace grum::doceditor {

namespace {

constexpr std::string_view kTableHeader =
    "\\ansi\\ansicpg1252{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}"
    "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}"
    "{\\*\\generator Msftedit 5.41.15.1503;}\\viewkind4\\uc1\\f1\\fs20";
constexpr std::string_view kRowStart = "\\trowd\\trgaph28\\trpaddl28\\trpaddr28\\trpaddfl3\\trpaddfr3";

// The smallest width a column keeps when the total width changes.
constexpr int kMinColumn = 50;

// Edges come from text the user selected: sums are kept inside int.
int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// A twips value from a typed number: truncated, kept far inside int.
int TruncTwips(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

void EraseAll(std::string& s, std::string_view what) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

// The number right behind a control word at `at` (its digits, an optional
// sign); `end` receives the offset behind the digits and one delimiting blank.
int NumberAt(std::string_view text, std::size_t at, std::size_t& end) {
  std::size_t p = at;
  bool neg = false;
  if (p < text.size() && text[p] == '-') {
    neg = true;
    ++p;
  }
  long long v = 0;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
    if (v < 1000000000LL) v = v * 10 + (text[p] - '0');
    ++p;
  }
  if (p == at + (neg ? 1 : 0)) p = at;  // no digits: the sign is no part of the word
  if (p < text.size() && text[p] == ' ') ++p;
  end = p;
  return Clamp(neg ? -v : v);
}

}  // namespace

int CmToTwips(double cm) { return TruncTwips(cm * 0.39370078740157477 * 1440 + 0.5); }
double TwipsToCm(int twips) { return twips / 1440.0 * 2.54; }

void BuildRtfTable(int rows, int cols, const std::vector<int>& widths, const std::vector<std::string>& texts,
                   std::string& out) {
  out = "{\\rtf1";
  out += kTableHeader;
  for (int r = 0; r < rows; ++r) {
    out += kRowStart;
    long x = 0;
    for (int c = 0; c < cols; ++c) {
      x += c < static_cast<int>(widths.size()) ? widths[static_cast<std::size_t>(c)] : 0;
      out += "\\cellx" + std::to_string(x);
    }
    out += "\\pard\\intbl";
    for (int c = 0; c < cols; ++c) {
      const long i = static_cast<long>(r) * cols + c;
      if (i < static_cast<long>(texts.size()) && !texts[static_cast<std::size_t>(i)].empty())
        out += " " + texts[static_cast<std::size_t>(i)] + "\\cell";
      else
        out += "\\cell";
    }
    out += "\\row";
  }
  out += "\\par}";
}

int ParseRtfTable(std::string_view text, std::vector<CRtfTableRow>& rows) {
  rows.clear();
  if (text.find("\\nestcell") != std::string_view::npos) return -1;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t s = text.find("\\trowd", pos);
    if (s == std::string_view::npos) break;
    CRtfTableRow row;
    row.nStart = static_cast<int>(s);
    const std::size_t c = text.find("\\cellx", s + 6);
    if (c == std::string_view::npos) break;
    row.sRowDef = std::string(text.substr(s + 6, c - s - 6));
    const std::size_t ib = text.find("\\intbl", c);
    if (ib == std::string_view::npos) break;
    std::size_t cur = c;
    std::size_t defStart = c;
    for (std::size_t x = c; x != std::string_view::npos && x < ib; x = text.find("\\cellx", cur)) {
      if (x >= ib) break;
      row.aCellDef.push_back(row.aCellRight.empty() ? std::string() : std::string(text.substr(defStart, x - defStart)));
      row.aCellRight.push_back(NumberAt(text, x + 6, cur));
      defStart = cur;
    }
    row.nCells = static_cast<int>(row.aCellRight.size());
    // Cell contents: each ends at the next "\cell" that is no "\cellx" of a row nested in it.
    bool complete = true;
    for (int k = 0; k < row.nCells; ++k) {
      int depth = 0;
      std::size_t at = cur;
      std::size_t found = std::string_view::npos;
      for (;;) {
        at = text.find("\\cell", at);
        if (at == std::string_view::npos) break;
        if (at + 5 < text.size() && text[at + 5] == 'x') {
          ++depth;
        } else if (depth > 0) {
          --depth;
        } else {
          found = at;
          break;
        }
        at += 5;
      }
      if (found == std::string_view::npos) {
        complete = false;
        break;
      }
      std::string content(text.substr(cur, found - cur));
      EraseAll(content, "\\pard\\intbl");
      row.aCellText.push_back(std::move(content));
      cur = found + 5;
    }
    if (!complete) break;
    const std::size_t r = text.find("\\row", cur);
    if (r == std::string_view::npos) break;
    row.nEnd = static_cast<int>(r + 4);
    rows.push_back(std::move(row));
    pos = r;
  }
  return static_cast<int>(rows.size());
}

int RowToRtf(const CRtfTableRow& row, std::string& out) {
  out = "\\trowd" + row.sRowDef;
  for (std::size_t k = 0; k < row.aCellRight.size(); ++k) {
    if (k > 0 && k < row.aCellDef.size()) out += row.aCellDef[k];
    out += "\\cellx" + std::to_string(row.aCellRight[k]);
  }
  out += "\\pard\\intbl";
  for (const std::string& t : row.aCellText) out += t + "\\cell";
  out += "\\row";
  return 1;
}

void WriteBackRows(std::string& text, const std::vector<CRtfTableRow>& rows, bool newTable) {
  // One pass over the text: a table of many rows costs what its text costs.
  std::size_t at = newTable ? text.find("\\par}") : text.rfind('}');
  if (at == std::string::npos) at = text.size();
  struct Span {
    std::size_t s, e;
    const CRtfTableRow* row;
  };
  std::vector<Span> spans;
  std::string added;
  for (const CRtfTableRow& row : rows) {
    if (row.nStart == -1) {
      if (row.bDeleted) continue;
      std::string rtf;
      RowToRtf(row, rtf);
      added += rtf;
      continue;
    }
    const std::size_t s = std::min<std::size_t>(static_cast<std::size_t>(std::max(row.nStart, 0)), text.size());
    const std::size_t e = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(row.nEnd, 0)), s, text.size());
    spans.push_back({s, e, &row});
  }
  std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.s < b.s; });
  std::string out;
  out.reserve(text.size() + added.size());
  std::size_t cur = 0;
  bool placed = added.empty();
  auto copyTo = [&](std::size_t to) {
    if (to < cur) return;
    if (!placed && at <= to) {
      const std::size_t p = std::max(at, cur);
      out.append(text, cur, p - cur);
      out += added;
      placed = true;
      cur = p;
    }
    out.append(text, cur, to - cur);
    cur = to;
  };
  for (const Span& sp : spans) {
    if (sp.s < cur) continue;  // overlaps a row written already
    copyTo(sp.s);
    if (!sp.row->bDeleted) {
      std::string rtf;
      RowToRtf(*sp.row, rtf);
      out += rtf;
    }
    cur = sp.e;
  }
  copyTo(text.size());
  if (!placed) out += added;
  text = std::move(out);
}

std::string ChangeTableWidths(std::string_view text, const std::vector<int>& oldEdges,
                              const std::vector<int>& newEdges) {
  std::string out(text);
  // Replaced at their places, so that a new edge is never taken for an old one.
  std::vector<std::pair<std::size_t, std::size_t>> spans;  // [begin of digits, end of digits)
  std::vector<int> values;
  for (std::size_t at = out.find("cellx"); at != std::string::npos; at = out.find("cellx", at + 5)) {
    std::size_t end = 0;
    const int v = NumberAt(out, at + 5, end);
    if (end > 0 && out[end - 1] == ' ') --end;
    if (end == at + 5) continue;
    spans.emplace_back(at + 5, end);
    values.push_back(v);
  }
  for (std::size_t i = spans.size(); i-- > 0;) {
    for (std::size_t k = 0; k < oldEdges.size() && k < newEdges.size(); ++k) {
      if (values[i] != oldEdges[k]) continue;
      out.replace(spans[i].first, spans[i].second - spans[i].first, std::to_string(newEdges[k]));
      break;
    }
  }
  return out;
}

std::string RewriteTableRows(std::string_view text) {
  std::vector<CRtfTableRow> rows;
  std::string out(text);
  if (ParseRtfTable(text, rows) <= 0) return out;
  WriteBackRows(out, rows, false);
  return out;
}

std::string NewTableText(const CVeskTableProp& prop, std::vector<CRtfTableRow>& rows) {
  std::string text;
  BuildRtfTable(prop.nRow, prop.nCol, prop.colWidths, {}, text);
  ParseRtfTable(text, rows);
  return text;
}

void FinishNewTable(std::string& text, const std::vector<CRtfTableRow>& rows, int nCol, int nRow,
                    CVeskTableProp& prop) {
  prop.nCol = nCol;
  prop.nRow = nRow;
  prop.colWidths.assign(static_cast<std::size_t>(std::max(nCol, 0)), 0);
  if (const CRtfTableRow* first = rows.empty() ? nullptr : &rows.front()) {
    for (std::size_t c = 0; c < prop.colWidths.size() && c < first->aCellRight.size(); ++c)
      prop.colWidths[c] = Clamp(static_cast<long long>(first->aCellRight[c]) - (c == 0 ? 0 : first->aCellRight[c - 1]));
  }
  WriteBackRows(text, rows, true);
}

// ---- the table dialog's edits ------------------------------------------------------------

const CRtfTableRow* FirstLiveRow(const std::vector<CRtfTableRow>& rows) {
  for (const CRtfTableRow& r : rows)
    if (!r.bDeleted) return &r;
  return nullptr;
}

int LiveRowCount(const std::vector<CRtfTableRow>& rows) {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const CRtfTableRow& r) { return !r.bDeleted; }));
}

void SetTableCounts(std::vector<CRtfTableRow>& rows, int nRow, int nCol) {
  nRow = std::min(nRow, kMaxTableRows);
  nCol = std::min(nCol, kMaxTableColumns);
  if (nRow > 0 && !rows.empty()) {
    const std::size_t m = rows.size();
    for (std::size_t k = m; k < static_cast<std::size_t>(nRow); ++k) {
      CRtfTableRow copy = rows[m - 1];
      for (std::string& t : copy.aCellText) t = " ";
      copy.nStart = -1;
      copy.nEnd = -1;
      rows.push_back(std::move(copy));
    }
    for (std::size_t k = 0; k < rows.size(); ++k) rows[k].bDeleted = k < static_cast<std::size_t>(nRow) ? 0 : 1;
  }
  if (nCol > 0 && !rows.empty() && nCol != rows.front().nCells) {
    const int oneCm = CmToTwips(1.0);
    for (CRtfTableRow& r : rows) {
      const std::size_t n = static_cast<std::size_t>(nCol);
      if (n < r.aCellRight.size()) {
        r.aCellRight.resize(n);
        if (r.aCellText.size() > n) r.aCellText.resize(n);
        if (r.aCellDef.size() > n) r.aCellDef.resize(n);
      } else {
        const int last = r.aCellRight.empty() ? 0 : r.aCellRight.back();
        for (int j = 1; r.aCellRight.size() < n; ++j) r.aCellRight.push_back(Clamp(last + static_cast<long long>(j) * oneCm));
        r.aCellText.resize(n, " ");
        r.aCellDef.resize(n);
      }
      r.aCellText.resize(n, " ");
      r.nCells = nCol;
    }
  }
}

bool SetTotalWidth(std::vector<CRtfTableRow>& rows, double cm, WidthRule rule, std::string& message) {
  message.clear();
  if (rows.empty() || rows.front().aCellRight.empty()) return true;
  const int w = CmToTwips(cm);
  if (!(TwipsToCm(w) > 0.1)) return true;
  const int old = rows.front().aCellRight.back();
  const long long d = static_cast<long long>(w) - old;
  if (rule == WidthRule::kAllEqually && old <= 0) {
    message = "Die Tabelle hat keine Breite; sie kann nicht gleichmäßig verbreitert werden.";
    return false;
  }
  // Every row is checked before any changes, so that a refusal changes nothing.
  for (const CRtfTableRow& r : rows) {
    if (r.aCellRight.empty()) continue;
    if (rule == WidthRule::kFirstColumn && r.aCellRight.front() + d < kMinColumn) {
      message = "Die erste Spalte ist zu schmal für die gewünschte Änderung";
      return false;
    }
    if (rule == WidthRule::kLastColumn) {
      const long long before = r.aCellRight.size() > 1 ? r.aCellRight[r.aCellRight.size() - 2] : 0;
      if (r.aCellRight.back() + d < before + kMinColumn) {
        message = "Die letzte Spalte ist zu schmal für die gewünschte Änderung";
        return false;
      }
    }
  }
  for (CRtfTableRow& r : rows) {
    if (r.aCellRight.empty()) continue;
    switch (rule) {
      case WidthRule::kAllEqually:
        for (int& e : r.aCellRight)
          e = Clamp(static_cast<long long>(e) * w / old);
        break;
      case WidthRule::kFirstColumn:
        for (int& e : r.aCellRight) e = Clamp(e + d);
        break;
      case WidthRule::kLastColumn:
        r.aCellRight.back() = Clamp(r.aCellRight.back() + d);
        break;
    }
  }
  return true;
}

bool DeleteColumn(std::vector<CRtfTableRow>& rows, int k, std::string& message) {
  message.clear();
  const CRtfTableRow* first = FirstLiveRow(rows);
  if (!first || k < 1 || k > first->nCells) return false;
  if (first->nCells <= 1) {
    message = "Die einzige Spalte der Tabelle kann nicht gelöscht werden.";
    return false;
  }
  const std::size_t i = static_cast<std::size_t>(k - 1);
  for (CRtfTableRow& r : rows) {
    if (i >= r.aCellRight.size() || r.aCellRight.size() <= 1) continue;
    r.aCellRight.erase(r.aCellRight.begin() + static_cast<long>(i));
    if (i < r.aCellText.size()) r.aCellText.erase(r.aCellText.begin() + static_cast<long>(i));
    if (i < r.aCellDef.size()) {
      // The first cell's properties live in the row definition; the next cell keeps its own.
      r.aCellDef.erase(r.aCellDef.begin() + static_cast<long>(i));
      if (i == 0 && !r.aCellDef.empty()) r.aCellDef.front().clear();
    }
    r.nCells = static_cast<int>(r.aCellRight.size());
  }
  return true;
}

void SplitColumn(std::vector<CRtfTableRow>& rows, int k, bool left) {
  if (k < 1) return;
  const std::size_t i = static_cast<std::size_t>(k - 1);
  for (CRtfTableRow& r : rows) {
    if (i >= r.aCellRight.size()) continue;
    const int before = i == 0 ? 0 : r.aCellRight[i - 1];
    const long long w = static_cast<long long>(r.aCellRight[i]) - before;
    const int mid = Clamp(r.aCellRight[i] - w / 2);
    r.aCellRight.insert(r.aCellRight.begin() + static_cast<long>(i), mid);
    r.aCellText.resize(std::max(r.aCellText.size(), i + 1));
    r.aCellDef.resize(std::max(r.aCellDef.size(), i + 1));
    const std::size_t at = left ? i : i + 1;
    r.aCellText.insert(r.aCellText.begin() + static_cast<long>(at), " ");
    // The new cell looks like the one it was split from.
    r.aCellDef.insert(r.aCellDef.begin() + static_cast<long>(at), i == 0 ? std::string() : r.aCellDef[i]);
    if (i == 0 && left && r.aCellDef.size() > 1) r.aCellDef[1].clear();
    r.nCells = static_cast<int>(r.aCellRight.size());
  }
}

bool MoveBorder(std::vector<CRtfTableRow>& rows, int j, double xCm) {
  if (rows.empty()) return false;
  const CRtfTableRow& first = rows.front();
  const int n = first.nCells;
  if (j < 1 || j >= n || static_cast<std::size_t>(j) >= first.aCellRight.size()) return false;
  const int d = TruncTwips(xCm / 2.54 * 1440 + 0.5);
  const std::size_t e = static_cast<std::size_t>(j - 1);
  const long long moved = static_cast<long long>(first.aCellRight[e]) + d;
  const int lower = e == 0 ? 0 : first.aCellRight[e - 1];
  if (moved < lower || moved > first.aCellRight[e + 1]) return false;
  for (CRtfTableRow& r : rows)
    if (e < r.aCellRight.size()) r.aCellRight[e] = Clamp(static_cast<long long>(r.aCellRight[e]) + d);
  return true;
}

CVeskTableProp TemplateFromRows(const std::vector<CRtfTableRow>& rows, int nCol, int nRow) {
  CVeskTableProp p;
  p.nCol = nCol;
  p.nRow = nRow;
  p.colWidths.clear();
  p.defaultTexts.clear();
  p.nWidth = 0;
  if (!rows.empty()) {
    const CRtfTableRow& first = rows.front();
    p.nWidth = first.aCellRight.empty() ? 0 : first.aCellRight.back();
    for (std::size_t c = 0; c < first.aCellRight.size(); ++c)
      p.colWidths.push_back(Clamp(static_cast<long long>(first.aCellRight[c]) - (c == 0 ? 0 : first.aCellRight[c - 1])));
  }
  return p;
}

void ApplyTemplate(std::vector<CRtfTableRow>& rows, const CVeskTableProp& prop) {
  const std::size_t n = prop.colWidths.size();
  for (CRtfTableRow& r : rows) {
    r.nCells = static_cast<int>(n);
    r.aCellRight.resize(n);
    r.aCellText.resize(n);
    r.aCellDef.resize(n);
    long long x = 0;
    for (std::size_t i = 0; i < n; ++i) {
      x += prop.colWidths[i];
      r.aCellRight[i] = Clamp(x);
      if (r.aCellText[i].empty()) r.aCellText[i] = " ";
    }
  }
}

bool SaveTableTemplate(const std::string& path, const CVeskTableProp& prop) {
  const RDoc doc = RIDOZ_CreateDoc("tableTemplate");
  if (doc == 0) return false;
  const RElem table = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "table");
  prop.WriteToDoc(table);
  const bool ok = RIDOZ_SaveDocAs(doc, path);
  RIDOZ_CloseDoc(doc);
  return ok;
}

bool LoadTableTemplate(const std::string& path, CVeskTableProp& prop) {
  const RDoc doc = RIDOZ_OpenDoc(path);
  if (doc == 0) return false;
  const RElem root = RIDOZ_GetRootElement(doc);
  const RElem table = root ? RIDOZ_FindFirstChild(root, "table") : 0;
  if (table) prop.ReadFromDoc(table);
  RIDOZ_CloseDoc(doc);
  return table != 0;
}

}  // namespace grum::doceditor
