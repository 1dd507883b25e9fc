/*
 * Turns DOM ranges into CFIs and back over one small chapter with nested elements, a comment and
 * ids. The first test sweeps start points through the body against one fixed end; the second pins
 * exact CFI text and the inputs that give none. Spine step, ordinal and id are passed directly, so
 * no book is needed.
 */
#include "app/reader/webutil/FLEpubCFILocation+FLDOMRangeable.h"

#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/webutil/WebUtilTestSupport.h"
#include "platform/web/dom/DOMCharacterData.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include <vector>

namespace {

const char* kChapter =
    "<h1 id=\"top\">Title</h1><!-- note --><p>One <em>two</em> three</p>"
    "<div><p>Nested <a href=\"#top\"><span>deep</span></a> text</p><p id=\"last\">End</p></div>";

// Every boundary of the body's subtree: each character position of each text, each child position of each element.
std::vector<std::pair<DOMNode*, uint64_t>> boundaries(DOMDocument* document) {
    std::vector<std::pair<DOMNode*, uint64_t>> points;
    // Preorder walk: an element's child positions come before its descendants' points. Comment
    // nodes match neither branch and add none.
    for (DOMNode* n = document->body(); n; n = n->traverseNext(document->body())) {
        if (n->nodeType() == DOM_TEXT_NODE) {
            const uint64_t length = static_cast<DOMCharacterData*>(n)->data().size();
            // Both ends count: "End" gives offsets 0 to 3, four points.
            for (uint64_t k = 0; k <= length; ++k) points.emplace_back(n, k);
        } else if (n->nodeType() == DOM_ELEMENT_NODE) {
            for (uint64_t k = 0; k <= n->childCount(); ++k) points.emplace_back(n, k);
        }
    }
    return points;
}

}  // namespace

TEST(FLEpubCFILocationDOMRangeable, RangesBecomeCFIsThatLeadBackToThem) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter(kChapter));
    DOMDocument* document = documentOf(view.get());
    const auto points = boundaries(document);
    ASSERT_GT(points.size(), 40u);
    const auto& end = points.back();
    for (const auto& [node, offset] : points) {
        Ref<DOMRange> range = document->createRange();
        range->setStart_offset(node, offset);
        // Set second on purpose: a start past this end, such as the body position after the div,
        // collapses onto it by the DOM rules.
        range->setEnd_offset(end.first, end.second);
        Ref<FLEpubCFILocation> location = locationForDOMRange_inSpine(range.get(), 6, 3, "ch4");
        ASSERT_TRUE(location);
        EXPECT_EQ(location->ordinal(), 3);
        Ref<DOMRange> back = DOMRangeInDocument(location.get(), document);
        ASSERT_TRUE(back) << location->cfi();
        EXPECT_EQ(back->text(), range->text()) << location->cfi();
        // Equal text could still hide a different boundary, so the CFI must come out the same as
        // well.
        EXPECT_EQ(locationForDOMRange_inSpine(back.get(), 6, 3, "ch4")->cfi(), location->cfi());
    }
}

TEST(FLEpubCFILocationDOMRangeable, FormsAndRefusals) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter(kChapter));
    DOMDocument* document = documentOf(view.get());
    DOMNode* end = document->getElementById("last")->firstChild();
    Ref<DOMRange> range = document->createRange();
    range->setStart_offset(end, 1);
    range->setEnd_offset(end, 3);
    // Ordinal 3 becomes step 8, 2 × (3 + 1). Inside, /4 is the body, /6 the div, /4[last] its
    // second paragraph and /1 the text.
    EXPECT_EQ(locationForDOMRange_inSpine(range.get(), 6, 3, "ch4")->cfi(), "epubcfi(/6/8[ch4]!/4/6/4[last]/1,:1,:3)");
    range->collapse(true);
    EXPECT_EQ(locationForDOMRange_inSpine(range.get(), 6, 3, "ch4")->cfi(), "epubcfi(/6/8[ch4]!/4/6/4[last]/1:1)");
    EXPECT_EQ(locationForDOMRange_inSpine(range.get(), 6, -1, "ch4"), nullptr);
    EXPECT_EQ(locationForDOMRange_inSpine(range.get(), -1, 3, "ch4"), nullptr);
    EXPECT_EQ(locationForDOMRange_inSpine(nullptr, 6, 3, "ch4"), nullptr);
    EXPECT_EQ(locationForDOMRange_inChapter(range.get(), nullptr), nullptr);
}
