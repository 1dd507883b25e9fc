/*
 * Puts a real entry view controller in a window, takes it through loads, unloads and scrolls, and
 * checks what its canvas and scroll view hold afterwards. A load goes on over later passes of the
 * main queue, so a test passes in a completion that sets a flag or adds to a list, then pumps the
 * queue until that shows. The fixture's helper does this for plain loads, while the tests of
 * cancelling, repeating or freeing in mid-load call the controller directly and choose how far to
 * pump. An entry has to be unloaded before a different one is loaded and before the controller is
 * let go.
 */
#include "app/textbook/glossary/entry/HXGlossaryEntryViewController.h"

#include "app/textbook/glossary/HXGlossaryEntryInfo.h"
#include "app/textbook/glossary/entry/HXGlossaryEntryTesting.h"
#include "app/textbook/glossary/entry/HXGlossaryInteractiveCanvasController.h"
#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

class HXGlossaryEntryViewControllerTest : public HXGlossaryEntryCanvasTest {
protected:
    // The provider reports the window's own width as the content width, which is what gives a view
    // scale of 1. A test that wants another scale changes the provider before it loads.
    void SetUp() override {
        showWindow();
        evc = HXGlossaryEntryViewController::makeWithDocumentRoot_bookNavigator(book.root.get(), nullptr);
        evc->setGlossaryController(controller.get());
        evc->view()->setFrame(window->bounds());
        window->addSubview(evc->view());
        provider->viewFrame = window->bounds();
        provider->contentSize = window->bounds().size;
    }
    // One test lets the controller go itself, hence the null check. The drain comes between unload
    // and teardown because an unload asked in mid-load is only carried out by the load's next step
    // on the main queue.
    void TearDown() override {
        if (evc) {
            evc->unloadEntryOnComplete({});
            OBTestPump::drain();
            evc->teardown();
        }
        evc = nullptr;
        HXGlossaryEntryCanvasTest::TearDown();
    }
    // Loads and waits for the completion; answers whether it came.
    bool load(HXModelGlossaryEntry* entry) {
        bool done = false;
        evc->loadEntry_withLayoutStyleProvider_onComplete(entry, provider.get(), [&](HXGlossaryEntryViewController*) { done = true; });
        // For an entry that is already loaded the flag is set before the pump starts. A refused
        // load never sets it, so the answer is then false.
        return OBTestPump::runUntil([&] { return done; });
    }
    // Null when the canvas has no layout for the info or has one of another class, so callers
    // check it before use.
    HXGlossaryEntryLayout* shownLayout() const {
        return dynamic_cast<HXGlossaryEntryLayout*>(evc->interactiveCanvasController()->layoutForInfo(evc->info()));
    }

    Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::popover();
    Ref<HXGlossaryEntryViewController> evc;
};

}  // namespace

TEST_F(HXGlossaryEntryViewControllerTest, ALoadShowsTheEntryLaidOutAndSizesTheScrollViewToIt) {
    ASSERT_TRUE(load(osmosis.get()));
    EXPECT_EQ(evc->entry(), osmosis.get());
    ASSERT_TRUE(evc->info());
    EXPECT_FALSE(evc->loading());
    HXGlossaryEntryLayout* layout = shownLayout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->layoutStyleProvider(), provider.get());
    const GFSize size = layout->geometry()->frame().size;
    EXPECT_GT(size.height, 0);
    // Both sizes can be compared with the layout's frame as they are because the view scale,
    // checked below, is 1.
    EXPECT_EQ(evc->scrollView()->contentSize(), size);
    EXPECT_EQ(evc->interactiveCanvasController()->canvas()->unscaledSize(), size);
    EXPECT_EQ(evc->interactiveCanvasController()->viewScale(), 1);
    // The delegate is declared as another type, and a pointer to that part of an object may differ
    // from one to its OBObject part. Both sides are brought to OBObject so that the comparison is
    // about identity.
    EXPECT_EQ(dynamic_cast<OBObject*>(evc->scrollView()->delegate()), static_cast<OBObject*>(evc->interactiveCanvasController()));
    EXPECT_EQ(evc->documentRoot(), book.root.get());
}

TEST_F(HXGlossaryEntryViewControllerTest, LoadingTheLoadedEntryAnswersAtOnceAndAnotherIsRefused) {
    ASSERT_TRUE(load(osmosis.get()));
    // Kept to compare by address: a second real load would make a new info, even for the same
    // entry.
    HXGlossaryEntryInfo* info = evc->info();
    int calls = 0;
    evc->loadEntry_withLayoutStyleProvider_onComplete(osmosis.get(), provider.get(), [&](HXGlossaryEntryViewController*) { ++calls; });
    EXPECT_EQ(calls, 1) << "at once, without a pass of the main queue";
    EXPECT_EQ(evc->info(), info) << "the canvas is not touched";

    // Opened after the accepted calls, so the message it finds can only come from the refused one.
    OBAssertionCapture capture;
    evc->loadEntry_withLayoutStyleProvider_onComplete(cellWall.get(), provider.get(), [&](HXGlossaryEntryViewController*) { ++calls; });
    // Gives any step that was queued by mistake the chance to run before the count is read.
    OBTestPump::drain();
    EXPECT_TRUE(capture.contains("Must unload a glossary entry before re-loading."));
    EXPECT_EQ(calls, 1) << "a refused load has no completion";
    EXPECT_EQ(evc->entry(), osmosis.get());
}

TEST_F(HXGlossaryEntryViewControllerTest, AnUnloadWhileLoadingRunsItsCallbackBeforeTheLoadsCompletionAndLeavesItEmpty) {
    std::vector<std::string> order;
    evc->loadEntry_withLayoutStyleProvider_onComplete(osmosis.get(), provider.get(), [&](HXGlossaryEntryViewController* c) {
        // The suffix records the loading flag as the completion sees it. A plain "loaded" in the
        // expected order therefore also proves that the flag was cleared first.
        order.push_back(std::string("loaded") + (c->loading() ? " while loading" : ""));
    });
    EXPECT_TRUE(evc->loading());
    evc->unloadEntryOnComplete([&](HXGlossaryEntryViewController*) { order.push_back("unloaded"); });
    EXPECT_TRUE(evc->entry()) << "the pending step unloads";
    ASSERT_TRUE(OBTestPump::runUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"unloaded", "loaded"}));
    EXPECT_FALSE(evc->entry());
    EXPECT_FALSE(evc->info());
    EXPECT_FALSE(evc->loading());
    EXPECT_TRUE(evc->interactiveCanvasController()->infosToDisplay().empty());
    EXPECT_FALSE(evc->unloadCallback());

    // Empty again: the next load goes through.
    ASSERT_TRUE(load(cellWall.get()));
    EXPECT_EQ(evc->entry(), cellWall.get());
}

// Asked again while it is still loading, a caller is answered when the load ends, not before.
TEST_F(HXGlossaryEntryViewControllerTest, LoadingTheEntryBeingLoadedAnswersWhenItIsThere) {
    std::vector<std::string> order;
    auto record = [&](const char* who) {
        // The name is captured as a pointer, which stays good after the helper returns because the
        // callers pass string literals. The list is captured by reference and outlives both loads.
        return [&order, who](HXGlossaryEntryViewController* c) { order.push_back(std::string(who) + (c->loading() ? " early" : "")); };
    };
    evc->loadEntry_withLayoutStyleProvider_onComplete(osmosis.get(), provider.get(), record("first"));
    evc->loadEntry_withLayoutStyleProvider_onComplete(osmosis.get(), provider.get(), record("second"));
    // The entry is already set while it loads, so a check on the entry alone would have answered
    // the second caller here, before there was anything to show.
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(HXGlossaryEntryViewControllerTest, AnUnloadWhenLoadedIsAtOnce) {
    ASSERT_TRUE(load(osmosis.get()));
    int unloads = 0;
    evc->unloadEntryOnComplete([&](HXGlossaryEntryViewController*) { ++unloads; });
    // No pump in between: with no load under way there is no step to wait for, and the unload is
    // finished when the call returns.
    EXPECT_EQ(unloads, 1);
    EXPECT_FALSE(evc->entry());
    EXPECT_TRUE(evc->interactiveCanvasController()->infosToDisplay().empty());
}

// A controller let go mid-load: nothing of the load runs on it afterwards.
TEST_F(HXGlossaryEntryViewControllerTest, AControllerFreedWhileLoadingGetsNoLaterStep) {
    int completions = 0;
    evc->loadEntry_withLayoutStyleProvider_onComplete(osmosis.get(), provider.get(), [&](HXGlossaryEntryViewController*) { ++completions; });
    {
        // Covers both the teardown and the release, so the report is caught whichever of the two
        // makes it.
        OBAssertionCapture capture;
        evc->view()->removeFromSuperview();
        evc->teardown();
        evc = nullptr;
        EXPECT_TRUE(capture.contains("Unload Entry should be called before dealloc."));
    }
    // The queued step comes up here and has to find its controller gone; the count stays 0 because
    // the load's completion is dropped along with it.
    OBTestPump::drain();
    EXPECT_EQ(completions, 0);
}

TEST_F(HXGlossaryEntryViewControllerTest, AContentWidthThatIsNotTheViewsIsReportedAndTheLoadGoesOn) {
    // The first width is usable but wrong. With the other three, dividing by the width or into it
    // gives no finite number above 0, so a scale that passes the checks below cannot be the plain
    // quotient.
    for (double width : {640.0, std::numeric_limits<double>::quiet_NaN(), -5.0, 0.0}) {
        SCOPED_TRACE(width);
        provider->contentSize.width = width;
        OBAssertionCapture capture;
        ASSERT_TRUE(load(osmosis.get()));
        EXPECT_TRUE(capture.contains("Expected glossary canvas viewScale to be 1."));
        EXPECT_FALSE(evc->loading());
        const GFFloat scale = evc->interactiveCanvasController()->viewScale();
        EXPECT_TRUE(std::isfinite(scale) && scale > 0);
        const GFSize size = evc->scrollView()->contentSize();
        EXPECT_TRUE(std::isfinite(size.width) && size.width >= 0 && std::isfinite(size.height) && size.height >= 0);
        // Needed in each round: with the entry still loaded, the next load would answer at once
        // without working out a scale, and the expected report would be missing.
        evc->unloadEntryOnComplete({});
    }
}

TEST_F(HXGlossaryEntryViewControllerTest, ScrollingToTheTopOrBottomStaysWithinTheContent) {
    struct Case {
        const char* what;
        double contentHeight, offsetBefore;
        int64_t location;
        double offsetAfter;
    };
    // The expected offsets follow from a view 480 high. Content of 1000 has its bottom at 1000 -
    // 480 = 520, while content of 100 would give -380 and is held at 0. The value 7 is no named
    // location and leaves the offset at 300, as keep does.
    for (const Case& c : {Case{"bottom of content shorter than the view", 100, 0, HXGlossaryEntryScrollLocationBottom, 0},
                          Case{"bottom of taller content", 1000, 0, HXGlossaryEntryScrollLocationBottom, 520},
                          Case{"bottom when already there", 1000, 520, HXGlossaryEntryScrollLocationBottom, 520},
                          Case{"top", 1000, 300, HXGlossaryEntryScrollLocationTop, 0},
                          Case{"keep", 1000, 300, HXGlossaryEntryScrollLocationKeep, 300},
                          Case{"another value", 1000, 300, 7, 300}}) {
        SCOPED_TRACE(c.what);
        RVKScrollView* scroll = evc->scrollView();
        scroll->setContentSize({320, GFFloat(c.contentHeight)});
        scroll->setContentOffset({0, GFFloat(c.offsetBefore)});
        // Without animation the new offset is in place on return and can be read straight away. No
        // entry is loaded, since scrolling depends only on the scroll view's sizes.
        evc->scrollToLocation_animated(c.location, false);
        EXPECT_EQ(scroll->contentOffset().y, c.offsetAfter);
    }
}

TEST_F(HXGlossaryEntryViewControllerTest, TheCanvasTakesNoEditingAndFollowsLinksThroughItsHandler) {
    // Asked by name and not by a direct call, so a method missing from the class's registration
    // fails here even though it compiles.
    for (const char* question : {"editorAllowsHyperlinkInteraction", "editorAllowsMagnifier", "editorAllowsCaret"})
        EXPECT_FALSE(obSend<bool>(evc.get(), obSel(question))) << question;
    EXPECT_TRUE(obSend<bool>(evc.get(), obSel("isCanvasInteractive")));
    EXPECT_EQ(obSend<std::string>(evc.get(), obSel("wpEditorClassOverride")), "HXWPEditingController");
    EXPECT_FALSE(evc->interactiveCanvasController()->supportsReadingHighlights());
    EXPECT_FALSE(evc->interactiveCanvasController()->supportsWritingHighlights());
}

// Cancelled after the canvas took the info: the pending steps unload, then complete.
TEST_F(HXGlossaryEntryViewControllerTest, AnUnloadAfterTheInfoArrivedIsDoneByThePendingStep) {
    bool loaded = false, unloaded = false;
    // The order is checked inside the completion because both flags are true by the time the pump
    // returns.
    evc->loadEntry_withLayoutStyleProvider_onComplete(osmosis.get(), provider.get(), [&](HXGlossaryEntryViewController*) {
        EXPECT_TRUE(unloaded) << "the unload callback first";
        loaded = true;
    });
    // Stops the pump between two steps: the info is set and its layout made, but the step that
    // lays it out is still queued.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return evc->info() != nullptr; }));
    ASSERT_TRUE(evc->loading()) << "the layout step is still to come";
    ASSERT_TRUE(shownLayout()) << "the layout is made and given its provider";
    evc->unloadEntryOnComplete([&](HXGlossaryEntryViewController*) { unloaded = true; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded; }));
    EXPECT_TRUE(evc->interactiveCanvasController()->infosToDisplay().empty());
    EXPECT_FALSE(evc->entry());
    EXPECT_FALSE(evc->info());
    EXPECT_FALSE(evc->loading());
}
