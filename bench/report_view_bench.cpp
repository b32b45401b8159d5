// The window's report view ("Vorschau Ausgabe") on the shipped examples with
// every report chapter and picture switched on. Goal: the full report of an
// example shown in <= 1-2 s.
//
// BM_ReportViewLoad/<example> loads the example's full report (written once
// by `grum report`) into a shown report view and lets it paint: reading the
// RTF, building the text document with its tables and pictures, and the
// layout of what is seen.
// BM_ReportPreview/<example> is what the person waits for: the main dialog
// with its preview on the example, a click on the "Vorschau Ausgabe" tab
// (the report written again from the open position, loaded and painted).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "app/module_layers.h"
#include "beam/entry/dialog_commands.h"
#include "beam/entry/exports.h"
#include "bench/dialog_host.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/rich_text_view.h"
#include "dialogs/qt/dialog_commands.h"
#include "dialogs/qt/dlg_grum_preview.h"
#include "dialogs/qt/grum_dlg.h"
#include "platform/msg/msg.h"
#include "platform/objects/objects.h"
#include "services/calldoc/calldoc.h"


namespace {

namespace fs = std::filesystem;

const char* const kExamples[] = {"zweifeldtraeger", "fundamentbalken", "plattenbalken_voute"};

// The examples with every chapter on, and their reports.
struct Examples {
  fs::path dir;
  std::string positions[3], reports[3];
  bool ok = true;
  Examples() {
    dir = fs::temp_directory_path() / ("grum-bench-report-view-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (int i = 0; i < 3; ++i) {
      std::ifstream in(fs::path(GRUM_SOURCE_DIR) / "examples" / (std::string(kExamples[i]) + ".tkx"));
      std::stringstream text;
      text << in.rdbuf();
      std::string xml = text.str();
      // Every chapter and picture on, pictures 16 cm wide.
      const std::size_t at = xml.find("<Ausgabe ");
      if (at == std::string::npos) {
        ok = false;
        continue;
      }
      const std::size_t end = xml.find("/>", at);
      std::string chapters = xml.substr(at, end - at);
      chapters = std::regex_replace(chapters, std::regex(R"(((num|graf)_\w+)="0")"), "$1=\"1\"");
      chapters = std::regex_replace(chapters, std::regex(R"(BildBreite="0")"), "BildBreite=\"16\"");
      xml.replace(at, end - at, chapters);
      positions[i] = (dir / (std::string(kExamples[i]) + ".tkx")).string();
      std::ofstream(positions[i]) << xml;
      reports[i] = (dir / (std::string(kExamples[i]) + ".rtf")).string();
      ok = ok && grum::bench::RunGrum(grum::bench::ProgramDir() + "/grum", {"report", positions[i]}) == 0 &&
           fs::exists(reports[i]);
    }
  }
  ~Examples() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Examples& TheExamples() {
  static Examples e;
  return e;
}

void BM_ReportViewLoad(benchmark::State& state) {
  if (!TheExamples().ok) {
    state.SkipWithError("grum report of the examples failed");
    return;
  }
  const std::string& rtf = TheExamples().reports[state.range(0)];
  grum::ui::RichTextView view;
  view.resize(600, 800);
  view.show();
  QApplication::processEvents();
  for (auto _ : state) {
    view.LoadRtfFile(rtf);
    view.repaint();
    QApplication::processEvents();
  }
  state.SetLabel(kExamples[state.range(0)]);
  state.counters["pictures"] = view.PictureCount();
  state.counters["tables"] = view.TableCount();
}
BENCHMARK(BM_ReportViewLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ReportPreview(benchmark::State& state) {
  if (!TheExamples().ok) {
    state.SkipWithError("grum report of the examples failed");
    return;
  }
  grum::bench::DialogHost host(TheExamples().positions[state.range(0)]);
  CDlgGrumPreview* p = CDlgGrumPreview::FromId(host.preview);
  if (p == nullptr) {
    state.SkipWithError("no preview");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    p->Tabs()->setCurrentIndex(CDlgGrumPreview::kTab2D);
    QApplication::processEvents();
    state.ResumeTiming();
    p->Tabs()->setCurrentIndex(CDlgGrumPreview::kTabOutput);
    QApplication::processEvents();
  }
  state.SetLabel(kExamples[state.range(0)]);
}
BENCHMARK(BM_ReportPreview)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return grum::bench::RunQtBenchmarks(argc, argv); }
