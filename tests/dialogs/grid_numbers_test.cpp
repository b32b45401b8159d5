// Numbers in the dialogs' grids read as the report prints them: rounded half
// away from zero, and a value that rounds to zero without a minus sign. The
// cells only show the value: an untouched cell leaves the position's full
// value as it was after "GetData".
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "beam/data/grumdata.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/import_val.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;

class GridNumbersTest : public DialogTest {
 protected:
  std::unique_ptr<CGrumData> Read() {
    auto d = std::make_unique<CGrumData>();
    d->doc = doc_;
    d->SetDefaults();
    d->ReadFromDoc(doc_);
    return d;
  }
  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
};

// The load table of the two-span example ("%.2lf kN/m" for the line loads'
// values, "%.1lf cm" for the eccentricities), with values set in the
// position before the dialog gets it.
TEST_F(GridNumbersTest, TheLoadTableShowsNoNegativeZeroAndKeepsTheValues) {
  struct Case {
    int load;
    int column;     // gd::kColValue0 + k or gd::kColEy
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {0, gd::kColValue0, -0.004, "0.00 kN/m"},      // rounds to zero: no sign
      {0, gd::kColValue0 + 1, -0.005, "-0.01 kN/m"}, // a half: away from zero
      {1, gd::kColValue0, -0.0, "0.00 kN/m"},
      {1, gd::kColValue0 + 1, 0.125, "0.13 kN/m"},   // exact half in binary: up, as the report
      {2, gd::kColValue0, -12.5, "-12.50 kN/m"},
      {2, gd::kColValue0 + 1, 2.675, "2.68 kN/m"},   // 2.67499999… in binary, a half in decimals
      {3, gd::kColValue0, 0.004, "0.00 kN/m"},
      {3, gd::kColValue0 + 1, -1e-12, "0.00 kN/m"},
      {2, gd::kColEy, -0.04, "0.0 cm"},
      {3, gd::kColEy, -0.06, "-0.1 cm"},
  };
  dlg_ = CreateDialog();
  Activate(host_.get());
  doc_ = OpenExample("zweifeldtraeger.tkx");
  {
    std::unique_ptr<CGrumData> d = Read();
    ASSERT_EQ(d->Lasten.size(), 4u);
    // Linear loads: both their values are shown.
    for (CLoad& l : d->Lasten) l.ltype = 1;
    for (const Case& c : cases) {
      CLoad& l = d->Lasten[static_cast<std::size_t>(c.load)];
      CDouble* v = c.column == gd::kColEy ? &l.ey
                   : c.column == gd::kColValue0 ? &l.val0
                   : c.column == gd::kColValue0 + 1 ? &l.val1
                                                    : &l.val2;
      *v = c.value;
    }
    d->SaveToDoc(doc_);
  }
  Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  CGrumDlg* main = Dialog(dlg_);
  ASSERT_NE(main, nullptr);
  ClickTab(main->Tabs(), gd::kPageLoads);
  auto* page = qobject_cast<CGrumLastDlg*>(main->ExchangePage(gd::kPageLoads));
  ASSERT_NE(page, nullptr);
  for (const Case& c : cases)
    EXPECT_EQ(page->LoadGrid().GetItemText(c.load + 1, c.column), c.shown) << "load " << c.load << " value " << c.value;

  // Nothing typed: the position keeps every value in full.
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  const std::unique_ptr<CGrumData> saved = Read();
  for (const Case& c : cases) {
    const CLoad& l = saved->Lasten[static_cast<std::size_t>(c.load)];
    const CDouble& v = c.column == gd::kColEy ? l.ey
                       : c.column == gd::kColValue0 ? l.val0
                       : c.column == gd::kColValue0 + 1 ? l.val1
                                                        : l.val2;
    EXPECT_EQ(v.GetValue(), c.value) << "load " << c.load;
  }
  EXPECT_EQ(messages_.count(), 0u);
}

// The taken-over values' table writes its numbers itself ("%.2lf" and the
// unit): by the same rule.
TEST(GridNumbers, TakenOverValuesShowNoNegativeZero) {
  struct Case {
    double value;
    const char* shown;
  };
  const Case cases[] = {{-0.004, "0.00 kN"}, {-0.005, "-0.01 kN"}, {0.125, "0.13 kN"}, {42.5, "42.50 kN"}};
  CImportValGrid g;
  g.Create(600, 300);
  g.InitGrid();
  for (const Case& c : cases) {
    CImportData::ImpVal v;
    v.varPath = "Pos1\\Auflager\\A" + std::to_string(&c - cases);
    v.varName = "A" + std::to_string(&c - cases);
    v.value = c.value;
    v.unit = "kN";
    g.AddValue(v);
  }
  ASSERT_EQ(g.GetRowCount(), static_cast<int>(std::size(cases)) + 1);
  for (const Case& c : cases)
    EXPECT_EQ(g.GetItemText(static_cast<int>(&c - cases) + 1, CImportValGrid::kColValue), c.shown) << c.value;
}

}  // namespace
}  // namespace grum::test
