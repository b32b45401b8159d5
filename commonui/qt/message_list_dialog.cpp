#include "commonui/qt/message_list_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace grum::ui {

QTreeWidget* AddMessageHeadingAndList(DialogBase& dlg, QVBoxLayout* layout) {
  auto* heading = new QLabel(QStringLiteral("Meldung(en)"), &dlg);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  dlg.RegisterControl(MessageFormIds::kMessagesLabel, heading);
  layout->addWidget(heading);
  auto* tree = new QTreeWidget(&dlg);
  dlg.RegisterControl(MessageFormIds::kTree, tree);
  layout->addWidget(tree, 1);
  return tree;
}

QHBoxLayout* AddMessageCounts(DialogBase& dlg, int errors, int warnings) {
  auto* counts = new QHBoxLayout;
  const std::pair<int, QString> fields[] = {{MessageFormIds::kErrorCount, QString::number(errors)},
                                            {MessageFormIds::kErrorLabel, QStringLiteral("Fehler")},
                                            {MessageFormIds::kWarningCount, QString::number(warnings)},
                                            {MessageFormIds::kWarningLabel, QStringLiteral("Warnung(en)")}};
  for (const auto& [id, text] : fields) {
    auto* label = new QLabel(text, &dlg);
    dlg.RegisterControl(id, label);
    counts->addWidget(label);
  }
  counts->addStretch(1);
  return counts;
}

MessageListDialog::MessageListDialog(const std::string& title, const std::vector<grum::msg::Listed>& messages,
                                     QWidget* parent)
    : DialogBase(parent) {
  setWindowTitle(QString::fromStdString(title.empty() ? std::string("Meldungen") : title));
  auto* layout = new QVBoxLayout(this);
  tree_ = AddMessageHeadingAndList(*this, layout);
  tree_->setColumnCount(kColumns);
  tree_->setHeaderLabels({QStringLiteral("Seite"), QStringLiteral("Tabelle"), QStringLiteral("Zeile"),
                          QStringLiteral("Spalte"), QStringLiteral("Meldung")});
  tree_->setRootIsDecorated(false);
  // A long message wraps in its column instead of being cut.
  tree_->setWordWrap(true);
  tree_->setTextElideMode(Qt::ElideNone);
  tree_->setIconSize(QSize(16, 16));

  bool used[kColumns] = {};
  used[kColText] = true;
  for (const grum::msg::Listed& l : messages) {
    used[kColPage] |= !l.place.page.empty();
    used[kColTable] |= !l.place.table.empty();
    used[kColRow] |= l.place.row > 0;
    used[kColColumn] |= !l.place.column.empty();
  }
  // The icon stands in the first column shown.
  int iconColumn = 0;
  while (!used[iconColumn]) ++iconColumn;
  const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
  const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  const QIcon note = style()->standardIcon(QStyle::SP_MessageBoxInformation);
  int errors = 0, warnings = 0;
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<int>(messages.size()));
  for (const grum::msg::Listed& l : messages) {
    const grum::msg::Place& p = l.place;
    // A text of several lines stands on one; the whole text is its tip.
    const QString text = QString::fromStdString(l.message.text);
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(p.page), QString::fromStdString(p.table),
                                                 p.row > 0 ? QString::number(p.row) : QString(),
                                                 QString::fromStdString(p.column), text.simplified()});
    item->setToolTip(kColText, text);
    switch (l.message.type & MB_ICONMASK) {
      case MB_ICONERROR: ++errors; item->setIcon(iconColumn, error); break;
      case MB_ICONWARNING: ++warnings; item->setIcon(iconColumn, warning); break;
      default: item->setIcon(iconColumn, note); break;
    }
    items.push_back(item);
  }
  tree_->addTopLevelItems(items);
  for (int c = 0; c < kColText; ++c) {
    tree_->setColumnHidden(c, !used[c]);
    if (used[c]) tree_->resizeColumnToContents(c);
  }
  tree_->header()->setStretchLastSection(true);
  if (QTreeWidgetItem* first = tree_->topLevelItem(0)) tree_->setCurrentItem(first);

  QHBoxLayout* counts = AddMessageCounts(*this, errors, warnings);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  RegisterControl(kOk, ok);
  counts->addWidget(ok);
  layout->addLayout(counts);
  OnCommand(kOk, [this] { done(kOk); });
  resize(820, 420);
}

}  // namespace grum::ui
