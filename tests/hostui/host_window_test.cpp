#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QImage>
#include <QTest>
#include <QTabBar>
#include <QTabWidget>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/host/module.h"
#include "app/hostui/window/host_window.h"
#include "commonui/qt/control_ids.h"
#include "commonui/qt/rich_text_view.h"
#include "docbase/base/calculate.h"
#include "platform/objects/objects.h"
#include "platform/ridoz/ridoz.h"
#include "services/calldoc/calldoc.h"
#include "tests/support/qt/qt_support.h"
#include "tests/support/testsupport.h"
#include "platform/lock/file_lock.h"
#include "platform/proc/proc.h"
#include "app/hostui/window/settings_dialog.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/qt_providers.h"

#include <QDialog>
#include <QTest>

#include <sys/stat.h>
#include <chrono>
#include <regex>

namespace grum::hostui {
namespace {

namespace fs = std::filesystem;

// The module with its user interface, loaded once for the program.
grum::host::Module& UiModule() {
  static grum::host::Module* m = [] {
    auto* mod = new grum::host::Module;
    EXPECT_TRUE(mod->Load(std::string(GRUM_BINARY_DIR) + "/bin/libgrum_ui.so")) << mod->Error();
    return mod;
  }();
  return *m;
}

class HostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's data in the private suite home, as an installation has it.
    fs::copy(fs::path(GRUM_BINARY_DIR) / "share" / "grum", home_.path() / "share",
             fs::copy_options::recursive);
    fs::create_directories(home_.path() / "tmp");
    position_ = dir_.file("zweifeldtraeger.tkx");
    fs::copy_file(test::SourcePath("examples/zweifeldtraeger.tkx"), position_);
  }

  test::PrivateHome home_;
  test::TempDir dir_;
  std::string position_;
};

TEST_F(HostWindowTest, OpensCalculatesAndShowsTheReportThroughTheCommandInterface) {
  test::RecordMessages messages;
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  EXPECT_FALSE(w.IsModified());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("GRUM – zweifeldtraeger.tkx"));
  const std::string before = test::ReadFile(position_);

  // The module's drawings of the position, inside the host's preview panel.
  ASSERT_NE(w.Preview(), nullptr);
  // (The module has its own copy of the view classes: found by control id.)
  QWidget* view2D = grum::ui::FindControl(w.Preview(), 3500);
  QWidget* view3D = grum::ui::FindControl(w.Preview(), 3501);
  ASSERT_TRUE(view2D && view3D);
  w.resize(1100, 720);
  ASSERT_TRUE(test::ShowAndExpose(&w));
  const QImage picture = view2D->grab().toImage();
  EXPECT_TRUE(test::HasContent(picture));
  EXPECT_TRUE(test::HasContent(view3D->grab().toImage()));
  // The beam is drawn dark grey across the middle of the 2D view.
  int dark = 0;
  for (int x = 0; x < picture.width(); ++x)
    for (int y = 0; y < picture.height(); ++y)
      if (qGray(picture.pixel(x, y)) < 160) ++dark;
  EXPECT_GT(dark, picture.width() * 5) << "the beam and its supports";

  ASSERT_TRUE(w.Report());
  const std::string rtf = grum::docbase::OutputFileName(position_);
  ASSERT_TRUE(fs::exists(rtf));
  EXPECT_EQ(w.ReportView()->LoadedFile(), rtf);
  EXPECT_GE(w.ReportView()->TableCount(), 1);
  EXPECT_FALSE(w.ReportView()->toPlainText().isEmpty());
  EXPECT_EQ(w.Pages()->currentWidget(), w.ReportView());
  EXPECT_TRUE(w.StatusText().startsWith(QStringLiteral("Bericht: ")));
  // The report beside the position belongs to the saved position: the
  // results it shows were saved with it.
  EXPECT_FALSE(w.IsModified());
  EXPECT_NE(test::ReadFile(position_), before);
  EXPECT_EQ(w.Calculate(), "unchanged");

  ASSERT_TRUE(w.Save());
  EXPECT_FALSE(w.IsModified());
  EXPECT_NE(test::ReadFile(position_), before);
  const RDoc saved = RIDOZ_OpenDoc(position_);
  ASSERT_NE(saved, 0u);
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_GetRootElement(saved), "progname"), "GRUM");
  RIDOZ_CloseDoc(saved);
}

// The report preview of the module's window calculates the open position;
// the report, the saved file and the report tab then all hold the results of
// that input. Driven as a user does: the preview's tab, F5, Ctrl+S.
TEST_F(HostWindowTest, AfterThePreviewTheReportAndTheSavedFileHoldTheResults) {
  test::RecordMessages messages;
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  w.resize(1100, 720);
  ASSERT_TRUE(test::ShowAndExpose(&w));
  const std::string rtf = grum::docbase::OutputFileName(position_);
  ASSERT_FALSE(fs::exists(rtf));
  auto action = [&](const QKeySequence& key) {
    for (QAction* a : w.findChildren<QAction*>())
      if (a->shortcut() == key) return a;
    return static_cast<QAction*>(nullptr);
  };

  // "Vorschau Ausgabe" in the module's preview.
  QTabBar* previewTabs = nullptr;
  for (QTabBar* t : w.Preview()->findChildren<QTabBar*>())
    if (t->count() == 3 && t->tabText(2) == QStringLiteral("Vorschau Ausgabe")) previewTabs = t;
  ASSERT_NE(previewTabs, nullptr);
  QTest::mouseClick(previewTabs, Qt::LeftButton, {}, previewTabs->tabRect(2).center());
  ASSERT_EQ(previewTabs->currentIndex(), 2);
  // The preview shows the report of the unsaved results; none is left beside the position.
  EXPECT_FALSE(fs::exists(rtf));
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(position_).parent_path()))
    EXPECT_EQ(e.path().filename().string().rfind(".grum-", 0), std::string::npos) << e.path();

  // F5: the report.
  QAction* report = action(QKeySequence(Qt::Key_F5));
  ASSERT_NE(report, nullptr);
  report->trigger();
  ASSERT_TRUE(fs::exists(rtf));
  EXPECT_EQ(w.Pages()->currentWidget(), w.ReportView());
  EXPECT_EQ(w.ReportView()->LoadedFile(), rtf);
  const QString shown = w.ReportView()->toPlainText();
  // Two spans of 6 m, g = 25, q = 15 kN/m per span: support moment
  // (1.35·25 + 1.5·15)·6²/8 = 253.1 kNm. On 30/60, d = 60 − 3.3 = 56.7 cm,
  // C20/25 with fcd = 13.33 MPa (αcc = 1.0), tension steel only, parabola-
  // rectangle block (αR = 0.8095, ka = 0.416): μ = 0.2531/(0.3·0.567²·13333)
  // = 0.1968 = αR ξ (1 − ka ξ), ξ = 0.2745, As = αR ξ b d fcd/fyd
  // = 0.8095·0.2745·30·56.7·13.33/434.8 = 11.59 cm²: the chapter shows it
  // and covers it with 2Ø25 at the support, never the zero requirement of
  // lost results ("0Ø6").
  EXPECT_TRUE(shown.contains(QStringLiteral("11.59"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("2Ø25"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("0Ø6"))) << shown.toStdString();

  // Ctrl+S, then the file as saved: its results belong to its input.
  QAction* save = action(QKeySequence::Save);
  ASSERT_NE(save, nullptr);
  save->trigger();
  EXPECT_FALSE(w.IsModified());
  const RDoc saved = RIDOZ_OpenDoc(position_);
  ASSERT_NE(saved, 0u);
  const RElem ed = RIDOZ_GetHandleByPath(saved, "result\\Ergebnisdaten");
  ASSERT_NE(ed, 0u);
  // 20 parts (40 points) and 16 combinations: (40 + 5)·(16 + 2)·25 doubles.
  EXPECT_EQ(RIDOZ_GetBinDataLength(ed, "Ergebnis"), 45u * 18u * 25u * 8u);
  unsigned char stored[16] = {}, current[16] = {};
  RIDOZ_GetBinData(RIDOZ_GetHandleByPath(saved, "info"), "input_fingerprint", stored, sizeof stored);
  RIDOZ_GetFingerPrint(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(saved), "input"), current);
  EXPECT_EQ(std::memcmp(stored, current, sizeof stored), 0);
  RIDOZ_CloseDoc(saved);
  // The report tab shows the report on disk, also when it is looked at again.
  w.ShowTab(0);
  w.Pages()->setCurrentWidget(w.ReportView());
  EXPECT_EQ(w.ReportView()->LoadedFile(), rtf);
}

TEST_F(HostWindowTest, AFileOfAnotherProgramIsRefusedAndTheOpenPositionStays) {
  test::RecordMessages messages;
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  const RDoc kept = w.Document();
  const std::string other = dir_.file("fremd.tkx");
  test::WriteFile(other, "<root progname=\"ANDERS\" version=\"1\"/>");
  EXPECT_FALSE(w.OpenFile(other));
  EXPECT_FALSE(w.OpenFile(dir_.file("fehlt.tkx")));
  EXPECT_EQ(w.Document(), kept);
  ASSERT_EQ(messages.count(), 2u);
  EXPECT_NE(messages.texts()[0].find("keine Position dieses Moduls"), std::string::npos);
  EXPECT_NE(messages.texts()[1].find("fehlt.tkx' gibt es nicht."), std::string::npos);
}

TEST_F(HostWindowTest, ClosingAChangedPositionAsksAndCancelKeepsTheWindow) {
  test::RecordMessages messages;
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  ASSERT_TRUE(test::ShowAndExpose(&w));
  EXPECT_TRUE(w.close());  // unchanged: no question
  EXPECT_EQ(messages.count(), 0u);

  w.show();
  EXPECT_EQ(w.Calculate(), "calculated");
  messages.sink().Script(IDCANCEL);
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.texts()[0], "Die Position wurde geändert. Änderungen speichern?");
  const std::string before = test::ReadFile(position_);
  messages.sink().Script(IDNO);
  EXPECT_TRUE(w.close());
  EXPECT_EQ(test::ReadFile(position_), before);  // "Nein" saves nothing
}

// A calculated position whose report is not beside it (a copy of one saved
// with its report elsewhere): looking at the report in the preview and F9
// write a report to a private file and throw it away; the position stays
// unchanged, and closing it asks nothing.
TEST_F(HostWindowTest, LookingAtTheReportOfAnUnchangedPositionLeavesItUnchanged) {
  test::RecordMessages messages;
  const std::array<unsigned char, 16> elsewhere{0x5a, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  {
    HostWindow w(&UiModule());
    ASSERT_TRUE(w.OpenFile(position_));
    ASSERT_EQ(w.Calculate(), "calculated");
    const RElem info = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(w.Document()), "info");
    ASSERT_NE(info, 0u);
    RIDOZ_SetBinData(info, "output_fingerprint", elsewhere.size(), elsewhere.data());
    ASSERT_TRUE(w.Save());
  }
  const std::string rtf = grum::docbase::OutputFileName(position_);
  ASSERT_FALSE(fs::exists(rtf));
  const std::string saved = test::ReadFile(position_);
  auto storedPrint = [](RDoc doc) {
    std::array<unsigned char, 16> bytes{};
    RIDOZ_GetBinData(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "info"), "output_fingerprint", bytes.data(),
                     bytes.size());
    return bytes;
  };

  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  w.resize(1100, 720);
  ASSERT_TRUE(test::ShowAndExpose(&w));
  QTabBar* previewTabs = nullptr;
  for (QTabBar* t : w.Preview()->findChildren<QTabBar*>())
    if (t->count() == 3 && t->tabText(2) == QStringLiteral("Vorschau Ausgabe")) previewTabs = t;
  ASSERT_NE(previewTabs, nullptr);
  QTest::mouseClick(previewTabs, Qt::LeftButton, {}, previewTabs->tabRect(2).center());
  ASSERT_EQ(previewTabs->currentIndex(), 2);
  EXPECT_FALSE(fs::exists(rtf));
  EXPECT_FALSE(w.IsModified());
  EXPECT_EQ(storedPrint(w.Document()), elsewhere);

  EXPECT_EQ(w.Calculate(), "unchanged");
  EXPECT_FALSE(fs::exists(rtf));
  EXPECT_FALSE(w.IsModified());
  EXPECT_EQ(storedPrint(w.Document()), elsewhere);

  EXPECT_TRUE(w.close());
  EXPECT_EQ(messages.count(), 0u) << messages.texts()[0];
  EXPECT_TRUE(test::ReadFile(position_) == saved);
}

// A position whose reinforcement chapter is a file of its own beside it:
// the preview's report leaves neither that file nor a private one behind.
TEST_F(HostWindowTest, ThePreviewOfAReportWithItsOwnReinforcementFileLeavesNoFileBehind) {
  test::RecordMessages messages;
  const std::string text = test::ReadFile(position_);
  const std::string separate = std::regex_replace(text, std::regex(R"(bSeparateFile="0")"), R"(bSeparateFile="1")");
  ASSERT_NE(separate, text);
  test::WriteFile(position_, separate);
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  w.resize(1100, 720);
  ASSERT_TRUE(test::ShowAndExpose(&w));
  QTabBar* previewTabs = nullptr;
  for (QTabBar* t : w.Preview()->findChildren<QTabBar*>())
    if (t->count() == 3 && t->tabText(2) == QStringLiteral("Vorschau Ausgabe")) previewTabs = t;
  ASSERT_NE(previewTabs, nullptr);
  QTest::mouseClick(previewTabs, Qt::LeftButton, {}, previewTabs->tabRect(2).center());
  ASSERT_EQ(previewTabs->currentIndex(), 2);
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(position_).parent_path()))
    files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"zweifeldtraeger.tkx"});
}

// A change anywhere in the document is one, wherever it lies (the parts are
// compared one by one, the results last); taken back, it is none.
TEST_F(HostWindowTest, AChangeAnywhereInThePositionIsOneAndTakenBackIsNone) {
  test::RecordMessages messages;
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  ASSERT_FALSE(w.IsModified());
  const RElem root = RIDOZ_GetRootElement(w.Document());
  const RElem info = RIDOZ_FindFirstChild(root, "info");
  const RElem result = RIDOZ_FindFirstChild(root, "result");
  ASSERT_NE(info, 0u);
  ASSERT_NE(result, 0u);
  // Attributes the module's writer does not write, so that its "GetData" keeps them.
  const RElem deep = RIDOZ_FindFirstChild(result, "Ergebnisdaten");
  ASSERT_NE(deep, 0u);
  struct Case {
    const char* what;
    std::function<void()> change, back;
  };
  RElem added = 0;
  const Case cases[] = {
      {"an attribute of the root", [&] { RIDOZ_SetString(root, "probe", "1"); },
       [&] { RIDOZ_DeleteAttr(root, "probe"); }},
      {"the first part", [&] { RIDOZ_SetString(info, "probe", "1"); }, [&] { RIDOZ_DeleteAttr(info, "probe"); }},
      {"deep in the results, the last part", [&] { RIDOZ_SetString(deep, "probe", "1"); },
       [&] { RIDOZ_DeleteAttr(deep, "probe"); }},
      {"a part more", [&] { added = RIDOZ_AddChildElement(root, "extra"); },
       [&] { RIDOZ_DeleteElement(added); }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_TRUE(w.IsModified()) << c.what;
    c.back();
    EXPECT_FALSE(w.IsModified()) << c.what;
  }
  // A part gone, and the parts' order changed.
  const RDoc copy = RIDOZ_CreateDoc("copy");
  const RElem kept = RIDOZ_AddChildElement(RIDOZ_GetRootElement(copy), "info");
  RIDOZ_CloneElementTree(info, kept);
  RIDOZ_DeleteElement(info);
  EXPECT_TRUE(w.IsModified()) << "a part gone";
  RIDOZ_CloneElementTree(kept, RIDOZ_AddChildElement(root, "info"));
  EXPECT_TRUE(w.IsModified()) << "the parts in another order";
  RIDOZ_CloseDoc(copy);
}

TEST_F(HostWindowTest, ANewPositionComesFromTheModuleAndIsSavedUnderItsName) {
  test::RecordMessages messages;
  HostWindow w(&UiModule());
  const std::string file = dir_.file("neu.tkx");
  ASSERT_TRUE(w.NewPosition(file));
  EXPECT_TRUE(w.IsModified());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(w.Report());  // not saved yet: the report has no place
  ASSERT_TRUE(w.Save());
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(w.IsModified());
  EXPECT_EQ(w.Calculate(), "noloadcase");
}

TEST_F(HostWindowTest, PreTranslateIsQuietAndTheModuleMakesItsDialogWithoutAHostWindow) {
  test::RecordMessages messages;
  (void)UiModule();
  const RDoc pre = CreateCallDoc("PreTranslateMessage", true);
  CallDocAddParam(pre, "MSG*", 0);
  EXPECT_EQ(UiModule().InterfaceFunc(pre), 0);
  RIDOZ_CloseDoc(pre);
  const RDoc create = CreateCallDoc("CreateInputDlg", true);
  CallDocAddParam(create, "CWnd*", 0);
  const int id = UiModule().InterfaceFunc(create);
  RIDOZ_CloseDoc(create);
  EXPECT_EQ(messages.count(), 0u);
  // Without a host window the dialog is a window of its own, which the host owns.
  auto* dlg = static_cast<QWidget*>(grum::objects::Lookup(static_cast<grum::objects::ObjectId>(id), "CWnd*"));
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->parentWidget(), nullptr);
  EXPECT_NE(grum::ui::FindControl(dlg, 26000), nullptr);
  delete dlg;
  EXPECT_EQ(grum::objects::Lookup(static_cast<grum::objects::ObjectId>(id), "CWnd*"), nullptr);
}

TEST_F(HostWindowTest, TheModulesDialogShowsTheChosenPageItsHelpAndIsSavedThroughGetData) {
  test::RecordMessages messages;
  // One page's help text is installed, the others are not.
  fs::create_directories(home_.path() / "share" / "rtftip");
  test::WriteFile((home_.path() / "share" / "rtftip" / "grum_SteuDlg.rtf").string(),
                  "{\\rtf1\\ansi Steuerwerte der Position\\par}");
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  EXPECT_FALSE(w.IsModified());
  QWidget* dlg = w.InputDialog();
  ASSERT_NE(dlg, nullptr);
  auto* tabs = qobject_cast<QTabBar*>(grum::ui::FindControl(dlg, 26000));
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 6);
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Steuerwerte"));
  EXPECT_EQ(tabs->currentIndex(), 2);  // the system page first
  auto* help = qobject_cast<grum::ui::RichTextView*>(grum::ui::FindControl(&w, 102));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(w.HelpFile().empty());  // no help text for the system page
  EXPECT_TRUE(help->toPlainText().trimmed().isEmpty());
  EXPECT_FALSE(help->isVisibleTo(&w));  // and no room taken for it
  w.ShowTab(1);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(w.HelpFile(), (home_.path() / "share" / "rtftip" / "grum_SteuDlg.rtf").string());
  EXPECT_TRUE(help->toPlainText().contains(QStringLiteral("Steuerwerte der Position")));
  EXPECT_TRUE(help->isVisibleTo(&w));
  w.ShowTab(9);  // clamped: the results page, which calculates
  EXPECT_EQ(tabs->currentIndex(), 5);
  EXPECT_TRUE(w.HelpFile().empty());
  EXPECT_FALSE(help->isVisibleTo(&w));

  // An edit in the dialog is a change, and saving writes it through "GetData".
  std::string text = "Unterzug Achse 3";
  grum::objects::Scoped textId(&text, "CString*");
  const RDoc cmd = CreateCallDoc("PosAnnotation", true);
  CallDocAddParam(cmd, "CWnd*", w.InputDialogId());
  CallDocAddParam(cmd, "CString*", static_cast<std::int32_t>(textId.id()));
  CallDocAddParam(cmd, "BOOL", 1);
  EXPECT_EQ(UiModule().InterfaceFunc(cmd), 1);
  RIDOZ_CloseDoc(cmd);
  EXPECT_TRUE(w.IsModified());
  ASSERT_TRUE(w.Save());
  const RDoc saved = RIDOZ_OpenDoc(position_);
  ASSERT_NE(saved, 0u);
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(saved), "input"), "posDesc"),
            "Unterzug Achse 3");
  RIDOZ_CloseDoc(saved);
  EXPECT_EQ(messages.count(), 0u) << messages.texts()[0];
}

struct ProcRun {
  int code = -1;
  std::string out;
};

// A run that does not end within `timeoutSeconds` is killed (code 124 or
// 137), so a program waiting for a person fails the test instead of hanging it.
// On the tests' own screen unless `platform` names another.
ProcRun Grum(const std::string& home, const std::string& args, int timeoutSeconds = 600,
             const std::string& platform = qgetenv("QT_QPA_PLATFORM").toStdString()) {
  const std::string cmd = "HOME='" + home + "' GRUM_HOME='" + home + "' QT_QPA_PLATFORM='" + platform + "' timeout -k 5 " +
                          std::to_string(timeoutSeconds) + " '" + std::string(GRUM_BINARY_DIR) + "/bin/grum' " + args +
                          " 2>&1";
  ProcRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST_F(HostWindowTest, GrumEditWritesAPictureOfTheWindowAndSavesAsAsked) {
  const std::string png = dir_.file("edit.png");
  const std::string copy = dir_.file("kopie.tkx");
  const ProcRun r = Grum(home_.path().string(),
                     "edit '" + position_ + "' --tab 1 --screenshot '" + png + "' --save-as '" + copy + "' --quit");
  ASSERT_EQ(r.code, 0) << r.out;
  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());
  // As asked, wider as far as the widest page wants (the tests' screen is 1600 wide).
  EXPECT_GE(img.width(), 1100);
  EXPECT_LE(img.width(), 1600);
  EXPECT_EQ(img.height(), 720);
  EXPECT_TRUE(test::HasContent(img));
  // Saved unchanged: the position as the program writes it under the new
  // name, and saving that again unchanged gives the same position.
  ASSERT_TRUE(fs::exists(copy));
  const std::string copy2 = dir_.file("kopie2.tkx");
  const ProcRun again = Grum(home_.path().string(), "edit '" + copy + "' --tab 3 --save-as '" + copy2 + "' --quit");
  ASSERT_EQ(again.code, 0) << again.out;
  unsigned char a[16], b[16];
  const RDoc d1 = RIDOZ_OpenDoc(copy), d2 = RIDOZ_OpenDoc(copy2);
  ASSERT_TRUE(d1 && d2);
  RIDOZ_GetFingerPrint(RIDOZ_GetRootElement(d1), a);
  RIDOZ_GetFingerPrint(RIDOZ_GetRootElement(d2), b);
  EXPECT_EQ(std::string(a, a + 16), std::string(b, b + 16));
  RIDOZ_CloseDoc(d1);
  RIDOZ_CloseDoc(d2);

  // A file that is not there: a clear message and exit code 2, no picture.
  const ProcRun missing = Grum(home_.path().string(), "edit '" + dir_.file("fehlt.tkx") + "' --screenshot '" +
                                                      dir_.file("x.png") + "' --quit");
  EXPECT_EQ(missing.code, 2) << missing.out;
  EXPECT_NE(missing.out.find("fehlt.tkx' gibt es nicht."), std::string::npos) << missing.out;
  EXPECT_FALSE(fs::exists(dir_.file("x.png")));
  // --new refuses an existing file and makes a new one otherwise.
  EXPECT_EQ(Grum(home_.path().string(), "edit '" + position_ + "' --new --quit").code, 2);
  const std::string fresh = dir_.file("frisch.tkx");
  const ProcRun made = Grum(home_.path().string(), "edit '" + fresh + "' --new --save-as '" + fresh + "' --quit");
  EXPECT_EQ(made.code, 0) << made.out;
  EXPECT_TRUE(fs::exists(fresh));
  // Ended at once, a new position is kept under its own name, not dropped.
  const std::string quick = dir_.file("sofort.tkx");
  const ProcRun kept = Grum(home_.path().string(), "edit '" + quick + "' --new --quit");
  EXPECT_EQ(kept.code, 0) << kept.out;
  EXPECT_TRUE(fs::exists(quick)) << kept.out;
  EXPECT_NE(kept.out.find("Leere Position gespeichert"), std::string::npos) << kept.out;
}


// The picture of `grum edit --screenshot` is saved as every file is: never
// over a FIFO (the run ends), a folder or a read-only file, an existing
// picture keeps its mode, and neither the position (also behind a link) nor
// a name of a position becomes a picture.
TEST_F(HostWindowTest, GrumEditWritesThePictureUnderTheWritersRules) {
  const std::string fifo = dir_.file("rohr.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string readOnly = dir_.file("schreibgeschuetzt.png");
  test::WriteFile(readOnly, "alt");
  chmod(readOnly.c_str(), 0444);
  const std::string folder = dir_.file("ordner.png");
  fs::create_directory(folder);
  const std::string link = dir_.file("verweis.tkx");
  fs::create_symlink("zweifeldtraeger.tkx", link);
  const std::string asPosition = dir_.file("bild.tkx");
  const std::string before = test::ReadFile(position_);
  for (const std::string& target : {fifo, readOnly, folder, position_, link, asPosition}) {
    const ProcRun r = Grum(home_.path().string(), "edit '" + position_ + "' --screenshot '" + target + "' --quit", 120);
    EXPECT_EQ(r.code, 3) << target << "\n" << r.out;
    EXPECT_NE(r.out.find("Das Bild des Fensters"), std::string::npos) << r.out;
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(test::ReadFile(readOnly), "alt");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(test::ReadFile(position_), before);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(fs::exists(asPosition));
  // Nor the name the position is saved under in the same run.
  const std::string copy = dir_.file("kopie.tkx");
  const ProcRun same = Grum(home_.path().string(),
                            "edit '" + position_ + "' --screenshot '" + copy + "' --save-as '" + copy + "' --quit", 120);
  EXPECT_EQ(same.code, 3) << same.out;
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(test::ReadFile(copy).rfind("<?xml", 0), 0u);

  // An existing picture is replaced and keeps its mode.
  const std::string png = dir_.file("gruppe.png");
  test::WriteFile(png, "alt");
  chmod(png.c_str(), 0640);
  const ProcRun r = Grum(home_.path().string(), "edit '" + position_ + "' --screenshot '" + png + "' --quit", 120);
  EXPECT_EQ(r.code, 0) << r.out;
  struct stat st {};
  ASSERT_EQ(stat(png.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
}

// F5 ("Bericht") puts the report in place as `grum report` does: a
// read-only report stays as it was (with a message), an existing one keeps
// its mode, a linked one is written through and stays a link.
TEST_F(HostWindowTest, TheWindowsReportFollowsTheWritersRules) {
  test::RecordMessages messages;
  const std::string rtf = grum::docbase::OutputFileName(position_);
  const std::string old = "{\\rtf1\\ansi alt\\par}";
  test::WriteFile(rtf, old);
  chmod(rtf.c_str(), 0444);
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  auto mode = [](const std::string& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_mode & 07777;
  };
  EXPECT_FALSE(w.Report());
  EXPECT_EQ(test::ReadFile(rtf), old);
  EXPECT_EQ(mode(rtf), 0444u);
  ASSERT_FALSE(messages.texts().empty());
  EXPECT_NE(messages.texts().back().find("schreibgeschützt"), std::string::npos) << messages.texts().back();

  chmod(rtf.c_str(), 0640);
  EXPECT_TRUE(w.Report());
  EXPECT_NE(test::ReadFile(rtf), old);
  EXPECT_EQ(mode(rtf), 0640u);

  fs::remove(rtf);
  fs::create_directory(dir_.file("berichte"));
  const std::string target = dir_.file("berichte/ziel.rtf");
  test::WriteFile(target, old);
  chmod(target.c_str(), 0604);
  fs::create_symlink("berichte/ziel.rtf", rtf);
  EXPECT_TRUE(w.Report());
  EXPECT_TRUE(fs::is_symlink(rtf));
  EXPECT_NE(test::ReadFile(target), old);
  EXPECT_EQ(mode(target), 0604u);
  for (const char* folder : {"", "berichte"})
    for (const auto& e : fs::directory_iterator(dir_.file(folder)))
      EXPECT_EQ(e.path().filename().string().rfind(".grum-", 0), std::string::npos) << e.path();
}

// "Bericht öffnen: in PDF umwandeln" (Extras > Einstellungen) holds for the
// window's report too: the report put beside the position is converted with
// LibreOffice as the module converts one (the window ignored the setting,
// and no PDF came). "als RTF-Datei anzeigen": the window's tab shows it, and
// nothing is started.
TEST_F(HostWindowTest, TheReportIsConvertedAsTheSettingsSay) {
  test::RecordMessages messages;
  grum::proc::FakeRunner fake;
  grum::proc::ScopedRunner scoped(&fake);
  const std::string rtf = grum::docbase::OutputFileName(position_);
  const std::string pdf = fs::path(rtf).replace_extension(".pdf").string();
  fake.Script({.effect = [pdf] { test::WriteFile(pdf, "%PDF-1.4\n"); }});
  SuiteSettings settings = SuiteSettings::Read();
  settings.outputFormat = 1;
  settings.openPdf = false;
  ASSERT_TRUE(settings.Write());
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  ASSERT_TRUE(w.Report());
  ASSERT_EQ(fake.Calls().size(), 1u);
  EXPECT_EQ(fake.Calls()[0], (std::vector<std::string>{"soffice", "--headless", "--convert-to", "pdf", "--outdir",
                                                        fs::path(rtf).parent_path().string(), rtf}));
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_EQ(messages.count(), 0u) << messages.texts()[0];

  settings.outputFormat = 0;
  ASSERT_TRUE(settings.Write());
  EXPECT_TRUE(w.Report());
  EXPECT_EQ(fake.Calls().size(), 1u);
  EXPECT_EQ(messages.count(), 0u) << messages.texts()[0];
}

// A calculation whose input check fails (here: on opening the results page)
// changes nothing in the position: closing the window afterwards does not
// ask to save.
TEST_F(HostWindowTest, ARefusedInputCheckLeavesThePositionUnchanged) {
  const std::string file = dir_.file("negativ.tkx");
  test::WriteFile(file, std::regex_replace(test::ReadFile(position_), std::regex(R"(length="[^"]*")"),
                                           R"(length="-2")", std::regex_constants::format_first_only));
  test::RecordMessages messages;
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(file));
  ASSERT_TRUE(test::ShowAndExpose(&w));
  EXPECT_NE(w.Calculate(), "calculated");
  ASSERT_FALSE(messages.texts().empty());
  EXPECT_NE(messages.texts()[0].find("muss größer als 0 sein"), std::string::npos) << messages.texts()[0];
  const std::size_t shown = messages.count();
  EXPECT_FALSE(w.IsModified());
  EXPECT_TRUE(w.close());
  EXPECT_EQ(messages.count(), shown);  // no question
}

// The position with one attribute's text replaced (the first match).
std::string WithAttr(const std::string& bytes, const std::string& pattern, const std::string& replacement) {
  return std::regex_replace(bytes, std::regex(pattern), replacement, std::regex_constants::format_first_only);
}

// F9 on a position the input check refuses three times (a section of width
// 0, a load value of 1e9, a load beyond the beam): the three reasons come in
// one list, as the results page shows them, not as three boxes one after
// the other to be answered one by one.
TEST_F(HostWindowTest, TheRefusalsOfACalculationComeAsOneList) {
  std::string bytes = test::ReadFile(position_);
  bytes = WithAttr(bytes, R"(breite="30")", R"(breite="0")");
  bytes = WithAttr(bytes, R"(val0="15")", R"(val0="1e9")");
  bytes = WithAttr(bytes, R"re((<load_3 [^>]*offset=)"0")re", R"re($1"9")re");
  test::WriteFile(position_, bytes);
  test::RecordMessages messages;
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  EXPECT_EQ(messages.count(), 0u) << messages.texts()[0];
  EXPECT_NE(w.Calculate(), "calculated");
  const auto lists = messages.sink().Lists();
  ASSERT_EQ(lists.size(), 1u) << messages.count();
  ASSERT_EQ(lists[0].messages.size(), 3u);
  EXPECT_NE(lists[0].messages[0].message.text.find("Breite = 0.00 cm"), std::string::npos) << lists[0].messages[0].message.text;
  EXPECT_NE(lists[0].messages[1].message.text.find("1e+09"), std::string::npos) << lists[0].messages[1].message.text;
  EXPECT_NE(lists[0].messages[2].message.text.find("nicht innerhalb des Balkens"), std::string::npos)
      << lists[0].messages[2].message.text;
}

// "Speichern unter" onto a FIFO or a folder is refused like `calc` refuses
// them as positions: exit code 3, and the FIFO stays a FIFO.
TEST_F(HostWindowTest, GrumEditDoesNotSaveOverAFifoOrAFolder) {
  const std::string fifo = dir_.file("rohr.tkx");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string link = dir_.file("verweis.tkx");
  fs::create_symlink("rohr.tkx", link);
  const std::string folder = dir_.file("ordner.tkx");
  fs::create_directory(folder);
  for (const std::string& target : {fifo, link, folder}) {
    const ProcRun r = Grum(home_.path().string(), "edit '" + position_ + "' --save-as '" + target + "' --quit", 120);
    EXPECT_EQ(r.code, 3) << target << "\n" << r.out;
    EXPECT_NE(r.out.find("Keine gewöhnliche Datei"), std::string::npos) << r.out;
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_directory(folder));
}

// While another program holds the position (as `grum calc` does from its
// read to its save), the window waits like calc and then refuses: exit code
// 5, the file as the other program has it.
TEST_F(HostWindowTest, GrumEditDoesNotSaveOverAPositionAnotherProgramHolds) {
  const std::string target = dir_.file("in_arbeit.tkx");
  fs::copy_file(position_, target);
  const std::string before = test::ReadFile(target);
  grum::lock::FileLock held;
  ASSERT_EQ(held.Acquire(target, std::chrono::milliseconds(0)), grum::lock::FileLock::Result::Locked);
  const ProcRun r = Grum(home_.path().string(), "edit '" + position_ + "' --save-as '" + target + "' --quit", 120);
  EXPECT_EQ(r.code, 5) << r.out;
  EXPECT_NE(r.out.find("von einem anderen Programm bearbeitet"), std::string::npos) << r.out;
  EXPECT_EQ(test::ReadFile(target), before);
  held.Release();
  const ProcRun free = Grum(home_.path().string(), "edit '" + position_ + "' --save-as '" + target + "' --quit", 120);
  EXPECT_EQ(free.code, 0) << free.out;
}

// A position whose input reading had to cut is refused by `calc`; the window
// does not save the cut input either (exit code 3), neither under a new name
// nor over itself.
TEST_F(HostWindowTest, GrumEditDoesNotSaveInputThatReadingHadToCut) {
  const std::string whole = test::ReadFile(position_);
  const struct {
    const char* name;
    const char* pattern;
    const char* replacement;
  } kCases[] = {
      {"lasten_negativ", R"(numOfLoads="\d+")", R"(numOfLoads="-5")"},
      {"felder_nan", R"(nFields="\d+")", R"(nFields="nan")"},
      {"felder_riesig", R"(nFields="\d+")", R"(nFields="2147483647")"},
  };
  for (const auto& c : kCases) {
    const std::string file = dir_.file(std::string(c.name) + ".tkx");
    const std::string bytes = WithAttr(whole, c.pattern, c.replacement);
    ASSERT_NE(bytes, whole) << c.name;
    test::WriteFile(file, bytes);
    const std::string copy = dir_.file(std::string(c.name) + "_kopie.tkx");
    const ProcRun r = Grum(home_.path().string(), "edit '" + file + "' --save-as '" + copy + "' --quit", 120);
    EXPECT_EQ(r.code, 3) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find("nicht vollständig gelesen"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(copy)) << c.name;
    const ProcRun self = Grum(home_.path().string(), "edit '" + file + "' --save-as '" + file + "' --quit", 120);
    EXPECT_EQ(self.code, 3) << c.name << "\n" << self.out;
    EXPECT_EQ(test::ReadFile(file), bytes) << c.name;
  }
}

// A scripted run never waits for a person: a position whose input check
// fails, opened on the results tab (which calculates), ends with the
// messages on stderr instead of waiting in the plausibility dialog.
TEST_F(HostWindowTest, GrumEditQuitNeverWaitsInADialog) {
  const std::string file = dir_.file("negativ.tkx");
  test::WriteFile(file, WithAttr(test::ReadFile(position_), R"(length="[^"]*")", R"(length="-2")"));
  const std::string before = test::ReadFile(file);
  const ProcRun r = Grum(home_.path().string(), "edit '" + file + "' --tab 5 --quit", 120);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("muss größer als 0 sein"), std::string::npos) << r.out;
  EXPECT_EQ(test::ReadFile(file), before);
}

// The window notices when its file changed on disk since it was opened and
// asks before overwriting it; the default answer keeps the other program's file.
TEST_F(HostWindowTest, SavingOverAFileChangedOnDiskAsksFirst) {
  test::RecordMessages messages;
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  ASSERT_TRUE(w.Save());  // unchanged on disk: no question
  EXPECT_EQ(messages.count(), 0u) << messages.texts()[0];

  // Another program saves the position (a new file renamed over it).
  const std::string theirs =
      WithAttr(test::ReadFile(position_), R"(posDesc="[^"]*")", R"(posDesc="von anderswo")");
  const std::string staged = dir_.file("anderes.tmp");
  test::WriteFile(staged, theirs);
  fs::rename(staged, position_);

  EXPECT_FALSE(w.Save());  // the default answer: "Nein"
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.texts()[0].find("seit dem Öffnen von einem anderen Programm geändert"), std::string::npos)
      << messages.texts()[0];
  EXPECT_EQ(test::ReadFile(position_), theirs);
  messages.sink().Script(IDNO);
  EXPECT_FALSE(w.Save());
  EXPECT_EQ(test::ReadFile(position_), theirs);
  messages.sink().Script(IDYES);
  EXPECT_TRUE(w.Save());
  EXPECT_NE(test::ReadFile(position_), theirs);
  EXPECT_EQ(messages.count(), 3u);
  // A file touched with the same bytes is no change.
  const std::string mine = test::ReadFile(position_);
  test::WriteFile(position_, mine);
  EXPECT_TRUE(w.Save());
  EXPECT_EQ(messages.count(), 3u);
}

// A save that fails (the position's folder gone meanwhile) says why once,
// not once from the store and again from the window, and the status line
// says that nothing was saved, as after every other refused save.
TEST_F(HostWindowTest, AFailedSaveSaysWhyOnceAndTheStatusSaysNotSaved) {
  const fs::path folder = dir_.path() / "ordner";
  fs::create_directory(folder);
  const std::string file = (folder / "pos.tkx").string();
  fs::copy_file(position_, file);
  test::RecordMessages messages;
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(file));
  fs::remove_all(folder);
  EXPECT_FALSE(w.Save());
  ASSERT_EQ(messages.count(), 1u) << messages.texts()[0] << "\n" << messages.texts()[1];
  EXPECT_NE(messages.texts()[0].find("ordner"), std::string::npos) << messages.texts()[0];
  EXPECT_TRUE(w.StatusText().startsWith(QStringLiteral("Nicht gespeichert"))) << w.StatusText().toStdString();
  EXPECT_FALSE(fs::exists(folder));
}

// Esc on the question "Änderungen speichern?" when the window closes answers
// "Abbrechen": the window stays open, nothing is saved. Esc on a plain
// message closes it with "OK".
TEST_F(HostWindowTest, EscOnTheCloseQuestionCancelsClosing) {
  grum::ui::QtMessageSink boxes;
  grum::msg::ScopedSink scopedSink(&boxes);
  std::vector<bool> closedByEsc;
  grum::ui::ScopedModalRunner runner([&](QDialog& box) {
    box.show();
    QTest::keyClick(&box, Qt::Key_Escape);
    closedByEsc.push_back(!box.isVisible());
    if (box.isVisible()) box.reject();
    return box.result();
  });
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  ASSERT_TRUE(test::ShowAndExpose(&w));
  EXPECT_EQ(w.Calculate(), "calculated");
  const std::string before = test::ReadFile(position_);
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(test::ReadFile(position_), before);
  ASSERT_EQ(closedByEsc.size(), 1u);
  EXPECT_TRUE(closedByEsc[0]);

  EXPECT_EQ(MessageBox("Nur zur Kenntnis.", "GRUM", MB_OK), IDOK);
  ASSERT_EQ(closedByEsc.size(), 2u);
  EXPECT_TRUE(closedByEsc[1]);
  // Leaves without the question.
  w.hide();
}

// At the window's default size every tab of the main dialog is shown whole,
// whatever the length of the position's description.
TEST_F(HostWindowTest, EveryTabOfTheMainDialogIsReadableAtTheDefaultSize) {
  {
    const RDoc doc = RIDOZ_OpenDoc(position_);
    ASSERT_NE(doc, 0u);
    RIDOZ_SetString(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input"), "posDesc",
                    "Unterzug mit einer sehr langen Beschreibung " + std::string(300, 'x'));
    ASSERT_TRUE(RIDOZ_SaveDoc(doc));
    RIDOZ_CloseDoc(doc);
  }
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  w.resize(1100, 720);
  w.show();
  auto* tabs = qobject_cast<QTabBar*>(grum::ui::FindControl(w.InputDialog(), 26000));
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < tabs->count(); ++i) {
    const QRect r = tabs->tabRect(i);
    EXPECT_GE(r.left(), 0) << i;
    EXPECT_LE(r.right(), tabs->width() - 1) << i << " " << tabs->tabText(i).toStdString();
  }
}

// The window opens wide enough for its widest page beside the preview: the
// foundation beam's bedding table shows all its columns, neither it nor the
// page around it scrolling sideways; the preview keeps its share. A narrow
// screen bounds the window.
TEST_F(HostWindowTest, TheWindowOpensWideEnoughForTheBeddingTable) {
  const std::string file = dir_.file("fundamentbalken.tkx");
  fs::copy_file(test::SourcePath("examples/fundamentbalken.tkx"), file);
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(file));
  w.ResizeToShow(QSize(1100, 720), QSize(1600, 1000));
  w.show();
  w.ShowTab(3);
  QApplication::processEvents();
  EXPECT_GE(w.width(), 1100);
  EXPECT_LE(w.width(), 1600);
  EXPECT_EQ(w.height(), 720);
  auto* grid = qobject_cast<QAbstractScrollArea*>(grum::ui::FindControl(w.InputDialog(), 14296));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->isVisible());
  QRect shown = grid->rect();
  for (QWidget* v = grid; v != &w; v = v->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(v)) {
      EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << area->metaObject()->className();
    }
    shown.translate(v->pos());
    shown = shown.intersected(v->parentWidget()->rect());
  }
  EXPECT_EQ(shown.size(), grid->size()) << "the whole table is in sight";
  EXPECT_GE(w.Preview()->width(), 1100 * 2 / 5 - 20);

  // A screen smaller than asked bounds the window: 1024 x 700 holds it whole.
  w.ResizeToShow(QSize(1100, 720), QSize(1024, 700));
  EXPECT_LE(w.width(), 1024);
  EXPECT_LE(w.height(), 700);
  w.hide();
}

// The variable sheet likewise: all its columns, "Export" the last, in sight
// without scrolling sideways when the window opens.
TEST_F(HostWindowTest, TheWindowOpensWideEnoughForTheVariableSheet) {
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  w.ResizeToShow(QSize(1100, 720), QSize(1600, 1000));
  w.show();
  w.ShowTab(0);
  QApplication::processEvents();
  EXPECT_LE(w.width(), 1600);
  auto* grid = qobject_cast<QAbstractScrollArea*>(grum::ui::FindControl(w.InputDialog(), 11050));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->isVisible());
  EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << "the sheet scrolls sideways at " << w.width();
  w.hide();
}

// `grum edit` on a 1024 x 700 screen: the window, its picture and every page
// tab lie within the screen; on a large screen it opens at its usual size.
TEST_F(HostWindowTest, GrumEditOpensWithinTheScreen) {
  const std::string file = dir_.file("fundamentbalken.tkx");
  fs::copy_file(test::SourcePath("examples/fundamentbalken.tkx"), file);
  struct Screen {
    int width, height;
  };
  for (const Screen screen : {Screen{1024, 700}, Screen{1600, 1000}}) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    const std::string config = dir_.file("screen.json");
    test::WriteFile(config, "{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": " +
                                std::to_string(screen.width) + ", \"height\": " + std::to_string(screen.height) +
                                ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    const std::string png = dir_.file("bild.png");
    std::remove(png.c_str());
    const ProcRun r = Grum(home_.path().string(), "edit '" + file + "' --screenshot '" + png + "' --quit", 600,
                           "offscreen:configfile=" + config);
    ASSERT_EQ(r.code, 0) << r.out;
    QImage img(QString::fromStdString(png));
    ASSERT_FALSE(img.isNull());
    EXPECT_LE(img.width(), screen.width);
    EXPECT_LE(img.height(), screen.height);
    if (screen.width >= 1600) {
      EXPECT_GE(img.width(), 1100);
      EXPECT_EQ(img.height(), 720);
    }
  }
}

// Opening a position whose report lies beside it shows the report when its
// tab is first looked at, as it shows it at once when that tab is on show.
TEST_F(HostWindowTest, TheReportBesideAnOpenedPositionIsReadWhenItsTabIsShown) {
  test::RecordMessages messages;
  const std::string rtf = grum::docbase::OutputFileName(position_);
  {
    HostWindow writer(&UiModule());
    ASSERT_TRUE(writer.OpenFile(position_));
    ASSERT_TRUE(writer.Report());
  }
  ASSERT_TRUE(fs::exists(rtf));
  grum::ui::RichTextView fresh;
  ASSERT_EQ(fresh.LoadRtfFile(rtf), 0);

  struct Case {
    const char* name;
    bool reportTabFirst;  // the report tab on show before the position is opened
  };
  for (const Case c : {Case{"input tab on show", false}, Case{"report tab on show", true}}) {
    SCOPED_TRACE(c.name);
    HostWindow w(&UiModule());
    if (c.reportTabFirst) w.Pages()->setCurrentWidget(w.ReportView());
    ASSERT_TRUE(w.OpenFile(position_));
    if (!c.reportTabFirst) {
      // Not read while hidden: a long report costs more than the window.
      EXPECT_TRUE(w.ReportView()->LoadedFile().empty());
      EXPECT_EQ(w.ReportView()->TableCount(), 0);
      w.Pages()->setCurrentWidget(w.ReportView());
    }
    EXPECT_EQ(w.ReportView()->LoadedFile(), rtf);
    EXPECT_EQ(w.ReportView()->TableCount(), fresh.TableCount());
    EXPECT_EQ(w.ReportView()->PictureCount(), fresh.PictureCount());
    EXPECT_EQ(w.ReportView()->toPlainText(), fresh.toPlainText());
    // The same again on the next visit; the file gone, the tab says so.
    w.ShowTab(1);
    w.Pages()->setCurrentWidget(w.ReportView());
    EXPECT_EQ(w.ReportView()->toPlainText(), fresh.toPlainText());
  }
  fs::remove(rtf);
  HostWindow w(&UiModule());
  ASSERT_TRUE(w.OpenFile(position_));
  w.Pages()->setCurrentWidget(w.ReportView());
  // A first look at the tab finds no report: it says how to write one.
  EXPECT_EQ(w.ReportView()->toPlainText(),
            QStringLiteral("Ausgabedatei nicht vorhanden!\n„Position“ > „Bericht“ (F5) schreibt den Bericht."));
}

}  // namespace
}  // namespace grum::hostui
