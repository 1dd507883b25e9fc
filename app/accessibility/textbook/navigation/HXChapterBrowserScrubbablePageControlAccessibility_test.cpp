/*
 * Drives the dot control as an assistive technology would, through its label, value, increment and
 * decrement, and checks what follows in the browser. Most tests open a browser with a given number
 * of pages per chapter, name the chapters and compare the titles spoken. The weak delegate is
 * tested on a control made alone, and the announcement after intro media through a driver that
 * records notifications, which has to be cleared between steps.
 */
#include "app/accessibility/textbook/navigation/HXChapterBrowserAccessibilityTesting.h"

#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityDriver.h"

#include <gtest/gtest.h>

using HXChapterBrowserScrubbablePageControlAccessibility = HXChapterBrowserAccessibilityTest;

// The dots are one adjustable element naming the chapter; stepping stops at both ends and turns the browser.
TEST_F(HXChapterBrowserScrubbablePageControlAccessibility, TheDotsAreAdjustableAndStopAtBothEnds) {
    // Three chapters of one page each give three dots, enough for a middle one with a neighbour on
    // both sides.
    ASSERT_TRUE(openBrowser({1, 1, 1}));
    name(0, "1", "Cells");
    name(1, "2", "Tissues");
    name(2, "3", "Organs");
    HXChapterBrowserScrubbablePageControl* dots = browser->chapterPageControl();
    ASSERT_TRUE(dots);
    ASSERT_EQ(dots->numberOfPages(), 3u);
    EXPECT_TRUE(UXAccessibility::isElement(dots));
    EXPECT_EQ(UXAccessibility::traits(dots), UXAccessibilityTraitAdjustable);
    EXPECT_EQ(UXAccessibility::label(dots), "chapters");
    // Starts from the first chapter, so that the decrement below meets the left end.
    browser->setChapterIndex(0);
    EXPECT_EQ(UXAccessibility::value(dots), "chapter 1 of 3, Cells");

    obSend<void>(dots, obSel("accessibilityDecrement"));
    EXPECT_EQ(dots->currentPage(), 0u) << "nothing before the first dot";
    obSend<void>(dots, obSel("accessibilityIncrement"));
    EXPECT_EQ(dots->currentPage(), 1u);
    EXPECT_EQ(browser->chapterIndex(), 1u) << "the control's own update turns the browser";
    EXPECT_EQ(UXAccessibility::value(dots), "chapter 2 of 3, Tissues");
    // From dot 1 the first of these reaches 2; the second is refused, since 2 is already count -
    // 1.
    obSend<void>(dots, obSel("accessibilityIncrement"));
    obSend<void>(dots, obSel("accessibilityIncrement"));
    EXPECT_EQ(dots->currentPage(), 2u) << "nothing after the last dot";
    obSend<void>(dots, obSel("accessibilityDecrement"));
    EXPECT_EQ(browser->chapterIndex(), 1u);
}

// Chapters numbered 1, 2, 3, an unnumbered appendix, then 7; an intro page comes before the first chapter.
TEST_F(HXChapterBrowserScrubbablePageControlAccessibility, DotTitlesNumberTheRegularChaptersAndTheIntro) {
    ASSERT_TRUE(openBrowser({1, 1, 1, 1, 1}));
    name(0, "1", "Cells");
    name(1, "2", "Tissues");
    name(2, "3", "");
    name(3, "", "Appendix");
    name(4, "7", "Extra");
    // The index counts dots from 0. Without an intro, index 1 is the second chapter. With one,
    // index 0 is the intro, the chapters move up by one and the count is 6, so index 1 is the
    // first chapter and 6 is past the end. Only the chapters numbered 1 to 3 are spoken with "of
    // 3"; the appendix gives its bare title and chapter 7 its number alone.
    struct Case {
        bool intro;
        uint64_t index, count;
        std::string title;
    } cases[] = {
        {false, 1, 5, "chapter 2 of 3, Tissues"},
        {false, 2, 5, "chapter 3 of 3"},
        {false, 3, 5, "Appendix"},
        {false, 4, 5, "chapter 7, Extra"},
        {false, 5, 5, ""},                   // past the list: no title
        {false, OBNotFound, 5, ""},
        {true, 0, 6, "introduction"},
        {true, 1, 6, "chapter 1 of 3, Cells"},
        {true, 6, 6, ""},
    };
    for (const Case& c : cases) {
        // The intro is state of the browser and not an argument of the title, so it is set again
        // for each case to match the count passed.
        browser->setHasIntroPage(c.intro);
        EXPECT_EQ(title(c.index, c.count), c.title) << c.index << (c.intro ? " with the intro" : "");
    }
    browser->setHasIntroPage(false);
}

// A freed browser leaves the dots without a delegate: they say no value and step nothing past their row.
TEST_F(HXChapterBrowserScrubbablePageControlAccessibility, TheDelegateIsHeldWeakly) {
    // This control belongs to no browser, so its only delegate is the one set here and its row is
    // empty.
    Ref<HXChapterBrowserScrubbablePageControl> dots = HXChapterBrowserScrubbablePageControl::make({0, 0, 300, 48});
    {
        // The object's only lasting reference is this local one, so it is freed at the end of the
        // block unless the dots retain it.
        Ref<OBObject> delegate = make<OBObject>();
        obSend<void>(dots.get(), obSel("hxaxSetDelegate:"), delegate.get());
        EXPECT_EQ(obSend<Ref<OBObject>>(dots.get(), obSel("hxaxDelegate")), delegate);
    }
    EXPECT_EQ(obSend<Ref<OBObject>>(dots.get(), obSel("hxaxDelegate")), nullptr);
    EXPECT_EQ(UXAccessibility::value(dots.get()), "");
    // With a count of 0 the increment returns before it sends the control any update.
    obSend<void>(dots.get(), obSel("accessibilityIncrement"));
    EXPECT_EQ(dots->numberOfPages(), 0u);
}

// After intro media the next page change speaks the chapter once, whether the dots or the pager made it.
TEST_F(HXChapterBrowserScrubbablePageControlAccessibility, AfterIntroMediaThePageChangeSpeaksTheChapterOnce) {
    ASSERT_TRUE(openBrowser({1, 1, 1}));
    name(1, "2", "Tissues");
    running(true, false);
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window.get());
    // Returns the page-scrolled announcements since the last call and empties the driver's record,
    // so each check sees only what its own step caused.
    auto scrolled = [&] {
        std::vector<std::string> spoken;
        for (const UXAccessibilityDriver::Notification& n : driver->notifications())
            if (n.number == UXAccessibilityPageScrolledNotification) spoken.push_back(n.argument.stringValue());
        driver->clearNotifications();
        return spoken;
    };
    // Passing the intro media prepares the announcement that the next page change makes. Whatever
    // is posted meanwhile is cleared below, so that it is not counted with the step.
    obSend<void>(browser, obSel("introMediaControllerShouldAdvancePast:"), static_cast<UXViewController*>(nullptr));
    driver->clearNotifications();
    obSend<void>(browser->chapterPageControl(), obSel("accessibilityIncrement"));
    EXPECT_EQ(scrolled(), (std::vector<std::string>{"chapter 2 of 3, Tissues"}));
    // This is the message for the end of the pager's scrolling. The step of the dots has already
    // used up the announcement, so it must add none.
    obSend<void>(browser, obSel("p_backgroundScrollingDidEnd"));
    EXPECT_TRUE(scrolled().empty()) << "once only";
}
