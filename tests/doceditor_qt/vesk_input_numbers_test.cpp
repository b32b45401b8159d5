// The editor's input-values dialog ("%.2lf [unit]") shows its numbers as the
// report prints them, and OK leaves a value whose cell was not edited as it
// was, whatever its cell showed.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <string>
#include <vector>

#include "doceditor/qt/vesk_small_dlgs.h"
#include "tests/support/testsupport.h"

namespace {

TEST(VeskInputNumbers, NoNegativeZeroAndHalvesAwayFromZero) {
  grum::test::RecordMessages messages;
  struct Case {
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {-0.004, "0.00 [m]"}, {-0.0, "0.00 [m]"},     {-0.005, "-0.01 [m]"}, {0.125, "0.13 [m]"},
      {2.675, "2.68 [m]"},  {-1e-15, "0.00 [m]"},   {6.0, "6.00 [m]"},     {-7.499, "-7.50 [m]"},
  };
  std::vector<CVeskSubData::CVariableDef> values;
  for (const Case& c : cases) values.push_back({"Wert", "w", "m", c.value});
  CVeskDlgInputVal d(&values);
  d.show();
  CSimpleGrid& g = d.Grid();
  ASSERT_EQ(g.GetPropertyCount(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < g.GetPropertyCount(); ++i)
    EXPECT_EQ(g.GetItemText(i, 1), cases[i].shown) << cases[i].value;
  QPushButton* ok = nullptr;
  for (auto* b : d.findChildren<QPushButton*>())
    if (b->text() == "OK") ok = b;
  ASSERT_NE(ok, nullptr);
  ok->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i].val, cases[i].value) << i;
  EXPECT_EQ(messages.count(), 0u);
}

}  // namespace
