#pragma once
// Keys of the search index's prefix tree.

#include <string>
#include <string_view>

// "createQueryString": the string lowercased, as UTF-16 units, followed by one 0 unit.
std::u16string createQueryString(std::string_view s);
