/*
 * Checks what the screen reader gets from a real scrubber in a key window, by way of
 * UXAccessibility and the selectors the categories install. The fixture installs the categories
 * and shows the window; open() then puts a reader in as the root controller, which decides how far
 * a swipe goes. Tests that look at notifications call record() first and clear heard before each
 * swipe, so what is left belongs to that swipe alone.
 */
#include "app/accessibility/app/plugins/FLPluginsAccessibilityTesting.h"
#include "app/accessibility/app/reader/FLReaderAccessibilityTesting.h"
#include "app/reader/picturebook/DXPictureBookRenderingCache.h"
#include "app/reader/picturebook/FLPictureBookViewController.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

#include <gtest/gtest.h>

namespace {

// The real scrubber in the window of an open book (the key window's reader).
class FLScrubberControlAccessibility : public UXAccessibilityTest {
protected:
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    Ref<FLScrubberControl> scrubber = FLScrubberControl::make({{10, 400}, {300, 40}});

    void SetUp() override {
        UXAccessibilityTest::SetUp();
        flaxInstallReaderCategories();
        flaxInstallPluginsCategories();
        window->makeKeyAndVisible();
        window->addSubview(scrubber.get());
    }
    void TearDown() override {
        // Takes the reader out of the window before the base teardown, so it does not stay behind
        // as the open book.
        window->setRootViewController(nullptr);
        UXAccessibilityTest::TearDown();
    }
    void open(FLBookViewController* reader) {
        window->setRootViewController(reader);
        // Added again after the root controller is set, so the scrubber is the latest subview
        // added to the window, whichever reader has just come in.
        window->addSubview(scrubber.get());
    }
    // Counts only announcements that carry the scroll sound's name; each match adds 1, and other
    // notifications, such as the layout change, add 0.
    size_t announcements() const {
        size_t n = 0;
        for (const Heard& h : heard)
            n += h.number == UXAccessibilityAnnouncementNotification && h.argument.stringValue() == "AXAnnouncementTypeScrollSound";
        return n;
    }
};

// A base reader that shows spreads.
Ref<FLBookViewController> spreadReader() {
    // The static keeps the class, so its name is allocated once and later calls reuse it.
    static OBClass* cls = [] {
        OBClass* c = OBRegistry::shared().allocateClass("TFLAXSpreadReader", obClassOf<FLBookViewController>());
        OBAssertionCapture expected;  // a runtime method over the dispatched one, as a reader subclass has
        c->addMethodWithClosure(obSel("hasSpreadPages"), std::function<bool(OBObject*)>([](OBObject*) { return true; }));
        return c;
    }();
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook<FLBookViewController>(nullptr);
    // The reader is made as the base class and then switched over. The new class only adds a
    // method, so the object needs no further storage.
    reader->obSetClass(cls);
    return reader;
}

}  // namespace

TEST_F(FLScrubberControlAccessibility, WhileLoadingItReadsTheProgressElseItsPageAsAnAdjustable) {
    scrubber->setPageCount(10);
    scrubber->setPageNumber(7);
    // The 0.999 row pins the edge: the label already rounds to 100%, yet the value and hint stay
    // empty and the traits are still those of loading.
    struct Case {
        double progress;
        std::string label, value, hint;
        uint64_t traits;
    } cases[] = {
        {0.4, "Loading book, 40%", "", "", UXAccessibilityTraitUpdatesFrequently},
        {0.999, "Loading book, 100%", "", "", UXAccessibilityTraitUpdatesFrequently},
        {1.0, "Page scrubber", "page 7", "Swipe up or down to turn one page", UXAccessibilityTraitAdjustable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        scrubber->setProgress(c.progress);
        EXPECT_TRUE(UXAccessibility::isElement(scrubber.get()));
        EXPECT_EQ(UXAccessibility::label(scrubber.get()), c.label);
        EXPECT_EQ(UXAccessibility::value(scrubber.get()), c.value);
        EXPECT_EQ(UXAccessibility::hint(scrubber.get()), c.hint);
        EXPECT_EQ(UXAccessibility::traits(scrubber.get()), c.traits);
    }
}

TEST_F(FLScrubberControlAccessibility, ASwipeStepsOnePageTwoInAPictureBookAndTwoBackOverASpread) {
    Ref<FLBookViewController> plain = FLBookViewController::makeWithBook<FLBookViewController>(nullptr);
    Ref<FLBookViewController> spread = spreadReader();
    Ref<FLPictureBookViewController> picture = FLBookViewController::makeWithBook<FLPictureBookViewController>(nullptr);
    // The refused rows are those where from equals to. A spread going back from 2 would land on 0,
    // and a picture book going on from 6 would land on 8 of 7, so both stay.
    struct Case {
        const char* name;
        FLBookViewController* reader;
        int64_t from;
        bool up;
        int64_t to;
    } cases[] = {
        {"plain up", plain.get(), 3, true, 4},      {"plain on the last page", plain.get(), 7, true, 7},
        {"plain on the first", plain.get(), 1, false, 1}, {"spread back", spread.get(), 6, false, 4},
        {"spread on", spread.get(), 6, true, 7},     {"spread back from 2", spread.get(), 2, false, 2},
        {"picture on", picture.get(), 3, true, 5},   {"picture back", picture.get(), 3, false, 1},
        {"picture past the end", picture.get(), 6, true, 6},
    };
    scrubber->setProgress(1);
    // Seven pages make the divisor of the value 6: page 4 is expected at 3 / 6 = 0.5.
    scrubber->setPageCount(7);
    record();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.reader);
        scrubber->setPageNumber(c.from);
        // Cleared after the page is set, so anything posted by the setup does not count as the
        // swipe's.
        heard.clear();
        obSend<void>(scrubber.get(), obSel(c.up ? "accessibilityIncrement" : "accessibilityDecrement"));
        EXPECT_EQ(scrubber->pageNumber(), c.to);
        // On a refused row the swipe sets no value, so this also needs setPageNumber to have moved
        // the value to the starting page.
        EXPECT_DOUBLE_EQ(scrubber->value(), double(c.to - 1) / 6);
        EXPECT_EQ(announcements(), c.from == c.to ? 0u : 1u);
        // The layout change has to be the last thing heard, after the scroll sound.
        const bool laidOut = !heard.empty() && heard.back().number == UXAccessibilityLayoutChangedNotification;
        EXPECT_EQ(laidOut, c.from != c.to);
    }
}

TEST_F(FLScrubberControlAccessibility, ItIsHitOnlyOverItsTrack) {
    window->layoutIfNeeded();
    const GFRect track = UXAccessibility::frame(scrubber->track());
    // An empty track could contain no point, so the hit below would fail for the wrong reason.
    ASSERT_FALSE(GFRectIsEmpty(track));
    // The null event is cast so that obSend passes an object pointer, the type the method takes.
    auto hit = [&](GFPoint p) { return obSend<Ref<OBObject>>(scrubber.get(), obSel("_accessibilityHitTest:withEvent:"), p,
                                                            static_cast<OBObject*>(nullptr)); };
    EXPECT_EQ(hit({GFRectGetMidX(track), GFRectGetMidY(track)}).get(), scrubber.get());
    EXPECT_FALSE(hit({GFRectGetMinX(track) - 5, GFRectGetMinY(track) - 30}));
}

TEST_F(FLScrubberControlAccessibility, ItTakesInItsThumbAndIsActivatedThere) {
    // Page 4 of 7 is halfway, which keeps the thumb away from both ends of the track.
    scrubber->setPageCount(7);
    scrubber->setPageNumber(4);
    window->layoutIfNeeded();
    UXImageView* thumb = scrubber->thumb();
    // Without a thumb in the window the category falls back to the control's own frame and point,
    // and the checks below would not be about the thumb.
    ASSERT_TRUE(thumb && thumb->window());
    const GFRect shown = UXAccessibility::frame(thumb);
    // Containment, not equality, because the frame is the union of the control and its thumb.
    EXPECT_TRUE(GFRectContainsRect(UXAccessibility::frame(scrubber.get()), shown));
    const GFPoint at = UXAccessibility::activationPoint(scrubber.get());
    EXPECT_DOUBLE_EQ(at.x, GFRectGetMidX(shown));
    EXPECT_DOUBLE_EQ(at.y, GFRectGetMidY(shown));
    // Without a thumb in the window, the control's own.
    thumb->removeFromSuperview();
    const GFRect own = scrubber->convertRect_toView(scrubber->bounds(), nullptr);
    EXPECT_TRUE(GFRectEqualToRect(UXAccessibility::frame(scrubber.get()), own));
}
