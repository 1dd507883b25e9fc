#pragma once
// The "tocMenu" screen of a ux-render "textbook" (see ux-render-textbook-screens.h): the contents-or-glossary
// menu a book with a glossary shows for its contents button, presented from that button over the first page.

#include "tools/ux-render/ux-render-textbook-screens.h"

bool showTOCMenu(const OBValue& textbook, const UXRenderTextbookBook& book);
void printTOCMenu(const UXRenderTextbookBook& book);
