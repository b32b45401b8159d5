// `grum calc --report` of a 20-field beam with 50 combinations and every
// report chapter switched on, as a user runs it (BM_GrumCalcReportProcess:
// the real program on a fresh copy each time), and in-process with the time
// split into calculation (solve, superposition), design along the beam and
// report (BM_CalcDesignReport). The result scope is an argument: 0 the
// extremum tables, 2 a table and diagrams per combination.
//
// Goal of the full report (scope 2: 20 fields, 50 combinations, every
// chapter, ~350 pictures), whole process on 4 cores, median: <= 2 s. The
// pictures are rendered on the machine's cores when the report is written
// (GRUM_THREADS=1 shows the serial run; the report is the same bytes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "beam/calc/calculation.h"
#include "beam/data/grumdata.h"
#include "bench/beam_positions.h"
#include "output/report/report.h"
#include "platform/msg/msg.h"
#include "tests/beam/calc_test_util.h"

namespace fs = std::filesystem;
using namespace grum::beam;
using namespace grum::beam::testing;

namespace {

// The design beam of bench/beam_positions.h with every chapter switched on.
std::string MakePosition(const fs::path& dir, int scope) {
  grum::msg::RecordingSink quiet;
  grum::msg::ScopedSink scoped(&quiet);
  CGrumData g;
  grum::bench::MakeDesignBeam(g);
  grum::bench::SetReportChapters(g, 1);
  g.BildBreite = 16.0;
  g.Typ = scope;
  return grum::bench::SavePosition(g, dir / ("bericht_" + std::to_string(scope) + ".tkx"));
}

struct Fixture {
  fs::path dir;
  Fixture() {
    dir = fs::temp_directory_path() / ("grum-bench-report-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Position(int scope) {
    const std::string file = MakePosition(dir, scope);
    // GRUM_BENCH_KEEP=<folder> keeps a copy of the position (for profiling).
    if (const char* keep = std::getenv("GRUM_BENCH_KEEP"); keep != nullptr && *keep != '\0')
      fs::copy_file(file, fs::path(keep) / fs::path(file).filename(), fs::copy_options::overwrite_existing);
    return file;
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

void BM_GrumCalcReportProcess(benchmark::State& state) {
  Fixture& fx = TheFixture();
  const std::string source = fx.Position(static_cast<int>(state.range(0)));
  const std::string work = (fx.dir / "work.tkx").string();
  const std::string rtf = (fx.dir / "work.rtf").string();
  const std::string grum = grum::bench::ProgramDir() + "/grum";
  int code = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(source, work, fs::copy_options::overwrite_existing);
    fs::remove(rtf);
    state.ResumeTiming();
    code = grum::bench::RunGrum(grum, {"calc", "--report", work});
  }
  if (code != 0 || !fs::exists(rtf)) state.SkipWithError("grum calc --report failed");
  else state.counters["report_MB"] = static_cast<double>(fs::file_size(rtf)) / 1.0e6;
}
BENCHMARK(BM_GrumCalcReportProcess)->Arg(0)->ArgName("scope")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_GrumCalcReportProcess)->Arg(2)->ArgName("scope")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CalcDesignReport(benchmark::State& state) {
  Fixture& fx = TheFixture();
  const std::string source = fx.Position(static_cast<int>(state.range(0)));
  const std::string work = (fx.dir / "phases.tkx").string();
  grum::msg::RecordingSink quiet;
  grum::msg::ScopedSink scoped(&quiet);
  using Clock = std::chrono::steady_clock;
  double calc = 0.0, design = 0.0, report = 0.0, io = 0.0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(source, work, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    const RDoc doc = RIDOZ_OpenDoc(work);
    CalcTimings t;
    if (RunCalculation(doc, &t) != CalcOutcomeKind::Done) state.SkipWithError("calculation stopped");
    auto t0 = Clock::now();
    if (grum::report::RtfGrumReport(doc, 1) != 1) state.SkipWithError("report failed");
    report += std::chrono::duration<double>(Clock::now() - t0).count();
    RIDOZ_CloseDoc(doc);
    calc += t.solve + t.envelope;
    design += t.design;
    io += t.read + t.write;
    ++n;
  }
  const double k = 1000.0 / std::max(n, 1);
  state.counters["calc_ms"] = calc * k;
  state.counters["design_ms"] = design * k;
  state.counters["report_ms"] = report * k;
  state.counters["read_write_ms"] = io * k;
}
BENCHMARK(BM_CalcDesignReport)->Arg(0)->ArgName("scope")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CalcDesignReport)->Arg(2)->ArgName("scope")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
