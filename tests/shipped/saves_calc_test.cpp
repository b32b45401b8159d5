// What `grum edit` saves after ordinary edits, `grum calc` takes: a load
// case without loads, the last load of a load case deleted (and taken back
// with Ctrl+Z), a field deleted, a bedding section deleted and the bedding
// page's combination rule; each edit is made by keys and clicks, the
// position saved and the saved file given to `grum calc` as its own program.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace saves_calc_shipped {

constexpr int kPageSystem = 2, kPageBedding = 3, kPageLoads = 4;
constexpr int kSystemGrid = 26001, kBeddingGrid = 14296, kLoadGrid = 26008;

// `grum <command>` on the file as its own program (this process holds the
// window's module): exit code, and what it said.
int GrumOn(const char* command, const std::string& file, std::string* said) {
  return RunGrumProgram({QString::fromUtf8(command), QString::fromStdString(file)}, said);
}

// The two-span example's loads: 25 kN/m on both fields in load case 1, 15
// kN/m on field 1 in load case 2 and on field 2 in load case 3. Its 16
// combinations name load cases 1 to 3.
void LeaveLoadCasesTwoAndThreeEmpty(RElem input) {
  const RElem loads = RIDOZ_FindFirstChild(input, "loads");
  RIDOZ_DeleteAllElements(loads, "load_2");
  RIDOZ_DeleteAllElements(loads, "load_3");
  RIDOZ_SetInt(loads, "numOfLoads", 2);
}

// One bedding section under both fields (ks 10000 kN/m³, 30 cm): the beam
// stands on its supports without it as well.
void AddBeddingSection(RElem input) {
  const RElem b = RIDOZ_AddChildElement(input, "Bettung");
  RIDOZ_SetInt(b, "BettungsID", 1);
  RIDOZ_SetInt(b, "m_id_GZ2", 0);
  const RElem s = RIDOZ_AddChildElement(RIDOZ_AddChildElement(b, "BettungsDaten"), "BettungsWerte");
  RIDOZ_SetInt(s, "Nummer", 1);
  RIDOZ_SetInt(s, "StartPos", 0);
  RIDOZ_SetInt(s, "EndPos", 2);
  RIDOZ_SetDouble(s, "Bettungsziffer", 10000.0);
  RIDOZ_SetDouble(s, "Bettungsbreite", 30.0);
}

void DeleteLoadRow(ShippedWindow& w, int row) {
  w.ShowPage(kPageLoads);
  QWidget* grid = w.Control(kLoadGrid);
  ASSERT_NE(grid, nullptr);
  w.ContextMenu(grid, w.ClickCell(grid, row, 0), {"Last löschen"});
}

void DeleteField(ShippedWindow& w, int field, const char* answer, QString* said) {
  w.ShowPage(kPageSystem);
  QWidget* grid = w.Control(kSystemGrid);
  ASSERT_NE(grid, nullptr);
  // The row above the first field holds the start support.
  const QPoint at = w.ClickCell(grid, field, 0);
  w.AnswerNext(QString::fromUtf8(answer), said);
  w.ContextMenu(grid, at, {"Feld löschen"});
}

void ChooseRule(ShippedWindow& w, const char* rule) {
  w.ShowPage(kPageBedding);
  QWidget* radio = w.Button(QString::fromUtf8(rule));
  ASSERT_NE(radio, nullptr);
  w.Click(radio, QPoint(4, radio->height() / 2));
}

struct Saved {
  int maxLF, maxLK, LKErstellen, fields, loads, gz2, sections;
};

Saved Read(const std::string& file) {
  const SavedPosition saved(file);
  const RElem system = saved.At({"input", "system"});
  const RElem bedding = saved.At({"input", "Bettung"});
  const RElem data = saved.At({"input", "Bettung", "BettungsDaten"});
  return {RIDOZ_GetInt(system, "maxLF"),
          RIDOZ_GetInt(system, "maxLK"),
          RIDOZ_GetInt(system, "LKErstellen"),
          RIDOZ_GetInt(system, "nFields"),
          RIDOZ_GetInt(saved.At({"input", "loads"}), "numOfLoads"),
          bedding != 0 ? RIDOZ_GetInt(bedding, "m_id_GZ2") : -1,
          data != 0 ? SavedPosition::Count(data, "BettungsWerte") : 0};
}

TEST_F(ShippedTest, WhatAnEditSavesTheCalculationTakes) {
  struct Case {
    const char* name;
    std::function<void(RElem)> prepare;  // the file before `grum edit`, or null
    std::function<void(ShippedWindow&, QString*)> edit;
    Saved want;
    const char* said;  // in the question or message the edit showed, or ""
  };
  const Case cases[] = {
      {"unchanged save, load cases 2 and 3 without loads", LeaveLoadCasesTwoAndThreeEmpty,
       [](ShippedWindow&, QString*) {}, {3, 16, 0, 2, 2, -1, 0}, ""},
      {"the only load of load case 3 deleted, F9", nullptr,
       [](ShippedWindow& w, QString*) {
         DeleteLoadRow(w, 3);
         // The calculation in the window: a refusal would show its message.
         w.Key(Qt::Key_F9);
       },
       {3, 16, 0, 2, 3, -1, 0}, ""},
      {"the only load of load case 3 deleted and taken back with Ctrl+Z", nullptr,
       [](ShippedWindow& w, QString*) {
         DeleteLoadRow(w, 3);
         w.Key(Qt::Key_Z, Qt::ControlModifier);
       },
       {3, 16, 0, 2, 4, -1, 0}, ""},
      {"the only load of load case 3 deleted, F9, taken back with Ctrl+Z", nullptr,
       [](ShippedWindow& w, QString*) {
         DeleteLoadRow(w, 3);
         // F9 shows the results; the load table is visited again for Ctrl+Z.
         w.Key(Qt::Key_F9);
         w.ShowPage(kPageLoads);
         QWidget* grid = w.Control(kLoadGrid);
         ASSERT_NE(grid, nullptr);
         w.ClickCell(grid, 0, 0);
         w.Key(Qt::Key_Z, Qt::ControlModifier);
       },
       {3, 16, 0, 2, 4, -1, 0}, ""},
      {"load case 4 typed and taken back with Ctrl+Z", nullptr,
       [](ShippedWindow& w, QString*) {
         w.ShowPage(kPageLoads);
         QWidget* grid = w.Control(kLoadGrid);
         ASSERT_NE(grid, nullptr);
         w.ClickCell(grid, 3, 0);
         w.Type(QStringLiteral("4"));
         w.Key(Qt::Key_Return);
         w.Key(Qt::Key_Z, Qt::ControlModifier);
       },
       {3, 16, 0, 2, 4, -1, 0}, ""},
      {"field 2 deleted with its loads", nullptr,
       [](ShippedWindow& w, QString* said) { DeleteField(w, 2, "Ja", said); }, {3, 16, 0, 1, 2, -1, 0}, "Zeile 4"},
      {"field 2 kept (Nein)", nullptr, [](ShippedWindow& w, QString* said) { DeleteField(w, 2, "Nein", said); },
       {3, 16, 0, 2, 4, -1, 0}, "Zeile 4"},
      {"the bedding section deleted after STR,GEO 1", AddBeddingSection,
       [](ShippedWindow& w, QString*) {
         ChooseRule(w, "STR,GEO 1");
         QWidget* grid = w.Control(kBeddingGrid);
         ASSERT_NE(grid, nullptr);
         w.ContextMenu(grid, w.ClickCell(grid, 0, 0), {"Bettung löschen"});
       },
       {3, 24, 0, 2, 4, 1, 0}, ""},
      {"STR,GEO 1 without a bedding section", nullptr, [](ShippedWindow& w, QString*) { ChooseRule(w, "STR,GEO 1"); },
       {3, 24, 0, 2, 4, 1, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    position_ = Example("zweifeldtraeger.tkx");
    if (c.prepare) EditPositionFile(position_, c.prepare);
    QString said;
    RunEdit(position_, [&](ShippedWindow& w) {
      c.edit(w, &said);
      w.Save();
    });
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    const Saved s = Read(position_);
    EXPECT_EQ(s.maxLF, c.want.maxLF);
    EXPECT_EQ(s.maxLK, c.want.maxLK);
    EXPECT_EQ(s.LKErstellen, c.want.LKErstellen);
    EXPECT_EQ(s.fields, c.want.fields);
    EXPECT_EQ(s.loads, c.want.loads);
    EXPECT_EQ(s.gz2, c.want.gz2);
    EXPECT_EQ(s.sections, c.want.sections);
    std::string out;
    EXPECT_EQ(GrumOn("calc", position_, &out), 0) << out;
  }
}

// The bedding page's rule chosen on a calculated position: saved with the
// combinations it formed (16 → 24), shown again on reopening; the results of
// the 16 combinations stored beside them are stale, not damaged.
TEST_F(ShippedTest, TheBeddingRuleIsKeptAndTheResultsBeforeItAreStale) {
  std::string out;
  ASSERT_EQ(GrumOn("calc", position_, &out), 0) << out;
  RunEdit(position_, [&](ShippedWindow& w) {
    ChooseRule(w, "STR,GEO 1");
    w.Save();
  });
  const Saved s = Read(position_);
  EXPECT_EQ(s.gz2, 1);
  EXPECT_EQ(s.maxLK, 24);
  EXPECT_EQ(GrumOn("info", position_, &out), 0) << out;
  EXPECT_NE(out.find("Ergebnisse: veraltet"), std::string::npos) << out;
  EXPECT_EQ(out.find("beschädigt"), std::string::npos) << out;
  bool shown = false;
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageBedding);
    auto* strGeo = qobject_cast<QAbstractButton*>(w.Button(QStringLiteral("STR,GEO 1")));
    // EC2 names the other choice by its characteristic situation.
    auto* gz2 = qobject_cast<QAbstractButton*>(w.Button(QStringLiteral("Ed,rare")));
    ASSERT_NE(strGeo, nullptr);
    ASSERT_NE(gz2, nullptr);
    shown = strGeo->isChecked() && !gz2->isChecked();
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(GrumOn("calc", position_, &out), 0) << out;
  EXPECT_NE(out.find("Lastkombinationen: 24"), std::string::npos) << out;
  EXPECT_EQ(GrumOn("info", position_, &out), 0) << out;
  EXPECT_NE(out.find("Ergebnisse: vorhanden"), std::string::npos) << out;
}

}  // namespace saves_calc_shipped
}  // namespace grum::test
