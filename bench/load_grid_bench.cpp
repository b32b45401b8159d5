// Typing into the load table of the calculated strip beam of the speed goals
// (50 fields, 100 load cases, 5 000 loads; bench/beam_positions.h), in the
// main dialog with its preview, in-process and offscreen, driven through the
// command interface as the host drives it. Goal: <= 5 ms per committed cell.
//
// BM_LoadGridCommit types a value into a value cell of the load table and
// presses Return, then lets the window paint what changed in the table;
// one iteration is one committed cell. The preview's 2D and 3D drawings the
// commit asks for are made afterwards, untimed, and reported as redraw_ms.
// BM_LoadPageFill fills a new load page with the 5 000 loads (the opening).
// BM_GridPaste pastes 1 000 lines (arg 0: the first load rows as the table
// shows them, load case to length, into the load table's entry row; arg 1: field
// lengths into the system table's blank row, as many as the 1 000 fields a
// beam may have leave room for) and lets the window paint. Goal: <= 1 s.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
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
#include "dialogs/core/load_rules.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "dialogs/qt/grum_sys_dlg.h"
#include "grid/core/grid_transfer.h"
#include "grid/qt/suite_grid_widget.h"
#include "output/draw/system/preview_views.h"
#include "platform/msg/msg.h"
#include "platform/objects/objects.h"
#include "services/calldoc/calldoc.h"


namespace {


grum::bench::StripPosition& ThePosition() {
  static grum::bench::StripPosition p("loadgrid");
  return p;
}

// The centre of a cell in the view's viewport.
QPoint CellCentre(CZEPGridCtrl& grid, int row, int col) {
  CRect r;
  grid.GetCellRect(row, col, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void BM_LoadGridCommit(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  grum::bench::DialogHost host(ThePosition().file);
  CGrumDlg* d = CGrumDlg::FromId(host.dlg);
  if (d == nullptr) {
    state.SkipWithError("no dialog");
    return;
  }
  d->Tabs()->setCurrentIndex(grum::dialogs::kPageLoads);
  QApplication::processEvents();
  auto* page = qobject_cast<CGrumLastDlg*>(d->ExchangePage(grum::dialogs::kPageLoads));
  if (page == nullptr) {
    state.SkipWithError("no load page");
    return;
  }
  SuiteGridWidget* view = page->LoadView();
  CGrumLoadGrid& grid = page->LoadGrid();
  const int col = grum::dialogs::kColValue0;
  // A commit leaves the preview's drawings owed; they are made after it,
  // outside the timed part, as a pause in typing makes them: the commit and
  // what the redraw then costs are two figures.
  CGrumData& data = d->Data();
  double redraw = 0.0;
  int n = 0;
  for (auto _ : state) {
    // A visible row near the top, a new value each time.
    const int row = 1 + n % 8;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, row, col));
    QWidget* target = view->EditorWidget() ? view->EditorWidget() : view;
    QTest::keyClick(target, static_cast<char>('1' + n % 9));
    target = view->EditorWidget() ? view->EditorWidget() : view;
    QTest::keyClick(target, Qt::Key_Return);
    QApplication::processEvents();
    ++n;
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    SettlePreviewViews(data);
    QApplication::processEvents();
    redraw += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Nothing left to paint when the next cell is clicked.
    view->viewport()->repaint();
    state.ResumeTiming();
  }
  state.counters["redraw_ms"] = n > 0 ? redraw / n : 0.0;
  state.counters["loads"] = static_cast<double>(d->Data().Lasten.size());
  state.counters["messages"] = static_cast<double>(host.quiet.Messages().size());
}
BENCHMARK(BM_LoadGridCommit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// The load page filled with the strip position's loads, as the window does
// when it opens: a new page in the host's input panel, its loads exchanged
// in and the page shown and painted once. One iteration is one page.
void BM_LoadPageFill(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  grum::bench::DialogHost host(ThePosition().file);
  CGrumDlg* d = CGrumDlg::FromId(host.dlg);
  if (d == nullptr) {
    state.SkipWithError("no dialog");
    return;
  }
  CGrumData& data = d->Data();
  QWidget* panel = d->Tabs();
  int rows = 0;
  for (auto _ : state) {
    auto page = std::make_unique<CGrumLastDlg>(&data, panel);
    page->resize(panel->size());
    page->ExchangeData(false);
    page->show();
    QApplication::processEvents();
    page->repaint();
    rows = page->LoadGrid().GetRowCount();
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadPageFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_GridPaste(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  const bool loads = state.range(0) == 0;
  int pasted = 0;
  std::size_t messages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    grum::bench::DialogHost host(ThePosition().file);
    CGrumDlg* d = CGrumDlg::FromId(host.dlg);
    if (d == nullptr) {
      state.SkipWithError("no dialog");
      return;
    }
    const int pageIndex = loads ? grum::dialogs::kPageLoads : grum::dialogs::kPageSystem;
    d->Tabs()->setCurrentIndex(pageIndex);
    QApplication::processEvents();
    CZEPGridCtrl* grid = nullptr;
    GridWidget* view = nullptr;
    std::string text;
    int before = 0;
    if (loads) {
      auto* page = qobject_cast<CGrumLastDlg*>(d->ExchangePage(pageIndex));
      grid = &page->LoadGrid();
      view = page->LoadView();
      before = static_cast<int>(page->LoadGrid().Loads().size());
      // The first 1 000 load rows as the table shows them, as a person copies them.
      // Load case to length: the value columns follow the type's direction,
      // which no cell carries. Hidden columns are left out, as a copy does.
      for (int r = 1; r <= 1000; ++r) {
        std::string line;
        for (int c = 1; c <= grum::dialogs::kColLength; ++c)
          if (grid->GetColumnWidth(c) > 0) line += (line.empty() ? "" : "\t") + grid->GetItemText(r, c);
        text += line + "\n";
      }
    } else {
      auto* page = qobject_cast<CGrumSysDlg*>(d->ExchangePage(pageIndex));
      grid = &page->SystemGrid();
      view = page->SystemView();
      before = page->SystemGrid().FieldCount();
      for (int i = before; i < 1000; ++i) text += "2.5\n";
    }
    const int entry = grid->GetRowCount() - 1;
    grid->EnsureVisible(entry, loads ? 1 : CStabSysGrid::kColLaenge);
    grid->SetFocusCell(entry, loads ? 1 : CStabSysGrid::kColLaenge);
    view->viewport()->repaint();
    state.ResumeTiming();
    gridtransfer::Paste(*grid, text);
    view->viewport()->update();
    QApplication::processEvents();
    state.PauseTiming();
    pasted = (loads ? static_cast<int>(qobject_cast<CGrumLastDlg*>(d->ExchangePage(pageIndex))->LoadGrid().Loads().size())
                    : qobject_cast<CGrumSysDlg*>(d->ExchangePage(pageIndex))->SystemGrid().FieldCount()) -
             before;
    messages = host.quiet.Messages().size();
    state.ResumeTiming();
  }
  state.counters["rows_added"] = pasted;
  state.counters["messages"] = static_cast<double>(messages);
}
BENCHMARK(BM_GridPaste)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The preview's drawings a committed cell asks for, alone: one load's value
// changed, then the 2D (arg 0) or the 3D (arg 1) drawing of the load page.
void BM_LoadPageDrawing(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  grum::bench::DialogHost host(ThePosition().file);
  CGrumDlg* d = CGrumDlg::FromId(host.dlg);
  if (d == nullptr) {
    state.SkipWithError("no dialog");
    return;
  }
  d->Tabs()->setCurrentIndex(grum::dialogs::kPageLoads);
  QApplication::processEvents();
  CGrumData& data = d->Data();
  int n = 0;
  for (auto _ : state) {
    data.Lasten[0].val0 = CDouble(10.0 + n++ % 9);
    if (state.range(0) == 0)
      data.Draw2D(0);
    else
      data.Draw3D(1);
    SettlePreviewViews(data);
  }
}
BENCHMARK(BM_LoadPageDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return grum::bench::RunQtBenchmarks(argc, argv); }
