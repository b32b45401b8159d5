// The host window of `grum edit`: a position opened through the module's
// command interface, as the suite's host drives a module: the module's input
// dialog ("CreateInputDlg", filled by "SetData", read back by "GetData"), its
// preview beside it ("CreatePreviewDlg"), the report view and the page help
// the module hands over ("RegisterShowRtfTip"), with the menu Neu, Öffnen,
// Speichern, Berechnen, Bericht, Beenden and Einstellungen.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "app/host/module.h"

class QSplitter;
#include "platform/ridoz/ridoz.h"

class QLabel;
class QTabWidget;
class QTextBrowser;

namespace grum::ui {
class RichTextView;
}

namespace grum::hostui {

class HostWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `module` must be loaded and outlive the window.
  explicit HostWindow(grum::host::Module* module, QWidget* parent = nullptr);
  ~HostWindow() override;

  // Opens a position file; false (with a message) when it cannot be read or
  // is not a position of this module; the window keeps what it showed.
  bool OpenFile(const std::string& path);
  // `grum edit` maps the heap a big position will need in one step as it
  // opens (app/host/heap_reserve.h); a window inside another program leaves
  // that program's heap alone.
  void MapHeapAhead(bool on) { mapHeapAhead_ = on; }
  // A new empty position with the module's defaults, to be saved as `path`.
  bool NewPosition(const std::string& path);
  // The name "Datei" > "Neu" offers until a position is opened or made: one
  // asked for that is not yet a file.
  void OfferNewName(const std::string& path) { offeredNew_ = path; }
  // Saves atomically to the position's file, or to `path` when given. The
  // target is locked like `grum calc` locks a position (waiting a short
  // time); a target that is not a regular file is refused, and so is a
  // position whose input the module had to cut when reading it. When the
  // file changed on disk since it was opened or saved here, the user is asked
  // before it is overwritten (the default answer keeps it).
  bool Save(const std::string& path = "");
  // Why the last Save failed.
  enum class SaveFailure { None, Busy, Refused };
  SaveFailure LastSaveFailure() const { return saveFailure_; }
  // "SilentCalc"; the state ("calculated", "unchanged", "noloadcase", ...).
  // Writes nothing beside the position: the report a run makes is dropped.
  std::string Calculate();
  // Calculates when due, saves the position and puts its report beside it,
  // then shows it; false when none was written (the report on disk stays).
  bool Report();
  // Selects page `index` of the module's input dialog (clamped), as a click on its tab does.
  void ShowTab(int index);
  // The module's input dialog (a child of the input panel), or nullptr.
  QWidget* InputDialog() const;
  std::int32_t InputDialogId() const { return dialogId_; }
  // The page-help file shown last ("" when none was found).
  const std::string& HelpFile() const { return helpFile_; }
  // True when the position differs from what was last opened or saved.
  bool IsModified() const;
  // What IsModified compares: the root's name and attributes, a digest of
  // each child in order.
  struct DocumentParts {
    using Attrs = std::vector<std::pair<std::string, std::string>>;
    std::string root;
    Attrs attrs;
    std::vector<std::pair<std::string, std::array<unsigned char, 16>>> children;
  };
  static DocumentParts PartsOf(RDoc doc);
  // Whether `doc` holds other content than `saved` was taken of; stops at
  // the first part that differs.
  static bool DiffersFrom(RDoc doc, const DocumentParts& saved);

  RDoc Document() const { return doc_; }
  grum::ui::RichTextView* ReportView() const { return report_; }
  // The module's drawings of the position (a child of the preview panel), or nullptr.
  QWidget* Preview() const;
  QTabWidget* Pages() const { return pages_; }
  QString StatusText() const;
  // Sizes the window to open at `wanted`, or wider when the widest input
  // page needs more beside the preview's share (widening no further than
  // `screenWidth` when that is given): the input side gets what its pages
  // need, the preview the rest.
  void ResizeToShow(QSize wanted, QSize screen);
  // Once shown: the window with its frame within the screen's free area.
  void FitIntoScreen();

 protected:
  void closeEvent(QCloseEvent* e) override;
  // Below its least size the pages' tabs would lie out of reach: a window
  // system that sets a smaller size (one that ignores the hint, or none
  // managing the window) gets the least size back.
  void resizeEvent(QResizeEvent* e) override;
  // While the status says the position is saved: a finished edit that
  // changed it takes that back.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One "SilentCalc" asking for the report as `request` says (docbase's
  // kReportWhenDue, kReportAnew): the state and the files the module staged.
  struct CalcRun {
    std::string state;
    std::string staged, report;
    std::vector<std::pair<std::string, std::string>> sideFiles;
    bool reportCurrent = false;  // nothing written: the report on disk shows these results
  };
  // F9: combinations that are due formed first, then the calculation; the
  // results page shows what it calculated.
  void CalculateAndShow();
  bool FormDueCombinations();
  CalcRun RunCalc(const char* request);
  void BuildMenu();
  void CreateDialogs();
  int Command(const char* name, std::initializer_list<std::pair<const char*, std::int32_t>> params);
  // The dialog's edits into the document ("GetData"); false when the module
  // kept them out because the position's input was cut when it was read.
  bool TakeFromDialog();
  // A cell or field still being edited gives up the focus, which takes its text.
  void CommitOpenEdit();
  // Remembers the file on disk the position was last read from or saved to.
  // `md5` and `taken`: the digest of the file's bytes and its status when
  // the caller has them already (the status taken before the bytes were read).
  void RememberDisk(const std::string& file, const std::string* md5 = nullptr, const struct stat* taken = nullptr);
  // Whether `file` is still what was last read or saved here.
  bool DiskUnchanged(const std::string& file) const;
  // The document into the dialog; `reload` reads it again even when the
  // dialog holds it already.
  void GiveToDialog(bool reload);
  void ShowHelp(const std::string& file);
  // A report asked for by the module's buttons: with unsaved changes only
  // after the user agrees to save them, then as Report.
  void ReportForModule();
  // The report just shown converted as the settings ask (PDF, DOCX).
  void ConvertAsSet(const std::string& rtf);
  // The report tab from the report file beside the position, as it is now;
  // nothing while another tab is on show (showing the tab calls it).
  void ShowReportOnDisk();
  void Refresh();
  void Remember();
  void SetStatus(const QString& text);
  bool AskToSave();
  void OnNew();
  void OnOpen();
  void OnSave();
  void OnSaveAs();
  // "Extras" > "Einstellungen ...": the suite settings the module reads. A
  // switch between pre-text table and editor holds at once: the module's
  // windows are built anew on the position.
  void OnSettings();
  void RebuildDialogs();
  int CurrentTab() const;  // the input dialog's page, -1 when none

  grum::host::Module* module_;
  RDoc doc_ = 0;
  std::string pendingPath_;  // a new position's name until it is first saved
  std::string offeredNew_;   // see OfferNewName
  // The document's content as last read or saved (none: a new position).
  std::optional<DocumentParts> savedParts_;
  SaveFailure saveFailure_ = SaveFailure::None;
  // The file as last read or saved: its path, identity and fingerprint.
  struct DiskState {
    std::string path;
    unsigned long long dev = 0, ino = 0, size = 0;
    long long mtimeNs = 0;
    std::string md5;
  } disk_;
  QTabWidget* pages_ = nullptr;
  QSplitter* split_ = nullptr;  // the input side | the preview and help
  bool regrowQueued_ = false;
  bool mapHeapAhead_ = false;
  QLabel* head_ = nullptr;
  grum::ui::RichTextView* report_ = nullptr;
  grum::ui::RichTextView* help_ = nullptr;
  QLabel* status_ = nullptr;
  bool savedSaid_ = false, savedCheckPending_ = false;
  QTimer* typingPause_ = nullptr;  // letters typed into a text: checked once typing pauses
  QTimer* afterClose_ = nullptr;   // a menu or dialog closed: checked once nothing modal is open
  QWidget* inputPanel_ = nullptr;
  QWidget* previewPanel_ = nullptr;
  std::uint32_t inputPanelId_ = 0;    // the panel as the module sees it ("CWnd*")
  std::int32_t dialogId_ = 0;         // the module's input dialog
  std::string helpFile_;
  std::uint32_t previewPanelId_ = 0;  // the panel as the module sees it ("CWnd*")
  std::int32_t previewId_ = 0;        // the module's preview window
  struct HelpHook;
  std::unique_ptr<HelpHook> help_hook_;
};

}  // namespace grum::hostui
