#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "commonui/core/menu_chooser_slot.h"
#include "commonui/qt/font_cache.h"
#include "commonui/qt/kurvex_view.h"
#include "commonui/qt/qt_providers.h"
#include "commonui/qt/resize_control.h"
#include "commonui/qt/rich_text_view.h"
#include "commonui/qt/tab_control.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "tests/support/qt/qt_support.h"
#include "tests/support/testsupport.h"

namespace grum::ui {
namespace {

struct ViewPicks : CKurvex2DEvents {
  std::vector<int> ids;
  std::vector<int> commands;
  int moves = 0, leaves = 0;
  void OnSelect(int id, double, double, int, int) override { ids.push_back(id); }
  void OnMouseMove(double, double) override { ++moves; }
  void OnMouseLeave() override { ++leaves; }
  void OnMenuCommand(int id) override { commands.push_back(id); }
};

TEST(KurvexView2D, AClickOnATaggedRectanglePicksItsIdAndNothingOutside) {
  CKurvex2D device;
  ViewPicks picks;
  device.SetEventSink(&picks);
  KurvexView2D view(&device);
  view.resize(300, 200);
  device.Clear();
  device.SetColor(0x0000FF, 0, 0, 0);
  device.Method21(7, 3);
  device.DrawRectangle(2, 1, 4, 3);
  device.Method21(0, 0);
  device.DrawLine(0, 0, 10, 0);  // an untagged line gives the extents room
  device.DrawLine(0, 5, 10, 5);
  device.Redraw();
  ASSERT_TRUE(test::ShowAndExpose(&view));

  const auto f = device.WindowFrame();
  const QPoint inside(static_cast<int>(f.DevX(3.0)), static_cast<int>(f.DevY(2.0)));
  const QPoint outside(static_cast<int>(f.DevX(8.0)), static_cast<int>(f.DevY(2.5)));
  // The window shows the rectangle where the device says it is: red fill inside.
  EXPECT_EQ(view.Picture().pixelColor(inside), QColor(255, 0, 0));
  EXPECT_EQ(view.Picture().pixelColor(outside), QColor(255, 255, 255));

  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, inside);
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, outside);
  QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, inside);  // not a pick
  EXPECT_EQ(picks.ids, (std::vector<int>{7, 0}));
  // Moves reach the device only while a button is held (a drag).
  QTest::mouseMove(&view, outside);
  test::ProcessEvents();
  EXPECT_EQ(picks.moves, 0);
  QMouseEvent drag(QEvent::MouseMove, QPointF(inside), view.mapToGlobal(QPointF(inside)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &drag);
  EXPECT_EQ(picks.moves, 1);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&view, &leave);
  EXPECT_EQ(picks.leaves, 1);
}

TEST(KurvexView2D, RendersOnlyOnRedrawHighlightOrResize) {
  CKurvex2D device;
  KurvexView2D view(&device);
  view.resize(200, 100);
  device.Method21(3, 3);
  device.DrawRectangle(0, 0, 1, 1);
  device.Redraw();
  ASSERT_TRUE(test::ShowAndExpose(&view));
  view.Picture();
  const int n = view.RenderCount();
  view.repaint();  // an expose alone paints the kept picture
  EXPECT_EQ(view.RenderCount(), n);
  device.Method37(3, 0x4040C0, 1, 0);  // highlight
  view.Picture();
  EXPECT_EQ(view.RenderCount(), n + 1);
  view.resize(220, 100);
  view.Picture();
  EXPECT_EQ(view.RenderCount(), n + 2);
  EXPECT_EQ(device.Width(), 220);
}

TEST(KurvexView2D, TheContextMenuGoesThroughTheChooserToTheDevice) {
  CKurvex2D device;
  ViewPicks picks;
  device.SetEventSink(&picks);
  device.AddMenuItem("Ansicht\\Lasten", 11, 1, 1);
  device.AddMenuItem("-------", 2048, 0, 0);
  device.AddMenuItem("Drucken", 12, 0, 0);
  KurvexView2D view(&device);
  view.resize(200, 100);
  ScriptedMenuChooser chooser;
  chooser.Script(11);
  ScopedMenuChooser scoped(&chooser);
  ASSERT_TRUE(test::ShowAndExpose(&view));
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(10, 10), view.mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(&view, &e);
  ASSERT_EQ(chooser.Shown().size(), 1u);
  EXPECT_EQ(chooser.Shown()[0], "Ansicht >\n  Lasten [11] checked\n----\nDrucken [12] disabled\n");
  EXPECT_EQ(picks.commands, (std::vector<int>{11}));
}

TEST(KurvexView3D, PaintsTheSceneThroughItsWindowFrame) {
  CKurvex3D device;
  KurvexView3D view(&device);
  view.resize(240, 160);
  device.Method23(1, 1, 1);
  device.Method12(0xFFFFFF);
  device.Method16(0x000000, 0, "DejaVu Sans", 10, 0.2f);
  const float line[] = {0, 0, 0, 5, 0, 0, 5, 1, 0};
  device.Method2(3, line);
  device.AddMenuItem("Drehen", 5, 1, 0);
  device.Redraw();
  ASSERT_TRUE(test::ShowAndExpose(&view));
  const QImage img = view.Picture();
  EXPECT_EQ(img.size(), QSize(240, 160));
  EXPECT_TRUE(test::HasContent(img));
  int chosen = 0;
  QObject::connect(&view, &KurvexViewBase::menuCommand, [&](int id) { chosen = id; });
  ScriptedMenuChooser chooser;
  chooser.Script(5);
  view.SetMenuChooser(&chooser);
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&view, &e);
  EXPECT_EQ(chosen, 5);
}

TEST(QtMenu, TheTreeBecomesNestedMenusWithSeparatorsChecksAndDisabledItems) {
  MenuTree tree;
  tree.AddItem("A\\B", 10);
  tree.AddItem("A\\D", 11, {.checked = true});
  tree.AddSeparator();
  tree.AddItem("X", 12, {.enabled = false});
  QMenu menu;
  BuildQMenu(tree, &menu);
  const auto top = menu.actions();
  ASSERT_EQ(top.size(), 3);
  ASSERT_NE(top[0]->menu(), nullptr);
  EXPECT_EQ(top[0]->text(), QStringLiteral("A"));
  const auto sub = top[0]->menu()->actions();
  ASSERT_EQ(sub.size(), 2);
  EXPECT_EQ(sub[1]->data().toInt(), 11);
  EXPECT_TRUE(sub[1]->isChecked());
  EXPECT_FALSE(sub[0]->isChecked());
  EXPECT_TRUE(top[1]->isSeparator());
  EXPECT_FALSE(top[2]->isEnabled());
}

TEST(QtMessageSink, AnswersWithTheButtonClicked) {
  QtMessageSink sink;
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons())
      if (b->text() == QStringLiteral("Nein")) b->click();
  });
  EXPECT_EQ(sink.Show({"Frage", "Änderungen speichern?", MB_YESNOCANCEL | MB_ICONQUESTION}), IDNO);
}

TEST(TabControl, HiddenPagesLeaveTheBarAndComeBackInTheirPlace) {
  TabControl tabs;
  for (int i = 0; i < 4; ++i) tabs.AddPage(i, "Seite " + std::to_string(i));
  EXPECT_EQ(tabs.count(), 4);
  tabs.HidePage(2);
  EXPECT_EQ(tabs.count(), 3);
  EXPECT_EQ(tabs.tabText(2), QStringLiteral("Seite 3"));
  EXPECT_EQ(tabs.FindItemByPage(2), -1);
  int selected = -1;
  QObject::connect(&tabs, &TabControl::pageSelected, [&](int page) { selected = page; });
  tabs.setCurrentIndex(2);  // a click on the third tab
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(tabs.GetCurSelPage(), 3);
  tabs.ShowPage(2);
  EXPECT_EQ(tabs.count(), 4);
  EXPECT_EQ(tabs.tabText(2), QStringLiteral("Seite 2"));
  EXPECT_EQ(tabs.currentIndex(), 3);
  EXPECT_EQ(tabs.GetCurSelPage(), 3);
  TabControl empty;
  EXPECT_EQ(empty.GetCurSelPage(), -1);
}

TEST(ResizeControl, KeepsAMarginWhenTheWindowIsResized) {
  QWidget window;
  auto* child = new QWidget(&window);
  ResizeControl rc(&window);
  rc.Add(child, 0, 0, 100, 100, 5, 5, -5, -5);
  window.resize(200, 100);
  ASSERT_TRUE(test::ShowAndExpose(&window));
  EXPECT_EQ(child->geometry(), QRect(5, 5, 190, 90));
  EXPECT_EQ(RectInParent(&window, child), QRect(5, 5, 190, 90));
  window.resize(300, 150);
  test::ProcessEvents();
  EXPECT_EQ(child->geometry(), QRect(5, 5, 290, 140));
  EXPECT_EQ(RectInParent(nullptr, child), QRect());

  // Read back and changed per control: a second entry of the same control
  // answers Get, Set changes both; another control answers nothing.
  rc.Add(child, 0, 0, 50, 100, 5, 5, 0, -5);
  ResizeEntry e;
  ASSERT_TRUE(rc.Get(child, &e));
  EXPECT_EQ(e.rightShare, 50);
  EXPECT_EQ(e.rightOffset, 0);
  EXPECT_FALSE(rc.Get(&window, &e));
  rc.Set(child, 0, 0, 50, 50, 10, 10, 0, 0);
  rc.Apply();
  EXPECT_EQ(child->geometry(), QRect(10, 10, 140, 65));  // 50 % of 300 and of 150, from 10
  ASSERT_TRUE(rc.Get(child, &e));
  EXPECT_EQ(e.bottomShare, 50);
  EXPECT_EQ(rc.Layout().Entries().size(), 2u);
}

TEST(FontCache, SameDescriptionSameFontAndBoldChangesOnlyTheWeight) {
  FontCache cache;
  const FontDesc d{"DejaVu Sans", 0, 0, 13, 400};
  const QFont* a = &cache.GetFont(d);
  EXPECT_EQ(&cache.GetFont(d), a);
  FontDesc bold = d;
  bold.weight = 700;
  EXPECT_NE(&cache.GetFont(bold), a);
  EXPECT_EQ(cache.Size(), 2u);
  QLabel label(QStringLiteral("Hinweis"));
  label.setFont(cache.GetFont(d));
  cache.SetBold(&label);
  EXPECT_EQ(label.font().weight(), QFont::Bold);
  EXPECT_EQ(label.font().pixelSize(), 13);
  EXPECT_EQ(cache.Size(), 2u);  // the bold variant was there already
}

TEST(RichTextView, ShowsParagraphsTablesAndPicturesOfAnRtfFile) {
  test::TempDir dir;
  // A picture: a 2 x 2 PNG made by Qt, written as hex into the RTF.
  QImage img(2, 2, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray png;
  {
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
  }
  const std::string rtf = std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}") +
                          "{\\b Bericht}\\par \\cf1 Gr\\'f6\\'dfe\\cf0\\par " +
                          "\\trowd\\cellx1000\\cellx2000 A\\cell B\\cell\\row " +
                          "{\\pict\\pngblip\\picw2\\pich2\\picwgoal567\\pichgoal567 " + png.toHex().toStdString() +
                          "}\\par }";
  const std::string file = dir.file("bericht.rtf");
  test::WriteFile(file, rtf);
  RichTextView view;
  ASSERT_EQ(view.LoadRtfFile(file), 0);
  const QString text = view.toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("Bericht"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Größe"))) << text.toStdString();
  EXPECT_EQ(view.TableCount(), 1);
  EXPECT_EQ(view.PictureCount(), 1);
  EXPECT_EQ(view.LoadedFile(), file);
  EXPECT_EQ(view.textCursor().position(), 0);
  EXPECT_FALSE(view.textCursor().hasSelection());
  // A missing file keeps what is shown.
  EXPECT_EQ(view.LoadRtfFile(dir.file("fehlt.rtf")), -1);
  EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Bericht")));
  view.SetText("Ausgabedatei nicht vorhanden!");
  EXPECT_EQ(view.toPlainText(), QStringLiteral("Ausgabedatei nicht vorhanden!"));
}

}  // namespace
TEST(ResizeControl, PlaceOfAControlInItsParent) {
  QWidget top;
  top.setGeometry(100, 100, 400, 300);
  QWidget inner(&top);
  inner.setGeometry(20, 30, 300, 200);
  QWidget control(&inner);
  control.setGeometry(5, 7, 50, 40);
  top.show();
  int left = -1, top_ = -1;
  GetPosInParent(&top, &control, left, top_);
  EXPECT_EQ(left, 25);
  EXPECT_EQ(top_, 37);
  EXPECT_EQ(GetWidthInParent(&top, &control), 50);
  EXPECT_EQ(GetHeightInParent(&top, &control), 40);
  GetPosInParent(nullptr, &control, left, top_);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top_, 0);
  EXPECT_EQ(GetWidthInParent(&top, nullptr), 0);
}

}  // namespace grum::ui
