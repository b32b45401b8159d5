#include "doceditor/qt/vesk_grid_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "commonui/core/file_dialogs.h"
#include "commonui/core/menu_chooser_slot.h"
#include "commonui/core/menu_tree.h"
#include "tests/support/qt/qt_support.h"
#include "tests/support/testsupport.h"

namespace grum::doceditor::qt {
namespace {

std::vector<CRtfTableRow> Table(int rows, const std::vector<int>& widths) {
  CVeskTableProp prop;
  prop.nRow = rows;
  prop.nCol = static_cast<int>(widths.size());
  prop.colWidths = widths;
  std::vector<CRtfTableRow> out;
  NewTableText(prop, out);
  return out;
}

void Type(VeskGridDlg& d, int id, const QString& text) {
  auto* e = d.ItemAs<QLineEdit>(id);
  ASSERT_NE(e, nullptr) << id;
  e->selectAll();
  QTest::keyClicks(e, text);
}

void Click(VeskGridDlg& d, int id) {
  auto* b = d.ItemAs<QPushButton>(id);
  ASSERT_NE(b, nullptr) << id;
  QTest::mouseClick(b, Qt::LeftButton);
}

TEST(VeskGridDlg, CountsAndWidthThroughTheControls) {
  grum::test::RecordMessages messages;
  auto rows = Table(3, {3000, 3000, 3071});  // 9071 twips = 16 cm
  VeskGridDlg d(rows, 3, 3);
  EXPECT_EQ(d.windowTitle(), QString("Tabelle"));
  EXPECT_EQ(d.ItemAs<QLabel>(VeskGridDlg::kIdWidthCaption)->text(), QString::fromUtf8("Aktuell: 16.0 cm ändern auf:"));
  Type(d, VeskGridDlg::kIdRows, "5");
  Type(d, VeskGridDlg::kIdCols, "4");
  Click(d, VeskGridDlg::kIdApplyCounts);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4].nStart, -1);
  // A fourth column 1 cm (567 twips) beyond 9071.
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{3000, 6000, 9071, 9638}));
  EXPECT_EQ(d.Rows(), 5);
  EXPECT_EQ(d.Cols(), 4);

  // 8 cm = 4535 twips, all columns alike: 3000 × 4535 / 9638 = 1411.6 → 1411.
  Type(d, VeskGridDlg::kIdNewWidth, "8");
  d.ItemAs<QComboBox>(VeskGridDlg::kIdWidthRule)->setCurrentIndex(0);
  Click(d, VeskGridDlg::kIdApplyWidth);
  EXPECT_EQ(rows[2].aCellRight.front(), 1411);
  EXPECT_EQ(rows[2].aCellRight.back(), 4535);
  EXPECT_EQ(d.ItemAs<QLabel>(VeskGridDlg::kIdWidthCaption)->text(), QString::fromUtf8("Aktuell: 8.0 cm ändern auf:"));

  // The first column is too narrow to give 7 cm away.
  Type(d, VeskGridDlg::kIdNewWidth, "1");
  d.ItemAs<QComboBox>(VeskGridDlg::kIdWidthRule)->setCurrentIndex(1);
  Click(d, VeskGridDlg::kIdApplyWidth);
  EXPECT_EQ(messages.texts(),
            (std::vector<std::string>{"Die erste Spalte ist zu schmal für die gewünschte Änderung"}));
  EXPECT_EQ(rows[2].aCellRight.back(), 4535);
}

// A column count beyond what a table row takes is refused as a row count
// beyond the bound is: told, set back to the most, nothing changed (99999
// columns made the sketch lay its labels out for hours).
TEST(VeskGridDlg, AColumnCountBeyondWhatARowTakesIsRefused) {
  grum::test::RecordMessages messages;
  auto rows = Table(2, {1000, 2000, 3000});
  VeskGridDlg d(rows, 3, 2);
  Type(d, VeskGridDlg::kIdCols, "99999");
  Click(d, VeskGridDlg::kIdApplyCounts);
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Eine Tabelle hat höchstens 63 Spalten."}));
  EXPECT_EQ(rows[0].nCells, 3);
  EXPECT_EQ(d.ItemAs<QLineEdit>(VeskGridDlg::kIdCols)->text(), QString("63"));
  Click(d, VeskGridDlg::kIdApplyCounts);
  EXPECT_EQ(rows[1].nCells, 63);
  // 60 new columns of 1 cm (567 twips) beyond 6000.
  EXPECT_EQ(rows[1].aCellRight.back(), 6000 + 60 * 567);
  EXPECT_EQ(d.Cols(), 63);
  // A column split beyond the bound is refused alike.
  d.ColumnCommand(3000 + 1);
  EXPECT_EQ(messages.texts(), (std::vector<std::string>(2, "Eine Tabelle hat höchstens 63 Spalten.")));
  EXPECT_EQ(rows[0].nCells, 63);
}

TEST(VeskGridDlg, SketchPicksSplitsDeletesAndDrags) {
  grum::test::RecordMessages messages;
  auto rows = Table(2, {1001, 2000});
  VeskGridDlg d(rows, 2, 2);
  d.resize(500, 300);
  ASSERT_TRUE(grum::test::ShowAndExpose(&d));
  TableSketch* s = d.Sketch();
  if (const char* shot = std::getenv("GRUM_SCREENSHOT_DIR")) d.grab().save(QString(shot) + "/vesk_grid_dlg_start.png");
  const double y = 15;
  // A click in the first column picks it; its menu splits it: 501 | 500.
  grum::ui::ScriptedMenuChooser chooser;
  grum::ui::ScopedMenuChooser scoped(&chooser);
  chooser.Script(2001);
  const QPoint inFirst(static_cast<int>((s->EdgeX(0) + s->EdgeX(1001)) / 2), static_cast<int>(y));
  QTest::mouseClick(s, Qt::RightButton, {}, inFirst);
  ASSERT_EQ(chooser.Shown().size(), 1u);
  EXPECT_NE(chooser.Shown()[0].find("Spalte einfügen LINKS [2001]"), std::string::npos);
  EXPECT_EQ(rows[1].aCellRight, (std::vector<int>{501, 1001, 3001}));
  EXPECT_EQ(d.Cols(), 3);

  // The border between columns 2 and 3 (id n + 2 = 5) dragged 1 cm to the right: 1001 + 567.
  const QPoint border(static_cast<int>(std::lround(s->EdgeX(1001))), static_cast<int>(y));
  EXPECT_EQ(s->IdAt(border), 5);
  const double px = s->Scale();
  QTest::mousePress(s, Qt::LeftButton, {}, border);
  QMouseEvent move(QEvent::MouseMove, QPointF(border.x() + px, y), s->mapToGlobal(QPointF(border.x() + px, y)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(s, &move);
  QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(static_cast<int>(border.x() + px), static_cast<int>(y)));
  EXPECT_NEAR(rows[0].aCellRight[1], 1001 + 567, 3);
  EXPECT_EQ(rows[0].aCellRight[1], rows[1].aCellRight[1]);

  // Deleting down to one column; the last one is refused.
  d.Pick(1);
  d.ColumnCommand(1001);
  d.ColumnCommand(1001);
  EXPECT_EQ(rows[0].nCells, 1);
  d.ColumnCommand(1001);
  EXPECT_EQ(rows[0].nCells, 1);
  EXPECT_EQ(messages.count(), 1u);
  const QImage img = d.grab().toImage();
  EXPECT_TRUE(grum::test::HasContent(img));
  if (const char* shot = std::getenv("GRUM_SCREENSHOT_DIR")) img.save(QString(shot) + "/vesk_grid_dlg.png");
}

TEST(VeskGridDlg, TemplatesAskBeforeOverwriting) {
  grum::test::PrivateHome home;
  grum::test::RecordMessages messages;
  grum::ui::ScriptedFileDialogs files;
  grum::ui::ScopedFileDialogs scoped(&files);
  const std::string path = (home.path() / "zwei.ttp").string();
  auto rows = Table(2, {1000, 2000});
  VeskGridDlg d(rows, 2, 2);
  files.Script(path);
  Click(d, VeskGridDlg::kIdSaveTemplate);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(files.Requests()[0].save);
  EXPECT_NE(files.Requests()[0].folder.find("Tabellenvorlagen"), std::string::npos);
  const std::string saved = grum::test::ReadFile(path);

  // Saving over it asks; "No" keeps the file.
  d.ColumnCommand(3001);
  files.Script(path);
  messages.sink().Script(IDNO);
  Click(d, VeskGridDlg::kIdSaveTemplate);
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Die angegebene Datei existiert bereits. Überschreiben?"}));
  EXPECT_EQ(grum::test::ReadFile(path), saved);

  // Loading gives every row the template's columns.
  files.Script(path);
  Click(d, VeskGridDlg::kIdLoadTemplate);
  EXPECT_EQ(rows[0].aCellRight, (std::vector<int>{1000, 3000}));
  EXPECT_EQ(rows[1].nCells, 2);
  EXPECT_EQ(d.ItemAs<QLineEdit>(VeskGridDlg::kIdCols)->text(), QString("2"));
}

}  // namespace
}  // namespace grum::doceditor::qt
