#pragma once
// The interactive image as a ux-render info of a textbook canvas:
//   {"frame": [x, y, w, h], "interactiveImage": {"image": info, "backgroundSize": [w, h], "stage": [x, y, w, h],
//    "callouts": [{"scale": s, "offset": [x, y]}, {"scale", "offset", "title", "description", "at": [x, y]}, ...],
//    "showTransportControls": true}}
// "image" is the picture (any info, in picture coordinates); "stage" the window onto it in the widget's
// coordinates; callout 0 the whole-picture viewport, every later one a callout whose placard stands at "at"
// (picture points, kept on the picture; the middle of its viewport unless given). Scales and offsets may be "nan" or "inf", to draw
// what a broken book gives. The transport strip runs under the stage; "gestures" reach it and the stage.

#include "tools/ux-render/ux-render-widgets.h"

bool isInteractiveImageInfo(const OBValue& d);
// False, with a line on standard error, when the keys cannot be read.
bool readInteractiveImageInfo(const OBValue& d, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out);
