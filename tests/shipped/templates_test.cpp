// The template folders of a fresh installation in `grum edit`: "Einfügen" >
// "Dokument" > "Anwendervorlage"/"Bibliothek" list the program's templates
// and the user's own, and import the chosen one; a table template saved in
// "Tabelle" goes to the user's folder (the program's is not the user's to
// write) and is offered again beside the program's.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <optional>

#include "commonui/core/file_dialogs.h"
#include "platform/fs/fs.h"
#include "services/settings/regsettings.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTplEditorPage = 11623;
constexpr int kTplInsertMenuButton = 40050;
constexpr int kTplNewTableButton = 11541;
constexpr int kTplTableCols = 11549;
constexpr int kTplImportFolder = 4678, kTplImportFiles = 4679;

std::string TplSavedPreText(const std::string& file) {
  const SavedPosition saved(file);
  const RElem vesk = saved.At({"input", "Vesk"});
  if (vesk == 0) return {};
  const std::vector<unsigned char> rtf = RIDOZ_GetBinDataVector(vesk, "rtfData");
  return std::string(rtf.begin(), rtf.end());
}

// A text document of its own, as "Als Baustein speichern" leaves one.
void WriteTextBlock(const fs::path& file, const std::string& text) {
  const RDoc d = RIDOZ_CreateDoc("root");
  const RElem root = RIDOZ_GetRootElement(d);
  RIDOZ_SetString(root, "progname", "Vesk");
  RIDOZ_SetString(root, "version", "1");
  const RElem vesk = RIDOZ_AddChildElement(RIDOZ_AddChildElement(root, "input"), "Vesk");
  const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 " + text + "\\par\n}";
  RIDOZ_SetBinData(vesk, "rtfData", rtf.size(), rtf.data(), 1);
  RIDOZ_SetInt(vesk, "isEmpty", 0);
  ASSERT_TRUE(RIDOZ_SaveDocAs(d, file.string()));
  RIDOZ_CloseDoc(d);
}

class ShippedTemplatesTest : public ShippedTest {
 protected:
  void SetUp() override {
    ShippedTest::SetUp();
    ASSERT_TRUE(GlobalSettings().SetInt("", "bVesk", 1));
  }
  fs::path Shipped(const char* kind) const { return home_.path() / "share" / "Vorlagen" / kind; }
  fs::path Users(const char* kind) const { return fs::path(grum::fs::UserDataDir()) / "Vorlagen" / kind; }
  QTextEdit* Editor(ShippedWindow& w) {
    w.ShowPage(0);
    QWidget* page = w.Control(kTplEditorPage);
    QTextEdit* edit = page ? page->findChild<QTextEdit*>() : nullptr;
    if (edit) w.Click(edit->viewport(), QPoint(40, 20));
    return edit;
  }
};

QStringList Lines(QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

// Both menus list their folder's templates after ".."; the user's own of
// the kind follow the program's, and "Importieren" puts the chosen one's
// text into this pre-text.
TEST_F(ShippedTemplatesTest, ImportListsTheProgramsTemplatesAndTheUsersOwn) {
  fs::create_directories(Users("TK-Vesk Bibliotheken"));
  WriteTextBlock(Users("TK-Vesk Bibliotheken") / "Eigene Bemerkungen.tkx", "Eigene Bemerkung Nummer 7");
  struct Case {
    const char* entry;
    const char* folder;
    QStringList listed;
    QString chosen;
  };
  const std::vector<Case> cases = {
      {"Anwendervorlage", "Anwendervorlagen",
       {"..", "Balken Vorbemerkungen.tkx", "Fundamentbalken Vorbemerkungen.tkx", "Lastzusammenstellung Decke.tkx"},
       "Balken Vorbemerkungen.tkx"},
      {"Bibliothek", "TK-Vesk Bibliotheken",
       {"..", "Baustoffkennwerte.tkx", "Standardbemerkungen.tkx", "Eigene Bemerkungen.tkx"},
       "Eigene Bemerkungen.tkx"},
  };
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = Editor(w);
    ASSERT_NE(edit, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.entry);
      w.Key(Qt::Key_End, Qt::ControlModifier);
      w.Key(Qt::Key_Return);
      bool opened = false;
      w.OnNextDialog([&](QDialog& d) {
        opened = true;
        auto* folder = qobject_cast<QLineEdit*>(w.Control(kTplImportFolder));
        auto* files = qobject_cast<QListWidget*>(w.Control(kTplImportFiles));
        if (!folder || !files) {
          ADD_FAILURE() << "no folder line or file list";
          w.Key(Qt::Key_Escape);
          return;
        }
        EXPECT_EQ(fs::path(folder->text().toStdString()), Shipped(c.folder));
        EXPECT_EQ(Lines(files), c.listed);
        const auto found = files->findItems(c.chosen, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        if (found.size() == 1) {
          w.Click(files->viewport(), files->visualItemRect(found.front()).center());
          w.ClickButton(d, "Importieren");
        } else {
          w.Key(Qt::Key_Escape);
        }
        EXPECT_FALSE(d.isVisible());
        if (d.isVisible()) d.reject();
      });
      w.ChooseIn([&] { w.Click(w.Control(kTplInsertMenuButton)); }, {"Dokument", QString::fromUtf8(c.entry)});
      EXPECT_TRUE(opened);
    }
    w.Save();
  });
  const std::string text = TplSavedPreText(position_);
  EXPECT_NE(text.find("Position: Durchlauftr\\u228?ger"), std::string::npos) << text;
  EXPECT_NE(text.find("Eigene Bemerkung Nummer 7"), std::string::npos) << text;
}

// Answers a table template dialog in the folder it starts in, and keeps
// what it was asked.
class TemplateFolderAnswers : public grum::ui::FileDialogProvider {
 public:
  std::vector<grum::ui::FileDialogRequest> asked;
  std::vector<std::string> names;  // the file to answer per request, in its start folder
  std::optional<std::string> Ask(const grum::ui::FileDialogRequest& r) override {
    asked.push_back(r);
    if (asked.size() > names.size()) return std::nullopt;
    return (fs::path(r.folder) / names[asked.size() - 1]).string();
  }
};

// On a fresh installation "Tabellenvorlage laden" starts in the program's
// templates; "Als Vorlage speichern" starts in the user's folder (made for
// it) and writes there, never into the program's data; once the user has a
// template, loading starts in the user's folder with the program's beside it.
TEST_F(ShippedTemplatesTest, ATableTemplateSavedLandsInTheUsersFolderAndIsOfferedAgain) {
  ASSERT_FALSE(fs::exists(Users("Tabellenvorlagen")));
  TemplateFolderAnswers answers;
  answers.names = {"Bewehrungswahl.ttp", "Meine Tabelle.ttp", "Meine Tabelle.ttp"};
  std::vector<int> cols;
  const int code = ShippedWindow::Run(
      position_,
      [&](ShippedWindow& w) {
        ASSERT_NE(Editor(w), nullptr);
        w.Key(Qt::Key_End, Qt::ControlModifier);
        w.Key(Qt::Key_Return);
        w.OnNextDialog([&](QDialog& d) {
          auto* count = qobject_cast<QLineEdit*>(w.Control(kTplTableCols));
          if (count == nullptr) {
            ADD_FAILURE() << "no column count";
            w.Key(Qt::Key_Escape);
            return;
          }
          w.Click(w.Button("Tabellenvorlage laden"));
          cols.push_back(count->text().toInt());
          w.Click(w.Button("Als Vorlage speichern"));
          w.Click(w.Button("Tabellenvorlage laden"));
          cols.push_back(count->text().toInt());
          w.ClickButton(d, "Einfügen");
          if (d.isVisible()) d.reject();
        });
        w.Click(w.Control(kTplNewTableButton));
      },
      &answers);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(answers.asked.size(), 3u);
  const grum::ui::FileDialogRequest &load1 = answers.asked[0], &save = answers.asked[1], &load2 = answers.asked[2];
  EXPECT_FALSE(load1.save);
  EXPECT_EQ(fs::path(load1.folder), Shipped("Tabellenvorlagen"));
  EXPECT_EQ(cols, std::vector<int>({5, 5}));  // "Bewehrungswahl" has five columns, and so has the copy
  EXPECT_TRUE(save.save);
  EXPECT_EQ(fs::path(save.folder), Users("Tabellenvorlagen"));
  EXPECT_TRUE(fs::is_regular_file(Users("Tabellenvorlagen") / "Meine Tabelle.ttp"));
  EXPECT_FALSE(fs::exists(Shipped("Tabellenvorlagen") / "Meine Tabelle.ttp"));
  EXPECT_FALSE(load2.save);
  EXPECT_EQ(fs::path(load2.folder), Users("Tabellenvorlagen"));
  ASSERT_EQ(load2.places.size(), 2u);
  EXPECT_EQ(fs::path(load2.places[1]), Shipped("Tabellenvorlagen"));
}

}  // namespace
}  // namespace grum::test
