#pragma once
// The DOM range a CFI location names in a document: the steps inside the
// document count from its root element (even steps element children, odd steps
// the text between them), and an asserted id wins where the counted step lands
// on another element.
#include "platform/core/OBObject.h"

class DOMDocument;
class DOMRange;
class FLEpubCFILocation;

// "DOMRangeInDocument:": none when the document has no root element or the CFI
// does not lead to a node of it.
Ref<DOMRange> DOMRangeInDocument(const FLEpubCFILocation* location, DOMDocument* document);
