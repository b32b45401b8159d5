// The main dialog on the calculated strip beam of the speed goals (50 fields,
// 100 load cases, 5 000 loads; bench/beam_positions.h), in-process and
// offscreen, driven through the command interface as the host drives it.
// Goal: a page switch <= 100 ms.
//
// BM_PageSwitch selects the pages 1 to 4 in turn (the results page
// calculates and is left out) and reports the time of one switch: storing
// the page left, loading the page entered, and the preview's drawings when
// what they show has changed. BM_OpenPosition is "SetData" of the position
// into a fresh dialog with its preview: reading the position, filling the
// pages and drawing the preview.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/module_layers.h"
#include "beam/data/grumdata.h"
#include "beam/entry/dialog_commands.h"
#include "beam/entry/exports.h"
#include "bench/beam_positions.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/qt/dialog_commands.h"
#include "dialogs/qt/dlg_grum_preview.h"
#include "dialogs/qt/grum_dlg.h"
#include "platform/msg/msg.h"
#include "platform/objects/objects.h"
#include "services/calldoc/calldoc.h"

// The start-up of libgrum_ui.so: the module's layers and the dialog commands.
namespace grum::entry {
void ModuleStartup() {
  InstallModuleLayers();
  DialogCommandSeam() = &grum::dialogs::RunDialogCommand;
}
}  // namespace grum::entry

namespace {

namespace fs = std::filesystem;

int Send(const char* name, std::initializer_list<std::pair<const char*, std::int32_t>> params) {
  const RDoc cmd = CreateCallDoc(name, true);
  for (const auto& [type, value] : params) CallDocAddParam(cmd, type, value);
  const int r = interfaceFunc(cmd);
  RIDOZ_CloseDoc(cmd);
  return r;
}

// The calculated strip beam (with design, report chapters off), in a folder
// of its own.
struct Position {
  fs::path dir;
  std::string file;
  bool ok = false;
  Position() {
    dir = fs::temp_directory_path() / ("grum-bench-pages-" + std::to_string(getpid()));
    fs::create_directories(dir);
    grum::msg::RecordingSink quiet;
    grum::msg::ScopedSink scoped(&quiet);
    CGrumData g;
    grum::bench::MakeStripBeam(g, true);
    grum::bench::SetReportChapters(g, 0);
    file = grum::bench::SavePosition(g, dir / "streifen_bemessung.tkx");
    ok = grum::bench::RunGrum(grum::bench::ProgramDir() + "/grum", {"calc", file}) == 0;
  }
  ~Position() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Position& ThePosition() {
  static Position p;
  return p;
}

// A host window with the input and the preview panel, the dialog and its
// preview made through the command interface, the position loaded.
struct Host {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  grum::objects::ObjectId inputId = 0, previewId = 0;
  std::int32_t dlg = 0, preview = 0;
  RDoc doc = 0;
  grum::msg::RecordingSink quiet;
  grum::msg::ScopedSink scoped{&quiet};
  // Nothing waits for a person.
  grum::ui::ScopedModalRunner modal{[](QDialog&) { return 2; }};

  explicit Host(bool load) {
    auto* layout = new QHBoxLayout(window.get());
    auto* input = new QWidget(window.get());
    new QVBoxLayout(input);
    auto* previewPanel = new QWidget(window.get());
    new QVBoxLayout(previewPanel);
    layout->addWidget(input, 3);
    layout->addWidget(previewPanel, 2);
    window->resize(1400, 800);
    inputId = grum::objects::Register(input, "CWnd*");
    previewId = grum::objects::Register(previewPanel, "CWnd*");
    dlg = Send("CreateInputDlg", {{"CWnd*", static_cast<std::int32_t>(inputId)}});
    preview = Send("CreatePreviewDlg", {{"CWnd*", static_cast<std::int32_t>(previewId)}, {"CWnd*", dlg}, {"BOOL", 1}});
    window->show();
    QApplication::processEvents();
    if (load) Load();
  }
  void Load() {
    doc = RIDOZ_OpenDoc(ThePosition().file);
    Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
    QApplication::processEvents();
  }
  ~Host() {
    window.reset();
    grum::objects::Unregister(inputId);
    grum::objects::Unregister(previewId);
    if (doc != 0) RIDOZ_CloseDoc(doc);
  }
};

void BM_PageSwitch(benchmark::State& state) {
  if (!ThePosition().ok) {
    state.SkipWithError("grum calc of the position failed");
    return;
  }
  Host host(true);
  CGrumDlg* d = CGrumDlg::FromId(host.dlg);
  if (d == nullptr) {
    state.SkipWithError("no dialog");
    return;
  }
  int tab = 1;
  for (auto _ : state) {
    tab = tab == 4 ? 1 : tab + 1;
    d->Tabs()->setCurrentIndex(tab);
    // The pages and the preview paint as a person would see them.
    QApplication::processEvents();
  }
  state.counters["loads"] = static_cast<double>(d->Data().Lasten.size());
}
BENCHMARK(BM_PageSwitch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_OpenPosition(benchmark::State& state) {
  if (!ThePosition().ok) {
    state.SkipWithError("grum calc of the position failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<Host>(false);
    state.ResumeTiming();
    host->Load();
    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenPosition)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless told otherwise; Qt's runtime folder a private one.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const fs::path runtime = fs::temp_directory_path() / ("grum-bench-xdg-" + std::to_string(getpid()));
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(runtime, ec);
  return 0;
}
