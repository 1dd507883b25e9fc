#pragma once
// The text ruler's marker types: tabs 0–3, indents 4–6 and the bullet indent 7,
// each with the key of its spoken name and the way its model value (an offset
// from the column's left edge, or from its right edge for the right indent)
// becomes a position on the ruler. Other types have no name and sit at 0.
#include <cstdint>
#include <string_view>

// Empty for a type without a name.
std::string_view rvaxRulerMarkerLabelKey(uint32_t type);
double rvaxRulerMarkerRulerValue(uint32_t type, double modelValue, double columnLeft, double columnRight);
