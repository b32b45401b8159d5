// One value taken over from another position's exported values, as the
// variable sheet keeps it, and a list of such values in its own document
// form. The value record lives here because the position base reads and
// writes it; the reading of the source's tree is the loads library's.
#pragma once

#include <string>
#include <vector>

#include "platform/ridoz/ridoz.h"

class CImportData {
 public:
  class ImpVal {
   public:
    ImpVal() = default;
    ImpVal(const ImpVal& other) { *this = other; }
    // Copies the value; the message belongs to the last refresh of this record.
    ImpVal& operator=(const ImpVal& other);

    void ReadXML(RElem elem);
    void WriteXML(RElem elem) const;
    // Reads value and unit again from the source position, which is looked
    // for in the current folder: 0 refreshed (or no source named), 1 source
    // missing, 2 value missing. On failure the old value stays and
    // refreshMessage says why.
    int Refresh();
    // The same with the source looked for in the folder of `positionFile`
    // (the file of the position that takes the value over).
    int Refresh(const std::string& positionFile);
    // The name formulas use: varPath up to and including its last backslash,
    // then varName ("Pos 2\Lasten\g").
    std::string VariablePath() const;
    // The source position's file name: the first component of varPath + ".tkx".
    std::string SourceFileName() const;

    std::string varPath;  // source position, folders of its "exports", the value's description
    std::string desc;
    std::string varName;
    double value = 0.0;
    std::string unit;
    std::string refreshMessage;  // empty after a successful refresh; never stored
  };

  CImportData() = default;
  virtual ~CImportData() = default;

  // The list form: "numOfValues" on the element and one child "value" per
  // slot, its index in "idx". Reading sizes the list to the count (at most
  // kMaxValues) and fills the slots the children name; others stay default.
  void ReadXML(RElem elem);
  // Replaces the "value" children by the list and sets "numOfValues".
  void WriteXML(RElem elem) const;

  // A value path split at backslashes: the first component + ".tkx" is the
  // source file, the others the lookup path below "exports".
  static void SplitVarPath(const std::string& varPath, std::string& fileName, std::vector<std::string>& components);

  // More slots than this are not read: the count comes from a file.
  static constexpr int kMaxValues = 100000;

  std::vector<ImpVal> values;
};
