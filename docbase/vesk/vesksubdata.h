// The pre-text document of a position, held as plain data: the RTF text in a
// buffer list, the editor's table definition and last search, replace and
// material-import settings, the script text and the export and input value
// lists. The editor, the formula lines and the script engine work on this
// data; here it is only kept, read from and written to the element "Vesk"
// below the position's "input", so that nothing of it is lost.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ridoz/ridoz.h"

class CBaseData;
class CVeskSubDlg;  // the editor dialog, when one shows this document

// RTF text as a list of buffers. A document is present exactly when the list
// holds one buffer.
class CRtfBufferList {
 public:
  CRtfBufferList() = default;
  CRtfBufferList(const CRtfBufferList&) = default;
  CRtfBufferList& operator=(const CRtfBufferList&) = default;

  void Clear() { buffers_.clear(); }
  // Appends an uninitialised (zeroed) buffer of `size` bytes and returns it.
  char* AddBuffer(std::size_t size);
  int GetCount() const { return static_cast<int>(buffers_.size()); }
  // Both throw std::out_of_range for an index outside the list.
  char* GetBuffer(int index);
  const char* GetBuffer(int index) const;
  std::size_t GetBufferSize(int index) const;

 private:
  std::vector<std::vector<char>> buffers_;
};

// The definition of the tables the editor inserts.
struct CVeskTableProp {
  std::vector<int> colWidths{2835, 850, 283, 2948, 397, 964, 737};  // twips
  std::vector<std::string> defaultTexts;
  int nCol = 7;
  int nRow = 2;
  int nWidth = 160;

  void ReadFromDoc(RElem elem);
  void WriteToDoc(RElem elem) const;
  bool operator==(const CVeskTableProp&) const = default;
};

class CVeskSubData {
 public:
  struct CVariableDef {
    std::string desc;  // backslashes split it into a folder path of the exports tree
    std::string varName;
    std::string unit;
    double val = 0.0;
    bool operator==(const CVariableDef&) const = default;
  };

  CVeskSubData() = default;
  virtual ~CVeskSubData() = default;
  CVeskSubData(const CVeskSubData&) = delete;
  CVeskSubData& operator=(const CVeskSubData&) = delete;

  // Back to an empty document; the table definition and the search, replace
  // and import settings stay.
  void Clear();
  // Reads the element "Vesk". Reading appends to the buffer list and the
  // value lists, so it is meant for an empty document (after Clear). Values
  // under "importValues" join the owner's variable sheet once per variable
  // path: a path the sheet takes over already keeps the sheet's entry, the
  // others are appended. Then, with an owner, the document event
  // OnInitDocument.
  void ReadFromDoc(RElem vesk);
  // Writes the element "Vesk" and the export values into `exports`; then,
  // with an owner, the document event OnExitDocument.
  void WriteToDoc(RElem vesk, RElem exports);
  // Defines the variable sheet's taken-over values in the owner's position
  // parser (nothing without an owner or without a document); with
  // bImportsOnly 0 also the text's formula lines, through the seam below.
  void CollectVariables(int bImportsOnly);
  // One value into the exports tree: a path with backslashes ("Lasten\g")
  // goes into "folder" elements whose "desc" is each part as written (empty
  // parts give no folder, nor parts beyond kMaxExportFolders levels); a
  // value with the same label and variable name is overwritten in place.
  static constexpr int kMaxExportFolders = 32;
  static void WriteExportValue(RElem parent, const std::string& path, const std::string& label,
                               const std::string& varName, double val, const std::string& unit);

  bool HasDocument() const { return rtf.GetCount() == 1; }

  // The largest pre-text (and script) read, far above any real one; a larger
  // one is not inflated but written back as it was stored, until the next
  // read or Clear (the editor shows it as not readable and takes no edits).
  static constexpr std::size_t kMaxTextBytes = std::size_t{32} << 20;
  bool TextRefused() const { return refused_.count("rtfData") != 0; }
  // What an editor of a refused text says in its place: that it is
  // read-only and why; "" for a text that was read.
  std::string RefusedTextNotice() const;

  // The evaluation of the text's formula lines into the owner's position
  // parser (CollectVariables with bImportsOnly 0); installed by the pre-text
  // engine, which lives above this library.
  using FormulaEvaluator = std::function<void(CVeskSubData&)>;
  static FormulaEvaluator& FormulaEvaluatorSeam();

  // The events of the document's script around reading and writing, run by
  // the pre-text engine when it is installed. `positionFile` is the file of
  // the document that was read or written ("" for one never saved).
  enum class DocumentEvent { kInit, kExit };
  using DocumentEventHandler = std::function<void(CVeskSubData&, DocumentEvent, const std::string& positionFile)>;
  static DocumentEventHandler& DocumentEventSeam();

  // Members, in the order the document keeps them.
  CRtfBufferList rtf;
  CVeskTableProp tableProp;
  std::string searchStr, replaceStr;
  int bWord = 0, bCase = 0, bDirection = 1;
  std::string lastPath, lastObj;
  std::map<std::string, int> pathChecks;  // ticks 0 … 31 of a path ("check")
  // Ticks from 32 on, 32 a word ("check1", "check2", …), so that readers
  // that know only "check" still read the first 32.
  std::map<std::string, std::vector<int>> pathChecksMore;
  // The remembered ticks of a path, `count` of them (unticked when none).
  std::vector<bool> GetPathTicks(const std::string& path, int count) const;
  void SetPathTicks(const std::string& path, const std::vector<bool>& ticks);
  int iPage = 1;
  std::vector<CVariableDef> exportValues;
  std::vector<CVariableDef> inputValues;
  int isEmpty = 1;
  int rePaste = 0;
  CVeskSubDlg* editorDlg = nullptr;  // not owned
  CBaseData* owner = nullptr;        // not owned; set by the position
  std::string VBScript;
  std::string sLibModul;
  // The document's script session: made and filled by the pre-text engine
  // on first use and kept as long as the document, so that what a script
  // keeps from one event is there at the next. Opaque here: the engine lives
  // above this library.
  std::shared_ptr<void> scriptSession;
  // The calculation run's one evaluation of the text (set by the position
  // around it): the script's calculation events run with it. Once it is
  // done, `evaluatedForRun` holds until the run ends, and the run's report
  // prints the text as that evaluation left it.
  bool evaluatingForRun = false;
  bool evaluatedForRun = false;

 private:
  // The stored text of each value too large to read, by attribute name,
  // written back while nothing replaced the (empty) value.
  std::map<std::string, std::string> refused_;
  double refusedTextMb_ = 0.0;  // the size the refused text declares
  // Whether the text read ended in a zero byte; it is written back so.
  enum class TextEnd { kNotRead, kNoZero, kZero };
  TextEnd readTextEnd_ = TextEnd::kNotRead;
};
