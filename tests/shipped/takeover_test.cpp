// Values taken over from another position in `grum edit`: one value into a
// load's value cell ("Lastübernahme" of the load table's menu) or into the
// pre-text ("Wertübernahme" > "Einzelwert direkt übernehmen", then its
// protocol), and "Wert löschen" in the list of values taken over. The other
// position lies beside the open one and exports "Auflagerkraft A" = 123.4 kN.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>
#include <string>
#include <tuple>

#include "services/settings/regsettings.h"
#include "tests/shipped/pretext_editor.h"

namespace grum::test {
namespace takeover {

constexpr int kPositionList = 11076, kValueTree = 11077, kTakenGrid = 11079, kAddButton = 11080;
constexpr int kPageLoads = 4, kLoadGrid = 26008;

class ShippedTakeOverTest : public ShippedTest {
 protected:
  void SetUp() override {
    ShippedTest::SetUp();
    // "quelle.tkx": the foundation example with two exported values.
    const std::string source = Example("fundamentbalken.tkx");
    const RDoc doc = RIDOZ_OpenDoc(source);
    ASSERT_NE(doc, 0u);
    const RElem exports = RIDOZ_FindFirstChild(RIDOZ_GetRootElement(doc), "exports");
    ASSERT_NE(exports, 0u);
    for (const auto& [desc, name, value] : {std::tuple{"Auflagerkraft A", "A", 123.4}, {"Auflagerkraft B", "B", 56.5}}) {
      const RElem v = RIDOZ_AddChildElement(exports, "value");
      RIDOZ_SetString(v, "desc", desc);
      RIDOZ_SetString(v, "varName", name);
      RIDOZ_SetDouble(v, "val", value);
      RIDOZ_SetString(v, "unit", "kN");
    }
    ASSERT_TRUE(RIDOZ_SaveDocAs(doc, dir_.file("quelle.tkx")));
    RIDOZ_CloseDoc(doc);
  }

  // In the open take-over dialog: the position "quelle" clicked in the list,
  // then the value whose line starts with `value` in the tree.
  static QTreeWidgetItem* ShowSourceAndFind(ShippedWindow& w, const QString& value) {
    auto* list = qobject_cast<QTreeWidget*>(w.Control(kPositionList));
    auto* tree = qobject_cast<QTreeWidget*>(w.Control(kValueTree));
    EXPECT_TRUE(list && tree);
    if (!list || !tree) return nullptr;
    const auto sources = list->findItems(QStringLiteral("quelle"), Qt::MatchExactly);
    EXPECT_EQ(sources.size(), 1) << "the position beside the open one is listed";
    if (sources.size() != 1) return nullptr;
    w.Click(list->viewport(), list->visualItemRect(sources.front()).center());
    const auto values = tree->findItems(value, Qt::MatchStartsWith | Qt::MatchRecursive);
    EXPECT_EQ(values.size(), 1) << value.toStdString();
    return values.size() == 1 ? values.front() : nullptr;
  }
  static void DoubleClickItem(ShippedWindow& w, QTreeWidgetItem* item) {
    QTreeWidget* tree = item->treeWidget();
    w.DoubleClick(tree->viewport(), tree->visualItemRect(item).center());
  }
  static void ClickItem(ShippedWindow& w, QTreeWidgetItem* item) {
    QTreeWidget* tree = item->treeWidget();
    w.Click(tree->viewport(), tree->visualItemRect(item).center());
  }
};

// The taken-over values of a saved position's sheet (type 6), by name.
QStringList TakenOver(const SavedPosition& saved) {
  QStringList names;
  const RElem sheet = saved.At({"input", "vardef"});
  for (RElem e = sheet ? RIDOZ_FindFirstChild(sheet, "entry") : 0; e; e = RIDOZ_FindNextChild(e, "entry"))
    if (RIDOZ_GetInt(e, "type") == 6) names << QString::fromStdString(RIDOZ_GetString(e, "varName"));
  return names;
}

// The first load's value cell: "Lastübernahme", a double click on the value
// in "Wertübernahme"; the load's value is the taken-over name, 123.4.
TEST_F(ShippedTakeOverTest, LoadTableTakesOverASingleValue) {
  bool opened = false;
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageLoads);
    QWidget* grid = w.Control(kLoadGrid);
    ASSERT_NE(grid, nullptr);
    w.OnNextDialog([&](QDialog& d) {
      opened = true;
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Wertübernahme"));
      QTreeWidgetItem* value = ShowSourceAndFind(w, QStringLiteral("Auflagerkraft A"));
      if (value) DoubleClickItem(w, value);
      if (d.isVisible()) {
        ADD_FAILURE() << "a double click on a value ends the dialog";
        d.reject();
      }
    });
    const auto menu = w.ContextMenu(grid, w.ClickCell(grid, 0, 6), {"Lastübernahme"});
    EXPECT_TRUE(menu.chosen);
    w.Save();
  });
  EXPECT_TRUE(opened);
  const SavedPosition saved(position_);
  const RElem load = saved.At({"input", "loads", "load_0"});
  ASSERT_NE(load, 0u);
  EXPECT_EQ(RIDOZ_GetString(RIDOZ_FindFirstChild(load, "val0"), "exp"), "quelle_A");
  EXPECT_DOUBLE_EQ(RIDOZ_GetDouble(load, "val0"), 123.4);
  EXPECT_EQ(TakenOver(saved), QStringList({"quelle_A"}));
}

// The load page's "Lastübernahme" button: both values added with
// "Übernehmen", then "Wert löschen" on the first row of the list; OK keeps
// the second only.
TEST_F(ShippedTakeOverTest, ValueListMenuDeletesATakenOverValue) {
  bool opened = false;
  RunEdit(position_, [&](ShippedWindow& w) {
    w.ShowPage(kPageLoads);
    w.OnNextDialog([&](QDialog& d) {
      opened = true;
      for (const char* value : {"Auflagerkraft A", "Auflagerkraft B"}) {
        QTreeWidgetItem* item = ShowSourceAndFind(w, QString::fromUtf8(value));
        if (!item) continue;
        ClickItem(w, item);
        QWidget* add = w.Control(kAddButton);
        ASSERT_NE(add, nullptr);
        w.Click(add);
      }
      QWidget* grid = w.Control(kTakenGrid);
      ASSERT_NE(grid, nullptr);
      const auto menu = w.ContextMenu(grid, w.ClickCell(grid, 0, 0), {"Wert löschen"});
      EXPECT_EQ(menu.Level(0), QStringList({"Wert löschen"}));
      w.ClickButton(d, "OK");
    });
    QWidget* button = w.Button("Lastübernahme");
    ASSERT_NE(button, nullptr);
    w.Click(button);
    w.Save();
  });
  EXPECT_TRUE(opened);
  const SavedPosition saved(position_);
  EXPECT_EQ(TakenOver(saved), QStringList({"quelle_B"}));
}

// The pre-text editor (setting "bVesk"): "Einzelwert direkt übernehmen"
// writes the value's name where the cursor is; "Einfügen" >
// "Übernahmeprotokoll" then lists the value with its source.
TEST_F(ShippedTakeOverTest, EditorTakesOverASingleValueAndInsertsTheProtocol) {
  ASSERT_TRUE(GlobalSettings().SetInt("", "bVesk", 1));
  RunEdit(position_, [&](ShippedWindow& w) {
    QTextEdit* edit = PreTextEditor(w);
    ASSERT_NE(edit, nullptr);
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    w.Type(QStringLiteral("A = "));
    w.OnNextDialog([&](QDialog& d) {
      QTreeWidgetItem* value = ShowSourceAndFind(w, QStringLiteral("Auflagerkraft A"));
      if (value) ClickItem(w, value);
      // Return presses OK. (A click on OK is not used here: the dialog runs
      // inside the right press that opened the editor's menu, and the test's
      // input cannot release that button first, as a hand does.)
      w.Key(Qt::Key_Return);
      EXPECT_FALSE(d.isVisible());
      if (d.isVisible()) d.reject();
    });
    const auto single = w.ContextMenu(edit->viewport(), QPoint(40, 20), {"Wertübernahme", "Einzelwert direkt übernehmen"});
    EXPECT_TRUE(single.chosen);
    EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("A = quelle_A"))) << edit->toPlainText().toStdString();
    w.Key(Qt::Key_End, Qt::ControlModifier);
    w.Key(Qt::Key_Return);
    const auto protocol = w.ContextMenu(edit->viewport(), QPoint(40, 20), {"Einfügen", "Übernahmeprotokoll"});
    EXPECT_TRUE(protocol.chosen);
    w.Save();
  });
  const SavedPosition saved(position_);
  EXPECT_EQ(TakenOver(saved), QStringList({"quelle_A"}));
  const RElem vesk = saved.At({"input", "Vesk"});
  ASSERT_NE(vesk, 0u);
  const std::vector<unsigned char> bytes = RIDOZ_GetBinDataVector(vesk, "rtfData");
  const std::string rtf(bytes.begin(), bytes.end());
  EXPECT_NE(rtf.find("A = quelle_A"), std::string::npos) << rtf;
  // The protocol: a table row of source, name and unit.
  EXPECT_NE(rtf.find("quelle - Auflagerkraft A"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("[kN]"), std::string::npos);
  EXPECT_NE(rtf.find("\\trowd"), std::string::npos);
}

}  // namespace takeover
}  // namespace grum::test
