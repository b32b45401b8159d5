// Ctrl+V in a cell just clicked: a click opens the cell's editor at once, so
// the keys go to that editor. Lines or cells copied from a spreadsheet are
// no text for one cell: they are pasted into the table from that cell on,
// as with no editor open, never as one cell's text with its tabs and line
// breaks. A single value still goes into the editor as typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace paste_over_editor {

constexpr int kPageLoads = 4;
constexpr int kLoadGrid = 26008;

struct Load {
  int lc, ltype, node;
  std::string desc;
  double offset, length, val0;
  bool operator==(const Load&) const = default;
};

void PrintTo(const Load& l, std::ostream* os) {
  *os << "LF " << l.lc << " \"" << l.desc << "\" type " << l.ltype << " node " << l.node << " dx " << l.offset
      << " l " << l.length << " P " << l.val0;
}

std::vector<Load> Loads(const std::string& file) {
  const SavedPosition saved(file);
  const RElem loads = saved.At({"input", "loads"});
  std::vector<Load> out;
  for (int i = 0; i < RIDOZ_GetInt(loads, "numOfLoads"); ++i) {
    const RElem l = RIDOZ_FindFirstChild(loads, "load_" + std::to_string(i));
    out.push_back({RIDOZ_GetInt(l, "lc"), RIDOZ_GetInt(l, "ltype"), RIDOZ_GetInt(l, "node"),
                   RIDOZ_GetString(l, "desc"), RIDOZ_GetDouble(l, "offset"), RIDOZ_GetDouble(l, "length"),
                   RIDOZ_GetDouble(l, "val0")});
  }
  return out;
}

class PasteOverEditor : public ShippedTest {};

TEST_F(PasteOverEditor, CellsPastedIntoAClickedCellGoIntoTheTable) {
  // The two-span example's loads: 25 kN/m (LF 1) and 15 kN/m (LF 2, 3) over
  // each field of 6 m.
  const std::vector<Load> example = {{1, 0, 0, "", 0, 6, 25}, {1, 0, 1, "", 0, 6, 25},
                                     {2, 0, 0, "", 0, 6, 15}, {3, 0, 1, "", 0, 6, 15}};
  struct Case {
    const char* what;
    int down, right;  // the cell clicked: rows from the first load, columns from "LF"
    const char* clip;
    bool returnAfter;  // Return ends an edit still open
    std::vector<Load> loads;
  };
  std::vector<Load> twoMore = example;
  twoMore.push_back({2, 0, 0, "Last A", 0.5, 3, 12.5});
  twoMore.push_back({3, 0, 1, "Last B", 1, 2, 7.5});
  std::vector<Load> texts = example;
  texts[0].desc = "Neu A";
  texts[1].desc = "Neu B";
  std::vector<Load> value = example;
  value[0].val0 = 7.5;
  const Case cases[] = {
      {"two lines into the entry row", 4, 0,
       "2\tLast A\tGleichlast\t1 (x=0.00 m)\t0,5\t3\t12,5\r\n3\tLast B\tGleichlast\t2 (x=6.00 m)\t1\t2\t7,5\r\n",
       false, twoMore},
      {"a column of two texts", 0, 1, "Neu A\nNeu B\n", false, texts},
      {"one value into the editor", 0, 6, "7,5", true, value},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir_.file("einfuegen" + std::to_string(++n) + ".tkx");
    WriteFile(file, ReadFile(position_));
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kPageLoads);
      QWidget* grid = w.Control(kLoadGrid);
      ASSERT_NE(grid, nullptr);
      const QPoint at = w.ClickCell(grid, c.down, c.right);
      w.Click(grid, at);  // the click opens the cell's editor
      ASSERT_NE(QApplication::focusWidget(), grid) << "the clicked cell's editor is open";
      QApplication::clipboard()->setText(QString::fromUtf8(c.clip));
      w.Key(Qt::Key_V, Qt::ControlModifier);
      if (c.returnAfter) w.Key(Qt::Key_Return);
      w.Save();
    });
    EXPECT_EQ(Loads(file), c.loads);
  }
}

}  // namespace paste_over_editor
}  // namespace grum::test
