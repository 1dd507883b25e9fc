#pragma once
// The widget canvases' controls as ux-render infos of a textbook canvas, each
// a control in a widget of the info's "frame" that hosts it, the control
// filling the frame:
//   {"pagedCanvas": {"pages": [[infos], ...], "pageIndex": n}}: a paged sub-canvas, each page's infos in
//       coordinates of its own page (as large as the frame), showing page n (0 unless given);
//   {"scrollableCanvas": {"infos": [infos], "size": [w, h]}}: a vertically scrolling sub-canvas of that size
//       (the frame's unless given; "nan" and "inf" are read as such, to draw what a broken size gives);
//   {"pageControl": {"pages": n, "current": i}}: page dots (red the current, blue the others) or, past 10
//       pages, the black counter "2 of 11".
// The sub-canvases draw in layers and move into views over the page canvas once it shows, so the top-level
// "gestures" reach them: a swipe pages, a pan scrolls.

#include "tools/ux-render/ux-render-widgets.h"

bool isCanvasControlInfo(const OBValue& d);
// False, with a line on standard error, when the keys cannot be read.
bool readCanvasControlInfo(const OBValue& d, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out);
