// Taking over another position's pre-text: the file chosen in the dialog's
// file list, its text in the preview, the RTF handed back; the clipboard and
// the other file's script and taken-over values stay out of it.
#include "doceditor/qt/vesk_dlg_import_doc.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "docbase/vesk/vesksubdata.h"
#include "doceditor/qt/vesk_text_edit.h"
#include "platform/ridoz/ridoz.h"
#include "tests/support/testsupport.h"

namespace {

const char kRtf[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs20 Erster Absatz der anderen Position\\par "
    "Zweiter Absatz\\par }";

// A position file with its text document, a script and a taken-over value;
// `old` writes the form of the old editor files ("input" itself).
void WritePosition(const std::string& path, bool old) {
  const RDoc doc = RIDOZ_CreateDoc("root");
  const RElem root = RIDOZ_GetRootElement(doc);
  RIDOZ_SetString(root, "progname", old ? "Vesk" : "GRUM");
  RIDOZ_SetString(root, "version", old ? "2.0" : "3.0");
  const RElem input = RIDOZ_AddChildElement(root, "input");
  const RElem vesk = old ? input : RIDOZ_AddChildElement(input, "Vesk");
  RIDOZ_SetBinData(vesk, "rtfData", sizeof kRtf - 1, kRtf, 1);
  const std::string script = "function OnInitDocument() end";
  RIDOZ_SetBinData(vesk, "VBScript", script.size(), script.data(), 1);
  const RElem values = RIDOZ_AddChildElement(vesk, "importValues");
  const RElem v = RIDOZ_AddChildElement(values, "importValue");
  RIDOZ_SetString(v, "varPath", "Pos 9\\Lasten\\g");
  RIDOZ_SetString(v, "varName", "g");
  ASSERT_TRUE(RIDOZ_SaveDocAs(doc, path));
  RIDOZ_CloseDoc(doc);
}

// Clicks the file's line in the dialog's list.
void ClickFile(CVeskDlgImportDoc& d, const QString& name) {
  const auto found = d.Files()->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  d.Files()->scrollToItem(found[0]);
  QTest::mouseClick(d.Files()->viewport(), Qt::LeftButton, Qt::NoModifier, d.Files()->visualItemRect(found[0]).center());
  ASSERT_EQ(d.Files()->currentItem(), found[0]);
}

QPushButton* Button(QDialog& d, const QString& text) {
  for (auto* b : d.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

class ImportDocTest : public ::testing::Test {
 protected:
  grum::test::PrivateHome home_;
  ImportDocTest() {
    previous_ = CVeskSubData::DocumentEventSeam();
    CVeskSubData::DocumentEventSeam() = [this](CVeskSubData&, CVeskSubData::DocumentEvent, const std::string&) {
      ++events_;
    };
    QApplication::clipboard()->setText("bleibt");
  }
  ~ImportDocTest() override { CVeskSubData::DocumentEventSeam() = previous_; }
  grum::test::TempDir dir_;
  CVeskSubData::DocumentEventHandler previous_;
  int events_ = 0;
  grum::test::RecordMessages messages_;
};

// A chosen file that cannot be read, or holds no text, is named with the
// reason; the dialog stays open and nothing is imported.
TEST_F(ImportDocTest, AFileThatGivesNoTextIsNamedWithItsReason) {
  {
    std::ofstream(dir_.file("kaputt.tkx"), std::ios::binary) << "<root progname=\"GRUM\"><input";
  }
  const RDoc doc = RIDOZ_CreateDoc("root");
  RIDOZ_AddChildElement(RIDOZ_GetRootElement(doc), "input");
  ASSERT_TRUE(RIDOZ_SaveDocAs(doc, dir_.file("leer.tkx")));
  RIDOZ_CloseDoc(doc);
  struct Case {
    const char* file;
    const char* reason;
  };
  for (const Case& c : {Case{"kaputt.tkx", "kann nicht gelesen werden"}, Case{"leer.tkx", "enthält keinen Vortext"}}) {
    SCOPED_TRACE(c.file);
    CVeskDlgImportDoc d(0, dir_.path().string());
    d.show();
    ClickFile(d, c.file);
    const std::size_t before = messages_.count();
    QTest::mouseClick(Button(d, "Importieren"), Qt::LeftButton);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.Rtf().empty());
    ASSERT_EQ(messages_.count(), before + 1);
    const std::string said = messages_.texts().back();
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_NE(said.find(c.file), std::string::npos) << said;
  }
}

TEST_F(ImportDocTest, TheChosenPositionIsPreviewedAndItsTextHandedBackAsRtf) {
  WritePosition(dir_.file("andere.tkx"), false);
  grum::test::WriteFile(dir_.file("notiz.txt"), "kein Dokument");
  CVeskDlgImportDoc d(0, dir_.path().string());
  int templates = 0;
  d.onTemplate = [&](CVeskSubData& doc) {
    ++templates;
    EXPECT_EQ(doc.owner, nullptr);
  };
  d.show();
  QPushButton* import = Button(d, "Importieren");
  ASSERT_NE(import, nullptr);

  // Another kind of file: the empty template.
  ClickFile(d, "notiz.txt");
  EXPECT_EQ(d.Preview()->toPlainText().trimmed(), QString());
  ClickFile(d, "andere.tkx");
  EXPECT_TRUE(d.Preview()->toPlainText().contains("Erster Absatz der anderen Position"));
  EXPECT_TRUE(d.Preview()->isReadOnly());

  QTest::mouseClick(import, Qt::LeftButton);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Path(), dir_.file("andere.tkx"));
  EXPECT_EQ(d.Rtf().rfind("{\\rtf", 0), 0u) << d.Rtf();
  EXPECT_NE(d.Rtf().find("Erster Absatz der anderen Position"), std::string::npos);
  EXPECT_NE(d.Rtf().find("Zweiter Absatz"), std::string::npos);
  EXPECT_EQ(templates, 1);
  // Nothing on the clipboard, no script of the other file ran.
  EXPECT_EQ(QApplication::clipboard()->text(), QString("bleibt"));
  EXPECT_EQ(events_, 0);
}

TEST_F(ImportDocTest, FoldersAreBrowsedDownAndUpWithTheMouseAndTheKeys) {
  std::filesystem::create_directories(dir_.path() / "Projekt" / "Decken");
  WritePosition(dir_.file("Projekt/Decken/tief.tkx"), false);
  grum::test::WriteFile(dir_.file("oben.txt"), "kein Dokument");
  CVeskDlgImportDoc d(0, dir_.path().string());
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  auto texts = [&d] {
    QStringList t;
    for (int i = 0; i < d.Files()->count(); ++i) t << d.Files()->item(i)->text();
    return t;
  };
  EXPECT_EQ(texts(), (QStringList{"..", "Projekt/", "oben.txt"}));
  // A double click opens a folder; a folder shows no document.
  ClickFile(d, "Projekt/");
  EXPECT_EQ(d.Preview()->toPlainText().trimmed(), QString());
  const auto projekt = d.Files()->findItems("Projekt/", Qt::MatchExactly);
  QTest::mouseDClick(d.Files()->viewport(), Qt::LeftButton, {}, d.Files()->visualItemRect(projekt[0]).center());
  EXPECT_EQ(texts(), (QStringList{"..", "Decken/"}));
  EXPECT_EQ(std::filesystem::path(d.Folder()->text().toStdString()), dir_.path() / "Projekt");
  EXPECT_TRUE(d.isVisible());
  // Return on a folder opens it as well, and a file there is imported.
  ClickFile(d, "Decken/");
  ASSERT_EQ(QApplication::focusWidget(), d.Files());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(texts(), (QStringList{"..", "tief.tkx"}));
  // ".." goes up again and back down.
  ClickFile(d, "..");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(texts(), (QStringList{"..", "Decken/"}));
  ClickFile(d, "Decken/");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ClickFile(d, "tief.tkx");
  EXPECT_TRUE(d.Preview()->toPlainText().contains("Erster Absatz der anderen Position"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Path(), dir_.file("Projekt/Decken/tief.tkx"));
  EXPECT_NE(d.Rtf().find("Zweiter Absatz"), std::string::npos);
}

TEST_F(ImportDocTest, AnOldFileIsReadFromInputAndAMarkedParagraphIsAllThatComes) {
  WritePosition(dir_.file("alt.tkx"), true);
  CVeskDlgImportDoc d(0, dir_.path().string());
  d.show();
  ClickFile(d, "alt.tkx");
  const QString shown = d.Preview()->toPlainText();
  const int at = shown.indexOf("Zweiter Absatz");
  ASSERT_GE(at, 0) << shown.toStdString();
  // The second paragraph marked, as with the mouse.
  d.Preview()->SetSelection(at, at + 14);
  QTest::mouseClick(Button(d, "Importieren"), Qt::LeftButton);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_NE(d.Rtf().find("Zweiter Absatz"), std::string::npos);
  EXPECT_EQ(d.Rtf().find("Erster Absatz"), std::string::npos);
  EXPECT_EQ(QApplication::clipboard()->text(), QString("bleibt"));
  EXPECT_EQ(events_, 0);
}

// Only the old editor (below version 2.099) kept its text in "input"
// itself: a newer file with the text there and no "Vesk" has no document,
// so nothing is shown and nothing is taken over.
TEST_F(ImportDocTest, ANewerFileWithItsTextOnlyInInputHasNoDocument) {
  const RDoc doc = RIDOZ_CreateDoc("root");
  const RElem root = RIDOZ_GetRootElement(doc);
  RIDOZ_SetString(root, "progname", "Vesk");
  RIDOZ_SetDouble(root, "version", 2.1);
  const RElem input = RIDOZ_AddChildElement(root, "input");
  RIDOZ_SetBinData(input, "rtfData", sizeof kRtf - 1, kRtf, 1);
  ASSERT_TRUE(RIDOZ_SaveDocAs(doc, dir_.file("neu.tkx")));
  RIDOZ_CloseDoc(doc);
  CVeskDlgImportDoc d(0, dir_.path().string());
  d.show();
  ClickFile(d, "neu.tkx");
  EXPECT_FALSE(d.Preview()->toPlainText().contains("Erster Absatz")) << d.Preview()->toPlainText().toStdString();
  EXPECT_FALSE(d.Preview()->isEnabled());
  QTest::mouseClick(Button(d, "Importieren"), Qt::LeftButton);
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_TRUE(d.Rtf().empty()) << d.Rtf();
}

TEST_F(ImportDocTest, TheShippedPresetOfAnOldVersionShowsItsTextFromTheVeskChild) {
  // Version 1 of the old editor, but its text in "Vesk" as newer files keep it.
  grum::test::WriteFile(dir_.file("vorbelegung.tkx"),
                        grum::test::ReadFile(grum::test::SourcePath("resources/share/Vorlagen/TK-Vesk Vorbelegung.tkx")));
  CVeskDlgImportDoc d(0, dir_.path().string());
  d.show();
  ClickFile(d, "vorbelegung.tkx");
  EXPECT_TRUE(d.Preview()->toPlainText().startsWith("Vorbemerkungen")) << d.Preview()->toPlainText().toStdString();
}

}  // namespace
