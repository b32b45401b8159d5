// `grum edit` on a German desktop: the toolkit takes the user's locale for
// the C library when its application is made, and with LC_NUMERIC
// "de_DE.UTF-8" strtod and printf read and write a decimal comma. The
// window's numbers must not follow: a typed "12,5" or "6.5" is the number,
// a plain number stays a plain number (no formula), and the soil dialog
// reads the rectangle it filled itself. Here the locale is set as the
// toolkit sets it; without a German locale installed the test is skipped.
#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <QWidget>

#include <clocale>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace german_desktop_numbers {

constexpr int kPageSystem = 2, kPageBedding = 3, kPageLoads = 4;
constexpr int kSystemGrid = 26001, kBeddingGrid = 14296, kNormalForce = 26011;

// The C library's locale as the toolkit leaves it on a German desktop, put
// back afterwards.
class GermanLocale {
 public:
  GermanLocale() : saved_(std::setlocale(LC_ALL, nullptr)) { active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr; }
  ~GermanLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

class GermanDesktopNumbers : public ShippedTest {};

TEST_F(GermanDesktopNumbers, NumbersAreReadAndWrittenWithTheirDecimalPoint) {
  const GermanLocale german;
  if (!german.active()) GTEST_SKIP() << "no German locale installed";
  // The window's typed numbers: the normal force with a decimal comma, a
  // field length with a decimal point.
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageLoads);
    QWidget* force = w.Control(kNormalForce);
    ASSERT_NE(force, nullptr);
    w.Click(force);
    w.Key(Qt::Key_A, Qt::ControlModifier);
    w.Type(QStringLiteral("12,5"));
    w.Key(Qt::Key_Tab);  // a refusal would be a message box nobody expected
    w.ShowPage(kPageSystem);
    QWidget* grid = w.Control(kSystemGrid);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 1, 1);
    w.Type(QStringLiteral("6.5"));
    w.Key(Qt::Key_Return);
    w.Save();
  });
  {
    const SavedPosition saved(position_);
    EXPECT_EQ(RIDOZ_GetDouble(saved.At({"input", "system"}), "NormalKraft"), 12.5);
    RElem field = RIDOZ_FindFirstChild(saved.At({"input", "system"}), "field");
    while (field && RIDOZ_GetInt(field, "fieldNr") != 0) field = RIDOZ_FindNextChild(field, "field");
    ASSERT_TRUE(field);
    EXPECT_EQ(RIDOZ_GetDouble(field, "length"), 6.5);
    EXPECT_FALSE(RIDOZ_FindFirstChild(field, "length")) << "a typed plain number is stored as a number, not a formula";
  }

  // The soil dialog fills its rectangle (6.00 × 0.80 m: two fields of 3 m
  // under an 80 cm wide beam) and reads it back on OK.
  const std::string foundation = Example("fundamentbalken.tkx");
  RunEdit(foundation, [&](ShippedWindow& w) {
    w.ShowPage(kPageBedding);
    QWidget* grid = w.Control(kBeddingGrid);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 0, 4);
    w.Key(Qt::Key_Space);  // Es->ks
    w.Save();
  });
  RunEdit(foundation, [&](ShippedWindow& w) {
    w.ShowPage(kPageBedding);
    QWidget* grid = w.Control(kBeddingGrid);
    ASSERT_NE(grid, nullptr);
    bool opened = false;
    w.OnNextDialog([&](QDialog& d) {
      opened = true;
      w.ClickButton(d, QStringLiteral("OK"));
      if (d.isVisible()) w.ClickButton(d, QStringLiteral("Abbrechen"));
    });
    const QPoint at = w.ClickCell(grid, 0, 5);
    w.Click(grid, at);
    EXPECT_TRUE(opened);
    w.Save();
  });
  const SavedPosition saved(foundation);
  RElem bed = RIDOZ_FindFirstChild(saved.At({"input", "Bettung", "BettungsDaten"}), "BettungsWerte");
  ASSERT_TRUE(bed);
  EXPECT_EQ(RIDOZ_GetInt(bed, "Bsteife"), 1);
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(bed, "ErsatzLaenge"), 6.0);
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(bed, "ErsatzBreite"), 0.8);
}

}  // namespace german_desktop_numbers
}  // namespace grum::test
