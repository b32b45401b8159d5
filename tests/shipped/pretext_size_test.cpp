// A position whose packed pre-text declares more than any real one, in `grum
// edit` as shipped, with the pre-text table and with the pre-text editor: the
// opening says so, and a save keeps the stored text as it was.
#include <gtest/gtest.h>

#include <QTextEdit>

#include <string>

#include "docbase/vesk/vesksubdata.h"
#include "services/settings/regsettings.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace pretext_size {

constexpr int kEditorPage = 11623;

std::string StoredPreText(const std::string& file) {
  const SavedPosition saved(file);
  return RIDOZ_GetString(saved.At({"input", "Vesk"}), "rtfData");
}

TEST_F(ShippedTest, APreTextTooLargeToReadIsSaidAndSavedAsStored) {
  for (int editor : {0, 1}) {
    SCOPED_TRACE(editor ? "Vortext-Editor" : "Vortexttabelle");
    ASSERT_TRUE(GlobalSettings().SetInt("", "bVesk", editor));
    position_ = Example("zweifeldtraeger.tkx");
    {
      const RDoc doc = RIDOZ_OpenDoc(position_);
      ASSERT_NE(doc, 0u);
      const RElem vesk = RIDOZ_AddChildElement(RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "input"), "Vesk");
      const std::string text(CVeskSubData::kMaxTextBytes + 1, 'a');
      ASSERT_TRUE(RIDOZ_SetBinData(vesk, "rtfData", text.size(), text.data(), 1));
      RIDOZ_SetInt(vesk, "isEmpty", 0);
      ASSERT_TRUE(RIDOZ_SaveDoc(doc));
      RIDOZ_CloseDoc(doc);
    }
    const std::string before = StoredPreText(position_);
    ASSERT_TRUE(before.starts_with("zlib:"));
    expectOpening_ = true;
    opening_.clear();
    RunEdit(position_, [&](ShippedWindow& w) {
      w.ShowPage(0);
      if (editor) {
        // The editor shows no text it could replace the stored one with: typing changes nothing.
        QWidget* page = w.Control(kEditorPage);
        QTextEdit* edit = page != nullptr ? page->findChild<QTextEdit*>() : nullptr;
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isReadOnly());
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
