#pragma once
// The web widget keys of a ux-render canvas info (a textbook canvas's):
//   {"frame": [x, y, w, h], "web": {"bundle": name, "placeholder": "#RRGGBB", "stage": [x, y, w, h],
//    "autoplay": true|false, "allowNetworkAccess": true|false, "exposurePolicy": 0|1}}
// a web widget of the frame's size whose page is "index.html" of the bundle folder of that name in the tree's
// folder, which is the open book (its identifier "ux-render"); its stage at "stage" inside it (the whole frame
// unless given), its poster on the page a picture of the placeholder colour. The page shows on load (policy 0,
// the default) or when it says it is ready (1); network access is allowed unless said otherwise.

#include "platform/core/OBObject.h"

#include <string>

class OBValue;
class RVDInfo;
class RVPObjectContext;

inline constexpr const char* kUXRenderBookUID = "ux-render";

bool isWebInfo(const OBValue& d);
// False, with a line on standard error, when the keys cannot be read.
bool readWebInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfo>& out);
