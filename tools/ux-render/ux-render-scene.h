#pragma once
// The scene keys of a ux-render canvas info (a textbook canvas's):
//   {"frame": [x, y, w, h], "scene": {"file": path, "placeholder": "#RRGGBB" or a file, "stageColor": "#RRGGBB",
//    "idle": 0 | 1, "rotation": 0 | 1 | 2}}
// a 3-D scene widget of the frame, its scene file read relative to the tree's folder (the open book's package: a
// file outside it is refused by the widget and its poster stays), its poster filling the stage. The scene loads in
// the background: a {"wait": s} gesture first lets it finish and fade in.

#include "platform/core/OBObject.h"

#include <string>

class OBValue;
class RVDInfo;
class RVPObjectContext;

bool isSceneInfo(const OBValue& d);
// False, with a line on standard error, when the keys cannot be read.
bool readSceneInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfo>& out);
