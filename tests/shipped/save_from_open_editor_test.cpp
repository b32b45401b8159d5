// Ctrl+S typed while a cell's editor is still open saves what the editor
// holds, on every page whose tables the main window shows: the value is
// taken as Return would take it (on the entry row a new field or load), and
// the table keeps the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace save_from_open_editor {

std::string FileText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Road {
  const char* name;
  const char* example;
  int page;
  int grid;
  int down, right;     // the cell, from the first one
  const char* typed;   // with a decimal comma where the cell takes one
  const char* before;  // an attribute of the example
  const char* after;   // what it is saved as
};

TEST_F(ShippedTest, CtrlSFromAnOpenEditorSavesWhatItHolds) {
  const Road roads[] = {
      {"Feldlänge", "zweifeldtraeger.tkx", 2, 26001, 1, 1, "6,5", "length=\"6\"", "length=\"6.5\""},
      {"Bettungsziffer", "fundamentbalken.tkx", 3, 14296, 0, 6, "25000", "Bettungsziffer=\"20000\"",
       "Bettungsziffer=\"25000\""},
      {"Bettungsbreite", "fundamentbalken.tkx", 3, 14296, 0, 7, "95,5", "Bettungsbreite=\"80\"",
       "Bettungsbreite=\"95.5\""},
      {"Lastwert", "zweifeldtraeger.tkx", 4, 26008, 0, 6, "27,5", "val0=\"25\"", "val0=\"27.5\""},
      {"Einwirkung", "zweifeldtraeger.tkx", 4, 26009, 0, 1, "3", "lf=\"1\" einw=\"1\"", "lf=\"1\" einw=\"3\""},
      {"neues Feld", "zweifeldtraeger.tkx", 2, 26001, 3, 1, "4,5", "nFields=\"2\"", "nFields=\"3\""},
      {"neue Last", "zweifeldtraeger.tkx", 4, 26008, 4, 0, "2", "numOfLoads=\"4\"", "numOfLoads=\"5\""},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(r.name);
    position_ = Example(r.example);
    ASSERT_NE(FileText(position_).find(r.before), std::string::npos);
    ASSERT_EQ(FileText(position_).find(r.after), std::string::npos);
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(r.page);
      QWidget* grid = w.Control(r.grid);
      ASSERT_NE(grid, nullptr);
      w.ClickCell(grid, r.down, r.right);
      w.Type(QString::fromUtf8(r.typed));
      // The editor is open, nothing committed it yet.
      ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
      w.Key(Qt::Key_S, Qt::ControlModifier);
      ShippedWindow::Settle();
      EXPECT_EQ(QApplication::focusWidget(), grid) << "the keys go on to the table";
    });
    EXPECT_NE(FileText(position_).find(r.after), std::string::npos) << r.after;
  }
}

// F9 typed into the entry row's length: the calculation takes the new field,
// so the results saved afterwards belong to the input saved with them.
TEST_F(ShippedTest, F9FromAnOpenEditorCalculatesWhatItHolds) {
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(2);
    QWidget* grid = w.Control(26001);
    ASSERT_NE(grid, nullptr);
    w.ClickCell(grid, 3, 1);  // the entry row's length
    w.Type(QStringLiteral("4"));
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    w.Key(Qt::Key_F9);
    ShippedWindow::Settle();
    w.Save();
  });
  EXPECT_NE(FileText(position_).find("nFields=\"3\""), std::string::npos);
  std::string said;
  ASSERT_EQ(RunGrumProgram({QStringLiteral("info"), QString::fromStdString(position_)}, &said), 0) << said;
  EXPECT_NE(said.find("Ergebnisse: vorhanden; sie gehören zur Eingabe"), std::string::npos) << said;
}

}  // namespace save_from_open_editor
}  // namespace grum::test
