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

TEST_F(ScrollingPageViewControllerTest, ItKeepsTheSpacingOptionAndTheDocumentsBesideThePageShown) {
    show(1);
    EXPECT_EQ(scroller->navigationOrientation(), 1);
    EXPECT_EQ(scroller->interPageSpacing(), 20);
    EXPECT_TRUE(scroller->offscreenViewControllers().empty());
    scroller->showViewControllers({source->pages[1]}, 0, false, {});
    EXPECT_EQ(scroller->focusedViewController(), source->pages[1].get());
    ASSERT_EQ(scroller->pageViewControllers().size(), 1u);
    EXPECT_TRUE(obConformsToProtocol(scroller.get(), obProtocolNamed("FLPageViewController")));

    // A vertical drag brings the next document up and settles on it.
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    touch->pan({200, 500}, {200, 100}, 0.3, 10);
    OBTestPump::runFor(2);
    ASSERT_FALSE(scroller->isInteracting());
    EXPECT_EQ(source->calls, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(scroller->focusedViewController(), source->pages[2].get());
    for (const OBValue& v : scroller->offscreenViewControllers())
        EXPECT_NE(v.object().get(), scroller->focusedViewController());
    scroller->scrollModeMustDie();
    EXPECT_EQ(scroller->focusedViewController(), source->pages[2].get()) << "laying out again keeps the page";
}

}  // namespace
