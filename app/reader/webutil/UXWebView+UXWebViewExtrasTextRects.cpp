// The text rects of a range fitted to the line boxes (see adjustedTextRectsForDOMRange).
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "app/reader/webutil/DOMNode+FoliansAdditions.h"
#include "app/reader/webutil/DOMRange+FoliansAdditions.h"
#include "app/reader/webutil/WebView+FoliansUtilityAdditions.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Measures a DOM range one text node at a time and fits each measured piece to the node's line
// boxes, so the rects follow the lines as laid out. adjustedTextRectsForDOMRange walks the range
// with a stack of ruby states, passes each piece through fitToLineBoxes and hands the whole list
// to merged. While fitting, the text's own writing direction counts; while merging, the view's
// does. If that yields nothing usable, the range's plain selection rects are merged instead.
constexpr std::string_view kXHTML = "http://www.w3.org/1999/xhtml";

// Compares the namespace as well as the local name, so an element of another vocabulary that is
// also called "ruby" does not match. A null or non-element node gives false through the cast.
bool isXHTML(const DOMNode* node, std::string_view name) {
    auto* element = dynamic_cast<const DOMElement*>(node);
    return element && element->namespaceURI() == kXHTML && element->localName() == name;
}

// 0 outside ruby, 1 a ruby element, 2 inside one.
int rubyState(const DOMNode* node, int parent) {
    // A child of a ruby element gets 2, and so does everything below it until a nested ruby starts
    // again at 1. State 1 therefore means "directly inside ruby" to a child that sees it as its
    // parent's state.
    if (isXHTML(node, "ruby")) return 1;
    return parent == 1 ? 2 : parent;
}

// The page rect of a point, where the view paginates by itself; the zero rect otherwise.
GFRect pageRectAt(UXWebView* view, GFPoint point) {
    // With the zero rect for both pages, the page shift in fitToLineBoxes cancels out and the
    // piece keeps its position along that axis.
    if (!obRespondsToSelector(view, OB_SEL("contentRectForPageOffset:"))) return GFRectZero;
    return obSend<GFRect>(view, OB_SEL("contentRectForPageOffset:"), int64_t(pageOffsetForPoint(view, point)));
}

GFPoint centre(GFRect r) { return {GFRectGetMidX(r), GFRectGetMidY(r)}; }

// Fits one selection rect of a text piece to the piece's line boxes.
GFRect fitToLineBoxes(UXWebView* view, GFRect p, const std::vector<GFRect>& lines, bool vertical, int32_t mode) {
    // best is the line box chosen so far and bestArea its overlap with the piece. A best with
    // bestArea 0 is provisional: a later overlap can replace it, or the piece can be moved to the
    // next line that is not beside the previous one.
    GFRect best = GFRectNull;
    double bestArea = 0;
    const GFRect* prev = nullptr;
    for (const GFRect& l : lines) {
        const GFRect x = GFRectIntersection(p, l);
        if (!GFRectIsNull(x)) {
            double area = x.size.width * x.size.height;
            // In vertical text an overlap thinner than a tenth of the piece, or than 1, counts as
            // no area, so grazing a neighbouring column does not win over a real match.
            if (vertical && x.size.width < std::max(p.size.width / 10, 1.0)) area = 0;
            // On equal areas the later line wins, and even a zero area makes the line a
            // provisional best.
            if (area >= bestArea) {
                best = l;
                bestArea = area;
            }
        } else {
            // No line has matched yet, so see whether the piece lies between the previous line and
            // this one along the axis on which lines follow each other. With lines at y 300–310
            // and 330–340, a piece at y 312–322 is in the gap.
            if (GFRectIsNull(best) && prev) {
                bool inGap = false;
                if ((mode == 2 || mode == 3) && !vertical)
                    inGap = GFRectGetMinY(p) >= std::min(GFRectGetMaxY(l), GFRectGetMaxY(*prev)) &&
                            GFRectGetMaxY(p) <= std::max(GFRectGetMinY(*prev), GFRectGetMinY(l)) && GFRectGetMaxX(p) >= GFRectGetMinX(l) &&
                            GFRectGetMinX(p) <= GFRectGetMaxX(l);
                else if ((mode == 1 || mode == 4) && vertical)
                    inGap = GFRectGetMinX(p) >= std::min(GFRectGetMaxX(l), GFRectGetMaxX(*prev)) &&
                            GFRectGetMaxX(p) <= std::max(GFRectGetMinX(*prev), GFRectGetMinX(l)) && GFRectGetMaxY(p) >= GFRectGetMinY(l) &&
                            GFRectGetMinY(p) <= GFRectGetMaxY(l);
                if (inGap) best = *prev;
            }
            if (bestArea == 0 && !GFRectIsNull(best) && prev) {
                // Lines sharing more than nine tenths of the smaller one's extent stand side by
                // side and cause no move. In the example above the overlap is 310 − 330 = −20, so
                // the piece moves to y 330 with height 10.
                const double overlap = vertical ? std::min(GFRectGetMaxX(*prev), GFRectGetMaxX(l)) - std::max(GFRectGetMinX(*prev), GFRectGetMinX(l))
                                                : std::min(GFRectGetMaxY(*prev), GFRectGetMaxY(l)) - std::max(GFRectGetMinY(*prev), GFRectGetMinY(l));
                const double size = vertical ? std::min(prev->size.width, l.size.width) : std::min(prev->size.height, l.size.height);
                if (!(overlap > 0.8999999761581421 * size)) {
                    // The piece lies between two pages: it moves onto the later line's page.
                    const GFRect pp = pageRectAt(view, centre(p)), lp = pageRectAt(view, centre(l));
                    // Any nonzero value marks the move as done, so the following lines do not move
                    // the piece a second time.
                    bestArea = 1;
                    best = l;
                    if (vertical) {
                        p.origin.x = l.origin.x;
                        p.size.width = l.size.width;
                        p.origin.y = p.origin.y - pp.origin.y + lp.origin.y;
                    } else {
                        // Keeps the offset within the page: x 40 on a page starting at 0 becomes
                        // 360 on a page starting at 320.
                        p.origin.x = p.origin.x - pp.origin.x + lp.origin.x;
                        p.origin.y = l.origin.y;
                        p.size.height = l.size.height;
                    }
                }
            }
        }
        prev = &l;
    }
    if (vertical && GFRectIsNull(best)) {
        // No column matched, so take the one whose middle is nearest in x among those that meet
        // the piece's y range.
        double nearest = 0;
        for (const GFRect& l : lines)
            if (GFRectGetMinY(l) <= GFRectGetMaxY(p) && GFRectGetMaxY(l) >= GFRectGetMinY(p)) {
                const double d = std::fabs(GFRectGetMidX(l) - GFRectGetMidX(p));
                if (GFRectIsNull(best) || d < nearest) {
                    best = l;
                    nearest = d;
                }
            }
        if (!GFRectIsNull(best)) {
            // Stretches the piece until it reaches the column, as the intersection below would
            // otherwise be null. A piece at x 50–60 and a column at 30–42 give a piece of 30–60; a
            // piece at 10–20 gives 10–42.
            if (GFRectGetMinX(p) > GFRectGetMinX(best)) {
                p.size.width += GFRectGetMinX(p) - GFRectGetMinX(best);
                p.origin.x = GFRectGetMinX(best);
            } else {
                p.size.width = GFRectGetMaxX(best) - GFRectGetMinX(p);
            }
        }
    }
    if (GFRectIsNull(best)) return p;
    GFRect n = GFRectIntersection(p, best);
    if (GFRectIsNull(n)) return p;
    if (vertical) {
        n.size.width += std::min(p.size.width - n.size.width, 4.0);
    } else {
        // Gives back up to 4 of what the line box cut off the top. A piece at y 100–120 on a line
        // at 106–118 is cut to 106–118, then grows to 102–118.
        const double u = std::min(GFRectGetMinY(n) - GFRectGetMinY(p), 4.0);
        n.origin.y -= u;
        n.size.height += u;
    }
    return n;
}

// Touching pieces of one line become one rect; then, line by line, pieces closer than the gutter.
std::vector<GFRect> merged(const std::vector<GFRect>& rects, bool vertical, bool verticalPages, double gutter) {
    if (rects.size() < 2) return rects;
    std::vector<GFRect> emitted;
    GFRect c = rects.front();
    for (size_t i = 1; i < rects.size(); ++i) {
        const GFRect& r = rects[i];
        // Start edges may differ by half the new piece's thickness, so small shifts in size or
        // baseline do not split a line.
        const bool sameLine = vertical ? std::fabs(GFRectGetMinX(c) - GFRectGetMinX(r)) <= r.size.width * 0.5
                                       : std::fabs(GFRectGetMinY(c) - GFRectGetMinY(r)) <= r.size.height * 0.5;
        const bool touching = vertical ? GFRectGetMinY(r) <= GFRectGetMaxY(c) : GFRectGetMinX(r) <= GFRectGetMaxX(c);
        if (sameLine && touching) {
            c = GFRectUnion(c, r);
        } else {
            emitted.push_back(c);
            c = r;
        }
    }
    emitted.push_back(c);
    std::map<std::pair<double, double>, std::vector<GFRect>> groups;
    // The map sorts its keys, so this list keeps the order in which the lines first appeared. Keys
    // match only on exactly equal position and thickness.
    std::vector<std::pair<double, double>> order;
    for (const GFRect& r : emitted) {
        const auto key = vertical ? std::make_pair(GFRectGetMinX(r), r.size.width) : std::make_pair(GFRectGetMinY(r), r.size.height);
        if (!groups.count(key)) order.push_back(key);
        groups[key].push_back(r);
    }
    std::vector<GFRect> out;
    for (const auto& key : order) {
        GFRect a = GFRectZero;
        for (const GFRect& r : groups[key]) {
            // An empty a means that no run is open. An empty rect that opens a run is therefore
            // replaced by the next one, or dropped at the end.
            if (GFRectIsEmpty(a)) {
                a = r;
            } else if (gutter == 0) {
                a = GFRectUnion(a, r);
            } else {
                const double gap = verticalPages ? GFRectGetMinY(r) - GFRectGetMaxY(a) : GFRectGetMinX(r) - GFRectGetMaxX(a);
                // A gap equal to the gutter already separates: with a gutter of 20, pieces 3 apart
                // join and pieces 20 apart stay two rects.
                if (gutter > gap) {
                    a = GFRectUnion(a, r);
                } else {
                    out.push_back(a);
                    out.push_back(r);
                    a = GFRectZero;
                }
            }
        }
        if (!GFRectIsEmpty(a)) out.push_back(a);
    }
    return out;
}

}  // namespace

std::vector<GFRect> adjustedTextRectsForDOMRange(UXWebView* view, DOMRange* range) {
    DOMDocument* document = view ? view->browserView()->mainFrame()->DOMDocument() : nullptr;
    DOMGeometry* geometry = document ? document->geometry() : nullptr;
    if (!range || !geometry || !range->startContainer()) return {};
    const int32_t mode = view->browserView()->paginationMode();
    // The scratch range is measured as the selection would be, without changing the view's selection.
    Ref<DOMRange> scratch = range->cloneRange();
    std::map<const DOMElement*, bool> verticalByElement;
    std::vector<GFRect> result;
    std::vector<int> states;
    std::vector<const DOMNode*> ancestors;
    // The walk starts inside the start container unless that is text: its ancestors' states come first.
    DOMNode* start = range->startContainer();
    // The walk enters a text start container itself and pushes its state then, so only the nodes
    // above it are seeded here. They are collected from the inside out and read in reverse,
    // because each state depends on its parent's.
    for (DOMNode* n = dynamic_cast<DOMCharacterData*>(start) ? start->parentNode() : start; n; n = n->parentNode()) ancestors.push_back(n);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) states.push_back(rubyState(*it, states.empty() ? 0 : states.back()));
    const auto measure = [&](DOMCharacterData* text) {
        const std::vector<GFRect> lines = geometry->lineBoxRects(text);
        if (lines.empty()) return;
        const uint64_t length = text->length();
        // Only the two boundary texts are cut; those between count from 0 to their length.
        // Limiting s to the length first keeps the bounds of the clamp below in order, which
        // std::clamp requires.
        const uint64_t s = text == range->startContainer() ? std::min<uint64_t>(range->startOffset(), length) : 0;
        const uint64_t e = text == range->endContainer() ? std::clamp<uint64_t>(range->endOffset(), s, length) : length;
        scratch->setStart_offset(text, s);
        scratch->setEnd_offset(text, e);
        const std::vector<GFRect> pieces = geometry->selectionRects(scratch.get());
        const DOMElement* element = dynamic_cast<const DOMElement*>(text->parentNode());
        auto cached = verticalByElement.find(element);
        // Asked once per parent element, since sibling texts share its writing mode.
        const bool vertical = cached != verticalByElement.end() ? cached->second : (verticalByElement[element] = isVertical(text));
        for (const GFRect& p : pieces) result.push_back(fitToLineBoxes(view, p, lines, vertical, mode));
    };
    flWalkContainedNodesUsingEnterBlock_andLeaveBlock(
        range,
        [&](DOMNode* node, bool*, bool* skipChildren) {
            const int parent = states.empty() ? 0 : states.back();
            // Pushed before the annotation check returns, because the leave block pops one state
            // per call.
            states.push_back(rubyState(node, parent));
            if (parent == 1 && (isXHTML(node, "rp") || isXHTML(node, "rt"))) {
                *skipChildren = true;
                return;
            }
            // DOMCharacterData also covers comments, which have no rendered text to measure.
            if (auto* text = dynamic_cast<DOMCharacterData*>(node);
                text && (node->nodeType() == DOM_TEXT_NODE || node->nodeType() == DOM_CDATA_SECTION_NODE))
                measure(text);
        },
        [&](DOMNode*, bool*) {
            // Popping an empty vector is undefined, so a leave without a matching state is
            // ignored.
            if (!states.empty()) states.pop_back();
        });
    const bool vertical = isVertical(view->browserView());
    const bool verticalPages = mode == 2;
    const double gutter = currentDOMGutterWidth(view);
    std::vector<GFRect> answer = merged(result, vertical, verticalPages, gutter);
    // Reached when no text in the range has line boxes, for example. These rects are merged but
    // not fitted.
    if (answer.empty() || GFRectEqualToRect(answer.front(), GFRectZero))
        answer = merged(geometry->selectionRects(range), vertical, verticalPages, gutter);
    return answer;
}
