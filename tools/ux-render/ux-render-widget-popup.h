#pragma once
// A "widget"'s "popUp" ({"infos": [infos], "size": [w, h]}): the pop-up info the
// widget owns, its own canvas of the infos at the size, and the tool's widget
// host's way of showing it: in the engine's pop-over, as the document view
// shows a widget's pop-up.

#include "tools/ux-render/ux-render-widgets.h"

#include "platform/draw/GFGeometry.h"

// False, with a line on standard error, when the keys cannot be read.
bool readWidgetPopUp(const OBValue& p, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out);
// The pop-up over the frame (in the layer's coordinates, the canvas view's layer), held until the screen is drawn.
void presentWidgetPopUp(OBObject* popUp, GFRect frame, OBObject* layer, OBObject* documentRoot, OBObject* host);
