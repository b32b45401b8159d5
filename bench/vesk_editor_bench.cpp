// The pre-text editor's page on long texts, driven as the user does: keys to
// the text control. Goals: on a 1 MB pre-text Ctrl+A, saving the text
// (Ctrl+S stores the page's text) and F5 each <= 0.3 s; a page opening on a
// 5 MB pre-text table <= 2 s, with memory <= 5 x the text.
//
// BM_SelectAll1MB: Ctrl+A and the toolbar's state for the whole text.
// BM_DragSelect1MB: one step of a drag selection over half the text.
// BM_Store1MB: the page's text stored into the document (as on Ctrl+S).
// BM_Calculate1MB: F5 (store, calculate the formula lines, show the result).
// BM_OpenTable5MB: the page loading a document whose pre-text is a 5 MB table;
//   the counter "memory_per_byte" is the growth of the resident memory per byte of text.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "docbase/vesk/vesksubdata.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "services/misc/misc.h"

namespace {

using ::CVeskSubDlg;
using grum::doceditor::qt::VeskTextEdit;

std::string MegabytePreText() {
  std::string doc =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset2 "
      "Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red7\\green13\\blue255;}\r\n"
      "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 Vortext\\par\r\n";
  int i = 0;
  while (doc.size() < (1u << 20)) {
    const std::string n = std::to_string(i);
    doc += "Erl\\'e4uterung zum Abschnitt " + n + " mit etwas Text, der keine Formel ist.\\par\r\n";
    doc += "\\cf2 b" + n + " = 0,25\\par\r\n";
    doc += "h" + n + " = b" + n + "*2 = 0.000 [m]\\par\r\n";
    doc += "{\\f1 s}" + n + " = b" + n + "*h" + n + "*1000 = 0.00 [kN/m\\'b2]\\cf0\\par\r\n";
    doc += "\\trowd\\cellx2835\\cellx5670\\pard\\intbl\\cf2 A" + n + " = b" + n + "*h" + n +
           " = 0.0000\\cf0\\cell\\pard\\intbl Fl\\'e4che\\cell\\row\r\n\\pard ";
    ++i;
  }
  return doc + "}\r\n";
}

std::string TablePreText(std::size_t bytes) {
  std::string doc = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\pard\\f0\\fs20 Tabelle\\par\r\n";
  int i = 0;
  while (doc.size() < bytes) {
    const std::string n = std::to_string(i++);
    doc += "\\trowd\\trgaph70\\cellx1500\\cellx3000\\cellx4500\\cellx6000\\pard\\intbl Feld " + n +
           "\\cell " + n + ",25\\cell 12,5\\cell kN/m\\cell\\row\r\n";
  }
  return doc + "\\pard\\par\r\n}\r\n";
}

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

// A page shown on a document.
struct Page {
  CVeskSubData doc;
  CVeskSubDlg page{&doc};
  explicit Page(const std::string& text) {
    SetText(doc.rtf, text);
    page.resize(900, 600);
    page.show();
    page.ExchangeData(false);
    QApplication::processEvents();
    page.Editor()->setFocus();
  }
  VeskTextEdit& Edit() { return *page.Editor(); }
};

void BM_SelectAll1MB(benchmark::State& state) {
  Page p(MegabytePreText());
  for (auto _ : state) {
    p.Edit().SetSelection(0, 0);
    QTest::keyClick(&p.Edit(), Qt::Key_A, Qt::ControlModifier);
    benchmark::DoNotOptimize(p.Edit().textCursor().selectionEnd());
  }
}
BENCHMARK(BM_SelectAll1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DragSelect1MB(benchmark::State& state) {
  Page p(MegabytePreText());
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
  for (auto _ : state) {
    p.page.ExchangeData(true);
    benchmark::DoNotOptimize(p.doc.rtf.GetCount());
  }
}
BENCHMARK(BM_Store1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Calculate1MB(benchmark::State& state) {
  Page p(MegabytePreText());
  for (auto _ : state) {
    QTest::keyClick(&p.Edit(), Qt::Key_F5);
    benchmark::DoNotOptimize(p.doc.rtf.GetCount());
  }
}
BENCHMARK(BM_Calculate1MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OpenTable5MB(benchmark::State& state) {
  const std::string text = TablePreText(5u << 20);
  double perByte = 0;
  for (auto _ : state) {
    const long before = ResidentBytes();
    auto* p = new Page(text);
    perByte = static_cast<double>(ResidentBytes() - before) / static_cast<double>(text.size());
    state.PauseTiming();
    delete p;
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["memory_per_byte"] = perByte;
}
BENCHMARK(BM_OpenTable5MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(home, ec);
  return 0;
}
