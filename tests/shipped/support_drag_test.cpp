// A support dragged with the mouse in the preview's drawing of `grum edit`
// as shipped is a change of the field lengths as one typed into the system
// table: loads the shorter field leaves past the beam's end are named in the
// same question, cut on "Ja", and the drag is taken back on "Nein". Either
// way the saved position calculates. A load dragged there is judged as one
// typed into the load table, which shows where it stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/shipped/screen_grab.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace support_drag {

constexpr int kPageSystem = 2;
constexpr int kPreview2D = 3500;

struct Saved {
  std::vector<double> lengths;
  std::vector<std::string> loads;  // "t<type> n<node> o<offset> l<length> v<val0>"
  struct Reach {
    int node;
    double end;  // offset + length, m
  };
  std::vector<Reach> reach;
};

Saved Read(const std::string& file) {
  const SavedPosition saved(file);
  Saved s;
  const RElem system = saved.At({"input", "system"});
  for (RElem f = RIDOZ_FindFirstChild(system, "field"); f; f = RIDOZ_FindNextChild(f, "field"))
    if (RIDOZ_GetInt(f, "fieldNr") >= 0) s.lengths.push_back(RIDOZ_GetDouble(f, "length"));
  const RElem loads = saved.At({"input", "loads"});
  for (int i = 0; i < RIDOZ_GetInt(loads, "numOfLoads"); ++i) {
    const RElem l = RIDOZ_FindFirstChild(loads, "load_" + std::to_string(i));
    char buf[200];
    std::snprintf(buf, sizeof buf, "t%d n%d o%g l%g v%g", RIDOZ_GetInt(l, "ltype"), RIDOZ_GetInt(l, "node"),
                  RIDOZ_GetDouble(l, "offset"), RIDOZ_GetDouble(l, "length"), RIDOZ_GetDouble(l, "val0"));
    s.loads.emplace_back(buf);
    s.reach.push_back({RIDOZ_GetInt(l, "node"), RIDOZ_GetDouble(l, "offset") + RIDOZ_GetDouble(l, "length")});
  }
  return s;
}

// The most negative moment `grum calc` reports ("Moment [kNm]: ... min -253.125 ...").
std::optional<double> MinMoment(const std::string& out) {
  std::size_t at = out.find("Moment [");
  if (at == std::string::npos) return std::nullopt;
  at = out.find("min", at);
  if (at == std::string::npos) return std::nullopt;
  return std::strtod(out.c_str() + at + 3, nullptr);
}

// The beam as the view shows it: the first band of rows filled with its
// grey (the dimension lines below are thin and grey too), in view pixels.
struct Beam {
  int left = -1, right = -1, bottom = -1;
};
Beam FindBeam(const QImage& shown) {
  Beam b;
  bool inBand = false;
  for (int y = 0; y < shown.height(); ++y) {
    int count = 0, left = -1, right = -1;
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb c = shown.pixel(x, y);
      if (qRed(c) != 128 || qGreen(c) != 128 || qBlue(c) != 128) continue;
      ++count;
      if (left < 0) left = x;
      right = x;
    }
    if (count > shown.width() / 3) {
      inBand = true;
      b.left = b.left < 0 ? left : std::min(b.left, left);
      b.right = std::max(b.right, right);
      b.bottom = y;
    } else if (inBand) {
      break;
    }
  }
  return b;
}

// Drags the beam's end support `metres` to the left (the beam `beam` m
// long in the drawing) in a few moves, pressing on the black symbol under it.
void DragEndSupport(QWidget* view, double metres, double beamLength) {
  const QImage shown = OnScreenImage(view);
  ASSERT_FALSE(shown.isNull());
  const Beam beam = FindBeam(shown);
  ASSERT_GT(beam.right - beam.left, 100) << "the beam is drawn";
  int y = -1;
  for (int dy = 1; dy < 30 && beam.bottom + dy < shown.height(); ++dy)
    if (qGray(shown.pixel(beam.right, beam.bottom + dy)) < 60) y = beam.bottom + dy;
  ASSERT_GT(y, 0) << "the support's symbol under the beam's end";
  QWidget* top = view->window();
  QWindow* win = top->windowHandle();
  ASSERT_NE(win, nullptr);
  const QPoint from = view->mapTo(top, QPoint(beam.right, y));
  const int dx = static_cast<int>(metres / beamLength * (beam.right - beam.left));
  QTest::mousePress(win, Qt::LeftButton, {}, from);
  ShippedWindow::Settle();
  constexpr int kMoves = 6;
  for (int i = 1; i <= kMoves; ++i) {
    QTest::mouseMove(win, from - QPoint(dx * i / kMoves, 0));
    ShippedWindow::Settle();
  }
  QTest::mouseRelease(win, Qt::LeftButton, {}, from - QPoint(dx, 0));
  ShippedWindow::Settle();
}

// Drags the load drawn first above the beam at three quarters of its
// length (on the two-span example: row 2, 25 kN/m over field 2) `metres`
// to the right (negative: to the left), pressing on its symbol.
void DragLoadOverField2(QWidget* view, double metres, double beamLength) {
  const QImage shown = OnScreenImage(view);
  ASSERT_FALSE(shown.isNull());
  const Beam beam = FindBeam(shown);
  ASSERT_GT(beam.right - beam.left, 100) << "the beam is drawn";
  int top = beam.bottom;
  while (top > 0 && qRed(shown.pixel(beam.left + 5, top - 1)) == 128) --top;
  const int x = beam.left + 3 * (beam.right - beam.left) / 4;
  int y = -1;
  // The load's colour is its own: neither grey nor black nor white.
  for (int yy = top - 2; yy > 0 && y < 0; --yy) {
    const QRgb c = shown.pixel(x, yy);
    if (qBlue(c) > qRed(c) + 60) y = yy;
  }
  ASSERT_GT(y, 0) << "a load drawn above the beam";
  QWidget* window = view->window();
  QWindow* win = window->windowHandle();
  ASSERT_NE(win, nullptr);
  const QPoint from = view->mapTo(window, QPoint(x, y));
  const int dx = static_cast<int>(metres / beamLength * (beam.right - beam.left));
  QTest::mousePress(win, Qt::LeftButton, {}, from);
  ShippedWindow::Settle();
  constexpr int kMoves = 6;
  for (int i = 1; i <= kMoves; ++i) {
    QTest::mouseMove(win, from + QPoint(dx * i / kMoves, 0));
    ShippedWindow::Settle();
  }
  QTest::mouseRelease(win, Qt::LeftButton, {}, from + QPoint(dx, 0));
  ShippedWindow::Settle();
}

// A calculated position, the end support dragged 2 m to the left ("Ja": the
// load on field 2 cut at the new end). On the results page the page shows
// the results of the beam as it now stands, as entering the page gives them;
// on the other pages the status line says the results no longer hold. The
// status line never says that the results of before still hold.
// Combination 1 is 1.35 G with G = 25 kN/m over both spans; by the
// three-moment equation M_B = -q (l1³ + l2³) / (8 (l1 + l2)), q = 33.75 kN/m.
TEST_F(ShippedTest, ASupportDraggedGivesTheResultsOfTheBeamDrawnOrSaysTheyNoLongerHold) {
  constexpr int kPageBedding = 3, kPageResults = 5, kResultTree = 26002, kResultText = 26003;
  for (const int page : {kPageResults, kPageSystem, kPageBedding}) {
    SCOPED_TRACE(page);
    position_ = Example("zweifeldtraeger.tkx");
    std::string calculated;
    ASSERT_EQ(RunGrumProgram({QStringLiteral("calc"), QString::fromStdString(position_)}, &calculated), 0)
        << calculated;
    QString asked, caption, status;
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(page);
      QWidget* view = w.Control(kPreview2D);
      ASSERT_NE(view, nullptr);
      QTest::qWait(300);
      w.AnswerNext(QStringLiteral("Ja"), &asked);
      DragEndSupport(view, 2.0, 12.0);
      ShippedWindow::Settle();
      for (QLabel* label : w.Window()->statusBar()->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) status = label->text();
      if (page != kPageResults) return;
      // Combination 1's moment, chosen in the tree as a person does.
      auto* tree = qobject_cast<QTreeWidget*>(w.Control(kResultTree));
      ASSERT_NE(tree, nullptr);
      QTreeWidgetItem* moment = nullptr;
      for (QTreeWidgetItemIterator it(tree); *it && moment == nullptr; ++it)
        if ((*it)->text(0).trimmed() == QStringLiteral("Moment") && (*it)->parent() != nullptr &&
            (*it)->parent()->text(0).startsWith(QStringLiteral("Lastkollektiv [1],")))
          moment = *it;
      ASSERT_NE(moment, nullptr);
      tree->scrollToItem(moment);
      w.Click(tree->viewport(), tree->visualItemRect(moment).center());
      auto* text = qobject_cast<QPlainTextEdit*>(w.Control(kResultText));
      ASSERT_NE(text, nullptr);
      caption = text->toPlainText();
      w.Save();
    });
    EXPECT_TRUE(asked.contains(QStringLiteral("Zeile 2"))) << asked.toStdString();
    EXPECT_NE(status.toStdString(), "Eingabe unverändert seit der letzten Berechnung; die Ergebnisse gelten.");
    if (page != kPageResults) {
      EXPECT_EQ(status.toStdString(), "Eingabe geändert seit der letzten Berechnung; die Ergebnisse gelten nicht mehr.");
      continue;
    }
    const Saved saved = Read(position_);
    ASSERT_EQ(saved.lengths.size(), 2u);
    const double l1 = saved.lengths[0], l2 = saved.lengths[1], q = 1.35 * 25.0;
    ASSERT_LT(l2, 5.0) << "the support was dragged";
    const double mB = -q * (l1 * l1 * l1 + l2 * l2 * l2) / (8.0 * (l1 + l2));
    const int at = caption.indexOf(QStringLiteral("min ="));
    ASSERT_GE(at, 0) << caption.toStdString();
    EXPECT_NEAR(caption.mid(at + 5).trimmed().toDouble(), mB, 0.006) << caption.toStdString();
  }
}

// Row 2 of the two-span example (25 kN/m over field 2, 6 m long from node
// 2) dragged in the preview of the load page. To the right by 1.5 m it would
// reach x = 13.5 m past the beam's end at 12 m, which the load table and the
// calculation refuse: it is refused with the reason and stays where it was.
// To the left by 1.5 m it stands on field 1 from x = 4.5 m (node 1, dx
// 4.50 m), and the load table shows it there at once.
TEST_F(ShippedTest, ALoadDraggedIsJudgedAsOneTypedAndTheTableFollowsIt) {
  constexpr int kPageLoads = 4, kLoadGrid = 26008;
  struct Case {
    double metres;
    int node;       // saved
    double offset;  // saved, to the drag's pixel
    bool refused;
  };
  const Case cases[] = {{1.5, 1, 0.0, true}, {-1.5, 0, 4.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metres);
    position_ = Example("zweifeldtraeger.tkx");
    QString said, shown;
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(kPageLoads);
      QWidget* view = w.Control(kPreview2D);
      ASSERT_NE(view, nullptr);
      QTest::qWait(300);
      if (c.refused) w.AnswerNext(QStringLiteral("OK"), &said);
      DragLoadOverField2(view, c.metres, 12.0);
      // The save stores the focus cell too: the table's dx of row 2.
      QWidget* loads = w.Control(kLoadGrid);
      ASSERT_NE(loads, nullptr);
      w.ClickCell(loads, 1, 4);
      w.Key(Qt::Key_C, Qt::ControlModifier);
      shown = QApplication::clipboard()->text().trimmed();
      w.Save();
    });
    if (c.refused) {
      EXPECT_TRUE(said.contains(QStringLiteral("Zeile 2")) && said.contains(QString::fromUtf8("ausserhalb")))
          << said.toStdString();
    }
    const SavedPosition saved(position_);
    const RElem load = RIDOZ_FindFirstChild(saved.At({"input", "loads"}), "load_1");
    ASSERT_TRUE(load);
    EXPECT_EQ(RIDOZ_GetInt(load, "node"), c.node);
    const double offset = RIDOZ_GetDouble(load, "offset");
    EXPECT_NEAR(offset, c.offset, c.refused ? 0.0 : 0.1);
    EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(load, "length"), 6.0);
    char dx[32];
    std::snprintf(dx, sizeof dx, "%.2f m", offset);
    EXPECT_EQ(shown.toStdString(), dx) << "the table shows where the load stands";
    if (c.refused) {
      std::string out;
      EXPECT_EQ(RunGrumProgram({QStringLiteral("calc"), QString::fromStdString(position_)}, &out), 0) << out;
    }
  }
}

// Row 2 made 30 kN/m in the load table, then dragged 1.5 m to the left in
// the drawing (onto field 1 from x = 4.5 m), then Ctrl+Z in the table: the
// drag is the newer change, so the table's undo of the 30 kN/m does not put
// the load back onto field 2 behind the person's back; it says so, and the
// load is saved where it was dragged, with its 30 kN/m.
TEST_F(ShippedTest, UndoInTheLoadTableAfterALoadDraggedKeepsTheDrag) {
  constexpr int kPageLoads = 4, kLoadGrid = 26008;
  QString said;
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageLoads);
    QWidget* loads = w.Control(kLoadGrid);
    ASSERT_NE(loads, nullptr);
    w.ClickCell(loads, 1, 6);
    w.Type("30");
    w.Key(Qt::Key_Return);
    QWidget* view = w.Control(kPreview2D);
    ASSERT_NE(view, nullptr);
    QTest::qWait(300);
    DragLoadOverField2(view, -1.5, 12.0);
    w.ClickCell(loads, 1, 6);
    w.AnswerNext(QStringLiteral("OK"), &said);
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    w.Save();
  });
  EXPECT_TRUE(said.contains(QStringLiteral("Zeile 2")) && said.contains(QStringLiteral("verschoben")))
      << said.toStdString();
  const SavedPosition saved(position_);
  const RElem load = RIDOZ_FindFirstChild(saved.At({"input", "loads"}), "load_1");
  ASSERT_TRUE(load);
  EXPECT_EQ(RIDOZ_GetInt(load, "node"), 0);
  EXPECT_NEAR(RIDOZ_GetDouble(load, "offset"), 4.5, 0.1);
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(load, "val0"), 30.0);
}

// The two-span example (spans 6 m, G 25 kN/m and Q 15 kN/m on each field,
// loads 2 and 4 on field 2 over its 6 m): its end support dragged 2 m to
// the left. Hand calculation of the support moment (three-moment equation,
// uniform q on both spans, all loads on: q = 1.35·25 + 1.50·15 = 56.25
// kN/m): M_B = -q (L1³ + L2³) / (8 (L1 + L2)).
TEST_F(ShippedTest, ASupportDraggedIsALengthChangeAsTyped) {
  const Saved original = Read(position_);
  ASSERT_EQ(original.lengths, (std::vector<double>{6, 6}));
  struct Case {
    const char* button;
    bool kept;  // the drag taken back
  };
  const Case cases[] = {{"Ja", false}, {"Nein", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    position_ = Example("zweifeldtraeger.tkx");
    QString asked;
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(kPageSystem);
      QWidget* view = w.Control(kPreview2D);
      ASSERT_NE(view, nullptr);
      QTest::qWait(300);
      w.AnswerNext(QString::fromUtf8(c.button), &asked);
      DragEndSupport(view, 2.0, 12.0);
      w.Save();
    });
    EXPECT_TRUE(asked.contains(QStringLiteral("Zeile 2")) && asked.contains(QStringLiteral("Zeile 4")))
        << "the loads on field 2 are named: " << asked.toStdString();
    const Saved saved = Read(position_);
    ASSERT_EQ(saved.lengths.size(), 2u);
    EXPECT_EQ(saved.lengths[0], 6.0);
    const double l2 = saved.lengths[1];
    if (c.kept) {
      EXPECT_EQ(l2, 6.0);
      EXPECT_EQ(saved.loads, original.loads);
    } else {
      EXPECT_GT(l2, 3.0);
      EXPECT_LT(l2, 5.0);
      for (const Saved::Reach& r : saved.reach)
        if (r.node == 1) {
          EXPECT_NEAR(r.end, l2, 1e-9) << "the load on field 2 cut at the beam's end";
        }
    }
    std::string out;
    ASSERT_EQ(RunGrumProgram({QStringLiteral("calc"), QString::fromStdString(position_)}, &out), 0) << out;
    const double l1 = 6.0, q = 1.35 * 25.0 + 1.50 * 15.0;
    const double mB = -q * (l1 * l1 * l1 + l2 * l2 * l2) / (8.0 * (l1 + l2));
    EXPECT_NEAR(MinMoment(out).value_or(0.0), mB, 0.01) << out;
  }
}

// Row 4 (15 kN/m over field 2) made 20 kN/m in the load table, then the
// end support dragged 2 m to the left with "Ja" (the load cut), then Ctrl+Z
// in the load table: as after a length typed, the 6 m load of before does
// not fit the beam any more, the undo is refused with a message and the cut
// load with its 20 kN/m is saved.
TEST_F(ShippedTest, UndoAfterASupportDraggedNeverBringsBackTheLoadItCut) {
  constexpr int kPageLoads = 4, kLoadGrid = 26008;
  QString asked, refused;
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageLoads);
    QWidget* loads = w.Control(kLoadGrid);
    ASSERT_NE(loads, nullptr);
    w.ClickCell(loads, 3, 6);
    w.Type("20");
    w.Key(Qt::Key_Return);
    w.ShowPage(kPageSystem);
    QWidget* view = w.Control(kPreview2D);
    ASSERT_NE(view, nullptr);
    QTest::qWait(300);
    w.AnswerNext(QStringLiteral("Ja"), &asked);
    DragEndSupport(view, 2.0, 12.0);
    w.ShowPage(kPageLoads);
    loads = w.Control(kLoadGrid);
    ASSERT_NE(loads, nullptr);
    w.ClickCell(loads, 3, 6);
    w.AnswerNext(QStringLiteral("OK"), &refused);
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    w.Save();
  });
  EXPECT_TRUE(asked.contains(QStringLiteral("Zeile 4"))) << asked.toStdString();
  EXPECT_TRUE(refused.contains(QStringLiteral("Zeile 4"))) << refused.toStdString();
  const Saved saved = Read(position_);
  ASSERT_EQ(saved.lengths.size(), 2u);
  ASSERT_EQ(saved.reach.size(), 4u);
  EXPECT_LT(saved.lengths[1], 6.0);
  EXPECT_EQ(saved.reach[3].node, 1);
  EXPECT_NEAR(saved.reach[3].end, saved.lengths[1], 1e-9);
  EXPECT_NE(saved.loads[3].find(" v20"), std::string::npos) << saved.loads[3];
  std::string out;
  EXPECT_EQ(RunGrumProgram({QStringLiteral("calc"), QString::fromStdString(position_)}, &out), 0) << out;
}

// The foundation example (two fields of 3 m on one bedding section over
// both) with its end support held vertically and the section's ks converted
// from soil layers for 6 m: the end support dragged 1 m to the left. The
// point loads at the old end (rows 3 and 4) are asked about, and the
// section's new length (the sum of the saved lengths) is noted, as after a
// length typed.
TEST_F(ShippedTest, ASupportDraggedOverASoilSectionIsNoted) {
  const std::string file = dir_.file("boden.tkx");
  WriteFile(file, ReadFile(Example("fundamentbalken.tkx")));
  EditPositionFile(file, [](RElem input) {
    RElem system = RIDOZ_FindFirstChild(input, "system");
    for (RElem f = RIDOZ_FindFirstChild(system, "field"); f; f = RIDOZ_FindNextChild(f, "field"))
      if (RIDOZ_GetInt(f, "fieldNr") == 1) RIDOZ_SetDouble(RIDOZ_FindFirstChild(f, "support"), "cz", -1.0);
    RElem bed = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(input, "Bettung"), "BettungsDaten"),
                                     "BettungsWerte");
    ASSERT_TRUE(bed);
    RIDOZ_SetInt(bed, "Bsteife", 1);
    RIDOZ_SetString(bed, "BodenName", "Sand, mitteldicht, rund");
    RIDOZ_SetInt(bed, "BodenID0", 13);
    RIDOZ_SetDouble(bed, "Tiefe0", 10.0);
    RIDOZ_SetDouble(bed, "Steifeziffer0", 120000.0);
    RIDOZ_SetDouble(bed, "ErsatzLaenge", 6.0);
    RIDOZ_SetDouble(bed, "ErsatzBreite", 0.8);
    RIDOZ_SetDouble(bed, "ErsatzFlaeche", 4.8);
  });
  QString asked, noted;
  RunEdit(file, [&](ShippedWindow& w) {
    w.ShowPage(kPageSystem);
    QWidget* view = w.Control(kPreview2D);
    ASSERT_NE(view, nullptr);
    QTest::qWait(300);
    w.AnswerNext(QStringLiteral("Ja"), &asked);
    w.AnswerNext(QStringLiteral("OK"), &noted);
    DragEndSupport(view, 1.0, 6.0);
    w.Save();
  });
  EXPECT_TRUE(asked.contains(QStringLiteral("Zeile 3")) && asked.contains(QStringLiteral("Zeile 4")))
      << asked.toStdString();
  const Saved saved = Read(file);
  ASSERT_EQ(saved.lengths.size(), 2u);
  EXPECT_EQ(saved.lengths[0], 3.0);
  EXPECT_LT(saved.lengths[1], 3.0);
  char expected[160];
  std::snprintf(expected, sizeof expected,
                "Bettungsabschnitt 1 (Knoten 1 bis 3): Die Bettungslänge ist jetzt %.2f m statt 6.00 m.",
                saved.lengths[0] + saved.lengths[1]);
  EXPECT_TRUE(noted.contains(QString::fromUtf8(expected))) << expected << "\n" << noted.toStdString();
  std::string out;
  EXPECT_EQ(RunGrumProgram({QStringLiteral("calc"), QString::fromStdString(file)}, &out), 0) << out;
}

}  // namespace support_drag
}  // namespace grum::test
