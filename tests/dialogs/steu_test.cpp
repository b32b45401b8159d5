// The control-values page and its output settings, driven as a person does
// inside the main dialog; what counts is the position after "GetData".
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "beam/data/grumdata.h"
#include "commonui/qt/modal.h"
#include "commonui/qt/tab_control.h"
#include "dialogs/qt/dlg_allg.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/grum_steu_ausgabe.h"
#include "dialogs/qt/grum_steu_dlg.h"
#include "grid/qt/grid_widget.h"
#include "tests/dialogs/dialog_fixture.h"

namespace grum::test {
namespace {

class SteuPageTest : public DialogTest {
 protected:
  // An example with some of its stored values changed first.
  RDoc Open(const std::function<void(CGrumData&)>& change) {
    const RDoc doc = OpenExample("zweifeldtraeger.tkx");
    CGrumData d;
    d.doc = doc;
    d.SetDefaults();
    d.ReadFromDoc(doc);
    change(d);
    d.SaveToDoc(doc);
    return doc;
  }
  // The dialog on `doc`, showing the control page.
  CGrumDlg* Show(RDoc doc) {
    dlg_ = CreateDialog();
    host_->show();
    Send("SetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc)}});
    CGrumDlg* d = Dialog(dlg_);
    if (d != nullptr) ClickTab(d->Tabs(), 1);
    return d;
  }
  // "GetData", then the position as the document holds it.
  std::unique_ptr<CGrumData> Saved(RDoc doc) {
    Send("GetData", {{"CWnd*", dlg_}, {"int", static_cast<std::int32_t>(doc)}});
    auto d = std::make_unique<CGrumData>();
    d->SetDefaults();
    d->ReadFromDoc(doc);
    return d;
  }
  void Click(CGrumSteuDlg* page, int id) {
    auto* b = page->ItemAs<QAbstractButton>(id);
    ASSERT_NE(b, nullptr) << id;
    b->click();
  }
  std::int32_t dlg_ = 0;
};

TEST_F(SteuPageTest, AStoredFrenchAnnexIsShownAndKeptOnSave) {
  const RDoc doc = Open([](CGrumData& d) { d.Norm = 11; });
  CGrumDlg* d = Show(doc);
  ASSERT_NE(d, nullptr);
  CGrumSteuDlg* page = d->SteuPage();
  EXPECT_TRUE(page->ItemAs<QRadioButton>(CGrumSteuDlg::kRadioAnnex)->isChecked());
  EXPECT_EQ(page->ItemAs<QComboBox>(CGrumSteuDlg::kAnnexList)->currentText(), QString::fromUtf8("Frankreich"));
  EXPECT_TRUE(page->Item(CGrumSteuDlg::kPictureOtherAnnex)->isVisibleTo(page));
  EXPECT_FALSE(page->Item(CGrumSteuDlg::kPictureGermany)->isVisibleTo(page));
  ClickTab(d->Tabs(), 2);
  EXPECT_EQ(Saved(doc)->Norm, 11);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(SteuPageTest, TheRadioButtonsWriteTheirCodeAndBritainFallsBackToGermany) {
  const RDoc doc = Open([](CGrumData& d) { d.Norm = 1; });
  CGrumDlg* d = Show(doc);
  ASSERT_NE(d, nullptr);
  CGrumSteuDlg* page = d->SteuPage();
  auto* annex = page->ItemAs<QComboBox>(CGrumSteuDlg::kAnnexList);
  EXPECT_FALSE(annex->isEnabled());
  Click(page, CGrumSteuDlg::kRadioSia);
  EXPECT_TRUE(page->isVisible());
  EXPECT_TRUE(page->ItemAs<QRadioButton>(CGrumSteuDlg::kRadioSia)->isChecked());
  EXPECT_EQ(page->Radio(), 2);
  EXPECT_EQ(Saved(doc)->Norm, 2);
  Click(page, CGrumSteuDlg::kRadioAnnex);
  EXPECT_TRUE(annex->isEnabled());
  EXPECT_EQ(Saved(doc)->Norm, 10);
  // "Großbritannien", chosen with the keyboard as a person does.
  annex->setFocus();
  QTest::keyClick(annex, Qt::Key_Down);
  QTest::keyClick(annex, Qt::Key_Down);
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Nationales Anwendungsdokument in Vorbereitung.\nLändercode "
                                                         "wird auf Deutschland gesetzt.",
                                                         "Nationales Anwendungsdokument in Vorbereitung.\nLändercode "
                                                         "wird auf Deutschland gesetzt."}));
  EXPECT_EQ(annex->currentIndex(), 0);
  EXPECT_EQ(Saved(doc)->Norm, 10);
  Click(page, CGrumSteuDlg::kRadioDin1045);
  EXPECT_EQ(Saved(doc)->Norm, 0);
}

// The output buttons and the shear rows are named in plain German.
TEST_F(SteuPageTest, TheOutputButtonsAndRowsAreSpelledRight) {
  const RDoc doc = Open([](CGrumData&) {});
  CGrumDlg* d = Show(doc);
  ASSERT_NE(d, nullptr);
  CGrumSteuDlg* page = d->SteuPage();
  const struct {
    int button;
    const char* text;
  } buttons[] = {{CGrumSteuDlg::kButtonNumeric, "Numerische Ausgabe"},
                 {CGrumSteuDlg::kButtonGraphic, "Grafische Ausgabe"}};
  for (const auto& b : buttons) {
    auto* button = page->ItemAs<QAbstractButton>(b.button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().remove(QLatin1Char('&')).toStdString(), b.text);
    std::vector<std::string> rows;
    ui::ScopedModalRunner runner([&](QDialog& dlg) {
      if (auto* out = dynamic_cast<CGrumSteuAusgabe*>(&dlg))
        for (int row = 0; row < out->Grid().GetPropertyCount(); ++row) rows.push_back(out->Grid().GetItemText(row, 0));
      dlg.reject();
      return 0;
    });
    Click(page, b.button);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Schubbemessung"), rows.end()) << b.text;
  }
}

// Every switch of both output dialogs is flipped; OK writes them all, Cancel none.
TEST_F(SteuPageTest, TheOutputDialogsWriteEverySwitchOnOkAndNoneOnCancel) {
  const RDoc doc = Open([](CGrumData& d) {
    for (int* s : {&d.num_System, &d.num_Quer, &d.num_Mate, &d.num_Last, &d.num_VSP, &d.num_BiegeBem,
                   &d.num_SchubBem, &d.num_Auflager, &d.graf_System, &d.graf_Querschnitt, &d.graf_Lasten,
                   &d.graf_Verform, &d.graf_Q, &d.graf_M, &d.graf_Aso, &d.graf_Asu, &d.graf_Ass, &d.graf_Press,
                   &d.graf_Auflager, &d.rfData.bOutputTable, &d.rfData.bOutputGraphic})
      *s = 0;
    d.Typ = 0;
    d.BildBreite = 12.0;
  });
  CGrumDlg* d = Show(doc);
  ASSERT_NE(d, nullptr);
  bool ok = false;
  int opened = 0;
  ui::ScopedModalRunner runner([&](QDialog& dlg) {
    auto* out = dynamic_cast<CGrumSteuAusgabe*>(&dlg);
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return 0;
    ++opened;
    CSimpleGrid& g = out->Grid();
    for (int row = 0; row < g.GetPropertyCount(); ++row)
      if (g.GetPreDefCellType(row, 1) == CZEPGridCtrl::typeCheck) g.SetCheck(row, 1, 1);
    for (int row = 0; row < g.GetPropertyCount(); ++row) {
      if (g.GetPreDefCellType(row, 1) == CZEPGridCtrl::typeDropList) g.SetComboIndex(row, 1, 2);  // "Alles"
      if (g.GetPreDefCellType(row, 1) == CZEPGridCtrl::typeDouble) g.SetDouble(row, 1, 20.0);     // Bildbreite
    }
    if (ok) {
      dlg.accept();
      return 1;
    }
    dlg.reject();
    return 0;
  });
  CGrumSteuDlg* page = d->SteuPage();
  Click(page, CGrumSteuDlg::kButtonNumeric);
  Click(page, CGrumSteuDlg::kButtonGraphic);
  EXPECT_EQ(opened, 2);
  {
    const auto saved = Saved(doc);
    const CGrumData& s = *saved;
    for (int v : {s.num_System, s.num_VSP, s.graf_System, s.graf_Press, s.rfData.bOutputTable,
                  s.rfData.bOutputGraphic})
      EXPECT_EQ(v, 0);
    EXPECT_EQ(s.Typ, 0);
    EXPECT_EQ(s.BildBreite, 12.0);
  }
  ok = true;
  Click(page, CGrumSteuDlg::kButtonNumeric);
  Click(page, CGrumSteuDlg::kButtonGraphic);
  const auto saved = Saved(doc);
    const CGrumData& s = *saved;
  for (int v : {s.num_System, s.num_Quer, s.num_Mate, s.num_Last, s.num_VSP, s.num_BiegeBem, s.num_SchubBem,
                s.num_Auflager, s.graf_System, s.graf_Querschnitt, s.graf_Lasten, s.graf_Verform, s.graf_Q, s.graf_M,
                s.graf_Aso, s.graf_Asu, s.graf_Ass, s.graf_Press, s.graf_Auflager, s.rfData.bOutputTable,
                s.rfData.bOutputGraphic})
    EXPECT_EQ(v, 1);
  EXPECT_EQ(s.Typ, 2);
  // A picture width of 20 cm is cut to the 16 cm a page holds.
  EXPECT_EQ(s.BildBreite, 16.0);
}

// A picture width of 0 or less is no width the report could use: OK says so
// and the dialog stays open with the width that was stored.
TEST_F(SteuPageTest, APictureWidthOfZeroOrLessIsRefusedOnOk) {
  struct Case {
    double typed;
    bool accepted;
    double stored;
  };
  const Case cases[] = {{8.5, true, 8.5}, {0.0, false, 12.0}, {-3.0, false, 12.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const RDoc doc = Open([](CGrumData& d) { d.BildBreite = 12.0; });
    CGrumDlg* d = Show(doc);
    ASSERT_NE(d, nullptr);
    const std::size_t before = messages_.count();
    bool stayedOpen = false;
    ui::ScopedModalRunner runner([&](QDialog& dlg) {
      auto* out = dynamic_cast<CGrumSteuGrafAus*>(&dlg);
      EXPECT_NE(out, nullptr);
      if (out == nullptr) return 0;
      CSimpleGrid& g = out->Grid();
      for (int row = 0; row < g.GetPropertyCount(); ++row)
        if (g.GetPreDefCellType(row, 1) == CZEPGridCtrl::typeDouble) g.SetDouble(row, 1, c.typed);
      dlg.accept();
      if (dlg.result() == QDialog::Accepted) return 1;
      stayedOpen = true;
      dlg.reject();
      return 0;
    });
    Click(d->SteuPage(), CGrumSteuDlg::kButtonGraphic);
    EXPECT_EQ(stayedOpen, !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(messages_.count(), before);
    } else {
      ASSERT_EQ(messages_.count(), before + 1);
      EXPECT_EQ(messages_.texts().back(), "Die Bildbreite muss größer als 0 cm sein.");
    }
    EXPECT_EQ(Saved(doc)->BildBreite, c.stored);
  }
}

// What a person sees in the output dialogs at their opening size: every
// label whole (no "Systembeschr…", top and bottom told apart), one row with
// one check box per switch, the picture width with its unit, and the grid's
// columns across the whole dialog.
TEST_F(SteuPageTest, TheOutputDialogsShowEveryLabelInFull) {
  CGrumDlg* d = Show(Open([](CGrumData&) {}));
  ASSERT_NE(d, nullptr);
  int opened = 0;
  ui::ScopedModalRunner runner([&](QDialog& dlg) {
    auto* out = dynamic_cast<CGrumSteuAusgabe*>(&dlg);
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return 0;
    ++opened;
    dlg.show();
    QApplication::processEvents();
    QApplication::processEvents();
    CSimpleGrid& g = out->Grid();
    GridWidget* view = out->GridView();
    // Wide enough when the text as the cell draws it, with the cell's
    // margins, fits the column.
    auto needs = [&](int r, int c) {
      CGridCellBase* cell = g.GetCell(r, c);
      return int(cell->GetTextExtent(cell->GetText()).cx + 2 * cell->GetMargin());
    };
    std::set<std::string> labels;
    int checks = 0, total = 0;
    for (int c = 0; c < g.GetColumnCount(); ++c) total += g.GetColumnWidth(c);
    for (int row = 0; row < g.GetPropertyCount(); ++row) {
      int lr = 0, lc = 0, vr = 0, vc = 0;
      g.GetCellPositions(row, lr, lc, vr, vc);
      const std::string label = g.GetItemText(lr, lc);
      EXPECT_TRUE(labels.insert(label).second || g.GetPreDefCellType(row, 1) != CZEPGridCtrl::typeCheck)
          << "two switches labelled " << label;
      if (g.GetPreDefCellType(row, 1) == CZEPGridCtrl::typeCheck) {
        ++checks;
        EXPECT_LE(needs(lr, lc), g.GetColumnWidth(lc)) << label;
        // A label of its own is a sentence, never the first line of one.
        EXPECT_NE(label.back(), ',') << label;
      } else {
        EXPECT_LE(needs(lr, lc), total) << label;
      }
      if (g.GetPreDefCellType(row, 1) == CZEPGridCtrl::typeDouble) {
        EXPECT_EQ(label, "Bildbreite [cm]");
      }
    }
    // Every row is seen without scrolling, and the columns span the grid.
    int rows = 0;
    for (int r = 0; r < g.GetRowCount(); ++r) rows += g.GetRowHeight(r);
    EXPECT_LE(rows, view->viewport()->height());
    EXPECT_GE(total, view->viewport()->width() - 2);
    // The numeric dialog has 9 switches (deformations, forces and
    // pressures are one), the graphic one 12.
    EXPECT_EQ(checks, dynamic_cast<CGrumSteuNumAus*>(out) ? 9 : 12);
    dlg.reject();
    return 0;
  });
  Click(d->SteuPage(), CGrumSteuDlg::kButtonNumeric);
  Click(d->SteuPage(), CGrumSteuDlg::kButtonGraphic);
  EXPECT_EQ(opened, 2);
}

TEST_F(SteuPageTest, TheGeneralSettingsAreWrittenAndTheHiddenLineWidthIsKept) {
  const RDoc doc = Open([](CGrumData& d) {
    d.dickeLinie = true;
    d.nPage = 3;
    d.freeText = "alt";
    // The page break follows the variable sheet: it needs one.
    auto v = std::make_unique<CVarDef::CVarDefVariable>();
    v->m_strVarName = "q";
    v->m_strDesc = "Streckenlast";
    v->m_Value = CDouble(20.0);
    d.varDef.AppendEntry(std::move(v));
  });
  CGrumDlg* d = Show(doc);
  ASSERT_NE(d, nullptr);
  bool thickShown = true;
  ui::ScopedModalRunner runner([&](QDialog& dlg) {
    auto* allg = dynamic_cast<CDlgAllg*>(&dlg);
    EXPECT_NE(allg, nullptr);
    if (allg == nullptr) return 0;
    thickShown = allg->Item(CDlgAllg::kThickLines)->isVisibleTo(allg);
    EXPECT_EQ(allg->ItemAs<QSpinBox>(CDlgAllg::kFirstPage)->value(), 3);
    allg->ItemAs<QSpinBox>(CDlgAllg::kFirstPage)->setValue(7);
    allg->ItemAs<QLineEdit>(CDlgAllg::kFreeText)->setText(QString::fromUtf8("Bauteil Süd"));
    allg->ItemAs<QCheckBox>(CDlgAllg::kPageBreak)->setChecked(true);
    dlg.accept();
    return 1;
  });
  Click(d->SteuPage(), CGrumSteuDlg::kButtonGeneral);
  EXPECT_FALSE(thickShown);
  const auto saved = Saved(doc);
    const CGrumData& s = *saved;
  EXPECT_EQ(s.nPage, 7);
  EXPECT_EQ(s.freeText, "Bauteil Süd");
  EXPECT_EQ(s.varDef.m_bPageBreak, 1);
  EXPECT_TRUE(s.dickeLinie);
}

// Esc, pressed where the focus is (the grid, an edit field), closes each of
// the three output dialogs like "Abbrechen": nothing of what was changed in
// them reaches the position.
TEST_F(SteuPageTest, EscClosesTheOutputDialogsLikeCancel) {
  const RDoc doc = Open([](CGrumData& d) {
    d.num_System = 0;
    d.graf_System = 0;
    d.nPage = 3;
    d.freeText = "alt";
  });
  CGrumDlg* d = Show(doc);
  ASSERT_NE(d, nullptr);
  int opened = 0;
  ui::ScopedModalRunner runner([&](QDialog& dlg) {
    ++opened;
    dlg.show();
    QWidget* focus = nullptr;
    if (auto* out = dynamic_cast<CGrumSteuAusgabe*>(&dlg)) {
      CSimpleGrid& g = out->Grid();
      for (int row = 0; row < g.GetPropertyCount(); ++row)
        if (g.GetPreDefCellType(row, 1) == CZEPGridCtrl::typeCheck) g.SetCheck(row, 1, 1);
      focus = out->Item(dynamic_cast<CGrumSteuNumAus*>(out) ? CGrumSteuNumAus::kGridId : CGrumSteuGrafAus::kGridId);
    } else if (auto* allg = dynamic_cast<CDlgAllg*>(&dlg)) {
      allg->ItemAs<QSpinBox>(CDlgAllg::kFirstPage)->setValue(7);
      auto* text = allg->ItemAs<QLineEdit>(CDlgAllg::kFreeText);
      text->setText(QStringLiteral("neu"));
      focus = text;
    }
    EXPECT_NE(focus, nullptr);
    if (focus == nullptr) return 0;
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible()) << "Esc closed the dialog";
    const int code = dlg.result();
    if (dlg.isVisible()) dlg.reject();
    return code;
  });
  CGrumSteuDlg* page = d->SteuPage();
  Click(page, CGrumSteuDlg::kButtonNumeric);
  Click(page, CGrumSteuDlg::kButtonGraphic);
  Click(page, CGrumSteuDlg::kButtonGeneral);
  EXPECT_EQ(opened, 3);
  const auto saved = Saved(doc);
  EXPECT_EQ(saved->num_System, 0);
  EXPECT_EQ(saved->graf_System, 0);
  EXPECT_EQ(saved->nPage, 3);
  EXPECT_EQ(saved->freeText, "alt");
}

}  // namespace
}  // namespace grum::test
