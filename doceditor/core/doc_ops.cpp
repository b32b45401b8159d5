#include "doceditor/core/doc_ops.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "docbase/base/basedata.h"
#include "docbase/base/ludata.h"
#include "doceditor/core/pretext_run.h"
#include "docbase/formula/evaluator.h"
#include "doceditor/core/rtf_model.h"
#include "doceditor/core/rtf_table.h"
#include "doceditor/core/rtf_util.h"
#include "platform/atomic/atomic_file.h"
#include "platform/fs/fs.h"
#include "services/files/files.h"

namespace grum::doceditor {

namespace fsys = std::filesystem;

namespace {

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(sep, from);
    parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return parts;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The table's rows written into one RTF text the editor inserts at the selection.
std::string TableText(int rows, const std::vector<int>& widths, const std::vector<std::string>& cells) {
  std::string out;
  BuildRtfTable(rows, static_cast<int>(widths.size()), widths, cells, out);
  // The cells' own paragraph words (values right-aligned) end with the table,
  // not in the paragraph behind it.
  if (out.size() >= 5 && out.compare(out.size() - 5, 5, "\\par}") == 0) out.insert(out.size() - 5, "\\pard");
  return out;
}

}  // namespace

int IsEmptyText(int selStart, int selEnd) { return selStart == 0 && selEnd == 1 ? 1 : 0; }

std::vector<std::string> TextCommands(std::string_view text) {
  std::vector<std::string> commands;
  for (std::size_t at = text.find("$C_"); at != std::string_view::npos; at = text.find("$C_", at + 3)) {
    const std::size_t open = text.find('(', at);
    if (open == std::string_view::npos) continue;
    // The name's length in letters, not bytes.
    std::size_t letters = 0;
    for (std::size_t i = at + 3; i < open; ++i) letters += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (letters >= 32) continue;
    std::string cmd(text.substr(at + 3, open - at - 3));
    const std::size_t close = text.find(')', open);
    const std::string_view args =
        text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    for (std::size_t q = args.find('"'); q != std::string_view::npos;) {
      const std::size_t q2 = args.find('"', q + 1);
      if (q2 == std::string_view::npos) break;
      cmd += "|";
      cmd += args.substr(q + 1, q2 - q - 1);
      q = args.find('"', q2 + 1);
    }
    commands.push_back(std::move(cmd));
  }
  return commands;
}

bool HasSeveralParagraphs(std::string_view rtf) {
  if (rtf.substr(0, 5) != "{\\rtf") return false;
  int depth = 0, marks = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth <= 0) return false;  // the document's group ends
    } else if (c == '\\' && i + 1 < rtf.size()) {
      std::size_t j = i + 1;
      if (!std::isalpha(static_cast<unsigned char>(rtf[j]))) {
        ++i;  // a control symbol: "\{", "\}" and "\\" are text
        continue;
      }
      while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
      const std::string_view word = rtf.substr(i + 1, j - i - 1);
      // Binary data could hold anything: no answer then.
      if (word == "bin") return false;
      if (word == "par" && depth == 1 && (j == rtf.size() || !std::isdigit(static_cast<unsigned char>(rtf[j]))) &&
          ++marks == 2)
        return true;
      i = j - 1;
    }
  }
  return false;
}

void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

TextOutline OutlineOf(std::string_view rtf) {
  TextOutline outline;
  outline.severalBlocks = HasSeveralParagraphs(rtf);
  // Markers and commands begin with "$": a text without one holds neither.
  const bool dollar = rtf.find('$') != std::string_view::npos || rtf.find("\\'24") != std::string_view::npos ||
                      rtf.find("\\u36") != std::string_view::npos;
  // A long text is not read whole for what a look at its bytes tells.
  if (outline.severalBlocks && !dollar) return outline;
  RtfDocument m;
  if (!m.Read(rtf)) return outline;
  outline.severalBlocks = m.blocks.size() > 1 || (m.blocks.size() == 1 && m.blocks[0].isRow);
  if (!dollar) return outline;
  // The plain text as the control gives it: a paragraph or cell paragraph a line.
  std::string text;
  for (const RtfBlock& b : m.blocks) {
    if (!b.isRow) {
      text += ParagraphText(b.paragraph);
      text += '\n';
      continue;
    }
    for (const RtfCell& cell : b.row.cells)
      for (const RtfParagraph& p : cell.paragraphs) {
        text += ParagraphText(p);
        text += '\n';
      }
  }
  for (const char* marker : {"$SYMBOL_D$", "$FC2$", "$R$"})
    outline.markers = outline.markers || text.find(marker) != std::string::npos;
  outline.commands = TextCommands(text);
  return outline;
}

bool ParseTakeOverRecord(const std::string& record, CImportData::ImpVal& value) {
  const std::vector<std::string> parts = Split(record, '|');
  if (parts.size() != 3 || !EqualNoCase(parts[0], "LT")) return false;
  value = CImportData::ImpVal{};
  value.varPath = parts[1];
  value.varName = parts[2];
  return true;
}

int ApplyTakeOverRecords(CBaseData& position, const std::vector<std::string>& records) {
  int taken = 0;
  const std::string file = position.varDef.PositionFile();
  for (const std::string& r : records) {
    CImportData::ImpVal v;
    if (!ParseTakeOverRecord(r, v)) continue;
    // A source that cannot be read still gives the line; its message says why.
    RefreshImpVal(v, file);
    InsertImpValIntoVarDef(position, v);
    ++taken;
  }
  return taken;
}

std::string DatabaseValuesTable(const std::string& title, const std::vector<CImportItem>& items) {
  std::vector<const CImportItem*> active;
  for (const CImportItem& i : items)
    if (i.active) active.push_back(&i);
  if (active.empty()) return {};
  const std::vector<int> widths{4535, 1701, 397, 1134, 1304};
  std::vector<std::string> cells;
  auto row = [&](const std::string& first, const CImportItem& i) {
    cells.push_back(first);
    cells.push_back("\\cf2 " + EscapeRtfText(i.variable));
    cells.push_back("=");
    cells.push_back("\\qr " + EscapeRtfText(i.value));
    cells.push_back("\\qr [" + EscapeRtfText(i.unit) + "]\\cf0 ");
  };
  if (active.size() == 1) {
    row(EscapeRtfText(title + " - " + active[0]->name), *active[0]);
    return TableText(1, widths, cells);
  }
  cells = {"\\b " + EscapeRtfText(title) + "\\b0", "", "", "", ""};
  for (const CImportItem* i : active) row(EscapeRtfText(i->name), *i);
  return TableText(static_cast<int>(active.size()) + 1, widths, cells);
}

std::string LoadTakeoverTable(const std::vector<CImportData::ImpVal>& values, bool hide, bool withCommand) {
  if (values.empty()) return {};
  const std::vector<int> widths{4422, 2268, 397, 1134, 850};
  std::vector<std::string> cells;
  for (const CImportData::ImpVal& v : values) {
    std::string source = EscapeRtfText(ReplaceAll(v.varPath, "\\", " - "));
    if (withCommand) {
      // EscapeRtfText doubles every backslash: the text shows the path as it is.
      const std::string cmd = EscapeRtfText("$C_LT(\"" + v.varPath + "\",\"" + v.varName + "\")");
      source += hide ? " " + cmd : "\\v " + cmd + "\\v0 ";
    }
    cells.push_back(source);
    cells.push_back("\\cf2 " + EscapeRtfText(v.varName));
    cells.push_back("==");
    cells.push_back("\\qr #.##");
    cells.push_back("\\qr [" + EscapeRtfText(v.unit) + "]\\cf0 ");
  }
  std::string table = TableText(static_cast<int>(values.size()), widths, cells);
  if (hide) {
    // The comment marks around the table, inside its document.
    table.insert(table.find("\\trowd"), "/*\\par ");
    table.insert(table.rfind("\\par}"), "\\pard */");
  }
  return table;
}

namespace {

// A block may replace a file only when that file is a block too (written
// from the same template); a position, the open one or any other, keeps its
// system, loads and results. Answers why not ("" when it may).
std::string WhyNotOver(const std::string& target, const std::string& blockProgram) {
  std::error_code ec;
  if (!fsys::exists(target, ec)) return {};
  const RDoc existing = RIDOZ_OpenDoc(target);
  if (existing == 0)
    return "Die Datei \"" + target + "\" ist kein Baustein; sie wird nicht überschrieben. "
           "Bitte einen anderen Dateinamen wählen.";
  const bool block = RIDOZ_GetString(RIDOZ_GetRootElement(existing), "progname") == blockProgram;
  RIDOZ_CloseDoc(existing);
  if (block) return {};
  return "Die Datei \"" + target + "\" ist eine Position und kein Baustein; ein Baustein wird nicht über eine "
         "Position gespeichert. Bitte einen anderen Dateinamen wählen.";
}

}  // namespace

bool SaveBuildingBlock(const std::string& selectionRtf, const std::string& templatePath, const std::string& target,
                       std::string& message) {
  message.clear();
  std::error_code ec;
  const RDoc d = fsys::is_regular_file(templatePath, ec) ? RIDOZ_OpenDoc(templatePath) : RDoc(0);
  if (d == 0) {
    message = "Die Vorlage \"" + templatePath + "\" kann nicht gelesen werden; der Baustein wurde nicht gespeichert.";
    return false;
  }
  const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "input");
  const RElem vesk = input ? RIDOZ_FindFirstChild(input, "Vesk") : RElem(0);
  bool ok = false;
  if (vesk == 0) {
    message =
        "Der Vorlage \"" + templatePath + "\" fehlt das Element \"input\\Vesk\"; der Baustein wurde nicht gespeichert.";
  } else if (std::string why = WhyNotOver(target, RIDOZ_GetString(RIDOZ_GetRootElement(d), "progname"));
             !why.empty()) {
    message = std::move(why);
  } else {
    RIDOZ_SetBinData(vesk, "rtfData", selectionRtf.size(), selectionRtf.data(), 1);
    RIDOZ_SetInt(vesk, "isEmpty", 0);
    ok = RIDOZ_SaveDocAs(d, target);
    if (!ok) message = "Der Baustein \"" + target + "\" konnte nicht gespeichert werden: " + RIDOZ_GetLastError();
  }
  RIDOZ_CloseDoc(d);
  return ok;
}

std::string TemplateFolder(int kind, const std::string& current) {
  const fsys::path common(grum::GetCommonDataFolder());
  switch (kind) {
    case 1:
      return (common / "Vorlagen" / "Anwendervorlagen").string();
    case 2:
      return (common / "Vorlagen" / "TK-Vesk Bibliotheken").string();
    default:
      return current.empty() ? std::string("/") : current;
  }
}

std::string UserTemplateFolder(int kind) {
  const char* name = kind == 1 ? "Anwendervorlagen" : kind == 2 ? "TK-Vesk Bibliotheken" : kind == 3 ? "Tabellenvorlagen" : nullptr;
  if (name == nullptr) return {};
  return (fsys::path(grum::fs::UserDataDir()) / "Vorlagen" / name).string();
}

std::string TableTemplateFolder() {
  return (fsys::path(grum::GetCommonDataFolder()) / "Vorlagen" / "Tabellenvorlagen").string();
}

std::string PositionFolder(const CVeskSubData& doc) {
  if (doc.owner != nullptr && doc.owner->doc != 0) {
    const std::string file = RIDOZ_GetCompleteFileName(doc.owner->doc);
    const fsys::path folder = fsys::path(file).parent_path();
    std::error_code ec;
    if (!file.empty() && fsys::is_directory(folder, ec)) return folder.string();
  }
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != 0 ? std::string(home) : std::string("/");
}

int ApplyInputValues(CVeskSubData& doc, CZEPParser& parser, std::uint32_t colour) {
  if (doc.inputValues.empty() || !doc.HasDocument()) return 0;
  const std::string text(BufferText(doc.rtf));
  std::vector<CFormula> formulas;
  ExtractFormulas(text, formulas, colour);
  for (CFormula& f : formulas) ParseFormula(f);
  int changed = 0;
  for (const CVeskSubData::CVariableDef& v : doc.inputValues) {
    for (std::size_t i = 0; i < formulas.size(); ++i) {
      CFormula& f = formulas[i];
      // Only "name = number": the number is the line's result field.
      if (f.type != CFormula::kAssignment || f.resultPos < 0 || f.name != v.varName) continue;
      // The decimals the line had, more where the value entered needs them:
      // the line is the value, not a rounding of it.
      int digits = std::max(f.digits, 0);
      while (digits < 17 && std::strtod(FormatFixed(v.val, digits).c_str(), nullptr) != v.val) ++digits;
      f.digits = digits;
      f.expression = FormatFixed(v.val, f.digits);
      EvaluateFormula(formulas, i, nullptr, parser, 1, nullptr);
      ++changed;
    }
  }
  std::string out = text;
  for (std::size_t i = formulas.size(); i-- > 0;)
    out.replace(static_cast<std::size_t>(formulas[i].start),
                static_cast<std::size_t>(formulas[i].end - formulas[i].start), formulas[i].rtf);
  SetBufferText(doc.rtf, out);
  return changed;
}

AutoTextLibrary::~AutoTextLibrary() {
  if (doc_ != 0) RIDOZ_CloseDoc(doc_);
}

bool AutoTextLibrary::Open(const std::string& path) {
  if (doc_ == 0) doc_ = RIDOZ_OpenDoc(path);
  return doc_ != 0;
}

std::vector<std::string> AutoTextLibrary::MenuTexts() const {
  std::vector<std::string> out;
  if (doc_ == 0) return out;
  const RElem root = RIDOZ_GetRootElement(doc_);
  for (RElem c = RIDOZ_FindFirstChild(root, "cat"); c != 0; c = RIDOZ_FindNextChild(c, "cat"))
    for (RElem i = RIDOZ_FindFirstChild(c, "item"); i != 0; i = RIDOZ_FindNextChild(i, "item"))
      out.push_back("Einfügen \\AutoText\\" + RIDOZ_GetString(c, "sCat") + "\\" + RIDOZ_GetString(i, "title"));
  return out;
}

std::string AutoTextLibrary::Text(const std::string& menuPath) const {
  if (doc_ == 0) return {};
  const std::vector<std::string> parts = Split(menuPath, '\\');
  if (parts.size() < 2) return {};
  const std::string& cat = parts[parts.size() - 2];
  const std::string& title = parts.back();
  const RElem c = RIDOZ_FindFirstChildWithAttr(RIDOZ_GetRootElement(doc_), "sCat", cat);
  if (c == 0) return {};
  const RElem i = RIDOZ_FindFirstChildWithAttr(c, "title", title);
  return i == 0 ? std::string() : RIDOZ_GetString(i, "text");
}

void CollectOverviewFormulas(CVeskSubData& doc, const CRtfBufferList& text, std::uint32_t colour,
                             std::vector<CFormula>& out) {
  CZEPParser* position = doc.owner ? &doc.owner->positionParser : nullptr;
  // Looking changes nothing: the names the text's lines gave stay defined for
  // the loads that read them and the exports a save offers.
  std::optional<CZEPParser> kept;
  if (position != nullptr) kept = *position;
  StartPositionParser(doc);
  CRtfBufferList copy = text;
  CZEPParser own;
  std::vector<CFormula> evaluated;
  EvaluateFormulas(copy, colour, evaluated, &DocumentSession(doc, false), position, &own, 1, nullptr);
  // The lines read again from the evaluated text, so that their result fields are the fresh ones.
  out.clear();
  ExtractFormulas(BufferText(copy), out, colour);
  for (CFormula& f : out) ParseFormula(f);
  // What each line computed: a line without a result field shows it too.
  if (out.size() == evaluated.size())
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i].computed = evaluated[i].computed;
      out[i].value = evaluated[i].value;
      out[i].warning = evaluated[i].warning;
    }
  if (kept) *position = *kept;
}

double ResultValue(const std::string& field) {
  std::string s = field;
  for (char& c : s)
    if (c == ',') c = '.';
  std::size_t b = 0;
  while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  if (b < s.size() && s[b] == '+') ++b;
  double v = 0.0;
  // Not strtod: the program may run under a locale with a decimal comma.
  const auto r = std::from_chars(s.data() + b, s.data() + s.size(), v);
  return r.ec == std::errc() ? v : 0.0;
}

std::vector<FormulaOverviewRow> OverviewRows(const std::vector<CFormula>& formulas,
                                             const std::vector<CVeskSubData::CVariableDef>& exports,
                                             const std::vector<CVeskSubData::CVariableDef>& inputs) {
  std::vector<FormulaOverviewRow> rows;
  for (const CFormula& f : formulas) {
    FormulaOverviewRow r;
    r.type = f.type;
    r.expression = f.expression;
    r.result = ResultValue(f.result);
    if (f.computed) {
      // A division by zero, an overflow or a name nothing defines gives no
      // number to show or export (the line defines nothing).
      r.hasResult = (f.warning.nKind & (grum::formula::kWarnError | grum::formula::kWarnDivisionByZero |
                                        grum::formula::kWarnUndefinedVariable)) == 0;
      r.result = r.hasResult ? f.value : 0.0;
    }
    if (r.CanMark()) {
      r.name = f.name;
      for (const auto& e : exports)
        if (e.varName == r.name) r.exported = true, r.desc = e.desc, r.unit = e.unit;
      for (const auto& e : inputs)
        if (e.varName == r.name) r.input = true, r.desc = e.desc, r.unit = e.unit;
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

void WriteOverviewRows(const std::vector<FormulaOverviewRow>& rows, std::vector<CVeskSubData::CVariableDef>& exports,
                       std::vector<CVeskSubData::CVariableDef>& inputs) {
  exports.clear();
  inputs.clear();
  for (const FormulaOverviewRow& r : rows) {
    if (!r.CanMark()) continue;
    const CVeskSubData::CVariableDef def{r.desc, r.name, r.unit, r.result};
    if (r.exported) exports.push_back(def);
    if (r.input) inputs.push_back(def);
  }
}

bool EditMacroFile(const std::string& path, const std::string& error, int line, const MacroEditor& editor,
                   std::string& message) {
  message.clear();
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream ss;
      ss << in.rdbuf();
      text = ss.str();
    }
  }
  if (!editor || !editor(text, error, line)) return false;
  std::string err;
  if (!grum::atomic::WriteFileAtomic(path, text, &err)) {
    message = "Die Makrodatei \"" + path + "\" konnte nicht geschrieben werden: " + err;
    return false;
  }
  return true;
}

}  // namespace grum::doceditor
