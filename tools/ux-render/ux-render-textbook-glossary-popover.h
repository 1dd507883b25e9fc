#pragma once
// The "glossaryPopover" screen of a ux-render "textbook" (see ux-render-textbook-screens.h): the definition pop-over
// of the term "term" over the first page, as a glossary term tapped in the book shows it: its definition, or
// "Not found." for a term the glossary does not have.

#include "tools/ux-render/ux-render-textbook-screens.h"

bool showGlossaryPopover(const OBValue& textbook, const UXRenderTextbookBook& book);
void printGlossaryPopover(const UXRenderTextbookBook& book);
