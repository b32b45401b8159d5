// The chapter "Belastungen": one table per load kind and the generated
// load combinations.
#include "beam/data/grumdata.h"
#include "output/report/report.h"
#include "output/report/report_util.h"

using grum::rtf::RtfText;
using namespace grum::report;

namespace {

// The node column: the stored node index plus one; a node outside the beam "-".
// A point load may stand on the end node, as the calculation takes it.
void NodeCell(const CGrumData& d, const CLoad& l) {
  const bool onBeam = l.node >= 0 && (l.node < d.FieldCount() || (l.ltype == 10 && l.node == d.FieldCount()));
  IntCellOr(onBeam, l.node + 1);
}

void Begin(std::initializer_list<double> widths, const std::vector<std::string>& header,
           const std::vector<std::string>& units) {
  RtfBeginTable(widths);
  RtfSetHeaderRows(1);
  for (const std::string& t : header) {
    // "{\f2 g}" is RTF of the program; everything else is plain.
    if (t.rfind("{\\", 0) == 0) RtfTextCell(RtfText::Rtf(t));
    else RtfTextCell(RtfText(t));
  }
  for (const std::string& t : units) RtfTextCell(RtfText(t));
  RtfSetHeaderRows(0);
}

}  // namespace

void CRtf_Ausgabe::WriteLoads() {
  if (data == nullptr) return;
  const CGrumData& d = *data;
  RtfWriteParagraph(-3, RtfText(Tr("Belastungsdaten ")));

  auto table = [&](int ltype, auto begin, auto row) {
    bool open = false;
    for (const CLoad& l : d.Lasten) {
      if (l.ltype != ltype) continue;
      if (!open) begin();
      open = true;
      row(l);
    }
    if (open) EndTable();
  };

  bool gammaOk = false;
  const double gamma = ConcreteSpecificWeight(d, &gammaOk);
  table(
      11,
      [] { Begin({3.0, 1.0, 2.0, 2.0}, {Tr("Lastart"), TrN("LF", 3), Tr("Text"), "{\\f2\\u947\\'67}"}, {" ", " ", " ", "[kN/m³]"}); },
      [&](const CLoad& l) {
        RtfTextCell(RtfText(Tr("Eigengewicht")));
        RtfIntCell("@0", l.lc);
        RtfTextCell(RtfText(l.desc));
        if (gammaOk) RtfFloatCell("@2", static_cast<float>(gamma));
        else RtfTextCell("-");
      });
  const std::vector<std::string> head = {TrN("Lastart", 10), TrN("LF", 3), TrN("Text", 6), TrN("Knoten", 6),
                                         TrN("dx", 3), TrN("Länge", 6)};
  auto headWith = [&](std::initializer_list<std::string> more) {
    std::vector<std::string> h = head;
    h.insert(h.end(), more);
    return h;
  };
  auto common = [&](const CLoad& l, const char* kind) {
    RtfTextCell(RtfText(Tr(kind)));
    RtfIntCell("@0", l.lc);
    RtfTextCell(RtfText(l.desc));
    NodeCell(d, l);
    RtfDoubleCell("@2", l.offset.GetValue());
    RtfDoubleCell("@2", l.length.GetValue());
  };
  table(
      0,
      [&] {
        Begin({3.0, 1.0, 2.0, 2.0, 2.0, 2.0, 2.0}, headWith({TrN("p", 3)}),
              {" ", " ", " ", TrN("Nr.", 3), "[m]", "[m]", "[kN/m]"});
      },
      [&](const CLoad& l) {
        common(l, "Gleichlast");
        RtfDoubleCell("@2", l.val0.GetValue());
      });
  table(
      1,
      [&] {
        // Line loads in kN/m at both ends.
        Begin({3.0, 1.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0}, headWith({TrN("P Anfang", 8), TrN("P Ende", 8)}),
              {" ", " ", " ", TrN("Nr.", 3), "[m]", "[m]", "[kN/m]", "[kN/m]"});
      },
      [&](const CLoad& l) {
        common(l, "Trapezlast");
        RtfDoubleCell("@2", l.val0.GetValue());
        RtfDoubleCell("@2", l.val1.GetValue());
      });
  table(
      10,
      [&] {
        Begin({3.0, 1.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0}, headWith({TrN("Pz", 3), TrN("My", 3)}),
              {" ", " ", " ", TrN("Nr.", 3), "[m]", "[m]", "[kN]", "[kNm]"});
      },
      [&](const CLoad& l) {
        common(l, "Einzellast/Moment");
        RtfDoubleCell("@2", l.val0.GetValue());
        RtfDoubleCell("@2", l.val1.GetValue());
      });

  RtfWriteParagraph(3, RtfText(Tr("Lastkollektive")));
  RtfBeginTable({2.5, 4.0, 9.5});
  RtfSetHeaderRows(1);
  for (const char* t : {"Kollektivnr.", "Nachweis", "Bildungskriterium"}) RtfTextCell(RtfText(Tr(t)));
  RtfSetHeaderRows(0);
  for (std::size_t e = 0; e < d.lkData.results.size(); ++e) {
    RtfIntCell("@0", static_cast<int>(e) + 1);
    RtfTextCell(RtfText(d.lkData.results[e].art));
    RtfTextCell(RtfText(d.lkData.results[e].regel));
  }
  EndTable();
  if (const std::string note = d.LoadCasesInNoCombinationNote(); !note.empty()) RtfWriteParagraph(0, RtfText(note));
}
