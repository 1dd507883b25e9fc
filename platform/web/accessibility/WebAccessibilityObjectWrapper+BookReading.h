#pragma once
// What the screen reader hands a page and asks of its text besides reading it,
// as runtime methods (so the app's categories reach and replace them):
// - on the wrapper: the word context of the word being read
//   ("_accessibilitySetCurrentWordInPageContext:", kept and answered by
//   "_accessibilityCurrentWordInPageContext"), the rectangle of a marker range
//   ("accessibilityBoundsForTextMarkers:"), the node's rectangle in the document
//   ("accessibilityElementRect"), a marker's character position
//   ("positionForTextMarker:"), selection by markers
//   ("_accessibilitySetSelectedTextMarkers:") and its container (the parent
//   node's wrapper; a document's is the document view that shows it);
// - on the headless web view: its document's wrapper as its one element, the
//   element at a point ("elementAtPoint:", the node under "WebElementDOMNode")
//   and a text iterator over a rectangle ("_accessibilityTextIteratorForRect:");
// - on its frames: "_rectsForRange:", "convertOBRangeToDOMRange:" and
//   "wordRangeContainingCaretSelection";
// - on the document view: its document's wrapper as its one element, its
//   "_scroller" and "_focusedOrMainFrame".
// Rectangles are in the document's coordinates.
#include "platform/core/OBRange.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <vector>

class DOMRange;
class OBRegistry;
class WebAccessibilityTextMarker;

// The context the screen reader hands a page for the word at the marker: "startTextMarker" (the
// marker's data) and "contextRange" (the word's range, in words after the marker).
OBDictionary WebAccessibilityWordContext(WebAccessibilityTextMarker* marker, OBRange contextRange);
// Registers the methods above; the wrapper's registration runs it after its own.
void webRegisterBookReadingAccessibility(OBRegistry& r);
// The rectangles the range's text is laid out in; none without a layout.
std::vector<GFRect> WebAccessibilityRectsForRange(DOMRange* range);
