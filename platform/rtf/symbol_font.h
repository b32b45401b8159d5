// The signs the Symbol font draws, by code, and the rewrite of an RTF text's
// Symbol-font characters into Unicode characters ("\uN" with the old byte as
// the fallback), so that a reader without that font (or one that maps its
// codes to nothing) still shows α, β, ∅ …
#pragma once

#include <string>
#include <string_view>

namespace grum::rtf {

// The Unicode sign of a Symbol-font code; a code without a sign of its own
// (digits, blanks, brackets …) stands for itself. The sans-serif ® © ™
// (0xE2 … 0xE4) give private-use codes U+F0E2 … U+F0E4, so that every sign
// maps back to its own code.
char32_t SymbolFontToUnicode(unsigned char code);

// The text with every character written in a Symbol font (charset 2 or named
// "Symbol") as "\uN" followed by its old form, inside "{\uc1 …}". Groups that
// are data (the header's tables, "\*" destinations, pictures, objects) stay
// as they are, and so do the comment marks "/*" and "*/".
std::string SymbolTextAsUnicode(std::string_view rtf);

}  // namespace grum::rtf
