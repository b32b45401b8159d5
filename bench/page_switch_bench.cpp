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
//
// Goals on the calculated position with nothing changed since: "Ergebnisse"
// shown <= 100 ms, its diagram <= 50 ms. BM_ResultsPage switches from the
// load page to the results page until the window has painted and the
// preview shows the result diagram (the results are read, not calculated
// again). BM_ResultDiagram selects another result in the tree until the
// preview has painted its diagram. `owed` counts the drawings the window
// left for the pause after a change (150 ms later on screen): none is the goal.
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
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_result_dlg.h"
#include "commonui/qt/kurvex_view.h"
#include <QTreeWidget>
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

// Everything the window owes is painted: its events processed; a diagram
// the shown 2D view still owes then would come only when the pause after a
// change ends (counted in `owed`), and is made and painted here.
int PaintAll(CDlgGrumPreview* preview) {
  QApplication::processEvents();
  int owed = 0;
  if (preview != nullptr) {
    // The 3D view is hidden behind the 2D one: what it owes is not seen.
    preview->View3D()->SettleDrawing();
    owed = preview->View2D()->SettleDrawing() ? 1 : 0;
    if (owed != 0) preview->View2D()->repaint();
  }
  QApplication::processEvents();
  return owed;
}

void BM_ResultsPage(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  grum::bench::DialogHost host(ThePosition().file);
  CGrumDlg* d = CGrumDlg::FromId(host.dlg);
  CDlgGrumPreview* preview = CDlgGrumPreview::FromId(host.preview);
  if (d == nullptr || preview == nullptr) {
    state.SkipWithError("no dialog");
    return;
  }
  const int rendersBefore = preview->View2D()->RenderCount();
  int owed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    d->Tabs()->setCurrentIndex(grum::dialogs::kPageLoads);
    PaintAll(preview);
    state.ResumeTiming();
    d->Tabs()->setCurrentIndex(grum::dialogs::kPageResults);
    owed += PaintAll(preview);
  }
  if (d->CurrentTab() != grum::dialogs::kPageResults) state.SkipWithError("the results page was not shown");
  state.counters["owed"] = static_cast<double>(owed) / static_cast<double>(state.iterations());
  state.counters["renders_2d"] =
      static_cast<double>(preview->View2D()->RenderCount() - rendersBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ResultsPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The first visit after the position is opened: the stored results are
// read from the document for the first time.
void BM_ResultsPageFirstVisit(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<grum::bench::DialogHost>(ThePosition().file);
    CGrumDlg* d = CGrumDlg::FromId(host->dlg);
    CDlgGrumPreview* preview = CDlgGrumPreview::FromId(host->preview);
    if (d == nullptr || preview == nullptr) {
      state.SkipWithError("no dialog");
      return;
    }
    d->Tabs()->setCurrentIndex(grum::dialogs::kPageLoads);
    PaintAll(preview);
    state.ResumeTiming();
    d->Tabs()->setCurrentIndex(grum::dialogs::kPageResults);
    PaintAll(preview);
    state.PauseTiming();
    if (d->CurrentTab() != grum::dialogs::kPageResults) state.SkipWithError("the results page was not shown");
    host.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ResultsPageFirstVisit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ResultDiagram(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  grum::bench::DialogHost host(ThePosition().file);
  CGrumDlg* d = CGrumDlg::FromId(host.dlg);
  CDlgGrumPreview* preview = CDlgGrumPreview::FromId(host.preview);
  if (d == nullptr || preview == nullptr) {
    state.SkipWithError("no dialog");
    return;
  }
  d->Tabs()->setCurrentIndex(grum::dialogs::kPageResults);
  PaintAll(preview);
  auto* page = static_cast<CGrumResultDlg*>(d->Page(grum::dialogs::kPageResults));
  // The envelope's moment and shear force in turn.
  QTreeWidgetItem* first = page->Tree()->currentItem();
  QTreeWidgetItem* other = first != nullptr && first->parent() != nullptr
                               ? first->parent()->child(first->parent()->indexOfChild(first) == 0 ? 1 : 0)
                               : nullptr;
  if (first == nullptr || other == nullptr) {
    state.SkipWithError("no result selected");
    return;
  }
  bool toOther = true;
  int owed = 0;
  for (auto _ : state) {
    page->Tree()->setCurrentItem(toOther ? other : first);
    toOther = !toOther;
    owed += PaintAll(preview);
  }
  state.counters["points"] = static_cast<double>(d->Data().KurveX.size());
  state.counters["owed"] = static_cast<double>(owed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ResultDiagram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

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
