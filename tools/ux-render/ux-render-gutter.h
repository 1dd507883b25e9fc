#pragma once
// The gutter keys of a ux-render text box.

#include "tools/ux-render/ux-render-widgets.h"

// A text box's "gutter" ({"size": [w, h], "stage": info, "background": "#RRGGBB", "title": text}): a gutter item
// attached at the end of the text, where the box lays it out in its line: its background over all of it, its stage
// where the stage's frame says, its title on the right half. A tap on its stage or background presses it for the
// stage, its associated info.
bool hasGutterInfo(const OBValue& d);
bool readGutterInfo(const OBValue& d, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out);
