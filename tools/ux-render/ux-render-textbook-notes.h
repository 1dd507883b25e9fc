#pragma once
// The "notes" screen of a ux-render "textbook" (see ux-render-textbook-screens.h).

#include "tools/ux-render/ux-render-textbook-screens.h"

bool showNotes(const OBValue& textbook, const UXRenderTextbookBook& book);
void printNotes(const UXRenderTextbookBook& book);
