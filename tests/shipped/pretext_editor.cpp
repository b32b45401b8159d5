#include "tests/shipped/pretext_editor.h"

#include <QTextEdit>
#include <QWidget>
#include <vector>

#include "services/settings/regsettings.h"

namespace grum::test {

std::string SavedPreText(const std::string& file) {
  const SavedPosition saved(file);
  const RElem vesk = saved.At({"input", "Vesk"});
  if (vesk == 0) return {};
  const std::vector<unsigned char> rtf = RIDOZ_GetBinDataVector(vesk, "rtfData");
  std::string t(rtf.begin(), rtf.end());
  if (!t.empty() && t.back() == '\0') t.pop_back();
  return t;
}

void StorePreText(const std::string& file, const std::string& text, bool packed) {
  const RDoc d = RIDOZ_OpenDoc(file);
  ASSERT_NE(d, 0u);
  const RElem input = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(d), "input");
  ASSERT_NE(input, 0u);
  RElem vesk = RIDOZ_FindFirstChild(input, "Vesk");
  if (vesk == 0) vesk = RIDOZ_AddChildElement(input, "Vesk");
  ASSERT_TRUE(RIDOZ_SetBinData(vesk, "rtfData", text.size(), text.data(), packed ? 1 : 0));
  ASSERT_TRUE(RIDOZ_SetInt(vesk, "isEmpty", 0));
  ASSERT_TRUE(RIDOZ_SaveDoc(d));
  RIDOZ_CloseDoc(d);
}

QTextEdit* PreTextEditor(ShippedWindow& w, QPoint at) {
  w.ShowPage(0);
  QWidget* page = w.Control(kPreTextEditorPage);
  if (!page) return nullptr;
  auto* edit = page->findChild<QTextEdit*>();
  if (edit) w.Click(edit->viewport(), at);
  return edit;
}

void ShippedPreTextTest::SetUp() {
  ShippedTest::SetUp();
  ASSERT_TRUE(GlobalSettings().SetInt("", "bVesk", 1));
}

}  // namespace grum::test
