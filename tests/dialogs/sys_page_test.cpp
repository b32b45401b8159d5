// The system page inside the main dialog, driven with the keyboard and the
// mouse as a person does; what counts is the position after "GetData".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "beam/data/grumdata.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/core/sys_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_quer_dlg.h"
#include "dialogs/qt/grum_sys_dlg.h"
#include "dialogs/qt/spring_dlgs.h"
#include "grid/core/grid_cell.h"
#include "grid/qt/suite_grid_widget.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {


class SysPageTest : public DialogTest {
 protected:
  // The dialog on a new, empty position, showing the system page.
  CGrumSysDlg* ShowNew() {
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = static_cast<RDoc>(Send("CreateEmptyDoc", {{"CWnd*", dlg_}}));
    docs_.push_back(doc_);
    return ShowPage();
  }
  CGrumSysDlg* ShowExample(const std::string& name) {
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = OpenExample(name);
    {
      // As the program writes it: the examples are written by hand and the
      // program fills in a few settings of its own on the first save.
      CGrumData d;
      d.doc = doc_;
      d.SetDefaults();
      d.ReadFromDoc(doc_);
      d.SaveToDoc(doc_);
    }
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    return ShowPage();
  }
  CGrumSysDlg* ShowPage() {
    CGrumDlg* d = Dialog(dlg_);
    if (d == nullptr) return nullptr;
    ClickTab(d->Tabs(), grum::dialogs::kPageSystem);
    return qobject_cast<CGrumSysDlg*>(d->ExchangePage(grum::dialogs::kPageSystem));
  }
  std::unique_ptr<CGrumData> Saved() {
    Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    auto d = std::make_unique<CGrumData>();
    d->SetDefaults();
    d->ReadFromDoc(doc_);
    return d;
  }
  std::unique_ptr<CGrumData> Example(const std::string& name) {
    const RDoc doc = OpenExample(name);
    auto d = std::make_unique<CGrumData>();
    d->SetDefaults();
    d->ReadFromDoc(doc);
    return d;
  }
  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
};

// Fills the cross-section dialog by keyboard: width and depth, then OK.
int EnterSection(QDialog& dialog, const char* width, const char* depth) {
  auto* dlg = qobject_cast<CGrumQuerDlg*>(&dialog);
  EXPECT_NE(dlg, nullptr);
  if (dlg == nullptr) return QDialog::Rejected;
  Activate(dlg);
  ClickCell(dlg->GridView(), 2, 1);
  Type(dlg->GridView(), width);
  Press(dlg->GridView(), Qt::Key_Return);  // the next cell's editor opens: the depth
  Type(dlg->GridView(), depth);
  Press(dlg->GridView(), Qt::Key_Return);
  dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  return dlg->result();
}

TEST_F(SysPageTest, TwoFieldsEnteredByKeyboardGiveTheSystemOfTheExample) {
  CGrumSysDlg* page = ShowNew();
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->SystemView();
  CGrumSysGrid& grid = page->SystemGrid();
  ASSERT_EQ(grid.GetRowCount(), 3);
  // A new position's start support holds the beam vertically already.
  EXPECT_EQ(grid.GetCheck(1, CStabSysGrid::kColCx + 2), 1);
  // The first field: 6 m typed into the blank row.
  ClickCell(view, 2, CStabSysGrid::kColLaenge);
  Type(view, "6");
  Press(view, Qt::Key_Return);
  ASSERT_EQ(grid.GetRowCount(), 4);
  // Its section 30/60 in the cross-section dialog.
  {
    ui::ScopedModalRunner section([](QDialog& d) { return EnterSection(d, "30", "60"); });
    ClickCell(view, 2, CStabSysGrid::kColQuer);
  }
  // The second field, which starts with the section of the first.
  ClickCell(view, 3, CStabSysGrid::kColLaenge);
  Type(view, "6");
  Press(view, Qt::Key_Return);
  ASSERT_EQ(grid.GetRowCount(), 5);

  const std::unique_ptr<CGrumData> saved = Saved();
  const std::unique_ptr<CGrumData> example = Example("zweifeldtraeger.tkx");
  ASSERT_EQ(saved->FieldCount(), example->FieldCount());
  for (int f = 0; f < example->FieldCount(); ++f) {
    EXPECT_EQ(saved->FeldLaengen[f].GetValue(), example->FeldLaengen[f].GetValue()) << f;
    const CGrumData::CQuer& a = saved->Querschnitte[f];
    const CGrumData::CQuer& b = example->Querschnitte[f];
    EXPECT_TRUE(a == b) << f << ": " << a.type << " " << a.art << " " << a.breite.GetValue() << " "
                        << a.hoehe.GetValue() << " " << a.d1.GetValue() << " " << a.d2.GetValue() << " "
                        << a.Teilung.GetValue() << " " << a.flanschbreite.GetValue();
  }
  ASSERT_EQ(saved->Lager.size(), example->Lager.size());
  for (std::size_t j = 0; j < example->Lager.size(); ++j) {
    CSupport s = saved->Lager[j];
    // The page holds the start support horizontally; the example leaves cx open.
    if (j == 0) {
      EXPECT_EQ(s.cx.GetValue(), -1.0);
      s.cx = example->Lager[j].cx;
    }
    EXPECT_TRUE(s == example->Lager[j]) << j;
  }
}

TEST_F(SysPageTest, ATypedCharacterReplacesTheLengthAndAFormulaIsKept) {
  CGrumSysDlg* page = ShowExample("zweifeldtraeger.tkx");
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->SystemView();
  ClickCell(view, 2, CStabSysGrid::kColLaenge);
  Type(view, "7");
  Press(view, Qt::Key_Return);
  EXPECT_EQ(Saved()->FeldLaengen[0].GetValue(), 7.0);
  // A second click on the focus cell selects its text: typing replaces it.
  ClickCell(view, 3, CStabSysGrid::kColLaenge);
  ClickCell(view, 3, CStabSysGrid::kColLaenge);
  Type(view, "2*3,5");
  Press(view, Qt::Key_Return);
  std::unique_ptr<CGrumData> saved = Saved();
  EXPECT_EQ(saved->FeldLaengen[1].GetValue(), 7.0);
  // Refused text: a message, the cell as before.
  ClickCell(view, 3, CStabSysGrid::kColLaenge);
  Type(view, "5+");
  Press(view, Qt::Key_Return);
  EXPECT_EQ(messages_.count(), 1u);
  EXPECT_EQ(page->SystemGrid().GetItemText(3, CStabSysGrid::kColLaenge), "7.00 m");
  EXPECT_EQ(Saved()->FeldLaengen[1].GetValue(), 7.0);
}

// A support dragged in the drawing moves the lengths; the page shows them.
TEST_F(SysPageTest, ASupportDraggedInTheDrawingShowsOnThePage) {
  CGrumSysDlg* page = ShowExample("zweifeldtraeger.tkx");
  ASSERT_NE(page, nullptr);
  CGrumData& data = Dialog(dlg_)->Data();
  double x = 1.0, y = 0.0;
  data.DragElement(3 * 1 + 1, x, y, 0.5);  // the middle support, 1 m to the right
  EXPECT_EQ(page->SystemGrid().GetItemText(2, CStabSysGrid::kColLaenge), "7.00 m");
  EXPECT_EQ(page->SystemGrid().GetItemText(3, CStabSysGrid::kColLaenge), "5.00 m");
  EXPECT_EQ(Saved()->FeldLaengen[0].GetValue(), 7.0);
}

// Esc cancels the cross-section dialog: what was typed in it is dropped and
// the position is saved as it was.
TEST_F(SysPageTest, CancellingTheCrossSectionDialogLeavesThePositionAsItWas) {
  CGrumSysDlg* page = ShowExample("plattenbalken_voute.tkx");
  ASSERT_NE(page, nullptr);
  const std::string before = InputFingerprint(doc_);
  int result = -1;
  {
    ui::ScopedModalRunner section([&result](QDialog& d) {
      auto* dlg = qobject_cast<CGrumQuerDlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return 0;
      Activate(dlg);
      ClickCell(dlg->GridView(), 2, 1);
      Type(dlg->GridView(), "45");
      Press(dlg->GridView(), Qt::Key_Return);
      EXPECT_EQ(dlg->Section().breite.GetValue(), 45.0);
      QTest::keyClick(dlg, Qt::Key_Escape);
      result = dlg->result();
      return result;
    });
    ClickCell(page->SystemView(), 2, CStabSysGrid::kColQuer);
  }
  EXPECT_EQ(result, QDialog::Rejected);
  Saved();
  EXPECT_EQ(InputFingerprint(doc_), before);
  EXPECT_EQ(messages_.count(), 0u);
}

// The spring dialog of the middle support of the example, as the page opens
// it: CMy from a column 20/30 below, E 25000, h 3 m: 4 E I / h = 15000 kNm/rad.
TEST_F(SysPageTest, TheSpringDialogSetsARestraintFromTheMemberBelow) {
  const std::unique_ptr<CGrumData> example = Example("zweifeldtraeger.tkx");
  CStabSysGrid::SpringRequest request;
  request.support = example->Lager[1];
  request.mask = 4 | 16;
  request.showFixity = false;
  CSpringValDlg dlg(request);
  Activate(&dlg);
  CSpringValGrid& grid = dlg.Grid();
  const int row = grid.RowOfRestraint(4);
  ASSERT_GT(row, 0);
  EXPECT_EQ(dlg.Preset(), 0);  // cz rigid alone is none of the presets
  EXPECT_FALSE(grid.IsColumnVisible(CSpringValGrid::kColFixity));
  ClickCell(dlg.GridView(), row, CSpringValGrid::kColMember);
  EXPECT_EQ(grid.GetButtonText(row, CSpringValGrid::kColButton), "Berechnen");
  EXPECT_TRUE(grid.IsCellReadOnly(row, CSpringValGrid::kColValue));
  ui::ScopedModalRunner member([](QDialog& m) {
    auto* feder = qobject_cast<CDlgFeder*>(&m);
    EXPECT_NE(feder, nullptr);
    if (feder == nullptr) return 0;
    Activate(feder);
    auto edit = [&](int id, const char* text) {
      auto* e = feder->ItemAs<QLineEdit>(id);
      e->selectAll();
      QTest::keyClicks(e, text);
    };
    feder->ItemAs<QAbstractButton>(CDlgFeder::kAbove.used)->setChecked(false);
    feder->ItemAs<QAbstractButton>(CDlgFeder::kBelow.used)->setChecked(true);
    feder->ItemAs<QAbstractButton>(CDlgFeder::kBelow.rect)->click();
    edit(CDlgFeder::kBelow.b, "20");
    edit(CDlgFeder::kBelow.d, "30");
    feder->ItemAs<QComboBox>(CDlgFeder::kBelow.e)->setEditText("25000");
    // Height 0 would give no spring: refused, the dialog stays open.
    edit(CDlgFeder::kBelow.h, "0");
    feder->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(feder->isVisible());
    edit(CDlgFeder::kBelow.h, "3,0");
    edit(CDlgFeder::kBelow.fixity, "100");
    feder->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    return feder->result();
  });
  ClickCell(dlg.GridView(), row, CSpringValGrid::kColButton);
  EXPECT_EQ(messages_.count(), 1u);
  {
    // The computed spring ("15000 kNm/rad") shows whole, and every column
    // is in sight: its text, one margin each side and the grid line fit.
    QApplication::processEvents();
    const std::string shown = grid.GetItemText(row, CSpringValGrid::kColValue);
    EXPECT_NE(shown.find("kNm/rad"), std::string::npos) << shown;
    CGridCellBase* cell = grid.GetCell(row, CSpringValGrid::kColValue);
    ASSERT_NE(cell, nullptr);
    const int needs = static_cast<int>(cell->GetTextExtent(shown).cx) - 2 * static_cast<int>(cell->GetMargin()) + 2;
    EXPECT_LE(needs, grid.GetColumnWidth(CSpringValGrid::kColValue)) << shown;
    int sum = 0;
    for (int c = 0; c < grid.GetColumnCount(); ++c) sum += grid.GetColumnWidth(c);
    EXPECT_LE(sum, dlg.GridView()->viewport()->width());
  }
  dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  const CSupport& s = dlg.Support();
  EXPECT_NEAR(s.cmy.GetValue(), 4.0 * 2.5e7 * (0.2 * 0.3 * 0.3 * 0.3 / 12.0) / 3.0, 1e-6);
  EXPECT_NEAR(s.cmy.GetValue(), 15000.0, 1e-6);
  EXPECT_EQ(s.cmyTyp, 2);
  EXPECT_EQ(s.springData[4].uqrb, 20.0);
  EXPECT_EQ(s.springData[4].uqrd, 30.0);
  EXPECT_EQ(s.cz.GetValue(), -1.0);
}

// A spring computed from the members shows whole with its unit, and every
// column of the table is in sight. The members are the record's defaults
// (30 x 20 cm, E 29900 MN/m², 3 m, fixed, above and below): 2 · 4 · 29900 ·
// 1000 · (0.30 · 0.20³ / 12) / 3 = 15946.67 kNm/rad, all whole digits shown.
TEST_F(SysPageTest, TheSpringDialogShowsAComputedSpringWhole) {
  CStabSysGrid::SpringRequest request;
  request.support.SetValueByIdx(2, CDouble(-1.0), 0);
  request.support.SetValueByIdx(4, CDouble(15950.0), 2);
  request.mask = 4 | 16;
  CSpringValDlg dlg(request);
  Activate(&dlg);
  QApplication::processEvents();
  CSpringValGrid& grid = dlg.Grid();
  const int row = grid.RowOfRestraint(4);
  ASSERT_GT(row, 0);
  const std::string shown = grid.GetItemText(row, CSpringValGrid::kColValue);
  EXPECT_EQ(shown, "15947 kNm/rad");
  for (int r = 0; r < grid.GetRowCount(); ++r)
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
      CGridCellBase* cell = grid.GetCell(r, c);
      const std::string text = grid.GetItemText(r, c);
      if (cell == nullptr || text.empty() || grid.GetColumnWidth(c) <= 0) continue;
      if (r > 0 && cell->GetCellExtent().cx != cell->GetTextExtent(cell->GetText()).cx) continue;  // a box or button
      const int needs = static_cast<int>(cell->GetTextExtent(text).cx) - 2 * static_cast<int>(cell->GetMargin()) + 2;
      EXPECT_LE(needs, grid.GetColumnWidth(c)) << r << "," << c << ": " << text;
    }
  int sum = 0;
  for (int c = 0; c < grid.GetColumnCount(); ++c) sum += grid.GetColumnWidth(c);
  EXPECT_LE(sum, dlg.GridView()->viewport()->width());
}

// Choosing "Volleinspannung" sets all listed restraints rigid; "Gelenkig" is
// recognised from the values and a changed value switches the list.
TEST_F(SysPageTest, PresetsOfTheSpringDialog) {
  CStabSysGrid::SpringRequest request;
  for (int i = 0; i < 3; ++i) request.support.SetValueByIdx(i, CDouble(-1.0), 0);
  request.mask = 63;
  CSpringValDlg dlg(request);
  Activate(&dlg);
  EXPECT_EQ(dlg.Preset(), 2);
  auto* list = dlg.ItemAs<QComboBox>(CSpringValDlg::kPresetListId);
  EXPECT_EQ(list->currentText(), QStringLiteral("Gelenkig"));
  const int cmx = dlg.Grid().RowOfRestraint(3);
  ClickCell(dlg.GridView(), cmx, CSpringValGrid::kColValue);
  Type(dlg.GridView(), "-1");
  Press(dlg.GridView(), Qt::Key_Return);
  EXPECT_EQ(list->currentText(), QStringLiteral("Gelenkig + Torsion"));
  list->setFocus();
  QTest::keyClick(list, Qt::Key_End);
  EXPECT_EQ(dlg.Preset(), 5);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(dlg.Grid().GetItemText(dlg.Grid().RowOfRestraint(i), CSpringValGrid::kColValue).substr(0, 2), "-1") << i;
  // A negative stiffness other than -1 is refused.
  ClickCell(dlg.GridView(), cmx, CSpringValGrid::kColValue);
  Type(dlg.GridView(), "-5");
  Press(dlg.GridView(), Qt::Key_Return);
  EXPECT_EQ(messages_.count(), 1u);
  EXPECT_EQ(dlg.Support().cmx.GetValue(), -1.0);
}

// A haunched T-beam's flange moved to the bottom in the dialog: both
// drawings show it there at once (the end section kept its flange on top
// until the dialog was opened again). Polygon of a bottom flange, bf = 120,
// hf = 18: (0, 0), (120, 0), (120, 18), ...
TEST_F(SysPageTest, TheFlangeMovedToTheBottomIsDrawnSoAtBothEndsOfAHaunch) {
  CGrumData::CQuer q;
  q.type = 1, q.art = 1, q.lage = 0, q.breite = 30, q.hoehe = 50, q.flanschbreite = 120, q.flanschhoehe = 18;
  q.breite1 = 30, q.hoehe1 = 40, q.flanschbreite1 = 120, q.flanschhoehe1 = 18, q.d1 = 3, q.d2 = 3;
  CGrumQuerDlg dlg(q, 0);
  Activate(&dlg);
  dlg.ExchangeData(false);
  dlg.StartDrawing().StartRecording();
  dlg.EndDrawing().StartRecording();
  dlg.Grid().OnComboSelChanged(CGrumQuerGrid::kRowFlange, 1, 1);
  EXPECT_EQ(dlg.Section().lage, 1);
  for (CKurvex2D* drawing : {&dlg.StartDrawing(), &dlg.EndDrawing()}) {
    std::string polygon;
    for (const auto& c : drawing->Calls())
      if (c.name == "DrawPolygon") polygon = c.ToString();
    EXPECT_NE(polygon.find("[0, 120, 120,"), std::string::npos) << polygon;
    EXPECT_NE(polygon.find("[0, 0, 18,"), std::string::npos) << polygon;
  }
}

TEST_F(SysPageTest, TheCrossSectionDialogDrawsPicksAndRefuses) {
  CGrumData::CQuer q;
  q.type = 0, q.breite = 30, q.hoehe = 60, q.d1 = 5, q.d2 = 4;
  CGrumQuerDlg dlg(q, 0);
  Activate(&dlg);
  dlg.StartDrawing().StartRecording();
  dlg.ExchangeData(false);
  // The drawing: outline, four bar markers, four dimension lines with their parts.
  const auto& calls = dlg.StartDrawing().Calls();
  int rectangles = 0, triangles = 0, dimensions = 0;
  std::vector<int> parts;
  for (const auto& c : calls) {
    if (c.name == "DrawRectangle") ++rectangles;
    if (c.name == "DrawTriangle") ++triangles;
    if (c.name == "DrawDimension") ++dimensions;
    if (c.name == "Method21" && c.Num(0) != 0) parts.push_back(static_cast<int>(c.Num(0)));
  }
  EXPECT_EQ(rectangles, 2);
  EXPECT_EQ(triangles, 4);
  EXPECT_EQ(dimensions, 4);
  EXPECT_EQ(parts, (std::vector<int>{2, 1, 4, 3}));
  // The dimension step is max(30, 60) / 10 = 6: d2 and d1 at 6 to the left,
  // the depth at 12 to the left, the width 6 below.
  struct Dim {
    double x1, y1, x2, y2, ox, oy;
  };
  const Dim expected[] = {{0, 60, 0, 56, -6, 0}, {0, 5, 0, 0, -6, 0}, {0, 0, 0, 60, -12, 0}, {0, 0, 30, 0, 0, -6}};
  std::size_t k = 0;
  for (const auto& c : calls) {
    if (c.name != "DrawDimension" || k >= 4) continue;
    const Dim& e = expected[k++];
    EXPECT_EQ((std::vector<double>{c.Num(0), c.Num(1), c.Num(2), c.Num(3), c.Num(4), c.Num(5)}),
              (std::vector<double>{e.x1, e.y1, e.x2, e.y2, e.ox, e.oy}))
        << k;
  }
  // A click on the depth's dimension (part 4): drawn in RGB(255,90,90), row 3 selected.
  dlg.StartDrawing().ClearCalls();
  dlg.Grid().SelectPart(4);
  EXPECT_EQ(dlg.Grid().GetFocusRow(), 3);
  bool highlighted = false;
  for (std::size_t i = 0; i + 1 < dlg.StartDrawing().Calls().size(); ++i) {
    const auto& c = dlg.StartDrawing().Calls()[i];
    const auto& next = dlg.StartDrawing().Calls()[i + 1];
    if (c.name == "SetColor" && next.name == "Method21" && next.Num(0) == 4)
      highlighted = static_cast<int>(c.Num(0)) == 0x5A5AFF;
  }
  EXPECT_TRUE(highlighted);
  // A T-beam: a pick of the flange width selects row 4.
  ClickCell(dlg.GridView(), 0, 1);
  dlg.Grid().OnComboSelChanged(0, 1, 1);
  EXPECT_EQ(dlg.Section().type, 1);
  dlg.Grid().SelectPart(5);
  EXPECT_EQ(dlg.Grid().GetFocusRow(), 4);
  // The haunch toggle copies the start to the end and shows the end grid.
  dlg.Grid().SetCheck(1, 1, 1);
  dlg.Grid().OnCheckChanged(1, 1);
  EXPECT_EQ(dlg.Section().art, 1);
  EXPECT_EQ(dlg.Section().hoehe1.GetValue(), 60.0);
  EXPECT_TRUE(dlg.EndGridView()->isVisible());
  // Bar divisions 0 and 51 are refused with their messages; so is a formula
  // reading a name (the division reads no variables), for that reason and
  // not as a count below one.
  for (const char* text : {"0", "51", "l1*4"}) {
    ClickCell(dlg.GridView(), 10, 1);
    Type(dlg.GridView(), text);
    Press(dlg.GridView(), Qt::Key_Return);
  }
  EXPECT_EQ(messages_.texts(),
            (std::vector<std::string>{"Es muß min. 1 Stabteilung vorhanden sein.",
                                      "Es sind max. 50 Stabteilungen möglich.",
                                      "Stabteilung: Formel \"l1*4\" nicht auswertbar: 'l1' nicht definiert. "
                                      "Die Stabteilung ist eine ganze Zahl von 1 bis 50; eine Formel darf "
                                      "keine Variablen lesen."}));
  EXPECT_EQ(dlg.Section().Teilung.GetValue(), 10.0);
  // A flange narrower than the web is refused at entry.
  ClickCell(dlg.GridView(), 4, 1);
  Type(dlg.GridView(), "20");
  Press(dlg.GridView(), Qt::Key_Return);
  EXPECT_EQ(messages_.count(), 4u);
  EXPECT_EQ(dlg.Section().flanschbreite.GetValue(), 150.0);
}

}  // namespace
}  // namespace grum::test

namespace grum::test {
namespace {

// The cross-section dialog of a haunched T-beam, its end values and drawing
// shown, fits a screen 1024 pixels wide: its buttons within reach.
TEST_F(SysPageTest, TheHaunchedCrossSectionDialogFitsA1024PixelScreen) {
  CGrumData::CQuer q;
  q.type = 1, q.art = 1, q.breite = 30, q.hoehe = 50, q.flanschbreite = 120, q.flanschhoehe = 18;
  q.breite1 = 30, q.hoehe1 = 75, q.flanschbreite1 = 120, q.flanschhoehe1 = 18, q.d1 = 3, q.d2 = 3;
  CGrumQuerDlg dlg(q, 0);
  Activate(&dlg);
  dlg.ExchangeData(false);
  QApplication::processEvents();
  EXPECT_LE(dlg.minimumSizeHint().width(), 1024);
  EXPECT_LE(dlg.sizeHint().width(), 1024);
  EXPECT_LE(dlg.sizeHint().height(), 700);
}

}  // namespace
}  // namespace grum::test
