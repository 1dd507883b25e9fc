#pragma once
// The annotation views' keys of a ux-render tree. A view's "pageTheme" (a page theme identifier, the white page
// when absent) colours what these keys draw.
//
// "highlights": an array of {"rects": [[x, y, width, height], …] (one a line), "style": 0 yellow, 1 green, 2 blue,
// 3 pink, 4 purple, 5 underline}, drawn over the view through a rendering controller in the theme's blend.
// "marginNotes": an array of {"side": 0 left or 1 right, "yStart", "style"} placed in the view's margins.
// "annotationEditor": "color" (the colour bar over "target" [x, y, width, height], "compact" for the palette
// form), "note" (the note popover's editor with "note" text) or "fullscreen" (the full-screen note editor
// with "passage" and "note" text, "dim" for the veil); "modified" (seconds since 2001) dates the note.
// "menu": an array of titles, shown as the kit's themed popover menu.
// "quickScrollerRows": on a view, a table of that many rows with its quick scroller shown.
// Answers false (after a line on standard error) for a tree it cannot use.

class OBValue;
class UXView;

bool applyAnnotationKeys(UXView* view, const OBValue& d);
