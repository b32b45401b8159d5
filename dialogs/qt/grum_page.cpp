#include "dialogs/qt/grum_page.h"

CGrumPage::CGrumPage(CGrumData* data, int templateId, QWidget* parent)
    : grum::ui::DialogBase(parent), data_(data), templateId_(templateId) {
  SetIgnoreEnterAndEscape(true);
}

CGrumPage::~CGrumPage() = default;

void CGrumPage::ExchangeData(bool) {}
