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
// again; BM_ResultsPageFirstVisit the same once after opening).
// BM_LoadPageFirstVisit is the first visit to the load page after opening.
// BM_ResultDiagram selects another result in the tree until the preview has
// painted its diagram; BM_FirstLoadCaseDiagram a load case's, the first
// after opening. `owed` counts the drawings the window
// left for the pause after a change (150 ms later on screen): none is the goal.
//
// Goal: a keystroke committed into a grid cell <= 5 ms end to end, on the
// two-span example and on the strip position. BM_Keystroke types a digit
// into the first load's value in the load table (the cell editor opens) and
// commits it with Return, as key events into the window's focus widget;
// each is timed from the event until the window has handled everything it
// posted, its paints included ("type_ms", "commit_ms", per keystroke). The
// painted widgets are counted ("painted" per keystroke): only what changed
// should paint. The preview's drawing waits for the pause after typing and
// is not part of it.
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
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <set>
#include "platform/msg/msg.h"
#include "platform/objects/objects.h"
#include "services/calldoc/calldoc.h"
#include "beam/model/model_from_data.h"
#include "dialogs/core/load_rules.h"
#include "platform/uislots/ui_slots.h"
#include "docbase/base/basedata.h"


namespace {


grum::bench::StripPosition& ThePosition() {
  static grum::bench::StripPosition p("pages");
  return p;
}

// The host's dialog and preview; false, and the benchmark skipped saying
// why, without them.
bool DialogAndPreview(const grum::bench::DialogHost& host, benchmark::State& state, CGrumDlg*& d,
                      CDlgGrumPreview*& preview) {
  d = CGrumDlg::FromId(host.dlg);
  preview = CDlgGrumPreview::FromId(host.preview);
  if (d != nullptr && preview != nullptr) return true;
  state.SkipWithError("no dialog");
  return false;
}

void BM_PageSwitch(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  grum::bench::DialogHost host(ThePosition().file);
  CGrumDlg* d = nullptr;
  CDlgGrumPreview* preview = nullptr;
  if (!DialogAndPreview(host, state, d, preview)) return;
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
  // Twice: what the first turn posts (an end of edit, a drawing due at once) runs in the second.
  QApplication::processEvents();
  QApplication::processEvents();
  int owed = 0;
  if (preview != nullptr) {
    // The 3D view is hidden behind the 2D one: what it owes is not seen (and
    // drawn only when shown).
    if (preview->View3D()->isVisible()) preview->View3D()->SettleDrawing();
    owed = preview->View2D()->SettleDrawing() ? 1 : 0;
    if (owed != 0) preview->View2D()->repaint();
  }
  QApplication::processEvents();
  return owed;
}

// From tab `from` (painted, then a person's pause of `pauseMs`) to tab `to`,
// timed until the window and the preview have painted; "owed" and
// "renders_2d" per switch.
void TimedPageSwitch(benchmark::State& state, int from, int to, int pauseMs, const char* notShown) {
  if (!ThePosition().Usable(state)) return;
  grum::bench::DialogHost host(ThePosition().file);
  CGrumDlg* d = nullptr;
  CDlgGrumPreview* preview = nullptr;
  if (!DialogAndPreview(host, state, d, preview)) return;
  const int rendersBefore = preview->View2D()->RenderCount();
  int owed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    d->Tabs()->setCurrentIndex(from);
    PaintAll(preview);
    if (pauseMs > 0) QTest::qWait(pauseMs);
    state.ResumeTiming();
    d->Tabs()->setCurrentIndex(to);
    owed += PaintAll(preview);
  }
  if (d->CurrentTab() != to) state.SkipWithError(notShown);
  const double n = static_cast<double>(state.iterations());
  state.counters["owed"] = static_cast<double>(owed) / n;
  state.counters["renders_2d"] = static_cast<double>(preview->View2D()->RenderCount() - rendersBefore) / n;
}

void BM_ResultsPage(benchmark::State& state) {
  TimedPageSwitch(state, grum::dialogs::kPageLoads, grum::dialogs::kPageResults, 0, "the results page was not shown");
}
BENCHMARK(BM_ResultsPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The first visit after the position is opened: what the diagram shown
// needs is read from the document for the first time (the envelope, shared
// with the document, and the section points); "records_read" counts the
// per-load-case records read on the way (none: they wait for a load case's
// diagram).
void BM_ResultsPageFirstVisit(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  std::size_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<grum::bench::DialogHost>(ThePosition().file);
    CGrumDlg* d = nullptr;
    CDlgGrumPreview* preview = nullptr;
    if (!DialogAndPreview(*host, state, d, preview)) return;
    d->Tabs()->setCurrentIndex(grum::dialogs::kPageLoads);
    PaintAll(preview);
    state.ResumeTiming();
    d->Tabs()->setCurrentIndex(grum::dialogs::kPageResults);
    PaintAll(preview);
    state.PauseTiming();
    if (d->CurrentTab() != grum::dialogs::kPageResults) state.SkipWithError("the results page was not shown");
    records += d->Data().ErgSchnitt.size();
    host.reset();
    state.ResumeTiming();
  }
  state.counters["records_read"] = static_cast<double>(records) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ResultsPageFirstVisit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Goal: the first visit to "Belastung" after the position is opened <= 100
// ms: from the system page (painted) to the load page until the window and
// the preview have painted; its table of 5 000 loads is filled then.
void BM_LoadPageFirstVisit(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<grum::bench::DialogHost>(ThePosition().file);
    CGrumDlg* d = nullptr;
    CDlgGrumPreview* preview = nullptr;
    if (!DialogAndPreview(*host, state, d, preview)) return;
    d->Tabs()->setCurrentIndex(grum::dialogs::kPageSystem);
    PaintAll(preview);
    state.ResumeTiming();
    d->Tabs()->setCurrentIndex(grum::dialogs::kPageLoads);
    PaintAll(preview);
    state.PauseTiming();
    if (d->CurrentTab() != grum::dialogs::kPageLoads) state.SkipWithError("the load page was not shown");
    host.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadPageFirstVisit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The first load case's moment chosen in the tree after the first visit:
// its diagram reads the per-load-case records (50 000) then.
void BM_FirstLoadCaseDiagram(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  std::size_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<grum::bench::DialogHost>(ThePosition().file);
    CGrumDlg* d = nullptr;
    CDlgGrumPreview* preview = nullptr;
    if (!DialogAndPreview(*host, state, d, preview)) return;
    d->Tabs()->setCurrentIndex(grum::dialogs::kPageResults);
    PaintAll(preview);
    auto* page = static_cast<CGrumResultDlg*>(d->Page(grum::dialogs::kPageResults));
    QTreeWidgetItem* moment = page->ItemByPath("Lastfälle \\Lastfall [1] \\Moment");
    if (moment == nullptr) {
      state.SkipWithError("no load case in the tree");
      return;
    }
    state.ResumeTiming();
    page->Tree()->setCurrentItem(moment);
    PaintAll(preview);
    state.PauseTiming();
    records += d->Data().ErgSchnitt.size();
    host.reset();
    state.ResumeTiming();
  }
  state.counters["records_read"] = static_cast<double>(records) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstLoadCaseDiagram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ResultDiagram(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  grum::bench::DialogHost host(ThePosition().file);
  CGrumDlg* d = nullptr;
  CDlgGrumPreview* preview = nullptr;
  if (!DialogAndPreview(host, state, d, preview)) return;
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

// Counts the paint events and the widgets they paint.
struct PaintCounter : QObject {
  int paints = 0;
  std::set<const QObject*> painted;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints, painted.insert(o);
    return false;
  }
};

// The grid `gridId` of input page `pageIndex`, the page shown and painted and
// the window active; nullptr (the benchmark skipped, saying `missing`) when
// the page has none.
QWidget* ShownGrid(const grum::bench::DialogHost& host, benchmark::State& state, CGrumDlg* d,
                   CDlgGrumPreview* preview, int pageIndex, int gridId, const char* missing) {
  d->Tabs()->setCurrentIndex(pageIndex);
  PaintAll(preview);
  auto* page = qobject_cast<grum::ui::DialogBase*>(d->Page(pageIndex));
  QWidget* grid = page != nullptr ? page->Item(gridId) : nullptr;
  if (grid == nullptr) {
    state.SkipWithError(missing);
    return nullptr;
  }
  host.window->activateWindow();
  (void)QTest::qWaitForWindowActive(host.window.get(), 2000);
  return grid;
}

// A key to the widget with the focus, as a person types it (false when none has it).
bool KeyToFocus(int k, Qt::KeyboardModifiers mods = {}) {
  QWidget* target = QApplication::focusWidget();
  if (target != nullptr) QTest::keyClick(target, Qt::Key(k), mods);
  return target != nullptr;
}

void Keystroke(benchmark::State& state, const std::string& file) {
  grum::bench::DialogHost host(file);
  CGrumDlg* d = nullptr;
  CDlgGrumPreview* preview = nullptr;
  if (!DialogAndPreview(host, state, d, preview)) return;
  QWidget* grid = ShownGrid(host, state, d, preview, grum::dialogs::kPageLoads, 26008, "no load table");
  if (grid == nullptr) return;
  // The first load's value (Px): the table focused, then keys as a person moves.
  grid->setFocus();
  QApplication::processEvents();
  KeyToFocus(Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 6; ++i) KeyToFocus(Qt::Key_Right);
  PaintAll(preview);
  if (QApplication::focusWidget() != grid) {
    state.SkipWithError("the load table has no focus");
    return;
  }
  PaintCounter counter;
  qApp->installEventFilter(&counter);
  const double before = d->Data().Lasten[0].val0.GetValue();
  using Clock = std::chrono::steady_clock;
  double typeMs = 0.0, commitMs = 0.0;
  std::size_t painted = 0;
  int digit = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    KeyToFocus(Qt::Key_1 + (digit++ % 9));
    QApplication::processEvents();
    const Clock::time_point t1 = Clock::now();
    painted += counter.painted.size();
    counter.painted.clear();
    KeyToFocus(Qt::Key_Return);
    QApplication::processEvents();
    const Clock::time_point t2 = Clock::now();
    painted += counter.painted.size();
    typeMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    commitMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    // Back to the cell; the preview drawn, as after a pause.
    state.PauseTiming();
    KeyToFocus(Qt::Key_Left);
    PaintAll(preview);
    state.ResumeTiming();
  }
  qApp->removeEventFilter(&counter);
  if (d->Data().Lasten[0].val0.GetValue() == before) state.SkipWithError("the typed value did not arrive");
  const double n = static_cast<double>(state.iterations());
  state.counters["type_ms"] = typeMs / n;
  state.counters["commit_ms"] = commitMs / n;
  state.counters["painted"] = static_cast<double>(painted) / n;
  state.counters["loads"] = static_cast<double>(d->Data().Lasten.size());
}

void BM_Keystroke(benchmark::State& state) {
  if (state.range(0) == 0) {
    Keystroke(state, GRUM_EXAMPLES_DIR "/zweifeldtraeger.tkx");
  } else if (ThePosition().Usable(state)) {
    Keystroke(state, ThePosition().file);
  }
}
BENCHMARK(BM_Keystroke)->ArgName("strip")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// Goal: a digit typed into a field's length and committed with Return, until
// the window has painted the table and the preview's new system drawing:
// <= 30 ms. BM_CommitFieldLength types a digit into field 1's
// length on the system page (the cell editor opens; five lengths in turn, so
// that each is drawn anew), Return, then the window
// handles what it posted; "owed" counts the drawings still left for the pause
// then (made and painted here, as they would be 150 ms later on screen),
// "renders_2d" the 2D pictures rendered per commit.
void BM_CommitFieldLength(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  grum::bench::DialogHost host(ThePosition().file);
  CGrumDlg* d = nullptr;
  CDlgGrumPreview* preview = nullptr;
  if (!DialogAndPreview(host, state, d, preview)) return;
  QWidget* grid = ShownGrid(host, state, d, preview, grum::dialogs::kPageSystem, 26001, "no system table");
  if (grid == nullptr) return;
  grid->setFocus();
  QApplication::processEvents();
  const int rendersBefore = preview->View2D()->RenderCount();
  int owed = 0, digit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Field 1's length, as a person moves there; the drawings of before made,
    // and a person's pause (a change straight after another is a stream).
    KeyToFocus(Qt::Key_Home, Qt::ControlModifier);
    KeyToFocus(Qt::Key_Down);
    KeyToFocus(Qt::Key_Right);
    PaintAll(preview);
    QTest::qWait(grum::ui::KurvexViewBase::kDrawDelayMs + 50);
    state.ResumeTiming();
    // Five lengths in turn: none of them is one of the last two drawings kept.
    static constexpr int kDigits[] = {Qt::Key_4, Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9};
    KeyToFocus(kDigits[digit++ % 5]);
    KeyToFocus(Qt::Key_Return);
    owed += PaintAll(preview);
  }
  const double n = static_cast<double>(state.iterations());
  if (d->Data().FeldLaengen[0].GetValue() < 4.0) state.SkipWithError("the typed length did not arrive");
  state.counters["owed"] = static_cast<double>(owed) / n;
  state.counters["renders_2d"] = static_cast<double>(preview->View2D()->RenderCount() - rendersBefore) / n;
}
BENCHMARK(BM_CommitFieldLength)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The same commit with the preview hidden: what the system table's half
// costs alone (its commit, its repaint and the window's work around them),
// without the preview's drawing and paint. "renders_2d" stays 0.
void BM_CommitFieldLengthTableAlone(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  grum::bench::DialogHost host(ThePosition().file);
  CGrumDlg* d = nullptr;
  CDlgGrumPreview* preview = nullptr;
  if (!DialogAndPreview(host, state, d, preview)) return;
  QWidget* grid = ShownGrid(host, state, d, preview, grum::dialogs::kPageSystem, 26001, "no system table");
  if (grid == nullptr) return;
  preview->hide();
  grid->setFocus();
  QApplication::processEvents();
  const int rendersBefore = preview->View2D()->RenderCount();
  int digit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KeyToFocus(Qt::Key_Home, Qt::ControlModifier);
    KeyToFocus(Qt::Key_Down);
    KeyToFocus(Qt::Key_Right);
    QApplication::processEvents();
    QTest::qWait(20);
    state.ResumeTiming();
    static constexpr int kDigits[] = {Qt::Key_4, Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9};
    KeyToFocus(kDigits[digit++ % 5]);
    KeyToFocus(Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
  }
  if (d->Data().FeldLaengen[0].GetValue() < 4.0) state.SkipWithError("the typed length did not arrive");
  state.counters["renders_2d"] =
      static_cast<double>(preview->View2D()->RenderCount() - rendersBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CommitFieldLengthTableAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The first commit after opening: besides the commit, the window tells in
// its status line that the input no longer matches the stored results,
// which asks whether it does (the data written into the position and its
// input compared with the results' own). Each iteration opens the position
// anew (not timed) and commits field 1's length once; "said" counts the
// status texts per commit (1: the change was said).
void BM_FirstCommitAfterOpen(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  int said = 0, digit = 0;
  auto& slot = grum::uislots::HostStatus();
  slot = [&said](const std::string&) { ++said; };
  for (auto _ : state) {
    state.PauseTiming();
    auto host = std::make_unique<grum::bench::DialogHost>(ThePosition().file);
    CGrumDlg* d = nullptr;
    CDlgGrumPreview* preview = nullptr;
    if (!DialogAndPreview(*host, state, d, preview)) break;
    QWidget* grid = ShownGrid(*host, state, d, preview, grum::dialogs::kPageSystem, 26001, "no system table");
    if (grid == nullptr) break;
    grid->setFocus();
    QApplication::processEvents();
    KeyToFocus(Qt::Key_Home, Qt::ControlModifier);
    KeyToFocus(Qt::Key_Down);
    KeyToFocus(Qt::Key_Right);
    PaintAll(preview);
    QTest::qWait(grum::ui::KurvexViewBase::kDrawDelayMs + 50);
    said = 0;
    state.ResumeTiming();
    static constexpr int kDigits[] = {Qt::Key_6, Qt::Key_7, Qt::Key_8};
    KeyToFocus(kDigits[digit++ % 3]);
    KeyToFocus(Qt::Key_Return);
    PaintAll(preview);
    state.PauseTiming();
    state.counters["said"] = said;
    host.reset();
    state.ResumeTiming();
  }
  slot = nullptr;
}
BENCHMARK(BM_FirstCommitAfterOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The parts of that question on the opened position: the data written into
// the document (arg 0), the fingerprint of its input (1), whether the input
// changed since the results (2).
void BM_InputChangedParts(benchmark::State& state) {
  if (!ThePosition().Usable(state)) return;
  grum::bench::DialogHost host(ThePosition().file);
  CGrumDlg* d = nullptr;
  CDlgGrumPreview* preview = nullptr;
  if (!DialogAndPreview(host, state, d, preview)) return;
  CGrumData& g = d->Data();
  bool changed = false;
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: g.SaveToDoc(g.doc); break;
      case 1: {
        CFingerPrint fp;
        g.GetInputFingerprint(fp);
        benchmark::DoNotOptimize(fp);
        break;
      }
      case 2: changed = CBaseData::InputChangedSinceResults(g.doc); break;
      default: {
        unsigned char print[16];
        RIDOZ_GetQuickPrint(state.range(0) == 3 ? RIDOZ_GetRootElement(g.doc)
                                                : RIDOZ_FindFirstChild(RIDOZ_GetRootElement(g.doc), "input"),
                            print);
        benchmark::DoNotOptimize(print);
      }
    }
  }
  state.counters["changed"] = changed ? 1 : 0;
}
BENCHMARK(BM_InputChangedParts)->ArgName("part")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Goal: "Ergebnisse" -> an input page <= 100 ms: from the results' diagram
// to the load page until the window and the preview's system drawing have
// painted ("owed" as above).
void BM_ResultsToInputPage(benchmark::State& state) {
  TimedPageSwitch(state, grum::dialogs::kPageResults, grum::dialogs::kPageLoads,
                  grum::ui::KurvexViewBase::kDrawDelayMs + 50, "the load page was not shown");
}
BENCHMARK(BM_ResultsToInputPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// What the system table's commit of a field length checks of the loads of
// the strip beam (5 000): where each stood before, which left its field,
// which the calculation refuses, the load limit per field. Arg 0 has each
// check read the loads itself, arg 1 reads them once for all; arg 2 counts
// the load limit only on the fields the change reaches (field 1 lengthened
// by half a metre, its loads staying on it: as the commit does).
void BM_SystemCommitChecks(benchmark::State& state) {
  CGrumData g;
  grum::bench::MakeStripBeam(g, false);
  namespace gd = grum::dialogs;
  const bool once = state.range(0) != 0;
  const std::vector<double> x = gd::NodePositions(g.FeldLaengen);
  std::vector<CDouble> lengthsBefore = g.FeldLaengen, divisionsBefore;
  lengthsBefore[0] = CDouble(lengthsBefore[0].GetValue() - 0.5);
  for (const CGrumData::CQuer& q : g.Querschnitte) divisionsBefore.push_back(q.Teilung);
  std::size_t flagged = 0;
  for (auto _ : state) {
    std::vector<gd::LoadReach> before;
    before.reserve(g.Lasten.size());
    std::vector<grum::beam::LoadModel> models;
    if (once) {
      models = grum::beam::LoadModelsOf(g.Lasten);
      for (const grum::beam::LoadModel& m : models) before.push_back(gd::ReachOf(m, x));
      flagged = gd::LoadsLeftOutside(before, models, g.FeldLaengen, {}).size() +
                gd::LoadsTheCalculationRefuses(models, g.FeldLaengen).size() +
                (grum::beam::PositionLoadLimitExcess(
                     g, models,
                     state.range(0) == 2 ? *grum::beam::FieldsCountedAnew(g, lengthsBefore, divisionsBefore, models)
                                         : std::vector<int>{})
                     ? 1
                     : 0);
    } else {
      for (const CLoad& l : g.Lasten) before.push_back(gd::ReachOf(l, x));
      flagged = gd::LoadsLeftOutside(before, g.Lasten, g.FeldLaengen, {}).size() +
                gd::LoadsTheCalculationRefuses(g.Lasten, g.FeldLaengen).size() +
                (grum::beam::PositionLoadLimitExcess(g, g.Lasten, {}) ? 1 : 0);
    }
    benchmark::DoNotOptimize(flagged);
  }
  state.counters["loads"] = static_cast<double>(g.Lasten.size());
  state.counters["flagged"] = static_cast<double>(flagged);
}
BENCHMARK(BM_SystemCommitChecks)->ArgName("read_once")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The strip beam's loads (5 000 of about a kilobyte) read into the compact
// records the commit's checks share, from memory as after the other work of
// a commit (the core's caches filled with other data first) or from the
// caches (arg 1).
void BM_LoadModelsOf(benchmark::State& state) {
  CGrumData g;
  grum::bench::MakeStripBeam(g, false);
  std::vector<char> other(static_cast<std::size_t>(32) << 20, 1);
  std::size_t n = 0;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      state.PauseTiming();
      for (std::size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<char>(other[i] + 1);
      benchmark::ClobberMemory();
      state.ResumeTiming();
    }
    n += grum::beam::LoadModelsOf(g.Lasten).size();
  }
  benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_LoadModelsOf)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
