// The table dialog ("Tabelle"): row and column counts, the total width with
// its three rules, a sketch of the table in which a column is picked (its
// context menu deletes it or splits it) and a border is dragged, and table
// templates (".ttp"). It edits the caller's rows in place; the caller writes
// them back on "Einfügen" and drops them on "Abbrechen".
#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QWidget>
#include <vector>

#include "commonui/qt/dialog_base.h"
#include "doceditor/core/rtf_table.h"

class QLabel;

namespace grum::doceditor::qt {

// The sketch of the first row that is not deleted, its columns at their
// widths and one line per live row. Element ids: 1..n the columns, n+1..2n-1
// the borders (border j between columns j and j+1 is n+j).
class TableSketch : public QWidget {
  Q_OBJECT

 public:
  explicit TableSketch(const std::vector<CRtfTableRow>* rows, QWidget* parent = nullptr);
  void SetPicked(int id);
  int Picked() const { return picked_; }
  // The element at a point of the widget, 0 for none.
  int IdAt(QPointF p) const;
  // Pixels per centimetre of the current drawing.
  double Scale() const;
  // The x of a right edge (twips) in the widget.
  double EdgeX(int twips) const;

  // The width of a column in cm, written under it: inside the column when it
  // fits there, else on a line further down, beside the other narrow
  // columns' labels, with a leader from the column's foot.
  struct Label {
    QString text;
    QRectF box;         // the text's box
    QPolygonF leader;   // from the column's foot to the box; empty for none
  };
  // The labels at the widget's size.
  std::vector<Label> Labels() const;

 signals:
  void ElementPicked(int id);
  void BorderDragged(double dxCm);
  void ColumnMenu(int id, QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  // The scale that leaves room for `lines` lines of labels below the rows.
  double ScaleFor(int lines) const;
  // The labels at scale `s`; `lines` receives how many lines they take.
  std::vector<Label> LayOutLabels(double s, int* lines) const;
  double LabelLineHeight() const;

  const std::vector<CRtfTableRow>* rows_;  // not owned
  int picked_ = 0;
  bool dragging_ = false;
  double lastX_ = 0;
};

class VeskGridDlg : public grum::ui::DialogBase {
  Q_OBJECT

 public:
  enum Id {
    kIdWidthCaption = 1016,
    kIdNewWidth = 1017,
    kIdWidthRule = 1018,
    kIdApplyWidth = 1019,
    kIdApplyCounts = 1021,
    kIdHelp = 1022,
    kIdSketch = 11522,
    kIdCols = 11549,
    kIdRows = 11550,
    kIdSaveTemplate = 11555,
    kIdLoadTemplate = 11556,
  };

  VeskGridDlg(std::vector<CRtfTableRow>& rows, int nCol, int nRow, QWidget* parent = nullptr);

  int Cols() const { return nCol_; }
  int Rows() const { return nRow_; }
  TableSketch* Sketch() const { return sketch_; }

  // The commands (also reached through their buttons and the sketch).
  void ApplyCounts();
  void ApplyWidth();
  void SaveTemplate();
  void LoadTemplate();
  void Pick(int id);
  void ColumnCommand(int command);
  void DragBorder(double dxCm);

 private:
  void Redraw();
  // False, with a message and the count set to the bound, for too many rows.
  bool RowsWithinBound();
  // False, with a message, for more columns than a table row takes.
  static bool ColumnsWithinBound(int nCol);
  static std::string TemplateFolder();

  std::vector<CRtfTableRow>& rows_;  // the caller's
  double newWidthCm_ = 16.0;
  int rule_ = 0;
  int nCol_ = 0, nRow_ = 0;
  std::string widthCaption_;
  TableSketch* sketch_ = nullptr;
};

// Shows the dialog modally; false for "Abbrechen". nCol and nRow receive its counts.
bool RunTableDialog(std::vector<CRtfTableRow>& rows, int& nCol, int& nRow, QWidget* parent);

}  // namespace grum::doceditor::qt
