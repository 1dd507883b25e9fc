#include "FLScrollingPageViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

namespace {

// Pages 0 to 2, each its own controller; notes the drags it hears.
class TPages : public OBObject, public UXPageViewControllerDataSource, public UXPageViewControllerDelegate {
public:
    std::vector<Ref<UXViewController>> pages{UXViewController::make(), UXViewController::make(), UXViewController::make()};
    std::vector<std::string> calls;

    int indexOf(UXViewController* c) const {
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].get() == c) return int(i);
        return -1;
    }
    UXViewController* pageViewController_viewControllerBeforeViewController(UXPageViewController*, UXViewController* c) override {
        const int i = indexOf(c);
        return i > 0 ? pages[size_t(i - 1)].get() : nullptr;
    }
    UXViewController* pageViewController_viewControllerAfterViewController(UXPageViewController*, UXViewController* c) override {
        const int i = indexOf(c);
        return i >= 0 && size_t(i + 1) < pages.size() ? pages[size_t(i + 1)].get() : nullptr;
    }
    int changes = 0;
    void pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted(UXPageViewController*, bool,
                                                                                           const OBArray&, bool) override {
        ++changes;
    }
    void began(OBObject*) { calls.push_back("began"); }
    void ended(OBObject*) { calls.push_back("ended"); }
    static Ref<TPages> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TPages, OBObject>("TScrollingPages")
                .adopts("UXPageViewControllerDataSource")
                .adopts("UXPageViewControllerDelegate")
                .exposed("pageViewController:viewControllerBeforeViewController:",
                         &TPages::pageViewController_viewControllerBeforeViewController)
                .exposed("pageViewController:viewControllerAfterViewController:",
                         &TPages::pageViewController_viewControllerAfterViewController)
                .exposed("pageNavigationDidBeginInteracting:", &TPages::began)
                .exposed("pageNavigationDidEndInteracting:", &TPages::ended);
            return true;
        }();
        (void)once;
        return adopt(new TPages());
    }
};

class ScrollingPageViewControllerTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window;
    Ref<FLScrollingPageViewController> scroller;
    Ref<TPages> source = TPages::make();

    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        scroller = nullptr;
        UXToolkitTest::TearDown();
    }
    void show(int64_t orientation) {
        window = makeVisibleWindow({400, 600});
        OBDictionary options;
        options.set(std::string(FLPageViewControllerOptionInterPageSpacingKey), OBValue(20.0));
        scroller = FLScrollingPageViewController::makeWithTransitionStyle_navigationOrientation_options(1, orientation, options);
        scroller->setDataSource(source.get());
        scroller->setDelegate(source.get());
        window->setRootViewController(scroller.get());
        window->layoutIfNeeded();
    }
};

TEST_F(ScrollingPageViewControllerTest, DocumentsStandEndToEndAlongTheStripAndTheBooksEndsCloseIt) {
    show(1);
    EXPECT_EQ(scroller->navigationOrientation(), 1);
    EXPECT_EQ(scroller->interPageSpacing(), 20);
    EXPECT_TRUE(scroller->offscreenViewControllers().empty());
    scroller->showViewControllers({source->pages[1]}, 0, false, {});
    FLContinuousWebScrollView* strip = scroller->scrollView();
    ASSERT_NE(strip, nullptr);
    strip->layoutIfNeeded();
    EXPECT_EQ(strip->contentSize().height, FLContinuousWebScrollView::stripLength);
    ASSERT_EQ(scroller->installedViewControllers().size(), 1u);
    UXView* wrapper = source->pages[1]->view()->superview();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->frame().origin.y, strip->contentOffset().y) << "the first document stands at the viewport";
    EXPECT_EQ(wrapper->frame().size, strip->bounds().size);
    EXPECT_TRUE(obConformsToProtocol(scroller.get(), obProtocolNamed("FLPageViewController")));

    // Down the strip the next document comes a spacing after, and shares the viewport.
    const GFFloat top = strip->contentOffset().y;
    strip->setContentOffset({0, top + 300});
    strip->layoutIfNeeded();
    ASSERT_EQ(scroller->installedViewControllers().size(), 2u);
    EXPECT_EQ(source->pages[2]->view()->superview()->frame().origin.y, top + 620);
    EXPECT_EQ(scroller->pageViewControllers().size(), 2u);
    EXPECT_EQ(scroller->focusedViewController(), source->pages[1].get());
    EXPECT_GE(source->changes, 1);
    // Further on, the first falls out of reach and the book's end closes the strip after the last.
    strip->setContentOffset({0, top + 700});
    strip->layoutIfNeeded();
    EXPECT_EQ(scroller->focusedViewController(), source->pages[2].get());
    ASSERT_EQ(scroller->installedViewControllers().size(), 1u);
    EXPECT_EQ(scroller->installedViewControllers().front(), source->pages[2]);
    const GFFloat end = top + 620 + 600;
    EXPECT_EQ(strip->contentSize().height + strip->contentInset().bottom, end);
    // Back up: the document before comes again, and the end stays closed.
    strip->setContentOffset({0, top + 100});
    strip->layoutIfNeeded();
    EXPECT_EQ(scroller->installedViewControllers().front(), source->pages[1]);
    EXPECT_EQ(scroller->viewControllerForView(source->pages[1]->view()), source->pages[1].get());
    EXPECT_FALSE(scroller->viewControllers().empty());
}

TEST_F(ScrollingPageViewControllerTest, ADragIsHeardFromItsStartUntilTheStripComesToRest) {
    show(1);
    scroller->showViewControllers({source->pages[1]}, 0, false, {});
    scroller->scrollView()->layoutIfNeeded();
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    touch->pan({200, 500}, {200, 100}, 0.3, 10);
    for (int i = 0; i < 40 && scroller->isInteracting(); ++i) OBTestPump::runFor(0.5);
    ASSERT_FALSE(scroller->isInteracting());
    EXPECT_EQ(source->calls, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(scroller->focusedViewController(), source->pages[2].get());
    for (const OBValue& v : scroller->offscreenViewControllers())
        EXPECT_NE(v.object().get(), scroller->focusedViewController());
    scroller->scrollModeMustDie();
    EXPECT_EQ(scroller->focusedViewController(), source->pages[2].get()) << "laying out again keeps the page";
}

}  // namespace
