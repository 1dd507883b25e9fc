#pragma once
// Keys of the search index's prefix tree, and the case-insensitive order of its reference ids and CFIs.

#include <string>
#include <string_view>

// "createQueryString": the string lowercased, as UTF-16 units, followed by one 0 unit.
std::u16string createQueryString(std::string_view s);

// Whether a comes before b ignoring case, exactly as obCaseInsensitiveCompare orders them. Reference ids and CFIs
// are ASCII, whose folding is lowercasing A to Z, so two ASCII strings are compared directly: sorts of thousands of
// them per query need no per-character folding.
bool obCaseInsensitiveLess(std::string_view a, std::string_view b);
