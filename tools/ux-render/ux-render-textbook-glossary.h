#pragma once
// The "glossary" screen of a ux-render "textbook" (see ux-render-textbook-screens.h): the book's glossary screen
// presented over the first page, at the term "entry" (the first term when absent), with "search" typed in the terms
// list when given: one row per term (the matching ones while searching) beside the entry's definition.

#include "tools/ux-render/ux-render-textbook-screens.h"

bool showGlossary(const OBValue& textbook, const UXRenderTextbookBook& book);
void printGlossary(const UXRenderTextbookBook& book);
