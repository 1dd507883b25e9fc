#pragma once
// The media widget keys of a ux-render canvas info (a textbook canvas's):
//   {"frame": [x, y, w, h], "movie": {"file": path, "poster": "#RRGGBB" or a file, "audioOnly": true|false,
//    "controlStyle": 0|1|2}}
// a textbook sound (audioOnly) or movie of the frame's size playing the file (read relative to the tree's
// folder, which stands for the book's package: a file outside it plays nothing), with the poster as its
// picture; a sound of control style 1 without a poster shows the transport bar, any other the play well. A
// "movie" with none of "poster", "audioOnly" and "controlStyle" is the engine's own movie.

#include "platform/core/OBObject.h"

#include <string>

class OBValue;
class RVDInfo;
class RVPObjectContext;

bool isTextbookMediaInfo(const OBValue& d);
// False, with a line on standard error, when the keys cannot be read.
bool readTextbookMediaInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfo>& out);
