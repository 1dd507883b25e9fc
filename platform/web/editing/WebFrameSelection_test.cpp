#include "platform/web/editing/WebFrameSelection.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/layout/LayoutTestSupport.h"
#include <gtest/gtest.h>

TEST(WebFrameSelection, ChangesPostOneNoticeEachAndFollowMutations) {
    auto doc = layoutTestPage("", "<p id='p'>hello wide world</p>");
    auto* text = static_cast<DOMText*>(doc->getElementById("p")->firstChild());
    int notices = 0;
    WebFrameSelection selection([&] { ++notices; });
    EXPECT_TRUE(selection.isNone());
    auto range = DOMRange::make(doc.get());
    range->setStart_offset(text, 6);
    range->setEnd_offset(text, 6);
    selection.setRange(range.get(), WebSelectionAffinity::Upstream);
    selection.setRange(range.get(), WebSelectionAffinity::Upstream);  // no change
    EXPECT_EQ(notices, 0);                                             // posted, not run yet
    OBTestPump::drain();
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(selection.isCaret());
    EXPECT_EQ(selection.affinity(), WebSelectionAffinity::Upstream);
    // The selection keeps its own copy: changing the caller's range changes nothing.
    range->setEnd_offset(text, 10);
    EXPECT_TRUE(selection.isCaret());
    // The word at the caret, then an affinity change, then a clear: three more notices.
    ASSERT_TRUE(selection.selectWord());
    EXPECT_EQ(selection.range()->text(), "wide");
    selection.setRange(selection.range(), WebSelectionAffinity::Downstream);
    OBTestPump::drain();
    EXPECT_EQ(notices, 3);
    // Text inserted before it moves it on; text removed under it keeps its offsets inside the node.
    text->insertData_data(0, ">> ");
    EXPECT_EQ(selection.range()->startOffset(), 9u);
    EXPECT_EQ(selection.range()->text(), "wide");
    text->deleteData_length(5, 30);  // ">> he": the range collapses where the cut began
    EXPECT_TRUE(selection.isCaret());
    EXPECT_EQ(selection.range()->startOffset(), 5u);
    ASSERT_TRUE(selection.selectWord());
    EXPECT_EQ(selection.range()->text(), "he");
    EXPECT_FALSE(selection.selectWord());  // a range, not a caret
    selection.clear();
    selection.clear();
    OBTestPump::drain();
    EXPECT_EQ(notices, 5);
    EXPECT_TRUE(selection.isNone());
}
