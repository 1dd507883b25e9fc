/*
 * Presents real popovers in a visible window and checks which element the controller holds
 * afterwards and how many screen changes were posted. SetUp builds a window with a presenting
 * controller and an anchor view; present() then makes new content for a case, lets the case fill
 * it, and shows it from the anchor. The cases share one window and controller, so the loop
 * dismisses the popover and clears the held element between them.
 */
#include "app/accessibility/engine/platform/RVUXPlatformAccessibilityTesting.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXRemoteView.h"
#include "platform/ui/UXTestingControllers.h"

#include <functional>

namespace {

class RVUXPopoverPresentationControllerAccessibility : public RVUXPlatformAccessibilityTest {
protected:
    void SetUp() override {
        RVUXPlatformAccessibilityTest::SetUp();
        PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
        window = makeVisibleWindow({768, 1024});
        presenter = UXLoggingController::make("a", &log);
        window->setRootViewController(presenter.get());
        anchor = UXView::make({{100, 100}, {40, 40}});
        presenter->view()->addSubview(anchor.get());
        window->layoutIfNeeded();
    }
    void TearDown() override {
        // A test that stopped early may leave its popover up; it is dismissed and the queues are
        // pumped before the base class resets the shared state.
        if (presenter->presentedViewController()) presenter->dismissViewControllerAnimated_completion(false);
        OBTestPump::runFor(1);
        RVUXPlatformAccessibilityTest::TearDown();
    }
    // Presents a popover whose content view gets the subviews the block adds.
    void present(const std::function<void(UXView*)>& fill) {
        content = UXLoggingController::make("b", &log);
        content->setModalPresentationStyle(UXModalPresentationStylePopover);
        content->setPreferredContentSize({200, 300});
        content->popoverPresentationController()->setSourceView(anchor.get());
        // The subviews go in before the presentation, since the category looks for them when the
        // transition ends. The list is cleared after that, so a count covers the presentation
        // alone.
        fill(content->view());
        heard.clear();
        presenter->presentViewController_animated_completion(content.get(), false);
    }
    static Ref<UXLabel> label(const char* text, GFFloat y) {
        Ref<UXLabel> l = UXLabel::make({{10, y}, {150, 30}});
        l->setText(text);
        return l;
    }
    // The controllers are given a pointer to this log; declared ahead of them, it is destroyed
    // after them.
    std::vector<std::string> log;
    Ref<UXWindow> window;
    Ref<UXLoggingController> presenter, content;
    Ref<UXView> anchor;
};

}  // namespace

TEST_F(RVUXPopoverPresentationControllerAccessibility, APresentedPopoverTakesFocusUnlessItsContentIsRemote) {
    // The lower label is added first, so taking the first subview as added would give the wrong
    // element; the sort by position has to pick the upper one.
    Ref<UXLabel> lower = label("Lower", 200), upper = label("Upper", 20);
    Ref<UXRemoteView> remote = UXRemoteView::make({{0, 0}, {200, 300}});
    struct Case {
        const char* name;
        std::vector<UXView*> subviews;
        OBObject* expected;
    } cases[] = {
        {"the first subview in reading order", {lower.get(), upper.get()}, upper.get()},
        {"a remote view is not focused", {remote.get()}, nullptr},
        {"an empty content view", {}, nullptr},
    };
    for (const Case& c : cases) {
        controller()->setFirstElementForUpcomingScreenChange(nullptr);
        present([&](UXView* view) {
            for (UXView* v : c.subviews) view->addSubview(v);
        });
        EXPECT_EQ(controller()->firstElementForUpcomingScreenChange().get(), c.expected) << c.name;
        EXPECT_EQ(posted(UXAccessibilityScreenChangedNotification), 1) << c.name;
        presenter->dismissViewControllerAnimated_completion(false);
        OBTestPump::runFor(1);
    }
}
