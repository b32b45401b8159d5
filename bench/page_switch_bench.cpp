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
#include "bench/dialog_host.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/qt/dialog_commands.h"
#include "dialogs/qt/dlg_grum_preview.h"
#include "dialogs/qt/grum_dlg.h"
#include "platform/msg/msg.h"
#include "platform/objects/objects.h"
#include "services/calldoc/calldoc.h"


namespace {


grum::bench::StripPosition& ThePosition() {
  static grum::bench::StripPosition p("pages");
  return p;
}

void BM_PageSwitch(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  grum::bench::DialogHost host(ThePosition().file);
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
  if (!ThePosition().Usable(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<grum::bench::DialogHost>();
    state.ResumeTiming();
    host->Load(ThePosition().file);
    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenPosition)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return grum::bench::RunQtBenchmarks(argc, argv); }
