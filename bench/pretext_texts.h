// Long pre-texts the pre-text benchmarks share: about 1 MB of formula lines
// with variables carried down, Symbol letters, tables and plain text; and a
// table of a given size.
#pragma once

#include <cstddef>
#include <string>

namespace grum::bench {

// Formula lines and their explanations, then a two-column table row, repeated until `bytes` are reached.
inline std::string FormulaPreText(std::size_t bytes) {
  std::string doc =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset2 "
      "Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red7\\green13\\blue255;}\r\n"
      "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 Vortext\\par\r\n";
  int i = 0;
  while (doc.size() < bytes) {
    const std::string n = std::to_string(i);
    doc += "Erl\\'e4uterung zum Abschnitt " + n + " mit etwas Text, der keine Formel ist.\\par\r\n";
    doc += "\\cf2 b" + n + " = 0,25\\par\r\n";
    doc += "h" + n + " = b" + n + "*2 = 0.000 [m]\\par\r\n";
    doc += "{\\f1 s}" + n + " = b" + n + "*h" + n + "*1000 = 0.00 [kN/m\\'b2]\\cf0\\par\r\n";
    doc += "\\trowd\\cellx2835\\cellx5670\\pard\\intbl\\cf2 A" + n + " = b" + n + "*h" + n +
           " = 0.0000\\cf0\\cell\\pard\\intbl Fl\\'e4che\\cell\\row\r\n\\pard ";
    ++i;
  }
  return doc + "}\r\n";
}

inline std::string MegabytePreText() { return FormulaPreText(std::size_t{1} << 20); }

// A table of four columns, one row after the other, until `bytes` are reached.
// The heading "Tabelle", then row i holding "Feld i", "i,25", "12,5", "kN/m"
// until `bytes` are reached (their number in `rows`), then "Ende".
inline std::string TablePreText(std::size_t bytes, int* rows = nullptr) {
  std::string doc = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\pard\\f0\\fs20 Tabelle\\par\r\n";
  int i = 0;
  while (doc.size() < bytes) {
    const std::string n = std::to_string(i++);
    doc += "\\trowd\\trgaph70\\cellx1500\\cellx3000\\cellx4500\\cellx6000\\pard\\intbl Feld " + n +
           "\\cell " + n + ",25\\cell 12,5\\cell kN/m\\cell\\row\r\n";
  }
  if (rows) *rows = i;
  return doc + "\\pard Ende\\par\r\n}\r\n";
}

}  // namespace grum::bench
