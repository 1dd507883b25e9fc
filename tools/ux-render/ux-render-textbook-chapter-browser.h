#pragma once
// The "chapterBrowser" screen of a ux-render "textbook" (see ux-render-textbook-screens.h).

#include "tools/ux-render/ux-render-textbook-screens.h"

bool showChapterBrowser(const OBValue& textbook, const UXRenderTextbookBook& book);
void printChapterBrowser(const UXRenderTextbookBook& book);
