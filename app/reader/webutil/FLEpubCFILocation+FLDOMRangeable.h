#pragma once
// The DOM range a CFI location names in a document: the steps inside the
// document count from its root element (even steps element children, odd steps
// the text between them), and an asserted id wins where the counted step lands
// on another element.
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string_view>

class DOMDocument;
class DOMRange;
class FLDocument;
class FLEpubCFILocation;

// "DOMRangeInDocument:": none when the document has no root element or the CFI
// does not lead to a node of it.
Ref<DOMRange> DOMRangeInDocument(const FLEpubCFILocation* location, DOMDocument* document);

// "locationForDOMRange:inChapter:" and "initWithDOMRange:inChapter:": the CFI of a range
// in a spine document (the range form unless it is collapsed, ids asserted); none when
// the book's spine step or the document's ordinal is missing or negative.
Ref<FLEpubCFILocation> locationForDOMRange_inChapter(const DOMRange* range, FLDocument* chapter);
// The same from the spine step, the ordinal and the manifest id of the document.
Ref<FLEpubCFILocation> locationForDOMRange_inSpine(const DOMRange* range, int64_t spineStep, int64_t ordinal,
                                                   std::string_view idref);
