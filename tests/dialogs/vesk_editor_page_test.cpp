// The pre-text editor on tab 0 of the main dialog ("bVesk" on), driven with
// keys, buttons and menus as a person does: a formula line typed and
// calculated reaches the text and the report; the value take-overs of the
// editor put their values into the sheet and the text; Shift+F5 writes the
// position into its document. What counts is the position after "GetData".
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>

#include "beam/data/grumdata.h"
#include "commonui/core/menu_chooser_slot.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/dlg_import_val.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_var_def_page.h"
#include "docbase/base/output_display.h"
#include "docbase/vardef/vardef.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/qt/dlg_var_def.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "services/settings/regsettings.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;
using grum::doceditor::qt::VeskTextEdit;

// A position beside the open one that exports one value.
constexpr const char* kVeskSource = R"(<?xml version="1.0" encoding="UTF-8"?>
<root progname="GRUM" modulename="" version="1.00">
  <input/>
  <exports>
    <folder desc="Auflager">
      <value desc="A max" varName="A" val="42.5" unit="kN"/>
    </folder>
  </exports>
</root>
)";

class VeskEditorPageTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlobalSettings().SetInt("", "bVesk", 1));
    WriteFile(dir_.file("Pos1.tkx"), kVeskSource);
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = OpenExample("zweifeldtraeger.tkx");
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    main_ = Dialog(dlg_);
    ASSERT_NE(main_, nullptr);
    ClickTab(main_->Tabs(), gd::kPageVarDef);
    auto* page = qobject_cast<CGrumVarDefPage*>(main_->ExchangePage(gd::kPageVarDef));
    ASSERT_NE(page, nullptr);
    editor_ = page->VarDef()->Editor();
    ASSERT_NE(editor_, nullptr);
    ASSERT_TRUE(editor_->isVisible());
    Edit().setFocus();
  }
  void TearDown() override { GlobalSettings().SetInt("", "bVesk", 0); }

  VeskTextEdit& Edit() { return *editor_->Editor(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Edit().setFocus();
    QTest::keyClick(&Edit(), key, mods);
  }
  // A new last line typed and marked as a formula line (F9).
  void TypeFormulaLine(const char* text) {
    Key(Qt::Key_End, Qt::ControlModifier);
    if (!Edit().textCursor().block().text().isEmpty()) Key(Qt::Key_Return);
    QTest::keyClicks(&Edit(), QString::fromUtf8(text));
    Key(Qt::Key_Home, Qt::ShiftModifier);
    Key(Qt::Key_F9);
    Key(Qt::Key_End);
  }
  std::unique_ptr<CGrumData> Saved() {
    Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    return Read();
  }
  // The position as its document holds it now.
  std::unique_ptr<CGrumData> Read() {
    auto d = std::make_unique<CGrumData>();
    d->doc = doc_;
    d->SetDefaults();
    d->ReadFromDoc(doc_);
    return d;
  }
  static std::string TextOf(const CGrumData& d) { return std::string(grum::doceditor::BufferText(d.veskData.rtf)); }
  static std::vector<std::string> TakenOver(const CVarDef& sheet) {
    std::vector<std::string> out;
    for (int i = 0; i < sheet.GetSize(); ++i)
      if (auto* m = dynamic_cast<const CVarDef::CVarDefImpVal*>(sheet.GetEntry(i)))
        out.push_back(m->m_ImpVal.varPath + "=" + m->m_ImpVal.varName);
    return out;
  }
  template <class Dlg>
  static void ChooseValue(Dlg& dlg, bool thenOk) {
    QTreeWidget* list = dlg.PositionList();
    const auto found = list->findItems("Pos1", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    QTreeWidgetItem* folder = dlg.FindTreeItem("Auflager");
    ASSERT_NE(folder, nullptr);
    QTreeWidgetItem* value = dlg.FindTreeItem("A max", folder);
    ASSERT_NE(value, nullptr);
    QTreeWidget* tree = dlg.ValueTree();
    tree->scrollToItem(value);
    const QPoint at = tree->visualItemRect(value).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    if (thenOk) dlg.template findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  }

  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
  CGrumDlg* main_ = nullptr;
  CVeskSubDlg* editor_ = nullptr;
};

// The user's road: "a = 2*3" typed into the pre-text with a result field
// (" = 0": a line without one shows no result), marked with F9 and
// calculated with F5 shows "= 6"; the results tab calculates the position,
// and the report written from the saved position holds the line.
TEST_F(VeskEditorPageTest, AFormulaLineTypedAndCalculatedShowsInTheTextAndTheReport) {
  TypeFormulaLine("a = 2*3 = 0");
  Key(Qt::Key_F5);
  EXPECT_NE(Edit().toPlainText().indexOf("a = 2*3 = 6"), -1) << Edit().toPlainText().toStdString();
  ClickTab(main_->Tabs(), gd::kPageResults);
  const std::unique_ptr<CGrumData> saved = Saved();
  EXPECT_NE(TextOf(*saved).find("a = 2*3 = 6"), std::string::npos) << TextOf(*saved);
  // The report of the saved position on the host's road: "SilentCalc"
  // with the report written to a file of its own.
  if (const RElem info = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc_), "info"))
    RIDOZ_DeleteAttr(info, "output_fingerprint");
  docbase::RequestStagedReport(doc_);
  Send("SilentCalc", {{"int", static_cast<std::int32_t>(doc_)}});
  const std::string report = docbase::TakeStagedReport(doc_);
  ASSERT_FALSE(report.empty());
  const std::string rtf = ReadFile(report);
  std::filesystem::remove(report);
  EXPECT_NE(rtf.find("a = 2*3 = 6"), std::string::npos) << rtf.substr(0, 3000);
  EXPECT_EQ(messages_.count(), 0u) << messages_.texts().front();
}

// "Lastübernahme" (11547): the values chosen in the take-over dialog go into
// the sheet, and the text is calculated with them at once.
TEST_F(VeskEditorPageTest, TheTakeOverButtonPutsTheValueIntoTheSheetAndCalculatesTheText) {
  int runs = 0;
  ui::ScopedModalRunner runner([&](QDialog& q) {
    ++runs;
    auto* dlg = qobject_cast<CDlgImportVal*>(&q);
    EXPECT_NE(dlg, nullptr);
    if (dlg == nullptr) return int(QDialog::Rejected);
    dlg->show();
    ChooseValue(*dlg, true);
    return dlg->result();
  });
  QWidget* button = editor_->Item(CVeskSubDlg::kIdImportValues);
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(runs, 1);
  std::unique_ptr<CGrumData> saved = Saved();
  const std::vector<std::string> taken = TakenOver(saved->varDef);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].substr(0, taken[0].find('=')), "Pos1\\Auflager\\A max");
  const std::string name = taken[0].substr(taken[0].find('=') + 1);

  // The taken-over value in a formula line: 2 × 42.5 = 85.
  TypeFormulaLine(("q = 2*" + name + " = 0").c_str());
  Key(Qt::Key_F5);
  saved = Saved();
  EXPECT_NE(TextOf(*saved).find("q = 2*" + name + " = 85"), std::string::npos) << TextOf(*saved);
}

// Context menu "Wertübernahme\Einzelwert direkt übernehmen" (400): the
// chosen value's name replaces the selection, the value is in the sheet.
TEST_F(VeskEditorPageTest, TheSingleValueTakeOverPutsTheNameIntoTheText) {
  TypeFormulaLine("r = X = 0.0");
  // "X" selected.
  QTextCursor c = Edit().textCursor();
  const int at = Edit().toPlainText().lastIndexOf("X");
  ASSERT_GE(at, 0);
  c.setPosition(at);
  c.setPosition(at + 1, QTextCursor::KeepAnchor);
  Edit().setTextCursor(c);
  ui::ScopedModalRunner runner([&](QDialog& q) {
    auto* dlg = qobject_cast<CDlgSimpleImportVal*>(&q);
    EXPECT_NE(dlg, nullptr);
    if (dlg == nullptr) return int(QDialog::Rejected);
    dlg->show();
    ChooseValue(*dlg, false);  // the double-click ends it
    return dlg->result();
  });
  ui::ScriptedMenuChooser menus;
  menus.Script(400);
  ui::ScopedMenuChooser scope(&menus);
  const QPoint p(20, 10);
  QContextMenuEvent right(QContextMenuEvent::Mouse, p, Edit().viewport()->mapToGlobal(p));
  QApplication::sendEvent(Edit().viewport(), &right);
  ASSERT_EQ(menus.Shown().size(), 1u);
  EXPECT_NE(menus.Shown()[0].find("Einzelwert direkt übernehmen [400]"), std::string::npos) << menus.Shown()[0];
  Key(Qt::Key_F5);
  const std::unique_ptr<CGrumData> saved = Saved();
  const std::vector<std::string> taken = TakenOver(saved->varDef);
  ASSERT_EQ(taken.size(), 1u);
  const std::string name = taken[0].substr(taken[0].find('=') + 1);
  EXPECT_NE(TextOf(*saved).find("r = " + name + " = 42.5"), std::string::npos) << TextOf(*saved);
}

// Shift+F5 writes the position into its document through the main dialog
// (no "GetData" from the host), then calculates the text again.
TEST_F(VeskEditorPageTest, ShiftF5WritesThePositionIntoItsDocument) {
  TypeFormulaLine("s = 7*6 = 0");
  EXPECT_EQ(TextOf(*Read()).find("s = 7*6"), std::string::npos);
  Key(Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_NE(TextOf(*Read()).find("s = 7*6"), std::string::npos) << TextOf(*Read());
  EXPECT_NE(Edit().toPlainText().indexOf("s = 7*6 = 42"), -1) << Edit().toPlainText().toStdString();
  EXPECT_NE(TextOf(*Saved()).find("s = 7*6 = 42"), std::string::npos);
}

// 40044 on a page that is not embedded: the main dialog calculates the
// position and hands its new report over for showing.
TEST_F(VeskEditorPageTest, CalculateAndOpenOutputWritesTheReportWithTheText) {
  TypeFormulaLine("t = 3+4 = 0");
  editor_->SetEmbedded(0);
  const std::string report = main_->Data().GetOutputFileName();
  std::filesystem::remove(report);
  std::vector<std::string> handed;
  const docbase::OutputDocumentHandler viewer = docbase::OutputDocumentSeam();
  docbase::OutputDocumentSeam() = [&](const std::string& path) { handed.push_back(path); };
  QTest::mouseClick(editor_->Item(CVeskSubDlg::kIdCalcAndOpen), Qt::LeftButton);
  docbase::OutputDocumentSeam() = viewer;
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], report);
  const std::string rtf = ReadFile(report);
  EXPECT_NE(rtf.find("t = 3+4"), std::string::npos) << rtf.substr(0, 4000);
}

}  // namespace
}  // namespace grum::test
