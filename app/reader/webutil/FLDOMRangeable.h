#pragma once
// The locations that give back a DOM range in a web view: EPUB range locations
// (node paths and offsets) and CFI locations. The location classes live in the
// book model; their DOM side is here, registered on them as "FLDOMRangeable".
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include <cstdint>

class DOMDocument;
class DOMNode;
class DOMRange;
class FLEpubLocation;
class FLLocation;
class UXWebView;

// The longest node path followed; a longer one leads nowhere.
inline constexpr size_t FLNodePathMaximumSteps = 256;

// "nodeForPath": the node a stored path names in the web view's main-frame document.
// Paths come from synced locations, so any step that does not fit (an index past
// the children, a tag or class that differs, a step below a non-element, more than
// FLNodePathMaximumSteps steps) leads to none rather than to another node.
DOMNode* nodeForPath(UXWebView* webView, const OBArray& path);
DOMNode* nodeForPathInDocument(DOMDocument* document, const OBArray& path);

// "DOMRangeInWebView:": none when the location is of another kind or its range
// cannot be rebuilt (a path that leads nowhere, an offset past its node).
Ref<DOMRange> DOMRangeInWebView(const FLLocation* location, UXWebView* webView);
// "extendedDOMRangeInWebView:": the same, a collapsed range extended by one character.
Ref<DOMRange> extendedDOMRangeInWebView(const FLLocation* location, UXWebView* webView);

// "locationForRange:inOrdinal:" and "locationForNode:inOrdinal:" of the EPUB range location.
Ref<FLEpubLocation> locationForRange_inOrdinal(const DOMRange* range, int64_t ordinal);
Ref<FLEpubLocation> locationForNode_inOrdinal(const DOMNode* node, int64_t ordinal);
