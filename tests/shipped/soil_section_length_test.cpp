// A bedding section whose ks was converted from soil layers holds for the
// length it was converted for (the equivalent rectangle l × b). Changed on
// the system page — a field's length typed, a field copied or deleted —
// the section reaches over another length: the window says so once, naming
// the section and both lengths, and keeps the ks as it was (the person
// converts again on the bedding page). A ks typed by hand, or a section the
// change does not reach, says nothing.
#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace soil_section_length {

constexpr int kPageSystem = 2;
constexpr int kSystemGrid = 26001;

class SoilSectionLength : public ShippedTest {};

// The foundation example: two fields of 3.00 m, one bedding section. Made
// soil-derived as the soil dialog leaves it: one layer of medium dense sand
// 10 m deep (Es 120000 kN/m²), the rectangle 6.00 × 0.80 m.
void MakeSection(const std::string& file, bool fromSoil, int endNode) {
  EditPositionFile(file, [&](RElem input) {
    RElem bed = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(input, "Bettung"), "BettungsDaten"),
                                     "BettungsWerte");
    ASSERT_TRUE(bed);
    RIDOZ_SetInt(bed, "EndPos", endNode);
    if (!fromSoil) return;
    RIDOZ_SetInt(bed, "Bsteife", 1);
    RIDOZ_SetString(bed, "BodenName", "Sand, mitteldicht, rund");
    RIDOZ_SetInt(bed, "BodenID0", 13);
    RIDOZ_SetDouble(bed, "Tiefe0", 10.0);
    RIDOZ_SetDouble(bed, "Steifeziffer0", 120000.0);
    RIDOZ_SetDouble(bed, "ErsatzLaenge", 3.0 * endNode);
    RIDOZ_SetDouble(bed, "ErsatzBreite", 0.8);
    RIDOZ_SetDouble(bed, "ErsatzFlaeche", 3.0 * endNode * 0.8);
  });
}

TEST_F(SoilSectionLength, AChangedLengthUnderASoilSectionIsNamedOnce) {
  struct Case {
    const char* what;
    bool fromSoil;
    int endNode;            // the section from node 1 to this node (0-based)
    int field;              // from 1
    const char* length;     // typed into the field's length; nullptr: the command
    const char* command;    // "Feld kopieren" or "Feld löschen"
    const char* asked;      // the deletion's question answered "Ja" first
    const char* note;       // nullptr: nothing is said
  };
  // Hand sums of the covered field lengths: 4 + 3 = 7, 3 + 3 + 3 = 9, 3.
  const Case cases[] = {
      {"length typed", true, 2, 1, "4", nullptr, nullptr,
       "Bettungsabschnitt 1 (Knoten 1 bis 3): Die Bettungslänge ist jetzt 7.00 m statt 6.00 m."},
      {"field copied", true, 2, 1, nullptr, "Feld kopieren", nullptr,
       "Bettungsabschnitt 1 (Knoten 1 bis 4): Die Bettungslänge ist jetzt 9.00 m statt 6.00 m."},
      {"field deleted", true, 2, 1, nullptr, "Feld löschen", "Ja",
       "Bettungsabschnitt 1 (Knoten 1 bis 2): Die Bettungslänge ist jetzt 3.00 m statt 6.00 m."},
      {"another field's length", true, 1, 2, "4", nullptr, nullptr, nullptr},
      {"ks typed by hand", false, 2, 1, "4", nullptr, nullptr, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir_.file("boden" + std::to_string(++n) + ".tkx");
    WriteFile(file, ReadFile(Example("fundamentbalken.tkx")));
    MakeSection(file, c.fromSoil, c.endNode);
    QString asked, said;
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageSystem);
      QWidget* grid = w.Control(kSystemGrid);
      ASSERT_NE(grid, nullptr);
      if (c.length) {
        w.ClickCell(grid, c.field, 1);
        w.Type(QString::fromUtf8(c.length));
        if (c.note) w.AnswerNext(QStringLiteral("OK"), &said);
        w.Key(Qt::Key_Return);
      } else {
        const QPoint at = w.ClickCell(grid, c.field, 0);
        if (c.asked) w.AnswerNext(QString::fromUtf8(c.asked), &asked);
        if (c.note) w.AnswerNext(QStringLiteral("OK"), &said);
        EXPECT_TRUE(w.ContextMenu(grid, at, {QString::fromUtf8(c.command)}).chosen);
      }
      w.Save();
    });
    if (c.note) {
      EXPECT_TRUE(said.contains(QString::fromUtf8(c.note))) << said.toStdString();
      EXPECT_TRUE(said.contains(QString::fromUtf8("erneut aufrufen"))) << said.toStdString();
    } else {
      EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    }
    // The ks stays as converted: the change is the person's to convert again.
    const SavedPosition saved(file);
    RElem bed = RIDOZ_FindFirstChild(saved.At({"input", "Bettung", "BettungsDaten"}), "BettungsWerte");
    ASSERT_TRUE(bed);
    EXPECT_EQ(RIDOZ_GetDouble(bed, "Bettungsziffer"), 20000.0);
  }
}

}  // namespace soil_section_length
}  // namespace grum::test
