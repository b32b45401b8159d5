// "Zum Eingabefeld springen" in the plausibility dialog, through the window
// as shipped: the jump shows the page of the input the message is about and
// gives the focus to its cell in that page's own grid, on every page with a
// grid (variable sheet, system, bedding, loads).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMainWindow>
#include <QTabBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/ridoz/ridoz.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace plausibility_jump {

constexpr int kPageResultsForJump = 5;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The results page asked for: the plausibility dialog that stops it is read
// (its messages, returned) and its jump button clicked. `tabs` is the main
// dialog's tab bar.
QStringList JumpFromTheMessages(ShippedWindow& w, QTabBar*& tabs) {
  // Shared with the handler: a dialog that never comes leaves it waiting.
  auto listed = std::make_shared<QStringList>();
  w.OnNextDialog([&w, listed](QDialog& d) {
    for (QTreeWidget* t : d.findChildren<QTreeWidget*>())
      for (QTreeWidgetItemIterator it(t); *it; ++it) *listed << (*it)->text(0);
    w.ClickButton(d, QStringLiteral("Zum Eingabefeld springen"));
  });
  tabs = w.Window()->findChild<QTabBar*>(QStringLiteral("id26000"));
  if (tabs == nullptr) return *listed;
  w.Click(tabs, tabs->tabRect(kPageResultsForJump).center());
  ShippedWindow::Settle();
  return *listed;
}

void Replace(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = FileBytes(path);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary) << text;
}

TEST_F(ShippedTest, TheJumpFocusesTheCellOfTheMessageOnEveryPage) {
  struct Case {
    const char* what;
    const char* example;
    const char* from;  // the input made wrong in the file
    const char* to;
    int page, grid;    // the page the message is about, its grid's id
    const char* said;  // part of the message listed first
    const char* typed;  // typed after the jump, found in the saved position
    std::function<std::string(const SavedPosition&)> stored;
  };
  const Case cases[] = {
      // Field 1's length: the system grid's row 2, column "Länge".
      {"System", "zweifeldtraeger.tkx", "fieldNr=\"0\" length=\"6\"", "fieldNr=\"0\" length=\"6\"><length exp=\"nosuch*2\"/",
       2, 26001, "Feld 1", "7",
       [](const SavedPosition& p) {
         for (RElem f = RIDOZ_FindFirstChild(p.At({"input", "system"}), "field"); f; f = RIDOZ_FindNextChild(f, "field"))
           if (RIDOZ_GetInt(f, "fieldNr") == 0) return RIDOZ_GetString(f, "length");
         return std::string("(no field 1)");
       }},
      // Load 4, a point load 7 m into the second 6 m field: row 4, column "dx".
      {"Belastung", "zweifeldtraeger.tkx",
       "<load_3 lc=\"3\" LCGen=\"\" desc=\"\" ltype=\"0\" node=\"1\" direction=\"2\" bHasDirection=\"0\" offset=\"0\"",
       "<load_3 lc=\"3\" LCGen=\"\" desc=\"\" ltype=\"10\" node=\"1\" direction=\"2\" bHasDirection=\"0\" offset=\"7\"",
       4, 26008, "Last 4", "2",
       [](const SavedPosition& p) { return RIDOZ_GetString(p.At({"input", "loads", "load_3"}), "offset"); }},
      // A sheet value whose formula reads an undefined name: the sheet's row 1, column "Wert/Formel".
      {"Vortexttabelle, Formel", "zweifeldtraeger.tkx", "<lastUeberlagerung ",
       "<vardef version=\"1.1\" numOfEntries=\"1\" bPageBreak=\"0\"><entry idx=\"0\" type=\"0\" format=\"0\" "
       "textHeight=\"0\" digits=\"2\" desc=\"\" varName=\"zz\" val=\"0\" unit=\"\" bExported=\"0\">"
       "<val exp=\"yy*2\" /></entry></vardef><lastUeberlagerung ",
       0, 11050, "Variablenblatt, Zeile 1", "3",
       [](const SavedPosition& p) { return RIDOZ_GetString(p.At({"input", "vardef", "entry"}), "val"); }},
      // A name given twice: the second row's name, column "Variable".
      {"Vortexttabelle, Name", "zweifeldtraeger.tkx", "<lastUeberlagerung ",
       "<vardef version=\"1.1\" numOfEntries=\"2\" bPageBreak=\"0\"><entry idx=\"0\" type=\"0\" format=\"0\" "
       "textHeight=\"0\" digits=\"2\" desc=\"\" varName=\"a\" val=\"1\" unit=\"\" bExported=\"0\" />"
       "<entry idx=\"1\" type=\"0\" format=\"0\" textHeight=\"0\" digits=\"2\" desc=\"\" varName=\"a\" "
       "val=\"2\" unit=\"\" bExported=\"0\" /></vardef><lastUeberlagerung ",
       0, 11050, "Variablenblatt, Zeile 2", "b",
       [](const SavedPosition& p) {
         for (RElem e = RIDOZ_FindFirstChild(p.At({"input", "vardef"}), "entry"); e; e = RIDOZ_FindNextChild(e, "entry"))
           if (RIDOZ_GetInt(e, "idx") == 1) return RIDOZ_GetString(e, "varName");
         return std::string("(no row 2)");
       }},
      // Bedding section 1 stiffer than rock: row 1, column "Bettungsziffer ks".
      {"Bettung", "fundamentbalken.tkx", "Bettungsziffer=\"20000\"", "Bettungsziffer=\"10000001\"", 3, 14296,
       "Bettungsabschnitt 1", "30000",
       [](const SavedPosition& p) {
         return RIDOZ_GetString(p.At({"input", "Bettung", "BettungsDaten", "BettungsWerte"}), "Bettungsziffer");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    position_ = Example(c.example);
    Replace(position_, c.from, c.to);
    RunEdit(position_, [&](ShippedWindow& w) {
      QTabBar* tabs = nullptr;
      const QStringList listed = JumpFromTheMessages(w, tabs);
      ASSERT_NE(tabs, nullptr);
      ASSERT_FALSE(listed.isEmpty());
      EXPECT_TRUE(listed.first().contains(QString::fromUtf8(c.said))) << listed.join('\n').toStdString();
      EXPECT_EQ(tabs->currentIndex(), c.page);
      QWidget* grid = w.Control(c.grid);
      ASSERT_NE(grid, nullptr);
      EXPECT_EQ(QApplication::focusWidget(), grid) << "the grid has the focus";
      EXPECT_FALSE(w.FocusCell(grid).isEmpty());
      // What is typed now goes into the cell of the message.
      w.Type(QString::fromUtf8(c.typed));
      w.Key(Qt::Key_Return);
      w.Save();
    });
    const SavedPosition saved(position_);
    EXPECT_EQ(c.stored(saved), c.typed);
  }
}

// A support's spring value is typed in the spring dialog behind the system
// grid's "Federwerte" cell of the support's row: the jump goes to that cell,
// and Space there opens the dialog of that support.
TEST_F(ShippedTest, TheJumpForASupportGoesToItsSpringValuesCell) {
  position_ = Example("zweifeldtraeger.tkx");
  // Support 2, at the end of field 1: its Cz reads an undefined name.
  const std::string support =
      "<support cx=\"0\" cy=\"0\" cz=\"-1\" cmx=\"0\" cmy=\"0\" cmz=\"0\" cwoelb=\"0\" cxTyp=\"0\" "
      "cyTyp=\"0\" czTyp=\"0\" cmxTyp=\"0\" cmyTyp=\"0\" cmzTyp=\"0\" cwTyp=\"0\" />";
  const std::string field1 = "<field fieldNr=\"0\" length=\"6\">";
  std::string text = FileBytes(position_);
  const std::size_t at = text.find(support, text.find(field1));
  ASSERT_NE(at, std::string::npos);
  text.replace(at + support.size() - 3, 3, "><cz exp=\"nosuch*2\" /></support>");
  std::ofstream(position_, std::ios::binary) << text;

  RunEdit(position_, [&](ShippedWindow& w) {
    QTabBar* tabs = nullptr;
    const QStringList listed = JumpFromTheMessages(w, tabs);
    ASSERT_NE(tabs, nullptr);
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_TRUE(listed.first().contains(QStringLiteral("Lager 2"))) << listed.join('\n').toStdString();
    EXPECT_EQ(tabs->currentIndex(), 2);
    QWidget* grid = w.Control(26001);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), grid) << "the grid has the focus";
    // The dialog's Cz value (row Cz, column "Federwert"), copied.
    QString cz;
    w.OnNextDialog([&](QDialog& d) {
      if (QWidget* springs = w.Control(11042)) {
        w.ClickCell(springs, 0, 1);
        w.Key(Qt::Key_C, Qt::ControlModifier);
        cz = QApplication::clipboard()->text();
      }
      w.ClickButton(d, QStringLiteral("Abbrechen"));
      if (d.isVisible()) d.reject();
    });
    w.Key(Qt::Key_Space);
    ShippedWindow::Settle();
    EXPECT_EQ(cz.trimmed(), QStringLiteral("nosuch*2"));
  });
}

}  // namespace
}  // namespace grum::test
