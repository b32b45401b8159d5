// What the window says about many values at once, and what it shows at its
// sizes: messages of a whole file or paste come as one list with the place
// of each; every page stays reachable at the least size; tables show whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTabBar>
#include <QWidget>
#include <QWindow>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace {

constexpr int kLayoutPageSystem = 2;
constexpr int kLayoutPageLoads = 4;
constexpr int kLayoutPageCount = 6;
constexpr int kLayoutLoadGrid = 26008;

// The two-span example made `fields` fields of 6 m long, every support
// with degrees of fixity of 60 % about y and 40 % about z.
void MakeFixedSupports(const std::string& file, int fields) {
  const RDoc doc = RIDOZ_OpenDoc(file);
  ASSERT_NE(doc, 0u);
  const RElem system = RIDOZ_GetHandleByPath(doc, "input\\system");
  ASSERT_NE(system, 0u);
  RElem last = RIDOZ_FindFirstChildWithAttr(system, "fieldNr", "1");
  ASSERT_NE(last, 0u);
  for (int i = 2; i < fields; ++i) {
    const RElem added = RIDOZ_AddChildElement(system, "field");
    ASSERT_TRUE(RIDOZ_CloneElementTree(last, added));
    RIDOZ_SetInt(added, "fieldNr", i);
  }
  RIDOZ_SetInt(system, "nFields", fields);
  for (RElem f = RIDOZ_FindFirstChild(system, "field"); f; f = RIDOZ_FindNextChild(f, "field")) {
    const RElem s = RIDOZ_FindFirstChild(f, "support");
    ASSERT_NE(s, 0u);
    RIDOZ_SetDouble(s, "cmy", 60.0);
    RIDOZ_SetInt(s, "cmyTyp", 1);
    RIDOZ_SetDouble(s, "cmz", 40.0);
    RIDOZ_SetInt(s, "cmzTyp", 1);
  }
  ASSERT_TRUE(RIDOZ_SaveDoc(doc));
  RIDOZ_CloseDoc(doc);
}

// Each support's two degrees of fixity are said while the file is opened:
// one list before the window shows, a row per value with page, table, row
// (the support's) and column, not a message box each.
TEST_F(ShippedTest, OpeningSaysWhatEveryValueNeedsInOneList) {
  constexpr int kFields = 500;
  MakeFixedSupports(position_, kFields);
  expectOpening_ = true;
  RunEdit(position_, [&](ShippedWindow& w) {
    // The supports and their values are all there to be seen.
    w.ShowPage(kLayoutPageSystem);
  });
  ASSERT_EQ(opening_.size(), 1u) << "one window for all messages, not one per value";
  const SeenDialog& list = opening_.front();
  EXPECT_EQ(list.title, QString::fromUtf8("Meldungen beim Öffnen von zweifeldtraeger.tkx"));
  ASSERT_EQ(list.rows.size(), 2 * (kFields + 1));
  for (int support = 1; support <= kFields + 1; support += 100) {
    const QString row = QString::number(support);
    EXPECT_EQ(list.rows[2 * (support - 1)],
              QString::fromUtf8("System und Querschnitt | System | %1 | CMy | Lager %1, CMy: der Einspanngrad 60.0 % "
                                "bleibt erhalten und wird nicht als Federwert gelesen. Er kann hier nicht geändert "
                                "werden.")
                  .arg(row));
    EXPECT_TRUE(list.rows[2 * (support - 1) + 1].startsWith(
        QString::fromUtf8("System und Querschnitt | System | %1 | CMz | Lager %1, CMz: der Einspanngrad 40.0 %")
            .arg(row)))
        << list.rows[2 * (support - 1) + 1].toStdString();
  }
  // Notes, neither errors nor warnings.
  EXPECT_TRUE(list.labels.contains("Meldung(en)"));
  EXPECT_EQ(list.labels.mid(list.labels.indexOf("Fehler") - 1, 4),
            QStringList({"0", "Fehler", "0", "Warnung(en)"}));
}

// A paste whose cells are refused says so once: one list with the page, the
// table, the row and the column of each refused cell, and each cell's own
// refusal. The loads keep their values.
TEST_F(ShippedTest, APasteOfBadCellsSaysSoOnceWithEachCellsPlace) {
  const QStringList pasted = {"5#", "x#y", "7#", "#2"};
  SeenDialog seen;
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kLayoutPageLoads);
    QWidget* grid = w.Control(kLayoutLoadGrid);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 0, 6);
    QGuiApplication::clipboard()->setText(pasted.join("\n") + "\n");
    w.OnNextDialog([&](QDialog& d) {
      seen = ShippedWindow::See(&d);
      w.ClickButton(d, "OK");
    });
    w.Key(Qt::Key_V, Qt::ControlModifier);
    w.Save();
  });
  EXPECT_EQ(seen.title, QString::fromUtf8("Meldungen beim Einfügen"));
  ASSERT_EQ(seen.rows.size(), pasted.size()) << seen.rows.join("\n").toStdString();
  // "Belastung | Lasten | <row> | <column heading> | <the cell's refusal>"
  const QRegularExpression form(QStringLiteral("^Belastung \\| Lasten \\| (\\d+) \\| ([^|]+) \\| (.+)$"));
  int firstRow = -1;
  QString column;
  for (int i = 0; i < pasted.size(); ++i) {
    const QRegularExpressionMatch m = form.match(seen.rows[i]);
    ASSERT_TRUE(m.hasMatch()) << seen.rows[i].toStdString();
    if (i == 0) firstRow = m.captured(1).toInt(), column = m.captured(2);
    EXPECT_EQ(m.captured(1).toInt(), firstRow + i) << "one row down per line";
    EXPECT_EQ(m.captured(2), column) << "one column";
    EXPECT_TRUE(m.captured(3).contains("\"" + pasted[i] + "\"")) << m.captured(3).toStdString();
  }
  EXPECT_FALSE(column.trimmed().isEmpty());
  const SavedPosition saved(position_);
  const double values[] = {25, 25, 15, 15};
  for (int i = 0; i < 4; ++i) {
    const RElem l = saved.At({"input", "loads", ("load_" + std::to_string(i)).c_str()});
    ASSERT_NE(l, 0u) << i;
    EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(l, "val0"), values[i]) << i;
  }
}

// Whether every tab of the input dialog lies inside what the window shows.
std::string TabsOutOfSight(QMainWindow* window) {
  QTabBar* tabs = nullptr;
  for (QTabBar* t : window->findChildren<QTabBar*>(QStringLiteral("id26000")))
    if (t->isVisible()) tabs = t;
  if (tabs == nullptr) return "no tabs";
  std::string out;
  const QRegion shown = tabs->visibleRegion();
  for (int i = 0; i < tabs->count(); ++i) {
    const QRect r = tabs->tabRect(i);
    const QRect inWindow(tabs->mapTo(window, r.topLeft()), r.size());
    if (!shown.contains(r) || shown.intersected(r) != QRegion(r) || !window->rect().contains(inWindow))
      out += tabs->tabText(i).toStdString() + " ";
  }
  return out;
}

// The window cannot be made so small that a page's tab is out of reach: at
// 820 × 560 asked (or the least size, when that is larger) each tab shows
// whole and a click on it selects its page; the least size is no larger
// than the size the window opens at.
TEST_F(ShippedTest, EveryPageIsReachableAtTheLeastSize) {
  RunEdit(position_, [&](ShippedWindow& w) {
    QMainWindow* window = w.Window();
    const QSize opened = window->size();
    const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
    EXPECT_LE(least.width(), opened.width());
    EXPECT_LE(least.height(), opened.height());
    for (const QSize asked : {QSize(820, 560), least}) {
      SCOPED_TRACE(std::to_string(asked.width()) + "x" + std::to_string(asked.height()));
      // As the window system sets it, which may not heed the least size.
      window->windowHandle()->resize(asked);
      for (int i = 0; i < 3; ++i) ShippedWindow::Settle();
      EXPECT_GE(window->width(), least.width());
      EXPECT_EQ(TabsOutOfSight(window), "");
      for (int page = 0; page < kLayoutPageCount; ++page) w.ShowPage(page);
    }
  });
}

// No text of any page carries a misspelt word the pages once had.
TEST_F(ShippedTest, ThePagesTextsAreSpeltRight) {
  const QStringList wrong = {"Bemesung", "Einwrkung", "Einwrkungs"};
  RunEdit(position_, [&](ShippedWindow& w) {
    for (int page = 0; page < kLayoutPageCount; ++page) {
      w.ShowPage(page);
      QStringList texts;
      for (QLabel* l : w.Window()->findChildren<QLabel*>()) texts << l->text();
      for (QAbstractButton* b : w.Window()->findChildren<QAbstractButton*>()) texts << b->text();
      for (QGroupBox* g : w.Window()->findChildren<QGroupBox*>()) texts << g->title();
      for (QTabBar* t : w.Window()->findChildren<QTabBar*>())
        for (int i = 0; i < t->count(); ++i) texts << t->tabText(i);
      ASSERT_GT(texts.size(), 5);
      for (const QString& text : texts)
        for (const QString& word : wrong) EXPECT_FALSE(text.contains(word)) << page << ": " << text.toStdString();
    }
  });
}

}  // namespace
}  // namespace grum::test
