#pragma once
// Small string operations of the import utilities: a prefix test, a test for
// whitespace in a URL's host, and replacing substrings, once or all, optionally
// leaving occurrences preceded by an escape string. Ranges are byte ranges.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Text set in a symbol font, as its own code points (0x20 to 0xFF) or moved into the
// private use area (U+F020 to U+F0FF), made into the Unicode characters that show the
// same symbols where the family has a table; the text itself when nothing changed.
std::string stringByFixingCharactersWithLatinFontFamilyName_symbolFontFamilyName(const std::string& text,
                                                                                   std::string_view latinFamily,
                                                                                   std::string_view symbolFamily);

// YES when `prefix` is not empty and the text begins with it.
bool startsWithString(std::string_view text, std::string_view prefix);
bool doesURLHostContainWhitespace(std::string_view url);

using QCByteRange = std::pair<size_t, size_t>;  // location, length

// The first occurrence within the range replaced (deleted for an empty replacement); NO when none.
bool replaceSubstr_with_range(std::string& text, std::string_view substring, std::string_view replacement, QCByteRange range);
bool replaceSubstr_with(std::string& text, std::string_view substring, std::string_view replacement);
// Every occurrence from the first in the range on (later searches run to the end). An
// occurrence just after `escape` loses its first byte; one of a single byte stops the whole.
void replaceAllSubstr_with_escStr_range(std::string& text, std::string_view substring, std::string_view replacement,
                                        std::string_view escape, QCByteRange range);
void replaceAllSubstr_with(std::string& text, std::string_view substring, std::string_view replacement);
void replaceAllSubstr_with_escStr(std::string& text, std::string_view substring, std::string_view replacement,
                                  std::string_view escape);
void replaceAllSubstr_with_range(std::string& text, std::string_view substring, std::string_view replacement, QCByteRange range);
