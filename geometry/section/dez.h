// The cross-section library: thin-walled sections built from wall lines
// (plates given by their mid-line and thickness, with root fillets), their
// section values, and the profile databases that hold rolled sections.
//
// Units are those of the section tables: centimetres (areas cm², second
// moments cm⁴). y runs across the section, z downwards (from the top flange
// towards the bottom flange). Handles are ints; -1 means none or failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One outline drawing point (24 bytes as stored).
struct QSWdefDrawPt {
  double y = 0.0;
  double z = 0.0;
  std::int32_t kind = 0;  // 0 start, 1 line end, 2 / -2 arc centre (sense), -1 like 1
  std::int32_t pad = 0;
};
static_assert(sizeof(QSWdefDrawPt) == 24);

// General section values (17 doubles, 136 bytes).
struct QSWdefGqs {
  double A = 0;    // area
  double Ito = 0;  // torsion constant (St. Venant)
  double Itg = 0;  // torsion constant of closed cells (0 for open sections)
  double y0 = 0;   // centroid
  double z0 = 0;
  double Ayy = 0;  // second moment for bending about y: integral of z² dA (centroidal)
  double Ayz = 0;  // product of inertia: integral of y·z dA (centroidal)
  double Azz = 0;  // second moment for bending about z: integral of y² dA (centroidal)
  double Ayw = 0;  // sectorial products with the pole at the centroid: integral of y·w dA
  double Azw = 0;  //   and of z·w dA
  double Aww = 0;  // warping constant, normalised, pole at the shear centre (cm⁶)
  double phi = 0;  // angle of the principal axes (rad)
  double ym = 0;   // shear centre
  double zm = 0;
  double Byy = 0;  // elastic section modulus about y, smallest of the two fibres (cm³)
  double Bzz = 0;  // elastic section modulus about z, smallest of the two fibres (cm³)
  double Bww = 0;  // not computed (0)
};
static_assert(sizeof(QSWdefGqs) == 136);

// Special section values (the library fills 184 bytes; 152 are kept and handed out).
struct QSWdefSqs {
  std::int32_t subType = 0;  // 0 for rolled sections
  std::int32_t Ptyp = 0;     // profile type; -1 when the library fails
  double hs = 0;             // web height between the flanges' inner faces
  double ts = 0;             // web thickness
  double reserved24 = 0;
  double topLeftY = 0, topLeftZ = 0;          // outer corners of the outline's bounding box
  double topRightY = 0, topRightZ = 0;
  double bottomRightY = 0, bottomRightZ = 0;
  double reserved80 = 0;
  double bo = 0;  // top flange width
  double bottomLeftY = 0, bottomLeftZ = 0;
  double to = 0;  // top flange thickness
  double bu = 0;  // bottom flange width
  double webCentreY = 0, webCentreZ = 0;  // mid-point of the web's mid-line
  double tu = 0;                          // bottom flange thickness
  double reserved152[4] = {0, 0, 0, 0};
};
static_assert(sizeof(QSWdefSqs) == 184);
inline constexpr std::size_t kSqsKeptBytes = 152;

// Values of one thin-walled element (192 bytes).
struct QSWdefTqe {
  double y1 = 0, z1 = 0, y2 = 0, z2 = 0;  // mid-line
  double t1 = 0, t2 = 0;                  // thickness at both ends
  double length = 0;
  double A = 0;
  double It = 0;  // L·t³/3
  double reserved[11] = {};
  double radii[4] = {0, 0, 0, 0};  // sheet (fillet) radii r0 … r3
};
static_assert(sizeof(QSWdefTqe) == 192);

// Values of one thin-walled part (192 bytes).
struct QSWdefTqs {
  double A = 0;
  double perimeter = 0;   // length of all mid-lines
  double zTop = 0;        // top fibre relative to the centroid (negative)
  double zBottom = 0;     // bottom fibre relative to the centroid
  double y0 = 0;          // centroid
  double z0 = 0;
  double yLeft = 0;       // outer fibres across, relative to the centroid
  double yRight = 0;
  double Iyy = 0;         // centroidal second moments
  double Izz = 0;
  double Iyz = 0;
  double It = 0;          // torsion constant
  double ym = 0;          // shear centre
  double zm = 0;
  double Iw = 0;          // warping constant
  double reserved[9] = {};
};
static_assert(sizeof(QSWdefTqs) == 192);
static_assert(offsetof(QSWdefTqs, y0) == 32 && offsetof(QSWdefTqs, It) == 88 && offsetof(QSWdefTqs, zTop) == 16);

// A wall line: eleven 8-byte fields. kind 0 is a plate of constant or linear
// thickness; r0…r3 are the fillet radii at the start (left, right) and at the
// end (left, right) where the plate meets another plate's face. A radius
// that does not fit between the plates makes no section: the calculation
// refuses it (DEZ_PRO_GetError says why) instead of drawing a smaller one.
struct DezWLine {
  std::uint8_t kind = 0;
  std::uint8_t pad[7] = {};
  double y1 = 0, z1 = 0, y2 = 0, z2 = 0;
  double t1 = 0, t2 = 0;
  double r[4] = {0, 0, 0, 0};
};
static_assert(sizeof(DezWLine) == 88);

// What travels with a wall line besides its geometry: a group number and four
// free parameters. The calculation does not read them; they are kept, copied
// and stored with the line.
struct DezWLineParam {
  double p[4] = {0, 0, 0, 0};
};

// Profile types (Ptyp), given by the section's shape.
enum : int {
  kPtypI = 0,           // I or H: a web with a flange on each end reaching out to both sides
  kPtypChannel = 1,     // U: both flanges reach out to the same side
  kPtypAngle = 2,       // L: one flange on one end, reaching out to one side
  kPtypRectHollow = 3,  // rectangular hollow section (one rectangular cell)
  kPtypCircHollow = 4,  // circular hollow section
  kPtypTee = 5,         // T: one flange reaching out to both sides
  kPtypOther = 9,       // anything else (plates, other closed cells)
};

// ---- sections -----------------------------------------------------------------------

int DEZ_PRO_Create();
int DEZ_PRO_Init(int section, int flag);
int DEZ_PRO_Delete(int section);  // the handle on success, -1 for an unknown one
int DEZ_PRO_AddWLine(int section, DezWLine line);
int DEZ_PRO_GetnWLine(int section);
int DEZ_PRO_GetWLine(int section, int index, DezWLine* line);
int DEZ_PRO_GetWLineGroup(int section, int index);  // -1 for an unknown line
int DEZ_PRO_SetWLineGroup(int section, int index, int group);
int DEZ_PRO_GetWLineParam(int section, int index, DezWLineParam* param);
int DEZ_PRO_SetWLineParam(int section, int index, const DezWLineParam& param);
int DEZ_PRO_Move(int section, double dy, double dz);
// Computes the values; -1 for an unknown or empty section, or for one whose
// dimensions make no section (DEZ_PRO_GetError gives the reason).
int DEZ_PRO_Calculate(int section);
// The reason why the section was refused (German); 0 when there is one, else -1.
int DEZ_PRO_GetError(int section, std::string& text);
// Copies the shape of a rolled section (if any) from one section to another.
int DEZ_PRO_CopyShape(int from, int to);
// Without a buffer only the count; with one, count points are written.
int DEZ_PRO_GetDrawingPoints(int section, QSWdefDrawPt* buffer, int* count);
int DEZ_PRO_GetResultGqs(int section, QSWdefGqs* out);
int DEZ_PRO_GetResultSqs(int section, QSWdefSqs* out);
int DEZ_PRO_GetnTqs(int section);
int DEZ_PRO_GetnTqe(int section, int part);
int DEZ_PRO_GetResultTqe(int section, int part, int element, QSWdefTqe* out);
int DEZ_PRO_GetResultTqs(int section, int part, QSWdefTqs* out);
// Plastic section moduli (cm³) about y and z, from the outline; -1 when not calculated.
int DEZ_PRO_GetPlasticModuli(int section, double* wply, double* wplz);
std::size_t DEZ_PRO_Count();  // live sections (leak checks)

// ---- profile databases --------------------------------------------------------------
// A database is an XML document of folders and profiles (see docs/architecture.md).
// Modes: 0 read, 1 create when missing, 2 existing file for writing.
// A name stands for one member: a later folder or profile of a name that an
// earlier one of the same folder already has (letter case aside) is left out
// of the walk and of every lookup; opening for reading says so once.

int DEZ_DB_Open(const std::string& path, int mode);
int DEZ_DB_Close(int db);
// Walk of one folder ("" or "\A\B"): -1 ends, 0 a profile, 1 a subfolder.
int DEZ_DB_GetFirstFolderMember(int db, const std::string& folder, std::string& name);
int DEZ_DB_GetNextFolderMember(int db, std::string& name);
int DEZ_DB_GetFilePath(int db, std::string& path);
// Reads the member ("\folder\name") into the section; -1 on failure.
int DEZ_DB_GetProject(int db, const std::string& memberPath, int section);
// 0 when no profile of that name exists, else 1 and its member path.
int DEZ_DB_FindFirstMember(int db, const std::string& name, std::string& path);
int DEZ_DB_AddProject(int db, const std::string& memberPath, int section);
// Writes the section into an existing member, in its place; -1 when there is none.
int DEZ_DB_SetProject(int db, const std::string& memberPath, int section);
int DEZ_DB_DeleteProject(int db, const std::string& memberPath);
int DEZ_DB_MakeFolder(int db, const std::string& folderPath);
int DEZ_DB_Save(int db);

namespace grum::section {

// The dimensions of a rolled section as the databases keep them (mm), by type:
//   I/H (0):      h, b, tw, tf, r (root radius)
//   channel (1):  h, b, tw, tf, r (root radius), r2 (toe radius), slope of the flanges'
//                 inner faces (0 parallel; 0.08 for 8 %, tf then taken at b/2), flanges reaching to +y
//   angle (2):    h (leg along z), b (leg along y), tw = tf = t, r (root), r2 (toe)
//   RHS/SHS (3):  h, b, tw = t, r (outer corner radius), r2 (inner corner radius)
//   CHS (4):      h = outside diameter, tw = t
struct RolledDimensions {
  int type = 0;
  double h = 0, b = 0, tw = 0, tf = 0, r = 0, r2 = 0;
  double slope = 0;
};

// Adds the wall lines of a rolled I section (dimensions in mm, section in cm),
// centred on the web, top flange at the top. False for impossible dimensions.
bool AddRolledISection(int section, const RolledDimensions& d);

// Any rolled section: I sections as wall lines with fillets; the other types
// keep their exact outline (with their radii) for the solid values and their
// mid-lines as wall lines for the thin-walled ones. False, with the reason in
// `why` (German), for dimensions that make no section.
bool AddRolledSection(int section, const RolledDimensions& d, std::string* why = nullptr);

}  // namespace grum::section

// A thin-walled I (or T) section from plate dimensions, calculated and moved so
// that its centroid lies at the origin; the caller owns the handle.
int BuildThinWalledISection(double height, double webThickness, double topWidth, double topThickness,
                            double bottomWidth, double bottomThickness, double radius);
