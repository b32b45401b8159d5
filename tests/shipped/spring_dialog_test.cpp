// The spring values dialog as `grum edit` shows it from the system page's
// "Federwerte" button: a restraint ticked for a spring from the member below
// and above keeps that kind of value whatever preset the support had.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QWidget>
#include <string>

#include "platform/ridoz/ridoz.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace {

constexpr int kPageSystem = 2;
constexpr int kSystemGrid = 26001;
constexpr int kSpringGrid = 11042;
constexpr int kPresetList = 11133;

struct SupportRead {
  double cz = 0.0, cmy = 0.0;
  int czTyp = -1, cmyTyp = -1;
};

// The end support of the two-span example's first field.
SupportRead MiddleSupport(const std::string& file) {
  SupportRead s;
  const RDoc doc = RIDOZ_OpenDoc(file);
  if (!doc) return s;
  const RElem system = RIDOZ_GetHandleByPath(doc, "input\\system");
  const RElem field = RIDOZ_FindFirstChildWithAttr(system, "fieldNr", "0");
  const RElem support = field ? RIDOZ_FindFirstChild(field, "support") : 0;
  if (support) {
    s.cz = RIDOZ_GetDouble(support, "cz");
    s.cmy = RIDOZ_GetDouble(support, "cmy");
    s.czTyp = RIDOZ_GetInt(support, "czTyp");
    s.cmyTyp = RIDOZ_GetInt(support, "cmyTyp");
  }
  RIDOZ_CloseDoc(doc);
  return s;
}

// The middle support (cz rigid, the rest free: no preset) is first given a
// preset from the list, then "Stützeinspannung" of CMy is ticked and the
// dialog confirmed: CMy is a spring from the members (type 2) with the
// preset's value until the member dialog computes one, Cz keeps the preset.
TEST_F(ShippedTest, SpringFromMembersTickedAfterAPresetStaysTicked) {
  const struct {
    const char* preset;
    int down;  // steps down the list from "----"
    double cz, cmy;
  } cases[] = {
      {"freie Lagerung", 1, 0.0, 0.0},
      {"Gelenkig", 2, -1.0, 0.0},
      {"Volleinspannung", 5, -1.0, -1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    const std::string file = Example("zweifeldtraeger.tkx");
    bool opened = false;
    RunEdit(file, [&](ShippedWindow& w) {
      w.OnNextDialog([&](QDialog& d) {
        opened = true;
        auto* list = qobject_cast<QComboBox*>(w.Control(kPresetList));
        ASSERT_NE(list, nullptr);
        w.Click(list);
        w.Key(Qt::Key_Down, {}, c.down);
        w.Key(Qt::Key_Return);
        EXPECT_EQ(list->currentText().toStdString(), c.preset);
        QWidget* grid = w.Control(kSpringGrid);
        ASSERT_NE(grid, nullptr);
        // Rows Cz, CMy; columns "Bezeichnung", "Federwert", "Stützeinspannung".
        w.ClickCell(grid, 1, 2);
        w.Key(Qt::Key_Space);
        // The support is no preset any more.
        EXPECT_EQ(list->currentIndex(), 0) << list->currentText().toStdString();
        w.ClickButton(d, QStringLiteral("OK"));
        if (d.isVisible()) d.reject();
      });
      w.ShowPage(kPageSystem);
      QWidget* grid = w.Control(kSystemGrid);
      ASSERT_NE(grid, nullptr);
      // Row of field 1 (its end support), column "Federwerte".
      w.Click(grid, w.ClickCell(grid, 1, 5));
      w.Save();
    });
    EXPECT_TRUE(opened);
    const SupportRead s = MiddleSupport(file);
    EXPECT_EQ(s.cmyTyp, 2);
    EXPECT_EQ(s.cmy, c.cmy);
    EXPECT_EQ(s.czTyp, 0);
    EXPECT_EQ(s.cz, c.cz);
  }
}

}  // namespace
}  // namespace grum::test
