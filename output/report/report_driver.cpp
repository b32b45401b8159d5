// The report driver: head, annotations, pre-text, the chapters by their
// switches and scope, the calculation kind, the reinforcement chapter.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "beam/data/grumdata.h"
#include "docbase/base/calculate.h"
#include "output/draw/system/system_drawing.h"
#include "output/report/report.h"
#include "output/report/picture_frame.h"
#include "output/report/report_util.h"
#include "platform/fs/fs.h"
#include "platform/kurvex/kurvex2d.h"
#include "platform/kurvex/videvude.h"
#include "platform/msg/msg.h"
#include "platform/rtf/rtf_writer.h"
#include "reinforcement/rfdata.h"

using grum::rtf::RtfText;
using namespace grum::report;

namespace {

// The off-screen drawing of the pictures, destroyed with the report.
class OffscreenDrawing {
 public:
  OffscreenDrawing() : handle_(VidevUde_Create2D(640, 480, 1)) {}
  ~OffscreenDrawing() { VidevUde_Destroy(handle_); }
  OffscreenDrawing(const OffscreenDrawing&) = delete;
  OffscreenDrawing& operator=(const OffscreenDrawing&) = delete;
  CKurvex2D* get() const { return VidevUde_GetKurvex2DPtr(handle_); }

 private:
  int handle_;
};

// Writes a stored RTF part (data attribute of "rtfFiles") into the temp
// folder and inserts it.
void InsertStoredRtf(RElem rtfFiles, const char* attr, const std::string& folder) {
  if (rtfFiles == 0 || folder.empty() || RIDOZ_GetBinDataLength(rtfFiles, attr) == 0) return;
  const std::string file = folder + "/" + attr + ".rtf";
  if (RIDOZ_LoadFileFromAttr(rtfFiles, attr, file)) RtfInsertFile(file, "", 10, 0);
  std::remove(file.c_str());
}

// Resolution of the report's drawings.
constexpr double kPictureDpi = 150.0;

// Draws the system drawing in `mode` and inserts it under its caption; the
// picture itself is rendered when the report is written.
void InsertSystemPicture(CKurvex2D* g, const CGrumData& d, int mode, const RtfText& caption, double widthCm) {
  // The drawing is shared by all pictures: each starts empty.
  g->Clear();
  g->Method34(0.0, 0.0, 0.0, 0.0);
  DrawSystem2D(d, g, mode);
  g->Method34(0.0, 0.0, 0.0, 0.0);
  // Every picture along the beam at one scale: its texts at one size.
  grum::report::FrameAlongBeam(g, grum::report::BeamLength(d));
  g->Redraw();
  RtfWriteParagraph(-3, caption);
  // Its height given, so that the writer's page model knows it now.
  const double heightCm = widthCm * g->PictureAspect();
  RtfInsertPictureLater(g->TakePngLater(kPictureDpi), widthCm, heightCm);
}

// "<file name> – <description>" of the page head (either part may be missing).
std::string PositionHeadText(RDoc doc, RElem input) {
  std::string text = std::filesystem::path(RIDOZ_GetCompleteFileName(doc)).filename().string();
  const std::string desc = input != 0 ? RIDOZ_GetString(input, "posDesc") : std::string();
  if (!desc.empty()) text += (text.empty() ? "" : " \u2013 ") + desc;
  return text;
}

}  // namespace

double CRtf_Ausgabe::PictureWidth() const {
  // A width of 0 (the default of new positions) would give the picture's own
  // size, wider than the text: the text width instead.
  return data != nullptr && data->BildBreite > 0.0 ? data->BildBreite : grum::report::kDefaultPictureWidth;
}

std::string CRtf_Ausgabe::NextPicture(const char* stem) {
  if (pictureFolder.empty()) return "";
  return fmt::format("{}/{}{}.png", pictureFolder, stem, ++pictureCount_);
}

void CRtf_Ausgabe::Annotation(std::size_t i) {
  if (data == nullptr || i >= data->Anmerkungen.size() || data->Anmerkungen[i].empty()) return;
  RtfWriteParagraph(0, "");
  RtfWriteParagraph(0, RtfText(data->Anmerkungen[i]));
}

void CRtf_Ausgabe::WriteSystemPicture(CKurvex2D* g, int mode, const char* caption) {
  if (g == nullptr || data == nullptr) return;
  if (NextPicture("Bild").empty()) return;
  InsertSystemPicture(g, *data, mode, RtfText(Tr(caption)), PictureWidth());
}

void CRtf_Ausgabe::WriteDiagram(CKurvex2D* g, int selection, int mode) {
  if (g == nullptr || data == nullptr) return;
  if (NextPicture("Bild").empty()) return;
  std::string caption;
  data->BuildResultCurve(selection, caption);
  data->CloseResultCurve();
  // A curve with nothing to draw (all values zero, no beam) would give a
  // picture of the axis cross alone: left out.
  CResultCurve probe;
  if (!PrepareResultCurve(*data, mode, probe)) return;
  InsertSystemPicture(g, *data, mode, RtfText(data->ErgebnisText), PictureWidth());
}

bool CRtf_Ausgabe::WriteRtfDocument(RDoc doc) {
  if (data == nullptr) return false;
  // Beside the position, or the staged file of a run that puts it there
  // only after the position is saved.
  const std::string target = grum::docbase::ReportTarget(doc);
  if (target.empty()) {
    MessageBox("Die Position hat keinen Dateinamen; der Bericht kann nicht geschrieben werden.", "GRUM",
               MB_OK | MB_ICONERROR);
    return false;
  }
  // A writer of its own: the report is kept in memory and written atomically
  // at the end; an error on the way forgets it.
  grum::rtf::RtfWriter writer;
  grum::rtf::ScopedRtfWriter scoped(&writer);
  grum::fs::ScopedTempFolder temp("grum-report-");
  pictureFolder = temp.path();
  pictureCount_ = 0;
  if (temp.path().empty())
    MessageBox("Kein temporärer Ordner für die Bilder des Berichts; er wird ohne Bilder geschrieben.", "GRUM",
               MB_OK | MB_ICONWARNING);

  CGrumData& d = *data;
  RtfInitialize();
  RtfSetOutputFile(target);
  const RElem root = RIDOZ_GetRootElement(doc);
  const std::string name = "TK-" + RIDOZ_GetString(root, "progname");
  const std::string version = "V " + grum::rtf::FormatFixed(RIDOZ_GetDouble(root, "version"), 2);
  const std::string title = Tr("Elastisch gebetteter Balken");
  int page = 1;
  std::string options;
  const RElem input = RIDOZ_FindFirstChild(root, "input");
  // Every page names its position: the file and its description.
  const std::string position = PositionHeadText(doc, input);
  if (input != 0 && RIDOZ_FindNextChild(input, "input") == 0) {
    page = RIDOZ_GetInt(input, "nPage");
    options = grum::rtf::MakeRtfOptions({"Name=" + name, "Titel=" + title, "Version=" + version,
                                         "@P=" + position, "@T=" + RIDOZ_GetString(input, "freeText")});
  } else {
    options = grum::rtf::MakeRtfOptions({"Name=" + name, "Titel=" + title, "Version=" + version, "@P=" + position});
  }
  // The combination generator gets the position's user variables.
  if (root != 0) {
    const RElem tmp = RIDOZ_AddChildElement(root, "TMP");
    d.lkData.WriteXML(tmp);
    RIDOZ_DeleteElement(tmp);
  }
  if (!RtfBeginDocument("", 0, 1, page, options)) return false;
  try {
    const RElem rtfFiles = RIDOZ_FindFirstChild(root, "rtfFiles");
    Annotation(0);
    InsertStoredRtf(rtfFiles, "vardef", temp.path());
    OffscreenDrawing drawing;
    CKurvex2D* g = drawing.get();

    if (d.graf_System || d.num_System || d.graf_Querschnitt || d.num_Quer || d.num_Mate) {
      Annotation(1);
      Annotation(2);
      RtfWriteParagraph(-2, RtfText(Tr("Systembeschreibung")));
      if (d.graf_System) WriteSystemPicture(g, 0, "Systemansicht XZ-Ebene");
      if (d.num_System) WriteSystemParameters();
      if (d.graf_Querschnitt) WriteSectionPictures(g);
      if (d.num_Quer) WriteSectionDimensions();
      if (d.num_Mate) WriteMaterials();
    }
    if (d.graf_Lasten || d.num_Last) {
      Annotation(4);
      RtfWriteParagraph(-2, RtfText(Tr("Belastungen")));
      if (d.graf_Lasten) WriteSystemPicture(g, 1, "Belastung Ansicht XZ-Ebene");
      if (d.num_Last) WriteLoads();
    }
    CollectRelevantCombinations();
    Annotation(5);
    if (d.Bettung.BettungsID == 2) {
      RtfWriteParagraph(2, RtfText(Tr("Berechnungsart   n i c h t l i n e a r")));
      RtfWriteParagraph(0, RtfText(Tr("Bei Auftreten werden Flächenzugfedern iterativ ausgeschlossen")));
    } else {
      RtfWriteParagraph(2, RtfText(Tr("Berechnungsart   l i n e a r")));
    }
    if (d.graf_Auflager || d.num_Auflager) WriteSupportReactions(g);
    // The result tables and the design run over the combinations: without
    // one nothing was combined or designed, which the report says instead of
    // showing zeros.
    const bool combined = d.maxLK >= 1;
    // Without material the design never ran: its columns hold no steel.
    // Without a combination of a design situation no extreme was fed: zeros
    // would read as no steel needed.
    const bool designCombination = d.HasDesignCombination();
    const bool designed = combined && designCombination && d.designFailed != CGrumData::kNothingDesigned;
    // Soil pressure alone shows nothing on a beam without bedding.
    if (d.graf_Verform || d.graf_M || (d.graf_Press && Bedded(d)) || d.graf_Q || d.num_VSP) {
      RtfWriteParagraph(2, RtfText(Tr(Bedded(d) ? "Schnittgrößen, Verformungen und Bodenpressungen"
                                                : "Schnittgrößen und Verformungen")));
      if (!combined)
        RtfWriteParagraph(0, RtfText(Tr("keine Lastkombinationen: keine Extremwerte")));
      else if (d.Typ == 0) WriteResultsExtremum(g);
      else if (d.Typ == 1) WriteResultsRelevant(g);
      else if (d.Typ == 2) WriteResultsAll(g);
    }
    if (!designed && (d.graf_Aso || d.graf_Asu || d.num_BiegeBem || d.graf_Ass || d.num_SchubBem)) {
      RtfWriteParagraph(2, RtfText(Tr("Bemessung")));
      RtfWriteParagraph(0, RtfText(Tr(!combined            ? "keine Lastkombinationen: keine Bemessung"
                                      : !designCombination ? "keine Lastkombination \"Ed\" oder \"Ed,A\": keine Bemessung"
                                                           : "keine Bemessung (siehe Meldungen der Berechnung)")));
    }
    if (designed && (d.graf_Aso || d.graf_Asu || d.num_BiegeBem)) {
      RtfWriteParagraph(2, RtfText(Tr("Biegebemessung")));
      if (d.Typ == 0) WriteBendingDesignExtremum(g);
      else if (d.Typ == 1) WriteBendingDesignRelevant(g);
      else if (d.Typ == 2) WriteBendingDesignAll(g);
      if (d.Typ >= 0 && d.Typ <= 2) WriteLongitudinalReinforcement(g);
    }
    if (designed && (d.graf_Ass || d.num_SchubBem)) {
      RtfWriteParagraph(2, RtfText(Tr("Schubbemessung")));
      if (d.Typ == 0) WriteShearDesignExtremum(g);
      else if (d.Typ == 1) WriteShearDesignRelevant(g);
      else if (d.Typ == 2) WriteShearDesignAll(g);
    }
    // The reinforcement chapter that the report routine stored before.
    const CRFData& rf = d.rfData;
    if (rf.bSeparateFile == 0 && (rf.bOutputGraphic != 0 || rf.bOutputTable != 0))
      InsertStoredRtf(rtfFiles, "RFData", temp.path());
  } catch (...) {
    RtfInitialize();  // forgets the unfinished document: no half file
    pictureFolder.clear();
    throw;
  }
  pictureFolder.clear();
  return RtfEndDocument(0);
}

namespace grum::report {

int RtfGrumReport(RDoc doc, int flag) {
  try {
    const RElem root = RIDOZ_GetRootElement(doc);
    const RElem input = RIDOZ_FindFirstChild(root, "input");
    // The reinforcement chapter first, whatever the flag: it also writes the
    // provided curves back, and stores the chapter under "rtfFiles"/"RFData"
    // (or beside the position), where the driver inserts it.
    if (const RElem rf = input != 0 ? RIDOZ_FindFirstChild(input, "rfData") : 0; rf != 0) CRFData::WriteRtf(rf, 1);
    auto data = std::make_unique<CGrumData>();
    data->SetDefaults();
    // Only what the switched-on chapters show.
    data->ReadForReport(doc);
    if (flag == 0) return 1;
    CRtf_Ausgabe report;
    report.data = data.get();
    if (report.WriteRtfDocument(doc)) return 1;
    MessageBox("Der Bericht konnte nicht geschrieben werden.", "GRUM", MB_OK | MB_ICONERROR);
  } catch (const std::exception& ex) {
    MessageBox(std::string("Der Bericht konnte nicht geschrieben werden: ") + ex.what(), "GRUM",
               MB_OK | MB_ICONERROR);
  } catch (...) {
    MessageBox("Der Bericht konnte nicht geschrieben werden.", "GRUM", MB_OK | MB_ICONERROR);
  }
  return 0;
}

}  // namespace grum::report
