// The setting "Vortext mit dem Vortext-Editor bearbeiten" decides how the
// pre-text is edited, nothing else: with it on or off, looking at every page
// of a calculated, unchanged position changes nothing, so quitting asks
// nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabBar>
#include <string>

#include <QImage>
#include <QTest>
#include <map>

#include "services/settings/regsettings.h"
#include "tests/shipped/screen_grab.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace pretext_setting {

constexpr int kPageSystem = 2, kPageLoads = 4, kPageResults = 5;
constexpr int kTabs = 26000, kSystemGrid = 26001, kLoadGrid = 26008;
constexpr int kPreview2D = 3500;

void Quit(ShippedWindow& w) {
  QMenuBar* bar = w.Window()->menuBar();
  QAction* file = nullptr;
  for (QAction* a : bar->actions())
    if (a->text().remove('&') == QStringLiteral("Datei")) file = a;
  ASSERT_NE(file, nullptr);
  w.ChooseIn([&] { w.Click(bar, bar->actionGeometry(file).center()); }, {QStringLiteral("Beenden")});
  ShippedWindow::Settle();
}

TEST_F(ShippedTest, LookingAtEveryPageChangesNothingWithThePreTextEditorOnOrOff) {
  const int before = GlobalSettings().GetInt("", "bVesk", 0);
  for (const int editor : {0, 1}) {
    SCOPED_TRACE(editor ? "pre-text editor" : "pre-text table");
    GlobalSettings().SetInt("", "bVesk", editor);
    for (const bool fresh : {false, true}) {
      SCOPED_TRACE(fresh ? "a new position" : "the example");
      if (fresh) {
        // A new position: one field of 5 m with a load in load case 1, F9, saved.
        position_ = dir_.file(std::string("neu") + (editor ? "1" : "0") + ".tkx");
        createNew_ = true;
        RunEdit(position_, [&](ShippedWindow& w) {
          w.ShowPage(kPageSystem);
          QWidget* system = w.Control(kSystemGrid);
          ASSERT_NE(system, nullptr);
          for (int i = 0; i < 5 && QApplication::focusWidget() != system; ++i) w.Key(Qt::Key_Tab);
          w.Key(Qt::Key_Home, Qt::ControlModifier);
          w.Key(Qt::Key_Down);
          w.Key(Qt::Key_Right);
          w.Type(QStringLiteral("5"));
          w.Key(Qt::Key_Return);
          w.ShowPage(kPageLoads);
          QWidget* loads = w.Control(kLoadGrid);
          ASSERT_NE(loads, nullptr);
          w.ClickCell(loads, 0, 0);
          w.Type(QStringLiteral("1"));
          w.Key(Qt::Key_Return);
          w.Key(Qt::Key_F9);
          w.Key(Qt::Key_S, Qt::ControlModifier);
        });
        createNew_ = false;
      } else {
        position_ = Example("zweifeldtraeger.tkx");
      }
      // Calculated and reported: F5 on the unchanged position saves it.
      RunEdit(position_, [&](ShippedWindow& w) { w.Key(Qt::Key_F5); });
      RunEdit(position_, [&](ShippedWindow& w) {
        auto* tabs = qobject_cast<QTabBar*>(w.Control(kTabs));
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0).toStdString(), editor ? "Vesk Vortext" : "Vortexttabelle");
        for (int page = 0; page <= kPageResults; ++page) w.ShowPage(page);
        w.ShowPage(0);
        // A question would be a dialog nobody expected and fail the test.
        Quit(w);
        EXPECT_FALSE(w.Window()->isVisible()) << "the window closed without a question";
      });
    }
  }
  GlobalSettings().SetInt("", "bVesk", before);
}

// The preview's 2D view of each input page, a position opened with the
// pre-text editor on, is the one it shows with the editor off: the loads in
// their compact rows, the ks labels under the bedding.
TEST_F(ShippedTest, ThePreTextSettingLeavesThePreviewDrawingAsItIs) {
  const int before = GlobalSettings().GetInt("", "bVesk", 0);
  for (const char* example : {"fundamentbalken.tkx", "zweifeldtraeger.tkx"}) {
    SCOPED_TRACE(example);
    std::map<int, QImage> shown[2];
    for (const int editor : {0, 1}) {
      GlobalSettings().SetInt("", "bVesk", editor);
      RunEdit(Example(example), [&](ShippedWindow& w) {
        for (const int page : {1, 2, 3, 4}) {
          w.ShowPage(page);
          QTest::qWait(300);
          QWidget* view = w.Control(kPreview2D);
          ASSERT_NE(view, nullptr);
          shown[editor][page] = OnScreenImage(view);
        }
      });
    }
    for (const int page : {1, 2, 3, 4}) {
      SCOPED_TRACE(page);
      ASSERT_FALSE(shown[0][page].isNull());
      EXPECT_EQ(shown[1][page], shown[0][page]) << "the same drawing with the pre-text editor on";
    }
  }
  GlobalSettings().SetInt("", "bVesk", before);
}

}  // namespace pretext_setting
}  // namespace grum::test
