#include "dialogs/qt/plau_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "commonui/qt/message_list_dialog.h"
#include "commonui/qt/modal.h"
#include "platform/loc/loc.h"

namespace {
constexpr const char* kSection = "PlauCtrlV2";
std::string Tr(const char* text) { return LOC_Translate("ZEP Eingabe", "pendix_i_common", kSection, text); }

// The controls of template 518, shared by both plausibility dialogs; answers the tree.
QTreeWidget* BuildPlauControls(grum::ui::DialogBase& dlg) {
  using Ids = CPlauCtrlV2::CPlauDlg;
  dlg.setWindowTitle(QString::fromUtf8("Plausibilitätskontrolle"));
  dlg.resize(560, 360);
  auto* layout = new QVBoxLayout(&dlg);
  QTreeWidget* tree = grum::ui::AddMessageHeadingAndList(dlg, layout);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setIconSize(QSize(24, 24));
  layout->addLayout(grum::ui::AddMessageCounts(dlg, 0, 0));

  auto* buttons = new QHBoxLayout;
  const std::pair<int, const char*> keys[] = {{Ids::kJump, "Zum Eingabefeld springen"},
                                              {Ids::kOk, "OK"},
                                              {Ids::kCancel, "Abbrechen"},
                                              {Ids::kCalculate, "Berechnung starten"}};
  buttons->addStretch(1);
  for (const auto& [id, text] : keys) {
    auto* button = new QPushButton(QString::fromUtf8(text), &dlg);
    button->setAutoDefault(false);
    dlg.RegisterControl(id, button);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  return tree;
}

}  // namespace

CPlauCtrlV2::CPlauDlg::CPlauDlg(QWidget* parent) : grum::ui::DialogBase(parent) {
  tree_ = BuildPlauControls(*this);
  OnCommand(kJump, [this] { Choose(); });
  OnCommand(kOk, [this] { Choose(); });
  OnCommand(kCancel, [this] { done(grum::docbase::kPlauCancel); });
  OnCommand(kCalculate, [this] { done(grum::docbase::kPlauCalculate); });
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { Choose(); });

  Translate("ZEP Eingabe", "pendix_i_common", kSection);
  setWindowTitle(QString::fromStdString(Tr("Plausibilitätskontrolle v.2.0")));
}

void CPlauCtrlV2::CPlauDlg::SetPlauCtrl(CPlauCtrlV2* list) {
  list_ = list;
  Fill();
}

void CPlauCtrlV2::CPlauDlg::Fill() {
  tree_->clear();
  shown_.clear();
  selected_ = PlauMessage();
  const int count = list_ ? list_->GetCount() : 0;
  const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
  const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  // One item per message, also for equal texts: each has a field of its own.
  // A text is shown whole (a backslash in a formula is no tree path).
  for (int i = 0; i < count; ++i) {
    shown_.push_back(list_->GetMessage(i));
    auto* item = new QTreeWidgetItem(tree_, QStringList{QString::fromStdString(shown_.back().text)});
    item->setData(0, Qt::UserRole, i);
    item->setIcon(0, shown_.back().notError != 0 ? warningIcon : errorIcon);
  }
  const int errors = list_ ? list_->CountErrors() : 0;
  const int warnings = list_ ? list_->CountWarnings() : 0;
  if (auto* l = ItemAs<QLabel>(kErrorCount)) l->setText(QString::number(errors));
  if (auto* l = ItemAs<QLabel>(kWarningCount)) l->setText(QString::number(warnings));
  Item(kJump)->setVisible(true);
  Item(kJump)->setEnabled(false);
  Item(kOk)->setVisible(false);
  // With an error only cancelling is offered, without one only calculating.
  Item(kCancel)->setVisible(errors > 0);
  Item(kCalculate)->setVisible(errors == 0);
  if (QTreeWidgetItem* first = tree_->topLevelItem(0)) {
    tree_->setCurrentItem(first);
    tree_->scrollToItem(first);
  }
  OnSelectionChanged();
}

const PlauMessage* CPlauCtrlV2::CPlauDlg::MessageOf(QTreeWidgetItem* item) const {
  if (item == nullptr) return nullptr;
  const int i = item->data(0, Qt::UserRole).toInt();
  if (i < 0 || i >= static_cast<int>(shown_.size())) return nullptr;
  return &shown_[static_cast<std::size_t>(i)];
}

void CPlauCtrlV2::CPlauDlg::OnSelectionChanged() {
  const PlauMessage* m = MessageOf(tree_->currentItem());
  Item(kJump)->setEnabled(m != nullptr && CPlauCtrlV2::HasTarget(*m));
}

void CPlauCtrlV2::CPlauDlg::Choose() {
  const PlauMessage* m = MessageOf(tree_->currentItem());
  if (m == nullptr) return;
  selected_ = *m;
  done(grum::docbase::kPlauJump);
}

void CPlauCtrlV2::CPlauDlg::reject() { done(grum::docbase::kPlauCancel); }

CPlausibilitaetDlg::CPlausibilitaetDlg(QWidget* parent) : grum::ui::DialogBase(parent) {
  tree_ = BuildPlauControls(*this);
  // OK and "Abbrechen" end the dialog as usual; "Berechnung starten" has no handler.
  OnCommand(kOk, [this] { done(kOk); });
  OnCommand(kCancel, [this] { done(kCancel); });
  Fill();
}

void CPlausibilitaetDlg::SetMessages(const std::vector<std::string>& texts) {
  records_.clear();
  for (const std::string& text : texts) records_.push_back({1, text, 0});
  Fill();
}

void CPlausibilitaetDlg::Fill() {
  tree_->clear();
  const QIcon icons[] = {style()->standardIcon(QStyle::SP_MessageBoxCritical),
                         style()->standardIcon(QStyle::SP_MessageBoxWarning)};
  // One item per text, also for equal texts, shown whole (no tree path).
  QTreeWidgetItem* last = nullptr;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    last = new QTreeWidgetItem(tree_, QStringList{QString::fromStdString(records_[i].text)});
    last->setData(0, Qt::UserRole, static_cast<int>(i));
    last->setIcon(0, icons[records_[i].image == 1 ? 1 : 0]);
  }
  if (last) tree_->scrollToItem(last);
  Item(kJump)->setVisible(false);
}

void CPlausibilitaetDlg::reject() { done(kCancel); }

namespace grum::dialogs {

int ShowPlausibilityTexts(const std::vector<std::string>& texts, QWidget* parent) {
  CPlausibilitaetDlg dlg(parent);
  dlg.SetMessages(texts);
  return grum::ui::DoModal(dlg);
}

int ShowPlausibility(CPlauCtrlV2& list, PlauMessage& selected, QWidget* parent) {
  CPlauCtrlV2::CPlauDlg dlg(parent);
  dlg.SetPlauCtrl(&list);
  const int code = grum::ui::DoModal(dlg);
  if (code == grum::docbase::kPlauJump) dlg.GetSelectedMessage(selected);
  return code;
}

}  // namespace grum::dialogs
