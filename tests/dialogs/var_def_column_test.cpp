// The variable sheet on tab 0 at the window's default size: every heading
// the row may show, every type name and every value shows whole in its
// column; a page too narrow for them scrolls the table, heading and rows
// together. A text fits when it, one margin on each side and the grid line
// fit the column's width; a list's arrow and a button's frame come on top.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <string>

#include "beam/data/grumdata.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_var_def_page.h"
#include "docbase/vardef/vardef.h"
#include "doceditor/qt/dlg_var_def.h"
#include "grid/core/grid_cell.h"
#include "grid/qt/suite_grid_widget.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

using G = CVarDefGrid;

// A paragraph far wider than the window.
std::string LongText() {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "Die Lasten des Daches werden über die Pfetten eingeleitet. ";
  return text;
}

// What a cell needs for `text`: the extent holds the text and two margins
// on each side; the cell draws it inside one margin each side and a grid
// line. A cell drawing more than its text (a list's arrow, a button's frame,
// a check box) needs that as well.
int Needs(CGridCellBase* cell, const std::string& text) {
  const int margin = static_cast<int>(cell->GetMargin());
  const int own = static_cast<int>(cell->GetCellExtent().cx - cell->GetTextExtent(cell->GetText()).cx);
  return static_cast<int>(cell->GetTextExtent(text).cx) - 4 * margin + 2 * margin + 2 + std::max(0, own);
}

// The texts of the grid's rows that do not fit, as "row,col: text (needs n,
// has w)"; the long paragraph is left to its own check.
std::string ClippedColumnTexts(CGridCtrl& grid) {
  std::string out;
  for (int r = 0; r < grid.GetRowCount(); ++r)
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
      const std::string text = grid.GetItemText(r, c);
      CGridCellBase* cell = grid.GetCell(r, c);
      if (text.empty() || cell == nullptr || text == LongText()) continue;
      const int needs = Needs(cell, text), width = grid.GetColumnWidth(c);
      if (needs > width)
        out += std::to_string(r) + "," + std::to_string(c) + ": " + text + " (needs " + std::to_string(needs) +
               ", has " + std::to_string(width) + ")\n";
    }
  return out;
}

template <class T>
std::unique_ptr<CVarDef::CVarDefEntry> Make(const std::function<void(T&)>& fill) {
  auto e = std::make_unique<T>();
  fill(*e);
  return e;
}

class VarDefColumnTest : public DialogTest {
 protected:
  // The example with one entry of each type, shown on tab 0.
  CDlgVarDef* Show() {
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = OpenExample("zweifeldtraeger.tkx");
    {
      CGrumData d;
      d.doc = doc_;
      d.SetDefaults();
      d.ReadFromDoc(doc_);
      CVarDef& s = d.varDef;
      s.AppendEntry(Make<CVarDef::CVarDefVariable>([](auto& v) {
        v.m_strDesc = "Stützweite des Endfeldes", v.m_strVarName = "l_end", v.m_Value = 6.125, v.m_strUnit = "kN/cm²";
      }));
      s.AppendEntry(Make<CVarDef::CVarDefHeader>([](auto& h) { h.m_strTitle = "Lasten"; }));
      s.AppendEntry(Make<CVarDef::CVarDefFormula>([](auto& f) {
        f.m_strDesc = "Moment", f.m_Value = CDouble("l_end*1000000"), f.m_strUnit = "kNm";
      }));
      s.AppendEntry(Make<CVarDef::CVarDefText>([](auto& t) { t.m_strText = "Die Werte gelten für den Bauzustand."; }));
      s.AppendEntry(Make<CVarDef::CVarDefText>([](auto& t) { t.m_strText = LongText(); }));
      s.AppendEntry(Make<CVarDef::CVarDefPicture>([](auto& p) {
        p.m_sFileName = "/daten/projekte/abbildungen/schnitt.png", p.m_dWidth = 12.5, p.m_dHeight = 8.0;
      }));
      s.AppendEntry(Make<CVarDef::CVarDefZizuri>([](auto& z) { z.m_dWidth = 10.0, z.m_dHeight = 6.0; }));
      s.AppendEntry(Make<CVarDef::CVarDefImpVal>([](auto& v) {
        v.m_ImpVal.varPath = "Decke\\Auflager\\A max";
        v.m_ImpVal.varName = "Decke_A_max";
        v.m_ImpVal.value = 123.25;
        v.m_ImpVal.unit = "kN";
      }));
      s.AppendEntry(Make<CVarDef::CVarDefTableSum>([](auto& t) {
        t.m_strDesc = "Summe", t.m_strVarName = "sum", t.m_strUnit = "kN/m";
      }));
      d.SaveToDoc(doc_);
    }
    // The value taken over cannot be read here: the warning keeps it.
    ui::ScopedModalRunner keep([](QDialog& q) {
      q.reject();
      return 0;
    });
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    CGrumDlg* d = Dialog(dlg_);
    if (d == nullptr) return nullptr;
    ClickTab(d->Tabs(), grum::dialogs::kPageVarDef);
    QApplication::processEvents();
    auto* page = qobject_cast<CGrumVarDefPage*>(d->ExchangePage(grum::dialogs::kPageVarDef));
    return page ? page->VarDef() : nullptr;
  }
  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
};

TEST_F(VarDefColumnTest, EveryHeadingTypeNameAndValueShowsWholeAndANarrowPageScrolls) {
  CDlgVarDef* page = Show();
  ASSERT_NE(page, nullptr);
  G& grid = page->Grid();
  SuiteGridWidget* view = page->GridView();
  ASSERT_EQ(grid.GetRowCount(), 11);
  EXPECT_EQ(grid.GetItemText(0, G::kColText), "Beschreibung (Rechte Maustaste für Formatierungen)");
  EXPECT_EQ(ClippedColumnTexts(grid), "");

  // The heading row follows the row with the focus: each type's headings fit.
  for (int row = 1; row <= 9; ++row) {
    ClickCell(view, row, G::kColText);
    EXPECT_EQ(ClippedColumnTexts(grid), "") << "row " << row;
  }
  EXPECT_EQ(grid.GetItemText(0, G::kColExport), "Auswahl");
  // The paragraph does not push the values out of sight: its column grows
  // to half as much again as the widest heading; the tip shows it whole.
  {
    int heading = 0;
    CGridCellBase* head = grid.GetCell(0, G::kColText);
    ASSERT_NE(head, nullptr);
    for (int type = 0; type < 8; ++type) heading = std::max(heading, Needs(head, grid.HeaderText(type, G::kColText)));
    EXPECT_GE(grid.GetColumnWidth(G::kColText), heading);
    EXPECT_LE(grid.GetColumnWidth(G::kColText), heading * 3 / 2);
    CGridCellBase* paragraph = grid.GetCell(5, G::kColText);
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->GetTipText(), LongText());
  }
  // Each type name fits the type column with its arrow.
  CGridCellBase* list = grid.GetCell(1, G::kColType);
  ASSERT_NE(list, nullptr);
  for (const std::string& name : grid.TypeNames())
    EXPECT_LE(Needs(list, name), grid.GetColumnWidth(G::kColType)) << name;

  // The columns fill the table's window at least; wider, it scrolls.
  int sum = 0;
  for (int c = 0; c < grid.GetColumnCount(); ++c) sum += grid.GetColumnWidth(c);
  EXPECT_GE(sum, view->viewport()->width() - 1);
  EXPECT_EQ(view->horizontalScrollBar()->isVisible(), sum > view->viewport()->width());

  // A window narrower than the columns keeps their widths and scrolls the
  // heading with the rows.
  host_->resize(520, 700);
  QApplication::processEvents();
  EXPECT_EQ(ClippedColumnTexts(grid), "");
  sum = 0;
  for (int c = 0; c < grid.GetColumnCount(); ++c) sum += grid.GetColumnWidth(c);
  ASSERT_GT(sum, view->viewport()->width());
  ASSERT_TRUE(view->horizontalScrollBar()->isVisible());
  CRect headBefore, head, cell;
  ASSERT_TRUE(grid.GetCellRect(0, G::kColExport, &headBefore));
  view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
  QApplication::processEvents();
  ASSERT_TRUE(grid.GetCellRect(0, G::kColExport, &head));
  ASSERT_TRUE(grid.GetCellRect(1, G::kColExport, &cell));
  EXPECT_LT(head.left, headBefore.left);
  EXPECT_EQ(head.left, cell.left);
  EXPECT_EQ(head.right, cell.right);
  // The last column is in view.
  EXPECT_LE(head.right, view->viewport()->width() + 1);
}

}  // namespace
}  // namespace grum::test
