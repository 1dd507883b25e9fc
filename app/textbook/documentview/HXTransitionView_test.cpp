/*
 * Runs a transition view inside a visible window and checks the window's interaction flag, the
 * view's place in it and the messages the delegate hears. The delegate writes each message into
 * one list and samples the flag at the begin message, so the order of telling and blocking can be
 * tested. The fixture builds a window and a view for each test and joins them to the delegate.
 */
#include "app/textbook/documentview/HXTransitionView.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TTransitionDelegate : public OBObject, public HXTransitionViewDelegate {
public:
    std::vector<std::string> heard;
    // Starts at the value the first test expects, so it is the recorded "begin" that proves the
    // message came at all.
    bool windowTouchesAtBegin = true;
    void transitionWillBegin(HXTransitionView* v) override {
        heard.push_back("begin");
        windowTouchesAtBegin = v->window() && v->window()->isUserInteractionEnabled();
    }
    void transitionWillFinish(HXTransitionView*) override { heard.push_back("will finish"); }
    void transitionDidFinish(HXTransitionView*) override { heard.push_back("finished"); }
};

class HXTransitionViewTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The static's initializer runs once per process, so the class is registered a single time
        // although SetUp runs before each test.
        static bool once = [] {
            OBRegistry::shared()
                .def<TTransitionDelegate, OBObject>("THXTransitionDelegate")
                .adopts("HXTransitionViewDelegate")
                .exposed("transitionWillBegin:", &TTransitionDelegate::transitionWillBegin)
                .exposed("transitionWillFinish:", &TTransitionDelegate::transitionWillFinish)
                .exposed("transitionDidFinish:", &TTransitionDelegate::transitionDidFinish);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({400, 400});
        view = HXTransitionView::make({{0, 0}, {400, 400}});
        view->setDelegate(delegate.get());
        window->addSubview(view.get());
    }
    Ref<UXWindow> window;
    Ref<HXTransitionView> view;
    // The view holds its delegate weakly, so the fixture has to own it.
    Ref<TTransitionDelegate> delegate = adopt(new TTransitionDelegate());
};

}  // namespace

TEST_F(HXTransitionViewTest, TheWindowTakesNoTouchesWhileTheSwitchRunsAndTheViewGoesAtItsEnd) {
    Ref<UXViewController> from = UXViewController::make(), to = UXViewController::make();
    view->setFromViewController(from.get());
    view->setToViewController(to.get());
    view->beginTransition();
    EXPECT_TRUE(delegate->windowTouchesAtBegin) << "the delegate hears first";
    EXPECT_FALSE(window->isUserInteractionEnabled());
    view->tellTransitionWillFinish();
    view->transitionDidFinish();
    EXPECT_TRUE(window->isUserInteractionEnabled());
    // The fixture's own reference keeps the view usable after the window has let go of it.
    EXPECT_FALSE(view->superview());
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"begin", "will finish", "finished"}));
    EXPECT_EQ(view->fromViewController(), from.get());
    EXPECT_EQ(view->toViewController(), to.get());
}

TEST_F(HXTransitionViewTest, FinishingWithoutRemovalKeepsTheViewButGivesTheTouchesBack) {
    view->beginTransition();
    view->transitionDidFinishShouldRemoveFromSuperview(false);
    EXPECT_EQ(view->superview(), window.get());
    EXPECT_TRUE(window->isUserInteractionEnabled());
    EXPECT_EQ(delegate->heard.back(), "finished");
}
