#pragma once
// What the find-and-replace category speaks of a match, in plain C++: the
// excerpt of a cell's text around the match, and the excerpt with the match in
// a low pitch. Ranges count UTF-16 units.
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <string>

class UXAccessibilityAttributedString;

// The match with up to `context` units on each side, the window shifted to stay inside the text (so up to twice
// `context` around the match in all); {OBNotFound, 0} when the match does not lie inside the text.
inline constexpr uint64_t RVAFindExcerptContext = 60;
OBRange rvaxFindExcerptRange(uint64_t textLength, OBRange match, uint64_t context = RVAFindExcerptContext);

// The excerpt of the text, the match inside it in a low pitch. None, reported, when the excerpt does not lie in
// the text; the excerpt undecorated, reported, when the match does not lie in the excerpt.
Ref<UXAccessibilityAttributedString> rvaxDecoratedFindExcerpt(const std::string& text, OBRange match, OBRange excerpt);
