// The output-settings dialogs of the control-values page: which parts of the
// numeric and of the graphic report are printed, each a property grid bound
// to the position's switches. OK writes every switch; Cancel writes none.
#pragma once

#include <memory>
#include <string>

#include "commonui/qt/dialog_base.h"
#include "grid/core/simple_grid.h"

class CGrumData;
class GridWidget;

// The common frame: a CSimpleGrid on its grid widget, OK and Cancel.
class CGrumSteuAusgabe : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  // The grid widget goes before the grid it paints.
  ~CGrumSteuAusgabe() override;
  CSimpleGrid& Grid() { return grid_; }
  GridWidget* GridView() const { return view_; }
  // Moves the switches into the grid (false) or from it into the data (true).
  virtual void ExchangeData(bool save);
  void accept() override;

 protected:
  // Esc on the grid closes the dialog like "Abbrechen" (the grid takes
  // every key; an edit in progress keeps its own Esc).
  bool eventFilter(QObject* watched, QEvent* e) override;

  CGrumSteuAusgabe(CGrumData* data, int gridId, const char* title, QWidget* parent);
  // Translates the labels, builds the grid with the column weights and
  // loads it; the dialog is made wide enough for every label and tall
  // enough for every row.
  void Build(const char* section, int labelWeight, int valueWeight);

  CGrumData* data_;
  CSimpleGrid grid_;
  GridWidget* view_ = nullptr;
};

// "Steuerung der numerischen Ausgabe".
class CGrumSteuNumAus : public CGrumSteuAusgabe {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 26016;
  static constexpr int kGridId = 26036;
  CGrumSteuNumAus(CGrumData* data, QWidget* parent = nullptr);

};

// "Steuerung der grafischen Ausgabe".
class CGrumSteuGrafAus : public CGrumSteuAusgabe {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 26017;
  static constexpr int kGridId = 26010;
  CGrumSteuGrafAus(CGrumData* data, QWidget* parent = nullptr);
  // Stores the switches, then limits the picture width to 16 cm.
  void accept() override;
};
