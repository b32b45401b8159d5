#include "dialogs/qt/grum_page.h"

#include <QLabel>
#include <QVBoxLayout>

CGrumPage::CGrumPage(CGrumData* data, int templateId, QWidget* parent)
    : grum::ui::DialogBase(parent), data_(data), templateId_(templateId) {
  SetIgnoreEnterAndEscape(true);
}

CGrumPage::~CGrumPage() = default;

void CGrumPage::ExchangeData(bool) {}

CPlaceholderPage::CPlaceholderPage(CGrumData* data, int templateId, const std::string& text, QWidget* parent)
    : CGrumPage(data, templateId, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QString::fromStdString(text), this);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setEnabled(false);
  layout->addWidget(label);
}

void CPlaceholderPage::ExchangeData(bool save) { ++(save ? stores_ : loads_); }
