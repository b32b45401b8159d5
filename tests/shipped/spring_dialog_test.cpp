// The spring values dialog as `grum edit` shows it from the system page's
// "Federwerte" button: a restraint ticked for a spring from the member below
// and above keeps that kind of value whatever preset the support had.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QRegularExpression>
#include <QDialog>
#include <QWidget>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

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

// What `grum edit` does: the spring dialog of the middle support (the
// "Federwerte" button in field 1's row) is handed to `inDialog`, then
// confirmed, and the position saved; `opened` tells whether it opened.
ShippedWindow::Drive InMiddleSupportsSpringDialog(bool& opened,
                                                  std::function<void(ShippedWindow&, QDialog&)> inDialog) {
  return [&opened, inDialog](ShippedWindow& w) {
    w.OnNextDialog([&](QDialog& d) {
      opened = true;
      inDialog(w, d);
      w.ClickButton(d, QStringLiteral("OK"));
      if (d.isVisible()) d.reject();
    });
    w.ShowPage(kPageSystem);
    QWidget* grid = w.Control(kSystemGrid);
    ASSERT_NE(grid, nullptr);
    // Row of field 1 (its end support), column "Federwerte".
    w.Click(grid, w.ClickCell(grid, 1, 5));
    w.Save();
  };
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
    RunEdit(file, InMiddleSupportsSpringDialog(opened, [&](ShippedWindow& w, QDialog&) {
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
    }));
    EXPECT_TRUE(opened);
    const SupportRead s = MiddleSupport(file);
    EXPECT_EQ(s.cmyTyp, 2);
    EXPECT_EQ(s.cmy, c.cmy);
    EXPECT_EQ(s.czTyp, 0);
    EXPECT_EQ(s.cz, c.cz);
  }
}

// A stiffness typed into "Federwert" shows as a plain number with all its
// whole digits, not in exponent form that reads as another number (12345
// showed as "1.234e+04", i.e. 12340); below 10000 four digits as before. The
// number stored is the one typed.
TEST_F(ShippedTest, ATypedSpringShowsAsTyped) {
  const struct {
    const char* typed;
    const char* shown;  // the CMy value cell, copied
    double stored;
  } cases[] = {
      {"12345", "12345 kNm/rad", 12345.0},
      {"20000", "20000 kNm/rad", 20000.0},
      {"1500000", "1500000 kNm/rad", 1500000.0},
      {"9999.7", "10000 kNm/rad", 9999.7},  // four digits, rounded up
      {"250.5", "250.5 kNm/rad", 250.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string file = Example("zweifeldtraeger.tkx");
    QString shown;
    bool opened = false;
    RunEdit(file, InMiddleSupportsSpringDialog(opened, [&](ShippedWindow& w, QDialog&) {
      QWidget* grid = w.Control(kSpringGrid);
      ASSERT_NE(grid, nullptr);
      // Rows Cz, CMy; columns "Bezeichnung", "Federwert", "Stützeinspannung".
      w.ClickCell(grid, 1, 1);
      w.Type(QString::fromLatin1(c.typed));
      // Return goes on to "Stützeinspannung"; back to the value.
      w.Key(Qt::Key_Return);
      w.Key(Qt::Key_Left);
      w.Key(Qt::Key_C, Qt::ControlModifier);
      shown = QApplication::clipboard()->text().trimmed();
    }));
    EXPECT_TRUE(opened);
    EXPECT_EQ(shown.toStdString(), c.shown);
    const SupportRead s = MiddleSupport(file);
    EXPECT_EQ(s.cmyTyp, 0);
    EXPECT_EQ(s.cmy, c.stored);
  }
}

// The calculation's greatest and least moment, as `grum calc` prints them.
std::pair<double, double> Moments(const std::string& said) {
  const QRegularExpression re(QStringLiteral(R"(Moment \[kNm\]:\s+max\s+(\S+)[^\n]*\n\s+min\s+(\S+))"));
  const QRegularExpressionMatch m = re.match(QString::fromStdString(said));
  if (!m.hasMatch()) return {std::nan(""), std::nan("")};
  return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

// "Stützeinspannung" ticked without "Berechnen": the calculation computes
// the restraint from the members' data (here the record's defaults: a
// rectangle 30 x 20 cm, E 29900 MN/m², 3 m high, fully fixed, above and
// below), so the dialog must show that spring, not the number it had: Cz =
// E A / h = 29900 · 1000 · 0.30 · 0.20 / 3 = 598000 kN/m; CMy = 2 · (3 + 1)
// E I / h with I = 0.30 · 0.20³ / 12 = 2e-4 m⁴: 2 · 4 · 29900 · 1000 · 2e-4 /
// 3 = 15946.67 kNm/rad. The shown spring typed as a plain value calculates
// the same moments; the rigid, free middle support gave other ones.
TEST_F(ShippedTest, AMemberSpringTickedShowsTheSpringTheCalculationTakes) {
  const struct {
    const char* row;
    int down;
    const char* constant;  // its attribute
    double spring;
  } cases[] = {
      {"Cz", 0, "cz", 598000.0},
      {"CMy", 1, "cmy", 2.0 * 4.0 * 29900.0 * 1000.0 * 2e-4 / 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string file = Example("zweifeldtraeger.tkx");
    QString shown;
    bool opened = false;
    RunEdit(file, InMiddleSupportsSpringDialog(opened, [&](ShippedWindow& w, QDialog&) {
      QWidget* grid = w.Control(kSpringGrid);
      ASSERT_NE(grid, nullptr);
      // Rows Cz, CMy; columns "Bezeichnung", "Federwert", "Stützeinspannung".
      w.ClickCell(grid, c.down, 2);
      w.Key(Qt::Key_Space);
      // The value left of the tick, read-only now: reached by the mouse.
      const QRect tick = w.FocusCell(grid);
      w.Click(grid, QPoint(tick.left() - tick.width() / 2, tick.center().y()));
      w.Key(Qt::Key_C, Qt::ControlModifier);
      shown = QApplication::clipboard()->text();
    }));
    EXPECT_TRUE(opened);
    // "%.4g": four digits.
    EXPECT_NEAR(shown.trimmed().section(' ', 0, 0).toDouble(), c.spring, c.spring * 5e-4) << shown.toStdString();
    std::string ticked, plain;
    EXPECT_EQ(RunGrumProgram({QStringLiteral("calc"), QString::fromStdString(file)}, &ticked), 0) << ticked;
    EditPositionFile(file, [&](RElem input) {
      const RElem system = RIDOZ_FindFirstChild(input, "system");
      const RElem field = RIDOZ_FindFirstChildWithAttr(system, "fieldNr", "0");
      const RElem support = RIDOZ_FindFirstChild(field, "support");
      RIDOZ_SetDouble(support, c.constant, c.spring);
      RIDOZ_SetInt(support, (std::string(c.constant) + "Typ").c_str(), 0);
    });
    EXPECT_EQ(RunGrumProgram({QStringLiteral("calc"), QString::fromStdString(file)}, &plain), 0) << plain;
    const auto [greatest, least] = Moments(ticked);
    const auto [greatestPlain, leastPlain] = Moments(plain);
    EXPECT_DOUBLE_EQ(greatest, greatestPlain) << ticked << plain;
    EXPECT_DOUBLE_EQ(least, leastPlain) << ticked << plain;
    // Not the rigid middle support free to turn: its greatest moment, in span
    // 2 under LK 5 (33.75 kN/m on span 1, 56.25 on span 2), is support moment
    // -(33.75 + 56.25) · 36 / 16 = -202.5, end reaction 56.25 · 3 - 202.5 / 6 =
    // 135 kN, 135² / (2 · 56.25) = 162 kNm.
    EXPECT_NE(greatest, 162.0) << ticked;
  }
}

}  // namespace
}  // namespace grum::test
