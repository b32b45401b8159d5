// A page of the main dialog that moves its data with ExchangeData(save):
// true stores the page into the position's data, false loads it from there.
// Until a page is built it is a placeholder that exchanges nothing and says
// what it will hold.
#pragma once

#include <string>

#include "commonui/qt/dialog_base.h"

class CGrumData;
class CZEPGridCtrl;
class QLabel;

class CGrumPage : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  CGrumPage(CGrumData* data, int templateId, QWidget* parent = nullptr);
  ~CGrumPage() override;
  virtual void ExchangeData(bool save);
  int TemplateId() const { return templateId_; }
  // The grid of that index on the page (a plausibility jump's target);
  // nullptr when the page has none.
  virtual CZEPGridCtrl* Grid(int /*index*/) const { return nullptr; }

 protected:
  CGrumData* data_;

 private:
  int templateId_;
};

