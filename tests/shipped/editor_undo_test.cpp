// Undo in the pre-text editor (setting "bVesk" on) of `grum edit`: each
// command is one step, and undoing it leaves the text as it was before it,
// checked in the pre-text saved with the position.
#include <gtest/gtest.h>

#include <QTextEdit>
#include <QWidget>
#include <string>

#include "tests/shipped/pretext_editor.h"

namespace grum::test {
namespace {

constexpr int kUndoAlphaButton = 11570;  // the palette's first button: alpha
constexpr int kUndoRedoButton = 11538;

class ShippedUndoTest : public ShippedPreTextTest {
 protected:
  // Saves with Ctrl+S (the focus stays in the text) and answers the pre-text written.
  std::string Saved(ShippedWindow& w) {
    w.Key(Qt::Key_S, Qt::ControlModifier);
    ShippedWindow::Settle();
    return SavedPreText(position_);
  }
};

// Typed text, a new paragraph, more typing, then a sign from the palette:
// the first undo takes the sign away and nothing else, a second one the
// typing after it (Qt's typing step), and the paragraph before stays.
TEST_F(ShippedUndoTest, APaletteSignIsItsOwnUndoStep) {
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Type(QStringLiteral("Vorwort"));
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("Winkel "));
    const std::string typed = Saved(w);
    ASSERT_NE(typed.find("Winkel"), std::string::npos);
    w.Key(Qt::Key_S, Qt::AltModifier);  // the palette
    ShippedWindow::Settle();
    QWidget* alpha = w.Control(kUndoAlphaButton);
    ASSERT_NE(alpha, nullptr);
    w.Click(alpha);
    ShippedWindow::Settle();
    const std::string withSign = Saved(w);
    EXPECT_NE(withSign, typed) << "the sign went in";
    EXPECT_NE(withSign.find("\\f"), std::string::npos);

    // Back into the text, at the caret.
    w.Click(edit->viewport(), edit->cursorRect().center());
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Saved(w) == typed) << "one undo takes the sign, nothing else:\n" << SavedPreText(position_);
    // Redo through the toolbar (its key differs between platforms).
    QWidget* redo = w.Control(kUndoRedoButton);
    ASSERT_NE(redo, nullptr);
    w.Click(redo);
    EXPECT_TRUE(Saved(w) == withSign) << "and redo brings it back";
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    const std::string twice = Saved(w);
    EXPECT_NE(twice.find("Vorwort"), std::string::npos) << "the paragraph before stays:\n" << twice;
  });
}

// A paragraph made a heading with Alt+1 and the step undone: the saved text
// is the one saved before, without a bold paragraph mark left behind; the
// same for "Standard" (Alt+0) on a heading.
TEST_F(ShippedUndoTest, AHeadingStyleUndoneLeavesNothingBehind) {
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("Titel"));
    const std::string before = Saved(w);
    w.Key(Qt::Key_1, Qt::AltModifier);
    const std::string heading = Saved(w);
    EXPECT_NE(heading, before) << "Alt+1 made a heading";
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    const std::string undone = Saved(w);
    EXPECT_TRUE(undone == before) << "before:\n" << before << "\nafter undo:\n" << undone;
    EXPECT_EQ(undone.find("\\b\\par"), std::string::npos);
    // Typing on after the undo is not bold either.
    w.Type(QStringLiteral(" weiter"));
    const std::string typed = Saved(w);
    EXPECT_NE(typed.find("Titel weiter"), std::string::npos) << typed;
    EXPECT_EQ(typed.find("\\b "), std::string::npos) << typed;

    w.Key(Qt::Key_1, Qt::AltModifier);
    const std::string again = Saved(w);
    w.Key(Qt::Key_0, Qt::AltModifier);
    w.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Saved(w) == again) << "undoing \"Standard\" gives the heading back";
  });
}

}  // namespace
}  // namespace grum::test
