// Computing a pre-text of about 1 MB (goal: well under a second): formula
// lines with variables carried down, Symbol letters, tables and plain text,
// and the header merge of the same text for the report; the editor's model
// of the 5 MB table the editor benchmark opens; that table kept as its RTF
// text (goal: opened well under a second, holding about twice the text at
// most), a window of 1,500 rows read from it and replaced in it.
//
// Counters of BM_LongTextOpen5MB, per byte of text: "memory_per_byte" the
// growth of the resident memory while the text is open and "peak_per_byte"
// that of its peak while opening (both of the process's first opening: run it
// alone), "heap_per_byte" the heap the open text holds.
//
// The table dialog's rows written back into a new table of 1,000 and of
// 8,000 rows (goal: linear, the 8,000 rows in about eight times the time of
// the 1,000, far under a second).
//
// Reading the pre-text of a position whose packed text declares 200 MB (a
// bomb of a few hundred kilobytes; goal: refused in well under a
// millisecond, "heap_bytes" what the read document holds).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/pretext_texts.h"
#include "docbase/formula/parser.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/core/long_text.h"
#include "doceditor/core/rtf_header.h"
#include "doceditor/core/rtf_model.h"
#include "doceditor/core/rtf_table.h"
#include "docbase/vesk/vesksubdata.h"
#include "platform/msg/msg.h"
#include "platform/ridoz/ridoz.h"

namespace {

using grum::bench::MegabytePreText;

void BM_EvaluatePreText1MB(benchmark::State& state) {
  const std::string doc = MegabytePreText();
  for (auto _ : state) {
    CRtfBufferList list;
    grum::doceditor::SetBufferText(list, doc);
    std::vector<grum::doceditor::CFormula> formulas;
    CZEPParser parser;
    grum::doceditor::EvaluateFormulas(list, grum::doceditor::kFormulaColour, formulas, nullptr, nullptr, &parser,
                                      -1, nullptr);
    benchmark::DoNotOptimize(list.GetBufferSize(0));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(doc.size()));
}
BENCHMARK(BM_EvaluatePreText1MB)->Unit(benchmark::kMillisecond);

void BM_TableRowsWrittenBack(benchmark::State& state) {
  CVeskTableProp prop;
  prop.nRow = 1;
  prop.nCol = 3;
  prop.colWidths = {2000, 2000, 2000};
  std::vector<grum::doceditor::CRtfTableRow> built;
  const std::string text = grum::doceditor::NewTableText(prop, built);
  // Grown past the dialog's bound on purpose: the write-back itself is measured.
  std::vector<grum::doceditor::CRtfTableRow> rows = built;
  for (int k = 1; k < state.range(0); ++k) {
    grum::doceditor::CRtfTableRow copy = built.back();
    copy.nStart = copy.nEnd = -1;
    rows.push_back(std::move(copy));
  }
  for (auto _ : state) {
    std::string out = text;
    grum::doceditor::WriteBackRows(out, rows, true);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TableRowsWrittenBack)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_MergeHeader1MB(benchmark::State& state) {
  const std::string doc = MegabytePreText();
  const std::string tmpl =
      "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 Times;}{\\f1 Arial;}}{\\colortbl ;\\red7\\green13\\blue255;}}";
  for (auto _ : state) {
    CRtfBufferList list;
    grum::doceditor::SetBufferText(list, doc);
    grum::doceditor::MergeRtfHeader(tmpl, list);
    benchmark::DoNotOptimize(list.GetBufferSize(0));
  }
}
BENCHMARK(BM_MergeHeader1MB)->Unit(benchmark::kMillisecond);

// The editor's model read from the 5 MB table its page opens on.
void BM_ReadTable5MB(benchmark::State& state) {
  const std::string doc = grum::bench::TablePreText(5u << 20);
  for (auto _ : state) {
    grum::doceditor::RtfDocument m;
    m.Read(doc);
    benchmark::DoNotOptimize(m.blocks.size());
  }
}
BENCHMARK(BM_ReadTable5MB)->Unit(benchmark::kMillisecond);

long ResidentBytes() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// The peak resident memory since it was last reset (ResetPeak), in bytes.
long PeakBytes() {
  std::ifstream in("/proc/self/status");
  std::string word;
  while (in >> word) {
    if (word == "VmHWM:") {
      long kb = 0;
      in >> kb;
      return kb * 1024;
    }
  }
  return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_LongTextOpen5MB(benchmark::State& state) {
  const std::string doc = grum::bench::TablePreText(5u << 20);
  // Resident memory freed by an earlier run stays with the process and is
  // taken again: only the first opening in the process shows its growth.
  static double perByte = -1, peakPerByte = -1;
  double heapPerByte = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* t = new grum::doceditor::LongRtfText;
    ResetPeak();
    const long before = ResidentBytes();
    const std::size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
    state.ResumeTiming();
    t->Open(doc);
    state.PauseTiming();
    if (perByte < 0) {
      perByte = static_cast<double>(ResidentBytes() - before) / static_cast<double>(doc.size());
      peakPerByte = static_cast<double>(PeakBytes() - before) / static_cast<double>(doc.size());
    }
    heapPerByte = static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd - heapBefore) /
                  static_cast<double>(doc.size());
    benchmark::DoNotOptimize(t->BlockCount());
    delete t;
    state.ResumeTiming();
  }
  state.counters["memory_per_byte"] = perByte;
  state.counters["peak_per_byte"] = peakPerByte;
  state.counters["heap_per_byte"] = heapPerByte;
}
BENCHMARK(BM_LongTextOpen5MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,500 rows from the middle of the 5 MB table, as the editor shows them.
void BM_LongTextBlocks1500Rows(benchmark::State& state) {
  grum::doceditor::LongRtfText t;
  t.Open(grum::bench::TablePreText(5u << 20));
  const std::size_t first = t.BlockCount() / 2;
  for (auto _ : state) {
    const grum::doceditor::RtfDocument m = t.Blocks(first, first + 1500);
    benchmark::DoNotOptimize(m.blocks.size());
  }
}
BENCHMARK(BM_LongTextBlocks1500Rows)->Unit(benchmark::kMillisecond);

// The same 1,500 rows put back, one cell in bold and back again, as the
// editor stores its window.
void BM_LongTextReplace1500Rows(benchmark::State& state) {
  grum::doceditor::LongRtfText t;
  t.Open(grum::bench::TablePreText(5u << 20));
  const std::size_t first = t.BlockCount() / 2;
  const grum::doceditor::RtfDocument plain = t.Blocks(first, first + 1500);
  grum::doceditor::RtfDocument bold = plain;
  for (auto& it : bold.blocks.back().row.cells[0].paragraphs[0].items) it.format.bold = true;
  bool odd = false;
  for (auto _ : state) {
    t.Replace(first, first + 1500, odd ? plain : bold);
    odd = !odd;
    benchmark::DoNotOptimize(t.Size());
  }
}
BENCHMARK(BM_LongTextReplace1500Rows)->Unit(benchmark::kMillisecond);

void BM_ReadPreTextBomb200MB(benchmark::State& state) {
  grum::msg::QuietSink quiet;
  grum::msg::ScopedSink scoped(&quiet);
  const RDoc doc = RIDOZ_CreateDoc("root");
  const RElem vesk = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "Vesk");
  {
    const std::string text(200u << 20, 'a');
    RIDOZ_SetBinData(vesk, "rtfData", text.size(), text.data(), 1);
  }
  malloc_trim(0);
  std::size_t held = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    CVeskSubData d;
    d.ReadFromDoc(vesk);
    held = mallinfo2().uordblks + mallinfo2().hblkhd - before;
    benchmark::DoNotOptimize(d.rtf.GetBufferSize(0));
  }
  state.counters["heap_bytes"] = static_cast<double>(held);
  RIDOZ_CloseDoc(doc);
}
BENCHMARK(BM_ReadPreTextBomb200MB)->Unit(benchmark::kMicrosecond);

}  // namespace
