// The editor page's toolbars in the host's window at its least size: every
// button and combo is on the page where it can be clicked, none in a bar's
// overflow menu; and a button of the far end clicked there does its work,
// checked in the position after "GetData".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "beam/data/grumdata.h"
#include "commonui/core/menu_chooser_slot.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_var_def_page.h"
#include "doceditor/core/formula_lines.h"
#include "doceditor/qt/dlg_var_def.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "services/settings/regsettings.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;

class VeskToolbarNarrowTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlobalSettings().SetInt("", "bVesk", 1));
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = OpenExample("zweifeldtraeger.tkx");
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    main_ = Dialog(dlg_);
    ASSERT_NE(main_, nullptr);
    ClickTab(main_->Tabs(), gd::kPageVarDef);
    auto* page = qobject_cast<CGrumVarDefPage*>(main_->ExchangePage(gd::kPageVarDef));
    ASSERT_NE(page, nullptr);
    editor_ = page->VarDef()->Editor();
    ASSERT_NE(editor_, nullptr);
    // The host's window at its least size: narrower and lower it does not go.
    host_->resize(1, 1);
    QApplication::processEvents();
    ASSERT_EQ(host_->size(), host_->minimumSize());
    ASSERT_TRUE(editor_->isVisible());
  }
  void TearDown() override { GlobalSettings().SetInt("", "bVesk", 0); }

  std::unique_ptr<CGrumData> Saved() {
    Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    auto d = std::make_unique<CGrumData>();
    d->doc = doc_;
    d->SetDefaults();
    d->ReadFromDoc(doc_);
    return d;
  }

  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
  CGrumDlg* main_ = nullptr;
  CVeskSubDlg* editor_ = nullptr;
};

// Every item of both bars is shown, wholly inside its bar, its bar inside the
// page, and no item overlaps another; the overflow buttons are hidden.
TEST_F(VeskToolbarNarrowTest, EveryToolbarItemIsOnThePageAtTheLeastWindowSize) {
  const QRect page = editor_->rect();
  std::vector<QRect> placed;
  int items = 0;
  for (QToolBar* bar : {editor_->FirstToolBar(), editor_->SecondToolBar()}) {
    ASSERT_TRUE(bar->isVisible());
    const QRect barRect(bar->mapTo(editor_, QPoint(0, 0)), bar->size());
    EXPECT_TRUE(page.contains(barRect)) << "bar at " << barRect.x() << "+" << barRect.width() << " in " << page.width();
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      QWidget* w = bar->widgetForAction(a);
      ASSERT_NE(w, nullptr);
      const int id = a->data().isValid() ? a->data().toInt() : -1;
      EXPECT_TRUE(w->isVisible()) << "hidden in the overflow menu: " << id;
      const QRect r(w->mapTo(bar, QPoint(0, 0)), w->size());
      EXPECT_TRUE(bar->rect().contains(r)) << id << " at " << r.x() << "+" << r.width() << " in " << bar->width();
      const QRect onPage(w->mapTo(editor_, QPoint(0, 0)), w->size());
      for (const QRect& other : placed) EXPECT_FALSE(other.intersects(onPage)) << id << " overlaps another item";
      placed.push_back(onPage);
      ++items;
    }
    for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
      if (b->objectName() == QLatin1String("qt_toolbar_ext_button")) {
        EXPECT_FALSE(b->isVisible()) << "overflow";
      }
  }
  EXPECT_EQ(items, 21 + 15);
  if (const char* shot = std::getenv("GRUM_SCREENSHOT_DIR")) host_->grab().save(QString(shot) + "/vesk_toolbars_narrow.png");
}

// "Einfügen" at the far end of the first bar, clicked at the least size: its
// menu's "Seitenumbruch" (6) goes into the text and the position holds it.
TEST_F(VeskToolbarNarrowTest, TheInsertButtonAtTheLeastSizePutsAPageBreakIntoThePosition) {
  grum::doceditor::qt::VeskTextEdit& edit = *editor_->Editor();
  edit.setFocus();
  QTest::keyClicks(&edit, QStringLiteral("Seite eins"));
  ui::ScriptedMenuChooser menus;
  menus.Script(6);
  ui::ScopedMenuChooser scope(&menus);
  QWidget* button = editor_->Item(CVeskSubDlg::kIdInsertMenu);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(menus.Shown().size(), 1u);
  const std::unique_ptr<CGrumData> saved = Saved();
  const std::string text(grum::doceditor::BufferText(saved->veskData.rtf));
  EXPECT_NE(text.find("Seite eins"), std::string::npos) << text;
  EXPECT_NE(text.find("[Seitenumbruch]"), std::string::npos) << text;
}

}  // namespace
}  // namespace grum::test
