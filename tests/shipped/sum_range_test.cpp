// A sum range set with the pre-text editor's "Setze Bereich für SUMME" in
// `grum edit`: the command writes its markers into the first and the last
// selected line, and F5 sums both lines.
#include <gtest/gtest.h>

#include <QTextEdit>
#include <QWidget>

#include "tests/shipped/pretext_editor.h"

namespace grum::test {
namespace {

class ShippedSumRangeTest : public ShippedPreTextTest {};

TEST_F(ShippedSumRangeTest, BothMarkedLinesAreSummed) {
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("1,5 kN"));
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("2,5 kN"));
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("s = SUMME = 0.00"));
    // The three lines become formula lines.
    w.Key(Qt::Key_Up, Qt::ShiftModifier, 2);
    w.Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_TRUE(w.ContextMenu(edit->viewport(), QPoint(40, 20), {"Formel"}).chosen);
    // The two number lines, from the start of the first to the end of the second.
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Up, {}, 2);
    w.Key(Qt::Key_Home);
    w.Key(Qt::Key_Down, Qt::ShiftModifier);
    w.Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(w.ContextMenu(edit->viewport(), QPoint(40, 20), {"Setze Bereich für SUMME"}).chosen);
    w.Key(Qt::Key_F5);
    w.Save();
  });
  const std::string rtf = SavedPreText(position_);
  // The markers stand inside the two lines, as the command wrote them.
  EXPECT_NE(rtf.find("/*S+*/1,5 kN"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("2,5 kN/*S-*/"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("s = SUMME = 4.00"), std::string::npos) << rtf;
}

}  // namespace
}  // namespace grum::test
