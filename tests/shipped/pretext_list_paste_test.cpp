// A list pasted from a word processor that marks each item with a
// "{\listtext …}" group (and the list words after it) rather than the older
// "{\pntext …}" groups: each item showed a grey box of kept RTF before its
// text. The items are list items, and a save writes the groups back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <string>

#include "tests/shipped/pretext_editor.h"

namespace grum::test {
namespace pretext_list_paste {

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// As a word processor puts it on the clipboard: a bullet list and a numbered
// list, each item led by its list text, its list level and list number.
const char* const kPasted =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f5\\fnil\\fcharset2 OpenSymbol;}}"
    "\\pard\\plain Vor\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain \\rtlch\\af5 \\ltrch\\hich\\af5\\loch\\f5\\dbch\\af5 "
    "\\u8226\\'95\\tab}\\ilvl0\\ls1 \\li709\\fi-283\\ltrpar{\\loch\nEins}\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain \\rtlch\\af5 \\ltrch\\hich\\af5\\loch\\f5\\dbch\\af5 "
    "\\u8226\\'95\\tab}\\ilvl0\\ls1 \\li709\\fi-283\\ltrpar{\\loch\nZwei}\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain  1.\\tab}\\ilvl0\\ls2 \\li709\\fi-283\\ltrpar{\\loch\nErste}\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain  2.\\tab}\\ilvl0\\ls2 \\li709\\fi-283\\ltrpar{\\loch\nZweite}\n"
    "\\par \\pard\\plain Nach\\par}";

using ShippedPreTextListPaste = ShippedPreTextTest;

TEST_F(ShippedPreTextListPaste, ListTextGroupsMakeListItemsAndAreSavedAsRead) {
  struct Item {
    const char* text;
    QTextListFormat::Style style;
  };
  const Item items[] = {{"Eins", QTextListFormat::ListDisc},
                        {"Zwei", QTextListFormat::ListDisc},
                        {"Erste", QTextListFormat::ListDecimal},
                        {"Zweite", QTextListFormat::ListDecimal}};
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/rtf"), QByteArray(kPasted));
    QApplication::clipboard()->setMimeData(mime);
    w.Key(Qt::Key_V, Qt::ControlModifier);
    ShippedWindow::Settle();
    for (const Item& item : items) {
      SCOPED_TRACE(item.text);
      QTextBlock block = edit->document()->begin();
      while (block.isValid() && !block.text().endsWith(QString::fromUtf8(item.text))) block = block.next();
      ASSERT_TRUE(block.isValid()) << edit->toPlainText().toStdString();
      // Nothing kept is shown before the item's text.
      EXPECT_EQ(block.text(), QString::fromUtf8(item.text));
      ASSERT_NE(block.textList(), nullptr);
      EXPECT_EQ(block.textList()->format().style(), item.style);
    }
    // Each list is one list: the second number follows the first.
    QTextBlock second = edit->document()->begin();
    while (second.isValid() && second.text() != QStringLiteral("Zweite")) second = second.next();
    ASSERT_TRUE(second.isValid());
    ASSERT_NE(second.textList(), nullptr);
    EXPECT_EQ(second.textList()->itemNumber(second), 1);
    w.Save();
  });
  QApplication::clipboard()->clear();
  const std::string saved = SavedPreText(position_);
  EXPECT_EQ(Count(saved, "{\\listtext\\pard\\plain \\rtlch\\af5 \\ltrch\\hich\\af5\\loch\\f5\\dbch\\af5 "
                         "\\u8226\\'95\\tab}"),
            2)
      << saved;
  EXPECT_EQ(Count(saved, "{\\listtext\\pard\\plain  1.\\tab}"), 1) << saved;
  EXPECT_EQ(Count(saved, "{\\listtext\\pard\\plain  2.\\tab}"), 1) << saved;
  EXPECT_EQ(Count(saved, "\\ls1"), 2) << saved;
  EXPECT_EQ(Count(saved, "\\ls2"), 2) << saved;
  for (const char* text : {"Vor", "Eins", "Erste", "Nach"}) EXPECT_EQ(Count(saved, text), 1) << text;
  EXPECT_EQ(Count(saved, "Zwei"), 2) << "Zwei and Zweite";
  EXPECT_EQ(Count(saved, "Zweite"), 1);
}

}  // namespace pretext_list_paste
}  // namespace grum::test
