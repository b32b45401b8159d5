// Typing into the load table with the preview beside it: each committed
// cell only marks the preview's drawings stale; they are made once, from the
// last state, when the typing pauses or the view needs them.
#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "beam/data/grumdata.h"
#include "commonui/qt/kurvex_view.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/dlg_grum_preview.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "grid/qt/suite_grid_widget.h"
#include "output/draw/system/system_drawing.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/kurvex3d.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

namespace gd = grum::dialogs;

using PreviewDeferredTest = DialogTest;

// The picture of the drawing made afresh, as the preview makes it.
std::string Fresh2D(const CGrumData& g, const CKurvex2D& like) {
  CKurvex2D k(like.Width(), like.Height());
  k.SetShownInWindow(like.ShownInWindow());
  DrawSystem2D(g, &k, kDrawSystemLoads);
  k.Method21(0, 0);
  k.Method17(g.redraw == 0 ? 1 : 0);
  return k.RenderPng(96.0);
}

TEST_F(PreviewDeferredTest, CellsTypedInARowMakeOneDrawingOfTheLastValues) {
  const std::int32_t dlg = CreateDialog();
  const std::int32_t preview = CreatePreview(dlg);
  CDlgGrumPreview* p = Preview(preview);
  ASSERT_NE(p, nullptr);
  Activate(host_.get());
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  CGrumDlg* d = Dialog(dlg);
  ASSERT_NE(d, nullptr);
  ClickTab(d->Tabs(), gd::kPageLoads);
  auto* page = qobject_cast<CGrumLastDlg*>(d->ExchangePage(gd::kPageLoads));
  ASSERT_NE(page, nullptr);
  p->View2D()->SettleDrawing();
  p->View3D()->SettleDrawing();
  const int drawn2D = p->Device2D()->RedrawCount();
  const int drawn3D = p->View3D()->Device()->RedrawCount();

  // The values of the first three loads, each cell committed with Return.
  SuiteGridWidget* view = page->LoadView();
  const char* values[] = {"11", "22", "33"};
  for (int row = 1; row <= 3; ++row) {
    ClickCell(view, row, gd::kColValue0);
    Type(view, values[row - 1]);
    Press(view, Qt::Key_Return);
  }
  const CGrumData& data = d->Data();
  ASSERT_EQ(data.Lasten[2].val0.GetValue(), 33.0) << "the cells were not committed";
  EXPECT_EQ(p->Device2D()->RedrawCount(), drawn2D) << "drawn while typing";
  EXPECT_EQ(p->View3D()->Device()->RedrawCount(), drawn3D);

  // The pause (or a paint, or a pick) makes each drawing once.
  EXPECT_TRUE(p->View2D()->SettleDrawing());
  EXPECT_TRUE(p->View3D()->SettleDrawing());
  EXPECT_EQ(p->Device2D()->RedrawCount(), drawn2D + 1);
  EXPECT_EQ(p->View3D()->Device()->RedrawCount(), drawn3D + 1);
  EXPECT_EQ(p->Device2D()->RenderPng(96.0), Fresh2D(data, *p->Device2D()));
  EXPECT_EQ(messages_.count(), 0u);
}

}  // namespace
}  // namespace grum::test
