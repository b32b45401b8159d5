#include "dialogs/qt/grum_result_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "beam/data/grumdata.h"
#include "commonui/qt/modal.h"
#include "dialogs/core/load_rules.h"
#include "dialogs/core/result_tree.h"
#include "dialogs/qt/dlg_grum_preview.h"
#include "dialogs/qt/dlg_hrf.h"
#include "platform/loc/loc.h"
#include "platform/msg/msg.h"
#include "platform/uislots/ui_slots.h"

namespace {
constexpr int kCodeRole = Qt::UserRole;

// The parts of a path; the item's own text is the last.
std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at; (at = path.find('\\', from)) != std::string::npos; from = at + 1)
    out.push_back(path.substr(from, at - from));
  out.push_back(path.substr(from));
  return out;
}
}  // namespace

CGrumResultDlg::CGrumResultDlg(CGrumData* data, QWidget* parent) : CGrumPage(data, kTemplateId, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  // Every row is one line of text: thousands of them need no row measured.
  tree_->setUniformRowHeights(true);
  RegisterControl(kTreeId, tree_);
  layout->addWidget(tree_, 1);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setMaximumHeight(80);
  RegisterControl(kTextId, text_);
  layout->addWidget(text_);
  relevant_ = new QCheckBox(QString::fromUtf8("Nur die zu den Nachweisen zugehörigen Ergebnisse einblenden "), this);
  RegisterControl(kRelevantId, relevant_);
  layout->addWidget(relevant_);
  auto* buttons = new QHBoxLayout;
  auto* output = new QPushButton(QStringLiteral("Ausgabe erzeugen"), this);
  RegisterControl(kOutputId, output);
  auto* rf = new QPushButton(QStringLiteral("Bewehrung"), this);
  RegisterControl(kReinforcementId, rf);
  buttons->addWidget(output);
  buttons->addWidget(rf);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  // Opened by a click, a key, "*" or "expand all": the view says so for each heading.
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { FillOwed(item); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
    if (loading_) return;
    ShowSelectedResult();
    // A result chosen shows at once.
    if (data_ != nullptr && data_->preview != nullptr) data_->preview->DrawNow();
  });
  connect(relevant_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_ || data_ == nullptr) return;
    data_->ShowResRel = on ? 1 : 0;
    FillTree();
  });
  OnCommand(kOutputId, [this] {
    if (data_ == nullptr) return;
    // A host window writes the report only beside the saved position.
    if (const auto& host = grum::uislots::HostReport()) return host();
    std::error_code ec;
    std::filesystem::remove(data_->GetOutputFileName(), ec);
    data_->OpenOutput();
  });
  OnCommand(kReinforcementId, [this] { OpenReinforcement(); });
  Translate("ZEP Eingabe", "pendix_i_grum", "CGrumResultDlg");
}

QTreeWidgetItem* CGrumResultDlg::ItemByPath(const std::string& path) {
  QTreeWidgetItem* parent = nullptr;
  for (const std::string& part : Parts(path)) {
    if (parent != nullptr) FillOwed(parent);
    const QString text = QString::fromStdString(part);
    QTreeWidgetItem* found = nullptr;
    const int n = parent ? parent->childCount() : tree_->topLevelItemCount();
    for (int i = 0; i < n && !found; ++i) {
      QTreeWidgetItem* c = parent ? parent->child(i) : tree_->topLevelItem(i);
      if (c->text(0) == text) found = c;
    }
    if (!found) return nullptr;
    parent = found;
  }
  return parent;
}

void CGrumResultDlg::AddHeadings(const std::vector<grum::dialogs::ResultHeading>& headings) {
  // Thousands of combinations with eight entries each: only the headings
  // are made now, handed to the view at once; a heading's entries are made
  // when it is opened.
  owed_.clear();
  owed_.reserve(headings.size());
  QList<QTreeWidgetItem*> top;
  QTreeWidgetItem* parent = nullptr;
  std::string_view parentPath;
  for (const grum::dialogs::ResultHeading& h : headings) {
    const std::string_view path = h.path;
    const std::size_t at = path.find('\\');
    const std::string_view upper = path.substr(0, at);
    if (parent == nullptr || upper != parentPath) {
      parent = new QTreeWidgetItem;
      parent->setText(0, QString::fromUtf8(upper.data(), static_cast<qsizetype>(upper.size())));
      top.append(parent);
      parentPath = upper;
    }
    auto* item = new QTreeWidgetItem(parent);
    const std::string_view own = at == std::string_view::npos ? path : path.substr(at + 1);
    item->setText(0, QString::fromUtf8(own.data(), static_cast<qsizetype>(own.size())));
    if (h.entries == 0) continue;
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    owed_.emplace(item, h.group);
  }
  tree_->addTopLevelItems(top);
}

void CGrumResultDlg::FillOwed(QTreeWidgetItem* item) {
  auto it = owed_.find(item);
  if (it == owed_.end() || !treeOf_) return;
  const int group = it->second;
  owed_.erase(it);
  for (const grum::dialogs::ResultEntry& e : grum::dialogs::HeadingEntries(*treeOf_, group)) {
    const std::size_t at = e.path.rfind('\\');
    auto* child = new QTreeWidgetItem(item);
    child->setText(0, QString::fromStdString(at == std::string::npos ? e.path : e.path.substr(at + 1)));
    child->setData(0, kCodeRole, e.code);
  }
  item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void CGrumResultDlg::FillTree() {
  if (data_ == nullptr) return;
  loading_ = true;
  grum::dialogs::ResultTreeInput in;
  in.loadCases = grum::dialogs::ShownLoadCases(data_->maxLF);  // results exist for no more
  for (const auto& r : data_->lkData.results) in.situations.push_back(r.art);
  in.norm = data_->Norm;
  in.gz2 = data_->Bettung.m_id_GZ2 != 0;
  in.bedded = !data_->Bettung.Abschnitte.empty();
  in.relevantOnly = data_->ShowResRel != 0;
  // A big position's tree holds thousands of entries: made (and worked
  // out) anew only when they change; the selection starts where a new
  // tree's would.
  if (treeOf_ != in) {
    grum::dialogs::ResultHeadings t = grum::dialogs::BuildResultHeadings(in);
    owed_.clear();
    tree_->clear();
    treeOf_ = std::move(in);
    AddHeadings(t.headings);
    selectPath_ = std::move(t.selectPath);
  }
  QTreeWidgetItem* sel = selectPath_.empty() ? nullptr : ItemByPath(selectPath_);
  tree_->setCurrentItem(sel);
  if (sel != nullptr) tree_->scrollToItem(sel);
  loading_ = false;
  ShowSelectedResult();
}

void CGrumResultDlg::showEvent(QShowEvent* event) {
  CGrumPage::showEvent(event);
  // Shown over results that lost their load cases: the page says so at once.
  if (curveOwed_ || !ResultsValid()) ShowSelectedResult();
}

bool CGrumResultDlg::ResultsValid() const { return data_ != nullptr && data_->LKErstellen == 0; }

void CGrumResultDlg::ShowSelectedResult() {
  if (data_ == nullptr) return;
  curveOwed_ = !isVisible();
  if (curveOwed_) return;
  std::string caption;
  QTreeWidgetItem* item = tree_->currentItem();
  const int code = item ? item->data(0, kCodeRole).toInt() : 0;
  // Load cases added or removed since the calculation: no stored result is
  // one of these load cases' results.
  const bool valid = ResultsValid();
  if (code != 0 && valid)
    data_->BuildResultCurve(code, caption);
  else
    data_->KurveWerte.clear(), data_->KurveX.clear(), data_->KurveOhneWerte.clear();
  // A heading of the tree names no result: it shows no text.
  text_->setPlainText(!valid      ? QString::fromUtf8(grum::dialogs::kNoResultText)
                      : code == 0 ? QString()
                                  : QString::fromStdString(
                                      grum::dialogs::ResultCaption(caption, data_->KurveWerte, data_->KurveOhneWerte)));
  data_->CloseResultCurve();
  data_->Draw2D(0);
}

void CGrumResultDlg::ExchangeData(bool save) {
  if (save || data_ == nullptr) return;
  loading_ = true;
  relevant_->setChecked(data_->ShowResRel != 0);
  loading_ = false;
  FillTree();
}

void CGrumResultDlg::OpenReinforcement() {
  if (data_ == nullptr) return;
  // The provided reinforcement is laid out over the required one: without
  // results of these combinations every required area would read 0.
  if (!ResultsValid() || !data_->HasCombinationResults()) {
    MessageBox(LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumResultDlg",
                             "Keine gültigen Ergebnisse: die erforderliche Bewehrung ist nicht bekannt, weil die "
                             "Position mit dieser Eingabe nicht berechnet ist.\nBitte zuerst berechnen."),
               "", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A design that never ran, or no combination of a design situation, leaves
  // no required steel: bars laid out over zeros would read as enough.
  std::string unknown;
  if (data_->designFailed == CGrumData::kNothingDesigned) {
    unknown = LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumResultDlg",
                            "Es wurde nichts bemessen: die erforderliche Bewehrung ist nicht bekannt.");
    for (const std::string& m : data_->designMessages) unknown += "\n" + m;
  } else if (!data_->HasDesignCombination()) {
    unknown = LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumResultDlg",
                            "Keine Lastkombination \"Ed\" oder \"Ed,A\": die erforderliche Bewehrung ist nicht bekannt.");
  }
  if (!unknown.empty()) {
    MessageBox(unknown, "", MB_OK | MB_ICONINFORMATION);
    return;
  }
  data_->rfData.ReadRequiredAreas(data_->doc);
  double length = 0.0;
  for (const CDouble& l : data_->FeldLaengen) length += l.GetValue();
  CDlgHRF dlg(&data_->rfData, length, this);
  if (grum::ui::DoModal(dlg) != QDialog::Accepted) return;
  if (data_->rfData.bOutputGraphic == 0 && data_->rfData.bOutputTable == 0)
    MessageBox(LOC_Translate("ZEP Eingabe", "pendix_i_grum", "CGrumResultDlg",
                             "Hinweis: In der Ausgabesteuerung im Kapitel Steuerwerte\nist die Ausgabe der Bewehrung "
                             "momentan ausgeschaltet"),
               "", MB_OK | MB_ICONINFORMATION);
}
