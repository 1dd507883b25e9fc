#pragma once
// The widget keys of a ux-render canvas info.

#include "platform/core/OBObject.h"

#include <functional>
#include <string>

class OBValue;
class RVDInfo;
class RVPObjectContext;

// Reads one nested info (a widget's stage holds any infos); false, with a line on standard error, when it cannot.
using UXRenderInfoReader = std::function<bool(const OBValue& d, Ref<RVDInfo>& out)>;

// {"widget": {"stage": [infos], "background": "#RRGGBB", "cornerRadius", "title", "caption", "expandable",
// "popUp"}, "frame"}: a widget standing on the widget base (its container layout and rep), its stage's infos
// between the title above and the caption below, over its background rounded by the corner radius. "expandable"
// (true or false) asks a press to expand it; "popUp" ({"infos": [infos], "size": [w, h]}) is the pop-up a press
// shows in the engine's pop-over, its infos on a canvas of its own at that size. With "expandedStage" (infos) it
// is a drawables widget instead: the stage on the page, the expanded stage in the expanded view a tap or a
// pinch-out past the threshold opens (and a pinch-in closes).
bool isWidgetInfo(const OBValue& d);
bool readWidgetInfo(const OBValue& d, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out);
// A text box's "anchoredWidget" ({widget keys, no frame}: the widget's own size is "size" [w, h]): the widget
// wrapped for standing inline, attached at the end of the text, where the box lays it out in its line.
bool hasAnchoredWidget(const OBValue& d);
bool readAnchoredWidget(const OBValue& d, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out);
