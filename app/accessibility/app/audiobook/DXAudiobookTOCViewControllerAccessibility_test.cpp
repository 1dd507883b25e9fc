/*
 * Checks the chapter list by opening it from the now-playing screen and reading its cells through
 * the accessibility interface. A test changes the playback rate or the current chapter on the
 * list, then fetches the row again, because a row is described only while its cell is being built.
 * The expected lengths go through the same duration formatter as the spoken ones, so the tests
 * hold the arithmetic and not the wording.
 */
#include "app/accessibility/app/audiobook/FLAudiobookAccessibilityTesting.h"

#include "app/accessibility/app/DXBookPluginAccessibility.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <gtest/gtest.h>

class DXAudiobookTOCViewControllerAccessibility : public FLAXAudiobookScreenTest {
protected:
    // The chapter list as its button shows it, laid out.
    DXAudiobookTOCViewController* showList() {
        screen->onTOC(screen->tocButton());
        OBTestPump::runFor(0.5);
        UXNavigationController* navigation = screen->presentedNavigationController();
        auto* list = navigation ? dynamic_cast<DXAudiobookTOCViewController*>(navigation->topViewController()) : nullptr;
        if (list) list->view()->layoutIfNeeded();
        return list;
    }
    static UXTableViewCell* row(DXAudiobookTOCViewController* list, int64_t index) {
        // Without the reload a cell built earlier would still carry the length or the selected
        // trait from before the change under test.
        list->tableView()->reloadData();
        list->tableView()->layoutIfNeeded();
        return list->tableView()->cellForRowAtIndexPath(OBIndexPath::indexPathForRow_inSection(index, 0).get());
    }
};

TEST_F(DXAudiobookTOCViewControllerAccessibility, EachRowSpeaksItsTitleAndItsLengthAtTheRate) {
    DXAudiobookTOCViewController* list = showList();
    ASSERT_TRUE(list);
    struct Case {
        double rate;
        int64_t row;
        double seconds;
    };
    const Case cases[] = {
        {1, 1, 600}, {2, 1, 300}, {0, 1, 600}, {-1, 1, 600},  // a rate not above 0 reads as 1
        {1.5, 0, 80},                                          // 120.4 / 1.5 = 80.27
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        list->setPlaybackRate(c.rate);
        UXTableViewCell* cell = row(list, c.row);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(UXAccessibility::isElement(cell));
        // The title spoken as written, not as a format, and cut to one spoken part.
        EXPECT_EQ(label(cell), c.row == 0 ? std::string("One") : kSecondChapterTitle.substr(0, 1024));
        // If the formatter gives no string, the expected value becomes "?", so the case fails
        // visibly instead of matching a row that speaks nothing.
        EXPECT_EQ(UXAccessibility::value(cell), DXAXDurationStringForDuration(c.seconds).value_or("?"));
    }
}

TEST_F(DXAudiobookTOCViewControllerAccessibility, OnlyTheChapterPlayingIsSelected) {
    DXAudiobookTOCViewController* list = showList();
    ASSERT_TRUE(list);
    // Both rows are read for each playing chapter. The second pass therefore also proves that row
    // 0, selected in the first pass, loses the trait when chapter 1 takes over.
    for (int64_t playing : {0, 1}) {
        list->setCurrentChapterIndex(playing);
        for (int64_t index : {0, 1})
            EXPECT_EQ(bool(UXAccessibility::traits(row(list, index)) & UXAccessibilityTraitSelected), index == playing)
                << playing << " " << index;
    }
}

TEST_F(DXAudiobookTOCViewControllerAccessibility, EscapeClosesTheList) {
    DXAudiobookTOCViewController* list = showList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(obSend<bool>(list, obSel("accessibilityPerformEscape")));
    OBTestPump::runFor(1);
    EXPECT_FALSE(screen->presentedViewController());
}
