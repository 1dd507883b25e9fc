#pragma once
// The textbook's keys of a ux-render tree: one page of a reflowable textbook,
// drawn by the textbook's own reps on an interactive canvas.

#include <string>

class OBValue;
class UXView;
class UXWindow;

// "textbookPage" on any view: {"text" (its paragraphs split by "\n"), "body" [x, y, w, h] (the body text
// box in the page, 40 in from each edge when absent), "fontSize" (16 when absent), "bookmarked" (false
// when absent), "flow" (false when absent: the page is one tall flow page whose body is laid out in chunks
// for one screen from the top, shown through the flow reps without a page background), "picture"
// ({"file", "frame": [x, y, w, h]}, a floating picture), "theme" ("inverting", the night theme: a
// transparent picture is backed with white)}. The view's frame is the page (in flow, the visible area).
// The text is laid out by the textbook's page controller and
// shown through its page and body reps; a stand-in reader answers whether the page is bookmarked and
// shows bookmarks, so the page rep draws its ribbon. Answers false, with a line on standard error, for a
// page it cannot read; true when the view has no such key.
bool applyTextbookKeys(UXView* view, const OBValue& d);
// Puts each page's canvas over its view once the window is built.
void showTextbookPages(UXWindow* window);
