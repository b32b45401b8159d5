// "Ausgabe erzeugen" on the results page: the report of the position is
// written anew beside it and handed over for showing; the input stays.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "beam/data/grumdata.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_result_dlg.h"
#include "docbase/base/output_display.h"
#include "tests/dialogs/dialog_fixture.h"

namespace grum::test {
namespace {

class ResultOutputTest : public DialogTest {};

TEST_F(ResultOutputTest, TheButtonWritesTheReportAnewAndLeavesTheInput) {
  const RDoc doc = OpenExample("zweifeldtraeger.tkx");
  const std::int32_t dlg = CreateDialog();
  host_->show();
  Send("SetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  CGrumDlg* d = Dialog(dlg);
  ASSERT_NE(d, nullptr);
  ClickTab(d->Tabs(), grum::dialogs::kPageResults);
  auto* page = qobject_cast<CGrumResultDlg*>(d->ExchangePage(grum::dialogs::kPageResults));
  ASSERT_NE(page, nullptr);
  Send("GetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  const std::string input = InputFingerprint(doc);

  // A report of an earlier run must not stand in for the new one.
  const std::string report = d->Data().GetOutputFileName();
  ASSERT_EQ(std::filesystem::path(report).filename(), "zweifeldtraeger.rtf");
  WriteFile(report, "{\\rtf1 alter Bericht}");
  // The file handed over for showing, instead of a viewer.
  std::vector<std::string> handed;
  const docbase::OutputDocumentHandler viewer = docbase::OutputDocumentSeam();
  docbase::OutputDocumentSeam() = [&](const std::string& path) { handed.push_back(path); };

  auto* button = qobject_cast<QPushButton*>(page->Item(CGrumResultDlg::kOutputId));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Ausgabe erzeugen");
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  docbase::OutputDocumentSeam() = viewer;

  ASSERT_TRUE(std::filesystem::exists(report));
  const std::string rtf = ReadFile(report);
  EXPECT_EQ(rtf.find("alter Bericht"), std::string::npos);
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  // The result of this position: its reinforcement chapter with the
  // provided area of 2 Ø16 throughout, 2·π·1.6²/4 = 4.02 cm².
  EXPECT_NE(rtf.find("Statisch erforderliche Bewehrung"), std::string::npos);
  EXPECT_TRUE(rtf.find("4.02") != std::string::npos || rtf.find("4,02") != std::string::npos);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], report);

  Send("GetData", {{"CWnd*", dlg}, {"int", static_cast<std::int32_t>(doc)}});
  EXPECT_EQ(InputFingerprint(doc), input);
  EXPECT_EQ(messages_.count(), 0u);
}

}  // namespace
}  // namespace grum::test
