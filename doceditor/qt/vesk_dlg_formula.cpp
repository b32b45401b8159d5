#include "doceditor/qt/vesk_dlg_formula.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/loc/loc.h"

namespace {

QString Tr(const char* section, const std::string& text) {
  return QString::fromStdString(LOC_Translate("ZEP Eingabe", "pendix_i_Vesk", section, text));
}
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

void SetEditable(QTableWidgetItem* item, bool editable) {
  item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

void SetCheckable(QTableWidgetItem* item, bool enabled) {
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
  if (enabled) f |= Qt::ItemIsEnabled;
  item->setFlags(f);
}

}  // namespace

CVeskDlgFormula::CVeskDlgFormula(const std::vector<grum::doceditor::CFormula>& formulas,
                                 std::vector<CVeskSubData::CVariableDef>& exports,
                                 std::vector<CVeskSubData::CVariableDef>& inputs, QWidget* parent)
    : grum::ui::DialogBase(parent),
      rows_(grum::doceditor::OverviewRows(formulas, exports, inputs)),
      exports_(&exports),
      inputs_(&inputs) {
  setWindowTitle(Tr("DlgFormula", "Übersicht Formeln"));
  auto* layout = new QVBoxLayout(this);
  grid_ = new QTableWidget(this);
  layout->addWidget(RegisterControl(kIdGrid, grid_), 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton(Tr("DlgFormula", "OK"), this);
  auto* cancel = new QPushButton(Tr("DlgFormula", "Abbrechen"), this);
  buttons->addWidget(RegisterControl(kIdOk, ok));
  buttons->addWidget(RegisterControl(kIdCancel, cancel));
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The grid: seven columns by their weights.
  grid_->setColumnCount(kColumns);
  const char* headers[kColumns] = {"Bezeichnung", "Variable", "Ausdruck", "Ergebnis", "Einheit", "Export", "Eingabe"};
  const int weights[kColumns] = {20, 10, 20, 5, 5, 5, 5};
  for (int c = 0; c < kColumns; ++c) {
    auto* h = new QTableWidgetItem(Tr("FormulaGrid", headers[c]));
    h->setTextAlignment(Qt::AlignCenter);
    grid_->setHorizontalHeaderItem(c, h);
    grid_->setColumnWidth(c, weights[c] * 10);
  }
  grid_->horizontalHeader()->setStretchLastSection(false);
  grid_->verticalHeader()->setVisible(false);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!filling_ && (item->column() == kExport || item->column() == kInput)) OnCheckChanged(item->row());
  });
  resize(820, 420);
  TransferFormulas(false);
}

void CVeskDlgFormula::TransferFormulas(bool save) {
  if (save) {
    for (int r = 0; r < grid_->rowCount() && r < static_cast<int>(rows_.size()); ++r) {
      auto& row = rows_[static_cast<std::size_t>(r)];
      row.desc = grid_->item(r, kDesc)->text().toStdString();
      row.unit = grid_->item(r, kUnit)->text().toStdString();
      row.exported = grid_->item(r, kExport)->checkState() == Qt::Checked;
      row.input = grid_->item(r, kInput)->checkState() == Qt::Checked;
    }
    grum::doceditor::WriteOverviewRows(rows_, *exports_, *inputs_);
    return;
  }
  filling_ = true;
  grid_->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    const auto& row = rows_[static_cast<std::size_t>(r)];
    auto* desc = new QTableWidgetItem(Q(row.desc));
    auto* name = new QTableWidgetItem(Q(row.name));
    auto* expr = new QTableWidgetItem(Q(row.expression));
    auto* result = new QTableWidgetItem(row.hasResult ? QString::number(row.result, 'g', 12) : QString());
    result->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* unit = new QTableWidgetItem(Q(row.unit));
    auto* exp = new QTableWidgetItem;
    auto* inp = new QTableWidgetItem;
    for (QTableWidgetItem* i : {name, expr, result}) SetEditable(i, false);
    // A line without a name can be neither exported nor an input value.
    SetCheckable(exp, row.CanMark());
    SetCheckable(inp, row.CanMark());
    exp->setCheckState(row.exported ? Qt::Checked : Qt::Unchecked);
    inp->setCheckState(row.input ? Qt::Checked : Qt::Unchecked);
    SetEditable(desc, row.Describable());
    SetEditable(unit, row.Describable());
    grid_->setItem(r, kDesc, desc);
    grid_->setItem(r, kName, name);
    grid_->setItem(r, kExpression, expr);
    grid_->setItem(r, kResult, result);
    grid_->setItem(r, kUnit, unit);
    grid_->setItem(r, kExport, exp);
    grid_->setItem(r, kInput, inp);
  }
  filling_ = false;
  // Every heading whole; the short columns (name, result, unit, the marks)
  // as wide as their values too. The texts keep their share and show the
  // rest of a long text in the cell's tip.
  for (int c = 0; c < kColumns; ++c) {
    const int share = grid_->columnWidth(c);
    int need = grid_->horizontalHeader()->sectionSizeHint(c);
    if (c != kDesc && c != kExpression) {
      grid_->resizeColumnToContents(c);
      need = std::max(need, grid_->columnWidth(c));
    }
    grid_->setColumnWidth(c, std::max(share, need));
  }
  grid_->viewport()->update();
}

void CVeskDlgFormula::OnCheckChanged(int row) {
  const bool marked =
      grid_->item(row, kExport)->checkState() == Qt::Checked || grid_->item(row, kInput)->checkState() == Qt::Checked;
  filling_ = true;
  SetEditable(grid_->item(row, kDesc), marked);
  SetEditable(grid_->item(row, kUnit), marked);
  filling_ = false;
  grid_->viewport()->update();
}

void CVeskDlgFormula::OnOK() {
  // A cell still being edited counts: taking the focus commits it.
  setFocus();
  TransferFormulas(true);
  accept();
}
