// The design along the beam: after the envelopes are complete, every section
// point of every bar part is designed for every load combination and the
// required reinforcement is written into the envelope buffer.
//
// The section goes to the concrete design library as one section record held
// in memory; no file is written.
#pragma once

#include <string>
#include <vector>

class CGrumData;

namespace grum::concrete {
class MaterialCatalog;
class MessageCollector;
class RecordStream;
}  // namespace grum::concrete

namespace grum::beam {

// The whole design step with the materials of the suite's material database.
// Leaves the design components of the envelope buffer as they are when the
// position has nothing to design or its materials cannot be found (then with a
// message).
void DesignSections(CGrumData& data);
// The same with the materials of `db`.
void DesignSections(CGrumData& data, const grum::concrete::MaterialCatalog& db);

namespace design {

// Component 16 of a combination row keeps the suspension reinforcement of a
// turned T-section (cm², the hanger steel for the load hung from the bottom
// flange), which is not part of the stirrups per metre of component 8.
inline constexpr int kSuspensionComponent = 16;
// Component 17 of a combination row keeps the strut angle θ (degrees) the
// shear design used, which the code may have limited; 0 where no shear design ran.
inline constexpr int kStrutAngleComponent = 17;

// The dimension record of a section (cm and degrees): web width b, height h,
// flange width bf and thickness hf (T-sections, else 0), strut angle θ, d2, d1.
struct SectionDims {
  double b = 0, h = 0, bf = 0, hf = 0, theta = 0, d2 = 0, d1 = 0;
};

// The section of field `field` at x (m from the field's start): b, h, bf and hf
// interpolated between the field's start and end values; a T-section whose bf
// equals b gets bf = b + 2.
SectionDims FillSectionRecord(int field, bool tSection, const CGrumData& data, double x);

// The library code of a beam design code (the beam's code plus one); -1 for a
// code without a material list.
int LibraryCode(int beamNorm);

// The range of cot θ the shear design of the beam's code takes (EN 1992-1-1
// 6.2.3 (2) and the national annexes, DIN 1045-1 10.3.4 (3)); false for a
// code that keeps none.
bool CotThetaRange(int beamNorm, double& lo, double& hi);

// Writes the section record in the beam's layout. θ is clamped to 1..89° (and
// written back into `dims`); a cot θ outside the range of the code is replaced
// with a message that `messages` shows once per calculation. aA and aB receive
// the initial areas of the lower and upper groups. The record always has its
// flange at the top; a turned section (flange at the bottom) is designed with
// the forces turned over, so its record's upper group is the beam's bottom
// face and takes d1, the lower group d2.
bool WriteSectionRecord(const CGrumData& data, grum::concrete::RecordStream& out, SectionDims& dims, bool tSection,
                        bool turned, bool slabShear, double& aA, double& aB,
                        grum::concrete::MessageCollector& messages);

// Minimum reinforcement of section point p (top face into Werto, bottom face
// into Wertu), from the design extremes of the point; a face's minimum takes
// the width of its own tension zone.
void ComputeMinimumReinforcement(CGrumData& data, int point, bool tSection, bool turned, double fctm, double fyk,
                                 const SectionDims& dims);

// The largest longitudinal reinforcement a design code allows, as shares of
// the concrete area: per face (tension or compression steel) and in total;
// 0 where the code sets no such limit.
struct MaxReinforcementRule {
  double perFace = 0.0;
  double total = 0.0;
  const char* clause = "";  // where the code says so
};
MaxReinforcementRule MaxReinforcement(int beamNorm);

// The concrete area (cm²) of every section point of the beam, in envelope
// point order (as the design walks the parts); 0 where the data has no section.
std::vector<double> ConcreteAreas(const CGrumData& data);

// Which limits of the rule the required areas `top` and `bottom` (cm²) of a
// section with the concrete area `Ac` (cm²) exceed. NaN areas (not
// designable) exceed nothing.
struct MaxReinforcementCheck {
  bool top = false, bottom = false, total = false;
  bool any() const { return top || bottom || total; }
};
MaxReinforcementCheck CheckMaxReinforcement(const MaxReinforcementRule& rule, double top, double bottom, double Ac);

// What exceeds the rule at a section with the required areas `top` and
// `bottom` (cm²) and the concrete area `Ac` (cm²): "" when nothing does, else
// e.g. "oben 4.47 %, unten 4.47 %" or "gesamt 8.94 %". NaN areas (not
// designable) exceed nothing.
std::string MaxReinforcementExceeded(const MaxReinforcementRule& rule, double top, double bottom, double Ac);

// The sentence that names the rule: "As,max = 0.04 Ac je Seite (EN 1992-1-1 9.2.1.1(3))".
std::string MaxReinforcementText(const MaxReinforcementRule& rule);

}  // namespace design
}  // namespace grum::beam
