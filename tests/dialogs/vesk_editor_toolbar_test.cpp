// The editor page's two toolbars as a user sees them on tab 0 of the main
// dialog at the host's default size: every button on its bar (none hidden in
// the toolbar's overflow menu), the three combos at their widths with their
// entries readable, and the buttons that used to be hidden doing their work
// when clicked, checked in the position after "GetData".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <string>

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
#include "tests/support/qt/qt_support.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;

class VeskEditorToolbarTest : public DialogTest {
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
    ASSERT_TRUE(editor_->isVisible());
    ProcessEvents();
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

// The width a combo has for its text: its field without frame and arrow,
// less the margins of the line edit (2 pixels a side) or of the label (1).
int TextRoom(const QComboBox& c) {
  QStyleOptionComboBox opt;
  opt.initFrom(&c);
  opt.editable = c.isEditable();
  opt.frame = c.hasFrame();
  const int field = c.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &c).width();
  return field - (c.isEditable() ? 4 : 2);
}

// At the default size (the host's window 1100 × 700, three fifths of it for
// the input side) both toolbars show all their buttons: each one visible,
// wholly inside its bar and the page, and the bars' overflow buttons hidden.
// The combos are 90, 40 and 90 pixels wide and show each of their entries
// whole.
TEST_F(VeskEditorToolbarTest, EveryButtonIsOnItsBarAtTheDefaultSize) {
  const QRect page = editor_->rect();
  int buttons = 0;
  for (QToolBar* bar : {editor_->FirstToolBar(), editor_->SecondToolBar()}) {
    ASSERT_TRUE(bar->isVisible());
    const QRect barRect(bar->mapTo(editor_, QPoint(0, 0)), bar->size());
    EXPECT_TRUE(page.contains(barRect)) << "bar " << barRect.x() << "," << barRect.width() << " page "
                                        << page.width();
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      QWidget* w = bar->widgetForAction(a);
      const int id = a->data().isValid() ? a->data().toInt() : -1;
      ASSERT_NE(w, nullptr) << id;
      EXPECT_TRUE(w->isVisible()) << "hidden in the overflow menu: " << id;
      const QRect r(w->mapTo(bar, QPoint(0, 0)), w->size());
      EXPECT_TRUE(bar->rect().contains(r)) << id << " at " << r.x() << "+" << r.width() << " in " << bar->width();
      ++buttons;
    }
    for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
      if (b->objectName() == QLatin1String("qt_toolbar_ext_button")) {
        EXPECT_FALSE(b->isVisible()) << "overflow";
      }
  }
  EXPECT_EQ(buttons, 21 + 15);  // 21 on the first bar; 12 buttons and 3 combos on the second

  // "Lastübernahme", the script button, "Einfügen" and the help: the ones
  // the overflow menu used to take.
  for (int id : {CVeskSubDlg::kIdImportValues, CVeskSubDlg::kIdScript, CVeskSubDlg::kIdInsertMenu,
                 CVeskSubDlg::kIdHelp, CVeskSubDlg::kIdCalcAndOpen}) {
    QWidget* w = editor_->Item(id);
    ASSERT_NE(w, nullptr) << id;
    EXPECT_TRUE(w->isVisible()) << id;
  }

  struct ComboCase {
    QComboBox* combo;
    int width;
  };
  const ComboCase combos[] = {{editor_->StyleCombo(), 90}, {editor_->SizeCombo(), 40}, {editor_->ZoomCombo(), 90}};
  for (const ComboCase& c : combos) {
    EXPECT_EQ(c.combo->width(), c.width) << c.combo->toolTip().toStdString();
    EXPECT_TRUE(c.combo->isVisible());
    const int room = TextRoom(*c.combo);
    for (int i = 0; i < c.combo->count(); ++i)
      EXPECT_LE(c.combo->fontMetrics().horizontalAdvance(c.combo->itemText(i)), room)
          << c.combo->itemText(i).toStdString() << " in " << c.width;
  }
  if (const char* shot = std::getenv("GRUM_SCREENSHOT_DIR")) {
    host_->grab().save(QString(shot) + "/vesk_toolbars.png");
    // The longest entries shown, twice the size.
    editor_->StyleCombo()->setCurrentIndex(9);
    editor_->ZoomCombo()->setCurrentIndex(0);
    editor_->SizeCombo()->setCurrentIndex(12);
    const QPixmap bar = editor_->SecondToolBar()->grab();
    bar.scaled(bar.size() * 2).save(QString(shot) + "/vesk_toolbar_combos.png");
  }
}

// "Einfügen" (40050), formerly in the overflow menu, clicked on its bar:
// its menu's "Seitenumbruch" (6) puts the page break into the text, and the
// position holds it after "GetData".
TEST_F(VeskEditorToolbarTest, TheInsertButtonOnItsBarPutsAPageBreakIntoThePosition) {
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
  EXPECT_NE(menus.Shown()[0].find("Seitenumbruch [6]"), std::string::npos) << menus.Shown()[0];
  const std::unique_ptr<CGrumData> saved = Saved();
  const std::string text(grum::doceditor::BufferText(saved->veskData.rtf));
  EXPECT_NE(text.find("Seite eins"), std::string::npos) << text;
  EXPECT_NE(text.find("[Seitenumbruch]"), std::string::npos) << text;
}

}  // namespace
}  // namespace grum::test
