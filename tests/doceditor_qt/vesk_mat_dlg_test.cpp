// "Datenbank Import" over a small material database and profile library:
// the tree clicked, ticks set in the grid, what the dialog hands back and
// what the document remembers.
#include "doceditor/qt/vesk_mat_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "commonui/qt/modal.h"
#include "docbase/vesk/vesksubdata.h"
#include "doceditor/core/doc_ops.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "grid/core/grid_cell.h"
#include "grid/qt/suite_grid_widget.h"
#include "reinforcement/profiles/stdprofile.h"
#include "services/materials/lomi.h"
#include "services/materials/tklomi.h"
#include "tests/support/testsupport.h"

namespace {

using G = CVeskMatGrid;

// One design code with two concrete grades; the first has 40 properties.
std::string Database() {
  std::string props;
  for (int i = 1; i <= 40; ++i) {
    const std::string n = (i < 10 ? "p0" : "p") + std::to_string(i);
    props += "<Eigenschaft Name=\"Wert " + std::to_string(i) + "\" Kurzname=\"" + n + "\" Wert01=\"" +
             std::to_string(i * 10) + "\" Formel=\"\" Einheit=\"kN/m\\super 2\\nosupersub \"/>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Materialdatenbank><Kategorie Name=\"Beton\">"
         "<Unterkategorie Name=\"Normalbeton\"><Norm Name=\"EC2\">"
         "<Objekt Name=\"C30/37\" Prioritaet=\"1\">" + props + "</Objekt>"
         "<Objekt Name=\"C35/45\" Prioritaet=\"2\">" + props + "</Objekt>"
         "</Norm></Unterkategorie></Kategorie></Materialdatenbank>";
}

class VeskMatDlgTest : public ::testing::Test {
 protected:
  VeskMatDlgTest() {
    grum::test::WriteFile(home_.file("standard.xml"), Database());
    grum::lomi::SetStandardDatabasePath(home_.file("standard.xml"));
    grum::lomi::SetUserDatabasePath(home_.file("user.xml"));
    grum::test::WriteFile(home_.file("profil.qzw"),
                          "<profildb><folder name='HEA'>"
                          "<profile name='HEA 200' typ='0' h='190' b='200' tw='6.5' tf='10' r='18'/>"
                          "</folder></profildb>");
    lomi_ = std::make_unique<CLomiHandler>();
    profiles_ = std::make_unique<CStdProfile>(home_.file("profil.qzw"), home_.file("user.qzw"));
    grum::profiles::InstallStdProfileLibrary();
  }
  ~VeskMatDlgTest() override {
    grum::lomi::SetStandardDatabasePath("");
    grum::lomi::SetUserDatabasePath("");
  }
  static QTreeWidgetItem* Find(QTreeWidget* tree, const QString& path) {
    QTreeWidgetItem* item = nullptr;
    for (const QString& part : path.split('\\')) {
      QTreeWidgetItem* next = nullptr;
      const int n = item ? item->childCount() : tree->topLevelItemCount();
      for (int i = 0; i < n && !next; ++i) {
        QTreeWidgetItem* c = item ? item->child(i) : tree->topLevelItem(i);
        if (c->text(0) == part) next = c;
      }
      if (!next) return nullptr;
      item = next;
    }
    return item;
  }
  static void ClickItem(QTreeWidget* tree, const QString& path) {
    tree->expandAll();
    QTreeWidgetItem* item = Find(tree, path);
    ASSERT_NE(item, nullptr) << path.toStdString();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
    ASSERT_EQ(tree->currentItem(), item);
  }
  static void ClickCheck(CVeskMatDlg& d, int row) {
    SuiteGridWidget* view = d.GridView();
    // The window takes the mouse as when a person works in it.
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.Grid().EnsureVisible(row, G::kColActive);
    view->viewport()->repaint();
    CRect r;
    ASSERT_TRUE(d.Grid().GetCellRect(row, G::kColActive, &r));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  static void ClickButton(QDialog& d, const QString& text) {
    for (auto* b : d.findChildren<QPushButton*>())
      if (b->text() == text) return QTest::mouseClick(b, Qt::LeftButton);
    ADD_FAILURE() << text.toStdString();
  }

  grum::test::PrivateHome home_;
  grum::test::RecordMessages messages_;
  std::unique_ptr<CLomiHandler> lomi_;
  std::unique_ptr<CStdProfile> profiles_;
};

TEST_F(VeskMatDlgTest, FortyPropertiesKeepTicksBeyondTheThirtySecondAndANormSharesThem) {
  CVeskSubData doc;
  {
    CVeskMatDlg d(&doc, nullptr, lomi_.get(), profiles_.get());
    d.show();
    ClickItem(d.Tree(), "Beton\\Normalbeton\\EC2\\C30/37");
    CVeskMatGrid& g = d.Grid();
    ASSERT_EQ(g.GetRowCount(), 41);
    EXPECT_EQ(g.GetItemText(40, G::kColName), "Wert 40");
    EXPECT_EQ(g.GetItemText(40, G::kColVariable), "p40");
    EXPECT_EQ(g.GetItemText(40, G::kColValue), "400");
    EXPECT_EQ(g.GetItemText(40, G::kColUnit), "kN/m²");
    for (int row : {1, 33, 40}) ClickCheck(d, row);
    ClickButton(d, "OK");
    ASSERT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(d.Items().size(), 40u);
    EXPECT_EQ(d.Items()[32].active, 1);
    EXPECT_EQ(d.Items()[39].active, 1);
    EXPECT_EQ(d.Items()[1].active, 0);
    EXPECT_EQ(d.Title(), "Normalbeton - EC2 - C30/37");
  }
  EXPECT_EQ(doc.lastPath, "Beton\\Normalbeton\\EC2");
  EXPECT_EQ(doc.lastObj, "C30/37");
  // Items 1, 33 and 40: bit 0 of the first word, bits 0 and 7 of the second.
  EXPECT_EQ(doc.pathChecks.at("Beton\\Normalbeton\\EC2"), 1);
  ASSERT_EQ(doc.pathChecksMore.count("Beton\\Normalbeton\\EC2"), 1u);
  EXPECT_EQ(doc.pathChecksMore.at("Beton\\Normalbeton\\EC2"), std::vector<int>{1 + 128});

  // Opened again: the grade chosen last with its ticks; the other grade of
  // the design code shows the same ticks. A category shows nothing and
  // forgets nothing.
  CVeskMatDlg d(&doc, nullptr, lomi_.get(), profiles_.get());
  d.show();
  ASSERT_NE(d.Tree()->currentItem(), nullptr);
  EXPECT_EQ(d.Tree()->currentItem()->text(0), QString("C30/37"));
  EXPECT_EQ(d.Grid().GetCheck(33, G::kColActive), 1);
  ClickItem(d.Tree(), "Beton\\Normalbeton");
  EXPECT_EQ(d.Grid().GetRowCount(), 1);
  ClickItem(d.Tree(), "Beton\\Normalbeton\\EC2\\C35/45");
  ASSERT_EQ(d.Grid().GetRowCount(), 41);
  for (int row = 1; row <= 40; ++row)
    EXPECT_EQ(d.Grid().GetCheck(row, G::kColActive), row == 1 || row == 33 || row == 40 ? 1 : 0) << row;
  // Cancel stores nothing: the tick taken away here stays.
  ClickCheck(d, 40);
  ClickButton(d, "Abbrechen");
  EXPECT_EQ(doc.GetPathTicks("Beton\\Normalbeton\\EC2", 40)[39], true);
}

// Every heading and value shows whole: it, one margin on each side and the
// grid line fit its column (a check box's heading counts all the same).
TEST_F(VeskMatDlgTest, HeadingsAndValuesAreNotCut) {
  CVeskSubData doc;
  CVeskMatDlg d(&doc, nullptr, lomi_.get(), profiles_.get());
  d.show();
  for (const char* path : {"Beton\\Normalbeton\\EC2\\C30/37", "Profile\\HEA\\HEA 200"}) {
    ClickItem(d.Tree(), path);
    QApplication::processEvents();
    CVeskMatGrid& g = d.Grid();
    ASSERT_GT(g.GetRowCount(), 1) << path;
    for (int r = 0; r < g.GetRowCount(); ++r)
      for (int c = 0; c < g.GetColumnCount(); ++c) {
        const std::string text = g.GetItemText(r, c);
        CGridCellBase* cell = g.GetCell(r, c);
        if (text.empty() || cell == nullptr) continue;
        const int margin = static_cast<int>(cell->GetMargin());
        const int needs = static_cast<int>(cell->GetTextExtent(text).cx) - 4 * margin + 2 * margin + 2;
        EXPECT_LE(needs, g.GetColumnWidth(c)) << path << " " << r << "," << c << ": " << text;
      }
  }
}

TEST_F(VeskMatDlgTest, AProfileListsItsSectionValues) {
  CVeskSubData doc;
  CVeskMatDlg d(&doc, nullptr, lomi_.get(), profiles_.get());
  d.show();
  ClickItem(d.Tree(), "Profile\\HEA\\HEA 200");
  CVeskMatGrid& g = d.Grid();
  ASSERT_GT(g.GetRowCount(), 8);
  // A = 2·b·tf + (h − 2·tf)·tw + (4 − π)·r² = 4000 + 1105 + 278.1 = 5383.1 mm² = 53.83 cm²
  // (the published 53.83 cm²), two decimals; heights in mm with one.
  EXPECT_EQ(g.GetItemText(1, G::kColName), "Querschnittsfläche");
  EXPECT_EQ(g.GetItemText(1, G::kColVariable), "A");
  EXPECT_EQ(g.GetItemText(1, G::kColValue), "53.83");
  EXPECT_EQ(g.GetItemText(1, G::kColUnit), "cm²");
  EXPECT_EQ(g.GetItemText(2, G::kColVariable), "Iy");
  EXPECT_EQ(g.GetItemText(8, G::kColName), "Höhe");
  EXPECT_EQ(g.GetItemText(8, G::kColValue), "190.0");
  EXPECT_EQ(d.Title(), "Querschnittswerte für HEA - HEA 200");
  EXPECT_EQ(doc.lastPath, "Profile\\HEA");
  EXPECT_EQ(doc.lastObj, "HEA 200");
}

// A profile of a folder inside a folder of the user's database: its series
// name holds a backslash ("Eigene Profile\\Unter"), and still its values are
// listed and the entry is chosen again when the dialog opens next time.
TEST_F(VeskMatDlgTest, AProfileOfANestedFolderListsItsSectionValues) {
  grum::test::WriteFile(home_.file("user.qzw"),
                        "<profildb><folder name='Eigene Profile'><folder name='Unter'>"
                        "<profile name='Tief' typ='0' h='300' b='150' tw='7.1' tf='10.7' r='15'/>"
                        "</folder></folder></profildb>");
  CVeskSubData doc;
  {
    CVeskMatDlg d(&doc, nullptr, lomi_.get(), profiles_.get());
    d.show();
    ClickItem(d.Tree(), "Profile\\Eigene Profile\\Unter\\Tief");
    CVeskMatGrid& g = d.Grid();
    ASSERT_GT(g.GetRowCount(), 8);
    // A = 2·b·tf + (h − 2·tf)·tw + (4 − π)·r² = 3210 + 1978.1 + 193.1 = 5381.2 mm² = 53.81 cm².
    EXPECT_EQ(g.GetItemText(1, G::kColVariable), "A");
    EXPECT_EQ(g.GetItemText(1, G::kColValue), "53.81");
    EXPECT_EQ(g.GetItemText(8, G::kColValue), "300.0");
    EXPECT_EQ(d.Title(), "Querschnittswerte für Eigene Profile\\Unter - Tief");
    ClickButton(d, "OK");
  }
  EXPECT_EQ(doc.lastPath, "Profile\\Eigene Profile\\Unter");
  EXPECT_EQ(doc.lastObj, "Tief");
  CVeskMatDlg again(&doc, nullptr, lomi_.get(), profiles_.get());
  ASSERT_NE(again.Tree()->currentItem(), nullptr);
  EXPECT_EQ(again.Tree()->currentItem()->text(0), "Tief");
  EXPECT_EQ(again.Grid().GetItemText(1, G::kColValue), "53.81");
}

// The program's dialog hands the pre-text its values with units as text, as
// the grid shows them ("kN/m²"), not the database's RTF codes, which the
// text would show as they are.
TEST_F(VeskMatDlgTest, TheTextGetsTheUnitsAsShown) {
  CVeskSubData doc;
  grum::ui::ScopedModalRunner runner([](QDialog& dialog) {
    auto& d = static_cast<CVeskMatDlg&>(dialog);
    d.show();
    ClickItem(d.Tree(), "Beton\\Normalbeton\\EC2\\C30/37");
    ClickCheck(d, 1);
    ClickButton(d, "OK");
    return d.result();
  });
  std::string title;
  std::vector<grum::doceditor::CImportItem> items;
  ASSERT_TRUE(CVeskSubDlg::DatabaseDialogSeam()(doc, title, items));
  ASSERT_EQ(items.size(), 40u);
  EXPECT_EQ(items[0].active, 1);
  EXPECT_EQ(items[0].name, "Wert 1");
  EXPECT_EQ(items[0].unit, "kN/m\xC2\xB2");
}

// Everything the dialog changes while it is open goes back on "Abbrechen":
// the entry chosen last, the ticks of the branch left (stored when another
// entry is chosen) and the ticks of a branch never ticked before.
TEST_F(VeskMatDlgTest, CancelPutsBackTheLastEntryAndEveryTickItStored) {
  CVeskSubData doc;
  doc.lastPath = "Beton\\Normalbeton\\EC2";
  doc.lastObj = "C30/37";
  std::vector<bool> ticks(40, false);
  ticks[0] = ticks[32] = ticks[39] = true;
  doc.SetPathTicks(doc.lastPath, ticks);
  const auto checks = doc.pathChecks;
  const auto more = doc.pathChecksMore;
  ASSERT_EQ(more.count("Beton\\Normalbeton\\EC2"), 1u);

  CVeskMatDlg d(&doc, nullptr, lomi_.get(), profiles_.get());
  d.show();
  ASSERT_NE(d.Tree()->currentItem(), nullptr);
  ASSERT_EQ(d.Grid().GetCheck(33, G::kColActive), 1);
  // Two ticks off, one beyond the 32nd; another entry stores them.
  ClickCheck(d, 1);
  ClickCheck(d, 33);
  ClickItem(d.Tree(), "Profile\\HEA\\HEA 200");
  EXPECT_EQ(doc.GetPathTicks("Beton\\Normalbeton\\EC2", 40)[32], false);
  EXPECT_EQ(doc.lastPath, "Profile\\HEA");
  // A tick on the profile, stored by choosing a category.
  ClickCheck(d, 2);
  ClickItem(d.Tree(), "Beton\\Normalbeton");
  EXPECT_EQ(doc.pathChecks.count("Profile\\HEA"), 1u);
  EXPECT_EQ(doc.lastObj, "");
  ClickButton(d, "Abbrechen");
  ASSERT_EQ(d.result(), QDialog::Rejected);

  EXPECT_EQ(doc.lastPath, "Beton\\Normalbeton\\EC2");
  EXPECT_EQ(doc.lastObj, "C30/37");
  EXPECT_EQ(doc.pathChecks, checks);
  EXPECT_EQ(doc.pathChecksMore, more);
  const std::vector<bool> kept = doc.GetPathTicks("Beton\\Normalbeton\\EC2", 40);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(kept[std::size_t(i)], i == 0 || i == 32 || i == 39) << i;
}

}  // namespace

// Esc with the grid focused (a tick just clicked in it) is the dialog's
// "Abbrechen": nothing of the choice reaches the pre-text's memory.
TEST_F(VeskMatDlgTest, EscWithTheGridFocusedCancelsTheDialog) {
  CVeskSubData doc;
  CVeskMatDlg d(&doc, nullptr, lomi_.get(), profiles_.get());
  d.show();
  ClickItem(d.Tree(), "Beton\\Normalbeton\\EC2\\C30/37");
  ClickCheck(d, 1);
  ASSERT_EQ(QApplication::focusWidget(), d.GridView());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_TRUE(doc.lastObj.empty());
  EXPECT_TRUE(doc.pathChecks.empty());
}

// Every column is in sight at once, with names as long as a material
// database has them: the table's side of the dialog is as wide as its
// columns need together, so nothing scrolls sideways.
TEST_F(VeskMatDlgTest, EveryColumnIsInSightWithLongNames) {
  grum::test::WriteFile(
      home_.file("standard.xml"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Materialdatenbank><Kategorie Name=\"Beton\">"
      "<Unterkategorie Name=\"Normalbeton\"><Norm Name=\"EC2\"><Objekt Name=\"C30/37\" Prioritaet=\"1\">"
      "<Eigenschaft Name=\"Mittelwert des Elastizitätsmoduls (Sekantenmodul)\" Kurzname=\"E_cm\" "
      "Wert01=\"33000\" Formel=\"\" Einheit=\"N/mm\\super 2\\nosupersub \"/>"
      "<Eigenschaft Name=\"Charakteristische Zylinderdruckfestigkeit nach 28 Tagen\" Kurzname=\"f_ck\" "
      "Wert01=\"30\" Formel=\"\" Einheit=\"N/mm\\super 2\\nosupersub \"/>"
      "</Objekt></Norm></Unterkategorie></Kategorie></Materialdatenbank>");
  CLomiHandler lomi;
  CVeskSubData doc;
  CVeskMatDlg d(&doc, nullptr, &lomi, profiles_.get());
  d.show();
  for (const char* path : {"Beton\\Normalbeton\\EC2\\C30/37", "Profile\\HEA\\HEA 200"}) {
    ClickItem(d.Tree(), path);
    QApplication::processEvents();
    CVeskMatGrid& g = d.Grid();
    ASSERT_GT(g.GetRowCount(), 1) << path;
    int sum = 0;
    for (int c = 0; c < g.GetColumnCount(); ++c) sum += g.GetColumnWidth(c);
    EXPECT_LE(sum, d.GridView()->viewport()->width()) << path;
    EXPECT_FALSE(d.GridView()->horizontalScrollBar()->isVisible()) << path;
  }
}

// Choosing an entry whose table needs room widens the dialog, not the table at
// the tree's cost: the tree keeps the width it had (it had been squeezed to a
// sliver, its names cut).
TEST_F(VeskMatDlgTest, TheTreeKeepsItsWidthWhenTheTableGrows) {
  grum::test::WriteFile(
      home_.file("standard.xml"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Materialdatenbank><Kategorie Name=\"Beton\">"
      "<Unterkategorie Name=\"Normalbeton\"><Norm Name=\"EC2\"><Objekt Name=\"C30/37\" Prioritaet=\"1\">"
      "<Eigenschaft Name=\"Mittelwert des Elastizitätsmoduls (Sekantenmodul) bei einer Belastung von "
      "kurzer Dauer\" Kurzname=\"E_cm\" Wert01=\"33000\" Formel=\"\" Einheit=\"N/mm\\super 2\\nosupersub \"/>"
      "</Objekt></Norm></Unterkategorie></Kategorie></Materialdatenbank>");
  CLomiHandler lomi;
  CVeskSubData doc;
  CVeskMatDlg d(&doc, nullptr, &lomi, profiles_.get());
  d.show();
  QApplication::processEvents();
  const int before = d.Tree()->width();
  ASSERT_GT(before, 150);
  ClickItem(d.Tree(), "Beton\\Normalbeton\\EC2\\C30/37");
  QApplication::processEvents();
  EXPECT_GE(d.Tree()->width(), before);
  EXPECT_FALSE(d.GridView()->horizontalScrollBar()->isVisible());
}
