// The pre-text editor's page on long texts, driven as the user does: keys to
// the text control. Goals: on a 1 MB pre-text Ctrl+A, saving the text
// (Ctrl+S stores the page's text) and F5 each <= 0.3 s; a page opening on a
// 5 MB pre-text table <= 2 s, with memory <= 5 x the text.
//
// BM_SelectAll1MB: Ctrl+A and the toolbar's state for the whole text.
// BM_SelectAllFirst1MB: the first Ctrl+A after the page opened on the text.
// BM_DragSelect1MB: one step of a drag selection over half the text.
// BM_Store1MB: the page's edited text stored into the document (as on Ctrl+S).
// BM_Calculate1MB: F5 (store, calculate the formula lines, show the result).
// BM_CalculateChanged1MB: F5 after an input value was typed anew, so that
//   results change.
// BM_Keystroke1MB: a letter typed near the text's top and taken back, each
//   until the window has painted (goal: a keystroke's echo <= 5 ms).
// The 1 MB cases start from a text laid out whole, as after a moment's idling.
// BM_OpenTable5MB: the page loading a document whose pre-text is a 5 MB table;
//   the counter "memory_per_byte" is the growth of the resident memory per byte
//   of text beyond what a page on a short table costs ("cold_memory_per_byte":
//   with that). BM_OpenTable5MBHidden: the same with the page not shown.
// On the shown 5 MB table (a window of its rows in the control):
// BM_JumpTable5MB: the scroll bar dragged far away (a new window built).
// BM_ScrollTable5MB: a wheel step down, across the window's edges as they come.
// BM_KeystrokeTable5MB: a letter typed and taken back.
// BM_StoreTable5MB: the edited text stored (Ctrl+S).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QWheelEvent>
#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/pretext_texts.h"
#include "docbase/vesk/vesksubdata.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "platform/ridoz/ridoz.h"
#include "services/misc/misc.h"
#include "services/settings/regsettings.h"

namespace {

using ::CVeskSubDlg;
using grum::doceditor::qt::VeskTextEdit;

using grum::bench::MegabytePreText;
using grum::bench::TablePreText;

void SetText(CRtfBufferList& list, const std::string& text) {
  list.Clear();
  char* b = list.AddBuffer(text.size());
  std::copy(text.begin(), text.end(), b);
}

long ResidentBytes() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// A page on a document, shown unless it stands for a page on another tab.
struct Page {
  CVeskSubData doc;
  CVeskSubDlg page{&doc};
  explicit Page(const std::string& text, bool shown = true) {
    SetText(doc.rtf, text);
    page.resize(900, 600);
    if (shown) page.show();
    page.ExchangeData(false);
    QApplication::processEvents();
    if (shown) page.Editor()->setFocus();
  }
  VeskTextEdit& Edit() { return *page.Editor(); }
  // The whole text laid out, as the control does in the background after opening.
  void Settle() {
    QTextDocument* d = Edit().document();
    d->documentLayout()->blockBoundingRect(d->lastBlock());
    QApplication::processEvents();
  }
};

void BM_SelectAll1MB(benchmark::State& state) {
  Page p(MegabytePreText());
  p.Settle();
  for (auto _ : state) {
    p.Edit().SetSelection(0, 0);
    QTest::keyClick(&p.Edit(), Qt::Key_A, Qt::ControlModifier);
    benchmark::DoNotOptimize(p.Edit().textCursor().selectionEnd());
  }
}
BENCHMARK(BM_SelectAll1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first Ctrl+A after the page opened on the 1 MB text (the whole text's formats not yet found),
// until the window has painted.
void BM_SelectAllFirst1MB(benchmark::State& state) {
  const std::string text = MegabytePreText();
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<Page>(text);
    QApplication::processEvents();
    state.ResumeTiming();
    QTest::keyClick(&p->Edit(), Qt::Key_A, Qt::ControlModifier);
    p->Edit().viewport()->repaint();
    QApplication::processEvents();
    state.PauseTiming();
    p.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SelectAllFirst1MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Goal: Ctrl+A <= 300 ms on a 1.1 MB pre-text of short lines (59,567
// paragraphs: shown a window at a time). BM_SelectAllShortLines: Ctrl+A from
// the caret at the top, until the window has painted; "paragraphs" counts
// the text's. Run under X (QT_QPA_PLATFORM=xcb) the selection buffer is
// served as well.
std::string ShortLinesPreText(int lines) {
  std::string doc = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\pard\\f0\\fs20 ";
  for (int i = 0; i < lines; ++i) doc += "Zeile " + std::to_string(i) + "\\par\r\n";
  return doc + "}\r\n";
}

void BM_SelectAllShortLines(benchmark::State& state) {
  const int lines = 59567;
  Page p(ShortLinesPreText(lines));
  for (auto _ : state) {
    state.PauseTiming();
    QTest::keyClick(&p.Edit(), Qt::Key_Home, Qt::ControlModifier);
    QApplication::processEvents();
    state.ResumeTiming();
    QTest::keyClick(&p.Edit(), Qt::Key_A, Qt::ControlModifier);
    p.Edit().viewport()->repaint();
    QApplication::processEvents();
  }
  state.counters["paragraphs"] = lines;
  state.counters["bytes"] = static_cast<double>(ShortLinesPreText(lines).size());
}
BENCHMARK(BM_SelectAllShortLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DragSelect1MB(benchmark::State& state) {
  Page p(MegabytePreText());
  p.Settle();
  const int half = p.Edit().document()->characterCount() / 2;
  int step = 0;
  for (auto _ : state) {
    QTextCursor c(p.Edit().document());
    c.setPosition(0);
    c.setPosition(half + (++step % 50), QTextCursor::KeepAnchor);
    p.Edit().setTextCursor(c);
  }
}
BENCHMARK(BM_DragSelect1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Store1MB(benchmark::State& state) {
  Page p(MegabytePreText());
  p.Settle();
  // An edited text (an unedited one is kept as it was read, with nothing to write).
  QTest::keyClick(&p.Edit(), Qt::Key_X);
  for (auto _ : state) {
    p.page.ExchangeData(true);
    benchmark::DoNotOptimize(p.doc.rtf.GetCount());
  }
}
BENCHMARK(BM_Store1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Calculate1MB(benchmark::State& state) {
  Page p(MegabytePreText());
  p.Settle();
  for (auto _ : state) {
    QTest::keyClick(&p.Edit(), Qt::Key_F5);
    benchmark::DoNotOptimize(p.doc.rtf.GetCount());
  }
}
BENCHMARK(BM_Calculate1MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CalculateChanged1MB(benchmark::State& state) {
  Page p(MegabytePreText());
  p.Settle();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // An input value in the middle of the text typed anew: F5 changes the results that follow from it.
    // Found as a search finds it: beyond the part of a long text the control holds as well.
    p.Edit().SetSelection(0, 0);
    p.Edit().FindText("b2000 = ", false, false, true, true);
    QTextCursor c = p.Edit().textCursor();
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(QStringLiteral("b2000 = 0,") + QString::number(30 + (++round % 2) * 10));
    p.Edit().setTextCursor(c);
    state.ResumeTiming();
    QTest::keyClick(&p.Edit(), Qt::Key_F5);
    benchmark::DoNotOptimize(p.doc.rtf.GetCount());
  }
}
BENCHMARK(BM_CalculateChanged1MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Keystroke1MB(benchmark::State& state) {
  Page p(MegabytePreText());
  p.Settle();
  QTest::mouseClick(p.Edit().viewport(), Qt::LeftButton, {}, QPoint(40, 10));
  QApplication::processEvents();
  for (auto _ : state) {
    QTest::keyClick(&p.Edit(), Qt::Key_X);
    QApplication::processEvents();
    QTest::keyClick(&p.Edit(), Qt::Key_Backspace);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_Keystroke1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void OpenTable5MB(benchmark::State& state, bool shown) {
  const std::string text = TablePreText(5u << 20);
  double perByte = 0, coldPerByte = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // What any page costs (toolbars, fonts, the window's buffers) made once on a short table, so that
    // "memory_per_byte" is what the long text costs; "cold_memory_per_byte" includes the page's own.
    const long cold = ResidentBytes();
    delete new Page(TablePreText(20u << 10), shown);
    QApplication::processEvents();
    const long warm = ResidentBytes();
    state.ResumeTiming();
    auto* p = new Page(text, shown);
    const long after = ResidentBytes();
    perByte = static_cast<double>(after - warm) / static_cast<double>(text.size());
    coldPerByte = static_cast<double>(after - cold) / static_cast<double>(text.size());
    state.PauseTiming();
    delete p;
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["memory_per_byte"] = perByte;
  state.counters["cold_memory_per_byte"] = coldPerByte;
}

void BM_OpenTable5MB(benchmark::State& state) { OpenTable5MB(state, true); }
BENCHMARK(BM_OpenTable5MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The page on a tab that is not the current one.
void BM_OpenTable5MBHidden(benchmark::State& state) { OpenTable5MB(state, false); }
BENCHMARK(BM_OpenTable5MBHidden)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The shown page on the 5 MB table, the caret in the text.
struct TablePage {
  Page p{TablePreText(5u << 20)};
  QScrollBar* Bar() {
    for (QScrollBar* b : p.Edit().findChildren<QScrollBar*>())
      if (b->orientation() == Qt::Vertical && b->isVisible()) return b;
    return p.Edit().verticalScrollBar();
  }
};

void BM_JumpTable5MB(benchmark::State& state) {
  TablePage t;
  QScrollBar* bar = t.Bar();
  int round = 0;
  for (auto _ : state) {
    bar->setSliderPosition(bar->maximum() / 7 * (1 + (++round % 6)));
    QApplication::processEvents();
  }
}
BENCHMARK(BM_JumpTable5MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollTable5MB(benchmark::State& state) {
  TablePage t;
  QWidget* view = t.p.Edit().viewport();
  for (auto _ : state) {
    QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ScrollTable5MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeystrokeTable5MB(benchmark::State& state) {
  TablePage t;
  t.Bar()->setSliderPosition(t.Bar()->maximum() / 2);
  QApplication::processEvents();
  QTest::mouseClick(t.p.Edit().viewport(), Qt::LeftButton, {}, QPoint(40, 10));
  for (auto _ : state) {
    QTest::keyClick(&t.p.Edit(), Qt::Key_X);
    QTest::keyClick(&t.p.Edit(), Qt::Key_Backspace);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_KeystrokeTable5MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoreTable5MB(benchmark::State& state) {
  TablePage t;
  QTest::keyClick(&t.p.Edit(), Qt::Key_X);
  for (auto _ : state) {
    t.p.page.ExchangeData(true);
    benchmark::DoNotOptimize(t.p.doc.rtf.GetCount());
  }
}
BENCHMARK(BM_StoreTable5MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// GRUM_BENCH_KEEP=<folder> keeps positions for measuring the window from outside
// (bench/xdamage/keystroke.sh): the two-span example with the 1 MB pre-text
// ("pretext_1mb.tkx"), with the 5 MB table ("pretext_table5mb.tkx") and with 59,567 short lines
// ("pretext_lines.tkx"), and a
// home ("home", for GRUM_HOME) whose setting "bVesk" shows the pre-text editor.
bool KeepPositions(const std::filesystem::path& keep) {
  namespace fs = std::filesystem;
  fs::create_directories(keep / "home");
  const std::pair<const char*, std::string> files[] = {{"pretext_1mb.tkx", MegabytePreText()},
                                                       {"pretext_table5mb.tkx", TablePreText(5u << 20)},
                                                       {"pretext_lines.tkx", ShortLinesPreText(59567)}};
  for (const auto& [name, text] : files) {
    const fs::path file = keep / name;
    fs::copy_file(GRUM_SOURCE_DIR "/examples/zweifeldtraeger.tkx", file, fs::copy_options::overwrite_existing);
    const RDoc d = RIDOZ_OpenDoc(file.string());
    const RElem input = d ? RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "input") : 0;
    if (input == 0) return false;
    RElem vesk = RIDOZ_FindFirstChild(input, "Vesk");
    if (vesk == 0) vesk = RIDOZ_AddChildElement(input, "Vesk");
    const bool ok = RIDOZ_SetBinData(vesk, "rtfData", text.size(), text.data()) && RIDOZ_SetInt(vesk, "isEmpty", 0) &&
                    RIDOZ_SaveDoc(d);
    RIDOZ_CloseDoc(d);
    if (!ok) return false;
  }
  // The setting goes into the kept home's registry, not the benchmark's own.
  const std::string own = std::getenv("GRUM_HOME");
  setenv("GRUM_HOME", (keep / "home").c_str(), 1);
  const bool set = GlobalSettings().SetInt("", "bVesk", 1);
  setenv("GRUM_HOME", own.c_str(), 1);
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("GRUM_SHARE", GRUM_SOURCE_DIR "/resources/share", 0);
  const fs::path home = fs::temp_directory_path() / ("grum-bench-vesk-" + std::to_string(getpid()));
  fs::create_directories(home);
  fs::permissions(home, fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", home.c_str(), 0);
  setenv("GRUM_HOME", home.c_str(), 0);
  QApplication app(argc, argv);
  grum::LoadResStringTable(GRUM_SOURCE_DIR "/resources/share/strings/strings.txt");
  if (const char* keep = std::getenv("GRUM_BENCH_KEEP"); keep != nullptr && *keep != '\0' && !KeepPositions(keep))
    std::fprintf(stderr, "the positions could not be kept in %s\n", keep);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(home, ec);
  return 0;
}
