// The no-results panel's texts for its message and footer types and the result counts.
#include "HXNotesNoSearchResultsViewController.h"

#include "platform/core/OBAssertion.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {
class HXNotesNoSearchResultsViewControllerTest : public UXToolkitTest {};
}  // namespace

TEST_F(HXNotesNoSearchResultsViewControllerTest, TheTextsFollowTheMessageTypeAndTheCount) {
    auto panel = HXNotesNoSearchResultsViewController::make();
    panel->setMessageType(HXNotesNoSearchResultsViewController::SearchFoundNothing);
    panel->setResults(2);  // before the view loads: applied when it does
    panel->loadViewIfNeeded();
    EXPECT_EQ(panel->percentFoundLabel()->text(), "2 results found total");
    struct Case {
        int32_t message;
        uint64_t results;
        std::string header, count;
        bool countShown;
    };
    const Case cases[] = {
        {0, 0, "No Results", "No results found total", true},
        {0, 1, "No Results", "1 result found total", true},
        {0, 12, "No Results", "12 results found total", true},
        {1, 5, "No Highlights or Notes in this Chapter", "", false},
    };
    for (const Case& c : cases) {
        panel->setMessageType(c.message);
        panel->setChapterIndex(3);
        panel->setResults(c.results);
        EXPECT_EQ(panel->noResultsViewHeader()->text(), c.header) << c.results;
        EXPECT_EQ(!panel->percentFoundLabel()->isHidden(), c.countShown);
        if (c.countShown) {
            EXPECT_EQ(panel->percentFoundLabel()->text(), c.count);
        }
    }
    panel->setFooterType(HXNotesNoSearchResultsViewController::GlossaryHint);
    EXPECT_FALSE(panel->footerLabel()->isHidden());
    panel->setFooterType(HXNotesNoSearchResultsViewController::NoFooter);
    EXPECT_TRUE(panel->footerLabel()->isHidden());
    OBAssertionCapture capture;
    panel->setFooterType(7);
    panel->setMessageType(9);
    EXPECT_TRUE(capture.contains("Unknown No Results footer type: 7"));
    EXPECT_TRUE(capture.contains("Unknown No Results message type: 9"));
    EXPECT_TRUE(panel->footerLabel()->isHidden()) << "left as it was";
}
