// "Lastübernahme" on a cell of the load table: the single-value take-over
// ("Wertübernahme") chosen with the mouse; what counts is the position
// after "GetData": the value in the variable sheet and its name as the
// cell's formula.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "beam/data/grumdata.h"
#include "commonui/core/menu_chooser_slot.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/dlg_import_val.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "docbase/vardef/vardef.h"
#include "grid/qt/suite_grid_widget.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;

// A source position whose name begins with a digit: a value at the top and
// a folder with two values.
constexpr const char* kSimpleSource = R"(<?xml version="1.0" encoding="UTF-8"?>
<root progname="GRUM" modulename="" version="1.00">
  <input/>
  <exports>
    <value desc="Spannweite" varName="L" val="6.5" unit="m"/>
    <folder desc="Auflager">
      <value desc="A max" varName="A.max" val="12.25" unit="kN"/>
      <value desc="B min" varName="B-min" val="-3.5" unit="kN"/>
    </folder>
  </exports>
</root>
)";

class SimpleImportValTest : public DialogTest {
 protected:
  CGrumLastDlg* ShowExample(const std::function<void(CVarDef&)>& sheet = {}) {
    WriteFile(dir_.file("12 Decke.tkx"), kSimpleSource);
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = OpenExample("zweifeldtraeger.tkx");
    if (sheet) {
      CGrumData d;
      d.doc = doc_;
      d.SetDefaults();
      d.ReadFromDoc(doc_);
      sheet(d.varDef);
      d.SaveToDoc(doc_);
    }
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    CGrumDlg* d = Dialog(dlg_);
    if (d == nullptr) return nullptr;
    ClickTab(d->Tabs(), gd::kPageLoads);
    return qobject_cast<CGrumLastDlg*>(d->ExchangePage(gd::kPageLoads));
  }
  std::unique_ptr<CGrumData> Saved() {
    Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    auto d = std::make_unique<CGrumData>();
    d->doc = doc_;
    d->SetDefaults();
    d->ReadFromDoc(doc_);
    d->UpdateVariables();
    return d;
  }
  // Right mouse button on a cell of the load table, "Lastübernahme" chosen;
  // `script` works the dialog and ends it. The menu shown is returned.
  std::string TakeOverAt(CGrumLastDlg* page, int row, int col,
                         const std::function<void(CDlgSimpleImportVal&)>& script) {
    int runs = 0;
    ui::ScopedModalRunner runner([&](QDialog& q) {
      ++runs;
      auto* dlg = qobject_cast<CDlgSimpleImportVal*>(&q);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return int(QDialog::Rejected);
      dlg->show();
      dlg->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
      EXPECT_EQ(dlg->windowTitle(), "Wertübernahme");
      script(*dlg);
      return dlg->result();
    });
    ui::ScriptedMenuChooser chooser;
    chooser.Script(CGrumLoadGrid::kCmdTakeOver);
    ui::ScopedMenuChooser scope(&chooser);
    page->LoadView()->viewport()->repaint();
    QTest::mouseClick(page->LoadView()->viewport(), Qt::RightButton, {}, CellCentre(page->LoadView(), row, col));
    EXPECT_EQ(runs, 1);
    return chooser.Shown().empty() ? std::string() : chooser.Shown().front();
  }
  // The menu of a cell of the load table, dismissed.
  std::string MenuAt(CGrumLastDlg* page, int row, int col) {
    ui::ScriptedMenuChooser chooser;
    ui::ScopedMenuChooser scope(&chooser);
    page->LoadView()->viewport()->repaint();
    QTest::mouseClick(page->LoadView()->viewport(), Qt::RightButton, {}, CellCentre(page->LoadView(), row, col));
    return chooser.Shown().empty() ? std::string() : chooser.Shown().front();
  }
  static void ClickPosition(CDlgSimpleImportVal& dlg, const QString& name) {
    QTreeWidget* list = dlg.PositionList();
    const auto found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
  }
  static void DoubleClick(CDlgSimpleImportVal& dlg, QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    QTreeWidget* tree = dlg.ValueTree();
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  }
  static std::vector<std::string> TakenOver(const CVarDef& sheet) {
    std::vector<std::string> out;
    for (int i = 0; i < sheet.GetSize(); ++i)
      if (auto* m = dynamic_cast<const CVarDef::CVarDefImpVal*>(sheet.GetEntry(i)))
        out.push_back(m->m_ImpVal.varPath + "=" + m->m_ImpVal.varName);
    return out;
  }
  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
};

// Cancel changes nothing; a double-click on a value takes it over into the
// sheet and makes its name the formula of the clicked load value; the next
// opening shows the position and the value chosen last.
TEST_F(SimpleImportValTest, ChosenValueBecomesTheCellsFormulaAndIsRemembered) {
  CGrumLastDlg* page = ShowExample();
  ASSERT_NE(page, nullptr);
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  const std::string before = InputFingerprint(doc_);
  const std::unique_ptr<CGrumData> original = Saved();
  ASSERT_FALSE(original->Lasten.empty());
  const int row = gd::RowOfLoad(0);
  const int col = gd::kColValue0;

  const std::string menu = TakeOverAt(page, row, col, [](CDlgSimpleImportVal& dlg) {
    ClickPosition(dlg, "12 Decke");
    EXPECT_NE(dlg.FindTreeItem("Spannweite [m] =   6.50"), nullptr);
    dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  EXPECT_NE(menu.find("Lastübernahme [3]"), std::string::npos) << menu;
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  EXPECT_EQ(InputFingerprint(doc_), before);

  TakeOverAt(page, row, col, [](CDlgSimpleImportVal& dlg) {
    // The position chosen before is shown again.
    ASSERT_NE(dlg.PositionList()->currentItem(), nullptr);
    EXPECT_EQ(dlg.PositionList()->currentItem()->text(0), "12 Decke");
    QTreeWidgetItem* folder = dlg.FindTreeItem("Auflager");
    ASSERT_NE(folder, nullptr);
    // A folder is no value: the dialog stays open.
    DoubleClick(dlg, folder);
    EXPECT_TRUE(dlg.isVisible());
    DoubleClick(dlg, dlg.FindTreeItem("A max [kN] =  12.25", folder));
    EXPECT_FALSE(dlg.isVisible());
  });
  std::unique_ptr<CGrumData> saved = Saved();
  // "12 Decke" begins with a digit: "P_" + "12_Decke" + "_" + "A.max" with "." as "_".
  EXPECT_EQ(TakenOver(saved->varDef), std::vector<std::string>{"12 Decke\\Auflager\\A max=P_12_Decke_A_max"});
  ASSERT_EQ(saved->Lasten.size(), original->Lasten.size());
  const CDouble& v = saved->Lasten[0].val0;
  EXPECT_TRUE(v.IsFormula());
  EXPECT_EQ(v.GetText(), "P_12_Decke_A_max");
  EXPECT_DOUBLE_EQ(v.GetValue(), 12.25);
  // The other loads are as they were.
  for (std::size_t i = 1; i < saved->Lasten.size(); ++i)
    EXPECT_TRUE(saved->Lasten[i] == original->Lasten[i]) << i;

  // Opened again: position and value of the last choice are selected; OK
  // takes that value again, and the sheet keeps one entry for it.
  TakeOverAt(page, row, col, [](CDlgSimpleImportVal& dlg) {
    ASSERT_NE(dlg.PositionList()->currentItem(), nullptr);
    EXPECT_EQ(dlg.PositionList()->currentItem()->text(0), "12 Decke");
    ASSERT_NE(dlg.ValueTree()->currentItem(), nullptr);
    EXPECT_TRUE(dlg.ValueTree()->currentItem()->text(0).startsWith("A max"));
    dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  saved = Saved();
  EXPECT_EQ(TakenOver(saved->varDef), std::vector<std::string>{"12 Decke\\Auflager\\A max=P_12_Decke_A_max"});
  EXPECT_EQ(saved->Lasten[0].val0.GetText(), "P_12_Decke_A_max");
  EXPECT_EQ(messages_.count(), 0u);
}

// "Lastübernahme" is offered on the distance and on the value cells the
// load's type uses (a uniform load: val0 only, with or without a stored
// direction, as the calculation takes it), not on its text nor on a value
// the calculation does not use; the value of a source the sheet already takes over keeps the
// user's name there and in the cell.
TEST_F(SimpleImportValTest, OfferedOnUsedCellsAndKeepsTheSheetsName) {
  CGrumLastDlg* page = ShowExample([](CVarDef& sheet) {
    auto imp = std::make_unique<CVarDef::CVarDefImpVal>();
    imp->m_ImpVal.varPath = "12 Decke\\Auflager\\A max";
    imp->m_ImpVal.varName = "Amax";
    imp->m_ImpVal.value = 10.0;
    imp->m_ImpVal.unit = "kN";
    sheet.AppendEntry(std::move(imp));
  });
  ASSERT_NE(page, nullptr);
  const int row = gd::RowOfLoad(0);
  const struct {
    int col;
    bool offered;
  } cases[] = {{gd::kColText, false}, {gd::kColOffset, true}, {gd::kColLength, true},
               {gd::kColValue0, true}, {gd::kColValue0 + 1, false}};
  for (const auto& c : cases) {
    const std::string menu = MenuAt(page, row, c.col);
    EXPECT_NE(menu.find("Last löschen [1]"), std::string::npos) << c.col << ": " << menu;
    EXPECT_EQ(menu.find("Lastübernahme [3]") != std::string::npos, c.offered) << c.col << ": " << menu;
  }

  TakeOverAt(page, row, gd::kColValue0, [](CDlgSimpleImportVal& dlg) {
    ClickPosition(dlg, "12 Decke");
    DoubleClick(dlg, dlg.FindTreeItem("A max [kN] =  12.25", dlg.FindTreeItem("Auflager")));
  });
  const std::unique_ptr<CGrumData> saved = Saved();
  EXPECT_EQ(TakenOver(saved->varDef), std::vector<std::string>{"12 Decke\\Auflager\\A max=Amax"});
  EXPECT_EQ(saved->Lasten[0].val0.GetText(), "Amax");
  EXPECT_DOUBLE_EQ(saved->Lasten[0].val0.GetValue(), 12.25);  // the source's value, read again
}

// OK with a folder (no value) selected takes nothing over: a message asks
// for a value and the dialog stays; leaving it then changes nothing.
TEST_F(SimpleImportValTest, OkWithoutValueAsksForOne) {
  CGrumLastDlg* page = ShowExample();
  ASSERT_NE(page, nullptr);
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  const std::string before = InputFingerprint(doc_);
  TakeOverAt(page, gd::RowOfLoad(1), gd::kColValue0, [this](CDlgSimpleImportVal& dlg) {
    ClickPosition(dlg, "12 Decke");
    QTreeWidgetItem* folder = dlg.FindTreeItem("Auflager");
    ASSERT_NE(folder, nullptr);
    dlg.ValueTree()->setCurrentItem(folder);
    dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.texts()[0], "Bitte wählen Sie den gewünschten Wert");
    dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  EXPECT_EQ(InputFingerprint(doc_), before);
}

}  // namespace
}  // namespace grum::test
