#pragma once
// Ranges in the text of fields and text views, in UTF-16 units as the system
// counts them. Ranges from delegates and callers go through these, so they
// stay within the text.

#include "platform/core/OBRange.h"

#include <cstdint>
#include <string>
#include <string_view>

// Within the text: a start past the end goes to the end, a length past it is cut.
OBRange uxClampTextRange(OBRange range, std::string_view text);
std::string uxReplaceTextRange(std::string_view text, OBRange range, std::string_view with);
std::string uxTextSubstring(std::string_view text, OBRange range);
// What a backspace takes: the selection, else the character (both halves of a pair) before it.
OBRange uxDeletionRange(std::string_view text, OBRange selection);
uint64_t uxTextLength(std::string_view text);
