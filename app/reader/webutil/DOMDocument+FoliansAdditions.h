#pragma once
// A document's writing mode: the body's, unless the layout fix-ups hoisted
// the writing mode of the body's only child onto it.
#include <optional>
#include <string>
#include <string_view>

class DOMDocument;

inline constexpr std::string_view FLHoistWritingModeAttribute = "__folians_hoist_writing_mode";

std::optional<std::string> flWritingMode(const DOMDocument* document);
bool isVertical(const DOMDocument* document);
