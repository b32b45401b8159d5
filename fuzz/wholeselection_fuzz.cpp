// Arbitrary bytes as the blocks of a long pre-text (repeated until the editor
// shows it a window at a time): selected whole without being built, the text
// gives what the same text built whole and selected there gives: the copy's
// plain text, the character and paragraph formats the buttons show; the
// copy's RTF reads as the text itself.
#include <QApplication>
#include <QMimeData>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "doceditor/core/rtf_model.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "fuzz/fuzz_messages.h"
#include "fuzz/fuzz_qt_app.h"
#include "platform/msg/msg.h"

namespace {

using grum::doceditor::RtfDocument;
using grum::doceditor::qt::VeskTextEdit;

void Check(bool condition, const char* what) { grum::fuzz::CheckOrAbort(condition, "wholeselection_fuzz", what); }

// Top-level blocks of the long text: beyond what the editor shows at once.
constexpr std::size_t kLongBlocks = 1300;

struct Seen {
  std::string rtf, plain;
  std::vector<grum::doceditor::RtfBlock> blocks;
  VeskTextEdit::CharFormat cf;
  VeskTextEdit::ParaFormat pf;
};

// Where two texts first differ, on the error output (nothing when they are alike).
void ShowDifference(const char* what, const std::string& a, const std::string& b) {
  if (a == b) return;
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = at > 60 ? at - 60 : 0;
  auto shown = [&](const std::string& t) {
    std::string v;
    for (const char c : t.substr(from, 160)) v += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return v;
  };
  std::fprintf(stderr, "%s from byte %zu:\n  \"%s\"\n  \"%s\"\n", what, at, shown(a).c_str(), shown(b).c_str());
}

Seen Look(VeskTextEdit& e) {
  Seen s;
  std::unique_ptr<QMimeData> d(e.SelectionDataNow());
  RtfDocument m;
  const QByteArray rtf = d->data(QStringLiteral("text/rtf"));
  if (m.Read(std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size())))) {
    s.rtf = m.Write();
    s.blocks = m.blocks;
  }
  s.plain = d->text().toStdString();
  s.cf = e.GetCharFormat();
  s.pf = e.GetParaFormat();
  return s;
}

}  // namespace

// Fontconfig keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  grum::fuzz::StartQtApp<QApplication>(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static char name[] = "fuzz_wholeselection";
  grum::fuzz::EnsureQtApp<QApplication>(name);
  grum::msg::SetSink(&grum::fuzz::Messages());
  if (size > 1 << 14) return 0;
  RtfDocument piece;
  if (!piece.Read(std::string_view(reinterpret_cast<const char*>(data), size)) || piece.blocks.empty()) return 0;
  RtfDocument whole = piece;
  whole.blocks.clear();
  while (whole.blocks.size() < kLongBlocks)
    for (const auto& b : piece.blocks) whole.blocks.push_back(b);
  // Paragraphs standing before others are closed, as a text read would have them.
  for (std::size_t k = 0; k + 1 < whole.blocks.size(); ++k)
    if (!whole.blocks[k].isRow) whole.blocks[k].paragraph.ended = true;
  const std::string text = whole.Write();
  Seen seen[2];
  for (const bool built : {false, true}) {
    VeskTextEdit e;
    e.resize(600, 400);
    CRtfBufferList l;
    char* b = l.AddBuffer(text.size());
    std::copy(text.begin(), text.end(), b);
    e.StreamInRtf(l, false);
    if (!e.ShowsWindow()) return 0;
    e.SetSelection(0, -1);
    Check(e.SelectsWholeText(), "SetSelection(0, -1) selects no whole text");
    if (built) {
      e.BuildWholeSelection();
      Check(!e.SelectsWholeText(), "the whole text built is still selected unbuilt");
    }
    seen[built] = Look(e);
  }
  const Seen& a = seen[0];
  const Seen& c = seen[1];
  // The copy's RTF is the text itself, its last paragraph's mark not selected. (The text built whole writes
  // what Qt's document makes of it: its own font table where the text has none, a list's numbers counted
  // on, the first paragraph's numbering left out, a colour the text has no table for dropped.)
  RtfDocument want;
  Check(want.Read(text), "the text does not read back");
  if (!want.blocks.empty() && !want.blocks.back().isRow) want.blocks.back().paragraph.ended = false;
  if (!(a.blocks == want.blocks)) ShowDifference("copied RTF", a.rtf, want.Write());
  Check(a.blocks == want.blocks, "copied RTF");
  ShowDifference("plain text", a.plain, c.plain);
  Check(a.plain == c.plain, "copied plain text");
  Check(a.cf.mask == c.cf.mask && a.cf.effects == c.cf.effects, "effects");
  Check(a.cf.faceValid == c.cf.faceValid && (!a.cf.faceValid || a.cf.face == c.cf.face), "face");
  Check(a.cf.sizeValid == c.cf.sizeValid && (!a.cf.sizeValid || a.cf.twips == c.cf.twips), "size");
  Check(a.cf.colourValid == c.cf.colourValid && (!a.cf.colourValid || a.cf.colour == c.cf.colour), "colour");
  Check(a.pf.numberingValid == c.pf.numberingValid && (!a.pf.numberingValid || a.pf.numbering == c.pf.numbering),
        "numbering");
  Check(a.pf.alignValid == c.pf.alignValid && (!a.pf.alignValid || a.pf.alignment == c.pf.alignment), "alignment");
  Check(a.pf.styleValid == c.pf.styleValid && (!a.pf.styleValid || a.pf.style == c.pf.style), "style");
  Check(a.pf.indentValid == c.pf.indentValid &&
            (!a.pf.indentValid || (a.pf.startIndent == c.pf.startIndent && a.pf.offset == c.pf.offset)),
        "indent");
  Check(a.pf.spacingValid == c.pf.spacingValid && (!a.pf.spacingValid || a.pf.lineSpacing == c.pf.lineSpacing),
        "line spacing");
  return 0;
}
