#pragma once
// The "study" screen of a ux-render "textbook" (see ux-render-textbook-screens.h).

#include "tools/ux-render/ux-render-textbook-screens.h"

bool showStudy(const OBValue& textbook, const UXRenderTextbookBook& book);
void printStudy(const UXRenderTextbookBook& book);
