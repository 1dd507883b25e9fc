#pragma once
// A body storage as "read" prints it: its text, its paragraph and character
// style runs (each style resolved, by the property registry's names), and the
// fonts a book registered.

#include "platform/core/OBValue.h"

#include <string>

class RVSStyle;
class RVWPStorage;

// Every property the style holds, its own or its parent's, under its registry name.
OBValue foliansTextbookStyleJSON(RVSStyle* style);
// `lineHints` is what the caller found for the storage.
OBValue foliansTextbookStorageJSON(RVWPStorage* storage, const std::string& kind, OBValue lineHints);
// [{"family", "path"}] of the fonts loaded in the group, once background loading is done.
OBValue foliansTextbookFontsJSON(const std::string& group);
// {"level", "labelType" (none, image, bullet or number), "start"} of a paragraph in a list; null outside one.
OBValue foliansTextbookListJSON(RVSStyle* listStyle, uint64_t level);
