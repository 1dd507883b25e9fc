#pragma once
// The textbook's string additions: an index path as "2.5.7", and the size of
// a string set as one line in an engine paragraph style.

#include "platform/draw/GFGeometry.h"

#include <string>
#include <string_view>

class OBIndexPath;
class RVSStyle;

std::string stringFromOBIndexPath(const OBIndexPath* indexPath);
// Width and ascent plus descent, each raised to the next whole number; zero when no line can be made.
GFSize sizeWithParagraphStyle(std::string_view string, RVSStyle* paragraphStyle);
