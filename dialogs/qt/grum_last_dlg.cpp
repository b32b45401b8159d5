#include "dialogs/qt/grum_last_dlg.h"

#include <QTimer>
#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "beam/data/grumdata.h"
#include "commonui/qt/modal.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/qt/dlg_import_val.h"
#include "dialogs/qt/grum_dlg.h"
#include "dialogs/qt/lk_dlg.h"
#include "grid/qt/suite_grid_widget.h"
#include "platform/msg/msg.h"

CGrumLastDlg::CGrumLastDlg(CGrumData* data, QWidget* parent) : CGrumPage(data, kTemplateId, parent) {
  loadGrid_.SetData(data);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->setContentsMargins(0, 0, 0, 0);

  loadView_ = new SuiteGridWidget(&loadGrid_, this);
  loadView_->SetAdjustOnResize(true);
  RegisterControl(kLoadGridId, loadView_);
  // The core window exists before the columns are built, so that the
  // widths the layout gives them are kept.
  loadGrid_.Create(680, 300);
  loadGrid_.InitGrid();
  loadGrid_.SetPlaceNames("Belastung", "Lasten");
  layout->addWidget(loadView_, 1);

  // Below the loads: the load cases with their actions on the left, the
  // fields and commands on the right.
  auto* lower = new QHBoxLayout();
  caseView_ = new SuiteGridWidget(&caseGrid_, this);
  caseView_->SetAdjustOnResize(true);
  RegisterControl(kCaseGridId, caseView_);
  caseGrid_.SetData(data ? &data->lkData : nullptr);
  caseGrid_.Create(220, 150);
  caseGrid_.InitGrid();
  caseGrid_.SetPlaceNames("Belastung", "Lastfälle");
  // The combinations name load cases with the factors of the action they
  // belonged to: a load case given to another action needs them formed anew.
  // Where nothing is to be chosen (every load case has an action already
  // defined, no rule changed by hand) they are formed at once, so what is saved calculates;
  // else they stay due for F9, which asks, and the calculation names them.
  caseGrid_.onActionsChanged = [this] {
    if (!data_) return;
    if (data_->LKErstellen == 0) data_->LKErstellen = CGrumData::kActionsOfLoadCasesChanged;
    QTimer::singleShot(0, this, [this] {
      if (!data_ || data_->LKErstellen != CGrumData::kActionsOfLoadCasesChanged || data_->LKManuell != 0) return;
      const auto& cases = data_->lkData.lastfaelle;
      if (std::all_of(cases.begin(), cases.end(), [](const CLKData::LK_LastfallType& c) { return c.einw >= 1; }) &&
          !grum::dialogs::NamesUndefinedAction(data_->lkData))
        FormDueCombinations();
    });
  };
  caseView_->setFixedWidth(220);
  caseView_->setMinimumHeight(150);
  lower->addWidget(caseView_);
  if (data != nullptr)
    loadGrid_.SetTakeOver([this] { return RunSimpleValueTakeOver(data_, this); },
                          [this] {
                            // The sheet page shows the value taken over.
                            if (auto* main = dynamic_cast<CGrumDlg*>(data_->mainDialog)) main->ExchangePages(false);
                          });
  loadGrid_.SetLoadCasesChanged([this] {
    if (data_) caseGrid_.SetNumOfLastfaelle(grum::dialogs::ShownLoadCases(data_->maxLF), true);
  });

  auto* right = new QVBoxLayout();
  auto* row = new QHBoxLayout();
  auto* label = new QLabel(QString::fromUtf8("Konstante Normalkraft nur für die Bemessung im LF 1 [kN]:"), this);
  // A narrow page wraps the label rather than squeezing the field.
  label->setWordWrap(true);
  row->addWidget(label, 1);
  normalForce_ = new QLineEdit(this);
  normalForce_->setMinimumWidth(90);
  RegisterControl(kNormalForceId, normalForce_);
  row->addWidget(normalForce_);
  right->addLayout(row);
  manual_ = new QCheckBox(QString::fromUtf8("Lastkollektive manuell ändern"), this);
  RegisterControl(kManualId, manual_);
  right->addWidget(manual_);
  commands_ = new QHBoxLayout();
  auto* form = new QPushButton(QString::fromUtf8("Einwirkungskombinationen bilden"), this);
  RegisterControl(kFormCombinationsId, form);
  OnCommand(kFormCombinationsId, [this] { OnFormCombinations(); });
  commands_->addWidget(form);
  auto* takeOver = new QPushButton(QString::fromUtf8("Lastübernahme"), this);
  RegisterControl(kTakeOverId, takeOver);
  connect(takeOver, &QPushButton::clicked, this, [this] { ExchangeData(true), RunValueTakeOver(data_, this); });
  commands_->addWidget(takeOver);
  commands_->addStretch(1);
  right->addLayout(commands_);
  right->addStretch(1);
  lower->addLayout(right, 1);
  layout->addLayout(lower);

  // A load dragged in the drawing: the table shows where it stands now.
  if (data_) data_->hooks.refreshLoadPage = [this](CGrumData&) { loadGrid_.ExchangeData(false); };
  connect(normalForce_, &QLineEdit::editingFinished, this, [this] { OnNormalForceEdited(); });
  connect(manual_, &QCheckBox::clicked, this, [this] { OnManualClicked(); });
  Translate("ZEP Eingabe", "pendix_i_grum", "CGrumLastDlg");
}

CGrumLastDlg::~CGrumLastDlg() {
  if (data_) data_->hooks.refreshLoadPage = nullptr;
  // The views paint the grids, which go with this object.
  delete loadView_;
  loadView_ = nullptr;
  delete caseView_;
  caseView_ = nullptr;
}

void CGrumLastDlg::ExchangeData(bool save) {
  loadGrid_.ExchangeData(save);
  if (!data_) return;
  if (save) {
    caseGrid_.EndEditing();
    caseGrid_.TransferValues(true);
    OnNormalForceEdited();
    return;
  }
  // One row per load case: the assignments follow the number of load cases.
  // No more rows than the calculation holds load cases (a stored count
  // beyond that was named when the position was opened).
  const int cases = grum::dialogs::ShownLoadCases(data_->maxLF);
  if (!grum::dialogs::CasesAreOneToN(data_->lkData.lastfaelle, cases)) caseGrid_.SetNumOfLastfaelle(cases);
  else caseGrid_.TransferValues(false);
  loading_ = true;
  normalForce_->setText(QString::fromStdString(grum::dialogs::NormalForceText(data_->NormalKraft)));
  manual_->setChecked(data_->LKManuell != 0);
  loading_ = false;
}

void CGrumLastDlg::OnNormalForceEdited() {
  if (loading_ || !data_) return;
  const std::string text = normalForce_->text().toStdString();
  const std::string shown = grum::dialogs::NormalForceText(data_->NormalKraft);
  if (text == shown) return;  // nothing changed: nothing written
  loading_ = true;
  if (const auto v = grum::dialogs::ParseNormalForce(text)) {
    data_->NormalKraft = *v;
  } else {
    MessageBox(grum::dialogs::NormalForceRefused(text), "", MB_OK | MB_ICONWARNING);
  }
  normalForce_->setText(QString::fromStdString(grum::dialogs::NormalForceText(data_->NormalKraft)));
  loading_ = false;
}

void CGrumLastDlg::OnManualClicked() {
  if (loading_ || !data_) return;
  data_->LKManuell = manual_->isChecked() ? 1 : 0;
}

void CGrumLastDlg::OnFormCombinations() { FormCombinations(false); }

bool CGrumLastDlg::FormDueCombinations() {
  if (!data_) return false;
  return data_->LKErstellen == 0 || FormCombinations(true);
}

bool CGrumLastDlg::FormCombinations(bool quiet) {
  if (!data_) return false;
  ExchangeData(true);
  CLKData& lk = data_->lkData;
  // Cancel puts back everything the opening changed: the code and the proofs
  // set up for the design code, the simplified actions.
  CLKData before;
  grum::dialogs::BackUpCombinationData(before, lk);
  const int codeBefore = data_->lknorm;
  auto putBack = [&] {
    grum::dialogs::RestoreCombinationData(lk, before);
    data_->lknorm = codeBefore;
  };
  if (const auto code = grum::dialogs::CombinationCodeIndex(data_->Norm)) data_->MapLoadCasesToActions(*code);
  caseGrid_.TransferValues(true);
  std::vector<int> actions;
  for (const CLKData::LK_LastfallType& c : lk.lastfaelle) actions.push_back(c.einw);
  if (const std::string problem = grum::dialogs::ActionAssignmentProblem(actions); !problem.empty()) {
    MessageBox(problem, "", MB_OK | MB_ICONWARNING);
    putBack();
    return false;
  }
  const bool manual = data_->LKManuell != 0;
  lk.passStoredCombinations = manual;
  lk.CreateSimplifiedActions();
  // Combinations changed by hand under another code than the design code's:
  // formed anew, or kept as the engineer's for the new code.
  if (const int code = CGrumData::CombinationCodeOfDesignCode(data_->Norm);
      manual && code >= 0 && !lk.results.empty() && lk.formedUnderNorm >= 0 && lk.formedUnderNorm != code) {
    const std::string ask = grum::dialogs::FormAnewQuestion(CGrumData::CombinationCodeName(lk.formedUnderNorm),
                                                             CGrumData::CombinationCodeName(code));
    if (MessageBox(ask, "", MB_YESNO | MB_ICONQUESTION) == IDYES) lk.Calc();
    else lk.formedUnderNorm = code;
  }
  bool confirmed = false;
  // A new action's kind is the engineer's to choose: the dialog asks for it.
  if (quiet && !manual && !grum::dialogs::NamesUndefinedAction(lk)) {
    // Nothing to choose: the rules of the code form them as OK would, with
    // the actions naming their load cases as the dialog shows them.
    if (lk.actionsFromLoadCases) lk.UpdateActionsFromLoadCases();
    confirmed = lk.Calc();
  } else {
    CLKDlg dlg(&lk, manual, this);
    confirmed = grum::ui::DoModal(dlg) == QDialog::Accepted;
  }
  if (!confirmed) putBack();
  grum::dialogs::ActionDialogEnded(*data_, confirmed, static_cast<int>(lk.results.size()));
  return confirmed;
}

CZEPGridCtrl* CGrumLastDlg::Grid(int index) const {
  if (index == 0) {
    loadGrid_.FillOwedRows();
    return &loadGrid_;
  }
  if (index == 1) return &caseGrid_;
  return nullptr;
}
