#pragma once
// The "overlay" screen of a ux-render "textbook" (see ux-render-textbook-screens.h): the pages after the jumps of
// "jumps" ([page, …], from 1, made in turn from the first page, each recorded in the page history as a link's
// jump is), with the navigation overlay shown as after a jump; a tap on its back or forward button (in the
// top-level "gestures") steps through the history.

#include "tools/ux-render/ux-render-textbook-screens.h"

bool showOverlay(const OBValue& textbook, const UXRenderTextbookBook& book);
void printOverlay(const UXRenderTextbookBook& book);
