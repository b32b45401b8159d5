// Open, walk and save of a 10 MB position document; open of a calculated
// position; open of result rows not in the shortest form. Memory: the heap in
// use after the open, and the peak resident size during open (+ walk + save)
// above what the process held before, both relative to the file size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/ridoz/ridoz.h"

namespace {

// The generated document, removed when the benchmark ends.
struct BenchFile {
  std::string path;
  ~BenchFile() {
    if (!path.empty()) std::remove(path.c_str());
  }
};

// A "kB" line of /proc/self/status, in bytes; 0 when it cannot be read.
double StatusBytes(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stod(line.substr(key.size() + 1)) * 1024.0;
  return 0.0;
}

// Starts a new peak of the resident size; false when the kernel does not offer it.
bool ResetPeakRss() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

// A position document of about `quarters` x 2.5 MB.
std::string MakeFile(int quarters) {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("grum-bench-" + std::to_string(getpid()) + "-" + std::to_string(quarters) + ".tkx"))
                         .string();
  RDoc doc = RIDOZ_CreateDoc("root");
  RElem root = RIDOZ_GetRootElement(doc);
  RIDOZ_SetString(root, "progname", "GRUM");
  RIDOZ_SetString(root, "modulename", "");
  RIDOZ_SetString(root, "version", "1.00");
  RElem input = RIDOZ_AddChildElement(root, "input");
  for (int i = 0; i < 45000 * quarters / 4; ++i) {  // fields, loads, supports: many small elements
    RElem e = RIDOZ_AddChildElement(input, "last");
    RIDOZ_SetInt(e, "lf", i % 100 + 1);
    RIDOZ_SetDouble(e, "x", i * 0.01);
    RIDOZ_SetDouble(e, "q", 12.5 + i);
    RIDOZ_SetString(e, "desc", "Streckenlast");
  }
  RElem results = RIDOZ_AddChildElement(root, "results");
  std::vector<float> curve(2000);
  for (std::size_t i = 0; i < curve.size(); ++i) curve[i] = static_cast<float>(i) * 0.37f;
  for (int c = 0; c < 650 * quarters / 4; ++c) {  // result curves: binary float data
    RElem e = RIDOZ_AddChildElement(results, "curve");
    RIDOZ_SetInt(e, "type", 0);
    RIDOZ_SetInt(e, "dataLength", 1000);
    RIDOZ_SetBinData(e, "data", curve.size() * sizeof(float), curve.data(), 0);
  }
  RIDOZ_SaveDocAs(doc, path);
  RIDOZ_CloseDoc(doc);
  return path;
}

std::size_t Walk(RElem e) {
  std::size_t n = 1;
  for (RAttr a = RIDOZ_GetFirstAttrHandle(e); a; a = RIDOZ_GetNextAttrHandle(a)) ++n;
  for (RElem c = RIDOZ_GetFirstChild(e); c; c = RIDOZ_GetNextChild(c)) n += Walk(c);
  return n;
}

void BM_OpenWalkSave10MB(benchmark::State& state) {
  static std::map<int, BenchFile> files;
  const int quarters = static_cast<int>(state.range(0));
  BenchFile& file = files[quarters];
  if (file.path.empty()) file.path = MakeFile(quarters);
  const std::string& path = file.path;
  const double fileSize = static_cast<double>(std::filesystem::file_size(path));
  const std::string out = path + ".out";
  double ratio = 0, peakRatio = 0;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    const bool peakKnown = ResetPeakRss();
    const double rssBefore = StatusBytes("VmRSS");
    state.ResumeTiming();

    const std::size_t heapBefore = mallinfo2().uordblks;
    RDoc doc = RIDOZ_OpenDoc(path);
    const std::size_t heapAfter = mallinfo2().uordblks;
    benchmark::DoNotOptimize(Walk(RIDOZ_GetRootElement(doc)));
    RIDOZ_SaveDocAs(doc, out);
    RIDOZ_CloseDoc(doc);

    state.PauseTiming();
    ratio = (static_cast<double>(heapAfter) - static_cast<double>(heapBefore)) / fileSize;
    if (peakKnown) peakRatio = std::max(peakRatio, (StatusBytes("VmHWM") - rssBefore) / fileSize);
    state.ResumeTiming();
  }
  state.counters["file_MB"] = fileSize / 1e6;
  state.counters["heap_per_file_byte"] = ratio;
  state.counters["peak_rss_per_file_byte"] = peakRatio;
  std::remove(out.c_str());
}
// 2.5, 5 and 10 MB: time and memory against the file size.
BENCHMARK(BM_OpenWalkSave10MB)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// Open + save of a position whose one attribute holds 100 MB of text, read
// out and written back unchanged on the way (as the position base does with
// its texts): the peak resident size above what the process held before,
// relative to the file size. The promise is below 3.
void BM_OpenSaveOneBigAttribute(benchmark::State& state) {
  static BenchFile file;
  const std::size_t textBytes = static_cast<std::size_t>(state.range(0)) << 20;
  if (file.path.empty()) {
    file.path = (std::filesystem::temp_directory_path() / ("grum-bench-big-" + std::to_string(getpid()) + ".tkx")).string();
    std::ofstream out(file.path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root progname=\"GRUM\" modulename=\"\" version=\"1.00\">\n"
        << "\t<input freeText=\"" << std::string(textBytes, 'A') << "\" nPage=\"1\" />\n</root>\n";
  }
  const double fileSize = static_cast<double>(std::filesystem::file_size(file.path));
  const std::string out = file.path + ".out";
  double peakRatio = 0;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    const bool peakKnown = ResetPeakRss();
    const double rssBefore = StatusBytes("VmRSS");
    state.ResumeTiming();

    RDoc doc = RIDOZ_OpenDoc(file.path);
    RElem input = RIDOZ_GetHandleByPath(doc, "input");
    {
      const std::string text = RIDOZ_GetString(input, "freeText");
      RIDOZ_SetString(input, "freeText", text);
    }
    RIDOZ_SaveDocAs(doc, out);
    RIDOZ_CloseDoc(doc);

    state.PauseTiming();
    if (peakKnown) peakRatio = std::max(peakRatio, (StatusBytes("VmHWM") - rssBefore) / fileSize);
    state.ResumeTiming();
  }
  state.counters["file_MB"] = fileSize / 1e6;
  state.counters["peak_rss_per_file_byte"] = peakRatio;
  std::remove(out.c_str());
}
BENCHMARK(BM_OpenSaveOneBigAttribute)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);

// The store's part of writing a big calculation result: 50,000 new rows of
// 3 whole and 12 real numbers each, a 20.5 MB binary block, then reading
// every row back once (in stored order, plus one absent name per row, as the
// generic result reader asks) and the save. Heap in use after the writing.
void BM_WriteResultRows(benchmark::State& state) {
  static const char* const kNames[] = {"Koora", "Phia", "wa", "Ma", "Qa", "Pressa",
                                       "Koore", "Phie", "we", "Me", "Qe", "Presse"};
  constexpr int kRows = 50000;
  std::vector<double> block(20500000 / sizeof(double));
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<double>(i) * 1.000001;
  const std::string out = (std::filesystem::temp_directory_path() / ("grum-bench-rows-" + std::to_string(getpid()) + ".tkx")).string();
  double write = 0, read = 0, save = 0, heap = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    malloc_trim(0);
    const std::size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
    auto t0 = Clock::now();
    RDoc doc = RIDOZ_CreateDoc("root");
    RElem result = RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "result");
    for (int i = 0; i < kRows; ++i) {
      RElem e = RIDOZ_AddChildElement(result, "LFSchnittgroessen");
      RIDOZ_SetInt(e, "Lastfall", i % 100 + 1);
      RIDOZ_SetInt(e, "StabNr", i / 100);
      RIDOZ_SetInt(e, "nTeil", i % 10);
      for (int k = 0; k < 12; ++k) RIDOZ_SetDouble(e, kNames[k], (i * 12 + k) * 0.123456789012345);
    }
    RIDOZ_SetBinData(RIDOZ_AddChildElement(result, "Ergebnisdaten"), "Ergebnis", block.size() * sizeof(double),
                     block.data(), 0);
    auto t1 = Clock::now();
    heap = static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd - heapBefore);
    double sum = 0;
    for (RElem e = RIDOZ_GetFirstChild(result); e; e = RIDOZ_GetNextChild(e)) {
      sum += RIDOZ_GetInt(e, "type");
      for (const char* name : kNames) sum += RIDOZ_GetDouble(e, name);
    }
    benchmark::DoNotOptimize(sum);
    auto t2 = Clock::now();
    RIDOZ_SaveDocAs(doc, out);
    auto t3 = Clock::now();
    RIDOZ_CloseDoc(doc);
    write += std::chrono::duration<double, std::milli>(t1 - t0).count();
    read += std::chrono::duration<double, std::milli>(t2 - t1).count();
    save += std::chrono::duration<double, std::milli>(t3 - t2).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["write_ms"] = write / n;
  state.counters["read_ms"] = read / n;
  state.counters["save_ms"] = save / n;
  state.counters["heap_MB"] = heap / 1e6;
  std::remove(out.c_str());
}
BENCHMARK(BM_WriteResultRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Open of a calculated position as written (50,000 result rows of 15 numbers,
// a 20.5 MB envelope, 5,000 loads), with its digest taken on the way as the
// window does: the time, the heap the open document holds and the peak
// resident size above what the process held before, both per file byte. The
// rows and the envelope are read packed, so the document holds less than
// its file.
void BM_OpenCalculatedPosition(benchmark::State& state) {
  static BenchFile file;
  if (file.path.empty()) {
    file.path =
        (std::filesystem::temp_directory_path() / ("grum-bench-calc-" + std::to_string(getpid()) + ".tkx")).string();
    RDoc doc = RIDOZ_CreateDoc("root");
    const RElem root = RIDOZ_GetRootElement(doc);
    const RElem loads = RIDOZ_AddChildElement(RIDOZ_AddChildElement(root, "input"), "loads");
    for (int i = 0; i < 5000; ++i) {
      const RElem e = RIDOZ_AddChildElement(loads, "load_" + std::to_string(i));
      RIDOZ_SetInt(e, "lc", i % 100 + 1);
      RIDOZ_SetString(e, "desc", "");
      RIDOZ_SetDouble(e, "offset", 0.1 * (i % 50));
      RIDOZ_SetDouble(e, "val0", 25.0 + i % 7);
    }
    const RElem result = RIDOZ_AddChildElement(root, "result");
    static const RIDOZ_Column kColumns[] = {{"Lastfall", true}, {"StabNr", true}, {"nTeil", true}, {"Koora", false},
                                            {"Phia", false},    {"wa", false},     {"Ma", false},    {"Qa", false},
                                            {"Pressa", false},  {"Koore", false},  {"Phie", false},  {"we", false},
                                            {"Me", false},      {"Qe", false},     {"Presse", false}};
    std::vector<double> cells;
    for (int i = 0; i < 50000; ++i) {
      cells.insert(cells.end(), {double(i % 100 + 1), double(i / 1000), double(i % 10)});
      for (int k = 0; k < 12; ++k) cells.push_back((i * 12 + k) * 0.123456789012345);
    }
    RIDOZ_AppendRecords(result, "LFSchnittgroessen", kColumns, std::move(cells));
    std::vector<double> block(20500000 / sizeof(double));
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<double>(i) * 1.000001;
    RIDOZ_SetBinData(RIDOZ_AddChildElement(result, "Ergebnisdaten"), "Ergebnis", block.size() * sizeof(double),
                     block.data(), 0);
    RIDOZ_SaveDocAs(doc, file.path);
    RIDOZ_CloseDoc(doc);
  }
  const double fileSize = static_cast<double>(std::filesystem::file_size(file.path));
  double heap = 0, peakRatio = 0;
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    const bool peakKnown = ResetPeakRss();
    const double rssBefore = StatusBytes("VmRSS");
    const std::size_t heapBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
    state.ResumeTiming();
    unsigned char digest[16];
    RDoc doc = RIDOZ_OpenDocWithFingerPrint(file.path, digest);
    state.PauseTiming();
    heap = static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd - heapBefore);
    if (peakKnown) peakRatio = std::max(peakRatio, (StatusBytes("VmHWM") - rssBefore) / fileSize);
    RIDOZ_CloseDoc(doc);
    state.ResumeTiming();
  }
  state.counters["file_MB"] = fileSize / 1e6;
  state.counters["heap_per_file_byte"] = heap / fileSize;
  state.counters["peak_rss_per_file_byte"] = peakRatio;
}
BENCHMARK(BM_OpenCalculatedPosition)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Open of 10,000 result rows of 8 numbers from memory, as a save writes them
// (Arg 0) and as another program may: every second row with a value not in
// its shortest form ("1.0" for 1; Arg 1). Those rows are read as they stand;
// the open stays one pass over the rows either way.
void BM_OpenRowsNotInShortestForm(benchmark::State& state) {
  const bool longForm = state.range(0) != 0;
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n\t<result>\n";
  for (int i = 0; i < 10000; ++i) {
    text += "\t\t<r lf=\"" + std::to_string(i % 100 + 1) + "\" n=\"" + std::to_string(i) + "\"";
    for (int k = 0; k < 6; ++k) {
      char buf[32];
      const double v = (i * 6 + k) * 0.25;
      const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
      std::string t(buf, end);
      if (longForm && i % 2 == 1 && k == 0) t += t.find('.') == std::string::npos ? ".0" : "0";
      text += " v" + std::to_string(k) + "=\"" + t + "\"";
    }
    text += " />\n";
  }
  text += "\t</result>\n</root>\n";
  for (auto _ : state) {
    RDoc doc = RIDOZ_OpenDocFromMemory(text, "rows");
    benchmark::DoNotOptimize(doc);
    RIDOZ_CloseDoc(doc);
  }
  state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_OpenRowsNotInShortestForm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
