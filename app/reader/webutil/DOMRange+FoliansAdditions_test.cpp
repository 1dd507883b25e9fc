/*
 * Runs the range helpers on small chapters whose node layout is known, so that offsets and
 * expected nodes can be worked out by hand. It covers boundary comparison and union, the first and
 * past-last nodes that bound a walk, enumeration of matches and of the gaps between them, text
 * without ruby annotations, and the search for anchors and images. Most ranges come from rangeOf,
 * with containers looked up by id.
 */
#include "app/reader/webutil/DOMRange+FoliansAdditions.h"

#include "app/reader/webutil/DOMNode+FoliansUtilityAdditions.h"
#include "app/reader/webutil/DOMRange+FoliansUtilityAdditions.h"
#include "app/reader/webutil/WebUtilTestSupport.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMHTMLAnchorElement.h"
#include "platform/web/dom/DOMRange.h"
#include <vector>

namespace {

// The first annotation holds its text directly, the second inside a <b>, so a boundary can be
// placed at either depth.
const char* kRuby =
    "<p id=\"p\">Go <ruby id=\"r\">東<rt id=\"t1\">とう</rt>京<rt id=\"t2\"><b id=\"b\">きょう</b></rt></ruby> now</p>";

// Offsets count characters when the container is a text node, and children when it is an element.
Ref<DOMRange> rangeOf(DOMDocument* d, DOMNode* start, uint64_t so, DOMNode* end, uint64_t eo) {
    Ref<DOMRange> r = d->createRange();
    r->setStart_offset(start, so);
    r->setEnd_offset(end, eo);
    return r;
}

DOMNode* byId(DOMDocument* d, const char* id) { return d->getElementById(id); }

}  // namespace

TEST(DOMRangeFoliansAdditions, ComparisonsAndUnion) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p id=\"a\">abcdefgh</p><p id=\"b\">ijkl</p>"));
    DOMDocument* d = documentOf(view.get());
    DOMNode* a = byId(d, "a")->firstChild();
    // On the one text node these are "abcd", "efgh" and "bc".
    Ref<DOMRange> left = rangeOf(d, a, 0, a, 4), right = rangeOf(d, a, 4, a, 8), inner = rangeOf(d, a, 1, a, 3);
    EXPECT_TRUE(intersectsRange(left.get(), right.get()));  // touching ranges meet
    // inner ends at 3, before right starts at 4, so here the end comparison fails.
    EXPECT_FALSE(intersectsRange(inner.get(), right.get()));
    EXPECT_TRUE(containsRange(left.get(), inner.get()));
    EXPECT_FALSE(containsRange(inner.get(), left.get()));
    EXPECT_FALSE(intersectsRange(left.get(), nullptr));
    EXPECT_FALSE(containsRange(left.get(), nullptr));
    EXPECT_TRUE(isEqual(inner.get(), rangeOf(d, a, 1, a, 3).get()));
    // A text node is also an OBObject, but the cast to a range fails.
    EXPECT_FALSE(isEqual(inner.get(), a));
    // The start stays at 1, which is before 4, and the end moves from 3 to 8.
    unionWithRange(inner.get(), right.get());
    EXPECT_EQ(inner->text(), "bcdefgh");
    unionWithRange(inner.get(), nullptr);
    EXPECT_EQ(inner->text(), "bcdefgh");

    // A range of another document leaves the receiver as it was.
    Ref<UXWebView> other = webViewShowing(xhtmlChapter("<p>zz</p>"));
    DOMNode* z = documentOf(other.get())->body()->firstChild()->firstChild();
    // The first comparison already raises, before a boundary has been set.
    unionWithRange(inner.get(), rangeOf(documentOf(other.get()), z, 0, z, 2).get());
    EXPECT_EQ(inner->text(), "bcdefgh");
}

TEST(DOMRangeFoliansAdditions, FirstAndPastLastNodesBoundWalks) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter("<div id=\"d\"><p id=\"x\">x</p><p id=\"y\">y</p><p id=\"z\">z</p></div><p id=\"after\">w</p>"));
    DOMDocument* d = documentOf(view.get());
    DOMNode* div = byId(d, "d");
    // Offsets 1 to 2 in the div select just its second paragraph: child 1 is the first node, child
    // 2 the one past the last.
    Ref<DOMRange> r = rangeOf(d, div, 1, div, 2);
    EXPECT_EQ(firstNode(r.get()), byId(d, "y"));
    EXPECT_EQ(pastLastNode(r.get()), byId(d, "z"));
    std::vector<DOMNode*> entered, left;
    flWalkContainedNodesUsingEnterBlock_andLeaveBlock(
        r.get(), [&](DOMNode* n, bool*, bool*) { entered.push_back(n); }, [&](DOMNode* n, bool*) { left.push_back(n); });
    EXPECT_EQ(entered, (std::vector<DOMNode*>{byId(d, "y"), byId(d, "y")->firstChild()}));
    // Leaving runs from the inside out. No ancestor of the paragraph is left, because its sibling
    // ends the climb.
    EXPECT_EQ(left, (std::vector<DOMNode*>{byId(d, "y")->firstChild(), byId(d, "y")}));
    // A range at the end of a container's children starts at the next node after it.
    Ref<DOMRange> atEnd = rangeOf(d, div, 3, byId(d, "after")->firstChild(), 1);
    EXPECT_EQ(firstNode(atEnd.get()), byId(d, "after"));
    // From the last text the climb reaches the div, which is the bound, and stops; without a bound
    // it goes on to the div's sibling.
    EXPECT_EQ(traverseNextNodeWithin(byId(d, "z")->firstChild(), div), nullptr);
    EXPECT_EQ(traverseNextNodeWithin(byId(d, "z")->firstChild(), nullptr), byId(d, "after"));
    EXPECT_EQ(traverseNextSiblingWithin(div, div), nullptr);
    // Stop and skip-children end or prune the walk.
    std::vector<DOMNode*> pruned;
    // Skipping keeps the paragraphs' text nodes out, and the stop at the second paragraph keeps
    // the third from being entered.
    flEnumerateContainedNodesUsingBlock(rangeOf(d, div, 0, div, 3).get(), [&](DOMNode* n, bool* stop, bool* skip) {
        pruned.push_back(n);
        *skip = true;
        *stop = n == byId(d, "y");
    });
    EXPECT_EQ(pruned, (std::vector<DOMNode*>{byId(d, "x"), byId(d, "y")}));
}

TEST(DOMRangeFoliansAdditions, SubrangesBetweenMatchesCoverTheRestInOrder) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p id=\"p\"><b>A</b>bc<b>D</b><b>E</b>fg</p>"));
    DOMDocument* d = documentOf(view.get());
    DOMNode* p = byId(d, "p");
    std::vector<std::string> matched, between;
    // The range spans five children: A, "bc", D, E and "fg", three of them matches.
    Ref<DOMRange> whole = rangeOf(d, p, 0, p, p->childCount());
    flEnumerateSubrangesMatchingSelector_usingBlock(whole.get(), "b", [&](DOMRange* r, bool*) { matched.push_back(r->text()); });
    flEnumerateSubrangesNotMatchingSelector_usingBlock(whole.get(), "b", [&](DOMRange* r, bool*) { between.push_back(r->text()); });
    EXPECT_EQ(matched, (std::vector<std::string>{"A", "D", "E"}));
    // Starting with a match gives an empty first piece, and adjacent matches an empty one between.
    EXPECT_EQ(between, (std::vector<std::string>{"", "bc", "", "fg"}));
    std::vector<DOMElement*> elements;
    flEnumerateElementsMatchingSelector_usingBlock(whole.get(), "b", [&](DOMElement* e, bool* stop) {
        elements.push_back(e);
        *stop = elements.size() == 2;
    });
    EXPECT_EQ(elements.size(), 2u);
    // The selector is malformed, so the query raises and the block must not run.
    flEnumerateElementsMatchingSelector_usingBlock(whole.get(), "b[", [&](DOMElement*, bool*) { ADD_FAILURE(); });
}

TEST(DOMRangeFoliansAdditions, SelectableTextLeavesRubyOut) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter(kRuby));
    DOMDocument* d = documentOf(view.get());
    DOMNode* p = byId(d, "p");
    Ref<DOMRange> whole = rangeOf(d, p, 0, p, p->childCount());
    // The range's own text includes the readings, which is what the calls below have to remove.
    EXPECT_EQ(whole->text(), "Go 東とう京きょう now");
    EXPECT_EQ(flSelectableText(whole.get()), "Go 東京 now");
    EXPECT_EQ(flSelectableString(whole.get()), "Go 東京 now");
    EXPECT_EQ(flSelectableText13227025(whole.get()), "Go 東京 now");
    // Starting inside an annotation starts after it; ending inside one ends before it.
    Ref<DOMRange> fromInside = rangeOf(d, byId(d, "t1")->firstChild(), 1, p->lastChild(), 2);
    EXPECT_EQ(flSelectableString(fromInside.get()), "京 n");
    // The end lies two levels deep, so it has to climb from the <b> to the annotation before it
    // can be set in front of it.
    Ref<DOMRange> intoNested = rangeOf(d, p->firstChild(), 1, byId(d, "b")->firstChild(), 2);
    EXPECT_EQ(flSelectableString(intoNested.get()), "o 東京");
    // Both ends share one annotation, so the adjusted range collapses.
    Ref<DOMRange> insideOnly = rangeOf(d, byId(d, "t1")->firstChild(), 0, byId(d, "t1")->firstChild(), 2);
    EXPECT_EQ(flSelectableString(insideOnly.get()), "");
    Ref<DOMRange> inText = rangeOf(d, p->firstChild(), 1, p->firstChild(), 3);
    EXPECT_EQ(flSelectableString(inText.get()), "o ");
    EXPECT_EQ(flSelectableString(rangeOf(d, p, 0, p, 0).get()), "");
}

TEST(DOMRangeFoliansAdditions, AnchorsAndImages) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter(
        "<p id=\"p\">x <a id=\"l\" href=\"ch2.xhtml#n\">link <b id=\"in\">b</b></a> <img id=\"i\" src=\"a.png\" "
        "style=\"width:20px;height:10px\"/></p>"));
    DOMDocument* d = documentOf(view.get());
    DOMNode* p = byId(d, "p");
    // Here the anchor is found by climbing from the start; in the next check nothing encloses the
    // start, and the walk through the range finds it.
    EXPECT_EQ(firstAnchor(rangeOf(d, byId(d, "in")->firstChild(), 0, byId(d, "in")->firstChild(), 1).get()), byId(d, "l"));
    EXPECT_EQ(firstAnchor(rangeOf(d, p, 0, p, p->childCount()).get()), byId(d, "l"));
    // The range ends in the text before the anchor, so the anchor is the past-last node and is not
    // looked at.
    EXPECT_EQ(firstAnchor(rangeOf(d, p->firstChild(), 0, p->firstChild(), 1).get()), nullptr);
    const std::vector<GFRect> images = imageRects(rangeOf(d, p, 0, p, p->childCount()).get());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].size, (GFSize{20, 10}));
    // Offsets 0 to 1 cover only the leading text, not the image.
    EXPECT_TRUE(imageRects(rangeOf(d, p, 0, p, 1).get()).empty());
}
