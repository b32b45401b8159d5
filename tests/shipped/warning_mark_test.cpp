// The wavy underline with which F5 marks a formula line that gave a warning
// belongs to that line alone: text typed behind it (a new paragraph, in the
// formula colour or not) is written without it, so that no later F5 and no
// report carries a mark that no warning made. Checked in the pre-text saved
// with the position (setting "bVesk" on), read as a model.
#include <gtest/gtest.h>

#include <QTextEdit>
#include <string>

#include "doceditor/core/rtf_model.h"
#include "tests/shipped/pretext_editor.h"

namespace grum::test {
namespace {

namespace dc = grum::doceditor;

// The paragraph whose text holds `text` (nullptr when none).
const dc::RtfParagraph* ParagraphWith(const dc::RtfDocument& m, const std::string& text) {
  for (const dc::RtfBlock& b : m.blocks)
    if (!b.isRow && dc::ParagraphText(b.paragraph).find(text) != std::string::npos) return &b.paragraph;
  return nullptr;
}

bool AnyWave(const dc::RtfParagraph& p) {
  for (const dc::RtfItem& it : p.items)
    if (it.kind == dc::RtfItem::kText && it.format.underline == dc::RtfCharFormat::kUlWave) return true;
  return false;
}

TEST_F(ShippedPreTextTest, TextTypedAfterAMarkedFormulaLineIsNotMarked) {
  struct Case {
    const char* name;
    bool formulaColourOff;  // F9 before the new paragraph's text
    bool calculateAgain;    // F5 once more before the save
  };
  const Case cases[] = {{"plain text below the line", true, false},
                        {"plain text below the line, calculated again", true, true},
                        {"text in the formula colour below the line, calculated again", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Example("zweifeldtraeger.tkx");  // a fresh copy without a pre-text
    RunEdit(file, [&](ShippedWindow& w) {
      QTextEdit* edit = Editor(w);
      ASSERT_NE(edit, nullptr);
      w.Key(Qt::Key_End, Qt::ControlModifier);
      w.Key(Qt::Key_F9);
      w.Type(QStringLiteral("x = y = 0.00"));  // y is not defined: a warning
      w.Key(Qt::Key_F5);
      ShippedWindow::Settle();
      w.Key(Qt::Key_End, Qt::ControlModifier);
      w.Key(Qt::Key_Return);
      if (c.formulaColourOff) w.Key(Qt::Key_F9);
      w.Type(QStringLiteral("Hinweis"));
      if (c.calculateAgain) {
        w.Key(Qt::Key_F5);
        ShippedWindow::Settle();
      }
      w.Key(Qt::Key_S, Qt::ControlModifier);
      ShippedWindow::Settle();
    });
    const std::string saved = SavedPreText(file);
    dc::RtfDocument m;
    ASSERT_TRUE(m.Read(saved)) << saved;
    const dc::RtfParagraph* marked = ParagraphWith(m, "x = y");
    ASSERT_NE(marked, nullptr) << saved;
    EXPECT_TRUE(AnyWave(*marked)) << "the line with the warning keeps its mark:\n" << saved;
    const dc::RtfParagraph* typed = ParagraphWith(m, "Hinweis");
    ASSERT_NE(typed, nullptr) << saved;
    EXPECT_FALSE(AnyWave(*typed)) << "the text typed below it is not marked:\n" << saved;
  }
}

}  // namespace
}  // namespace grum::test
