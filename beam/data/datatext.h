// User texts of the beam's data and the helpers that translate and format
// them. Every text here is the German source text; LOC_Translate replaces it
// at run time (context "ZEP Eingabe", module "pendix_i_grum", section as given).
#pragma once

#include <string>
#include <string_view>

namespace grum::beam::data {

inline constexpr const char* kContext = "ZEP Eingabe";
inline constexpr const char* kModule = "pendix_i_grum";
inline constexpr const char* kSectionData = "CGrumData";
inline constexpr const char* kSectionBettung = "CBettung";

// Translated with the data's keys and the given section.
std::string Tr(std::string_view section, std::string_view german);
// The translation of `format` (section `section`), formatted with the arguments.
std::string TrFormat(std::string_view section, const char* format, ...);
// Shows a message box with an OK button (never blocks).
void Show(const std::string& text);

namespace text {
// CBettung
inline constexpr const char* kBettungNotUnique = "Kein eindeutiger 'Bettung' - Knoten!";
inline constexpr const char* kKsFailed = "Umrechnung nicht möglich. Bettungsziffer wird auf 1000.0 kN/m³ gesetzt.";
inline constexpr const char* kNoLoadCases = "Bitte zuerst im Kapitel Belastung Lastfälle definieren.";
inline constexpr const char* kAssignLoadCases = "Bitte allen Lastfällen eine Einwirkung zuordnen.";

// CGrumData, reading a position
inline constexpr const char* kFieldNrSkipped =
    "Feld mit der Nummer %d liegt außerhalb von -1 bis %d und wird übersprungen.";
inline constexpr const char* kFieldTwice =
    "Feld mit der Nummer %d (oder sein Querschnitt oder Lager) steht mehrfach in der Datei.";
inline constexpr const char* kLoadTwice = "Die Last '%s' steht mehrfach in der Datei.";
inline constexpr const char* kFieldWithoutNr = "Ein Feld ohne Nummer ('fieldNr') wird übersprungen.";
inline constexpr const char* kLoadsBeyondCount =
    "%d Lasten stehen hinter der Anzahl 'numOfLoads' = %d (die erste ist 'load_%d') und werden nicht gelesen.";
inline constexpr const char* kBeddingTwice =
    "Die Bettung steht mehrfach in der Datei ('Bettung' oder 'BettungsDaten') und wird nicht gelesen.";
inline constexpr const char* kElementTwice =
    "'%s' steht mehrfach in der Datei; gelesen wird nur das erste.";
inline constexpr const char* kCountClamped = "'%s' = %d liegt außerhalb von 0 bis %d und wird auf %d begrenzt.";
inline constexpr const char* kInputCut =
    "Die Eingabe überschreitet Grenzen des Programms und konnte nicht vollständig gelesen werden; die Position "
    "wird nicht berechnet, damit keine Eingabe verloren geht.";
inline constexpr const char* kPartsClamped =
    "Stabteilung %d liegt außerhalb von 0 bis %d und wird begrenzt.";
inline constexpr const char* kEnvelopeLength =
    "Die gespeicherten Ergebnisdaten haben %lld Bytes statt %lld: sie sind beschädigt und werden nicht verwendet; "
    "die Position wird neu berechnet.";
inline constexpr const char* kEnvelopeMissing =
    "Die gespeicherten Ergebnisdaten fehlen: die Ergebnisse werden nicht verwendet; die Position wird neu berechnet.";
inline constexpr const char* kCurveLength =
    "Die gespeicherte Ergebniskurve \"%s\" hat %lld Bytes statt %lld: die Ergebnisse sind beschädigt und werden "
    "nicht verwendet; die Position wird neu berechnet.";
inline constexpr const char* kResultsOfStiffBedding =
    "Bettungsabschnitt %d: Die Bettungsziffer %s kN/m³ ist größer als %.0f kN/m³; die gespeicherten Ergebnisse "
    "werden nicht verwendet.";
inline constexpr const char* kEnvelopeTooLarge =
    "Die gespeicherten Ergebnisdaten (%d Punkte, %d Kombinationen) sind zu umfangreich und werden nicht gelesen.";

// CGrumData, combination rules
inline constexpr const char* kCombinationName = "Lastkombination %d";
inline constexpr const char* kCombinationNoName = "Lastkombination";

inline constexpr const char* kCaseInNoCombination =
    "Lastfall %d ist in keiner Lastkombination enthalten: er wird berechnet, geht aber in keine Extremwerte und "
    "keine Bemessung ein.";
inline constexpr const char* kCasesInNoCombination =
    "Die Lastfälle %s sind in keiner Lastkombination enthalten: sie werden berechnet, gehen aber in keine "
    "Extremwerte und keine Bemessung ein.";

// More combinations than a calculation holds (the action dialog forms no more).
inline constexpr const char* kTooManyCombinations =
    "Die Position enthält %d Lastkombinationen; die Berechnung kann höchstens %d aufnehmen. Bitte die "
    "Einwirkungskombinationen neu bilden (Seite \"Belastung\", \"Einwirkungskombinationen bilden\"). Weniger "
    "Kombinationen ergeben sich, wenn Lastfälle, die stets zusammen wirken, einer Einwirkung zugeordnet werden oder "
    "sich ausschließende Einwirkungen eine Alternativgruppe bilden.";

// CGrumData, the combination code a calculation writes
inline constexpr const char* kCodesDisagree =
    "Die Bemessungsnorm %s verlangt Lastkombinationen nach %s; die Position nennt %s. Die Lastkombinationen "
    "werden nach %s gerechnet.";
inline constexpr const char* kCombinationsFormedAnew =
    "Die Lastkombinationen waren nach %s gebildet; sie wurden nach %s neu gebildet (%d Lastkombinationen).";
inline constexpr const char* kCombinationsFormedAnewFactors =
    "Die Lastkombinationen waren mit anderen Beiwerten gebildet, als %s sie vorgibt; sie wurden neu gebildet (%d "
    "Lastkombinationen).";
inline constexpr const char* kManualCombinationsOfOtherCode =
    "Die von Hand geänderten Lastkombinationen sind nach %s gebildet, die Bemessungsnorm %s verlangt %s. Bitte "
    "die Einwirkungskombinationen neu bilden (Seite \"Belastung\", \"Einwirkungskombinationen bilden\").";
inline constexpr const char* kCombinationCodeChanged =
    "Die Lastkombinationen waren nach %s (%d) gespeichert und werden nach %s (%d) gerechnet (Kopfdaten "
    "\"lknorm\" %d); die Beiwerte werden ersetzt:";
inline constexpr const char* kCombinationCodeChangedSameFactors =
    "Die Lastkombinationen waren nach %s (%d) gespeichert und werden nach %s (%d) gerechnet (Kopfdaten "
    "\"lknorm\" %d); die Beiwerte bleiben dieselben.";
inline constexpr const char* kCombinationFactorsChanged =
    "Die gespeicherten Beiwerte der Lastkombinationen weichen von denen nach %s (%d) ab und werden ersetzt:";

// CGrumData, dragging in the drawing
inline constexpr const char* kDragFormulaLength =
    "Die Länge von Feld %d ist als Formel \"%s\" eingegeben und wird beim Verschieben nicht geändert.";
inline constexpr const char* kDragFormulaOffset =
    "Der Abstand von Last %d ist als Formel \"%s\" eingegeben und wird beim Verschieben nicht geändert.";

// Result curves written with the results
inline constexpr const char* kTitleBending = "Biegebewehrung (erforderlich)";
inline constexpr const char* kTitleShear = "Schubbewehrung (erforderlich)";
inline constexpr const char* kTitleTopProvided = "Biegebewehrung (Oben vorhanden)";
inline constexpr const char* kTitleBottomProvided = "Biegebewehrung (Unten vorhanden)";
inline constexpr const char* kTitleShearProvided = "Schubbewehrung (Vorhanden)";

// Variables of the field lengths
inline constexpr const char* kSystem = "System";
inline constexpr const char* kFieldLength = "Länge Feld ";
inline constexpr const char* kTotalLength = "Gesamtlänge";
inline constexpr const char* kSectionDepth = "Querschnittshöhe Feld 1";

// CSupport (shown untranslated)
inline constexpr const char* kGetValueByIdx = "CSupport::GetValueByIdx: Wrong idx!";
inline constexpr const char* kGetSpringDataByIdx = "CSupport::GetSpringDataByIdx: Wrong idx!";
inline constexpr const char* kSetSpringDataByIdx = "CSupport::SetSpringDataByIdx: Wrong idx!";
}  // namespace text

}  // namespace grum::beam::data
