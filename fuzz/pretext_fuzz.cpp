// Arbitrary bytes as a pre-text's RTF: extracting, parsing and evaluating its
// formula lines and merging its header must neither crash nor hang, the
// evaluated text must change only inside the lines it found, and the merged
// fragment must be balanced. The editor's quick look at the bytes says
// "several paragraphs" only of a text its model reads as more than one block.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "docbase/formula/parser.h"
#include "doceditor/core/doc_ops.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/core/rtf_model.h"
#include "doceditor/core/rtf_header.h"
#include "platform/rtf/rtf_lexer.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The control words of a text (name and parameter).
std::set<std::string> Words(std::string_view rtf) {
  std::set<std::string> out;
  grum::rtf::RtfLexer lex(rtf);
  for (auto t = lex.Next(); t.kind != grum::rtf::RtfToken::Kind::End; t = lex.Next())
    if (t.kind == grum::rtf::RtfToken::Kind::Word || t.kind == grum::rtf::RtfToken::Kind::Binary)
      out.insert(std::string(t.kind == grum::rtf::RtfToken::Kind::Binary ? "bin" : t.name) +
                 (t.hasParam ? std::to_string(t.param) : ""));
  return out;
}

const std::string kTemplate =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}{\\colortbl ;\\red7\\green13\\blue255;}"
    "{\\stylesheet{\\s0 Normal;}}\\pard\\par}";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);

  if (grum::doceditor::HasSeveralParagraphs(text)) {
    grum::doceditor::RtfDocument m;
    Check(m.Read(text));
    Check(m.blocks.size() > 1 || (m.blocks.size() == 1 && m.blocks[0].isRow));
  }

  std::vector<grum::doceditor::CFormula> found;
  grum::doceditor::ExtractFormulas(text, found);
  long previousEnd = 0;
  for (const auto& f : found) {
    Check(f.start >= previousEnd && f.end > f.start && static_cast<std::size_t>(f.end) <= text.size());
    Check(f.textMap.size() == f.lineText.size());
    previousEnd = f.end;
  }

  CRtfBufferList list;
  grum::doceditor::SetBufferText(list, text);
  std::vector<grum::doceditor::CFormula> formulas;
  CZEPParser parser;
  grum::doceditor::EvaluateFormulas(list, grum::doceditor::kFormulaColour, formulas, nullptr, nullptr, &parser, 1,
                                    nullptr);
  Check(list.GetCount() == 1);
  // Nothing outside the found lines changes.
  const std::string out(grum::doceditor::BufferText(list));
  if (!formulas.empty()) {
    Check(out.compare(0, static_cast<std::size_t>(formulas.front().start), text, 0,
                      static_cast<std::size_t>(formulas.front().start)) == 0);
  } else {
    Check(out == text.substr(0, out.size()));
  }

  CRtfBufferList merged;
  grum::doceditor::SetBufferText(merged, text);
  grum::doceditor::MergeRtfHeader(kTemplate, merged);
  Check(grum::rtf::IsBalancedRtf(grum::doceditor::BufferText(merged)));

  // Without renumbering, the fragment holds no control word that the text
  // did not (but for the merge's own rewrites): repairs never join tokens.
  CRtfBufferList cut;
  grum::doceditor::SetBufferText(cut, text);
  grum::doceditor::MergeRtfHeader(std::nullopt, cut);
  const std::string fragment(grum::doceditor::BufferText(cut));
  Check(grum::rtf::IsBalancedRtf(fragment));
  // Symbol-font characters are written with their Unicode form (\uc1\uN).
  const std::set<std::string> before = Words(text);
  const auto unicode = [](const std::string& w) {
    return w.size() > 1 && w[0] == 'u' && (std::isdigit(static_cast<unsigned char>(w[1])) || w[1] == '-');
  };
  for (const std::string& w : Words(fragment)) {
    Check(before.count(w) != 0 || w == "viewkind1" || w == "trkeep" || w == "v" || w == "v0" || w == "page" ||
          w == "uc1" || unicode(w));
  }
  return 0;
}
