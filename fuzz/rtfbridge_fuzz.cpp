// Arbitrary bytes as a pre-text in the editor's window: the model read from
// them is shown in a Qt text document and read back from it. Nothing the
// model held may be lost on the way: every character of text (as shown, so a
// Symbol-font letter may come back as its code) and every group kept as
// bytes, in order. The written RTF then reads back to the same text.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "doceditor/core/rtf_model.h"
#include "doceditor/qt/rtf_bridge.h"
#include "fuzz/fuzz_qt_app.h"

namespace {

using grum::doceditor::RtfDocument;
using grum::doceditor::RtfItem;
using grum::doceditor::RtfParagraph;

void Check(bool condition) {
  if (!condition) std::abort();
}

// One code point of the model's text (valid UTF-8, as the model writes it).
char32_t Next(const std::string& s, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
  const std::u32string cp =
      QString::fromUtf8(s.data() + i, static_cast<qsizetype>(std::min(n, s.size() - i))).toStdU32String();
  i += n;
  return cp.empty() ? U'\xFFFD' : cp[0];
}

// What the paragraph shows, in order: its text (Symbol-font codes as the
// signs they stand for; a character Qt takes as a paragraph end counts as
// one) and its kept groups and words (list numbers left out: they are made anew).
void Shown(const RtfDocument& m, const RtfParagraph& p, std::u32string& text, std::string& kept) {
  for (const RtfItem& it : p.items) {
    if (it.kind == RtfItem::kOpaque) {
      if (it.text.rfind("{\\pntext", 0) == 0 || it.text.rfind("{\\*\\pn", 0) == 0) continue;
      kept += it.text;
      kept += '\n';
      continue;
    }
    const auto* font = m.FontByNumber(it.format.font);
    const bool symbol = font && font->IsSymbol();
    for (std::size_t i = 0; i < it.text.size();) {
      char32_t c = Next(it.text, i);
      if (symbol) c = grum::doceditor::qt::SymbolToUnicode(c);
      if (c == 0x2029 || c == 0xFDD0 || c == 0xFDD1) continue;
      text += c;
    }
  }
}

void Shown(const RtfDocument& m, std::u32string& text, std::string& kept) {
  for (const auto& b : m.blocks) {
    if (!b.isRow) {
      Shown(m, b.paragraph, text, kept);
      continue;
    }
    for (const auto& c : b.row.cells)
      for (const auto& p : c.paragraphs) Shown(m, p, text, kept);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  grum::fuzz::StartQtApp<QGuiApplication>(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static char name[] = "fuzz_rtfbridge";
  grum::fuzz::EnsureQtApp<QGuiApplication>(name);
  if (size > 1 << 16) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  RtfDocument model;
  if (!model.Read(input)) return 0;
  std::u32string text;
  std::string kept;
  Shown(model, text, kept);

  QTextDocument doc;
  grum::doceditor::qt::ModelToDocument(model, doc, 100);
  RtfDocument back = model;
  grum::doceditor::qt::DocumentToModel(doc, back, 100);
  std::u32string textBack;
  std::string keptBack;
  Shown(back, textBack, keptBack);
  Check(text == textBack);
  Check(kept == keptBack);

  // A calculation's results shown by changing only the paragraphs and cells
  // that differ: the document then reads as one built from them anew.
  RtfDocument changed = back;
  for (std::size_t i = 0; i < changed.blocks.size(); i += 2) {
    auto touch = [](RtfParagraph& p) {
      for (RtfItem& it : p.items)
        if (it.kind == RtfItem::kText) it.text += "7";
      if (p.items.empty()) p.items.push_back(RtfItem{RtfItem::kText, p.markFormat, "7"});
    };
    auto& b = changed.blocks[i];
    if (!b.isRow) touch(b.paragraph);
    else if (!b.row.cells.empty() && !b.row.cells.front().paragraphs.empty())
      touch(b.row.cells.front().paragraphs.front());
  }
  if (grum::doceditor::qt::UpdateDocument(back, changed, doc, 100)) {
    RtfDocument updated = back;
    grum::doceditor::qt::DocumentToModel(doc, updated, 100);
    QTextDocument fresh;
    grum::doceditor::qt::ModelToDocument(changed, fresh, 100);
    RtfDocument built = back;
    grum::doceditor::qt::DocumentToModel(fresh, built, 100);
    Check(updated.blocks == built.blocks);
  }

  // What the editor writes reads back to the same text.
  RtfDocument again;
  Check(again.Read(back.Write()));
  std::u32string textAgain;
  std::string keptAgain;
  Shown(again, textAgain, keptAgain);
  Check(textAgain == textBack);
  return 0;
}
