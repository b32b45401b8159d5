// A position whose packed pre-text declares more than any real one, in `grum
// edit` as shipped, with the pre-text table and with the pre-text editor: the
// opening says so, and a save keeps the stored text as it was.
#include <gtest/gtest.h>

#include <QTextEdit>

#include <string>

#include "docbase/vesk/vesksubdata.h"
#include "services/settings/regsettings.h"
#include "tests/shipped/pretext_editor.h"

namespace grum::test {
namespace pretext_size {

std::string StoredPreText(const std::string& file) {
  const SavedPosition saved(file);
  return RIDOZ_GetString(saved.At({"input", "Vesk"}), "rtfData");
}

TEST_F(ShippedTest, APreTextTooLargeToReadIsSaidAndSavedAsStored) {
  for (int editor : {0, 1}) {
    SCOPED_TRACE(editor ? "Vortext-Editor" : "Vortexttabelle");
    ASSERT_TRUE(GlobalSettings().SetInt("", "bVesk", editor));
    position_ = Example("zweifeldtraeger.tkx");
    ASSERT_NO_FATAL_FAILURE(StorePreText(position_, std::string(CVeskSubData::kMaxTextBytes + 1, 'a'), true));
    const std::string before = StoredPreText(position_);
    ASSERT_TRUE(before.starts_with("zlib:"));
    expectOpening_ = true;
    opening_.clear();
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(0);
      if (editor) {
        // The editor shows no text it could replace the stored one with: typing changes nothing.
        QWidget* page = w.Control(kPreTextEditorPage);
        QTextEdit* edit = page != nullptr ? page->findChild<QTextEdit*>() : nullptr;
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isReadOnly());
        // It says so, and why, where the text would stand.
        EXPECT_TRUE(edit->toPlainText().isEmpty()) << "the notice shows only over an empty text";
        EXPECT_TRUE(edit->placeholderText().startsWith(QString::fromUtf8(
            "Dieser Vortext ist schreibgeschützt: Der gespeicherte Text ist zu groß (32 MB, höchstens 32 MB)")))
            << edit->placeholderText().toStdString();
        w.Click(edit->viewport(), QPoint(40, 20));
        w.Type(QStringLiteral("neu"));
        EXPECT_FALSE(edit->toPlainText().contains(QStringLiteral("neu")));
      }
      w.Save();
    });
    ASSERT_EQ(opening_.size(), 1u);
    const QString said = opening_.front().labels.join(" ") + opening_.front().rows.join(" ");
    EXPECT_TRUE(said.contains(QString::fromUtf8("Vortext: Der gespeicherte Text ist zu groß"))) << said.toStdString();
    EXPECT_TRUE(StoredPreText(position_) == before) << "the stored text kept";
  }
}

}  // namespace pretext_size
}  // namespace grum::test
