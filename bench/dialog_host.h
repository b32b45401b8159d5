// What the in-process window benchmarks share: the module's start-up, a host
// window with the input and the preview panel whose dialog and preview are
// made through the command interface, the calculated strip beam of the speed
// goals in a folder of its own, and a main that runs offscreen. Each
// benchmark is its own program and includes this once.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "app/module_layers.h"
#include "beam/data/grumdata.h"
#include "beam/entry/dialog_commands.h"
#include "beam/entry/exports.h"
#include "bench/beam_positions.h"
#include "commonui/qt/modal.h"
#include "dialogs/qt/dialog_commands.h"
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

namespace grum::bench {

inline int Send(const char* name, std::initializer_list<std::pair<const char*, std::int32_t>> params) {
  const RDoc cmd = CreateCallDoc(name, true);
  for (const auto& [type, value] : params) CallDocAddParam(cmd, type, value);
  const int r = interfaceFunc(cmd);
  RIDOZ_CloseDoc(cmd);
  return r;
}

// The calculated strip beam (with design, report chapters off), in a folder
// of its own named after the benchmark.
struct StripPosition {
  std::filesystem::path dir;
  std::string file;
  bool ok = false;
  explicit StripPosition(const std::string& name) {
    dir = std::filesystem::temp_directory_path() / ("grum-bench-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    grum::msg::RecordingSink quiet;
    grum::msg::ScopedSink scoped(&quiet);
    CGrumData g;
    MakeStripBeam(g, true);
    SetReportChapters(g, 0);
    file = SavePosition(g, dir / "streifen_bemessung.tkx");
    ok = RunGrum(ProgramDir() + "/grum", {"calc", file}) == 0;
  }
  // Whether a benchmark can run on it; else the benchmark is skipped, saying why.
  bool Usable(benchmark::State& state) const {
    if (!ok) state.SkipWithError("grum calc of the position failed");
    return ok;
  }
  ~StripPosition() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// A host window with the input and the preview panel, the dialog and its
// preview made through the command interface; Load puts a position in.
struct DialogHost {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  grum::objects::ObjectId inputId = 0, previewId = 0;
  std::int32_t dlg = 0, preview = 0;
  RDoc doc = 0;
  grum::msg::RecordingSink quiet;
  grum::msg::ScopedSink scoped{&quiet};
  // Nothing waits for a person.
  grum::ui::ScopedModalRunner modal{[](QDialog&) { return 2; }};

  // With a position, it is loaded at once.
  explicit DialogHost(const std::string& position = std::string()) {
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
    if (!position.empty()) Load(position);
  }
  void Load(const std::string& position) {
    doc = RIDOZ_OpenDoc(position);
    Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
    QApplication::processEvents();
  }
  ~DialogHost() {
    window.reset();
    grum::objects::Unregister(inputId);
    grum::objects::Unregister(previewId);
    if (doc != 0) RIDOZ_CloseDoc(doc);
  }
};

// Runs the benchmarks offscreen (unless told otherwise) with a private Qt
// runtime folder.
inline int RunQtBenchmarks(int argc, char** argv) {
  namespace fs = std::filesystem;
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

}  // namespace grum::bench
