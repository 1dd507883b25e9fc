#pragma once
// The string class's "Glyphline": the writing direction of a text as the
// typesetter lays it out, for style sheets.

#include <string>
#include <string_view>

// "writingDirectionIsRTL": typeset as one line, the line begins visually with
// text from later in the string, or its first run reads right to left.
bool writingDirectionIsRTL(std::string_view text);
// "CSSWritingDirection": "rtl" or "ltr".
std::string CSSWritingDirection(std::string_view text);
