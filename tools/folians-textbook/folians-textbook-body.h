#pragma once
// The body text every folians-textbook command lays out: one body storage of the text in
// the commands' one paragraph style.

#include "platform/core/OBObject.h"

#include <string>

class HXWPStorage;
class RVPObjectContext;

// The family and size the commands' paragraph style sets.
inline constexpr const char* kFoliansTextbookFamily = "DejaVu Serif";
inline constexpr double kFoliansTextbookFontSize = 11;

Ref<HXWPStorage> foliansTextbookBodyStorage(RVPObjectContext* context, const std::string& text);
