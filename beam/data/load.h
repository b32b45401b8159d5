// One load of one load case, and the list of load cases that take it over.
//
// Position document: element "load_%ld" below "input"/"loads" with, in this
// order, int "lc", text "LCGen", text "desc", ints "ltype", "node",
// "direction", "bHasDirection", numbers "offset", "length", "ey", "ez",
// "val0" ... "val5".
#pragma once

#include <string>
#include <vector>

#include "docbase/formula/cdouble.h"
#include "platform/ridoz/ridoz.h"

class CZEPParser;

// A text of load-case numbers ("1, 3,4") and the numbers parsed from it.
class LoadCaseList {
 public:
  // Rebuilds the numbers from the text: pieces between commas, each read as
  // a decimal integer after leading blanks (reading stops at the first
  // non-digit; no digit gives 0). An empty text gives no number; a trailing
  // comma adds nothing; two commas in a row give a 0.
  void ParseText();
  // Rebuilds the text from the numbers: "%ld" joined by ",".
  void FormatText();

  bool operator==(const LoadCaseList&) const = default;

  std::string text;
  std::vector<int> numbers;
};

class CLoad {
 public:
  CLoad() = default;
  CLoad(const CLoad&) = default;
  CLoad& operator=(const CLoad&) = default;
  virtual ~CLoad() = default;

  // Formula context of offset, length, ey, ez and val0 ... val5.
  void SetParser(CZEPParser* parser);
  // Largest absolute value among val0 ... val5; a value that is not a number counts as 0.
  double GetMaxAbsValue() const;
  CDouble& Value(int i);  // val0 ... val5 by index (0..5, clamped)
  const CDouble& Value(int i) const;

  void ReadFromDoc(RElem element);
  void SaveToDoc(RElem element) const;
  // Whether SaveToDoc into `element` gives what it gives into a new element:
  // it holds exactly the attributes SaveToDoc writes, in that order, and no
  // children.
  static bool CanWriteOver(RElem element);
  // SaveToDoc into an element CanWriteOver accepts, all its numbers plain:
  // the texts set in one step. False, and nothing written, otherwise.
  bool WriteOver(RElem element) const;

  bool operator==(const CLoad& o) const;

  int lc = 0;             // load case
  int ltype = 0;          // load type (GetLoadTypeName)
  int node = 0;           // field the load stands on
  int direction = 0;      // 0 x, 1 y, 2 z
  int bHasDirection = 0;  // the load has a direction of its own
  // The numbers the drawings and checks read of every load stand together.
  CDouble offset;         // m from the start of its field
  CDouble length;         // m
  CDouble val0, val1, val2, val3, val4, val5;
  CDouble ey, ez;         // eccentricities
  LoadCaseList LCGen;     // load cases that take this load over
  std::string desc;
};

// Asks the memory for what a pass over thousands of loads reads of a load
// ahead (its kind and the first line of offset, length, val0, val1): each
// load is about a kilobyte, too far from the next for the hardware to guess.
inline void PrefetchLoadNumbers(const CLoad& l) {
  __builtin_prefetch(&l.lc);
  __builtin_prefetch(&l.offset.m_dValue);
  __builtin_prefetch(&l.length.m_dValue);
  __builtin_prefetch(&l.val0.m_dValue);
  __builtin_prefetch(&l.val1.m_dValue);
}

// Names of the load types 0..13 and of the directions 0..2, translated
// (module "pendix_i_common", section "Load"); "" for other values.
std::string GetLoadTypeName(int type);
std::string GetLoadDirectionName(int direction);
