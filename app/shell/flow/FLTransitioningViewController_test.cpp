#include "app/shell/flow/FLTransitioningViewController.h"

#include "app/shell/flow/FLCrossFadeTransition.h"
#include "app/shell/flow/FLHardCutTransition.h"
#include "app/shell/flow/FLSlideTransition.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

namespace {
// Records the swaps it hears of, by the controllers' titles ("-" for none).
class TSwapDelegate : public OBObject, public FLTransitioningViewControllerDelegate {
public:
    std::vector<std::string> heard;
    static Ref<TSwapDelegate> make() {
        static const bool once = [] {
            OBRegistry::shared()
                .def<TSwapDelegate, OBObject>("TSwapDelegate")
                .adopts("FLTransitioningViewControllerDelegate")
                .exposed("transitionController:willTransitionFromViewController:toViewController:",
                         &TSwapDelegate::transitionController_willTransitionFromViewController_toViewController)
                .exposed("transitionController:didTransitionFromViewController:toViewController:",
                         &TSwapDelegate::transitionController_didTransitionFromViewController_toViewController);
            return true;
        }();
        (void)once;
        return adopt(new TSwapDelegate());
    }
    static std::string name(UXViewController* c) { return c ? c->title() : "-"; }
    void transitionController_willTransitionFromViewController_toViewController(FLTransitioningViewController*,
                                                                               UXViewController* from, UXViewController* to) override {
        heard.push_back("will " + name(from) + ">" + name(to));
    }
    void transitionController_didTransitionFromViewController_toViewController(FLTransitioningViewController*,
                                                                              UXViewController* from, UXViewController* to) override {
        heard.push_back("did " + name(from) + ">" + name(to));
    }
};

Ref<UXViewController> titled(const std::string& title) {
    Ref<UXViewController> c = UXViewController::make();
    c->setTitle(title);
    return c;
}

class FLTransitioningViewControllerTest : public UXToolkitTest {};
}  // namespace

TEST_F(FLTransitioningViewControllerTest, SwapsTellTheDelegateAndRunTheCompletionOnceTheNewContentShows) {
    Ref<UXViewController> a = titled("A"), b = titled("B"), c = titled("C");
    Ref<FLTransitioningViewController> container = FLTransitioningViewController::initWithContentViewController(nullptr);
    Ref<TSwapDelegate> delegate = TSwapDelegate::make();
    container->setDelegate(delegate.get());
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    window->setRootViewController(container.get());
    EXPECT_EQ(container->contentViewController(), nullptr);

    container->setContentViewController(a.get());
    OBTestPump::runFor(0.1);
    EXPECT_EQ(container->contentViewController(), a.get());
    EXPECT_FALSE(container->isTransitioning());

    // A cross-fade runs on the clock: the container says it is transitioning until the fade has ended.
    int done = 0;
    container->transitionToContentViewController_withTransition_completion(b.get(), FLCrossFadeTransition::transition().get(),
                                                                          [&] { ++done; });
    OBTestPump::runFor(0.01);
    EXPECT_TRUE(container->isTransitioning());
    EXPECT_EQ(done, 0);
    OBTestPump::runFor(0.5);
    EXPECT_FALSE(container->isTransitioning());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(container->contentViewController(), b.get());
    EXPECT_EQ(b->view()->superview() != nullptr, true);

    // A hard cut shows the new content without waiting on the clock.
    container->transitionToContentViewController_withTransition_completion(c.get(), FLHardCutTransition::transition().get(),
                                                                          [&] { ++done; });
    OBTestPump::drain();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(container->contentViewController(), c.get());
    const std::vector<std::string> expected{"will ->A", "did ->A", "will A>B", "did A>B", "will B>C", "did B>C"};
    EXPECT_EQ(delegate->heard, expected);
}

TEST_F(FLTransitioningViewControllerTest, TransitionObjectsCarryTheirDurationsAndTheSlideNeedsItsDirection) {
    EXPECT_DOUBLE_EQ(FLCrossFadeTransition::transition()->duration(), 0.25);
    EXPECT_DOUBLE_EQ(FLCrossFadeTransition::transitionWithDuration(0.1)->duration(), 0.1);
    Ref<FLSlideTransition> left = FLSlideTransition::transitionWithDirection(0);
    EXPECT_EQ(left->duration(), 0.30000001192092896);
    EXPECT_EQ(left->type(), 0);
    EXPECT_EQ(FLSlideTransition::transitionWithDirection(1)->type(), 1);
    EXPECT_FALSE(FLSlideTransition::transitionWithDirection(7)->animated());
    EXPECT_FALSE(FLHardCutTransition::transition()->animated());
    EXPECT_THROW(obSend<void>(left.get(), OB_SEL("init")), OBException);
}
