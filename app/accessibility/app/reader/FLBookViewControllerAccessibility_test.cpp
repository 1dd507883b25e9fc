/*
 * Drives a test reader through the selectors its accessibility category answers, and checks what
 * it speaks, which page turns it asks for and when its chrome may hide. `FLAXTestReader` supplies
 * the range of pages shown and a log of turns, while posted notifications land in `heard`, which
 * tests clear just before the step they measure. Delayed work is brought on by advancing `OBClock`
 * by hand, so no test really waits. The screen-reader and switch-access flags are shared static
 * state, which tests set and `TearDown` puts back.
 */
#include "app/accessibility/app/reader/FLBookViewControllerAccessibility.h"

#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLReaderAccessibilityTesting.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "platform/core/OBError.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class FLBookViewControllerAccessibility : public UXAccessibilityTest {
protected:
    // The categories go in before a test makes its reader, and recording is on before the test
    // body starts.
    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallReaderCategories();
        record();
    }
    // Both flags outlive the fixture. Left on, they would keep the chrome up in whichever test
    // runs next.
    void TearDown() override {
        UXAccessibilityStatus::setScreenReaderRunning(false);
        UXAccessibilityStatus::setSwitchAccessRunning(false);
        UXAccessibilityTest::TearDown();
    }
    size_t count(UXAccessibilityNotifications number) const {
        return size_t(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.number == number; }));
    }
    // The pointer leads into `heard`, so it must not be kept across `heard.clear()`. Null means
    // that no such notification was posted.
    const Heard* first(UXAccessibilityNotifications number) const {
        for (const Heard& h : heard)
            if (h.number == number) return &h;
        return nullptr;
    }
};

}  // namespace

TEST_F(FLBookViewControllerAccessibility, ThePagePositionSaysLoadingOnePageOrASpread) {
    struct Case {
        OBRange pages;
        const char* spoken;
    };
    // A range's location is compared as unsigned, hence the cast. The largest int64_t marks a
    // location that was not found.
    const uint64_t notFound = uint64_t(std::numeric_limits<int64_t>::max());
    // The location alone decides on loading: with none found, a length of 2 changes nothing.
    // Lengths 0 and 1 both speak a single page, and 7 with length 2 ends at 7 + 2 - 1 = 8.
    const Case cases[] = {
        {OBMakeRange(notFound, 0), "Loading pages"},
        {OBMakeRange(notFound, 2), "Loading pages"},
        {OBMakeRange(7, 0), "Page 7 of 40"},
        {OBMakeRange(7, 1), "Page 7 of 40"},
        {OBMakeRange(7, 2), "Pages 7 to 8 of 40"},
    };
    FLAXTestReader shown;
    shown.reader->setPageCount(40);
    for (const Case& c : cases) {
        *shown.pages = c.pages;
        EXPECT_EQ(obSend<std::string>(shown.reader.get(), obSel("flaxLocalizedScrollStatus")), c.spoken)
            << c.pages.location << "+" << c.pages.length;
    }
    EXPECT_EQ(obSend<int64_t>(shown.reader.get(), obSel("flaxPageCount")), 40);
}

TEST_F(FLBookViewControllerAccessibility, AScreenReaderScrubTurnsAtOnceAndForcesOneLayoutChangeLater) {
    FLAXTestReader shown;
    shown.reader->setPageCount(40);
    Ref<FLScrubberControl> scrubber = FLScrubberControl::make();
    scrubber->setPageCount(40);
    scrubber->setPageNumber(12);
    // Off: the reader's own scrub, animated.
    obSend<void>(shown.reader.get(), obSel("scrub:"), static_cast<OBObject*>(scrubber.get()));
    // Each logged turn pairs the page with whether it was animated.
    EXPECT_EQ(*shown.turns, (std::vector<std::pair<int64_t, bool>>{{12, true}}));
    shown.turns->clear();
    UXAccessibilityStatus::setScreenReaderRunning(true);
    // Cleared after the status change, so that nothing posted by the change itself is counted
    // against the scrub.
    heard.clear();
    obSend<void>(shown.reader.get(), obSel("scrub:"), static_cast<OBObject*>(scrubber.get()));
    EXPECT_EQ(*shown.turns, (std::vector<std::pair<int64_t, bool>>{{12, false}})) << "not the reader's own scrub";
    EXPECT_EQ(count(UXAccessibilityLayoutChangedNotification), 0u) << "only once the page has settled";
    OBClock::shared().advance(0.4);
    EXPECT_EQ(count(UXAccessibilityLayoutChangedNotification), 0u) << "only once the page has settled";
    // 0.4 + 0.1 reaches the 0.5 seconds of `FLAXScrubLayoutChangeDelay`. The 5 seconds after it
    // show that the notification is posted once and not repeated.
    OBClock::shared().advance(0.1);
    OBClock::shared().advance(5);
    ASSERT_EQ(count(UXAccessibilityLayoutChangedNotification), 1u);
    EXPECT_EQ(first(UXAccessibilityLayoutChangedNotification)->argument.stringValue(), "AXForceUpdateChange");
}

TEST_F(FLBookViewControllerAccessibility, AContentsJumpTellsTheChaptersNameOrAnEmptyDictionary) {
    Ref<OBError> error;
    Ref<DXEpubInfoSource> source = DXEpubInfoSource::makeInMemory(&error);
    ASSERT_NE(source, nullptr);
    Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
    struct Case {
        const char* name;
        OBValue line;
    };
    // The key is written out instead of using `FLAXReadingLineStringKey`, so a change to that
    // constant's text would not change what the second case expects.
    const Case cases[] = {{"", OBValue(OBDictionary())}, {"Chapter Two", OBValue(OBDictionary{{"lineString", OBValue("Chapter Two")}})}};
    FLAXTestReader shown;
    for (const Case& c : cases) {
        Ref<FLNavigationInfo> chapter = FLNavigationInfo::newEmptyNavigationInfo(context.get());
        chapter->setName(c.name);
        heard.clear();
        // The contents controller is null here: what the test expects follows from the chapter
        // alone.
        obSend<void>(shown.reader.get(), obSel("tocViewController:didSelectChapter:"), static_cast<OBObject*>(nullptr),
                     chapter.get());
        ASSERT_NE(first(FLAXUpdateCurrentContentReadingLineNotification), nullptr) << c.name;
        EXPECT_EQ(first(FLAXUpdateCurrentContentReadingLineNotification)->argument, c.line) << c.name;
        ASSERT_NE(first(UXAccessibilityPageScrolledNotification), nullptr) << c.name;
        EXPECT_EQ(first(UXAccessibilityPageScrolledNotification)->argument.stringValue(), "") << c.name;
        // A second later the screen is read again, from the last of the pages' documents (none here).
        OBClock::shared().advance(0.9);
        EXPECT_EQ(count(UXAccessibilityScreenChangedNotification), 0u) << c.name;
        // 0.9 + 0.1 reaches the full second of `FLAXContentsJumpDelay`. `heard` was cleared before
        // the jump, so the counts of 1 cover the whole of it, early and late.
        OBClock::shared().advance(0.1);
        EXPECT_EQ(count(UXAccessibilityScreenChangedNotification), 1u) << c.name;
        EXPECT_EQ(count(UXAccessibilityLayoutChangedNotification), 1u) << c.name;
    }
}

TEST_F(FLBookViewControllerAccessibility, TheChromeStaysWhileAnAssistiveTechnologyRuns) {
    struct Case {
        bool screenReader, switchAccess;
        bool keptByShortForm, keptByFullForm;
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, false, true, true},
        {false, true, true, true},  // the short form asks the full one
    };
    for (const Case& c : cases) {
        // Set before the reader is made, so that each case's reader lives its whole life under one
        // status.
        UXAccessibilityStatus::setScreenReaderRunning(c.screenReader);
        UXAccessibilityStatus::setSwitchAccessRunning(c.switchAccess);
        FLAXTestReader shown;
        shown.reader->setControlsVisible(true);
        shown.reader->setControlsVisible(false);
        EXPECT_EQ(shown.reader->controlsVisible(), c.keptByShortForm) << c.screenReader << c.switchAccess;
        // Shown again so that the full form starts from visible chrome in each case; in the first
        // case the short form has just hidden it.
        shown.reader->setControlsVisible(true);
        bool completed = false;
        shown.reader->setControlsVisible_animated_animations_completion(false, false, {}, [&](bool) { completed = true; });
        EXPECT_EQ(shown.reader->controlsVisible(), c.keptByFullForm) << c.screenReader << c.switchAccess;
        EXPECT_EQ(completed, !c.keptByFullForm) << "a dropped request runs no closure";
    }
}

TEST_F(FLBookViewControllerAccessibility, AStatusChangeToRunningShowsTheChrome) {
    FLAXTestReader shown;
    shown.reader->setControlsVisible(false);
    // Loading twice stands for the repeated loads a reader goes through. With nothing running,
    // neither load may bring the hidden chrome back.
    obSend<void>(shown.reader.get(), obSel("_accessibilityLoadAccessibilityInformation"));
    obSend<void>(shown.reader.get(), obSel("_accessibilityLoadAccessibilityInformation"));
    EXPECT_FALSE(shown.reader->controlsVisible());
    UXAccessibilityStatus::setSwitchAccessRunning(true);
    // The chrome is checked only once the pump is idle, so that work queued by the status change
    // has run.
    OBTestPump::runUntilIdle();
    EXPECT_TRUE(shown.reader->controlsVisible());
}
