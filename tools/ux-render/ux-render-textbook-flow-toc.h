#pragma once
// The "flowTOC" screen of a ux-render "textbook" (see ux-render-textbook-screens.h): a flow book's table of
// contents in front, the package's header picture above a row per chapter; a tap on a chapter's disclosure
// (in the top-level "gestures") opens its lessons in place.

#include "tools/ux-render/ux-render-textbook-screens.h"

bool showFlowTOC(const OBValue& textbook, const UXRenderTextbookBook& book);
void printFlowTOC(const UXRenderTextbookBook& book);
