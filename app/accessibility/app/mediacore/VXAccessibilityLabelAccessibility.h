#pragma once
// A spaced-out text as one word: every space that directly follows a character
// other than a space goes, so single spaces vanish and two leave one.
#include <string>
#include <string_view>

std::string VXAccessibilityJoinSeparatedCharacters(std::string_view text);
