#include "doceditor/qt/vesk_small_dlgs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "grid/qt/suite_grid_widget.h"
#include "platform/msg/msg.h"
#include "services/settings/regsettings.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

QCheckBox* Check(grum::ui::DialogBase* dlg, int id, const char* text) {
  auto* box = new QCheckBox(U(text), dlg);
  dlg->RegisterControl(id, box);
  return box;
}

QDialogButtonBox* Buttons(QDialog* dlg, const char* okText) {
  auto* buttons = new QDialogButtonBox(dlg);
  buttons->addButton(U(okText), QDialogButtonBox::AcceptRole);
  buttons->addButton(U("Abbrechen"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
  return buttons;
}

// The search text, case, word and direction controls both dialogs share.
void SearchFields(grum::ui::DialogBase* dlg, QGridLayout* grid, int& row) {
  grid->addWidget(new QLabel(U("Suchtext"), dlg), row, 0);
  auto* search = new QLineEdit(dlg);
  dlg->RegisterControl(CVeskDlgSearch::kSearchId, search);
  grid->addWidget(search, row++, 1, 1, 2);
}

QGroupBox* DirectionGroup(grum::ui::DialogBase* dlg) {
  auto* group = new QGroupBox(U("Richtung"), dlg);
  auto* layout = new QVBoxLayout(group);
  auto* up = new QRadioButton(U("Aufwärts"), group);
  auto* down = new QRadioButton(U("Abwärts"), group);
  dlg->RegisterControl(CVeskDlgSearch::kUpId, up);
  dlg->RegisterControl(CVeskDlgSearch::kDownId, down);
  layout->addWidget(up);
  layout->addWidget(down);
  return group;
}

bool Checked(const grum::ui::DialogBase* dlg, int id) {
  auto* box = dlg->ItemAs<QAbstractButton>(id);
  return box != nullptr && box->isChecked();
}
void SetChecked(grum::ui::DialogBase* dlg, int id, int on) {
  if (auto* box = dlg->ItemAs<QAbstractButton>(id)) box->setChecked(on != 0);
}
std::string TextOf(const grum::ui::DialogBase* dlg, int id) {
  auto* edit = dlg->ItemAs<QLineEdit>(id);
  return edit ? edit->text().toStdString() : std::string();
}
void SetTextOf(grum::ui::DialogBase* dlg, int id, const std::string& text) {
  if (auto* edit = dlg->ItemAs<QLineEdit>(id)) edit->setText(QString::fromStdString(text));
}

// Both direction radios are open only without "Gesamter Text".
void EnableDirection(grum::ui::DialogBase* dlg, bool wholeText) {
  for (int id : {CVeskDlgSearch::kUpId, CVeskDlgSearch::kDownId})
    if (QWidget* w = dlg->Item(id)) w->setEnabled(!wholeText);
}

}  // namespace

// ---- search ----

CVeskDlgSearch::CVeskDlgSearch(QWidget* parent) : grum::ui::DialogBase(parent) {
  setWindowTitle(U("Suchen"));
  auto* layout = new QGridLayout(this);
  int row = 0;
  SearchFields(this, layout, row);
  layout->addWidget(Check(this, kWordId, "Nur ganze Wörter"), row, 0, 1, 2);
  layout->addWidget(DirectionGroup(this), row, 2, 3, 1);
  layout->addWidget(Check(this, kCaseId, "Groß/Kleinschreibung"), ++row, 0, 1, 2);
  layout->addWidget(Check(this, kWholeTextId, "Gesamter Text"), ++row, 0, 1, 2);
  layout->addWidget(new QLabel(U("Hinweis: 'Weitersuchen' mit der Taste F3."), this), ++row, 0, 1, 3);
  layout->addWidget(Buttons(this, "Suchen"), ++row, 0, 1, 3);
  Translate("ZEP Eingabe", "pendix_i_Vesk", "DlgSearch");
  connect(ItemAs<QCheckBox>(kWholeTextId), &QCheckBox::clicked, this, [this] {
    Exchange(true);
    ApplyWholeTextRule();
  });
}

void CVeskDlgSearch::Exchange(bool save) {
  if (save) {
    bCase = Checked(this, kCaseId);
    direction = Checked(this, kDownId) ? 1 : 0;
    searchText = TextOf(this, kSearchId);
    bWord = Checked(this, kWordId);
    bWholeText = Checked(this, kWholeTextId);
  } else {
    SetChecked(this, kCaseId, bCase);
    SetChecked(this, direction != 0 ? kDownId : kUpId, 1);
    SetTextOf(this, kSearchId, searchText);
    SetChecked(this, kWordId, bWord);
    SetChecked(this, kWholeTextId, bWholeText);
  }
}

void CVeskDlgSearch::ApplyWholeTextRule() { EnableDirection(this, bWholeText != 0); }

void CVeskDlgSearch::showEvent(QShowEvent* e) {
  Exchange(false);
  Exchange(true);
  ApplyWholeTextRule();
  grum::ui::DialogBase::showEvent(e);
}

void CVeskDlgSearch::accept() {
  Exchange(true);
  grum::ui::DialogBase::accept();
}

void CVeskDlgSearch::LoadFrom(const CVeskSubData& doc) {
  bCase = doc.bCase, bWord = doc.bWord, direction = doc.bDirection, searchText = doc.searchStr;
}

void CVeskDlgSearch::StoreTo(CVeskSubData& doc) const {
  doc.bCase = bCase, doc.bWord = bWord, doc.searchStr = searchText;
  doc.bDirection = bWholeText ? 1 : direction;
}

// ---- replace ----

CVeskDlgReplace::CVeskDlgReplace(QWidget* parent) : grum::ui::DialogBase(parent) {
  setWindowTitle(U("Ersetzen"));
  auto* layout = new QGridLayout(this);
  int row = 0;
  SearchFields(this, layout, row);
  layout->addWidget(new QLabel(U("Ersetzen mit:"), this), row, 0);
  auto* replace = new QLineEdit(this);
  RegisterControl(kReplaceId, replace);
  layout->addWidget(replace, row++, 1, 1, 2);
  layout->addWidget(Check(this, kWordId, "Nur ganze Wörter"), row, 0, 1, 2);
  layout->addWidget(DirectionGroup(this), row, 2, 4, 1);
  layout->addWidget(Check(this, kCaseId, "Groß/Kleinschreibung"), ++row, 0, 1, 2);
  layout->addWidget(Check(this, kWholeTextId, "Gesamter Text"), ++row, 0, 1, 2);
  layout->addWidget(Check(this, kAskId, "Nachfragen"), ++row, 0, 1, 2);
  layout->addWidget(Check(this, kAllId, "Alle ersetzen"), ++row, 0, 1, 2);
  layout->addWidget(new QLabel(U("Hinweis: 'Nochmal Ersetzen' mit der Taste Alt-F3."), this), ++row, 0, 1, 3);
  layout->addWidget(Buttons(this, "Ersetzen"), ++row, 0, 1, 3);
  Translate("ZEP Eingabe", "pendix_i_Vesk", "DlgReplace");
  connect(ItemAs<QCheckBox>(kWholeTextId), &QCheckBox::clicked, this, [this] {
    Exchange(true);
    ApplyWholeTextRule();
  });
}

void CVeskDlgReplace::Exchange(bool save) {
  if (save) {
    bAll = Checked(this, kAllId);
    bWholeText = Checked(this, kWholeTextId);
    bCase = Checked(this, kCaseId);
    bAsk = Checked(this, kAskId);
    direction = Checked(this, kDownId) ? 1 : 0;
    searchText = TextOf(this, kSearchId);
    replaceText = TextOf(this, kReplaceId);
    bWord = Checked(this, kWordId);
  } else {
    SetChecked(this, kAllId, bAll);
    SetChecked(this, kWholeTextId, bWholeText);
    SetChecked(this, kCaseId, bCase);
    SetChecked(this, kAskId, bAsk);
    SetChecked(this, direction != 0 ? kDownId : kUpId, 1);
    SetTextOf(this, kSearchId, searchText);
    SetTextOf(this, kReplaceId, replaceText);
    SetChecked(this, kWordId, bWord);
  }
}

void CVeskDlgReplace::ApplyWholeTextRule() { EnableDirection(this, bWholeText != 0); }

void CVeskDlgReplace::showEvent(QShowEvent* e) {
  Exchange(false);
  Exchange(true);
  ApplyWholeTextRule();
  grum::ui::DialogBase::showEvent(e);
}

void CVeskDlgReplace::accept() {
  Exchange(true);
  grum::ui::DialogBase::accept();
}

void CVeskDlgReplace::LoadFrom(const CVeskSubData& doc) {
  bCase = doc.bCase, bWord = doc.bWord, direction = doc.bDirection;
  searchText = doc.searchStr, replaceText = doc.replaceStr;
}

void CVeskDlgReplace::StoreTo(CVeskSubData& doc) const {
  doc.bCase = bCase, doc.bWord = bWord, doc.searchStr = searchText, doc.replaceStr = replaceText;
  doc.bDirection = bWholeText ? 1 : direction;
}

// ---- input values ----

CVeskDlgInputVal::CVeskDlgInputVal(std::vector<CVeskSubData::CVariableDef>* values, QWidget* parent)
    : grum::ui::DialogBase(parent), values_(values) {
  setWindowTitle(U("Eingabeparameter"));
  auto* layout = new QVBoxLayout(this);
  view_ = new SuiteGridWidget(&grid_, this);
  view_->SetAdjustOnResize(true);
  RegisterControl(kGridId, view_);
  grid_.Create(400, 200);
  if (values_ != nullptr)
    for (auto& v : *values_) {
      // A "%" of the unit is text, never a conversion.
      std::string unit;
      for (char c : v.unit) unit += c == '%' ? std::string("%%") : std::string(1, c);
      const std::string format = "%.2lf [" + unit + "]";
      grid_.AddDoubleRow(v.desc, &v.val, format.c_str(), 1.0);
    }
  grid_.InitGrid();
  grid_.TransferValues(false);
  for (int i = 0; i < grid_.GetPropertyCount(); ++i) shown_.push_back(grid_.GetItemText(i, 1));
  grid_.SetColumnWeight(0, 75);
  grid_.SetColumnWeight(1, 25);
  grid_.AdjustColumnWidths();
  layout->addWidget(view_, 1);
  layout->addWidget(Buttons(this, "OK"));
  resize(460, 280);
  Translate("ZEP Eingabe", "pendix_i_Vesk", "DlgInputVal");
}

CVeskDlgInputVal::~CVeskDlgInputVal() {
  delete view_;
  view_ = nullptr;
}

void CVeskDlgInputVal::accept() {
  grid_.EndEditing();
  // A value shown with two decimals and left alone keeps all its digits.
  std::vector<double> before;
  if (values_ != nullptr)
    for (const auto& v : *values_) before.push_back(v.val);
  grid_.TransferValues(true);
  if (values_ != nullptr)
    for (std::size_t i = 0; i < values_->size() && i < shown_.size(); ++i)
      if (grid_.GetItemText(int(i), 1) == shown_[i]) (*values_)[i].val = before[i];
  grum::ui::DialogBase::accept();
}

// ---- settings ----

CVeskDlgSettings::CVeskDlgSettings(QWidget* parent) : grum::ui::DialogBase(parent) {
  setWindowTitle(U("TK-Vesk Einstellungen"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Check(this, kGenErrorsId, "Fehlermeldungen im Dokument eintragen"));
  auto* dependent = new QVBoxLayout();
  dependent->setContentsMargins(20, 0, 0, 0);
  dependent->addWidget(Check(this, kOverwrittenId, "Vorhandene Variable wird mit einem neuen Wert überschrieben"));
  dependent->addWidget(Check(this, kUnknownVarId, "Nicht definierte Variable wird benutzt"));
  layout->addLayout(dependent);
  layout->addWidget(Check(this, kLtCmdId,
                          "Lastübernahmeprotokoll über die Zwischenablage kopierbar. Übernahmen werden im "
                          "Zieldokument automatisch eingefügt."));
  layout->addWidget(Check(this, kLtHideId, "Lastübernahmeprotokoll in der Ausgabe ausblenden"));
  auto* page = new QHBoxLayout();
  page->addWidget(new QLabel(U("Anfangsseitennummer:"), this));
  auto* edit = new QLineEdit(this);
  RegisterControl(kFirstPageId, edit);
  page->addWidget(edit);
  page->addStretch(1);
  layout->addLayout(page);
  layout->addWidget(Buttons(this, "OK"));
  Translate("ZEP Eingabe", "pendix_i_Vesk", "DlgSettings");
  connect(ItemAs<QCheckBox>(kGenErrorsId), &QCheckBox::clicked, this, [this] {
    Exchange(true);
    ApplyEnablingRule();
  });
}

void CVeskDlgSettings::Exchange(bool save) {
  if (save) {
    bGenErrors = Checked(this, kGenErrorsId);
    bVariableOverwritten = Checked(this, kOverwrittenId);
    bUnknownVar = Checked(this, kUnknownVarId);
    ltCmd = Checked(this, kLtCmdId);
    ltHide = Checked(this, kLtHideId);
  } else {
    SetChecked(this, kGenErrorsId, bGenErrors);
    SetChecked(this, kOverwrittenId, bVariableOverwritten);
    SetChecked(this, kUnknownVarId, bUnknownVar);
    SetChecked(this, kLtCmdId, ltCmd);
    SetChecked(this, kLtHideId, ltHide);
    SetTextOf(this, kFirstPageId, std::to_string(firstPage));
  }
}

// The two dependent boxes keep their ticks while disabled; they are stored as they are.
void CVeskDlgSettings::ApplyEnablingRule() {
  for (int id : {kOverwrittenId, kUnknownVarId})
    if (QWidget* w = Item(id)) w->setEnabled(bGenErrors != 0);
}

void CVeskDlgSettings::showEvent(QShowEvent* e) {
  if (!initialised_) {
    initialised_ = true;
    CRegSettings& s = GlobalSettings();
    bGenErrors = s.GetInt("Vesk", "bGenErrors", 1);
    bVariableOverwritten = s.GetInt("Vesk", "bVariableOverwritten", 1);
    bUnknownVar = s.GetInt("Vesk", "bUnknownVar", 1);
    ltCmd = s.GetInt("Vesk", "ltCmd", 0);
    ltHide = s.GetInt("Vesk", "ltHide", 0);
    Exchange(false);
    Exchange(true);
    ApplyEnablingRule();
  }
  grum::ui::DialogBase::showEvent(e);
}

void CVeskDlgSettings::accept() {
  // The page number must be a whole number; a bad one keeps the dialog open.
  bool ok = false;
  const int page = ItemAs<QLineEdit>(kFirstPageId)->text().trimmed().toInt(&ok);
  if (!ok) {
    MessageBox("Bitte als Anfangsseitennummer eine ganze Zahl eingeben.");
    ItemAs<QLineEdit>(kFirstPageId)->setFocus();
    ItemAs<QLineEdit>(kFirstPageId)->selectAll();
    return;
  }
  firstPage = page;
  Exchange(true);
  CRegSettings& s = GlobalSettings();
  s.SetInt("Vesk", "bGenErrors", bGenErrors);
  s.SetInt("Vesk", "bVariableOverwritten", bVariableOverwritten);
  s.SetInt("Vesk", "bUnknownVar", bUnknownVar);
  s.SetInt("Vesk", "ltCmd", ltCmd);
  s.SetInt("Vesk", "ltHide", ltHide);
  grum::ui::DialogBase::accept();
}
