#pragma once
// The common core's string operations that the media core calls.

#include <cstdint>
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

// "stringByEnclosingInQuotes": the text between typographic double quotes.
std::string stringByEnclosingInQuotes(std::string_view s);

// "stringByTruncatingToLength:options:truncationString:": a text longer than `length` characters (UTF-16
// units) cut so that it and the mark after it take at most that many, never inside a user-perceived
// character (grapheme cluster); a text that fits comes back unchanged.
// No options are defined yet.
std::string stringByTruncatingToLength_options_truncationString(std::string_view s, uint64_t length, uint64_t options,
                                                                std::string_view truncationString);

// "tokenCountWithEnumerationOptions:maxTokenCount:outLimitLength:": the words of the text (ICU word rules,
// without spaces and punctuation), counting at most `maxTokenCount` (0: all); the limit length is the UTF-16
// length of the text up to the end of the last word counted (the whole text when it has no more words).
uint64_t tokenCountWithEnumerationOptions_maxTokenCount_outLimitLength(std::string_view s, uint64_t options,
                                                                       uint64_t maxTokenCount, uint64_t* outLimitLength);
