// The command sequence of a host on the main dialog, checked in the position
// documents after "GetData".
#include <gtest/gtest.h>

#include "beam/data/grumdata.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/qt/grum_dlg.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/qt/qt_support.h"

namespace grum::test {
namespace {

std::string InputAttr(RDoc doc, const char* name) {
  return RIDOZ_GetString(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input"), name);
}
void SetInputAttr(RDoc doc, const char* name, const std::string& value) {
  RIDOZ_SetString(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input"), name, value);
}

using CommandTest = DialogTest;

TEST_F(CommandTest, AHostOpensEditsAndSavesAPositionThroughTheCommands) {
  const std::int32_t dlg = CreateDialog();
  ASSERT_NE(dlg, 0);
  CGrumDlg* d = Dialog(dlg);
  ASSERT_NE(d, nullptr);
  // A child inside the host's panel, never a window of its own.
  EXPECT_EQ(d->parentWidget(), inputPanel_);
  EXPECT_FALSE(d->isWindow());
  // While it exists the data names its dialog, for the plausibility jumps.
  EXPECT_EQ(d->Data().mainDialog, static_cast<grum::docbase::PageSelector*>(d));
  EXPECT_EQ(d->Data().ownerDlg, d);

  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  const std::string original = InputAttr(doc, "posDesc");
  ASSERT_EQ(Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}}), 1);
  EXPECT_EQ(d->Data().FieldCount(), 2);
  // The start page is the system page, and its help went to the host.
  EXPECT_EQ(d->CurrentTab(), 2);
  ASSERT_FALSE(tips_.empty());
  EXPECT_EQ(tips_.back(), "\\..\\rtftip\\grum_SysDlg.rtf");

  // "SetData" with the same document does not read it again: a change made
  // to the document meanwhile is overwritten by what the dialog holds.
  SetInputAttr(doc, "posDesc", "von außen geändert");
  EXPECT_EQ(Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}}), 1);
  EXPECT_EQ(Send("GetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}}), 1);
  EXPECT_EQ(InputAttr(doc, "posDesc"), original);

  // Page changes by clicking the tabs: each page's help, in order.
  host_->show();
  tips_.clear();
  for (int tab : {1, 3, 4, 0}) ClickTab(d->Tabs(), tab);
  EXPECT_EQ(tips_, (std::vector<std::string>{"\\..\\rtftip\\grum_SteuDlg.rtf", "\\..\\rtftip\\grum_BettDlg.rtf",
                                             "\\..\\rtftip\\grum_LastDlg.rtf",
                                             "\\..\\rtftip\\grum_VortexteDlg.rtf"}));
  EXPECT_EQ(d->CurrentTab(), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d->Page(i)->isVisible(), i == 0) << i;

  // Annotations of the current page and of the position land in the document.
  std::string text = "Anmerkung zur Vortextseite";
  objects::Scoped textId(&text, "CString*");
  EXPECT_EQ(Send("Annotation", {{"CWnd*", dlg}, {"CString*", static_cast<std::int32_t>(textId.id())}, {"BOOL", 1}}),
            1);
  std::string pos = "Durchlaufträger Achse B";
  objects::Scoped posId(&pos, "CString*");
  EXPECT_EQ(Send("PosAnnotation", {{"CWnd*", dlg}, {"CString*", static_cast<std::int32_t>(posId.id())}, {"BOOL", 1}}),
            1);
  ASSERT_EQ(Send("GetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}}), 1);
  EXPECT_EQ(InputAttr(doc, "Anmerkung_0"), "Anmerkung zur Vortextseite");
  EXPECT_EQ(InputAttr(doc, "posDesc"), "Durchlaufträger Achse B");
  // Reading them back.
  text.clear();
  pos.clear();
  Send("Annotation", {{"CWnd*", dlg}, {"CString*", static_cast<std::int32_t>(textId.id())}, {"BOOL", 0}});
  Send("PosAnnotation", {{"CWnd*", dlg}, {"CString*", static_cast<std::int32_t>(posId.id())}, {"BOOL", 0}});
  EXPECT_EQ(text, "Anmerkung zur Vortextseite");
  EXPECT_EQ(pos, "Durchlaufträger Achse B");

  // "GetData" with another document writes nothing into it.
  const RDoc other = OpenExample("fundamentbalken.tkx");
  const std::string before = RIDOZ_SaveDocToString(other);
  EXPECT_EQ(Send("GetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(other)}}), 1);
  EXPECT_EQ(RIDOZ_SaveDocToString(other), before);
  EXPECT_EQ(messages_.count(), 0u) << messages_.texts()[0];
}

TEST_F(CommandTest, AWindowThatIsNotTheMainDialogDoesNothingAndAStaleIdIsATypeMismatch) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  const std::string before = RIDOZ_SaveDocToString(doc);
  // The host's own panel is a window, but not the module's dialog.
  const auto panel = static_cast<std::int32_t>(inputPanelId_);
  std::string text = "x";
  objects::Scoped textId(&text, "CString*");
  const auto t = static_cast<std::int32_t>(textId.id());
  EXPECT_EQ(Send("SetData", {{"CWnd*", panel}, {"int", static_cast<std::int32_t>(doc)}}), 1);
  EXPECT_EQ(Send("GetData", {{"CWnd*", panel}, {"int", static_cast<std::int32_t>(doc)}}), 1);
  EXPECT_EQ(Send("Annotation", {{"CWnd*", panel}, {"CString*", t}, {"BOOL", 0}}), 1);
  EXPECT_EQ(Send("PosAnnotation", {{"CWnd*", panel}, {"CString*", t}, {"BOOL", 1}}), 1);
  EXPECT_EQ(Send("CreateEmptyDoc", {{"CWnd*", panel}}), 0);
  // Nor does a preview without a main dialog come about.
  EXPECT_EQ(Send("CreatePreviewDlg", {{"CWnd*", static_cast<std::int32_t>(previewPanelId_)}, {"CWnd*", panel},
                                      {"BOOL", 1}}),
            0);
  EXPECT_EQ(text, "x");
  EXPECT_EQ(RIDOZ_SaveDocToString(doc), before);
  EXPECT_EQ(messages_.count(), 0u);

  // A dialog the host has destroyed: its id is stale.
  const std::int32_t dlg = CreateDialog();
  ASSERT_NE(Dialog(dlg), nullptr);
  delete Dialog(dlg);
  EXPECT_EQ(Dialog(dlg), nullptr);
  for (const char* name : {"SetData", "GetData"})
    EXPECT_EQ(Send(name, {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}}), 0) << name;
  EXPECT_EQ(Send("CreateEmptyDoc", {{"CWnd*", dlg}}), 0);
  EXPECT_EQ(Send("Annotation", {{"CWnd*", dlg}, {"CString*", t}, {"BOOL", 1}}), 0);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>(4, "Type mismatch!"));
  EXPECT_EQ(RIDOZ_SaveDocToString(doc), before);
  EXPECT_EQ(text, "x");
}

TEST_F(CommandTest, CreateEmptyDocGivesANewPositionThatTheDialogHolds) {
  const std::int32_t dlg = CreateDialog();
  const RDoc loaded = OpenExample("zweifeldtraeger.tkx");
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(loaded)}});
  const RDoc doc = static_cast<RDoc>(Send("CreateEmptyDoc", {{"CWnd*", dlg}}));
  ASSERT_NE(doc, 0u);
  docs_.push_back(doc);
  const RElem root = RIDOZ_GetRootElement(doc);
  EXPECT_EQ(RIDOZ_GetString(root, "progname"), "GRUM");
  // The loaded position's fields are not carried into the new one.
  CGrumData fresh;
  fresh.ReadFromDoc(doc);
  EXPECT_LT(fresh.FieldCount(), 2);
  // The dialog holds the new document: "GetData" writes it, and no longer the old one.
  const std::string oldBytes = RIDOZ_SaveDocToString(loaded);
  std::string pos = "neu";
  objects::Scoped posId(&pos, "CString*");
  Send("PosAnnotation", {{"CWnd*", dlg}, {"CString*", static_cast<std::int32_t>(posId.id())}, {"BOOL", 1}});
  Send("GetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  Send("GetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(loaded)}});
  EXPECT_EQ(InputAttr(doc, "posDesc"), "neu");
  EXPECT_EQ(RIDOZ_SaveDocToString(loaded), oldBytes);
  EXPECT_EQ(messages_.count(), 0u);
}

}  // namespace
}  // namespace grum::test
