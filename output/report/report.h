// The RTF report of a calculated beam position: the report routine behind the
// module's export RtfGrum, the report object CRtf_Ausgabe with its chapter
// writers, and the helpers the chapters share.
//
// The report goes to "<position>.rtf" beside the position (the output file
// rule of the position base). It is written by a writer of its own and
// renamed over the target only when it is complete: a report that fails half
// way leaves the old file (or none) and is reported as failed. Pictures are
// drawn into one off-screen drawing; the system, load and result pictures
// are rendered when the report is written, on the machine's cores
// (GRUM_THREADS), the section pictures are saved into a private temporary
// folder that is removed at the end, whatever happened; nothing is written
// into the working directory or beside the position except the report.
//
// Every number is formatted in the C locale (the writer's "@n" formats and
// fmt), every user text (annotations, descriptions, material names, rule
// texts) passes the writer's escaping; fixed RTF fragments go in as RTF.
#pragma once

#include <string>
#include <vector>

#include "platform/ridoz/ridoz.h"

class CGrumData;
class CKurvex2D;

namespace grum::report {

// Texts of the report: LOC_Translate / LOC_TranslateN with the report's context.
std::string Tr(const char* german);
std::string TrN(const char* german, int length);

}  // namespace grum::report

class CRtf_Ausgabe {
 public:
  CRtf_Ausgabe() = default;
  virtual ~CRtf_Ausgabe() = default;
  CRtf_Ausgabe(const CRtf_Ausgabe&) = delete;
  CRtf_Ausgabe& operator=(const CRtf_Ausgabe&) = delete;

  // Writes the report of `doc` (read into `data` by the caller) to the
  // position's ".rtf". True when the file was written.
  bool WriteRtfDocument(RDoc doc);

  // ---- chapters (public for the tests; the driver calls them in order) ----
  void WriteSystemParameters();
  void WriteSoilLayers();
  void WriteSectionDimensions();
  void WriteMaterials();
  void WriteSectionPictures(CKurvex2D* graph);
  void WriteLoads();
  void CollectRelevantCombinations();
  void WriteSupportReactions(CKurvex2D* graph);
  void WriteResultsAll(CKurvex2D* graph);
  void WriteResultsRelevant(CKurvex2D* graph);
  void WriteResultsExtremum(CKurvex2D* graph);
  void WriteBendingDesignAll(CKurvex2D* graph);
  void WriteBendingDesignRelevant(CKurvex2D* graph);
  void WriteBendingDesignExtremum(CKurvex2D* graph);
  void WriteLongitudinalReinforcement(CKurvex2D* graph);
  void WriteShearDesignAll(CKurvex2D* graph);
  void WriteShearDesignRelevant(CKurvex2D* graph);
  void WriteShearDesignExtremum(CKurvex2D* graph);

  // The system picture (mode 0) or the load picture (mode 1) with its caption.
  void WriteSystemPicture(CKurvex2D* graph, int mode, const char* caption);

  std::vector<int> relevant;  // relevant combination indexes (0-based, ascending)
  CGrumData* data = nullptr;  // not owned
  // Folder of the pictures (private, made by the driver; a chapter called on
  // its own makes pictures only when it is set).
  std::string pictureFolder;

 private:
  // A new picture file name in the picture folder ("" without one).
  std::string NextPicture(const char* stem);
  // Draws the result curve of a selection code and inserts it with its caption.
  void WriteDiagram(CKurvex2D* graph, int selection, int mode = 2);
  double PictureWidth() const;
  // The combinations of a chapter: all, or the valid relevant ones (none without data).
  std::vector<int> Combinations(bool relevantOnly) const;
  // The per-combination body of the results, bending and shear chapters.
  void ResultsOfCombinations(CKurvex2D* graph, bool relevantOnly);
  // The deflection, shear, moment and soil pressure curves (as switched on)
  // of the results whose deflection curve has the selection code `selection`.
  void ResultDiagrams(CKurvex2D* graph, int selection);
  void BendingDesignOfCombinations(CKurvex2D* graph, bool relevantOnly);
  void ShearDesignOfCombinations(CKurvex2D* graph, bool relevantOnly);
  void Annotation(std::size_t i);
  int pictureCount_ = 0;
};

namespace grum::report {

// The report routine: what the export RtfGrum does (document, flag). The
// reinforcement chapter is stored first, then, with a non-zero flag, the
// report is written. 1 when the report was written (or not asked for), 0
// when it failed (with a message).
int RtfGrumReport(RDoc doc, int flag);

}  // namespace grum::report
