// The editor's search, replace, input-values and settings dialogs, clicked
// and typed into as a person does; what counts is what they hand back.
#include "doceditor/qt/vesk_small_dlgs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "grid/qt/suite_grid_widget.h"
#include "services/settings/regsettings.h"
#include "tests/support/testsupport.h"

namespace {

void ClickButton(QDialog& d, const QString& text) {
  for (auto* b : d.findChildren<QPushButton*>())
    if (b->text() == text) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button " << text.toStdString();
}

template <class D>
void ClickId(D& d, int id) {
  auto* b = d.template ItemAs<QAbstractButton>(id);
  ASSERT_NE(b, nullptr) << id;
  // On the box itself: a wide check box takes clicks only on its box and text.
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
}

TEST(VeskSearchDialogs, WholeTextClosesTheDirectionAndSearchesDownFromTheStart) {
  CVeskSubData doc;
  doc.searchStr = "Last";
  doc.bDirection = 0;  // up, last time
  doc.bCase = 1;
  {
    CVeskDlgSearch d;
    d.LoadFrom(doc);
    d.show();
    EXPECT_EQ(d.ItemAs<QLineEdit>(CVeskDlgSearch::kSearchId)->text(), QString("Last"));
    // "Gesamter Text" is on when the dialog opens: both directions closed.
    EXPECT_TRUE(d.ItemAs<QCheckBox>(CVeskDlgSearch::kWholeTextId)->isChecked());
    EXPECT_FALSE(d.Item(CVeskDlgSearch::kUpId)->isEnabled());
    EXPECT_FALSE(d.Item(CVeskDlgSearch::kDownId)->isEnabled());
    EXPECT_TRUE(d.ItemAs<QRadioButton>(CVeskDlgSearch::kUpId)->isChecked());
    ClickId(d, CVeskDlgSearch::kWholeTextId);  // off: the directions open
    EXPECT_TRUE(d.Item(CVeskDlgSearch::kUpId)->isEnabled());
    EXPECT_TRUE(d.Item(CVeskDlgSearch::kDownId)->isEnabled());
    ClickId(d, CVeskDlgSearch::kWholeTextId);  // on again, up still chosen
    EXPECT_FALSE(d.Item(CVeskDlgSearch::kUpId)->isEnabled());
    QLineEdit* text = d.ItemAs<QLineEdit>(CVeskDlgSearch::kSearchId);
    text->selectAll();
    QTest::keyClicks(text, "Moment");
    ClickId(d, CVeskDlgSearch::kWordId);
    ClickButton(d, "Suchen");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    d.StoreTo(doc);
  }
  // Over the whole text the search runs down whatever was chosen.
  EXPECT_EQ(doc.searchStr, "Moment");
  EXPECT_EQ(doc.bDirection, 1);
  EXPECT_EQ(doc.bWord, 1);
  EXPECT_EQ(doc.bCase, 1);

  // Replace: without the whole text the chosen direction (up) is kept.
  doc.replaceStr = "Kraft";
  CVeskDlgReplace r;
  r.LoadFrom(doc);
  r.show();
  EXPECT_EQ(r.ItemAs<QLineEdit>(CVeskDlgReplace::kReplaceId)->text(), QString("Kraft"));
  EXPECT_FALSE(r.Item(CVeskDlgReplace::kDownId)->isEnabled());
  ClickId(r, CVeskDlgReplace::kWholeTextId);
  ClickId(r, CVeskDlgReplace::kUpId);
  ClickId(r, CVeskDlgReplace::kAllId);
  QLineEdit* with = r.ItemAs<QLineEdit>(CVeskDlgReplace::kReplaceId);
  with->selectAll();
  QTest::keyClicks(with, "Schub");
  ClickButton(r, "Ersetzen");
  EXPECT_EQ(r.result(), QDialog::Accepted);
  EXPECT_EQ(r.bAll, 1);
  EXPECT_EQ(r.bAsk, 0);
  r.StoreTo(doc);
  EXPECT_EQ(doc.replaceStr, "Schub");
  EXPECT_EQ(doc.bDirection, 0);
}

TEST(VeskInputValues, NumbersShowWithTheirUnitAndOkWritesThemBack) {
  grum::test::RecordMessages messages;
  std::vector<CVeskSubData::CVariableDef> values = {
      {"Spannweite", "l", "m", 6.0}, {"Beiwert", "k", "", 1.0 / 3.0}, {"Anteil", "p", "%", 12.5}};
  CVeskDlgInputVal d(&values);
  d.show();
  CSimpleGrid& g = d.Grid();
  ASSERT_EQ(g.GetPropertyCount(), 3);
  EXPECT_EQ(g.GetItemText(0, 0), "Spannweite");
  EXPECT_EQ(g.GetItemText(0, 1), "6.00 [m]");
  // An empty unit: the number and " []"; a "%" unit is shown, not read as a conversion.
  EXPECT_EQ(g.GetItemText(1, 1), "0.33 []");
  EXPECT_EQ(g.GetItemText(2, 1), "12.50 [%]");

  // 7,5 typed into the first value: 7.5 m after OK.
  SuiteGridWidget* view = d.GridView();
  view->viewport()->repaint();
  CRect r;
  ASSERT_TRUE(g.GetCellRect(0, 1, &r));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  for (char c : std::string("7,5")) QTest::keyClick(view->EditorWidget() ? view->EditorWidget() : view, c);
  QTest::keyClick(view->EditorWidget() ? view->EditorWidget() : view, Qt::Key_Return);
  ClickButton(d, "OK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(values[0].val, 7.5);
  EXPECT_DOUBLE_EQ(values[1].val, 1.0 / 3.0) << "an untouched value keeps all its digits";
  EXPECT_EQ(messages.count(), 0u);
}

TEST(VeskSettings, DependentBoxesFollowErrorsAndOnlyOkWrites) {
  grum::test::PrivateHome home;
  grum::test::RecordMessages messages;
  CRegSettings& s = GlobalSettings();
  s.SetInt("Vesk", "bGenErrors", 0);
  s.SetInt("Vesk", "bUnknownVar", 0);
  {
    // Cancel writes nothing, whatever was clicked.
    CVeskDlgSettings d;
    d.show();
    ClickId(d, CVeskDlgSettings::kLtHideId);
    ClickButton(d, "Abbrechen");
    EXPECT_EQ(s.GetInt("Vesk", "ltHide", 0), 0);
  }
  CVeskDlgSettings d;
  d.firstPage = 4;
  d.show();
  // Errors off: the two dependent boxes closed, keeping their values (1 by default, 0 as stored).
  EXPECT_FALSE(d.ItemAs<QCheckBox>(CVeskDlgSettings::kGenErrorsId)->isChecked());
  EXPECT_FALSE(d.Item(CVeskDlgSettings::kOverwrittenId)->isEnabled());
  EXPECT_FALSE(d.Item(CVeskDlgSettings::kUnknownVarId)->isEnabled());
  EXPECT_TRUE(d.ItemAs<QCheckBox>(CVeskDlgSettings::kOverwrittenId)->isChecked());
  EXPECT_FALSE(d.ItemAs<QCheckBox>(CVeskDlgSettings::kUnknownVarId)->isChecked());
  EXPECT_EQ(d.ItemAs<QLineEdit>(CVeskDlgSettings::kFirstPageId)->text(), QString("4"));
  ClickId(d, CVeskDlgSettings::kGenErrorsId);
  EXPECT_TRUE(d.Item(CVeskDlgSettings::kOverwrittenId)->isEnabled());
  ClickId(d, CVeskDlgSettings::kUnknownVarId);
  ClickId(d, CVeskDlgSettings::kLtCmdId);
  // A page number that is no whole number keeps the dialog open.
  QLineEdit* page = d.ItemAs<QLineEdit>(CVeskDlgSettings::kFirstPageId);
  page->selectAll();
  QTest::keyClicks(page, "x");
  ClickButton(d, "OK");
  EXPECT_EQ(messages.count(), 1u);
  EXPECT_TRUE(d.isVisible());
  page->selectAll();
  QTest::keyClicks(page, "7");
  ClickButton(d, "OK");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.firstPage, 7);
  EXPECT_EQ(s.GetInt("Vesk", "bGenErrors", -1), 1);
  EXPECT_EQ(s.GetInt("Vesk", "bVariableOverwritten", -1), 1);
  EXPECT_EQ(s.GetInt("Vesk", "bUnknownVar", -1), 1);
  EXPECT_EQ(s.GetInt("Vesk", "ltCmd", -1), 1);
  EXPECT_EQ(s.GetInt("Vesk", "ltHide", -1), 0);
}

}  // namespace

// "Eingabeparameter" with its grid focused: the first Esc ends the edit of
// a value and restores it, the second cancels the dialog; the values stay.
TEST(VeskInputValues, EscEndsTheEditFirstThenCancelsAndKeepsTheValues) {
  grum::test::RecordMessages messages;
  std::vector<CVeskSubData::CVariableDef> values = {{"Spannweite", "l", "m", 6.0}};
  CVeskDlgInputVal d(&values);
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  SuiteGridWidget* view = d.GridView();
  view->viewport()->repaint();
  CRect r;
  ASSERT_TRUE(d.Grid().GetCellRect(0, 1, &r));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  if (QApplication::focusWidget() == view) QTest::keyClick(view, Qt::Key_9);
  else QTest::keyClicks(QApplication::focusWidget(), "9");
  ASSERT_NE(view->EditorWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(view->EditorWidget(), nullptr);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.Grid().GetItemText(0, 1), "6.00 [m]");
  ASSERT_EQ(QApplication::focusWidget(), view);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_DOUBLE_EQ(values[0].val, 6.0);
}
