// The main dialog's pages: what entering and leaving them does to the
// position, the results tab, the page selection by program, and the unedited
// round trip of every example.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "beam/data/grumdata.h"
#include "commonui/qt/kurvex_view.h"
#include "commonui/qt/rich_text_view.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/qt/dlg_grum_preview.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "dialogs/qt/grum_page.h"
#include "dialogs/qt/main_dlg_base.h"
#include "dialogs/qt/plau_dlg.h"
#include "services/files/files.h"
#include "services/registry/registry.h"
#include "platform/kurvex/kurvex2d.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/qt/qt_support.h"

namespace grum::test {
namespace {

using MainDialogTest = DialogTest;

// A calculation that went through records the input it calculated.
bool HasResults(RDoc doc) {
  const RElem info = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "info");
  unsigned char fp[16] = {};
  if (info == 0 || RIDOZ_GetBinDataLength(info, "input_fingerprint") != 16) return false;
  RIDOZ_GetBinData(info, "input_fingerprint", fp, 16);
  return std::any_of(fp, fp + 16, [](unsigned char b) { return b != 0; });
}

// The position as the program writes it (the examples are written by hand:
// the program fills in a few settings of its own on the first save).
void WriteAsTheProgramDoes(RDoc doc) {
  CGrumData d;
  d.doc = doc;
  d.SetDefaults();
  d.ReadFromDoc(doc);
  d.SaveToDoc(doc);
}

void RemoveResults(RDoc doc) {
  for (const char* name : {"result", "results"})
    if (const RElem e = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), name)) RIDOZ_DeleteElement(e);
  if (const RElem info = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "info"))
    RIDOZ_DeleteAttr(info, "input_fingerprint");
}

TEST_F(MainDialogTest, AnUneditedRoundTripOverEveryPageKeepsTheInputOfEachExample) {
  for (const char* name : {"zweifeldtraeger.tkx", "fundamentbalken.tkx", "plattenbalken_voute.tkx"}) {
    SCOPED_TRACE(name);
    const RDoc doc = OpenExample(name);
    WriteAsTheProgramDoes(doc);
    const std::string before = InputFingerprint(doc);
    ASSERT_FALSE(before.empty());
    const std::int32_t dlg = CreateDialog();
    const std::int32_t preview = CreatePreview(dlg);
    ASSERT_NE(preview, 0);
    host_->show();
    Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
    CGrumDlg* d = Dialog(dlg);
    ASSERT_NE(d, nullptr);
    for (int tab : {0, 1, 2, 3, 4, 5, 1}) {
      ClickTab(d->Tabs(), tab);
      EXPECT_EQ(d->CurrentTab(), tab);
    }
    Send("GetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
    EXPECT_EQ(InputFingerprint(doc), before);
    // The results tab calculated the position into its document.
    EXPECT_TRUE(HasResults(doc));
    delete Preview(preview);
    delete Dialog(dlg);
  }
  EXPECT_EQ(messages_.count(), 0u) << messages_.texts()[0];
}

TEST_F(MainDialogTest, TheResultsTabCalculatesAndShowsTheResultsInThePreview) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  RemoveResults(doc);
  const std::int32_t dlg = CreateDialog();
  const std::int32_t preview = CreatePreview(dlg);
  host_->show();
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  CGrumDlg* d = Dialog(dlg);
  CDlgGrumPreview* p = Preview(preview);
  ASSERT_TRUE(d && p);
  EXPECT_EQ(p->Data(), &d->Data());
  EXPECT_EQ(d->Data().preview, p);
  ClickTab(p->Tabs(), CDlgGrumPreview::kTab3D);
  tips_.clear();
  const int redraws = p->Device2D()->RedrawCount();

  ClickTab(d->Tabs(), 5);
  EXPECT_TRUE(HasResults(doc));
  EXPECT_EQ(d->Data().bErgebnisAnzeige, 1);
  // Read back from the document: the envelope the diagram shows at once,
  // the records when something asks for them.
  EXPECT_TRUE(d->Data().HasCombinationResults());
  d->Data().EnsureResults();
  EXPECT_FALSE(d->Data().ErgLager.empty());
  EXPECT_EQ(tips_, std::vector<std::string>{"\\..\\rtftip\\grum_ResultDlg.rtf"});
  // The preview went back to its first tab and was drawn again.
  EXPECT_EQ(p->Tabs()->currentIndex(), CDlgGrumPreview::kTab2D);
  p->View2D()->SettleDrawing();  // the drawing waits for a pause in the changes
  EXPECT_GT(p->Device2D()->RedrawCount(), redraws);

  // Leaving the results: no result diagram until they are entered again.
  d->Data().KurveWerte = {1.0, 2.0};
  d->Data().KurveX = {0.0, 1.0};
  ClickTab(d->Tabs(), 4);
  EXPECT_TRUE(d->Data().KurveWerte.empty());
  EXPECT_TRUE(d->Data().KurveX.empty());
  EXPECT_EQ(d->Data().bErgebnisAnzeige, 0);
  EXPECT_EQ(messages_.count(), 0u);
}

// With nothing changed since the last calculation the results tab reads the
// stored results (no run, nothing written again) and shows the diagram at
// once, as it does for a result chosen in the tree: nothing is left for the
// pause after typing.
TEST_F(MainDialogTest, StoredResultsShowAtOnceWithoutARunOrAWrite) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  const Shown window = ShowDocument(doc);
  CGrumDlg* d = window.d;
  CDlgGrumPreview* p = window.p;
  ASSERT_TRUE(d && p);
  ClickTab(d->Tabs(), 5);  // calculates
  ASSERT_TRUE(HasResults(doc));
  EXPECT_FALSE(d->Data().lastCalcUnchanged);
  const std::string before = RIDOZ_SaveDocToString(doc);
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    ClickTab(d->Tabs(), 4);
    p->View2D()->SettleDrawing();
    const int redraws = p->Device2D()->RedrawCount();
    ClickTab(d->Tabs(), 5);
    EXPECT_TRUE(d->Data().lastCalcUnchanged);
    EXPECT_FALSE(d->Data().KurveWerte.empty());
    EXPECT_FALSE(p->Device2D()->Owed().Owes());
    EXPECT_EQ(p->Device2D()->RedrawCount(), redraws + 1);
    EXPECT_EQ(RIDOZ_SaveDocToString(doc), before);
  }
  auto* tree = d->Page(5)->findChild<QTreeWidget*>();
  ASSERT_NE(tree, nullptr);
  QTreeWidgetItem* current = tree->currentItem();
  ASSERT_TRUE(current && current->parent());
  QTreeWidgetItem* other = current->parent()->child(current->parent()->indexOfChild(current) == 0 ? 1 : 0);
  ASSERT_NE(other, nullptr);
  const std::vector<double> shown = d->Data().KurveWerte;
  const int redraws = p->Device2D()->RedrawCount();
  tree->setCurrentItem(other);
  EXPECT_NE(d->Data().KurveWerte, shown);
  EXPECT_FALSE(p->Device2D()->Owed().Owes());
  EXPECT_EQ(p->Device2D()->RedrawCount(), redraws + 1);
  EXPECT_EQ(messages_.count(), 0u);
}

// Combinations due after a change of the load cases, every load case on
// its action: the results tab forms them and calculates, without a word.
TEST_F(MainDialogTest, DueCombinationsAreFormedWhenTheResultsTabCalculates) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  RemoveResults(doc);
  const std::int32_t dlg = CreateDialog();
  const std::int32_t preview = CreatePreview(dlg);
  host_->show();
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  CGrumDlg* d = Dialog(dlg);
  d->Data().LKErstellen = 1;
  ASSERT_NE(Preview(preview), nullptr);
  ClickTab(d->Tabs(), 5);
  EXPECT_EQ(messages_.count(), 0u);
  EXPECT_EQ(d->Data().LKErstellen, 0);
  EXPECT_GT(d->Data().maxLK, 0);
  EXPECT_EQ(d->Data().bErgebnisAnzeige, 1);
  EXPECT_TRUE(d->Page(5)->isVisible());
}

TEST_F(MainDialogTest, WithoutAPreviewTheResultsTabCalculatesAndSkipsThePreview) {
  const RDoc doc = OpenExample("fundamentbalken.tkx");
  RemoveResults(doc);
  const std::int32_t dlg = CreateDialog();
  host_->show();
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  CGrumDlg* d = Dialog(dlg);
  ASSERT_EQ(d->Data().preview, nullptr);
  ClickTab(d->Tabs(), 5);
  EXPECT_TRUE(HasResults(doc));
  EXPECT_EQ(d->CurrentTab(), 5);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(MainDialogTest, AFailedInputCheckCalculatesNothingAndShowsTheSystemPage) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  RemoveResults(doc);
  const std::int32_t dlg = CreateDialog();
  host_->show();
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  CGrumDlg* d = Dialog(dlg);
  ClickTab(d->Tabs(), 4);
  // Input the last read had to cut is refused by the check; the
  // plausibility dialog says so and is cancelled.
  d->Data().inputCut = {"Mehr Felder als das Modell fasst."};
  std::vector<std::string> told;
  ui::ScopedModalRunner runner([&](QDialog& q) {
    auto* plau = dynamic_cast<CPlauCtrlV2::CPlauDlg*>(&q);
    EXPECT_NE(plau, nullptr);
    if (plau == nullptr) return 0;
    for (int i = 0; i < plau->Tree()->topLevelItemCount(); ++i)
      told.push_back(plau->Tree()->topLevelItem(i)->text(0).toStdString());
    plau->reject();
    return plau->result();
  });
  ClickTab(d->Tabs(), 5);
  EXPECT_FALSE(HasResults(doc));
  EXPECT_EQ(d->CurrentTab(), 2);
  EXPECT_TRUE(d->Page(2)->isVisible());
  EXPECT_FALSE(d->Page(5)->isVisible());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("nicht berechnet"), std::string::npos) << told[0];
}

TEST_F(MainDialogTest, TabChangesWhileACalculationRunsAreIgnored) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  const std::int32_t dlg = CreateDialog();
  host_->show();
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  CGrumDlg* d = Dialog(dlg);
  ASSERT_EQ(d->CurrentTab(), 2);
  // The load page shows a load added to the data only once it is loaded.
  auto* loads = qobject_cast<CGrumLastDlg*>(d->ExchangePage(4));
  ASSERT_NE(loads, nullptr);
  const int rowsBefore = loads->LoadGrid().GetRowCount();
  d->Data().Lasten.push_back(d->Data().Lasten.front());
  tips_.clear();
  d->Data().busy = 1;  // a calculation of the position is running
  ClickTab(d->Tabs(), 4);
  d->SelectPage(0);
  EXPECT_EQ(d->CurrentTab(), 2);
  EXPECT_TRUE(d->Page(2)->isVisible());
  EXPECT_FALSE(d->Page(4)->isVisible());
  EXPECT_EQ(loads->LoadGrid().GetRowCount(), rowsBefore);
  EXPECT_TRUE(tips_.empty());
  d->Data().busy = 0;
  ClickTab(d->Tabs(), 4);
  EXPECT_EQ(d->CurrentTab(), 4);
  EXPECT_EQ(loads->LoadGrid().GetRowCount(), rowsBefore + 1);
}

TEST_F(MainDialogTest, SelectingTheCurrentPageByProgramShowsItAgainOnlyForTabZero) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  const std::int32_t dlg = CreateDialog();
  host_->show();
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  CGrumDlg* d = Dialog(dlg);
  // The plausibility dialog jumps through the data's page selector.
  grum::docbase::PageSelector* selector = d->Data().mainDialog;
  ASSERT_NE(selector, nullptr);
  tips_.clear();
  selector->SelectPage(2);  // already shown
  EXPECT_TRUE(tips_.empty());
  selector->SelectPage(3);
  EXPECT_EQ(d->CurrentTab(), 3);
  EXPECT_TRUE(d->Page(3)->isVisible());
  selector->SelectPage(0);
  selector->SelectPage(0);  // tab 0 is shown again
  EXPECT_EQ(tips_, (std::vector<std::string>{"\\..\\rtftip\\grum_BettDlg.rtf", "\\..\\rtftip\\grum_VortexteDlg.rtf",
                                             "\\..\\rtftip\\grum_VortexteDlg.rtf"}));
  // Without a registered callback the page help is skipped.
  Send("RegisterShowRtfTip", {{"TYPE_SHOWRTFTIP", 0}});
  selector->SelectPage(1);
  EXPECT_EQ(tips_.size(), 3u);
  EXPECT_EQ(d->CurrentTab(), 1);

  // A destroyed dialog is no longer named by its data's owner fields: the
  // preview that outlives it forgets the data.
  const std::int32_t preview = CreatePreview(dlg);
  delete d;
  ASSERT_NE(Preview(preview), nullptr);
  EXPECT_EQ(Preview(preview)->Data(), nullptr);
  ClickTab(Preview(preview)->Tabs(), CDlgGrumPreview::kTabOutput);
  EXPECT_EQ(Preview(preview)->Output()->Text(), "\n\nAusgabedatei nicht vorhanden!");
}

}  // namespace
}  // namespace grum::test

namespace grum::test {
namespace {

TEST(MainDialogBase, ThePresetPositionLiesInTheTemplatesFolderOrWhereTheSettingsSay) {
  PrivateHome home;
  const std::string common = grum::GetCommonDataFolder();
  EXPECT_EQ(CMainDlgBase::BuildPresetPath("GRUM", ""), common + "/Vorlagen/TK-GRUM Vorbelegung.tkx");
  EXPECT_EQ(CMainDlgBase::BuildPresetPath("STB", "GRUM"), common + "/Vorlagen/TK-STB_GRUM Vorbelegung.tkx");
  CRegistry reg;
  ASSERT_TRUE(reg.Connect(grum::reg::HKEY_CURRENT_USER));
  ASSERT_TRUE(reg.CreateKey("software\\ZEP\\INI\\start"));
  ASSERT_TRUE(reg.SetString("VorlagenDir", "/daten/vorlagen"));
  EXPECT_EQ(CMainDlgBase::BuildPresetPath("GRUM", ""), "/daten/vorlagen/TK-GRUM Vorbelegung.tkx");
}

}  // namespace
}  // namespace grum::test

namespace grum::test {
namespace {

namespace stdfs = std::filesystem;

TEST(MainDialogBase, APresetCopyIsWritableKeepsItsTimesAndOpensTheSameContent) {
  PrivateHome home;
  RecordMessages messages;
  const std::string folder = grum::GetCommonDataFolder() + "/Vorlagen";
  stdfs::create_directories(folder);
  const std::string preset = folder + "/TK-STB_GRUM Vorbelegung.tkx";
  const std::string xml = "<?xml version=\"1.0\"?>\n<root><input><sys l=\"6.5\"/></input></root>\n";
  WriteFile(preset, xml);
  // Shipped read-only, with a time of its own (2001-09-09 01:46:40 UTC).
  const auto when = stdfs::file_time_type::clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1000000000}});
  stdfs::last_write_time(preset, when);
  stdfs::permissions(preset, stdfs::perms::owner_read | stdfs::perms::group_read | stdfs::perms::others_read);

  const std::string target = home.file("Pos 1.tkx");
  const RDoc doc = CMainDlgBase::OpenPresetCopy("STB", "GRUM", target);
  ASSERT_NE(doc, 0u);
  EXPECT_EQ(messages.count(), 0u);
  EXPECT_EQ(ReadFile(target), xml);
  EXPECT_EQ(stdfs::last_write_time(target), when);
  EXPECT_NE(stdfs::status(target).permissions() & stdfs::perms::owner_write, stdfs::perms::none);
  // The source stays as shipped.
  EXPECT_EQ(stdfs::status(preset).permissions() & stdfs::perms::owner_write, stdfs::perms::none);
  const RDoc source = RIDOZ_OpenDoc(preset);
  ASSERT_NE(source, 0u);
  EXPECT_EQ(RIDOZ_SaveDocToString(doc), RIDOZ_SaveDocToString(source));
  RIDOZ_CloseDoc(source);
  RIDOZ_CloseDoc(doc);
}

TEST(MainDialogBase, AMissingPresetOrAFailedCopyOpensNothingAndLeavesNoFile) {
  PrivateHome home;
  const std::string folder = grum::GetCommonDataFolder() + "/Vorlagen";
  stdfs::create_directories(folder);
  WriteFile(folder + "/TK-GRUM Vorbelegung.tkx", "<root/>\n");
  struct Case {
    const char* prog;
    const char* module;
    std::string target;
  };
  const Case cases[] = {
      {"GRUM", "FEHLT", home.file("a.tkx")},           // no such preset
      {"GRUM", "", home.file("kein Ordner/b.tkx")},  // the target's folder is missing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    RecordMessages messages;
    EXPECT_EQ(CMainDlgBase::OpenPresetCopy(c.prog, c.module, c.target), 0u);
    EXPECT_EQ(messages.count(), 1u);
    EXPECT_FALSE(stdfs::exists(c.target));
  }
  // Nothing but the test's own files in the home: no temp copy was left.
  std::size_t files = 0;
  for (const auto& e : stdfs::recursive_directory_iterator(home.path()))
    if (e.is_regular_file()) ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(MainDialogTest, HelpOpensTheFileAndTopicOfTheCurrentTab) {
  std::vector<std::pair<std::string, std::string>> asked;
  struct Opener {
    CMainDlgBase::HelpOpener prev;
    ~Opener() { CMainDlgBase::SetHelpOpener(std::move(prev)); }
  } opener{CMainDlgBase::SetHelpOpener([&](const std::string& file, const std::string& topic) {
    asked.emplace_back(file, topic);
    return 1;
  })};
  CGrumDlg* d = Dialog(CreateDialog());
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  ASSERT_EQ(Send("SetData", {{"CWnd*", d->Id()}, {"int", static_cast<std::int32_t>(doc)}}), 1);
  using Help = std::pair<std::string, std::string>;
  const std::pair<int, Help> table[] = {
      {0, {"Grundlagen.chm", "Vortexttabellen.htm"}}, {1, {"GRUM_G1.chm", "STB_Steuerwerte.htm"}},
      {2, {"GRUM_G1.chm", "STB_System.htm"}},         {3, {"GRUM_G1.chm", "Bettungen_Einzelfedern.htm"}},
      {4, {"GRUM_G1.chm", "STB_Belastung.htm"}},
  };
  for (const auto& [tab, help] : table) {
    SCOPED_TRACE(tab);
    ClickTab(d->Tabs(), tab);
    asked.clear();
    EXPECT_EQ(d->OnHelpInfo(), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], help);
  }
  // F1 with the focus on a page reaches the dialog.
  ClickTab(d->Tabs(), 2);
  QWidget* host = d->window();
  ASSERT_TRUE(ShowAndExpose(host));
  host->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(host));
  QWidget* page = d->Page(2);
  page->setFocus();
  asked.clear();
  QTest::keyClick(page, Qt::Key_F1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (Help{"GRUM_G1.chm", "STB_System.htm"}));
}

}  // namespace
}  // namespace grum::test
