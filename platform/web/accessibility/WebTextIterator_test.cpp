/*
 * Checks the iterator against a small parsed chapter and against laid-out pages. The first test
 * reads runs from ranges, then takes a marker to a position and that position back to a range; the
 * second picks text by rectangle, which works only once a LayoutGeometry has been made for the
 * document.
 */
#include "platform/web/accessibility/WebTextIterator.h"

#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"
#include "platform/web/accessibility/WebAccessibilityTestBook.h"
#include "platform/web/accessibility/WebAccessibilityTextMarker.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The é takes two bytes in UTF-8 but one UTF-16 unit, so a mix-up of the two counts would show.
// The script sits between two texts of the paragraph to prove that it is passed over in the middle
// of a walk.
constexpr std::string_view chapter = R"(<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>T</title><style>p { margin: 0 }</style></head>
<body><h1 id="h">Title</h1><p id="p">Caf&#233; <em>au</em> lait<script>var x;</script> ends.</p></body></html>)";

std::vector<std::string> runs(WebTextIterator* it) {
    std::vector<std::string> out;
    // The guard ends the loop after 50 runs, so an iterator that fails to advance gives a failed
    // comparison and not a hang.
    for (int guard = 0; it && !it->atEnd() && guard < 50; ++guard, it->advance()) out.push_back(it->currentText());
    return out;
}

}  // namespace

TEST(WebTextIterator, WalksARangeRunByRunAndMapsMarkersToPositionsAndBack) {
    WebAccessibilityTestBook book{std::string(chapter)};
    Ref<DOMDocument> document = book.firstChapter();
    ASSERT_TRUE(document);
    Ref<DOMRange> body = document->createRange();
    body->selectNodeContents(document->body());
    Ref<WebTextIterator> it = WebTextIterator::makeWithRange(body.get());
    std::vector<std::string> read = runs(it.get());
    ASSERT_EQ(read, (std::vector<std::string>{"Title", "Café ", "au", " lait", " ends."})) << "the script is not read";

    // A range that starts and ends inside text nodes gives only their parts.
    DOMNode* cafe = document->getElementById("p")->firstChild();
    Ref<DOMRange> part = document->createRange();
    part->setStart_offset(cafe, 2);
    part->setEnd_offset(document->getElementById("p")->lastChild(), 3);
    // "Café " from offset 2 leaves "fé ", and " ends." up to offset 3 leaves " en"; the texts
    // between are read whole.
    EXPECT_EQ(runs(WebTextIterator::makeWithRange(part.get()).get()), (std::vector<std::string>{"fé ", "au", " lait", " en"}));

    // Positions count UTF-16 units of read text from the document's start, and come back as ranges.
    Ref<WebAccessibilityObjectWrapper> p = WebAccessibilityObjectWrapper::wrapperForNode(document->getElementById("p"));
    Ref<WebAccessibilityTextMarker> au = p->nextMarkerForMarker(p->startTextMarker().get());
    ASSERT_TRUE(au);
    const int64_t at = WebTextIterator::positionForMarker(au.get());
    // "au" and " lait" hold 2 and 5 units, so a length of 7 ends exactly at the end of the second
    // text.
    Ref<DOMRange> back = WebTextIterator::rangeForCharacters(document.get(), {uint64_t(at), 7});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), "au lait");
    EXPECT_FALSE(WebTextIterator::rangeForCharacters(document.get(), {uint64_t(at), 1000})) << "past the end";
    EXPECT_FALSE(WebTextIterator::rangeForCharacters(document.get(), OBInvalidRange));
    EXPECT_EQ(WebTextIterator::positionForMarker(nullptr), int64_t(OBNotFound));
}

TEST(WebTextIterator, OverARectangleReadsOnlyTheTextLaidOutInIt) {
    Ref<DOMDocument> document = layoutTestPage(std::string(kLayoutOneParagraph) + " h1, p { margin: 0; font-size: 16px } p { width: 100px }",
                                               "<h1>Title</h1><p>aaaa bbbb cccc dddd</p>");
    Ref<LayoutGeometry> geometry = LayoutGeometry::make(document.get(), {}, GFSize{300, 400});
    // Lines are 20 px tall: the paragraph's second line holds "cccc dddd".
    Ref<WebTextIterator> second = WebTextIterator::makeForRect(document.get(), GFRectMake(2, 42, 5, 5));
    ASSERT_TRUE(second && !second->atEnd());
    EXPECT_EQ(second->currentText().substr(0, 1), "c");
    Ref<WebTextIterator> empty = WebTextIterator::makeForRect(document.get(), GFRectMake(250, 300, 5, 5));
    // Either answer is accepted: no iterator at all when the rectangle gives no range, or one that
    // is already at its end.
    EXPECT_TRUE(!empty || empty->atEnd()) << "nothing is laid out there";
    Ref<DOMDocument> bare = layoutTestPage("", "<p>x</p>");
    EXPECT_FALSE(WebTextIterator::makeForRect(bare.get(), GFRectMake(0, 0, 5, 5))) << "no layout";
}
