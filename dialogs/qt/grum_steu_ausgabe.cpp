#include "dialogs/qt/grum_steu_ausgabe.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "beam/data/grumdata.h"
#include "dialogs/core/steu_rules.h"
#include "grid/core/grid_cell.h"
#include "grid/qt/grid_widget.h"
#include "grid/qt/suite_grid_widget.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"

namespace {
std::string Tr(const char* section, const char* text) {
  return LOC_Translate("ZEP Eingabe", "pendix_i_grum", section, text);
}
}  // namespace

CGrumSteuAusgabe::CGrumSteuAusgabe(CGrumData* data, int gridId, const char* title, QWidget* parent)
    : grum::ui::DialogBase(parent), data_(data) {
  setWindowTitle(QString::fromUtf8(title));
  auto* layout = new QVBoxLayout(this);
  // The suite's own widget: Tab leaves the table at its last row for the buttons.
  view_ = new SuiteGridWidget(&grid_, this);
  view_->setMinimumSize(320, 360);
  RegisterControl(gridId, view_);
  view_->installEventFilter(this);
  layout->addWidget(view_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

CGrumSteuAusgabe::~CGrumSteuAusgabe() {
  delete view_;
  view_ = nullptr;
}

void CGrumSteuAusgabe::Build(const char* section, int labelWeight, int valueWeight) {
  Translate("ZEP Eingabe", "pendix_i_grum", section);
  grid_.InitGrid();
  grid_.SetColumnWeight(0, labelWeight);
  grid_.SetColumnWeight(1, valueWeight);
  grid_.AdjustColumnWidths();
  // Every label readable in full: the label column's share of the grid holds
  // the longest label as its cell draws it (font and margins), and every row
  // is seen without scrolling.
  int label = 0, rows = 0;
  for (int i = 0; i < grid_.GetPropertyCount(); ++i) {
    int labelRow = 0, labelCol = 0, valueRow = 0, valueCol = 0;
    grid_.GetCellPositions(i, labelRow, labelCol, valueRow, valueCol);
    if (CGridCellBase* cell = grid_.GetCell(labelRow, labelCol))
      label = std::max(label, int(cell->GetTextExtent(cell->GetText()).cx + 2 * cell->GetMargin()) + 4);
  }
  for (int r = 0; r < grid_.GetRowCount(); ++r) rows += grid_.GetRowHeight(r);
  const int frame = 2 * view_->frameWidth();
  const int scrollBar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int width = label * (labelWeight + valueWeight) / labelWeight + scrollBar + frame;
  view_->setMinimumSize(std::max(width, 320), std::max(rows + frame + 2, 120));
}

bool CGrumSteuAusgabe::eventFilter(QObject* watched, QEvent* e) {
  // The columns follow the grid's width once the grid has taken its new size.
  if (watched == view_ && e->type() == QEvent::Resize)
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (view_ == nullptr) return;
          grid_.AdjustColumnWidths();
          view_->viewport()->update();
        },
        Qt::QueuedConnection);
  if (watched == view_ && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
      reject();
      return true;
    }
  }
  return grum::ui::DialogBase::eventFilter(watched, e);
}

void CGrumSteuAusgabe::ExchangeData(bool save) {
  grid_.TransferValues(save);
  UpdateData(save);
}

void CGrumSteuAusgabe::accept() {
  ExchangeData(true);
  QDialog::accept();
}

CGrumSteuNumAus::CGrumSteuNumAus(CGrumData* data, QWidget* parent)
    : CGrumSteuAusgabe(data, kGridId, "Steuerung der numerischen Ausgabe", parent) {
  constexpr const char* kSection = "CGrumSteuNumAus";
  auto tr = [&](const char* text) { return Tr(kSection, text); };
  CGrumData& d = *data_;
  grid_.AddTitleRow(tr("Eingabeprotokoll"));
  grid_.AddCheckRow(tr("Systembeschreibung"), &d.num_System);
  grid_.AddCheckRow(tr("Querschnitt"), &d.num_Quer);
  grid_.AddCheckRow(tr("Material"), &d.num_Mate);
  grid_.AddCheckRow(tr("Lasten"), &d.num_Last);
  grid_.AddTitleRow(tr("Ergebnisprotokoll"));
  // One switch, one row: the three parts it prints on one label.
  grid_.AddCheckRow(tr("Verformungen, Schnittgrößen, Bodenpressungen"), &d.num_VSP);
  grid_.AddCheckRow(tr("Biegebemessung"), &d.num_BiegeBem);
  grid_.AddCheckRow(tr("Schubbemessung"), &d.num_SchubBem);
  grid_.AddCheckRow(tr("Auflagerkräfte"), &d.num_Auflager);
  grid_.AddCheckRow(tr("Bewehrungsvorschlag"), &d.rfData.bOutputTable);
  grid_.AddComboListRow(tr("Ausgabeumfang"), &d.Typ, {tr("Extremal"), tr("Relevante LK"), tr("Alles")});
  Build(kSection, 60, 40);
  ExchangeData(false);
}

CGrumSteuGrafAus::CGrumSteuGrafAus(CGrumData* data, QWidget* parent)
    : CGrumSteuAusgabe(data, kGridId, "Steuerung der grafischen Ausgabe", parent) {
  constexpr const char* kSection = "CGrumSteuGrafAus";
  auto tr = [&](const char* text) { return Tr(kSection, text); };
  CGrumData& d = *data_;
  grid_.AddTitleRow(tr("Eingabeprotokoll"));
  grid_.AddCheckRow(tr("Systembeschreibung"), &d.graf_System);
  grid_.AddCheckRow(tr("Querschnitt"), &d.graf_Querschnitt);
  grid_.AddCheckRow(tr("Lasten"), &d.graf_Lasten);
  grid_.AddTitleRow(tr("Ergebnisprotokoll"));
  grid_.AddCheckRow(tr("Verformung"), &d.graf_Verform);
  grid_.AddCheckRow(tr("Querkraft"), &d.graf_Q);
  grid_.AddCheckRow(tr("Moment"), &d.graf_M);
  grid_.AddCheckRow(tr("Biegebemessung oben"), &d.graf_Aso);
  grid_.AddCheckRow(tr("Biegebemessung unten"), &d.graf_Asu);
  grid_.AddCheckRow(tr("Schubbemessung"), &d.graf_Ass);
  grid_.AddCheckRow(tr("Bodenpressungen"), &d.graf_Press);
  grid_.AddCheckRow(tr("Auflagerkräfte"), &d.graf_Auflager);
  grid_.AddCheckRow(tr("Bewehrungsvorschlag"), &d.rfData.bOutputGraphic);
  grid_.AddTitleRow(tr("Grafikeinstellungen"));
  grid_.AddDoubleRow(tr("Bildbreite [cm]"), &d.BildBreite, "%.2lf", 1.0);
  Build(kSection, 70, 30);
  ExchangeData(false);
}

void CGrumSteuGrafAus::accept() {
  CGrumData& d = *data_;
  int* switches[] = {&d.graf_System, &d.graf_Querschnitt, &d.graf_Lasten, &d.graf_Verform, &d.graf_Q,
                     &d.graf_M,      &d.graf_Aso,        &d.graf_Asu,    &d.graf_Ass,     &d.graf_Press,
                     &d.graf_Auflager, &d.rfData.bOutputGraphic};
  int kept[std::size(switches)];
  for (std::size_t i = 0; i < std::size(switches); ++i) kept[i] = *switches[i];
  const double keptWidth = d.BildBreite;
  ExchangeData(true);
  // A width of 0 or less is no picture: the report would print another one
  // than the dialog shows. Said, and nothing is written until it is mended.
  if (!(d.BildBreite > 0.0)) {
    for (std::size_t i = 0; i < std::size(switches); ++i) *switches[i] = kept[i];
    d.BildBreite = keptWidth;
    MessageBox(Tr("CGrumSteuGrafAus", "Die Bildbreite muss größer als 0 cm sein."), "", MB_OK | MB_ICONWARNING);
    return;
  }
  d.BildBreite = grum::dialogs::LimitPictureWidth(d.BildBreite);
  QDialog::accept();
}
