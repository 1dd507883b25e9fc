/*
 * Checks the page and text box a body read produces, and the page count check at the body's end.
 * EpubRead does the whole read in its constructor, so the tests look at the finished flow body.
 * The second test then changes that body and calls the end step again by hand.
 */
#include "app/import/epub/PFEIBody.h"

#include "app/import/epub/PFEITesting.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

namespace {

using pfeitest::EpubRead;

// Just the four-value margin insets the box: left 40 and top 10 give its position, and 768 - 40 -
// 20 its width of 708. Shorter margins leave it at the origin with the full 768.
TEST(PFEIBody, TheOnePageHoldsTheBodyBoxInsetByAFourValueMargin) {
    struct Case {
        const char* margin;
        double x, y, width;
    } cases[] = {
        {"10pt 20pt 30pt 40pt", 40, 10, 708},  // the bottom margin is never used
        {"10pt 20pt", 0, 0, 768},
        {"10pt", 0, 0, 768},
        {"", 0, 0, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin);
        // An empty margin puts no style element in the head at all, which covers a document
        // without CSS.
        const std::string head = *c.margin ? std::string("<style type=\"text/css\">body { margin: ") + c.margin + " }</style>" : "";
        EpubRead read("<p>Text.</p>", {}, head);
        ASSERT_TRUE(read.read);
        HXModelFlowPageInfo* page = read.page();
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->hasBodyFlow());
        EXPECT_EQ(page->geometry()->size().width, 768);
        ASSERT_EQ(page->modelBodyInfos().size(), 1u);
        HXModelBodyTextInfo* box = page->modelBodyInfos()[0].get();
        EXPECT_EQ(box->geometry()->position().x, c.x);
        EXPECT_EQ(box->geometry()->position().y, c.y);
        EXPECT_EQ(box->geometry()->size().width, c.width);
        EXPECT_EQ(box->columnStyle()->name(), "Flow Column Style");
        // The page draws the box, then the body storage.
        EXPECT_EQ(page->drawablesZOrder()->drawableCount(), 2u);
        EXPECT_EQ(read.body()->nodeUniqueIDForInfo(read.storage()), "{GUID}");
    }
}

TEST(PFEIBody, ABodyThatEndsWithOtherThanOnePageIsReportedAndNotMarked) {
    OBAssertionCapture capture;
    EpubRead read("<p>a</p>");
    ASSERT_TRUE(read.read);
    EXPECT_FALSE(capture.contains("Unexpected number of pages."));
    // A second page added while the body is read (here: before its end, by hand) is refused at the end.
    Ref<HXModelFlowPageInfo> extra = HXModelFlowPageInfo::makeWithContext(read.context.get());
    // The read left one page, so this makes two.
    read.body()->addPageInfo(extra);
    auto* page = dynamic_cast<HXModelFlowPageInfo*>(read.body()->pages()[0].get());
    // The read has already set the flag; clearing it lets the last check show that the refused end
    // did not set it again.
    page->setHasBodyFlow(false);
    PFEIBody::make()->mapEndElementWithState(read.state.get());
    EXPECT_TRUE(capture.contains("Unexpected number of pages."));
    EXPECT_FALSE(page->hasBodyFlow());
}

}  // namespace
