// Arbitrary bytes as the report file the window's "Bericht" tab shows: the
// view reads it (its own RTF reader), lays it out and paints it, at its
// start and at its end, so the pictures met are decoded. Nothing of the
// visible text may be lost: every character the reader read (hidden runs
// left out) shows in the view's text, in order.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "commonui/qt/rich_text_view.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/rtf/rtf_reader.h"
#include "fuzz/fuzz_qt_app.h"

namespace {

grum::msg::RecordingSink& Messages() {
  static grum::msg::RecordingSink sink;
  return sink;
}

const std::string& ReportFile() {
  static const std::string file = [] {
    grum::msg::SetSink(&Messages());
    const std::string folder = grum::fs::MakeTempFolder(grum::fs::TempDir(), "grum-fuzz-reportview-");
    if (folder.empty()) std::abort();
    return folder + "/bericht.rtf";
  }();
  return file;
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "reportview_fuzz: %s\n", what);
  std::abort();
}

void AddVisible(const grum::rtf::ParsedParagraph& p, std::u32string& out) {
  for (const auto& r : p.runs)
    if (!r.hidden) out += QString::fromStdString(r.text).toStdU32String();
}

// The reader's visible text: paragraphs and table cells in order.
std::u32string Visible(const grum::rtf::ParsedDocument& d) {
  std::u32string out;
  for (const auto& b : d.blocks) {
    if (b.kind == grum::rtf::ParsedBlock::Kind::Paragraph) AddVisible(b.paragraph, out);
    if (b.kind == grum::rtf::ParsedBlock::Kind::Table)
      for (const auto& row : b.table.rows)
        for (const auto& cell : row.cells)
          for (const auto& p : cell.paragraphs) AddVisible(p, out);
  }
  return out;
}

// Whether every character of `want` but blanks and line ends appears in `have`, in order.
bool InOrder(const std::u32string& want, const std::u32string& have) {
  std::size_t at = 0;
  for (char32_t c : want) {
    if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029 || c == 0xA0) continue;
    while (at < have.size() && have[at] != c) ++at;
    if (at == have.size()) return false;
    ++at;
  }
  return true;
}

}  // namespace

// fontconfig keeps its configuration cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  grum::fuzz::StartQtApp<QApplication>(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static char name[] = "fuzz_reportview";
  grum::fuzz::EnsureQtApp<QApplication>(name);
  if (size > 1 << 17) return 0;
  const std::string& file = ReportFile();
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    Check(f != nullptr, "the report file cannot be written");
    if (size > 0) Check(std::fwrite(data, 1, size, f) == size, "the report file cannot be written");
    std::fclose(f);
  }
  Messages().Clear();
  grum::ui::RichTextView view;
  view.resize(640, 480);
  Check(view.LoadRtfFile(file) == 0, "a report file that exists is not shown");

  const std::string rtf(reinterpret_cast<const char*>(data), size);
  const grum::rtf::ParsedDocument parsed = grum::rtf::ReadRtf(rtf);
  const std::u32string shown = view.document()->toPlainText().toStdU32String();
  Check(InOrder(Visible(parsed), shown), "text of the report is not shown");

  // Painted at its start and its end: the pictures there are decoded and drawn.
  QImage screen(640, 480, QImage::Format_RGB32);
  view.render(&screen);
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
  view.render(&screen);
  return 0;
}
