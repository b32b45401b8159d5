// The user's settings file is read by other programs too: it must be
// well-formed XML. Read here with Qt's XML reader, not the writer's parser.
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <cstring>
#include <string>

#include "platform/registry/regstore.h"
#include "tests/support/testsupport.h"

namespace {

TEST(SettingsFile, IsWellFormedXmlWithOneDeclarationForAnotherParser) {
  grum::test::PrivateHome home;
  grum::reg::DropCachedHives();
  using namespace grum::reg;
  HKEY key = 0;
  ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, "Software\\ZEP\\Prüfung", nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, &key, nullptr),
            0);
  const char text[] = "Ä <&> \"Vorlage\"";
  ASSERT_EQ(SetValue(key, "Vorlage", REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1)), 0);
  CloseKey(key);
  const std::string bytes = grum::test::ReadFile(HiveFilePath(HKEY_CURRENT_USER));
  grum::reg::DropCachedHives();

  QXmlStreamReader xml(QByteArray::fromStdString(bytes));
  int declarations = 0;
  bool root = false, valueFound = false;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartDocument) {
      ++declarations;
      EXPECT_EQ(xml.documentVersion(), QStringLiteral("1.0"));
      EXPECT_EQ(xml.documentEncoding(), QStringLiteral("UTF-8"));
    }
    if (token == QXmlStreamReader::ProcessingInstruction)
      ADD_FAILURE() << "processing instruction " << xml.processingInstructionTarget().toString().toStdString();
    if (token == QXmlStreamReader::StartElement) {
      if (!root) {
        EXPECT_EQ(xml.name(), QStringLiteral("registry"));
      }
      root = true;
      if (xml.attributes().value(QStringLiteral("text")) == QString::fromUtf8(text)) valueFound = true;
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " (line " << xml.lineNumber() << ")\n"
                               << bytes.substr(0, 200);
  EXPECT_EQ(declarations, 1);
  EXPECT_TRUE(root);
  EXPECT_TRUE(valueFound) << bytes;
}

}  // namespace
