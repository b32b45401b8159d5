#include "grid/qt/grid_widget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "grid/core/grid_ctrl.h"
#include "grid/core/grid_transfer.h"
#include "grid/qt/qt_grid_painter.h"

namespace {

using gridqt::ToQColor;
using gridqt::ToQFont;
using gridqt::QtPainter;

// The core's key codes for Qt's keys; 0 for keys the core leaves alone.
UINT VirtualKey(int key) {
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_F2: return VK_F2;
    default:
      if (key >= Qt::Key_A && key <= Qt::Key_Z) return UINT('A' + (key - Qt::Key_A));
      return 0;
  }
}

KeyMods Mods(Qt::KeyboardModifiers m) {
  return {.shift = bool(m & Qt::ShiftModifier), .ctrl = bool(m & Qt::ControlModifier)};
}

// Characters that go to the core as typed (WM_CHAR): the control characters
// the editors react to, and printable text.
UINT CharOf(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return VK_BACK;
    default: break;
  }
  const QString t = e->text();
  if (t.isEmpty() || !t.at(0).isPrint()) return 0;
  return UINT(t.at(0).unicode());
}

}  // namespace

// The core's surroundings, implemented with Qt.
class GridWidget::Bridge : public GridWindow, public EditorHost, public FocusChain, public TitleTipHost,
                           public TextMetrics {
  struct Measured {
    GridFont font;
    QFont base;
    QFontMetrics metrics;
    std::map<std::string, int, std::less<>> widths;
  };
  static constexpr std::size_t kMeasuredFonts = 8, kMeasuredTexts = 4096;
  mutable std::vector<Measured> measured_;

 public:
  explicit Bridge(GridWidget* w) : w_(w) {}

  // GridWindow
  void Repaint() override { w_->viewport()->update(); }
  void RepaintRect(const CRect& r) override { w_->viewport()->update(r.left, r.top, r.Width(), r.Height()); }
  void ScrollBarsChanged() override { w_->SyncScrollBars(); }

  // TextMetrics
  // A table measures the same few texts in the same few fonts again and again
  // (each column's width, each row's height), and a font looked up anew per
  // text cost most of opening a page: metrics and widths are kept per font.
  CSize TextExtent(const GridFont& font, std::string_view text) const override {
    const QFont base = w_->font();
    auto it = std::find_if(measured_.begin(), measured_.end(),
                           [&](const Measured& m) { return m.font == font && m.base == base; });
    if (it == measured_.end()) {
      if (measured_.size() >= kMeasuredFonts) measured_.erase(measured_.begin());
      measured_.push_back(Measured{font, base, QFontMetrics(ToQFont(font, base)), {}});
      it = measured_.end() - 1;
    }
    auto& widths = it->widths;
    auto w = widths.find(text);
    if (w == widths.end()) {
      if (widths.size() >= kMeasuredTexts) widths.clear();
      const int advance = it->metrics.horizontalAdvance(QString::fromUtf8(text.data(), int(text.size())));
      w = widths.emplace(std::string(text), advance).first;
    }
    return {w->second, it->metrics.height()};
  }

  // EditorHost
  void OpenEdit(const EditSpec& spec) override {
    Close();
    // Line editors are kept hidden between edits (made anew for every cell
    // they cost a commit as much as the table's own work), two in turn: the
    // next cell's edit opens while the last one's editor is still handling
    // its focus going (which clears its selection).
    QLineEdit*& kept = keptLines_[nextLine_];
    nextLine_ ^= 1;
    if (!kept) {
      kept = new QLineEdit(w_->viewport());
      kept->setFrame(true);
      kept->installEventFilter(w_);
      QLineEdit* const line = kept;
      QObject::connect(line, &QLineEdit::textEdited, w_, [this, line] {
        if (line_ == line) w_->grid_->EditorTextChanged();
      });
    }
    QLineEdit* edit = kept;
    edit->setGeometry(spec.rect.left, spec.rect.top, spec.rect.Width() + 1, spec.rect.Height() + 1);
    edit->setAlignment(spec.align == DT_RIGHT ? Qt::AlignRight : spec.align == DT_CENTER ? Qt::AlignHCenter
                                                                                       : Qt::AlignLeft);
    // Also forgets the last edit's undo steps and selection.
    edit->setText(QString::fromStdString(spec.text));
    editor_ = edit, line_ = edit, combo_ = nullptr;
    edit->show();
    edit->setFocus();
  }
  void OpenList(const ListSpec& spec) override {
    Close();
    auto* combo = new QComboBox(w_->viewport());
    combo->setEditable(spec.style != CBS_DROPDOWNLIST);
    for (const std::string& o : spec.options) combo->addItem(QString::fromStdString(o));
    combo->setMaxVisibleItems(spec.dropDownLines);
    combo->setGeometry(spec.rect.left, spec.rect.top, spec.rect.Width() + 1, spec.itemHeight + 1);
    combo->view()->setMinimumWidth(spec.dropWidth);
    combo->setCurrentIndex(spec.current);
    if (spec.current < 0 && combo->isEditable()) combo->setEditText(QString::fromStdString(spec.text));
    combo->installEventFilter(w_);
    if (combo->lineEdit()) combo->lineEdit()->installEventFilter(w_);
    // The dropped list takes the keyboard: its keys are looked at too (see GridWidget::eventFilter).
    combo->view()->installEventFilter(w_);
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), w_,
                     [this](int i) { w_->grid_->EditorSelChanged(i); });
    editor_ = combo, combo_ = combo, line_ = combo->lineEdit(), list_ = combo->view();
    combo->show();
    combo->setFocus();
    // The list opens dropped down: one click chooses. Not when the edit begins with a typed key: the
    // dropped list would take the keys that follow, and Return its highlighted entry for the text typed.
    if (!spec.typing) combo->showPopup();
  }
  void Close() override {
    if (!editor_) return;
    QWidget* e = editor_;
    editor_ = nullptr, line_ = nullptr, combo_ = nullptr, list_ = nullptr;
    if (e == keptLines_[0] || e == keptLines_[1]) {
      e->hide();
      w_->setFocus();
      return;
    }
    e->removeEventFilter(w_);
    if (auto* c = qobject_cast<QComboBox*>(e)) {
      if (c->lineEdit()) c->lineEdit()->removeEventFilter(w_);
      c->view()->removeEventFilter(w_);
      // A list being deleted chooses nothing for the next editor.
      QObject::disconnect(c, nullptr, w_, nullptr);
      c->hidePopup();
    }
    e->hide();
    e->deleteLater();
    w_->setFocus();
  }
  std::string Text() const override {
    if (line_) return line_->text().toStdString();
    if (combo_) return combo_->currentText().toStdString();
    return {};
  }
  void SetText(std::string_view t) override {
    const QString s = QString::fromUtf8(t.data(), int(t.size()));
    if (line_)
      line_->setText(s);
    else if (combo_)
      combo_->setCurrentIndex(combo_->findText(s));
  }
  void CaretToEnd() override {
    if (line_) line_->end(false);
  }
  void SelectAll() override {
    if (line_) line_->selectAll();
  }
  void TypeChar(UINT ch) override {
    if (!line_) return;
    if (ch == VK_BACK)
      line_->backspace();
    else
      line_->insert(QString(QChar(char16_t(ch))));
  }
  void Move(const CRect& r) override {
    if (editor_) editor_->setGeometry(r.left, r.top, r.Width() + 1, editor_->height());
  }
  int CurrentIndex() const override { return combo_ ? combo_->currentIndex() : -1; }
  void SetCurrentIndex(int i) override {
    if (combo_) combo_->setCurrentIndex(i);
  }

  // FocusChain
  void FocusGrid() override { w_->setFocus(); }
  bool AppHasFocus() const override { return QApplication::focusWidget() != nullptr; }

  // TitleTipHost
  void ShowTip(const CRect& r, std::string_view text, FontHandle font, COLORREF fg, COLORREF bk) override {
    if (!tip_) {
      // On the table's window, not its viewport: a cell at the table's edge
      // shows its text beyond the table.
      tip_ = new QLabel(w_->window());
      tip_->setAttribute(Qt::WA_TransparentForMouseEvents);
      tip_->setFrameShape(QFrame::Box);
      tip_->setAutoFillBackground(true);
    }
    const GridFont* f = w_->grid_->Fonts().Font(font);
    tip_->setFont(f ? ToQFont(*f, w_->font()) : w_->font());
    QPalette pal = tip_->palette();
    pal.setColor(QPalette::Window, bk == CLR_DEFAULT ? QColor(0xFF, 0xFF, 0xE1) : ToQColor(bk));
    pal.setColor(QPalette::WindowText, fg == CLR_DEFAULT ? QColor(0, 0, 0) : ToQColor(fg));
    tip_->setPalette(pal);
    tip_->setText(QString::fromUtf8(text.data(), int(text.size())));
    // Moved left as far as needed to show the whole text inside the window.
    QRect at(w_->viewport()->mapTo(tip_->parentWidget(), QPoint(r.left, r.top)), QSize(r.Width(), r.Height() + 1));
    const int over = at.right() - (tip_->parentWidget()->width() - 1);
    if (over > 0) at.translate(-std::min(over, at.left()), 0);
    tip_->setGeometry(at);
    tip_->show();
    tip_->raise();
  }
  void HideTip() override {
    if (tip_) tip_->hide();
  }

  // Return in the dropped list takes its highlighted entry and goes on, as
  // Return does from the cell.
  static bool IsReturn(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  }
  bool ReturnFromList(QKeyEvent* k) {
    if (!combo_ || !IsReturn(k)) return false;
    const QModelIndex chosen = combo_->view()->currentIndex();
    const int index = chosen.isValid() ? chosen.row() : combo_->currentIndex();
    combo_->hidePopup();
    if (index >= 0) combo_->setCurrentIndex(index);
    w_->grid_->EditorListReturn(index, Mods(k->modifiers()));
    return true;
  }

  QWidget* Editor() const { return editor_; }
  bool IsEditorObject(QObject* o) const { return o && (o == editor_ || o == line_ || o == list_); }
  bool IsDroppedList(QObject* o) const { return o && o == list_; }
  // A key in the dropped list of an editable cell that belongs to its text: the list closes and the
  // text takes the key. Tab closes the list and goes on as from the text.
  bool KeyFromList(QKeyEvent* k) {
    if (!combo_) return false;
    const int key = k->key();
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const bool ctrl = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const bool text = line_ && !ctrl &&
                      ((!k->text().isEmpty() && k->text().at(0).isPrint()) || key == Qt::Key_Backspace ||
                       key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home ||
                       key == Qt::Key_End);
    if (!tab && !text) return false;
    combo_->hidePopup();
    if (text) {
      line_->setFocus();
      QKeyEvent copy(k->type(), key, k->modifiers(), k->text(), k->isAutoRepeat(), ushort(k->count()));
      QCoreApplication::sendEvent(line_, &copy);
      return true;
    }
    return false;
  }

 private:
  GridWidget* w_;
  QWidget* editor_ = nullptr;
  QLineEdit* line_ = nullptr;
  QComboBox* combo_ = nullptr;
  QWidget* list_ = nullptr;  // the combo box's dropped list
  QLineEdit* keptLines_[2] = {nullptr, nullptr};  // line editors, kept hidden between edits
  int nextLine_ = 0;
  QLabel* tip_ = nullptr;
};

GridWidget::GridWidget(CGridCtrl* grid, QWidget* parent)
    : QAbstractScrollArea(parent), grid_(grid), bridge_(std::make_unique<Bridge>(this)) {
  static int widgets = 0;
  dragTag_ = ++widgets;
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  SystemMetrics sm;
  sm.cxVScroll = sm.cxHScroll = verticalScrollBar()->sizeHint().width();
  sm.cyHScroll = horizontalScrollBar()->sizeHint().height();
  grid_->SetSystemMetrics(sm);
  grid_->SetTextMetrics(bridge_.get());
  grid_->SetEditorHost(bridge_.get());
  grid_->SetFocusChain(bridge_.get());
  grid_->SetTitleTipHost(bridge_.get());
  grid_->SetWindow(bridge_.get());
  // The bars are shown when the core says so, never by Qt's own rule.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

GridWidget::~GridWidget() {
  grid_->EndEditing();
  grid_->SetWindow(nullptr);
  grid_->SetTitleTipHost(nullptr);
  grid_->SetFocusChain(nullptr);
  grid_->SetEditorHost(nullptr);
  grid_->SetTextMetrics(nullptr);
}

QWidget* GridWidget::EditorWidget() const { return bridge_->Editor(); }

void GridWidget::SyncScrollBars() {
  if (syncing_) return;
  syncing_ = true;
  const int state = grid_->ScrollBarState();
  // Qt repaints a bar whenever its steps are set, also to what they were:
  // only what changed is set (the bars are synced after every refill).
  const Qt::ScrollBarPolicy hPolicy = state & 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  const Qt::ScrollBarPolicy vPolicy = state & 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (horizontalScrollBarPolicy() != hPolicy) setHorizontalScrollBarPolicy(hPolicy);
  if (verticalScrollBarPolicy() != vPolicy) setVerticalScrollBarPolicy(vPolicy);
  for (int bar : {SB_HORZ, SB_VERT}) {
    QScrollBar* sb = bar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
    const int page = std::max(1, grid_->GetScrollPage(bar));
    sb->setRange(0, std::max(0, grid_->GetScrollMax(bar) - page + 1));
    if (sb->pageStep() != page) sb->setPageStep(page);
    sb->setValue(grid_->GetScrollPos32(bar));
  }
  // The table moves sideways by pixels: an arrow of the bar moves it by a
  // few characters, not by one pixel.
  const int step = std::max(2, 3 * fontMetrics().averageCharWidth());
  if (horizontalScrollBar()->singleStep() != step) horizontalScrollBar()->setSingleStep(step);
  syncing_ = false;
  // A refill repaints what it changed when it ends (all of it if the bars moved).
  if (!grid_->RepaintHeld()) viewport()->update();
  PositionsSynced();
}

void GridWidget::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  // Only the cells in the part to paint are drawn: a column of changed cells
  // and a row apart from it are two pieces, not the box around both.
  const QRegion& region = e->region();
  if (region.rectCount() < 2 || region.rectCount() > 16) {
    QtPainter painter(p, e->rect(), grid_->Fonts(), font(), false, &texts_);
    grid_->OnDraw(&painter);
    return;
  }
  for (const QRect& piece : region) {
    p.save();
    p.setClipRect(piece, Qt::IntersectClip);
    // The cells reaching into the piece by a pixel (a frame, a highlight)
    // are drawn too, as a whole repaint would draw them there.
    QtPainter painter(p, piece.adjusted(-2, -2, 2, 2), grid_->Fonts(), font(), false, &texts_);
    grid_->OnDraw(&painter);
    p.restore();
  }
}

void GridWidget::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // The core gets the whole area; it takes its own bars out of it.
  if (!grid_->HasWindow())
    grid_->Create(width() - 2 * frameWidth(), height() - 2 * frameWidth());
  else
    grid_->OnSize(width() - 2 * frameWidth(), height() - 2 * frameWidth());
  SyncScrollBars();
}

void GridWidget::scrollContentsBy(int, int) {
  if (syncing_) return;
  // Both positions first: the core's answer to the one sets both bars back
  // to its own positions, which would undo a move of the other.
  const int h = horizontalScrollBar()->value(), v = verticalScrollBar()->value();
  grid_->OnHScroll(SB_THUMBPOSITION, h);
  grid_->OnVScroll(SB_THUMBPOSITION, v);
  viewport()->update();
}

bool GridWidget::DialogTakesReturn() const {
  auto* dialog = qobject_cast<QDialog*>(window());
  if (dialog == nullptr) return false;
  // As the dialog's own key handling finds the button it presses.
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->isDefault() && b->isVisible()) return true;
  return false;
}

bool GridWidget::UsesKey(const QKeyEvent* e) const {
  const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
  const bool ctrl = m & Qt::ControlModifier, alt = m & (Qt::AltModifier | Qt::MetaModifier);
  if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
      e->matches(QKeySequence::SelectAll))
    return true;
  if (e->matches(QKeySequence::Undo)) return grid_->CanTakeBackLastChange();
  switch (e->key()) {
    case Qt::Key_Insert: return m == Qt::ControlModifier || m == Qt::ShiftModifier;
    case Qt::Key_Escape: return false;  // Cancel of the dialog; an open editor has taken its Esc before
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A typed Return opens the cell's editor, unless the dialog's default button takes it.
      return !ctrl && !alt && !DialogTakesReturn();
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return grid_->WantsTab({.shift = false, .ctrl = ctrl});
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Delete: return !alt;
    case Qt::Key_F2:
    case Qt::Key_Space:
    case Qt::Key_Backspace: return !ctrl && !alt;
    default: break;
  }
  // Typed text starts an edit; Ctrl and Alt combinations belong to the window.
  if (ctrl || alt) return false;
  const QString t = e->text();
  return !t.isEmpty() && t.at(0).isPrint();
}

// The table paints the same with the focus or without (the core repaints
// what its focus cell changes): Qt's repaint of the whole widget, bars and
// all, on every focus change (an editor closed by a commit) is left out.
void GridWidget::focusInEvent(QFocusEvent* e) { e->accept(); }
void GridWidget::focusOutEvent(QFocusEvent* e) { e->accept(); }

bool GridWidget::event(QEvent* e) {
  // A shortcut of the dialog or the window gives way only to the keys the grid uses.
  if (e->type() == QEvent::ShortcutOverride && UsesKey(static_cast<QKeyEvent*>(e))) {
    e->accept();
    return true;
  }
  return QAbstractScrollArea::event(e);
}

bool GridWidget::viewportEvent(QEvent* e) {
  // The tip lies on the window: it goes when the mouse leaves the table or
  // the table is hidden, where no mouse move of the grid would end it.
  if (e->type() == QEvent::Leave || e->type() == QEvent::Hide) grid_->TitleTip().Hide();
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const CCellID cell = grid_->GetCellFromPt({help->pos().x(), help->pos().y()}, false);
    const std::string tip = grid_->IsValid(cell) ? grid_->GetCellToolTip(cell.row, cell.col) : std::string();
    if (tip.empty()) {
      QToolTip::hideText();
      e->ignore();
    } else {
      QToolTip::showText(help->globalPos(), QString::fromStdString(tip), viewport());
    }
    return true;
  }
  return QAbstractScrollArea::viewportEvent(e);
}

void GridWidget::keyPressEvent(QKeyEvent* e) {
  if (!UsesKey(e)) {
    // Esc, Return to the default button, F-keys, Ctrl+S and the like go on to the dialog and the window.
    e->ignore();
    return;
  }
  const KeyMods mods = Mods(e->modifiers());
  const bool insert = e->key() == Qt::Key_Insert, del = e->key() == Qt::Key_Delete;
  if (e->matches(QKeySequence::Copy) || (insert && e->modifiers() == Qt::ControlModifier)) {
    CopyToClipboard();
    return e->accept();
  }
  if (e->matches(QKeySequence::Paste) || (insert && e->modifiers() == Qt::ShiftModifier)) {
    PasteFromClipboard();
    return e->accept();
  }
  if (e->matches(QKeySequence::Cut) || (del && e->modifiers() == Qt::ShiftModifier)) {
    CutToClipboard();
    return e->accept();
  }
  if (e->matches(QKeySequence::Undo)) {
    grid_->TakeBackLastChange();
    viewport()->update();
    return e->accept();
  }
  if (const UINT vk = VirtualKey(e->key()); vk && vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_BACK) {
    grid_->OnKeyDown(e->key() == Qt::Key_Backtab ? VK_TAB : vk,
                     e->key() == Qt::Key_Backtab ? KeyMods{.shift = true, .ctrl = mods.ctrl} : mods);
  }
  if (const UINT ch = CharOf(e); ch && e->key() != Qt::Key_Space) grid_->OnChar(ch, mods);
  else if (e->key() == Qt::Key_Space) grid_->OnChar(VK_SPACE, mods);
  RevealFocusCellInScrollArea();
  e->accept();
}

void GridWidget::RevealFocusCellInScrollArea() {
  const CCellID cell = grid_->GetFocusCell();
  CRect r;
  if (!grid_->IsValid(cell) || !grid_->GetCellRect(cell.row, cell.col, &r)) return;
  for (QWidget* p = parentWidget(); p != nullptr; p = p->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(p);
    if (area == nullptr || area->widget() == nullptr || !area->widget()->isAncestorOf(this)) continue;
    // The far corner first, then the near one: a cell wider than the area shows its left part.
    const QPoint farCorner = viewport()->mapTo(area->widget(), QPoint(r.right, r.bottom));
    const QPoint nearCorner = viewport()->mapTo(area->widget(), QPoint(r.left, r.top));
    // (A margin of 1: with none the area stops one pixel short of the point.)
    area->ensureVisible(farCorner.x(), farCorner.y(), 1, 1);
    area->ensureVisible(nearCorner.x(), nearCorner.y(), 0, 0);
    return;
  }
}

bool GridWidget::focusNextPrevChild(bool next) {
  // Tab belongs to the grid while it asks for it.
  if (grid_->WantsTab({})) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}

bool GridWidget::eventFilter(QObject* watched, QEvent* e) {
  if (!bridge_->IsEditorObject(watched)) return QAbstractScrollArea::eventFilter(watched, e);
  // The combo box's own list takes Return before the key is pressed; it
  // comes to the list as a key press below.
  if (e->type() == QEvent::ShortcutOverride && bridge_->IsDroppedList(watched) &&
      Bridge::IsReturn(static_cast<QKeyEvent*>(e))) {
    e->accept();
    return true;
  }
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Cells on the clipboard (lines copied from a spreadsheet) are pasted
    // into the table from the edited cell on, not typed into its editor; so
    // is any text onto a fixed list, which has no text to paste into.
    if ((k->matches(QKeySequence::Paste) || (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ShiftModifier)) &&
        (gridtransfer::HoldsCells(QApplication::clipboard()->text().toStdString()) || FixedListOpen())) {
      grid_->EditorChar(VK_ESCAPE);  // the cell as it was; the paste writes it
      PasteFromClipboard();
      RevealFocusCellInScrollArea();
      return true;
    }
    if (bridge_->IsDroppedList(watched)) {
      if (bridge_->KeyFromList(k)) return true;
      if (bridge_->ReturnFromList(k)) {
        RevealFocusCellInScrollArea();
        return true;
      }
      // Tab goes on below as from the text; other keys choose in the list.
      if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) return false;
    }
    // Ctrl+Z in an editor with nothing typed yet (one opened by Return on
    // the next cell) takes back the table's last change.
    if (auto* line = qobject_cast<QLineEdit*>(watched);
        line && k->matches(QKeySequence::Undo) && !line->isUndoAvailable() && grid_->CanTakeBackLastChange()) {
      grid_->EndEditing();
      grid_->TakeBackLastChange();
      viewport()->update();
      return true;
    }
    const KeyMods mods = Mods(k->modifiers());
    const UINT vk = VirtualKey(k->key());
    if (vk && grid_->EditorKeyDown(vk, mods)) {
      RevealFocusCellInScrollArea();
      return true;
    }
    const UINT ch = CharOf(k);
    if (ch && (ch < 32) && grid_->EditorChar(ch == VK_TAB && k->key() == Qt::Key_Backtab ? VK_TAB : ch,
                                             k->key() == Qt::Key_Backtab ? KeyMods{.shift = true} : mods)) {
      // Tab and Return end the edit and go on to the next cell.
      RevealFocusCellInScrollArea();
      return true;
    }
    return false;
  }
  if (auto* line = qobject_cast<QLineEdit*>(watched); line && KeepsTypingReplacing(line, e)) return true;
  if (e->type() == QEvent::ContextMenu) {
    // A right click over the open editor is the grid's context menu, not the editor's.
    auto* c = static_cast<QContextMenuEvent*>(e);
    auto* w = qobject_cast<QWidget*>(watched);
    const QPoint at = w && viewport()->isAncestorOf(w) ? w->mapTo(viewport(), c->pos()) : c->pos();
    grid_->EditorRButtonUp({at.x(), at.y()});
    return true;
  }
  if (e->type() == QEvent::FocusOut && !bridge_->IsDroppedList(watched)) {
    // A popup of the combo box takes the focus only for a moment (its list's own focus is no editor's).
    auto* f = static_cast<QFocusEvent*>(e);
    if (f->reason() != Qt::PopupFocusReason) grid_->EditorFocusLost();
  }
  return false;
}

// An editor the table opened with its whole text selected (Return went on to
// its cell) and nothing typed yet is, to the person, the cell they go to: a
// single click on it keeps the text selected, so that what is typed next
// replaces it as in any cell. A double click edits the text in place there.
bool GridWidget::KeepsTypingReplacing(QLineEdit* line, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: break;
    default: return false;
  }
  const auto* m = static_cast<QMouseEvent*>(e);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      keptSelection_ = m->button() == Qt::LeftButton && m->modifiers() == Qt::NoModifier &&
                       !line->isUndoAvailable() && !line->text().isEmpty() && line->selectedText() == line->text();
      return keptSelection_;
    case QEvent::MouseMove:
      return keptSelection_ && (m->buttons() & Qt::LeftButton);
    case QEvent::MouseButtonRelease:
      if (!keptSelection_ || m->button() != Qt::LeftButton) return false;
      keptSelection_ = false;
      return true;
    case QEvent::MouseButtonDblClick:
      if (m->button() != Qt::LeftButton || line->isUndoAvailable()) return false;
      keptSelection_ = false;
      line->setCursorPosition(line->cursorPositionAt(m->position().toPoint()));
      return true;
    default:
      return false;
  }
}

void GridWidget::LeftButtonDown(CPoint p, KeyMods mods) { grid_->OnLButtonDown(p, mods); }
void GridWidget::LeftButtonUp(CPoint p, KeyMods mods) { grid_->OnLButtonUp(p, mods); }

QVariant GridWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query != Qt::ImCursorRectangle) return QAbstractScrollArea::inputMethodQuery(query);
  CCellID cell = grid_->GetFocusCell();
  if (!grid_->IsValid(cell)) cell = CCellID{grid_->GetFixedRowCount(), grid_->GetFixedColumnCount()};
  CRect r;
  if (!grid_->IsValid(cell) || !grid_->GetCellRect(cell.row, cell.col, &r)) return QRect();
  const QPoint origin = viewport()->mapTo(this, QPoint(0, 0));
  return QRect(origin.x() + r.left, origin.y() + r.top, r.right - r.left, r.bottom - r.top);
}

void GridWidget::mousePressEvent(QMouseEvent* e) {
  const CPoint p{int(e->position().x()), int(e->position().y())};
  if (e->button() == Qt::LeftButton) {
    pressPos_ = e->position().toPoint();
    LeftButtonDown(p, Mods(e->modifiers()));
    if (grid_->AutoScrollWanted() && !autoScrollTimer_) autoScrollTimer_ = startTimer(25);
  } else if (e->button() == Qt::RightButton) {
    grid_->OnRButtonDown(p);
  }
}

void GridWidget::mouseReleaseEvent(QMouseEvent* e) {
  const CPoint p{int(e->position().x()), int(e->position().y())};
  if (e->button() == Qt::LeftButton) {
    if (autoScrollTimer_) killTimer(autoScrollTimer_), autoScrollTimer_ = 0;
    LeftButtonUp(p, Mods(e->modifiers()));
  } else if (e->button() == Qt::RightButton) {
    grid_->OnRButtonUp(p);
  }
}

void GridWidget::mouseMoveEvent(QMouseEvent* e) {
  const CPoint p{int(e->position().x()), int(e->position().y())};
  grid_->OnMouseMove(p, e->buttons() & Qt::LeftButton, e->buttons() & Qt::RightButton);
  // A press on the selection that moves far enough becomes a drag.
  if ((e->buttons() & Qt::LeftButton) && grid_->GetMouseMode() == 11 && grid_->dragAndDropAllowed() &&
      (e->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
    StartDrag();
    return;
  }
  switch (grid_->GetCursor(p)) {
    case CGridCtrl::Cursor::SizeWE: viewport()->setCursor(Qt::SizeHorCursor); break;
    case CGridCtrl::Cursor::SizeNS: viewport()->setCursor(Qt::SizeVerCursor); break;
    default: viewport()->unsetCursor(); break;
  }
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton)
    grid_->OnLButtonDblClk({int(e->position().x()), int(e->position().y())}, Mods(e->modifiers()));
}

void GridWidget::wheelEvent(QWheelEvent* e) {
  // A sideways wheel (or a touchpad) moves the table sideways, three arrow steps a notch.
  if (const int dx = e->angleDelta().x(); dx != 0 && (grid_->ScrollBarState() & 1)) {
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() - dx * 3 * bar->singleStep() / 120);
  }
  if (const int dy = e->angleDelta().y(); dy != 0) grid_->OnMouseWheel(dy);
}

void GridWidget::timerEvent(QTimerEvent* e) {
  if (e->timerId() != autoScrollTimer_) return QAbstractScrollArea::timerEvent(e);
  if (!grid_->AutoScrollWanted()) {
    killTimer(autoScrollTimer_), autoScrollTimer_ = 0;
    return;
  }
  const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
  grid_->OnAutoScrollTimer({p.x(), p.y()});
}

// ---- clipboard ----

bool GridWidget::FixedListOpen() const {
  const auto* list = dynamic_cast<const CInPlaceList*>(grid_->ActiveEditor());
  return list != nullptr && !list->IsClosed() && list->Style() == CBS_DROPDOWNLIST;
}

void GridWidget::CopyToClipboard() {
  if (const auto text = gridtransfer::CopyCellsAsText(*grid_))
    QApplication::clipboard()->setText(QString::fromStdString(*text));
}

bool GridWidget::PasteFromClipboard() {
  const QString text = QApplication::clipboard()->text();
  if (text.isEmpty()) return false;
  const bool ok = gridtransfer::Paste(*grid_, text.toStdString());
  viewport()->update();
  return ok;
}

void GridWidget::CutToClipboard() {
  if (!grid_->IsEditable()) return;
  CopyToClipboard();
  grid_->CutSelectedText();
  viewport()->update();
}

// ---- drag and drop ----

const char* GridWidget::CellsMimeType() { return "application/x-grum-grid-cells"; }


void GridWidget::StartDrag() {
  const auto text = gridtransfer::CopyCellsAsText(*grid_);
  if (!text) {
    grid_->OnDragFinished();
    return;
  }
  auto* mime = new QMimeData;
  mime->setText(QString::fromStdString(*text));
  mime->setData(CellsMimeType(), QByteArray::number(dragTag_));
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  dragSource_ = grid_->GetSelectedCellRange();
  // The owner hears of the drag with the selection's top-left cell.
  grid_->SendMessageToParent(dragSource_.minRow, dragSource_.minCol, GVN_BEGINDRAG);
  // The dragged cells as they are painted follow the pointer.
  CRect first, last;
  if (grid_->GetCellRect(dragSource_.minRow, dragSource_.minCol, &first) &&
      grid_->GetCellRect(dragSource_.maxRow, dragSource_.maxCol, &last)) {
    const QRect area =
        QRect(QPoint(first.left, first.top), QPoint(last.right, last.bottom)).intersected(viewport()->rect());
    if (!area.isEmpty()) {
      drag->setPixmap(viewport()->grab(area));
      drag->setHotSpot(QPoint((first.left + first.right) / 2, (first.top + first.bottom) / 2) - area.topLeft());
    }
  }
  dragging_ = true, droppedOnSelf_ = false;
  const Qt::DropAction action =
      dragRunner_ ? dragRunner_(*drag) : drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  dragging_ = false;
  drag->deleteLater();
  // A move to another window takes the cells away here; a move inside this
  // grid was completed by the drop, which knows what it overwrote.
  if (action == Qt::MoveAction && !droppedOnSelf_) grid_->CutSelectedText();
  grid_->OnDragFinished();
  viewport()->update();
}

bool GridWidget::AcceptsDropAt(QPointF pos, const QMimeData* mime) const {
  if (!grid_->dragAndDropAllowed() || !grid_->IsEditable() || !mime || !mime->hasText()) return false;
  const CCellID cell = grid_->GetCellFromPt({int(pos.x()), int(pos.y())}, false);
  return grid_->IsValid(cell) && grid_->IsCellEditable(cell.row, cell.col);
}

void GridWidget::dragEnterEvent(QDragEnterEvent* e) {
  if (AcceptsDropAt(e->position(), e->mimeData())) e->acceptProposedAction();
  else e->ignore();
}

void GridWidget::MarkDropCell(CCellID cell) {
  if (cell == dropCell_) return;
  if (grid_->IsValid(dropCell_))
    grid_->SetItemState(dropCell_.row, dropCell_.col,
                        grid_->GetItemState(dropCell_.row, dropCell_.col) & ~DWORD(GVIS_DROPHILITED));
  dropCell_ = cell;
  if (grid_->IsValid(cell))
    grid_->SetItemState(cell.row, cell.col, grid_->GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
  viewport()->update();
}

void GridWidget::dragMoveEvent(QDragMoveEvent* e) {
  if (AcceptsDropAt(e->position(), e->mimeData())) {
    MarkDropCell(grid_->GetCellFromPt({int(e->position().x()), int(e->position().y())}, false));
    e->acceptProposedAction();
  } else {
    MarkDropCell({});
    e->ignore();
  }
}

void GridWidget::dragLeaveEvent(QDragLeaveEvent*) { MarkDropCell({}); }

void GridWidget::dropEvent(QDropEvent* e) {
  MarkDropCell({});
  if (!AcceptsDropAt(e->position(), e->mimeData())) return e->ignore();
  const CCellID target = grid_->GetCellFromPt({int(e->position().x()), int(e->position().y())}, false);
  // Cells are moved unless Ctrl asks for a copy (or the source only lends them).
  const bool move = (e->possibleActions() & Qt::MoveAction) && !(e->modifiers() & Qt::ControlModifier);
  const bool fromSelf = dragging_ && e->mimeData()->data(CellsMimeType()) == QByteArray::number(dragTag_);
  const std::string text = e->mimeData()->text().toStdString();
  const bool ok = fromSelf ? gridtransfer::Drop(*grid_, target, text, move, dragSource_)
                           : gridtransfer::Drop(*grid_, target, text, false, {});
  if (!ok) return e->ignore();
  droppedOnSelf_ = fromSelf;
  e->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
  e->accept();
  viewport()->update();
}
