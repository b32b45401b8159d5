// Small writers for steel parts and documents through the RTF writer:
// material, connection and anchor lines, an internal-forces table, number
// cells sized to their column, and the start of a document with its headings.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace grum::concrete {

// Headings of a position number (first, second, third; unset ones are " ").
void PositionHeadings(int positionNumber, std::string& first, std::string& second, std::string& third);

// Opens "<base>.rtf" with the headings block ("@P", "@A", "@x", "nologo",
// "@u", "@v", "@w"). First page = page, 1 for a negative page. 0 when the
// document is open; 1 after "W Bitte erst Word Schließen!" when the writer
// refuses.
int StartDocumentWithHeadings(const std::string& baseName, int page, int flags, int positionNumber,
                              const std::string& position, const std::string& project, const std::string& third);
// Opens "<base>.rtf" with project and position from the writer's settings
// ("Projekt", "Position"), or else from the path (NameFromPath modes 1 and 0).
int StartDocumentFromPath(const std::string& baseName, int page, const std::string& path);
int StartDocumentFromPathNoLogo(const std::string& baseName, int page, const std::string& path);

// Mode 0: the text after the last '\' (or '/'); other modes: the text between
// the last two. 1, or 0 with an empty text when the path lacks them.
int NameFromPath(const std::string& path, std::string& out, int mode);

// "Beton: … mit βR … γB … ⇒ zul σB …" for a grade of the concrete grade table.
void WriteConcreteLine(int row, int table, double gammaB);
// "Stahl: … mit fyk … γM … ⇒ fyd …" for a structural steel grade.
void WriteSteelLine(int row, int table, double gammaM);

// An anchor (kind < 0) or a connection line. typeValue < 4 gives the short
// connection form.
struct AnchorLineData {
  std::string name;
  int typeValue = 0;
  double dd = 0.0;   // mm
  double D = 0.0;    // mm
  double FV = 0.0;   // kN
  double ZRd = 0.0;  // kN
};
void WriteAnchorLine(int kind, const AnchorLineData& data);
// The same for a bolt of the anchor table (GetAnchorData: size row, property
// class row); a connection's kind is its type value. -1 and no line for a
// bolt the table does not hold, else 0.
int WriteAnchorLine(int kind, int sizeRow, int type);

// Permissible shear force of a steel section (kN) for a shear force in the
// plane of its depth: the plastic shear resistance of EN 1993-1-1 6.2.6 (6.18),
// Vpl,Rd = Av·fy/(√3·γM), with the shear area of 6.2.6(3):
//   0 solid rectangle b x h: Av = A;
//   1 rolled I or H: Av = A − 2·b·tf + (tw + 2r)·tf, at least hw·tw (η = 1);
//   2 welded I: Av = hw·tw (η = 1), hw = h − 2·tf;
//   3 rectangular hollow of uniform thickness tw: Av = A·h/(b + h);
//   4 circular hollow, outer diameter h, wall tw: Av = 2A/π.
// Dimensions in cm, fy in kN/cm². 0 for another kind or dimensions that give
// no section. The trace gets the web height, Av and the first moment of half
// the section ("h1, A, Sa"), "Vpld" and "zul_Q".
struct SteelSectionDims {
  double h = 0, b = 0, tw = 0, tf = 0, r = 0;
};
class CTrace;
double SteelSectionShear(int kind, const SteelSectionDims& d, double fy, double gammaM, CTrace* trace = nullptr);

// One load case of the internal-forces table: N, Vy, Vz, My, Mz, MT (kN, kNcm).
struct LoadCaseForces {
  int number = 0;
  std::string name;
  std::array<double, 6> values{};
};
// "Schnittgrößen " and the table; columns present where their flag is set;
// unitFlag 1 gives moments in kNm.
void WriteInternalForcesTable(const std::array<int, 6>& columns, int unitFlag,
                              const std::vector<LoadCaseForces>& loadCases);

// Decimals that fit `value` in a column of widthCm at 0.2 cm per character.
int NumberCellDecimals(double widthCm, double value);
void WriteNumberCell(double widthCm, double value);
void WriteBlankParagraphs(int n);
void ShowMessageText(const std::string& text);

}  // namespace grum::concrete
