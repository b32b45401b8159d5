// The pre-text page (tab 0) inside the main dialog, driven with mouse, keys
// and the row menu as a person does; what counts is the position after
// "GetData".
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "beam/data/grumdata.h"
#include "commonui/core/file_dialogs.h"
#include "commonui/core/menu_chooser_slot.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/core/main_dialog_rules.h"
#include "dialogs/core/stab_sys_grid.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_last_dlg.h"
#include "dialogs/qt/grum_sys_dlg.h"
#include "dialogs/qt/grum_var_def_page.h"
#include "commonui/qt/modal.h"
#include "dialogs/qt/dlg_import_val.h"
#include "doceditor/qt/dlg_var_def.h"
#include "doceditor/qt/vesk_sub_dlg.h"
#include "grid/qt/suite_grid_widget.h"
#include "services/settings/regsettings.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/dialogs/grid_typing.h"

namespace grum::test {
namespace {

using G = CVarDefGrid;

// The table is wider than the page: a person scrolls a cell into view
// before clicking it.
void Reveal(GridWidget* view, int row, int col) {
  QScrollBar* bar = view->horizontalScrollBar();
  CRect r;
  if (!view->Grid()->GetCellRect(row, col, &r)) bar->setValue(0);  // left of the window
  for (int i = 0; i < 100 && view->Grid()->GetCellRect(row, col, &r) && r.right >= view->viewport()->width() &&
                  bar->value() < bar->maximum();
       ++i)
    bar->setValue(std::min(bar->maximum(), bar->value() + std::max(1, r.right - view->viewport()->width() + 1)));
}

void Click(GridWidget* view, int row, int col) {
  Reveal(view, row, col);
  ClickCell(view, row, col);
}

class VarDefPageTest : public DialogTest {
 protected:
  // The example with a sheet of its own written into it first (empty: none).
  CDlgVarDef* ShowExample(const std::function<void(CVarDef&)>& sheet = {}) {
    dlg_ = CreateDialog();
    Activate(host_.get());
    doc_ = OpenExample("zweifeldtraeger.tkx");
    {
      CGrumData d;
      d.doc = doc_;
      d.SetDefaults();
      d.ReadFromDoc(doc_);
      if (sheet) sheet(d.varDef);
      d.SaveToDoc(doc_);
    }
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    CGrumDlg* d = Dialog(dlg_);
    if (d == nullptr) return nullptr;
    ClickTab(d->Tabs(), grum::dialogs::kPageVarDef);
    auto* page = qobject_cast<CGrumVarDefPage*>(d->ExchangePage(grum::dialogs::kPageVarDef));
    return page ? page->VarDef() : nullptr;
  }
  std::unique_ptr<CGrumData> Saved() {
    Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
    auto d = std::make_unique<CGrumData>();
    d->SetDefaults();
    d->ReadFromDoc(doc_);
    return d;
  }
  // Opens the type list of a row and walks it to `type` with the arrow keys.
  static void ChooseType(GridWidget* view, int row, int type) {
    Click(view, row, G::kColType);
    auto* list = qobject_cast<QComboBox*>(view->EditorWidget());
    ASSERT_NE(list, nullptr);
    // The list opens dropped down: arrows walk its items, Return chooses.
    QAbstractItemView* items = list->view();
    ASSERT_TRUE(items->isVisible());
    for (int i = 0; i < 10 && items->currentIndex().row() < type; ++i) QTest::keyClick(items, Qt::Key_Down);
    for (int i = 0; i < 10 && items->currentIndex().row() > type; ++i) QTest::keyClick(items, Qt::Key_Up);
    ASSERT_EQ(items->currentIndex().row(), type);
    QTest::keyClick(items, Qt::Key_Return);
  }
  static void RightClick(GridWidget* view, int row, int col) {
    Reveal(view, row, col);
    view->viewport()->repaint();
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, CellCentre(view, row, col));
  }
  static void TypeInto(GridWidget* view, int row, int col, const QString& text) {
    Click(view, row, col);
    Type(view, text);
    Press(view, Qt::Key_Return);
  }
  std::int32_t dlg_ = 0;
  RDoc doc_ = 0;
};

template <class T>
std::unique_ptr<CVarDef::CVarDefEntry> MakeEntry(const std::function<void(T&)>& fill) {
  auto e = std::make_unique<T>();
  fill(*e);
  return e;
}

std::string Title(const CVarDef& sheet, int i) {
  const auto* e = sheet.GetEntry(i);
  if (const auto* v = dynamic_cast<const CVarDef::CVarDefVariable*>(e)) return v->m_strDesc;
  if (const auto* h = dynamic_cast<const CVarDef::CVarDefHeader*>(e)) return h->m_strTitle;
  if (const auto* t = dynamic_cast<const CVarDef::CVarDefText*>(e)) return t->m_strText;
  return "?";
}

TEST_F(VarDefPageTest, AVariableTypedOnTheSheetCarriesAFieldLengthOnTheSystemPage) {
  CDlgVarDef* page = ShowExample();
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->GridView();
  G& grid = page->Grid();
  EXPECT_TRUE(view->isVisibleTo(page));
  // A new sheet: the heading row and one empty entry row.
  ASSERT_EQ(grid.GetRowCount(), 2);

  ChooseType(view, 1, CVarDef::kVariable);
  // The row became entry 1 and a new empty row follows.
  ASSERT_EQ(grid.GetRowCount(), 3);
  TypeInto(view, 1, G::kColText, "Faktor");
  TypeInto(view, 1, G::kColName, "a");
  TypeInto(view, 1, G::kColValue, "2");

  CGrumDlg* d = Dialog(dlg_);
  ClickTab(d->Tabs(), grum::dialogs::kPageSystem);
  auto* sys = qobject_cast<CGrumSysDlg*>(d->ExchangePage(grum::dialogs::kPageSystem));
  ASSERT_NE(sys, nullptr);
  TypeInto(sys->SystemView(), 2, CStabSysGrid::kColLaenge, "a*3");
  // 2 * 3 = 6 m, shown in the table of the fields.
  EXPECT_DOUBLE_EQ(sys->SystemGrid().GetCDouble(2, CStabSysGrid::kColLaenge).GetValue(), 6.0);

  // The export box is stored with the next exchange; a person clicks it on
  // the sheet's own tab.
  ClickTab(d->Tabs(), grum::dialogs::kPageVarDef);
  Click(view, 1, G::kColExport);
  auto saved = Saved();
  ASSERT_EQ(saved->varDef.GetSize(), 1);
  const auto* a = dynamic_cast<const CVarDef::CVarDefVariable*>(saved->varDef.GetEntry(0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_strDesc, "Faktor");
  EXPECT_EQ(a->m_strVarName, "a");
  EXPECT_DOUBLE_EQ(a->m_Value.GetValue(), 2.0);
  EXPECT_EQ(a->m_bExported, 1);
  EXPECT_EQ(saved->FeldLaengen[0].GetText(), "a*3");
  EXPECT_DOUBLE_EQ(saved->FeldLaengen[0].GetValue(), 6.0);
}

// A field whose length is the sheet's variable: a load over that field
// ("l1") shows and keeps the field's new length when the variable changes.
TEST_F(VarDefPageTest, ALoadOverAFieldOfAVariableLengthFollowsTheVariable) {
  CDlgVarDef* page = ShowExample();
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->GridView();
  ChooseType(view, 1, CVarDef::kVariable);
  TypeInto(view, 1, G::kColName, "a");
  TypeInto(view, 1, G::kColValue, "2");
  CGrumDlg* d = Dialog(dlg_);
  ClickTab(d->Tabs(), grum::dialogs::kPageSystem);
  auto* sys = qobject_cast<CGrumSysDlg*>(d->ExchangePage(grum::dialogs::kPageSystem));
  ASSERT_NE(sys, nullptr);
  TypeInto(sys->SystemView(), 2, CStabSysGrid::kColLaenge, "a*3");
  ClickTab(d->Tabs(), grum::dialogs::kPageLoads);
  auto* loads = qobject_cast<CGrumLastDlg*>(d->ExchangePage(grum::dialogs::kPageLoads));
  ASSERT_NE(loads, nullptr);
  TypeInto(loads->LoadView(), 1, grum::dialogs::kColLength, "l1");
  EXPECT_EQ(loads->LoadGrid().GetItemText(1, grum::dialogs::kColLength), "6.00 m");

  ClickTab(d->Tabs(), grum::dialogs::kPageVarDef);
  TypeInto(view, 1, G::kColValue, "3");
  ClickTab(d->Tabs(), grum::dialogs::kPageLoads);
  EXPECT_EQ(loads->LoadGrid().GetItemText(1, grum::dialogs::kColLength), "9.00 m");
  const std::unique_ptr<CGrumData> saved = Saved();
  EXPECT_DOUBLE_EQ(saved->FeldLaengen[0].GetValue(), 9.0);
  EXPECT_EQ(saved->Lasten[0].length.GetText(), "l1");
  EXPECT_DOUBLE_EQ(saved->Lasten[0].length.GetValue(), 9.0);
}

TEST_F(VarDefPageTest, TheRowMenuMovesEntriesAndSetsFormatTextHeightAndDigits) {
  CDlgVarDef* page = ShowExample([](CVarDef& s) {
    s.AppendEntry(MakeEntry<CVarDef::CVarDefVariable>([](auto& v) {
      v.m_strDesc = "eins", v.m_strVarName = "b", v.m_Value = 1.25, v.m_strUnit = "kN";
    }));
    s.AppendEntry(MakeEntry<CVarDef::CVarDefHeader>([](auto& h) { h.m_strTitle = "zwei"; }));
    s.AppendEntry(MakeEntry<CVarDef::CVarDefText>([](auto& t) { t.m_strText = "drei"; }));
  });
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->GridView();
  ASSERT_EQ(page->Grid().GetRowCount(), 5);
  grum::ui::ScriptedMenuChooser menu;
  grum::ui::ScopedMenuChooser scoped(&menu);

  // The third entry to the start: 3, 1, 2.
  menu.Script(G::kCmdToStart);
  RightClick(view, 3, G::kColText);
  {
    auto saved = Saved();
    ASSERT_EQ(saved->varDef.GetSize(), 3);
    EXPECT_EQ(Title(saved->varDef, 0), "drei");
    EXPECT_EQ(Title(saved->varDef, 1), "eins");
    EXPECT_EQ(Title(saved->varDef, 2), "zwei");
  }
  // The first to the end: 1, 2, 3 again.
  menu.Script(G::kCmdToEnd);
  RightClick(view, 1, G::kColText);
  {
    auto saved = Saved();
    EXPECT_EQ(Title(saved->varDef, 0), "eins");
    EXPECT_EQ(Title(saved->varDef, 1), "zwei");
    EXPECT_EQ(Title(saved->varDef, 2), "drei");
  }
  // The last row offers no move down, the first no move up.
  ASSERT_EQ(menu.Shown().size(), 2u);
  EXPECT_NE(menu.Shown()[0].find("Zeile an den Anfang schieben"), std::string::npos);
  EXPECT_EQ(menu.Shown()[0].find("Zeile ans Ende schieben"), std::string::npos);
  EXPECT_EQ(menu.Shown()[1].find("Zeile an den Anfang schieben"), std::string::npos);

  // Text height 22 (id 35), bold, then digits 3 (id 53) on the variable.
  menu.Script(35);
  RightClick(view, 1, G::kColText);
  menu.Script(G::kCmdFormatFirst);
  RightClick(view, 1, G::kColText);
  menu.Script(53);
  RightClick(view, 1, G::kColValue);
  {
    auto saved = Saved();
    const auto* b = saved->varDef.GetEntry(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_nTextHeight, 22);
    EXPECT_EQ(b->m_nFormat, 1);
    EXPECT_EQ(b->m_nDigits, 3);
  }
  // The menu shows what is set: 22 and bold ticked; 1.25 printed with 3 decimals.
  menu.Script(0);
  RightClick(view, 1, G::kColText);
  EXPECT_NE(menu.Shown().back().find("22 [35] checked"), std::string::npos) << menu.Shown().back();
  EXPECT_NE(menu.Shown().back().find("Fett [7] checked"), std::string::npos) << menu.Shown().back();
  EXPECT_EQ(page->Grid().GetItemText(1, G::kColValue), "1.250");
  EXPECT_EQ(page->Grid().GetItemText(1, G::kColUnit), "kN");

  // "Zeile kopieren" puts the copy right behind; "Zeile löschen" on the original.
  menu.Script(G::kCmdCopy);
  RightClick(view, 2, G::kColText);
  menu.Script(G::kCmdDelete);
  RightClick(view, 1, G::kColText);
  auto saved = Saved();
  ASSERT_EQ(saved->varDef.GetSize(), 3);
  EXPECT_EQ(Title(saved->varDef, 0), "zwei");
  EXPECT_EQ(Title(saved->varDef, 1), "zwei");
  EXPECT_EQ(saved->varDef.GetEntry(1)->m_nType, CVarDef::kHeader);
  EXPECT_EQ(Title(saved->varDef, 2), "drei");
}

// An export box ticked just before a row command (moved, made bold) stays
// ticked: the command works on the sheet, which takes the grid's ticks first.
TEST_F(VarDefPageTest, AnExportTickedJustBeforeARowCommandStaysTicked) {
  CDlgVarDef* page = ShowExample([](CVarDef& s) {
    s.AppendEntry(MakeEntry<CVarDef::CVarDefVariable>([](auto& v) { v.m_strDesc = "Breite", v.m_strVarName = "a", v.m_Value = 2.0; }));
    s.AppendEntry(MakeEntry<CVarDef::CVarDefVariable>([](auto& v) { v.m_strDesc = "Hoehe", v.m_strVarName = "b", v.m_Value = 3.0; }));
  });
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->GridView();
  grum::ui::ScriptedMenuChooser menu;
  grum::ui::ScopedMenuChooser scoped(&menu);
  const auto exported = [&](const std::string& name) {
    auto saved = Saved();
    for (int i = 0; i < saved->varDef.GetSize(); ++i)
      if (const auto* v = dynamic_cast<const CVarDef::CVarDefVariable*>(saved->varDef.GetEntry(i)); v && v->m_strVarName == name)
        return v->m_bExported;
    return -1;
  };

  Click(view, 1, G::kColExport);  // a
  menu.Script(G::kCmdUp);
  RightClick(view, 2, G::kColText);  // b above a
  EXPECT_EQ(Title(Saved()->varDef, 0), "Hoehe");
  EXPECT_EQ(exported("a"), 1);

  Click(view, 1, G::kColExport);  // b
  menu.Script(G::kCmdFormatFirst);
  RightClick(view, 2, G::kColText);  // a bold
  EXPECT_EQ(exported("b"), 1);
  EXPECT_EQ(exported("a"), 1);
}

TEST_F(VarDefPageTest, ATypeChangeToHeadingKeepsTheText) {
  CDlgVarDef* page = ShowExample([](CVarDef& s) {
    s.AppendEntry(MakeEntry<CVarDef::CVarDefVariable>([](auto& v) {
      v.m_strDesc = "Länge des Trägers", v.m_strVarName = "L", v.m_Value = 6.0;
    }));
  });
  ASSERT_NE(page, nullptr);
  ChooseType(page->GridView(), 1, CVarDef::kHeader);
  // The heading row follows the row with the focus.
  EXPECT_EQ(page->Grid().GetItemText(0, G::kColText), "Überschrift (Rechte Maustaste für Formatierungen)");
  EXPECT_EQ(page->Grid().GetItemText(0, G::kColName), "-");
  auto saved = Saved();
  ASSERT_EQ(saved->varDef.GetSize(), 1);
  const auto* h = dynamic_cast<const CVarDef::CVarDefHeader*>(saved->varDef.GetEntry(0));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->m_strTitle, "Länge des Trägers");
}

std::vector<unsigned char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(VarDefPageTest, PicturesKeepTheirBytesAndAnUnreadableOneShowsAPlaceholder) {
  const std::string png = dir_.file("balken.png");
  {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 10));
    ASSERT_TRUE(image.save(QString::fromStdString(png), "PNG"));
  }
  // A picture Qt cannot read: an EMF header and nothing it could draw.
  const std::string emf = dir_.file("skizze.emf");
  std::vector<unsigned char> emfBytes(88, 0);
  emfBytes[0] = 1;
  emfBytes[40] = ' ', emfBytes[41] = 'E', emfBytes[42] = 'M', emfBytes[43] = 'F';
  {
    std::ofstream out(emf, std::ios::binary);
    out.write(reinterpret_cast<const char*>(emfBytes.data()), std::streamsize(emfBytes.size()));
  }
  CDlgVarDef* page = ShowExample();
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->GridView();
  grum::ui::ScriptedFileDialogs files;
  grum::ui::ScopedFileDialogs scopedFiles(&files);
  files.Script(png);
  files.Script(emf);

  ChooseType(view, 1, CVarDef::kPicture);
  ASSERT_EQ(page->Grid().GetPreDefCellType(1, G::kColName), G::typeButton);
  Click(view, 1, G::kColName);  // "Datei wählen"
  TypeInto(view, 1, G::kColValue, "8,5");
  ChooseType(view, 2, CVarDef::kPicture);
  Click(view, 2, G::kColName);
  ASSERT_EQ(files.Requests().size(), 2u);

  auto saved = Saved();
  ASSERT_EQ(saved->varDef.GetSize(), 2);
  const auto* p = dynamic_cast<const CVarDef::CVarDefPicture*>(saved->varDef.GetEntry(0));
  const auto* q = dynamic_cast<const CVarDef::CVarDefPicture*>(saved->varDef.GetEntry(1));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(p->m_Buffer, Bytes(png));
  EXPECT_EQ(p->m_sFileName, png);
  EXPECT_DOUBLE_EQ(p->m_dWidth, 8.5);
  EXPECT_EQ(q->m_Buffer, emfBytes);

  // The preview: the PNG as picture, the EMF as a placeholder naming it.
  Click(view, 1, G::kColText);
  ASSERT_TRUE(page->Preview()->isVisible());
  EXPECT_FALSE(page->Preview()->pixmap().isNull());
  Click(view, 2, G::kColText);
  ASSERT_TRUE(page->Preview()->isVisible());
  EXPECT_TRUE(page->Preview()->pixmap().isNull());
  EXPECT_EQ(page->Preview()->text(), QString::fromUtf8("Abbildung (EMF, 88 Bytes): keine Vorschau möglich"));
}

TEST_F(VarDefPageTest, TheSketchRunsTheSetProgramAndRemovesOnlyItsExchangeFile) {
  CDlgVarDef* page = ShowExample([](CVarDef& s) { s.AppendEntry(std::make_unique<CVarDef::CVarDefZizuri>()); });
  ASSERT_NE(page, nullptr);
  G& grid = page->Grid();
  // Without a program the button is greyed, does nothing and its tip says why.
  EXPECT_NE(grid.GetItemFgColour(1, G::kColName), COLORREF(0));
  EXPECT_NE(grid.GetTitleTipText(1, G::kColName).find("Kein Skizzenprogramm"), std::string::npos);
  Click(page->GridView(), 1, G::kColName);
  EXPECT_EQ(messages_.count(), 0u);
  EXPECT_TRUE(Saved()->varDef.GetEntry(0) != nullptr);

  // A program that writes four bytes into the file named last; an ".rtf" of
  // the working folder stays.
  const std::string script = dir_.file("skizze.sh");
  {
    std::ofstream out(script);
    out << "printf 'SKZ1' > \"$1\"\n";
  }
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  { std::ofstream(dir_.file(".rtf")) << "{\\rtf1 bleibt}"; }
  ASSERT_TRUE(GlobalSettings().SetString("", "sketchProgram", "/bin/sh " + script));
  grid.ExchangeData(false);
  EXPECT_EQ(grid.GetItemFgColour(1, G::kColName), COLORREF(0));
  EXPECT_EQ(grid.GetTitleTipText(1, G::kColName), "");
  Click(page->GridView(), 1, G::kColName);  // "Erstellen"
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(std::filesystem::exists(dir_.file(".rtf")));

  auto saved = Saved();
  const auto* s = dynamic_cast<const CVarDef::CVarDefZizuri*>(saved->varDef.GetEntry(0));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string(s->m_Buffer.begin(), s->m_Buffer.end()), "SKZ1");
}

TEST_F(VarDefPageTest, ATakenOverValueShowsItsSourceAndIsNotEditedInPlace) {
  // The source cannot be read here: the window's warning about it comes up
  // when the position is loaded, and "Abbrechen" keeps the value.
  int warnings = 0, takeOvers = 0;
  ui::ScopedModalRunner runner([&](QDialog& dlg) {
    if (dynamic_cast<CDlgImportVal*>(&dlg) != nullptr)
      ++takeOvers;
    else
      EXPECT_NE(dynamic_cast<CDlgImpValWarning*>(&dlg), nullptr);
    ++warnings;
    dlg.reject();
    return 0;
  });
  CDlgVarDef* page = ShowExample([](CVarDef& s) {
    s.AppendEntry(MakeEntry<CVarDef::CVarDefImpVal>([](auto& v) {
      v.m_ImpVal.varPath = "Pos 2\\Lasten\\Eigengewicht";
      v.m_ImpVal.varName = "g";
      v.m_ImpVal.value = 4.5;
      v.m_ImpVal.unit = "kN/m";
    }));
  });
  ASSERT_NE(page, nullptr);
  G& grid = page->Grid();
  EXPECT_EQ(grid.GetItemText(1, G::kColText), "Pos 2 - Lasten - Eigengewicht");
  EXPECT_EQ(grid.GetItemText(1, G::kColName), "g");
  EXPECT_EQ(grid.GetItemText(1, G::kColValue), "4.50");
  for (int col : {G::kColText, G::kColName, G::kColValue, G::kColUnit}) EXPECT_TRUE(grid.IsCellReadOnly(1, col)) << col;
  EXPECT_GE(warnings, 1);
  // "Auswahl" opens the take-over dialog; "Abbrechen" there changes nothing.
  const std::size_t before = messages_.count();
  Click(page->GridView(), 1, G::kColExport);
  EXPECT_EQ(takeOvers, 1);
  EXPECT_EQ(messages_.count(), before);
  auto saved = Saved();
  const auto* v = dynamic_cast<const CVarDef::CVarDefImpVal*>(saved->varDef.GetEntry(0));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->m_ImpVal.varName, "g");
  EXPECT_DOUBLE_EQ(v->m_ImpVal.value, 4.5);
}

TEST_F(VarDefPageTest, WithVeskTheEditorIsShownAndTheSheetIsLeftAlone) {
  ASSERT_TRUE(GlobalSettings().SetInt("", "bVesk", 1));
  CDlgVarDef* page = ShowExample([](CVarDef& s) {
    s.AppendEntry(MakeEntry<CVarDef::CVarDefText>([](auto& t) { t.m_strText = "bleibt"; }));
  });
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->Editor(), nullptr);
  EXPECT_TRUE(page->Editor()->isVisible());
  EXPECT_FALSE(page->GridView()->isVisible());
  auto saved = Saved();
  ASSERT_EQ(saved->varDef.GetSize(), 1);
  EXPECT_EQ(Title(saved->varDef, 0), "bleibt");
  GlobalSettings().SetInt("", "bVesk", 0);
}

// Two positions beside the open one, each exporting values.
constexpr const char* kDecke = R"(<?xml version="1.0" encoding="UTF-8"?>
<root progname="GRUM" modulename="" version="1.00">
  <input/>
  <exports>
    <value desc="Spannweite" varName="L" val="6.5" unit="m"/>
    <folder desc="Auflager">
      <value desc="A max" varName="A.max" val="123.25" unit="kN"/>
    </folder>
  </exports>
</root>
)";
constexpr const char* kStuetze = R"(<?xml version="1.0" encoding="UTF-8"?>
<root progname="GRUM" modulename="" version="1.00">
  <input/>
  <exports>
    <value desc="Knicklänge" varName="sk" val="3.75" unit="m"/>
  </exports>
</root>
)";

// "Auswahl" on a taken-over value opens the take-over dialog over the
// position: "Abbrechen" leaves the sheet as it was, OK puts the value chosen
// from another position into it, and an export tick not yet stored survives.
TEST_F(VarDefPageTest, AuswahlTakesAValueOfAnotherPositionOverOnOkAndNothingOnCancel) {
  WriteFile(dir_.file("Decke.tkx"), kDecke);
  WriteFile(dir_.file("Stuetze.tkx"), kStuetze);
  CDlgVarDef* page = ShowExample([](CVarDef& s) {
    s.AppendEntry(MakeEntry<CVarDef::CVarDefVariable>([](auto& v) { v.m_strVarName = "a", v.m_Value = 2.0; }));
    s.AppendEntry(MakeEntry<CVarDef::CVarDefImpVal>([](auto& v) {
      v.m_ImpVal.varPath = "Decke\\Auflager\\A max";
      v.m_ImpVal.varName = "Amax";
      v.m_ImpVal.value = 100.0;  // reading the position refreshes it from the source
      v.m_ImpVal.unit = "kN";
    }));
  });
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->GridView();
  G& grid = page->Grid();
  ASSERT_EQ(grid.GetRowCount(), 4);
  EXPECT_EQ(grid.GetItemText(2, G::kColValue), "123.25");
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  const std::string before = InputFingerprint(doc_);

  // Clicks "Auswahl" of row 2; `script` works the dialog and ends it.
  const auto auswahl = [&](const std::function<void(CDlgImportVal&)>& script) {
    int runs = 0;
    ui::ScopedModalRunner runner([&](QDialog& q) {
      ++runs;
      auto* dlg = qobject_cast<CDlgImportVal*>(&q);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return int(QDialog::Rejected);
      dlg->show();
      dlg->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
      script(*dlg);
      return dlg->result();
    });
    ASSERT_EQ(grid.GetPreDefCellType(2, G::kColExport), G::typeButton);
    Click(view, 2, G::kColExport);
    EXPECT_EQ(runs, 1);
  };
  const auto clickPosition = [](CDlgImportVal& dlg, const QString& name) {
    QTreeWidget* list = dlg.PositionList();
    const auto found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
  };
  const auto doubleClick = [](CDlgImportVal& dlg, QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    QTreeWidget* tree = dlg.ValueTree();
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  };

  // Cancel after choosing a value and removing the one there: nothing changes.
  auswahl([&](CDlgImportVal& dlg) {
    // The position of the value already taken over is shown, the value in the grid.
    ASSERT_EQ(dlg.Grid().Values().size(), 1u);
    doubleClick(dlg, dlg.FindTreeItem("A max", dlg.FindTreeItem("Auflager")));
    clickPosition(dlg, "Stuetze");
    doubleClick(dlg, dlg.FindTreeItem("Knicklänge"));
    EXPECT_EQ(dlg.Grid().Values().size(), 1u);
    dlg.reject();
  });
  EXPECT_EQ(grid.GetRowCount(), 4);
  Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc_)}});
  EXPECT_EQ(InputFingerprint(doc_), before);

  // The export tick of "a" is not stored yet when the dialog opens.
  Click(view, 1, G::kColExport);
  auswahl([&](CDlgImportVal& dlg) {
    clickPosition(dlg, "Stuetze");
    doubleClick(dlg, dlg.FindTreeItem("Knicklänge"));
    ASSERT_EQ(dlg.Grid().Values().size(), 2u);
    dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  // The table shows the new value at once, its source with " - ".
  ASSERT_EQ(grid.GetRowCount(), 5);
  EXPECT_EQ(grid.GetItemText(3, G::kColText), "Stuetze - Knicklänge");
  EXPECT_EQ(grid.GetItemText(3, G::kColName), "Stuetze_sk");
  EXPECT_EQ(grid.GetItemText(3, G::kColValue), "3.75");
  EXPECT_EQ(grid.GetItemText(3, G::kColUnit), "m");

  auto saved = Saved();
  ASSERT_EQ(saved->varDef.GetSize(), 3);
  const auto* a = dynamic_cast<const CVarDef::CVarDefVariable*>(saved->varDef.GetEntry(0));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_bExported, 1);
  const auto* amax = dynamic_cast<const CVarDef::CVarDefImpVal*>(saved->varDef.GetEntry(1));
  const auto* sk = dynamic_cast<const CVarDef::CVarDefImpVal*>(saved->varDef.GetEntry(2));
  ASSERT_TRUE(amax && sk);
  EXPECT_EQ(amax->m_ImpVal.varPath, "Decke\\Auflager\\A max");
  EXPECT_EQ(amax->m_ImpVal.varName, "Amax");
  EXPECT_EQ(amax->m_ImpVal.value, 123.25);
  EXPECT_EQ(sk->m_ImpVal.varPath, "Stuetze\\Knicklänge");
  EXPECT_EQ(sk->m_ImpVal.varName, "Stuetze_sk");
  EXPECT_EQ(sk->m_ImpVal.value, 3.75);
  EXPECT_EQ(sk->m_ImpVal.unit, "m");
  // The formulas of the position see the new variable: 3.75 * 2 + 2 = 9.5.
  double r = 0.0;
  Dialog(dlg_)->Data().positionParser.Evaluate("Stuetze_sk*2 + a", &r);
  EXPECT_EQ(r, 9.5);
  EXPECT_EQ(messages_.count(), 0u);
}

// A new row: "Wert Übernahme" chosen in the empty last row, then its
// "Auswahl"; the value chosen takes the row's place behind a new heading.
TEST_F(VarDefPageTest, AuswahlInANewRowTakesTheChosenValueOver) {
  WriteFile(dir_.file("Decke.tkx"), kDecke);
  CDlgVarDef* page = ShowExample([](CVarDef& s) {
    s.AppendEntry(MakeEntry<CVarDef::CVarDefVariable>([](auto& v) { v.m_strVarName = "a", v.m_Value = 2.0; }));
  });
  ASSERT_NE(page, nullptr);
  SuiteGridWidget* view = page->GridView();
  G& grid = page->Grid();
  ChooseType(view, 2, CVarDef::kImpVal);
  ASSERT_EQ(grid.GetPreDefCellType(2, G::kColExport), G::typeButton);
  int runs = 0;
  {
    ui::ScopedModalRunner runner([&](QDialog& q) {
      ++runs;
      auto* dlg = qobject_cast<CDlgImportVal*>(&q);
      EXPECT_NE(dlg, nullptr);
      if (dlg == nullptr) return int(QDialog::Rejected);
      dlg->show();
      dlg->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
      QTreeWidget* list = dlg->PositionList();
      const auto found = list->findItems("Decke", Qt::MatchExactly);
      EXPECT_EQ(found.size(), 1);
      if (found.size() != 1) return int(QDialog::Rejected);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
      QTreeWidgetItem* span = dlg->FindTreeItem("Spannweite");
      EXPECT_NE(span, nullptr);
      if (span == nullptr) return int(QDialog::Rejected);
      const QPoint at = dlg->ValueTree()->visualItemRect(span).center();
      QTest::mouseClick(dlg->ValueTree()->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(dlg->ValueTree()->viewport(), Qt::LeftButton, {}, at);
      dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      return dlg->result();
    });
    Click(view, 2, G::kColExport);
  }
  EXPECT_EQ(runs, 1);
  auto saved = Saved();
  ASSERT_EQ(saved->varDef.GetSize(), 3);
  const auto* h = dynamic_cast<const CVarDef::CVarDefHeader*>(saved->varDef.GetEntry(1));
  const auto* v = dynamic_cast<const CVarDef::CVarDefImpVal*>(saved->varDef.GetEntry(2));
  ASSERT_TRUE(h && v);
  EXPECT_EQ(h->m_strTitle, "Lastübernahmen");
  EXPECT_EQ(v->m_ImpVal.varPath, "Decke\\Spannweite");
  EXPECT_EQ(v->m_ImpVal.varName, "Decke_L");
  EXPECT_EQ(v->m_ImpVal.value, 6.5);
  EXPECT_EQ(grid.GetItemText(3, G::kColText), "Decke - Spannweite");
  EXPECT_EQ(grid.GetItemText(3, G::kColValue), "6.50");
}

}  // namespace
}  // namespace grum::test
