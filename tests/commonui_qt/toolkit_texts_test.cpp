// The toolkit's own texts (standard buttons, the line editor's menu) are
// German, as the host and every test program install them.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

#include "commonui/qt/qt_providers.h"

TEST(ToolkitTexts, StandardButtonsAndTheEditorsMenuAreGerman) {
  ASSERT_TRUE(grum::ui::InstallGermanToolkitTexts()) << "the toolkit's German translations are not installed";
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Abbrechen"));
  EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove('&'), QStringLiteral("Ja"));
  EXPECT_EQ(box.button(QDialogButtonBox::No)->text().remove('&'), QStringLiteral("Nein"));
  QLineEdit edit;
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts << a->text().remove('&').section('\t', 0, 0);
  EXPECT_TRUE(texts.contains(QStringLiteral("Rückgängig"))) << texts.join(", ").toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Einfügen"))) << texts.join(", ").toStdString();
  for (const QString& english : {QStringLiteral("Undo"), QStringLiteral("Paste"), QStringLiteral("Cancel")})
    EXPECT_FALSE(texts.contains(english));
}
