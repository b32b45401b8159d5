#include "dialogs/qt/grum_steu_ausgabe.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "beam/data/grumdata.h"
#include "dialogs/core/steu_rules.h"
#include "grid/qt/grid_widget.h"
#include "platform/loc/loc.h"

namespace {
std::string Tr(const char* section, const char* text) {
  return LOC_Translate("ZEP Eingabe", "pendix_i_grum", section, text);
}
}  // namespace

CGrumSteuAusgabe::CGrumSteuAusgabe(CGrumData* data, int gridId, const char* title, QWidget* parent)
    : grum::ui::DialogBase(parent), data_(data) {
  setWindowTitle(QString::fromUtf8(title));
  auto* layout = new QVBoxLayout(this);
  view_ = new GridWidget(&grid_, this);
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
}

bool CGrumSteuAusgabe::eventFilter(QObject* watched, QEvent* e) {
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
  const int first = grid_.AddTextRow(tr("Verformungen,"), &deformations_);
  grid_.AddCheckRow(tr("Schnittgrößen,"), &d.num_VSP);
  const int last = grid_.AddTextRow(tr("Bodenpressungen"), &pressures_);
  grid_.AddCheckRow(tr("Biegebemessung"), &d.num_BiegeBem);
  grid_.AddCheckRow(tr("Schubbemesung"), &d.num_SchubBem);
  grid_.AddCheckRow(tr("Auflagerkräfte"), &d.num_Auflager);
  grid_.AddCheckRow(tr("Bewehrungsvorschlag"), &d.rfData.bOutputTable);
  grid_.AddComboListRow(tr("Ausgabeumfang"), &d.Typ, {tr("Extremal"), tr("Relevante LK"), tr("Alles")});
  Build(kSection, 60, 40);
  // The two rows around the switch only carry its three-line label.
  grid_.SetCellReadOnly(first, 1, true);
  grid_.SetCellReadOnly(last, 1, true);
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
  grid_.AddCheckRow(tr("Schubbemesung"), &d.graf_Ass);
  grid_.AddCheckRow(tr("Bodenpressungen"), &d.graf_Press);
  grid_.AddCheckRow(tr("Auflagerkräfte"), &d.graf_Auflager);
  grid_.AddCheckRow(tr("Bewehrungsvorschlag"), &d.rfData.bOutputGraphic);
  grid_.AddTitleRow(tr("Grafikeinstellungen"));
  grid_.AddDoubleRow(tr("Bildbreite"), &d.BildBreite, "%.2lf", 1.0);
  Build(kSection, 70, 30);
  ExchangeData(false);
}

void CGrumSteuGrafAus::accept() {
  ExchangeData(true);
  data_->BildBreite = grum::dialogs::LimitPictureWidth(data_->BildBreite);
  QDialog::accept();
}
