// The pre-text editor page (setting "bVesk" on) in `grum edit`: its context
// menu and the toolbar's insert, line-spacing and numbering menus act on the
// position's pre-text, checked in the RTF saved with the position.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <QWidget>

#include "services/settings/regsettings.h"
#include "tests/shipped/pretext_editor.h"

namespace grum::test {
namespace {

constexpr int kInsertMenuButton = 40050;
constexpr int kLineSpacingButton = 11530;
constexpr int kNumberingButton = 11531;

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class ShippedEditorTest : public ShippedPreTextTest {};

TEST_F(ShippedEditorTest, ContextMenuOffersItsItemsAndInsertsAPageBreak) {
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Type(QStringLiteral("Vorbemerkung"));
    const auto menu = w.ContextMenu(edit->viewport(), QPoint(40, 20), {"Einfügen", "Seitenumbruch"});
    ASSERT_TRUE(menu.chosen);
    for (const char* item : {"Kopieren", "Einfügen", "Ausschneiden", "Als Baustein speichern", "Löschen",
                             "Alles Löschen", "Formel", "Setze Bereich für SUMME", "Formatvorlage", "Texthöhe",
                             "Ausrichtung", "Formatierung", "Tabellenbreiten ändern", "In Ausgabe verbergen",
                             "Wertübernahme"})
      EXPECT_TRUE(menu.Has(QString::fromUtf8(item))) << item;
    ASSERT_EQ(menu.levels.size(), 2u);
    EXPECT_EQ(menu.Level(1), QStringList({"Sonderzeichen", "Tabelle", "Datenbank", "Dokument",
                                           "Übernahmeprotokoll", "Seitenumbruch"}));
    w.Save();
  });
  const std::string rtf = SavedPreText(position_);
  EXPECT_NE(rtf.find("Vorbemerkung"), std::string::npos);
  EXPECT_EQ(CountOf(rtf, "[Seitenumbruch]"), 1);
}

TEST_F(ShippedEditorTest, ContextMenuHidesTheSelectionFromTheOutputAndSetsAStyle) {
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("Geheim"));
    w.Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_TRUE(w.ContextMenu(edit->viewport(), QPoint(40, 20), {"In Ausgabe verbergen"}).chosen);
    w.Key(Qt::Key_End);
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("Kapitel"));
    EXPECT_TRUE(w.ContextMenu(edit->viewport(), QPoint(40, 20), {"Formatvorlage", "Überschrift 1"}).chosen);
    w.Save();
  });
  const std::string rtf = SavedPreText(position_);
  // Hidden text is stored between the formula engine's comment marks.
  EXPECT_NE(rtf.find("/*Geheim*/"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\s1"), std::string::npos);
  EXPECT_NE(rtf.find("Kapitel"), std::string::npos);
}

TEST_F(ShippedEditorTest, ToolbarMenusInsertSpaceAndNumber) {
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("Erstens"));
    const auto insert = w.ChooseIn([&] { w.Click(w.Control(kInsertMenuButton)); }, {"Seitenumbruch"});
    EXPECT_EQ(insert.Level(0),
              QStringList({"Sonderzeichen", "Datenbank", "Dokument", "Übernahmeprotokoll", "Seitenumbruch"}));
    const auto spacing = w.ChooseIn([&] { w.Click(w.Control(kLineSpacingButton)); }, {"2 - facher Zeilenabstand"});
    EXPECT_EQ(spacing.Level(0), QStringList({"1 - facher Zeilenabstand", "1.5 - facher Zeilenabstand",
                                                 "2 - facher Zeilenabstand"}));
    const auto numbering = w.ChooseIn([&] { w.Click(w.Control(kNumberingButton)); }, {"(1, 2, 3, 4, ...)"});
    EXPECT_EQ(numbering.Level(0).size(), 6);
    w.Save();
  });
  const std::string rtf = SavedPreText(position_);
  EXPECT_EQ(CountOf(rtf, "[Seitenumbruch]"), 1);
  // Double spacing: 480 twips, proportional; numbering 1, 2, 3 (decimal).
  EXPECT_NE(rtf.find("\\sl480\\slmult1"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\pndec"), std::string::npos);
}

// "Als Baustein speichern": the selection goes into a position file of its
// own, named in the file dialog.
TEST_F(ShippedEditorTest, ContextMenuSavesTheSelectionAsABuildingBlock) {
  const std::string block = dir_.file("baustein.tkx");
  files_.Script(block);
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("Baustein Auflagerpressung"));
    w.Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_TRUE(w.ContextMenu(edit->viewport(), QPoint(40, 20), {"Als Baustein speichern"}).chosen);
  });
  ASSERT_EQ(files_.Requests().size(), 1u);
  EXPECT_TRUE(files_.Requests()[0].save);
  EXPECT_EQ(files_.Requests()[0].suffix, "tkx");
  EXPECT_NE(SavedPreText(block).find("Baustein Auflagerpressung"), std::string::npos);
}


// "Formel" marks the selected line as a formula line (the formula colour,
// 0x00FF0D07: red 7, green 13, blue 255); "Setze Bereich für SUMME" puts the
// selection between the sum marks.
TEST_F(ShippedEditorTest, ContextMenuMarksAFormulaAndASumRange) {
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("q = 2*7.5"));
    w.Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_TRUE(w.ContextMenu(edit->viewport(), QPoint(40, 20), {"Formel"}).chosen);
    w.Key(Qt::Key_End);
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("Summenzeile"));
    w.Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_TRUE(w.ContextMenu(edit->viewport(), QPoint(40, 20), {"Setze Bereich für SUMME"}).chosen);
    w.Save();
  });
  const std::string rtf = SavedPreText(position_);
  EXPECT_NE(rtf.find("\\red7\\green13\\blue255"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("q = 2*7.5"), std::string::npos);
  EXPECT_NE(rtf.find("/*S+*/Summenzeile/*S-*/"), std::string::npos) << rtf;
}

// "Einfügen" > "Dokument": "Aktuelles Projekt" lists the open position's
// folder (".." goes up, a folder's line down again), where a building block
// saved before lies; "Importieren" puts its text into this pre-text. "Anwendervorlage" and "Bibliothek" open the
// program's template folders.
TEST_F(ShippedEditorTest, DocumentImportTakesTheTextOfAPositionBesideIt) {
  const std::string block = dir_.file("baustein.tkx");
  files_.Script(block);
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("Baustein Schneelast"));
    w.Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_TRUE(w.ContextMenu(edit->viewport(), QPoint(40, 20), {"Als Baustein speichern"}).chosen);
  });
  const std::string other = Example("fundamentbalken.tkx");
  ASSERT_EQ(SavedPreText(other).find("Baustein Schneelast"), std::string::npos);
  RunEdit(other, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    for (const char* entry : {"Anwendervorlage", "Bibliothek", "Aktuelles Projekt"}) {
      SCOPED_TRACE(entry);
      const bool import = std::string(entry) == "Aktuelles Projekt";
      bool opened = false;
      w.OnNextDialog([&](QDialog& d) {
        opened = true;
        auto* folder = qobject_cast<QLineEdit*>(w.Control(4678));
        auto* files = qobject_cast<QListWidget*>(w.Control(4679));
        ASSERT_TRUE(folder && files);
        const std::string shown = folder->text().toStdString();
        if (std::string(entry) == "Anwendervorlage") {
          EXPECT_TRUE(shown.ends_with("/Vorlagen/Anwendervorlagen")) << shown;
        } else if (std::string(entry) == "Bibliothek") {
          EXPECT_TRUE(shown.ends_with("/Vorlagen/TK-Vesk Bibliotheken")) << shown;
        } else {
          EXPECT_EQ(std::filesystem::path(shown), std::filesystem::path(other).parent_path());
        }
        if (!import) {
          w.Key(Qt::Key_Escape);
        } else {
          // Up with "..", and down again into the position's folder.
          const QString own = QString::fromStdString(std::filesystem::path(other).parent_path().filename().string());
          const auto up = files->findItems(QStringLiteral(".."), Qt::MatchExactly);
          ASSERT_EQ(up.size(), 1);
          w.DoubleClick(files->viewport(), files->visualItemRect(up.front()).center());
          EXPECT_EQ(std::filesystem::path(folder->text().toStdString()), std::filesystem::path(other).parent_path().parent_path());
          const auto down = files->findItems(own + QLatin1Char('/'), Qt::MatchExactly);
          ASSERT_EQ(down.size(), 1) << own.toStdString();
          files->scrollToItem(down.front());  // as the scroll bar would
          w.DoubleClick(files->viewport(), files->visualItemRect(down.front()).center());
          EXPECT_EQ(std::filesystem::path(folder->text().toStdString()), std::filesystem::path(other).parent_path());
          const auto found = files->findItems(QStringLiteral("baustein.tkx"), Qt::MatchExactly);
          ASSERT_EQ(found.size(), 1);
          w.Click(files->viewport(), files->visualItemRect(found.front()).center());
          w.ClickButton(d, "Importieren");
        }
        EXPECT_FALSE(d.isVisible());
        if (d.isVisible()) d.reject();
      });
      const auto menu = w.ChooseIn([&] { w.Click(w.Control(kInsertMenuButton)); }, {"Dokument", QString::fromUtf8(entry)});
      EXPECT_EQ(menu.Level(1), QStringList({"Aktuelles Projekt", "Anwendervorlage", "Bibliothek"}));
      EXPECT_TRUE(opened);
    }
    w.Save();
  });
  EXPECT_NE(SavedPreText(other).find("Baustein Schneelast"), std::string::npos);
}


// The cells of the first table row of an RTF text ("\cellx" of its row
// definition).
int FirstRowCells(const std::string& rtf) {
  const std::size_t row = rtf.find("\\trowd");
  if (row == std::string::npos) return 0;
  const std::size_t end = rtf.find("\\row", row + 6);
  return CountOf(rtf.substr(row, end == std::string::npos ? std::string::npos : end - row), "\\cellx");
}

constexpr int kNewTableButton = 11541;
constexpr int kTableSketch = 11522, kTableCols = 11549;

// The toolbar's new table opens "Tabelle": a right click on the sketch's
// first column offers the column menu, "Spalte einfügen RECHTS" adds a
// column, "Als Vorlage speichern" writes the table template; in another
// position "Tabellenvorlage laden" gives a new table the template's columns.
TEST_F(ShippedEditorTest, TableDialogsColumnMenuAndTemplates) {
  const std::string templ = dir_.file("vier_spalten.ttp");
  files_.Script(templ);
  files_.Script(templ);
  int before = 0, after = 0;
  RunEdit(position_, [&](ShippedWindow& w) {
    ASSERT_NE(Editor(w), nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    w.OnNextDialog([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Tabelle"));
      auto* cols = qobject_cast<QLineEdit*>(w.Control(kTableCols));
      QWidget* sketch = w.Control(kTableSketch);
      ASSERT_TRUE(cols && sketch);
      before = cols->text().toInt();
      // Inside the first column, clear of its right border.
      const auto menu = w.ContextMenu(sketch, QPoint(14, 14), {"Spalte einfügen RECHTS"});
      EXPECT_EQ(menu.Level(0), QStringList({"Spalte löschen", "Spalte einfügen LINKS", "Spalte einfügen RECHTS"}));
      after = cols->text().toInt();
      w.Click(w.Button("Als Vorlage speichern"));
      w.ClickButton(d, "Einfügen");
      EXPECT_FALSE(d.isVisible());
      if (d.isVisible()) d.reject();
    });
    w.Click(w.Control(kNewTableButton));
    w.Save();
  });
  ASSERT_GE(before, 1);
  EXPECT_EQ(after, before + 1);
  EXPECT_EQ(FirstRowCells(SavedPreText(position_)), before + 1);
  ASSERT_TRUE(std::filesystem::exists(templ));

  const std::string other = Example("fundamentbalken.tkx");
  RunEdit(other, [&](ShippedWindow& w) {
    ASSERT_NE(Editor(w), nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    w.OnNextDialog([&](QDialog& d) {
      auto* cols = qobject_cast<QLineEdit*>(w.Control(kTableCols));
      ASSERT_NE(cols, nullptr);
      EXPECT_EQ(cols->text().toInt(), before);
      w.Click(w.Button("Tabellenvorlage laden"));
      EXPECT_EQ(cols->text().toInt(), before + 1);
      w.ClickButton(d, "Einfügen");
      if (d.isVisible()) d.reject();
    });
    w.Click(w.Control(kNewTableButton));
    w.Save();
  });
  ASSERT_EQ(files_.Requests().size(), 2u);
  EXPECT_TRUE(files_.Requests()[0].save);
  EXPECT_EQ(files_.Requests()[0].suffix, "ttp");
  EXPECT_FALSE(files_.Requests()[1].save);
  EXPECT_EQ(FirstRowCells(SavedPreText(other)), before + 1);
}


constexpr int kScriptButton = 40003;
constexpr int kUserMacroPath = 1010, kChooseUserMacro = 1014;

// The toolbar's script dialog: "..." beside the user's macro file takes the
// file chosen in the file dialog; OK stores it where the formula lines'
// scripts are read from ("Vesk" "userMacroFile"), and the dialog shows it
// when it opens again.
TEST_F(ShippedEditorTest, ScriptDialogTakesTheUserMacroFileFromTheFileDialog) {
  const std::string macros = dir_.file("eigene_makros.lua");
  std::ofstream(macros) << "function verdopple(x) return 2 * x end\n";
  files_.Script(macros);
  QString shownAgain;
  RunEdit(position_, [&](ShippedWindow& w) {
    ASSERT_NE(Editor(w), nullptr);
    w.OnNextDialog([&](QDialog& d) {
      auto* path = qobject_cast<QLineEdit*>(w.Control(kUserMacroPath));
      ASSERT_NE(path, nullptr);
      EXPECT_NE(path->text().toStdString(), macros);
      w.Click(w.Control(kChooseUserMacro));
      EXPECT_EQ(path->text().toStdString(), macros);
      w.ClickButton(d, "OK");
      if (d.isVisible()) d.reject();
    });
    w.Click(w.Control(kScriptButton));
    w.OnNextDialog([&](QDialog& d) {
      if (auto* path = qobject_cast<QLineEdit*>(w.Control(kUserMacroPath))) shownAgain = path->text();
      w.Key(Qt::Key_Escape);
      if (d.isVisible()) d.reject();
    });
    w.Click(w.Control(kScriptButton));
  });
  ASSERT_EQ(files_.Requests().size(), 1u);
  EXPECT_EQ(files_.Requests()[0].caption, "Benutzer Makrodatei");
  EXPECT_EQ(GlobalSettings().GetString("Vesk", "userMacroFile", ""), macros);
  EXPECT_EQ(shownAgain.toStdString(), macros);
}


// A picture on the clipboard pasted with Ctrl+V into the text is stored as a
// PNG picture of the pre-text, its size in pixels with it.
TEST_F(ShippedEditorTest, APastedPictureIsStoredWithTheText) {
  RunEdit(position_, [&](ShippedWindow& w) {
    ASSERT_NE(Editor(w), nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    QApplication::clipboard()->setImage(image);
    w.Key(Qt::Key_V, Qt::ControlModifier);
    w.Save();
  });
  const std::string rtf = SavedPreText(position_);
  EXPECT_NE(rtf.find("\\pngblip"), std::string::npos);
  EXPECT_NE(rtf.find("\\picw30"), std::string::npos) << rtf.substr(0, 400);
  EXPECT_NE(rtf.find("\\pich20"), std::string::npos);
}

// A position whose pre-text is long, opened on another page: the editor page
// keeps the text in the position and never builds it while it is not shown.
// Saved then, the position holds the text as it was read (byte for byte,
// also where the control would write it otherwise: a space after a word, a
// "\'e4" in a cell); its tab chosen, the page shows the text, and an
// unedited save still writes it as read, as a window opened on the editor
// page does.
TEST_F(ShippedEditorTest, APreTextOpenedOnAnotherPageIsSavedAsReadAndShownWithItsPage) {
  std::string text =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
      "{\\colortbl ;\\red7\\green13\\blue255;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 \\cf1 a = 2*3 = 6\\cf0\\par\r\n";
  for (int i = 0; i < 200; ++i)
    text += "\\trowd\\cellx2835\\cellx5670\\pard\\intbl Zeile " + std::to_string(i) +
            "\\cell\\pard\\intbl Fl\\'e4che\\cell\\row\r\n";
  text += "\\pard Ende\\par\r\n}\r\n";
  ASSERT_NO_FATAL_FAILURE(StorePreText(position_, text));
  const std::string other = dir_.file("zweite.tkx");
  std::filesystem::copy_file(position_, other);

  firstTab_ = 3;
  RunEdit(position_, [&](ShippedWindow& w) {
    QWidget* page = w.Control(kPreTextEditorPage);
    ASSERT_NE(page, nullptr);
    QTextEdit* edit = page->findChild<QTextEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(edit->toPlainText().contains(QStringLiteral("Zeile"))) << "not built while not shown";
    w.Save();
    EXPECT_TRUE(SavedPreText(position_) == text) << SavedPreText(position_).size() << " bytes, read " << text.size();
    w.ShowPage(0);
    EXPECT_TRUE(page->isVisible());
    const QString shown = edit->toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("a = 2*3 = 6\n"))) << shown.left(40).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeile 199\nFl\u00e4che"))) << shown.right(60).toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Ende"))) << shown.right(20).toStdString();
    w.Save();
  });
  EXPECT_TRUE(SavedPreText(position_) == text) << SavedPreText(position_).size() << " bytes, read " << text.size();

  firstTab_ = -1;
  RunEdit(other, [&](ShippedWindow& w) {
    ASSERT_NE(Editor(w), nullptr);
    w.Save();
  });
  EXPECT_TRUE(SavedPreText(other) == text) << SavedPreText(other).size() << " bytes, read " << text.size();
}

// Numbering chosen for one paragraph of a bulleted list numbers that
// paragraph and leaves the bullets of the others, as it does in every rich
// edit: before, the whole list became numbered.
TEST_F(ShippedEditorTest, NumberingAParagraphLeavesTheOtherParagraphsOfItsListAlone) {
  constexpr int kBulletsButton = 11532;
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("Punkt eins"));
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("Punkt zwei"));
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("Schritt"));
    w.Key(Qt::Key_Up, Qt::ShiftModifier, 2);
    w.Key(Qt::Key_Home, Qt::ShiftModifier);
    w.Click(w.Control(kBulletsButton));
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_TRUE(w.ChooseIn([&] { w.Click(w.Control(kNumberingButton)); }, {"(1, 2, 3, 4, ...)"}).chosen);
    w.Save();
  });
  const std::string rtf = SavedPreText(position_);
  // Two bullets (Symbol's bullet, \'b7), then the one paragraph numbered 1.
  EXPECT_EQ(CountOf(rtf, "\\'b7\\tab}"), 2) << rtf;
  EXPECT_EQ(CountOf(rtf, "\\pndec"), 1) << rtf;
  EXPECT_NE(rtf.find(" 1.\\tab}"), std::string::npos) << rtf;
  const std::size_t step = rtf.find("Schritt");
  ASSERT_NE(step, std::string::npos) << rtf;
  EXPECT_LT(rtf.rfind("\\'b7\\tab}", step), rtf.rfind("\\pndec", step)) << rtf;
}

}  // namespace
}  // namespace grum::test
