#pragma once
// The document canvas's keys of a ux-render tree.

#include <string>

class OBValue;
class UXView;
class UXWindow;

// The "infos" of an RVDCanvasView: an array of shapes ({"shape": "rect" or "oval", "frame"
// [x, y, w, h], "fill" "#RRGGBB", "rotation" in degrees}), images ({"image" (a file relative to the
// tree's, only a regular file), "frame"}), text ({"text", "frame", "columns", "fontSize", "textColor",
// "links": [{"range": [location, length], "url"}]}), movies and sounds ({"movie" or "audio": {"file", "title"},
// "frame"}) and groups ({"group": [infos], "frame", "rotation"}), laid out and drawn by the canvas. Any drawable
// may have a "description" (its author's words for the screen reader), be "locked" and be "selected" (it then
// shows its knobs). Answers false, with a line on standard error, for an info it cannot read; true when the
// view is no canvas view.
//
// With the screen reader on, or something selected, the infos are shown by an interactive canvas controller
// of their own, whose view takes the canvas view's place when the window shows (showInteractiveCanvases).
// With "textbookCanvas": true that controller is the textbook's, over a textbook's real document root, and the
// infos are made in that root's context (see makeTextbookCanvas).
bool applyCanvasKeys(UXView* view, const OBValue& d, const std::string& folder);
void showInteractiveCanvases(UXWindow* window);
