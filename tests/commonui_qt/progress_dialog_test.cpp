#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "commonui/qt/control_ids.h"
#include "commonui/qt/progress_dialog.h"
#include "commonui/qt/short_info_dialog.h"
#include "tests/support/qt/qt_support.h"

namespace grum::ui {
namespace {

TEST(ProgressDialog, FourStepsShowAQuarterEachAndTheOwnerIsDisabledMeanwhile) {
  QWidget owner;
  owner.resize(300, 200);
  ASSERT_TRUE(test::ShowAndExpose(&owner));
  {
    ProgressDialog dlg("Berechne aktuelles Dokument");
    dlg.SetStep(1);
    dlg.SetRange(0, 4);
    ASSERT_TRUE(dlg.Create(&owner));
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Berechne aktuelles Dokument"));
    auto* text = qobject_cast<QLabel*>(FindControl(&dlg, 11001));
    auto* bar = qobject_cast<QProgressBar*>(FindControl(&dlg, 11000));
    ASSERT_TRUE(text && bar);
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(dlg.StepIt(), i);
      seen << text->text();
    }
    EXPECT_EQ(seen, (QStringList{"25%", "50%", "75%", "100%"}));
    EXPECT_EQ(bar->value(), bar->maximum());

    // "Abbrechen" marks the work cancelled and leaves the window open.
    QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(&dlg, 2)), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.CheckCancelButton());
    EXPECT_FALSE(dlg.CheckCancelButton());
  }
  EXPECT_TRUE(owner.isEnabled());
}

TEST(ProgressDialog, AnOwnerDisabledBeforeStaysDisabledAndEqualBoundsShowZero) {
  QWidget owner;
  owner.setEnabled(false);
  ProgressDialog dlg;
  dlg.SetRange(5, 5);
  ASSERT_TRUE(dlg.Create(&owner));
  dlg.SetPos(5);
  EXPECT_EQ(dlg.PercentText(), QStringLiteral("0%"));
  dlg.Destroy();
  EXPECT_FALSE(owner.isEnabled());
}

TEST(ProgressDialog, EventsRunWithTheOwnerDisabledAndNeverReentrantly) {
  QWidget owner;
  ProgressDialog dlg;
  dlg.SetStep(1);
  dlg.SetRange(0, 100000);  // beyond 16 bits
  ASSERT_TRUE(dlg.Create(&owner));
  int nested = -1;
  bool ownerEnabledAtEntry = true;
  // A handler that runs inside the pump enables the owner and steps again.
  QTimer::singleShot(0, &dlg, [&] {
    ownerEnabledAtEntry = owner.isEnabled();
    owner.setEnabled(true);
    nested = dlg.StepIt();
  });
  EXPECT_EQ(dlg.StepIt(), 1);   // the nested step came first
  EXPECT_EQ(nested, 0);         // and did not pump again
  EXPECT_FALSE(ownerEnabledAtEntry);
  EXPECT_EQ(dlg.Model().Pos(), 2);
  EXPECT_FALSE(owner.isEnabled());  // still disabled while the window is open
  EXPECT_EQ(dlg.Model().Upper(), 100000);
  dlg.SetPos(25000);
  EXPECT_EQ(dlg.PercentText(), QStringLiteral("25%"));
  dlg.Destroy();
  EXPECT_TRUE(owner.isEnabled());
}

TEST(ShortInfoDialog, ClosesItselfWhenItsTimeIsUp) {
  ManualTicks ticks;
  ShortInfoDialog dlg(nullptr, ticks);
  dlg.SetText("Gespeichert", 1000);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  EXPECT_EQ(qobject_cast<QLabel*>(FindControl(&dlg, 13368))->text(), QStringLiteral("Gespeichert"));
  ticks.AdvanceMs(999);
  dlg.Tick();
  EXPECT_TRUE(dlg.isVisible());
  ticks.AdvanceMs(1);
  dlg.Tick();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(ShortInfoDialog, ItsOwnTimerEndsTheModalRun) {
  ShortInfoDialog dlg;
  dlg.SetText("Kurz", 30);
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);  // returns by itself
}

// Esc cancels the work like "Abbrechen" and, unlike it, closes the window and
// gives the owner back its input at once; a second step pumps without it.
TEST(ProgressDialog, EscCancelsTheWorkClosesTheWindowAndEnablesTheOwner) {
  QWidget owner;
  owner.resize(300, 200);
  ASSERT_TRUE(test::ShowAndExpose(&owner));
  ProgressDialog dlg;
  dlg.SetRange(0, 4);
  dlg.SetStep(1);
  ASSERT_TRUE(dlg.Create(&owner));
  ASSERT_TRUE(test::ShowAndExpose(&dlg));
  dlg.StepIt();
  ASSERT_FALSE(owner.isEnabled());
  QTest::keyClick(FindControl(&dlg, 2), Qt::Key_Escape);  // the focus is on "Abbrechen"
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(owner.isEnabled());
  EXPECT_TRUE(dlg.CheckCancelButton());
  EXPECT_FALSE(dlg.CheckCancelButton()) << "reported once";
  dlg.StepIt();
  EXPECT_TRUE(owner.isEnabled());
}

}  // namespace
}  // namespace grum::ui
