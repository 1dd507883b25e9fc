#pragma once
// The reader's accessibility texts: a key's localised text in the
// "DXAccessibility" table of the book web views' resources, or none when the
// table has no text for it.
#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> DXAXLocString(std::string_view key);
