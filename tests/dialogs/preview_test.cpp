// The preview beside the main dialog: picking in the 2D drawing, the raster
// of dragging, the report preview and the preview's lifetime.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <filesystem>

#include "beam/data/grumdata.h"
#include "commonui/qt/kurvex_view.h"
#include "commonui/qt/rich_text_view.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/qt/dlg_grum_preview.h"
#include "dialogs/qt/grum_dlg.h"
#include "docbase/base/calculate.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/render.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/qt/qt_support.h"

namespace grum::test {
namespace {

namespace fs = std::filesystem;
using PreviewTest = DialogTest;

// A pixel of the 2D view, in the column of world position x (m along the
// beam), where the drawing picks `id`; (-1, -1) when none.
QPoint PixelPicking(const grum::ui::KurvexView2D* view, double x, int id) {
  const double column = view->Device()->WindowFrame().DevX(x);
  for (int y = 0; y < view->height(); ++y)
    for (int dx = -8; dx <= 8; ++dx) {
      const int px = static_cast<int>(column) + dx;
      if (px > 0 && px < view->width() && view->Device()->PickAt(px, y) == id) return {px, y};
    }
  return {-1, -1};
}

TEST_F(PreviewTest, AClickOnASupportSelectsIt) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  const std::int32_t dlg = CreateDialog();
  const std::int32_t preview = CreatePreview(dlg);
  ASSERT_NE(preview, 0);
  CDlgGrumPreview* p = Preview(preview);
  EXPECT_EQ(p->parentWidget(), previewPanel_);
  ASSERT_TRUE(ShowAndExpose(host_.get()));
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  CGrumData& data = Dialog(dlg)->Data();
  p->View2D()->SettleDrawing();  // the drawing waits for a pause in the changes
  EXPECT_EQ(p->SelectedId(), 0);  // nothing picked yet
  // The middle support of the two-field beam: support 1, pick id 3 * 1 + 1.
  for (int support : {1, 0}) {
    const int id = 3 * support + 1;
    const QPoint at = PixelPicking(p->View2D(), data.GetFieldStartX(support), id);
    ASSERT_GE(at.x(), 0) << "support " << support << " is not drawn";
    QTest::mouseClick(p->View2D(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(p->SelectedId(), id);
    EXPECT_EQ(data.markiert, id);
  }
  // A click on empty ground picks nothing.
  const QPoint empty(2, 2);
  ASSERT_EQ(p->View2D()->Device()->PickAt(empty.x(), empty.y()), 0);
  QTest::mouseClick(p->View2D(), Qt::LeftButton, Qt::NoModifier, empty);
  EXPECT_EQ(p->SelectedId(), 0);
  EXPECT_EQ(messages_.count(), 0u);
}

// The data as the preview sees it: what a mouse move passes on.
struct RecordingData : CGrumData {
  void OnGraphMouseMove(CKurvex2D*, int id, double, double, double raster, int flag) override {
    moves.push_back({id, raster, flag});
  }
  struct Move {
    int id;
    double raster;
    int flag;
  };
  std::vector<Move> moves;
};

void DragOnce(grum::ui::KurvexView2D* view) {
  const QPoint a(view->width() / 2, view->height() / 2);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, a);
  QMouseEvent move(QEvent::MouseMove, QPointF(a + QPoint(15, 0)), view->mapToGlobal(QPointF(a + QPoint(15, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view, &move);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, a + QPoint(15, 0));
}

TEST_F(PreviewTest, TheRasterFieldIsReadOnEveryEditAndGoesOverInMetres) {
  RecordingData data;
  CDlgGrumPreview p;
  p.SetData(&data);
  EXPECT_EQ(data.preview, &p);
  p.resize(600, 400);
  ASSERT_TRUE(ShowAndExpose(&p));
  auto* edit = p.ItemAs<QLineEdit>(CDlgGrumPreview::kRasterId);
  ASSERT_NE(edit, nullptr);
  EXPECT_DOUBLE_EQ(p.Raster(), 5.0);
  DragOnce(p.View2D());
  ASSERT_EQ(data.moves.size(), 1u);
  EXPECT_DOUBLE_EQ(data.moves[0].raster, 0.05);
  EXPECT_EQ(data.moves[0].id, 0);  // before any selection
  EXPECT_EQ(data.moves[0].flag, 1);

  // Typing "10": each keystroke is read; 10 cm go over as 0.1 m.
  edit->clear();
  QTest::keyClicks(edit, "10");
  EXPECT_DOUBLE_EQ(p.Raster(), 10.0);
  DragOnce(p.View2D());
  ASSERT_EQ(data.moves.size(), 2u);
  EXPECT_DOUBLE_EQ(data.moves[1].raster, 0.1);

  // Text that is not (yet) a raster above 0 keeps the last one, quietly.
  struct Case {
    const char* text;
    double raster;
  };
  for (const Case& c : {Case{"", 10.0}, Case{"-", 10.0}, Case{"0", 10.0}, Case{"0,", 10.0}, Case{"0,5", 0.5},
                        Case{"-2", 0.5}, Case{"2,5", 2.5}, Case{"2,5x", 2.5}, Case{"1e", 1.0}}) {
    edit->clear();
    QTest::keyClicks(edit, c.text);
    EXPECT_DOUBLE_EQ(p.Raster(), c.raster) << c.text;
  }
  EXPECT_EQ(messages_.count(), 0u);
  p.SetData(nullptr);
  EXPECT_EQ(data.preview, nullptr);
}

TEST_F(PreviewTest, EverySwitchToTheReportShowsItAgain) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  const std::int32_t dlg = CreateDialog();
  CDlgGrumPreview* p = Preview(CreatePreview(dlg));
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(ShowAndExpose(host_.get()));
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  const std::string rtf = grum::docbase::OutputFileName(RIDOZ_GetCompleteFileName(doc));
  ASSERT_FALSE(rtf.empty());
  fs::remove(rtf);

  // The preview shows the report of the open position's results, which are
  // not saved: it is written to a private file beside the position, shown
  // and removed; the report beside the position is not touched.
  ClickTab(p->Tabs(), CDlgGrumPreview::kTabOutput);
  EXPECT_TRUE(p->Output()->isVisible());
  EXPECT_FALSE(p->View2D()->isVisible());
  EXPECT_FALSE(fs::exists(rtf));
  EXPECT_FALSE(p->Output()->LoadedFile().empty());
  EXPECT_NE(p->Output()->LoadedFile(), rtf);
  EXPECT_FALSE(fs::exists(p->Output()->LoadedFile()));
  EXPECT_GE(p->Output()->TableCount(), 1);

  // Every switch to the report writes and shows it again.
  ClickTab(p->Tabs(), CDlgGrumPreview::kTab2D);
  EXPECT_TRUE(p->View2D()->isVisible());
  EXPECT_FALSE(p->Output()->isVisible());
  p->Output()->SetText("alt");
  ClickTab(p->Tabs(), CDlgGrumPreview::kTabOutput);
  EXPECT_FALSE(fs::exists(rtf));
  EXPECT_GE(p->Output()->TableCount(), 1);
  EXPECT_NE(p->Output()->Text(), "alt");

  // A position without a file has no report to show.
  const RDoc unnamed = static_cast<RDoc>(Send("CreateEmptyDoc", {{"CWnd*", dlg}}));
  docs_.push_back(unnamed);
  ClickTab(p->Tabs(), CDlgGrumPreview::kTab3D);
  EXPECT_TRUE(p->View3D()->isVisible());
  ClickTab(p->Tabs(), CDlgGrumPreview::kTabOutput);
  EXPECT_EQ(p->Output()->Text(), "\n\nAusgabedatei nicht vorhanden!");
}

TEST_F(PreviewTest, APreviewMadeAfterThePositionWasLoadedShowsItAtOnce) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  const std::int32_t dlg = CreateDialog();
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  CDlgGrumPreview* p = Preview(CreatePreview(dlg));
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(ShowAndExpose(host_.get()));
  EXPECT_GE(p->Device2D()->RedrawCount(), 1);
  EXPECT_TRUE(HasContent(p->View2D()->grab().toImage()));
  EXPECT_TRUE(HasContent(p->View3D()->grab().toImage()) || !p->View3D()->isVisible());
}

TEST_F(PreviewTest, DestroyingThePreviewClearsTheDataPointerAndTheResultsTabGoesOn) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  const std::int32_t dlg = CreateDialog();
  const std::int32_t preview = CreatePreview(dlg);
  host_->show();
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  CGrumDlg* d = Dialog(dlg);
  ASSERT_EQ(d->Data().preview, Preview(preview));
  delete Preview(preview);
  EXPECT_EQ(d->Data().preview, nullptr);
  EXPECT_EQ(Preview(preview), nullptr);
  // Nothing draws into the views that went away (the sanitizer build would say so).
  ClickTab(d->Tabs(), 5);
  ClickTab(d->Tabs(), 2);
  EXPECT_EQ(d->CurrentTab(), 2);
  // The stale preview id is refused like any other.
  EXPECT_EQ(Send("SetData", {{"CWnd*", preview}, {"int", static_cast<std::int32_t>(doc)}}), 0);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Type mismatch!"});
}

}  // namespace
}  // namespace grum::test
