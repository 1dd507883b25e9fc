#pragma once
// What the reader asks of a toolkit web view: DOM ranges by position, rect lists
// of ranges and nodes, the page under a point in the engine's own pagination,
// selection access, media state and coordinate conversion. DOM geometry is in the
// engine's document coordinates, views and points in the web view's.
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include <cstdint>
#include <string>
#include <vector>

class DOMElement;
class DOMNode;
class DOMRange;
class UXWebView;
class WebView;

// The inner engine view, reached under the web thread's lock.
WebView* webView(const UXWebView* view);

// The position where the visible text starts (inside the insets), collapsed; none without a document.
Ref<DOMRange> DOMRangeForCurrentPosition(UXWebView* view, GFEdgeInsets insets);
Ref<DOMRange> DOMRangeForContentRect(UXWebView* view, GFRect rect);
Ref<DOMRange> DOMRangeForVisibleContent(UXWebView* view);
DOMNode* DOMNodeAtPoint(UXWebView* view, GFPoint point);
// The visible part of the page in engine document coordinates.
GFRect rectForVisibleContent(const UXWebView* view);

// The page under a point (a coordinate) in the engine's pagination; 0 when it does not paginate.
uint64_t pageOffsetForPoint(const UXWebView* view, GFPoint point);
uint64_t pageOffsetForYOffset(const UXWebView* view, double y);
uint64_t pageOffsetForXOffset(const UXWebView* view, double x);
float currentDOMGutterWidth(const UXWebView* view);
float currentPageWidth(const UXWebView* view);

void clearSelection(UXWebView* view);
bool hasTextSelected(const UXWebView* view);
Ref<DOMRange> selectedDOMRange(const UXWebView* view);
void setSelectedDOMRange(UXWebView* view, DOMRange* range);
Ref<DOMRange> wordRangeContainingCaretSelection(const UXWebView* view);
bool hasSelection(const UXWebView* view);
bool isWebTextSelectionStateCaret(const UXWebView* view);

// The first "a" named, or element with the id, in document order; none for no match.
DOMNode* DOMNodeForURLFragment(UXWebView* view, const std::string& fragment);
// The rect of the content under a point, in web view coordinates; null rect for none.
GFRect rectForContentAtPoint(UXWebView* view, GFPoint point);

bool isPlayingMedia(UXWebView* view);
DOMElement* getPlayingVideoElement(UXWebView* view);

// Chores of the engine's drawing. A frame's document paints into one backing store (no tiles):
// - a memory warning drops the stores of a web view outside any window (they are drawn again when it
//   shows); one in a window is all visible and keeps them;
// - after a rotation a web view in a window takes its documents' new sizes and draws them again;
// - a new frame of the web view resizes its documents and lays out their plug-in views;
// - a change of screen draws the documents at the main screen's scale.
// Callers inside a view controller reach them as ::didReceiveMemoryWarning(view).
void didReceiveMemoryWarning(UXWebView* view);
void orientationDidChange(UXWebView* view);
void _notifyInteractiveFeaturesOfNewFrame(UXWebView* view);
void updateWAKWindowScreenSize(UXWebView* view);
// Loads the page again from its source, past any cache.
void reloadFromOrigin(UXWebView* view);

// The scale of the nearest picture-book spread view around the web view, else 1.
double ancestorScale(const UXWebView* view);

GFRect rectForDOMNode(UXWebView* view, DOMNode* node);
std::vector<GFRect> rectsForDOMNode(UXWebView* view, DOMNode* node);
// The range's text rects, one per piece of a line it covers, fitted to the line boxes, without ruby
// annotations, pieces in the gap between pages moved onto their line's page, touching pieces merged.
std::vector<GFRect> adjustedTextRectsForDOMRange(UXWebView* view, DOMRange* range);
std::vector<GFRect> textAndImageRectsForDOMRange(UXWebView* view, DOMRange* range);
std::vector<GFRect> selectionRectsForDOMRange(UXWebView* view, DOMRange* range);
// The rects a highlight or menu is placed against; for a collapsed range the caret's.
std::vector<GFRect> representativeRectsForDOMRange(UXWebView* view, DOMRange* range);

bool isVerticalDocument(const UXWebView* view);
int32_t flPageTextDirection(const UXWebView* view);
GFRect flConvertWebRectToPanekitRect(const UXWebView* view, GFRect rect);
GFRect flConvertPanekitRectToWebRect(const UXWebView* view, GFRect rect);
std::vector<GFRect> flConvertWebRectsToPanekitRects(const UXWebView* view, const std::vector<GFRect>& rects);
std::vector<GFRect> flConvertPanekitRectsToWebRects(const UXWebView* view, const std::vector<GFRect>& rects);
// A vertical right-to-left document's x moves by the view's width less a page.
GFPoint flConvertWebPointToPanekitPoint(const UXWebView* view, GFPoint point);
GFPoint flConvertPanekitPointToWebPoint(const UXWebView* view, GFPoint point);
