// Computing a pre-text of about 1 MB (goal: well under a second): formula
// lines with variables carried down, Symbol letters, tables and plain text,
// and the header merge of the same text for the report; the editor's model
// of the 5 MB table the editor benchmark opens.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/pretext_texts.h"
#include "docbase/formula/parser.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/core/rtf_header.h"
#include "doceditor/core/rtf_model.h"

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

}  // namespace
