#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "commonui/qt/control_ids.h"
#include "tests/support/qt/qt_support.h"

namespace grum::ui {
namespace {

TEST(ControlIds, FoundByIdAnywhereBelowTheRootAndNothingElse) {
  QWidget root;
  auto* layout = new QVBoxLayout(&root);
  auto* inner = new QWidget;
  layout->addWidget(inner);
  auto* edit = new QLineEdit(inner);
  auto* check = new QCheckBox(&root);
  layout->addWidget(check);
  SetControlId(edit, 1013);
  SetControlId(check, 1200);

  EXPECT_EQ(FindControl(&root, 1013), edit);
  EXPECT_EQ(FindControl(&root, 1200), check);
  EXPECT_EQ(FindControl(&root, 101), nullptr);  // a prefix is not the id
  EXPECT_EQ(ControlId(edit), 1013);
  EXPECT_EQ(ControlId(inner), -1);
  EXPECT_EQ(ControlId(nullptr), -1);
}

TEST(QtTestSupport, RunsOffscreenWithAWidgetThatPaints) {
  EXPECT_TRUE(qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"));
  QLineEdit edit;
  edit.setText("Feld 1");
  edit.resize(120, 30);
  ASSERT_TRUE(grum::test::ShowAndExpose(&edit));
  EXPECT_TRUE(grum::test::HasContent(edit.grab().toImage()));
}

}  // namespace
}  // namespace grum::ui
