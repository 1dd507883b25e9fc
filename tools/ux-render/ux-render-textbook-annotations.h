#pragma once
// The "annotations" a ux-render "textbook" screen makes before it shows: [{"chapter" (from 1), "text", "style"
// (1 to 6, 1 when absent), "note"}…], each a highlight of the first place of its text in the chapter's paginated
// bodies, made through the book's annotation controller.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <vector>

class HXDocumentRoot;

struct UXRenderTextbookAnnotation {
    uint64_t chapter = 0;
    std::string text, note;
    int32_t style = 1;
};

// The tree's list (none when absent); an annotation without a chapter takes `defaultChapter`, or is refused when
// that is 0. False, with one line on standard error, for anything it cannot use.
bool uxRenderTextbookReadAnnotations(const OBValue& textbook, uint64_t defaultChapter, std::vector<UXRenderTextbookAnnotation>& out);
// Makes each; false, with one line on standard error, for a chapter or text the book does not have.
bool uxRenderTextbookMakeAnnotations(HXDocumentRoot* root, const std::vector<UXRenderTextbookAnnotation>& annotations);
