#pragma once
// The viewport as a ux-render info of a textbook canvas:
//   {"frame": [x, y, w, h], "viewport": {"canvasSize": [w, h], "infos": [info, ...], "background": "#RRGGBB",
//    "padding": p, "stroke": "#RRGGBB", "strokeWidth": w}}
// a box of the frame's size filled with "background" (white unless given), its border "stroke" (none unless
// given) "strokeWidth" wide (1 unless given), through which the reader scrolls a canvas of "canvasSize" holding
// "infos" (in the canvas's coordinates), "padding" points inside the box. The size's numbers may be "nan" or
// "inf", to draw what a broken book gives. "gestures" reach the inner canvas.

#include "tools/ux-render/ux-render-widgets.h"

bool isViewportInfo(const OBValue& d);
// False, with a line on standard error, when the keys cannot be read.
bool readViewportInfo(const OBValue& d, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out);
