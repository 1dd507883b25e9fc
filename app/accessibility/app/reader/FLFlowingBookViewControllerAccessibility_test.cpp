/*
 * Puts a flowing reader in a window and checks what its accessibility category speaks during a
 * scrub and which names its chrome carries. The scrub test feeds page numbers through a scrubber
 * and compares the announcements after each step. The categories are installed before a reader is
 * made, and the window lays the reader out before its controls are looked up.
 */
#include "app/accessibility/app/reader/FLReaderAccessibilityTesting.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

class FLFlowingBookViewControllerAccessibility : public UXAccessibilityTest {
protected:
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallReaderCategories();
    }
    // Keeps announcements only, in the order they were posted, so that other notifications raised
    // by a scrub do not disturb the comparison.
    std::vector<std::string> announced() const {
        std::vector<std::string> out;
        for (const Heard& h : heard)
            if (h.number == UXAccessibilityAnnouncementNotification) out.push_back(h.argument.stringValue());
        return out;
    }
};

TEST_F(FLFlowingBookViewControllerAccessibility, AScrubSpeaksEachNewPageOnceWithTheCalloutsTitleWhenItChanged) {
    Ref<FLFlowingBookViewController> reader = FLBookViewController::makeWithBook<FLFlowingBookViewController>(nullptr);
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->setRootViewController(reader.get());
    // Layout makes the reader load its view, so the callout is asked for only afterwards.
    window->layoutIfNeeded();
    FLScrubberCalloutView* callout = reader->scrubberCallout();
    ASSERT_NE(callout, nullptr);
    Ref<FLScrubberControl> scrubber = FLScrubberControl::make();
    scrubber->setPageCount(40);
    record();
    struct Step {
        int64_t page;
        const char* titleBefore;  // the callout's title as the scrub starts (the reader sets its own)
        std::vector<std::string> spoken;
    };
    // The steps build on each other through the remembered page and cannot be reordered. Page 5 is
    // spoken again in the fourth step because 6 came between.
    const Step steps[] = {
        {5, "", {"Page 5"}},
        {5, "", {}},                     // the same page: nothing again
        {6, "", {"Page 6"}},
        {5, "Chapter Two", {"Page 5"}},  // the title the reader leaves is empty: nothing to append
        {5, "", {}},
    };
    for (const Step& s : steps) {
        heard.clear();
        // Set before the scrub, as the category reads the title once before the reader's own
        // method and once after it. In the fourth step the two differ, which takes the joining
        // path.
        callout->title()->setText(s.titleBefore);
        scrubber->setPageNumber(s.page);
        reader->scrubValueChanged(scrubber.get());
        EXPECT_EQ(announced(), s.spoken) << s.page << " " << s.titleBefore;
    }
    window->setRootViewController(nullptr);
}

TEST_F(FLFlowingBookViewControllerAccessibility, TheChromesButtonsHaveNamesAndTheMarginLabelIsNoElement) {
    Ref<FLFlowingBookViewController> reader = FLBookViewController::makeWithBook<FLFlowingBookViewController>(nullptr);
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->setRootViewController(reader.get());
    window->layoutIfNeeded();
    // Read by member name, the same way the category finds them, so renaming a member shows up
    // here as a null item.
    for (const char* field : {"_libraryBarButtonItem", "_fontBarButtonItem", "_searchBarButtonItem", "_bookmarkButton"}) {
        Ref<OBObject> item = obValueForKey(reader.get(), field).object();
        ASSERT_NE(item, nullptr) << field;
        EXPECT_FALSE(UXAccessibility::label(item.get()).empty()) << field;
    }
    EXPECT_EQ(UXAccessibility::hint(obValueForKey(reader.get(), "_fontBarButtonItem").object().get()),
              "Double tap to change the font, size and theme");
    // Called directly because the category marks the label as this method hands it out.
    Ref<UXLabel> margin = reader->newPageMarginLabel();
    ASSERT_NE(margin, nullptr);
    EXPECT_FALSE(UXAccessibility::isElement(margin.get()));
    window->setRootViewController(nullptr);
}
