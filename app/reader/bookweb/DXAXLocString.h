#pragma once
// The reader's accessibility texts: a key's localised text in the
// "DXAccessibility" table of the book web views' resources, or none when the
// table has no text for it.
#include <optional>
#include <string>
#include <string_view>

std::optional<std::string> DXAXLocString(std::string_view key);

// Called with each key the table lacks, before none is answered: the app's
// accessibility layer reports it (and stops while checking).
using DXAXMissingStringHandler = void (*)(std::string_view key);
void DXAXSetMissingStringHandler(DXAXMissingStringHandler handler);
