#pragma once
// The common core's string operations that the media core calls.

#include <string>
#include <string_view>

// The same text with every character of the newline set (U+000A to U+000D,
// U+0085, U+2028, U+2029) replaced by one space each; nothing else changes.
std::string stringByConvertingNewlineCharacterSetToSpace(std::string_view s);

// Blank: empty, or only white space and line ends.
bool isWhitespace(std::string_view s);
bool isNotWhitespace(std::string_view s);

// Seconds from "h:m:s", "m:s" or "s" (each part a number, blanks around it
// allowed; a part that is no number counts 0). More than three parts give 0.
double durationWithHMSString(std::string_view s);

// The path relative to the base ("/a/b/c" to "/a" is "b/c"; the base itself is
// ""). A path outside the base climbs with ".." components; a relative path and
// an absolute one have no relation and the path comes back unchanged.
std::string vx_stringWithPathRelativeTo(std::string_view path, std::string_view base);
