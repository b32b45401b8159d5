// The results page and the reinforcement dialog in `grum edit`: looking at
// results changes nothing a save writes, a report lands beside the position
// only for input that is saved, and results that do not exist are said to be
// missing, never shown as zeros.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "platform/ridoz/ridoz.h"
#include "tests/shipped/shipped_window.h"

namespace grum::test {
namespace results_page {

constexpr int kPageBedding = 3, kPageLoads = 4, kPageResults = 5;
constexpr int kRuleGz2 = 14337, kRuleStrGeo = 14338;  // the soil-pressure choice of the bedding page
constexpr int kLoadGrid = 26008, kCaseGrid = 26009;
constexpr int kResultTree = 26002, kResultText = 26003, kRelevant = 26012;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Chooses `menu` > `entry` through the menu bar.
void MenuEntry(ShippedWindow& w, const QString& menu, const QString& entry) {
  QMenuBar* bar = w.Window()->menuBar();
  QAction* found = nullptr;
  for (QAction* a : bar->actions())
    if (a->text().remove('&') == menu) found = a;
  ASSERT_NE(found, nullptr) << menu.toStdString();
  const auto m = w.ChooseIn([&] { w.Click(bar, bar->actionGeometry(found).center()); }, {entry});
  EXPECT_TRUE(m.chosen) << entry.toStdString();
}

// Selects every entry of the results tree, one after the other, by keys.
void WalkTheTree(ShippedWindow& w) {
  auto* tree = qobject_cast<QTreeWidget*>(w.Control(kResultTree));
  ASSERT_NE(tree, nullptr);
  tree->expandAll();
  tree->setFocus();
  w.Key(Qt::Key_Home);
  int items = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) ++items;
  w.Key(Qt::Key_Down, {}, items);
}

// The position calculated in the window with its report ("Position" >
// "Bericht" saves it): it then holds results and the provided-reinforcement
// curves beside them.
void CalculateWithReport(const std::string& position) {
  ShippedWindow::Run(position, [&](ShippedWindow& w) { MenuEntry(w, QStringLiteral("Position"), QStringLiteral("Bericht")); });
}

TEST_F(ShippedTest, LookingAtEveryPageAndTheResultsChangesNothingASaveWrites) {
  CalculateWithReport(position_);
  const std::string before = FileBytes(position_);
  ASSERT_NE(before.find("<Biegebewehrung_oben_vorhanden"), std::string::npos) << "the position holds provided curves";
  ASSERT_NE(before.find("<Schubbewehrung_vorhanden"), std::string::npos);
  // Closed after looking, then saved after looking: closing asks nothing
  // (a question would be a dialog nobody expected and fail the test), and
  // the save writes the bytes that were read.
  for (const bool save : {false, true}) {
    RunEdit(position_, [&](ShippedWindow& w) {
      for (int page = 0; page <= kPageResults; ++page) w.ShowPage(page);
      WalkTheTree(w);
      // The reinforcement dialog looked at and left with "Abbrechen", then with OK.
      for (const QString& button : {QStringLiteral("Abbrechen"), QStringLiteral("OK")}) {
        bool opened = false;
        w.OnNextDialog([&](QDialog& d) {
          opened = true;
          w.ClickButton(d, button);
        });
        w.Click(w.Button(QStringLiteral("Bewehrung")));
        EXPECT_TRUE(opened) << button.toStdString();
      }
      w.ShowPage(0);
      if (save) w.Save();
      MenuEntry(w, QStringLiteral("Datei"), QStringLiteral("Beenden"));
      ShippedWindow::Settle();
      EXPECT_FALSE(w.Window()->isVisible()) << "the window closed without a question";
    });
    EXPECT_TRUE(FileBytes(position_) == before) << (save ? "the save after only looking changed the position" : "");
  }
}

// Texts of the message boxes answered by `OK`.
void AnswerMessage(ShippedWindow& w, QString* text) {
  w.OnNextDialog([&w, text](QDialog& d) {
    if (auto* box = qobject_cast<QMessageBox*>(&d)) *text = box->text();
    w.ClickButton(d, QStringLiteral("OK"));
  });
}

TEST_F(ShippedTest, ResultsThatDoNotExistAreSaidToBeMissingNeverShownAsZeros) {
  // Calculated with its report (results and reinforcement stored), and as
  // the example comes (the results page calculates it when first shown).
  for (const bool calculated : {true, false}) {
    SCOPED_TRACE(calculated ? "calculated" : "as it comes");
    position_ = Example("zweifeldtraeger.tkx");
    if (calculated) CalculateWithReport(position_);
    RunEdit(position_, [&](ShippedWindow& w) {
      if (!calculated) w.ShowPage(kPageResults);
      // The first load moved to a new load case 4: the stored results belong
      // to other load cases.
      w.ShowPage(kPageLoads);
      QWidget* grid = w.Control(kLoadGrid);
      ASSERT_NE(grid, nullptr);
      w.ClickCell(grid, 0, 0);
      w.Type(QStringLiteral("4"));
      w.Key(Qt::Key_Return);
      // Load case 4 without an action: its combinations cannot be formed.
      QWidget* cases = w.Control(kCaseGrid);
      ASSERT_NE(cases, nullptr);
      w.ClickCell(cases, 3, 1);
      w.Type(QStringLiteral("0"));
      w.Key(Qt::Key_Return);
      QString said;
      AnswerMessage(w, &said);
      w.ShowPage(kPageResults);
      EXPECT_EQ(said, QStringLiteral("Bitte dem Lastfall 4 eine Einwirkung zuordnen.")) << said.toStdString();
      auto* text = qobject_cast<QPlainTextEdit*>(w.Control(kResultText));
      ASSERT_NE(text, nullptr);
      ASSERT_TRUE(text->isVisible());
      // Every entry of the tree: no number, the text that there is none.
      auto* tree = qobject_cast<QTreeWidget*>(w.Control(kResultTree));
      ASSERT_NE(tree, nullptr);
      tree->expandAll();
      tree->setFocus();
      w.Key(Qt::Key_Home);
      int entries = 0;
      for (QTreeWidgetItemIterator it(tree); *it; ++it) ++entries;
      for (int i = 0; i <= entries; ++i) {
        EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("max ="))) << text->toPlainText().toStdString();
        EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Keine Ergebnisse"))) << text->toPlainText().toStdString();
        w.Key(Qt::Key_Down);
      }
      // "Bewehrung" says why it does not open instead of showing 0.00 cm².
      QString refused;
      AnswerMessage(w, &refused);
      w.Click(w.Button(QStringLiteral("Bewehrung")));
      EXPECT_TRUE(refused.startsWith(QStringLiteral("Keine gültigen Ergebnisse"))) << refused.toStdString();
    });
  }
}

// With "Nur die zu den Nachweisen zugehörigen Ergebnisse einblenden" on, a
// position without bedding: every heading of the tree opens onto entries
// (the rare combinations, whose only result for a check is the soil
// pressure, are left out); off again, every combination is listed.
TEST_F(ShippedTest, UnderTheFilterEveryHeadingOpensOntoEntries) {
  position_ = Example("zweifeldtraeger.tkx");
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageResults);
    auto* tree = qobject_cast<QTreeWidget*>(w.Control(kResultTree));
    auto* filter = qobject_cast<QAbstractButton*>(w.Control(kRelevant));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(filter, nullptr);
    // The headings (the second level), each with its number of entries once opened.
    auto headings = [&] {
      tree->expandAll();
      ShippedWindow::Settle();
      std::map<std::string, int> out;
      for (int i = 0; i < tree->topLevelItemCount(); ++i)
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j) {
          QTreeWidgetItem* h = tree->topLevelItem(i)->child(j);
          out[h->text(0).toStdString()] = h->childCount();
        }
      return out;
    };
    const std::map<std::string, int> all = headings();
    int rare = 0;
    for (const auto& [name, entries] : all) rare += name.find(",Ed,rare") != std::string::npos ? 1 : 0;
    ASSERT_GT(rare, 0) << "the example has rare combinations";
    ASSERT_FALSE(filter->isChecked());
    w.Click(filter);
    ASSERT_TRUE(filter->isChecked());
    const std::map<std::string, int> filtered = headings();
    int combinations = 0;
    for (const auto& [name, entries] : filtered) {
      EXPECT_GT(entries, 0) << name;
      combinations += name.find("Lastkollektiv [") == 0 ? 1 : 0;
    }
    EXPECT_EQ(combinations + rare, static_cast<int>(std::count_if(all.begin(), all.end(), [](const auto& h) {
                return h.first.find("Lastkollektiv [") == 0;
              })));
    w.Click(filter);
    EXPECT_EQ(headings(), all);
  });
}

// The files of a folder with their bytes.
std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().filename().string()] = FileBytes(e.path().string());
  return files;
}

// An unsaved edit: the first load moved from load case 1 to 2 (the load
// cases stay three, so the results page calculates it).
void MoveFirstLoadToCase2(ShippedWindow& w) {
  w.ShowPage(kPageLoads);
  QWidget* grid = w.Control(kLoadGrid);
  ASSERT_NE(grid, nullptr);
  w.ClickCell(grid, 0, 0);
  w.Type(QStringLiteral("2"));
  w.Key(Qt::Key_Return);
}

int SavedCaseOfFirstLoad(const std::string& position) {
  const SavedPosition saved(position);
  return RIDOZ_GetInt(saved.At({"input", "loads", "load_0"}), "lc");
}

// The reports a position's buttons ask for are written beside it only with
// the position saved: with unsaved edits the window asks first, and "Nein"
// leaves every file of the folder as it was (the old report too); "Ja"
// saves the position and puts the report in place. A plain calculation
// writes nothing beside the position.
TEST_F(ShippedTest, ReportButtonsWriteBesideThePositionOnlyWhatIsSaved) {
  using Answer = std::function<void(QDialog&)>;
  struct Case {
    const char* what;
    // Asks for the report; the window's question goes to `answer`.
    std::function<void(ShippedWindow&, const Answer&)> ask;
  };
  const auto viaResultsPage = [](ShippedWindow& w, const Answer& answer) {
    w.ShowPage(kPageResults);
    w.OnNextDialog(answer);
    w.Click(w.Button(QStringLiteral("Ausgabe erzeugen")));
  };
  const auto viaReinforcement = [](ShippedWindow& w, const Answer& answer) {
    w.ShowPage(kPageResults);
    w.OnNextDialog([&w, answer](QDialog& d) {
      QString said;
      AnswerMessage(w, &said);
      w.OnNextDialog(answer);
      w.Click(w.Button(QStringLiteral("rtf-Ausgabe erstellen")));
      EXPECT_TRUE(said.contains(QStringLiteral("übernommen"))) << said.toStdString();
      w.ClickButton(d, QStringLiteral("Abbrechen"));
    });
    w.Click(w.Button(QStringLiteral("Bewehrung")));
  };
  const Case cases[] = {{"Ausgabe erzeugen", viaResultsPage}, {"rtf-Ausgabe erstellen", viaReinforcement}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    position_ = Example("zweifeldtraeger.tkx");
    {
      // The reinforcement chapter as a file of its own beside the report.
      std::string text = FileBytes(position_);
      const std::string off = "bSeparateFile=\"0\"";
      const std::size_t at = text.find(off);
      ASSERT_NE(at, std::string::npos);
      text.replace(at, off.size(), "bSeparateFile=\"1\"");
      std::ofstream(position_, std::ios::binary) << text;
    }
    CalculateWithReport(position_);
    const std::filesystem::path folder = std::filesystem::path(position_).parent_path();
    const auto before = FolderFiles(folder);
    ASSERT_EQ(before.count("zweifeldtraeger.rtf"), 1u);
    ASSERT_EQ(before.count("zweifeldtraeger.bew.rtf"), 1u);
    RunEdit(position_, [&](ShippedWindow& w) {
      MoveFirstLoadToCase2(w);
      MenuEntry(w, QStringLiteral("Position"), QStringLiteral("Berechnen"));
      EXPECT_TRUE(FolderFiles(folder) == before) << "a calculation wrote beside the position";
      QString question;
      c.ask(w, [&](QDialog& d) {
        if (auto* box = qobject_cast<QMessageBox*>(&d)) question = box->text();
        w.ClickButton(d, QStringLiteral("Nein"));
      });
      EXPECT_TRUE(question.contains(QStringLiteral("nicht gespeichert"))) << question.toStdString();
      EXPECT_TRUE(FolderFiles(folder) == before) << "a report of unsaved input beside the position";
      c.ask(w, [&](QDialog& d) { w.ClickButton(d, QStringLiteral("Ja")); });
      // Saved: nothing is left to ask about when closing.
      MenuEntry(w, QStringLiteral("Datei"), QStringLiteral("Beenden"));
    });
    EXPECT_EQ(SavedCaseOfFirstLoad(position_), 2);
    const auto after = FolderFiles(folder);
    EXPECT_EQ(after.size(), before.size()) << "no file left on the way";
    EXPECT_NE(after.at("zweifeldtraeger.rtf"), before.at("zweifeldtraeger.rtf"));
    EXPECT_NE(after.at("zweifeldtraeger.bew.rtf"), before.at("zweifeldtraeger.bew.rtf"));
  }
}

// A bedded position whose stored combinations were formed for "GZ 2" while
// the bedding page chooses "STR,GEO 1": the results page refuses to
// calculate it and says why; switching the choice and back forms the
// combinations anew, and then it calculates.
TEST_F(ShippedTest, CombinationsOfTheOtherSoilChoiceAreRefusedUntilFormedAnew) {
  position_ = Example("fundamentbalken.tkx");
  {
    std::string text = FileBytes(position_);
    const std::string chosen = "m_id_GZ2=\"0\"";
    const std::size_t at = text.find(chosen);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, chosen.size(), "m_id_GZ2=\"1\"");
    std::ofstream(position_, std::ios::binary) << text;
  }
  RunEdit(position_, [&](ShippedWindow& w) {
    QStringList listed;
    w.OnNextDialog([&](QDialog& d) {
      for (QTreeWidget* t : d.findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(t); *it; ++it) listed << (*it)->text(0);
      w.ClickButton(d, QStringLiteral("Abbrechen"));
    });
    // The tab is clicked as ShowPage clicks it; the refused page is not shown.
    QTabBar* tabs = w.Window()->findChild<QTabBar*>(QStringLiteral("id26000"));
    ASSERT_NE(tabs, nullptr);
    w.Click(tabs, tabs->tabRect(kPageResults).center());
    EXPECT_NE(tabs->currentIndex(), kPageResults);
    EXPECT_TRUE(listed.join('\n').contains(QStringLiteral("\"STR,GEO 1\" gewählt"))) << listed.join('\n').toStdString();
    w.ShowPage(kPageBedding);
    // On the round mark: a radio button takes a click there or on its text.
    for (const int rule : {kRuleGz2, kRuleStrGeo}) {
      QWidget* radio = w.Control(rule);
      ASSERT_NE(radio, nullptr);
      w.Click(radio, QPoint(4, radio->height() / 2));
    }
    w.ShowPage(kPageResults);
    w.Save();
  });
  const SavedPosition saved(position_);
  int strGeo = 0, rows = 0;
  for (RElem r = RIDOZ_FindFirstChild(saved.At({"input", "lastUeberlagerung", "results"}), "result"); r;
       r = RIDOZ_FindNextChild(r, "result"), ++rows)
    strGeo += RIDOZ_GetString(r, "art") == "STR,GEO 1" ? 1 : 0;
  EXPECT_GT(strGeo, 0);
  EXPECT_EQ(RIDOZ_GetInt(saved.At({"input", "system"}), "maxLK"), rows);
  EXPECT_NE(saved.At({"result", "Ergebnisdaten"}), 0u);
}

// The value after `label` in the page's text ("max = 12.34"); NaN when absent.
double ShownValue(const QString& text, const QString& label) {
  const int at = text.indexOf(label);
  if (at < 0) return std::nan("");
  bool ok = false;
  const double v = text.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toDouble(&ok);
  return ok ? v : std::nan("");
}

// Thousands of combinations: a combination's entries are made when it is
// opened. Reached by keys from the end of the tree, the 5 000th of 5 002
// combinations shows its own moments: its rule 2.00*(1) gives twice load
// case 1's on this linear beam, and its neighbour's 1.00*(1) load case 1's.
TEST_F(ShippedTest, AnEntryOfTheFiveThousandthCombinationShowsItsOwnCurve) {
  constexpr int kCombinations = 5002, kChosen = 5000;
  EditPositionFile(position_, [&](RElem input) {
    const RElem results = RIDOZ_FindFirstChild(RIDOZ_FindFirstChild(input, "lastUeberlagerung"), "results");
    int rows = 0;
    for (RElem r = RIDOZ_FindFirstChild(results, "result"); r; r = RIDOZ_FindNextChild(r, "result")) ++rows;
    for (int c = rows + 1; c <= kCombinations; ++c) {
      const RElem r = RIDOZ_AddChildElement(results, "result");
      const char* rule = c == kChosen ? "2.00*(1)" : "1.00*(1)";
      RIDOZ_SetString(r, "art", "Ed");
      RIDOZ_SetString(r, "regel", rule);
      RIDOZ_SetString(r, "regelUser", rule);
    }
    RIDOZ_SetInt(RIDOZ_FindFirstChild(input, "system"), "maxLK", kCombinations);
  });
  std::string said;
  const int rc = RunGrumProgram({QStringLiteral("calc"), QString::fromStdString(position_)}, &said);
  ASSERT_TRUE(rc == 0 || rc == 6) << said;  // 6: a section somewhere not designed
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageResults);
    auto* tree = qobject_cast<QTreeWidget*>(w.Control(kResultTree));
    auto* text = qobject_cast<QPlainTextEdit*>(w.Control(kResultText));
    ASSERT_TRUE(tree && text);
    const auto current = [&] { return tree->currentItem() ? tree->currentItem()->text(0) : QString(); };
    const auto heading = [&] {
      QTreeWidgetItem* c = tree->currentItem();
      return c && c->parent() ? c->parent()->text(0) : QString();
    };
    tree->setFocus();
    // Load case 1's moment: the first heading opened, its first load case opened.
    w.Key(Qt::Key_Home);
    w.Key(Qt::Key_Right);
    w.Key(Qt::Key_Down);
    w.Key(Qt::Key_Right);
    w.Key(Qt::Key_Down, {}, 3);
    ASSERT_EQ(current(), QStringLiteral("Moment"));
    ASSERT_EQ(heading(), QStringLiteral("Lastfall [1] "));
    const double caseMax = ShownValue(text->toPlainText(), QStringLiteral("max = "));
    const double caseMin = ShownValue(text->toPlainText(), QStringLiteral("min = "));
    ASSERT_TRUE(caseMax > 1.0 && caseMin < -1.0) << text->toPlainText().toStdString();
    // From the extremum at the end up to the chosen combination, opened, its moment.
    w.Key(Qt::Key_End);
    w.Key(Qt::Key_Up, {}, kCombinations + 1 - kChosen);
    ASSERT_EQ(current(), QStringLiteral("Lastkollektiv [5000],Ed "));
    for (const int c : {kChosen, kChosen - 1}) {
      SCOPED_TRACE(c);
      w.Key(Qt::Key_Right);
      w.Key(Qt::Key_Down, {}, 3);
      ASSERT_EQ(current(), QStringLiteral("Moment"));
      ASSERT_EQ(heading(), QStringLiteral("Lastkollektiv [%1],Ed ").arg(c));
      const QString shown = text->toPlainText();
      EXPECT_TRUE(shown.startsWith(QStringLiteral("Lastkollektiv %1 Moment [kNm]:").arg(c))) << shown.toStdString();
      // Printed with two decimals: twice a rounded value is off by 0.01 at most.
      const double factor = c == kChosen ? 2.0 : 1.0;
      EXPECT_NEAR(ShownValue(shown, QStringLiteral("max = ")), factor * caseMax, 0.0101) << shown.toStdString();
      EXPECT_NEAR(ShownValue(shown, QStringLiteral("min = ")), factor * caseMin, 0.0101) << shown.toStdString();
      // Up past the chosen one's entries and its heading to the one before.
      w.Key(Qt::Key_Up, {}, 4);
    }
  });
}

// A calculated position whose design entries have nothing behind them: no
// combination of the design situation ("Ed" or "Ed,A"), or a steel grade the
// material list does not hold (nothing designed). The page says why, never
// "max = 0.00" (no steel needed) nor "nicht berechnet" (calculating again
// changes nothing).
TEST_F(ShippedTest, ADesignEntryWithNothingBehindItSaysWhy) {
  struct Case {
    const char* name;
    std::function<std::string(std::string)> change;
    bool opensWithAMessage;  // on opening, and the calculation's
    QString why;           // the reason the entries below give
    QStringList entries;   // the entries without values (of the extremum: by their start)
    bool extremumOnly;
  };
  const Case cases[] = {
      {"only quasi-permanent combinations",
       [](std::string t) {
         // Kept as written (manual rules): the four "Ed,perm" rows alone.
         t = Replaced(t, "LKManuell=\"0\"", "LKManuell=\"1\"");
         t = Replaced(t, "maxLK=\"16\"", "maxLK=\"4\"");
         const std::size_t from = t.find("<results>") + 9, to = t.find("</results>");
         std::string kept;
         for (std::size_t at = t.find("<result ", from); at != std::string::npos && at < to;
              at = t.find("<result ", at + 1)) {
           const std::string row = t.substr(at, t.find("/>", at) + 2 - at);
           if (row.find("art=\"Ed,perm\"") != std::string::npos) kept += row + "\n";
         }
         return t.substr(0, from) + "\n" + kept + t.substr(to);
       },
       false, QStringLiteral("keine Lastkombination"),
       {QStringLiteral("Moment"), QStringLiteral("Querkraft"), QStringLiteral("As unten"), QStringLiteral("As oben"),
        QStringLiteral("Schubbewehrung")},
       true},
      {"steel grade not in the material list",
       [](std::string t) { return Replaced(t, "BiegeStahlID=\"0\"", "BiegeStahlID=\"5\""); }, true,
       QStringLiteral("nichts bemessen"),
       {QStringLiteral("As unten"), QStringLiteral("As oben"), QStringLiteral("Schubbewehrung")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    position_ = Example("zweifeldtraeger.tkx");
    {
      const std::string changed = c.change(FileBytes(position_));
      std::ofstream(position_, std::ios::binary | std::ios::trunc) << changed;
    }
    expectOpening_ = c.opensWithAMessage;
    opening_.clear();
    RunEdit(position_, [&](ShippedWindow& w) {
      // The calculation the page runs says that nothing was designed.
      QString said;
      if (c.opensWithAMessage) AnswerMessage(w, &said);
      w.ShowPage(kPageResults);
      if (c.opensWithAMessage) { EXPECT_TRUE(said.contains(QStringLiteral("keine Bemessung"))) << said.toStdString(); }
      auto* tree = qobject_cast<QTreeWidget*>(w.Control(kResultTree));
      auto* text = qobject_cast<QPlainTextEdit*>(w.Control(kResultText));
      ASSERT_TRUE(tree && text);
      tree->expandAll();
      tree->setFocus();
      w.Key(Qt::Key_Home);
      int items = 0;
      for (QTreeWidgetItemIterator it(tree); *it; ++it) ++items;
      int without = 0;
      for (int i = 0; i < items; ++i, w.Key(Qt::Key_Down)) {
        QTreeWidgetItem* item = tree->currentItem();
        ASSERT_NE(item, nullptr);
        if (item->childCount() > 0 || item->parent() == nullptr) continue;
        const QString name = item->text(0), shown = text->toPlainText();
        const bool extremum = item->parent()->text(0).contains(QStringLiteral("extremum"));
        SCOPED_TRACE(item->parent()->text(0).toStdString() + " / " + name.toStdString());
        EXPECT_FALSE(shown.contains(QStringLiteral("nicht berechnet"))) << shown.toStdString();
        bool empty = false;
        for (const QString& e : c.entries) empty = empty || (extremum ? name.startsWith(e) : name == e);
        if (!empty || (c.extremumOnly && !extremum)) {
          EXPECT_TRUE(shown.contains(QStringLiteral("max = "))) << shown.toStdString();
          continue;
        }
        ++without;
        EXPECT_FALSE(shown.contains(QStringLiteral("max = "))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.why)) << shown.toStdString();
      }
      EXPECT_GE(without, c.entries.size()) << "the entries without values were looked at";
      // "Bewehrung" lays bars over the required steel: none is known, so it
      // says why instead of showing 0.00 cm² and counting bars from it.
      QString refused;
      AnswerMessage(w, &refused);
      w.Click(w.Button(QStringLiteral("Bewehrung")));
      EXPECT_TRUE(refused.contains(QStringLiteral("die erforderliche Bewehrung ist nicht bekannt"))) << refused.toStdString();
      EXPECT_TRUE(refused.contains(c.why, Qt::CaseInsensitive)) << refused.toStdString();
    });
  }
}

}  // namespace results_page
}  // namespace grum::test
