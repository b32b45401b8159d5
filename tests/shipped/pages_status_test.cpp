// What the window says and shows on its own: the results page of a copy
// never calculated calculates, and the status line says so with the time;
// the bedding table's entry row stays empty, as the other tables show theirs,
// so it never reads as a section.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include "services/settings/regsettings.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace {

constexpr int kStatusResultsPage = 5;
constexpr int kStatusBettPage = 3;
constexpr int kStatusBettGrid = 14296;
constexpr int kStatusSystemPage = 2;
constexpr int kStatusSystemGrid = 26001;

QString StatusText(ShippedWindow& w) {
  for (QLabel* label : w.Window()->statusBar()->findChildren<QLabel*>())
    if (label->isVisible() && !label->text().isEmpty()) return label->text();
  return {};
}

// The position without its results, as a copy whose results were never written.
void DropResults(const std::string& file) {
  const RDoc d = RIDOZ_OpenDoc(file);
  ASSERT_NE(d, 0);
  const RElem root = RIDOZ_GetRootElement(d);
  for (const char* name : {"result", "results"})
    while (const RElem e = RIDOZ_FindFirstChild(root, name)) RIDOZ_DeleteElement(e);
  ASSERT_TRUE(RIDOZ_SaveDoc(d));
  RIDOZ_CloseDoc(d);
}

using ShippedStatusTest = ShippedTest;

TEST_F(ShippedStatusTest, TheResultsPageSaysThatItCalculatedAndHowLong) {
  DropResults(position_);
  RunEdit(position_, [&](ShippedWindow& w) {
    EXPECT_TRUE(StatusText(w).startsWith(QStringLiteral("Geöffnet: "))) << StatusText(w).toStdString();
    w.ShowPage(kStatusResultsPage);
    const QString said = StatusText(w);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Berechnet in (unter )?\\d+,\\d\\d s\\.$")).match(said).hasMatch())
        << said.toStdString();
    // Back and again: nothing changed, the results stand.
    w.ShowPage(0);
    w.ShowPage(kStatusResultsPage);
    EXPECT_EQ(StatusText(w), QStringLiteral("Eingabe unverändert seit der letzten Berechnung; die Ergebnisse gelten."));
  });
}

// "die Ergebnisse gelten" follows the input: a committed change of a field's
// length and the page switches after it no longer say so.
TEST_F(ShippedStatusTest, TheStatusLineFollowsTheInputAfterACalculation) {
  const QString unchanged = QStringLiteral("Eingabe unverändert seit der letzten Berechnung; die Ergebnisse gelten.");
  const QString changed =
      QStringLiteral("Eingabe geändert seit der letzten Berechnung; die Ergebnisse gelten nicht mehr.");
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kStatusResultsPage);
    w.ShowPage(0);
    w.ShowPage(kStatusResultsPage);
    ASSERT_EQ(StatusText(w), unchanged);
    // Switching pages changes no input: the results still hold.
    w.ShowPage(kStatusSystemPage);
    EXPECT_EQ(StatusText(w), unchanged);
    QWidget* sys = w.Control(kStatusSystemGrid);
    ASSERT_NE(sys, nullptr);
    w.ClickCell(sys, 1, 1);  // field 1's length
    w.Type(QStringLiteral("6.5"));
    w.Key(Qt::Key_Return);
    EXPECT_EQ(StatusText(w).toStdString(), changed.toStdString()) << "after the commit";
    w.ShowPage(0);
    EXPECT_EQ(StatusText(w).toStdString(), changed.toStdString()) << "after a page switch";
    // Calculated again, the results hold once more.
    w.ShowPage(kStatusResultsPage);
    EXPECT_NE(StatusText(w), changed);
    EXPECT_NE(StatusText(w), unchanged);
  });
}

// A save is said until the position changes again: every later edit, the
// first or one after an earlier change, leaves a status that does not call
// the position saved; looking at another page changes nothing.
TEST_F(ShippedStatusTest, TheStatusNeverCallsAChangedPositionSaved) {
  struct Case {
    const char* what;
    bool editBeforeSave;
    const char* typed;  // into field 1's length after the save; nullptr: a page switch only
  };
  const Case cases[] = {
      {"edit after the save", false, "6.5"},
      {"edit after an edit and the save", true, "7"},
      {"page switch after the save", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Example("zweifeldtraeger.tkx");
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kStatusSystemPage);
      QWidget* sys = w.Control(kStatusSystemGrid);
      ASSERT_NE(sys, nullptr);
      if (c.editBeforeSave) {
        w.ClickCell(sys, 2, 1);  // field 2's length
        w.Type(QStringLiteral("6.5"));
        w.Key(Qt::Key_Down);  // Return would go on to the section's cell and open its dialog
      }
      w.Save();
      ASSERT_TRUE(StatusText(w).startsWith(QStringLiteral("Gespeichert: "))) << StatusText(w).toStdString();
      if (c.typed) {
        w.ClickCell(sys, 1, 1);
        w.Type(QString::fromUtf8(c.typed));
        w.Key(Qt::Key_Return);
        EXPECT_FALSE(StatusText(w).contains(QStringLiteral("Gespeichert"))) << StatusText(w).toStdString();
      } else {
        w.ShowPage(0);
        EXPECT_TRUE(StatusText(w).startsWith(QStringLiteral("Gespeichert: "))) << StatusText(w).toStdString();
      }
    });
  }
}

// A change made through a window of its own (the table's menu, a dialog's
// OK) leaves no status that calls the position saved either.
TEST_F(ShippedStatusTest, AChangeThroughAMenuEndsTheSavedStatus) {
  const std::string file = Example("zweifeldtraeger.tkx");
  RunEdit(file, [&](ShippedWindow& w) {
    w.ShowPage(kStatusSystemPage);
    QWidget* sys = w.Control(kStatusSystemGrid);
    ASSERT_NE(sys, nullptr);
    const QPoint at = w.ClickCell(sys, 1, 0);
    w.Save();
    ASSERT_TRUE(StatusText(w).startsWith(QStringLiteral("Gespeichert: "))) << StatusText(w).toStdString();
    EXPECT_TRUE(w.ContextMenu(sys, at, {QStringLiteral("Feld kopieren")}).chosen);
    QTest::qWait(200);  // the status follows once the menu's command is done
    EXPECT_FALSE(StatusText(w).contains(QStringLiteral("Gespeichert"))) << StatusText(w).toStdString();
  });
}

// Ctrl+Z in the load table after a save takes back a change the file holds:
// the status stops calling the position saved, whichever of the two keys is
// let go first (many let go of Ctrl before the letter).
TEST_F(ShippedStatusTest, CtrlZAfterASaveEndsTheSavedStatus) {
  constexpr int kLoadsPage = 4, kLoadGrid = 26008, kColP = 6;
  for (const bool ctrlFirst : {false, true}) {
    SCOPED_TRACE(ctrlFirst ? "Ctrl let go before Z" : "Z let go before Ctrl");
    const std::string file = Example("zweifeldtraeger.tkx");
    RunEdit(file, [&](ShippedWindow& w) {
      w.ShowPage(kLoadsPage);
      QWidget* grid = w.Control(kLoadGrid);
      ASSERT_NE(grid, nullptr);
      w.ClickCell(grid, 1, kColP);  // the second load's P
      w.Type(QStringLiteral("30"));
      w.Key(Qt::Key_Return);
      w.Key(Qt::Key_Escape);
      w.Key(Qt::Key_S, Qt::ControlModifier);
      ASSERT_TRUE(StatusText(w).startsWith(QStringLiteral("Gespeichert: "))) << StatusText(w).toStdString();
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      // The modifiers as the window system gives them: the state before the
      // key (Qt's key event takes a Ctrl key's own bit out again).
      QTest::keyPress(focus, Qt::Key_Control, Qt::NoModifier);
      QTest::keyPress(focus, Qt::Key_Z, Qt::ControlModifier);
      if (ctrlFirst) {
        QTest::keyRelease(focus, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyRelease(focus, Qt::Key_Z, Qt::NoModifier);
      } else {
        QTest::keyRelease(focus, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyRelease(focus, Qt::Key_Control, Qt::ControlModifier);
      }
      ShippedWindow::Settle();
      EXPECT_FALSE(StatusText(w).contains(QStringLiteral("Gespeichert"))) << StatusText(w).toStdString();
    });
    // Taken back in the window only: the file still holds the saved value.
    const SavedPosition saved(file);
    EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(saved.At({"input", "loads", "load_1"}), "val0"), 30.0);
  }
}

// With the pre-text editor, letters typed into the text change the position
// at once: after a save, typing leaves no status that calls it saved, even
// before a key that ends an edit in a table (Return, an arrow, Ctrl).
TEST_F(ShippedStatusTest, TypingIntoThePreTextEditorEndsTheSavedStatus) {
  const int before = GlobalSettings().GetInt("", "bVesk", 0);
  GlobalSettings().SetInt("", "bVesk", 1);
  const std::string file = Example("zweifeldtraeger.tkx");
  RunEdit(file, [&](ShippedWindow& w) {
    w.ShowPage(0);
    QTextEdit* text = nullptr;
    for (QTextEdit* e : w.Window()->findChildren<QTextEdit*>())
      if (e->isVisible() && !e->isReadOnly()) text = e;
    ASSERT_NE(text, nullptr);
    w.Save();
    ASSERT_TRUE(StatusText(w).startsWith(QStringLiteral("Gespeichert: "))) << StatusText(w).toStdString();
    w.Click(text->viewport(), QPoint(20, 12));
    w.Type(QStringLiteral("abc"));
    QTest::qWait(600);  // the status follows a pause in typing
    EXPECT_FALSE(StatusText(w).contains(QStringLiteral("Gespeichert"))) << StatusText(w).toStdString();
  });
  GlobalSettings().SetInt("", "bVesk", before);
}

// Pixels of text (dark) inside a cell, its frame and a list's arrow left out.
int InkIn(QWidget* grid, const QRect& cell) {
  const QImage img = grid->grab(cell.adjusted(4, 4, -24, -4)).toImage();
  int ink = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 100) ++ink;
  return ink;
}

// On the foundation beam (one bedding section) the entry row below the
// section shows no number, no nodes and no soil button text; the section's
// row shows them, so the measure sees text where there is some.
TEST_F(ShippedStatusTest, TheBeddingEntryRowIsEmpty) {
  const std::string file = Example("fundamentbalken.tkx");
  RunEdit(file, [&](ShippedWindow& w) {
    w.ShowPage(kStatusBettPage);
    QWidget* grid = w.Control(kStatusBettGrid);
    ASSERT_NE(grid, nullptr);
    // The entry row's cells, found by walking it from its first cell (a
    // walk that ends on no check box, which a click would tick).
    struct Cell {
      const char* what;
      QRect rect;
    };
    std::vector<Cell> cells;
    for (const auto& [what, right] : {std::pair{"Boden", 5}, {"Ende", 3}, {"Start", 2}, {"Nummer", 0}}) {
      w.ClickCell(grid, 1, right);
      cells.push_back({what, w.FocusCell(grid)});
    }
    // The section's row, while the focus is on the entry row.
    for (const Cell& c : cells)
      EXPECT_GT(InkIn(grid, c.rect.translated(0, -c.rect.height())), 5) << c.what;
    w.ClickCell(grid, 0, 0);
    for (const Cell& c : cells) EXPECT_EQ(InkIn(grid, c.rect), 0) << c.what;
  });
}

}  // namespace
}  // namespace grum::test
