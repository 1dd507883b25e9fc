#pragma once
// The document canvas's keys of a ux-render tree.

#include <string>

class OBValue;
class UXView;

// The "infos" of an RVDCanvasView: an array of shapes ({"shape": "rect" or "oval", "frame"
// [x, y, w, h], "fill" "#RRGGBB", "rotation" in degrees}), images ({"image" (a file relative to the
// tree's, only a regular file), "frame"}), text ({"text", "frame", "columns", "fontSize", "textColor"})
// and groups ({"group": [infos], "frame", "rotation"}), laid out and drawn by the canvas. Answers false,
// with a line on standard error, for an info it cannot read; true when the view is no canvas view.
bool applyCanvasKeys(UXView* view, const OBValue& d, const std::string& folder);
