// The suite grid's Qt binding: tab-out through a real dialog, the real
// clipboard on a plain and a suite grid, context menus through the menu
// chooser, drag and drop through Qt's drop events, printing to a PDF, and
// the tree and combo-box bindings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <string>
#include <vector>

#include "commonui/core/menu_chooser_slot.h"
#include "grid/core/grid_ctrl.h"
#include "grid/core/zep_grid.h"
#include "grid/qt/grid_printer.h"
#include "grid/qt/grid_widget.h"
#include "grid/qt/qt_tree_access.h"
#include "grid/qt/suite_grid_widget.h"

namespace {

class LoggingSuiteGrid : public CZEPGridCtrl {
 public:
  void OnCellChanged(int row, int col, int type) override {
    log.push_back("OnCellChanged " + Cell(row, col) + " " + std::to_string(type));
  }
  void OnContextMenuCommand(int row, int col, UINT id) override {
    log.push_back("OnContextMenuCommand " + Cell(row, col) + " " + std::to_string(id));
  }
  static std::string Cell(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }
  std::vector<std::string> log;
};

QPoint CentreOf(const CGridCtrl& g, int row, int col) {
  CRect r;
  EXPECT_TRUE(g.GetCellRect(row, col, &r));
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Show(QWidget& w) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

std::string Clip() { return QApplication::clipboard()->text().toStdString(); }

CCellID Focus(const CZEPGridCtrl& g) { return g.CGridCtrl::GetFocusCell(); }

}  // namespace

TEST(SuiteGridWidget, TabsOutToTheDialogsControlsAndBack) {
  // before, a disabled edit, the title strip, the grid, a hidden edit, a
  // disabled check box, an empty edit, a button: Tab from the last cell goes
  // to the empty edit (an empty text field is a control like any other);
  // Shift+Tab from the first cell to "before". Disabled, hidden controls and
  // the title strip are passed over both ways.
  LoggingSuiteGrid grid;  // outlives the dialog's widgets
  grid.SetupGrid(3, 3, 1, 1);
  QDialog dlg;
  auto* layout = new QVBoxLayout(&dlg);
  auto* before = new QLineEdit("vor", &dlg);
  auto* disabledBefore = new QLineEdit("aus", &dlg);
  disabledBefore->setEnabled(false);
  grid.SetGroupTitle(1, "Gruppe");
  auto* gridWidget = new SuiteGridWidget(&grid, &dlg);
  GridWidget* strip = gridWidget->CreateTitleStrip(&dlg);
  auto* hiddenAfter = new QLineEdit("versteckt", &dlg);
  auto* disabledAfter = new QCheckBox("aus", &dlg);
  disabledAfter->setEnabled(false);
  auto* after = new QLineEdit(&dlg);
  auto* ok = new QPushButton("OK", &dlg);
  for (QWidget* w : std::initializer_list<QWidget*>{before, disabledBefore, strip, gridWidget, hiddenAfter,
                                                   disabledAfter, after, ok})
    layout->addWidget(w);
  QWidget::setTabOrder(before, disabledBefore);
  QWidget::setTabOrder(disabledBefore, strip);
  QWidget::setTabOrder(strip, gridWidget);
  QWidget::setTabOrder(gridWidget, hiddenAfter);
  QWidget::setTabOrder(hiddenAfter, disabledAfter);
  QWidget::setTabOrder(disabledAfter, after);
  QWidget::setTabOrder(after, ok);
  dlg.resize(400, 400);
  Show(dlg);
  hiddenAfter->hide();

  before->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), before);
  // Into the grid: its first editable cell.
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), gridWidget);
  EXPECT_EQ(Focus(grid), CCellID(1, 1));
  // Through the cells, then out of the last one.
  for (const CCellID& expected : {CCellID(1, 2), CCellID(2, 1), CCellID(2, 2)}) {
    QTest::keyClick(gridWidget, Qt::Key_Tab);
    EXPECT_EQ(Focus(grid), expected);
  }
  QTest::keyClick(gridWidget, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  EXPECT_FALSE(grid.IsValid(Focus(grid))) << "the grid shows no focus cell while it has no focus";

  // Back in from behind: the last cell.
  QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), gridWidget);
  EXPECT_EQ(Focus(grid), CCellID(2, 2));
  // Tab in the open editor of the last cell stores the text, then leaves.
  grid.log.clear();
  QTest::keyClick(gridWidget, Qt::Key_7);
  ASSERT_NE(gridWidget->EditorWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), after);
  EXPECT_EQ(grid.GetString(2, 2), "7");
  EXPECT_EQ(grid.log, std::vector<std::string>{"OnCellChanged 2,2 0"});
  QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), gridWidget);
  EXPECT_EQ(Focus(grid), CCellID(2, 2));
  for (const CCellID& expected : {CCellID(2, 1), CCellID(1, 2), CCellID(1, 1)}) {
    QTest::keyClick(gridWidget, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(grid), expected);
  }
  QTest::keyClick(gridWidget, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST(SuiteGridWidget, TabOrderPassesOverTitleStripsAndHiddenControls) {
  LoggingSuiteGrid grid;
  grid.SetupGrid(2, 2, 1, 1);
  QDialog dlg;
  auto* layout = new QVBoxLayout(&dlg);
  auto* before = new QLineEdit(&dlg);
  auto* marked = new QLineEdit(&dlg);  // a focusable control marked as title strip
  QtTabOrder::MarkTitleStrip(marked);
  auto* gridWidget = new SuiteGridWidget(&grid, &dlg);
  auto* hidden = new QLineEdit(&dlg);
  auto* after = new QLineEdit(&dlg);
  for (QWidget* w : std::initializer_list<QWidget*>{before, marked, gridWidget, hidden, after}) layout->addWidget(w);
  Show(dlg);
  hidden->hide();
  QtTabOrder& tabs = gridWidget->Tabs();
  const int self = tabs.Self(&grid);
  EXPECT_EQ(tabs.Widget(self), gridWidget);
  EXPECT_EQ(tabs.Widget(tabs.Next(self, false)), after);
  EXPECT_EQ(tabs.Widget(tabs.Next(self, true)), marked);
  EXPECT_TRUE(tabs.IsTitleStrip(tabs.Next(self, true)));
  EXPECT_EQ(tabs.GridOf(self), &grid);
  // The grid's in-place editor stands for the grid.
  gridWidget->setFocus();
  QApplication::processEvents();
  grid.SetFocusCell(1, 1);
  QTest::keyClick(gridWidget, Qt::Key_5);
  ASSERT_NE(gridWidget->EditorWidget(), nullptr);
  EXPECT_EQ(tabs.Handle(gridWidget->EditorWidget()), self);
  // Tab-out from the only cell goes past the strip backwards to "before".
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QTest::keyClick(gridWidget, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST(SuiteGridWidget, ClipboardCopiesAndPastesABlockOnAPlainGrid) {
  CGridCtrl grid(5, 5, 1, 1);
  const char* texts[2][2] = {{"a", "b"}, {"c", "2,5"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) grid.SetItemText(1 + r, 1 + c, texts[r][c]);
  GridWidget w(&grid);
  w.resize(400, 200);
  Show(w);
  grid.SetSelectedRange(1, 1, 2, 2);
  QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clip(), "a\tb\nc\t2,5");
  // Pasted at the selection's top left; a comma stays inside its cell.
  grid.SetSelectedRange(3, 3, 3, 3);
  QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(grid.GetItemText(3, 3), "a");
  EXPECT_EQ(grid.GetItemText(3, 4), "b");
  EXPECT_EQ(grid.GetItemText(4, 3), "c");
  EXPECT_EQ(grid.GetItemText(4, 4), "2,5");
  // Cut: the text on the clipboard, the cells empty.
  grid.SetSelectedRange(1, 1, 1, 2);
  QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Clip(), "a\tb");
  EXPECT_EQ(grid.GetItemText(1, 1), "");
  EXPECT_EQ(grid.GetItemText(1, 2), "");
  // Ctrl+Insert and Shift+Insert are copy and paste too.
  grid.SetSelectedRange(2, 1, 2, 1);
  QTest::keyClick(&w, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(Clip(), "c");
  grid.SetSelectedRange(1, 1, 1, 1);
  QTest::keyClick(&w, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(grid.GetItemText(1, 1), "c");
}

TEST(SuiteGridWidget, ClipboardPasteReachesTheCDoubleAndOnCellChanged) {
  LoggingSuiteGrid grid;
  grid.SetupGrid(3, 3, 1, 1);
  for (int r = 1; r < 3; ++r)
    for (int c = 1; c < 3; ++c) grid.SetPreDefCellType(r, c, CZEPGridCtrl::typeCDouble);
  SuiteGridWidget w(&grid);
  w.resize(400, 200);
  Show(w);
  grid.SelectCell(1, 1);
  grid.log.clear();
  QApplication::clipboard()->setText("2,5\t7\n-1\t1e3");
  QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(grid.GetCDouble(1, 1).GetValue(), 2.5);
  EXPECT_DOUBLE_EQ(grid.GetCDouble(1, 2).GetValue(), 7.0);
  EXPECT_DOUBLE_EQ(grid.GetCDouble(2, 1).GetValue(), -1.0);
  EXPECT_DOUBLE_EQ(grid.GetCDouble(2, 2).GetValue(), 1000.0);
  EXPECT_EQ(grid.log, (std::vector<std::string>{"OnCellChanged 1,1 7", "OnCellChanged 1,2 7", "OnCellChanged 2,1 7",
                                                "OnCellChanged 2,2 7"}));
  // Without a selection copy and cut act on the focus cell.
  grid.ResetSelectedRange();
  grid.SetFocusCell(2, 2);
  QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clip(), "1000");
  grid.SetFocusCell(1, 1);
  grid.log.clear();
  QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Clip(), "2.5");
  EXPECT_TRUE(grid.IsCellEmpty(1, 1));
  EXPECT_EQ(grid.log, std::vector<std::string>{"OnCellChanged 1,1 7"});
}

TEST(SuiteGridWidget, ContextMenuGoesThroughTheMenuChooser) {
  LoggingSuiteGrid grid;
  grid.SetupGrid(3, 3, 1, 1);
  grid.AddMenuItem("Zeile\\löschen", 4, 0);
  grid.AddMenuItem("Zeile\\einfügen", 5, 0);
  SuiteGridWidget w(&grid);
  w.resize(400, 200);
  Show(w);
  grum::ui::ScriptedMenuChooser chooser;
  chooser.Script(5);
  grum::ui::ScopedMenuChooser scope(&chooser);
  const QPoint at = CentreOf(grid, 2, 1);
  QTest::mouseClick(w.viewport(), Qt::RightButton, {}, at);
  ASSERT_EQ(chooser.Shown().size(), 1u);
  EXPECT_EQ(chooser.Shown()[0], "Zeile >\n  löschen [4]\n  einfügen [5]\n");
  // The menu opens at the click, in screen coordinates.
  EXPECT_EQ(QPoint(chooser.LastX(), chooser.LastY()), w.viewport()->mapToGlobal(at));
  EXPECT_EQ(grid.log, std::vector<std::string>{"OnContextMenuCommand 2,1 5"});
}

namespace {

// Delivers a drag's drop to a widget's viewport at a point, as Qt's drag loop
// would; onHover runs while the drag is over the target.
std::function<void()> onHover;
Qt::DropAction DropAt(QWidget* viewport, QPoint at, QDrag& drag, Qt::KeyboardModifiers mods = {}) {
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(at, actions, drag.mimeData(), Qt::LeftButton, mods);
  QApplication::sendEvent(viewport, &enter);
  if (!enter.isAccepted()) return Qt::IgnoreAction;
  QDragMoveEvent move(at, actions, drag.mimeData(), Qt::LeftButton, mods);
  QApplication::sendEvent(viewport, &move);
  if (!move.isAccepted()) return Qt::IgnoreAction;
  if (onHover) onHover();
  QDropEvent drop(QPointF(at), actions, drag.mimeData(), Qt::LeftButton, mods);
  QApplication::sendEvent(viewport, &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

void DragFrom(GridWidget& w, QPoint from, QPoint by) {
  QTest::mousePress(w.viewport(), Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(from + by), w.viewport()->mapToGlobal(QPointF(from + by)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.viewport(), &move);
}

}  // namespace

TEST(SuiteGridWidget, DragMovesCellsWithoutCuttingAnOverlappingDrop) {
  CGridCtrl grid(3, 5, 1, 1);
  grid.SetDragAndDrop(true);
  grid.SetItemText(1, 1, "a"), grid.SetItemText(1, 2, "b");
  GridWidget w(&grid);
  w.resize(500, 200);
  Show(w);
  grid.SetSelectedRange(1, 1, 1, 2);
  // The two cells one column to the right: (1,2) is both source and target.
  int drags = 0;
  w.SetDragRunner([&](QDrag& drag) {
    ++drags;
    EXPECT_EQ(drag.mimeData()->text().toStdString(), "a\tb");
    return DropAt(w.viewport(), CentreOf(grid, 1, 2), drag);
  });
  // The target cell is marked while the drag hovers over it, and only then.
  bool marked = false;
  onHover = [&] { marked = grid.GetItemState(1, 2) & GVIS_DROPHILITED; };
  DragFrom(w, CentreOf(grid, 1, 1), QPoint(QApplication::startDragDistance() + 5, 0));
  onHover = nullptr;
  EXPECT_TRUE(marked);
  EXPECT_FALSE(grid.GetItemState(1, 2) & GVIS_DROPHILITED);
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(grid.GetItemText(1, 1), "");
  EXPECT_EQ(grid.GetItemText(1, 2), "a") << "the dropped cell is not cut";
  EXPECT_EQ(grid.GetItemText(1, 3), "b");
  EXPECT_EQ(grid.GetMouseMode(), 0) << "the press ended with the drag";
  QTest::mouseRelease(w.viewport(), Qt::LeftButton, {}, CentreOf(grid, 1, 2));
}

TEST(SuiteGridWidget, DragToAnotherGridMovesOrCopiesWithCtrl) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;
    bool sourceKept;
  };
  const Case cases[] = {{"move", {}, false}, {"copy with Ctrl", Qt::ControlModifier, true}};
  for (const Case& c : cases) {
    CGridCtrl from(3, 3, 1, 1), to(3, 3, 1, 1);
    from.SetDragAndDrop(true), to.SetDragAndDrop(true);
    from.SetItemText(1, 1, "x"), from.SetItemText(2, 1, "y");
    GridWidget a(&from), b(&to);
    a.resize(300, 150), b.resize(300, 150);
    Show(a);
    b.show();
    from.SetSelectedRange(1, 1, 2, 1);
    a.SetDragRunner([&](QDrag& drag) { return DropAt(b.viewport(), CentreOf(to, 1, 2), drag, c.mods); });
    DragFrom(a, CentreOf(from, 1, 1), QPoint(0, QApplication::startDragDistance() + 5));
    EXPECT_EQ(to.GetItemText(1, 2), "x") << c.name;
    EXPECT_EQ(to.GetItemText(2, 2), "y") << c.name;
    EXPECT_EQ(from.GetItemText(1, 1), c.sourceKept ? "x" : "") << c.name;
    EXPECT_EQ(from.GetItemText(2, 1), c.sourceKept ? "y" : "") << c.name;
    QTest::mouseRelease(a.viewport(), Qt::LeftButton, {}, CentreOf(from, 1, 1));
  }
}

namespace {

// Pages of a PDF: its page objects ("/Type /Page", not "/Pages").
int PdfPageCount(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = f.readAll();
  static const QRegularExpression page(R"(/Type\s*/Page(?![a-zA-Z]))");
  int n = 0;
  for (auto it = page.globalMatch(QString::fromLatin1(bytes)); it.hasNext(); it.next()) ++n;
  return n;
}

}  // namespace

TEST(GridPrinter, LongGridGivesThreePdfPagesAndAWideOneColumnBands) {
  // A4 with 10 mm margins: a paint area of 190 × 277 mm, i.e. 718 × 1046
  // grid pixels at 96 to the inch. Rows of 20 px under a 20 px header leave,
  // after a footer of two text lines (under 60 px), 48 to 51 rows a page:
  // 120 rows make three pages whatever the font.
  struct Case {
    const char* name;
    int cols;
    int colWidth;
    int pages;
  };
  // Wide: 4 columns of 300 px beside a fixed 50 px one: 668 px per band, two
  // columns each, so two bands of the three row pages.
  const Case cases[] = {{"long", 2, 200, 3}, {"long and wide", 5, 300, 6}};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Case& c : cases) {
    CGridCtrl grid(121, c.cols, 1, 1);
    grid.SetColumnWidth(0, 50);
    for (int col = 1; col < c.cols; ++col) grid.SetColumnWidth(col, c.colWidth);
    for (int r = 0; r < 121; ++r) {
      grid.SetRowHeight(r, 20);
      grid.SetItemText(r, 0, std::to_string(r));
    }
    const QString path = dir.filePath(QString::fromLatin1(c.name) + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
    EXPECT_EQ(PrintGrid(grid, printer, QApplication::font()), c.pages) << c.name;
    EXPECT_EQ(PdfPageCount(path), c.pages) << c.name;
  }
}

TEST(GridQtBindings, TreePathsAndComboBoxFill) {
  QTreeWidget tree;
  QtTreeAccess access(&tree);
  TreeItem item = 0;
  ASSERT_TRUE(InsertTreeItemByPath(item, "Lasten\\Eigengewicht", access, 0, false));
  ASSERT_TRUE(InsertTreeItemByPath(item, "Lasten\\Verkehr", access, 0, false));
  ASSERT_TRUE(InsertTreeItemByPath(item, "Material", access, 0, false));
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_EQ(tree.topLevelItem(0)->text(0).toStdString(), "Lasten");
  EXPECT_EQ(tree.topLevelItem(1)->text(0).toStdString(), "Material");
  ASSERT_EQ(tree.topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(tree.topLevelItem(0)->child(1)->text(0).toStdString(), "Verkehr");
  // Inserting a path again gives the item that is there.
  TreeItem again = 0;
  ASSERT_TRUE(InsertTreeItemByPath(again, "lasten\\verkehr", access, 0, true));
  EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(access.Item(again), tree.topLevelItem(0)->child(1));
  TreeItem selected = 0;
  ASSERT_TRUE(SelectTreeItemByPath(selected, "Lasten\\Eigengewicht", access, false));
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0)->child(0));
  std::string path;
  GetTreeItemPath(path, selected, access);
  EXPECT_EQ(path, "Lasten\\Eigengewicht");
  // Items the tree deletes lose their numbers, children included.
  const TreeItem lasten = access.Parent(selected);
  delete tree.takeTopLevelItem(0);
  EXPECT_EQ(access.Item(selected), nullptr);
  EXPECT_EQ(access.Item(lasten), nullptr);
  EXPECT_EQ(access.Text(selected), "");
  EXPECT_EQ(access.NextSibling(selected), 0);
  EXPECT_EQ(access.Text(access.FirstChild(0)), "Material");

  QComboBox box;
  box.addItem("alt");
  KeyedValueTable table;
  table.Add(1, "frei"), table.Add(2, "gelenkig"), table.Add(3, "eingespannt");
  QtComboBoxTarget target(&box);
  keyedcells::FillComboBox(table, &target, 2);
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.itemText(0).toStdString(), "frei");
  EXPECT_EQ(box.currentText().toStdString(), "eingespannt");
}

TEST(SuiteGridWidget, AClickEntersAtTheClickedCellAndTypingCommitsOnce) {
  LoggingSuiteGrid grid;
  grid.SetupGrid(3, 3, 1, 1);
  grid.SetPreDefCellType(1, 1, CZEPGridCtrl::typeCDouble);
  grid.SetPreDefCellType(1, 2, CZEPGridCtrl::typeCDouble);
  QDialog dlg;
  auto* layout = new QVBoxLayout(&dlg);
  auto* before = new QLineEdit(&dlg);
  auto* w = new SuiteGridWidget(&grid, &dlg);
  layout->addWidget(before);
  layout->addWidget(w);
  dlg.resize(400, 300);
  Show(dlg);
  before->setFocus();
  QApplication::processEvents();
  // A click from another control enters at the clicked cell, not the first
  // one, and (suite grids edit on a single click) opens its editor.
  QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, CentreOf(grid, 1, 2));
  EXPECT_EQ(Focus(grid), CCellID(1, 2));
  QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, CentreOf(grid, 1, 1));
  EXPECT_EQ(Focus(grid), CCellID(1, 1));
  ASSERT_NE(w->EditorWidget(), nullptr);
  ASSERT_TRUE(w->isAncestorOf(QApplication::focusWidget()));
  grid.log.clear();
  // "2,5" typed: the comma is a decimal separator; one commit.
  QTest::keyClicks(QApplication::focusWidget(), "2,5");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(grid.GetCDouble(1, 1).GetValue(), 2.5);
  EXPECT_EQ(grid.log, std::vector<std::string>{"OnCellChanged 1,1 7"});
  // Entering the cell's editor again and leaving it unchanged writes nothing.
  if (w->EditorWidget()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  grid.log.clear();
  QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, CentreOf(grid, 1, 1));
  ASSERT_NE(w->EditorWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_TRUE(grid.log.empty()) << grid.log.front();
  EXPECT_DOUBLE_EQ(grid.GetCDouble(1, 1).GetValue(), 2.5);
  EXPECT_EQ(Focus(grid), CCellID(1, 2));
}

// A right click over the open cell editor shows the grid's menu for that
// cell, not the editor's own.
TEST(SuiteGridWidget, ARightClickOverTheEditorIsTheGridsContextMenu) {
  LoggingSuiteGrid grid;
  grid.SetupGrid(3, 3, 1, 1);
  grid.SetPreDefCellType(2, 1, CZEPGridCtrl::typeCDouble);
  grid.AddMenuItem("Zeile löschen", 4, 0);
  SuiteGridWidget w(&grid);
  w.resize(400, 200);
  Show(w);
  grum::ui::ScriptedMenuChooser chooser;
  chooser.Script(4);
  grum::ui::ScopedMenuChooser scope(&chooser);
  QTest::mouseClick(w.viewport(), Qt::LeftButton, {}, CentreOf(grid, 2, 1));
  QTest::keyClick(&w, '5');
  QWidget* editor = w.EditorWidget();
  ASSERT_NE(editor, nullptr);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 3), editor->mapToGlobal(QPoint(3, 3)));
  QApplication::sendEvent(editor, &menu);
  ASSERT_EQ(chooser.Shown().size(), 1u);
  EXPECT_EQ(grid.log.back(), "OnContextMenuCommand 2,1 4");
}

// Another window taking the focus leaves the grid's focus cell; coming back
// finds it, not the first cell.
TEST(SuiteGridWidget, TheFocusCellIsKeptWhileAnotherWindowHasTheFocus) {
  LoggingSuiteGrid grid;
  grid.SetupGrid(4, 3, 1, 1);
  QDialog dlg;
  auto* layout = new QVBoxLayout(&dlg);
  auto* w = new SuiteGridWidget(&grid, &dlg);
  layout->addWidget(new QLineEdit(&dlg));
  layout->addWidget(w);
  dlg.resize(400, 300);
  Show(dlg);
  QTest::mouseClick(w->viewport(), Qt::LeftButton, {}, CentreOf(grid, 3, 2));
  ASSERT_EQ(Focus(grid), CCellID(3, 2));
  QWidget other;
  auto* otherEdit = new QLineEdit(&other);
  (void)otherEdit;
  Show(other);
  otherEdit->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Focus(grid), CCellID(3, 2));
  Show(dlg);
  w->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Focus(grid), CCellID(3, 2));
}

// A combo cell opens with its list dropped down.
TEST(SuiteGridWidget, AComboCellOpensDroppedDown) {
  LoggingSuiteGrid grid;
  grid.SetupGrid(3, 3, 1, 1);
  grid.SetPreDefCellType(1, 1, CZEPGridCtrl::typeDropList);
  const std::vector<std::string> options = {"oben", "unten"};
  grid.SetComboOptions(1, 1, &options);
  SuiteGridWidget w(&grid);
  w.resize(400, 200);
  Show(w);
  QTest::mouseClick(w.viewport(), Qt::LeftButton, {}, CentreOf(grid, 1, 1));
  if (!w.EditorWidget()) QTest::mouseClick(w.viewport(), Qt::LeftButton, {}, CentreOf(grid, 1, 1));
  auto* combo = qobject_cast<QComboBox*>(w.EditorWidget());
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->view()->isVisible());
  combo->hidePopup();
}
