#pragma once
// The textbook document's keys of a ux-render tree: a textbook built from the
// tree, shown by the textbook's document view controller as the window's root.

#include "platform/core/OBObject.h"

class OBValue;
class RVDInteractiveCanvasController;
class RVPObjectContext;
class UXViewController;
class UXWindow;

// A top-level "textbookDocument": {"chapters": [{"pages": ["#RRGGBB"…], "preview": "#RRGGBB"}] (each chapter one
// lesson whose pages are each filled with their colour, and whose stored preview pictures are of the preview colour
// (none when absent)), "presentation" ("paginated", the default, or "flow"), "page" (the absolute page shown
// first, 0 when absent), "holdLayout" (false when absent: true holds the pages back from the canvas until the view
// goes, so each page's host shows its preview; paginated only)}.
bool isTextbookDocumentTree(const OBValue& tree);
// The document view over the book; none, with one line on standard error, for a value it cannot use.
Ref<UXViewController> buildTextbookDocument(const OBValue& tree, UXWindow* window);
// Lets the book's pages load and lay out (after the window shows and again after any gestures).
void settleTextbookDocument(UXWindow* window);
// Prints one JSON line: {"presentation", "twoUp", "unit", "absolutePage", "visiblePages" (absolute indexes),
// "viewScale", "hosts" (page hosts held)}; then lets the document go.
void finishTextbookDocument();

// An "RVDCanvasView" with "textbookCanvas": true: its infos are made in a textbook's real document root and laid out
// by the textbook's interactive canvas controller, whose delegate answers that root. The owner keeps the book.
struct UXRenderTextbookCanvas {
    Ref<OBObject> owner;
    Ref<RVDInteractiveCanvasController> icc;
    RVPObjectContext* context = nullptr;  // the root's, held by the owner
};
// The book's package is the folder (its description's asset), so widgets find their files inside it.
UXRenderTextbookCanvas makeTextbookCanvas(const std::string& folder = {});
