/*
 * Drives a previewing context with simulated touches and checks what its delegate and the
 * previewed controller are told, and in which order. A press goes in through the touch driver, the
 * context asks the delegate for a controller, and that controller, the delegate and the action
 * handler add lines to one shared list, which the tests compare. SetUp empties the list and builds
 * a new window, owner, source view and context, so that no test sees another's calls. The last two
 * tests leave pressing aside and check the force-touch trait and the haptics log.
 */
#include "platform/ui/UXPreviewingContext.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXFeedbackLog.h"
#include "platform/ui/UXImpactFeedbackBehavior.h"
#include "platform/ui/UXNotificationFeedbackBehavior.h"
#include "platform/ui/UXPreviewAction.h"
#include "platform/ui/UXPreviewPresentationController.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXViewController.h"

namespace {

// One list for all the callbacks, so it keeps their order relative to each other. It is global and
// outlives a test, which is why SetUp clears it.
std::vector<std::string> events;

class TPreview : public UXViewController {
public:
    TPreview() = default;
    void impl_viewWillAppear(bool) { events.push_back("preview viewWillAppear"); }
    void impl_viewDidAppear(bool) { events.push_back("preview viewDidAppear"); }
    void impl_viewWillDisappear(bool) { events.push_back("preview viewWillDisappear"); }
    void impl_viewDidDisappear(bool) { events.push_back("preview viewDidDisappear"); }
    // A single item, so index 0 is the valid choice. The handler reads the title from the action
    // it is passed, so "action Share" in the list also shows that the right action reached it.
    OBArray impl_previewActionItems() {
        return {OBValue(UXPreviewAction::actionWithTitle_style_handler("Share", UXPreviewActionStyleDefault,
                                                                       [](UXPreviewAction* a, UXViewController*) {
                                                                           events.push_back("action " + a->title());
                                                                       }))};
    }
};

// Answers a press with a new TPreview, or with null when `answers` is false. The controller made
// last is kept, so the tests can compare identities: a commit with a different controller would
// log "commit other".
class TPreviewDelegate : public OBObject, public UXViewControllerPreviewingDelegate {
public:
    bool answers = true;
    Ref<UXViewController> previewViewController;
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext*, GFPoint location) override {
        // The location arrives in the source view's coordinates: a touch at 50,70 in the window,
        // on a view whose origin is 20,40, logs "30,30".
        events.push_back("viewControllerForLocation " + std::to_string(int(location.x)) + "," + std::to_string(int(location.y)));
        if (!answers) return nullptr;
        previewViewController = UXViewController::makeController<TPreview>();
        return previewViewController;
    }
    void previewingContext_commitViewController(UXPreviewingContext*, UXViewController* vc) override {
        events.push_back(std::string("commit ") + (vc == previewViewController.get() ? "preview" : "other"));
    }
    void willPresentPreviewViewController_forLocation_inSourceView(UXViewController*, GFPoint, UXView*) override {
        events.push_back("willPresent");
    }
    void didDismissPreviewViewController_committing(UXViewController*, bool committing) override {
        events.push_back(std::string("didDismiss ") + (committing ? "YES" : "NO"));
    }
};

// Tells the runtime about both test classes. The static's initialiser runs once in the process, so
// SetUp may call this before every test without defining the classes again.
void registerTestClasses() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TPreview, UXViewController>("TPreview")
            .dispatched("viewWillAppear:", &TPreview::impl_viewWillAppear)
            .dispatched("viewDidAppear:", &TPreview::impl_viewDidAppear)
            .dispatched("viewWillDisappear:", &TPreview::impl_viewWillDisappear)
            .dispatched("viewDidDisappear:", &TPreview::impl_viewDidDisappear)
            .dispatched("previewActionItems", &TPreview::impl_previewActionItems);
        // Of the delegate's four overrides only these two notices get selectors here; the other
        // two stay plain C++ overrides.
        OBRegistry::shared()
            .def<TPreviewDelegate, OBObject>("TPreviewDelegate")
            .exposed("willPresentPreviewViewController:forLocation:inSourceView:",
                     &TPreviewDelegate::willPresentPreviewViewController_forLocation_inSourceView)
            .exposed("didDismissPreviewViewController:committing:", &TPreviewDelegate::didDismissPreviewViewController_committing);
        return true;
    }();
    (void)once;
}

class UXPreviewingContextTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerTestClasses();
        events.clear();
        window = makeVisibleWindow({320, 480});
        owner = UXViewController::make();
        window->setRootViewController(owner.get());
        source = UXView::make({{20, 40}, {100, 100}});
        owner->view()->addSubview(source.get());
        context = owner->registerForPreviewingWithDelegate_sourceView(delegate.get(), source.get());
        driver = UXTouchDriver::driverForWindow(window.get());
        // Not UXPreviewingContext::commit: the call is not made on the context, and no preview
        // shows yet.
        commit();
    }
    Ref<UXWindow> window;
    Ref<UXViewController> owner;
    Ref<UXView> source;
    // Made with the fixture, before SetUp runs, so it is there to be registered. The context holds
    // its delegate weakly, so this reference is what keeps it alive through the test.
    Ref<TPreviewDelegate> delegate = make<TPreviewDelegate>();
    Ref<UXPreviewingContext> context;
    Ref<UXTouchDriver> driver;
};

}  // namespace

// Takes one finger through both force steps. The expected order is the point: the preview has
// fully disappeared before the delegate is asked to commit, and didDismiss comes last, with YES.
// The lift after the commit must add nothing, or a second dismissal would show at the end of the
// list.
TEST_F(UXPreviewingContextTest, AFirmPressPeeksThenPressingThroughCommits) {
    size_t finger = driver->pressFirmly({50, 70});
    ASSERT_TRUE(context->presentationController());
    EXPECT_EQ(context->presentationController()->sourceView(), source.get());
    // The delegate here never sets a source rect, so the default, the whole source view, is
    // expected.
    EXPECT_TRUE(GFRectEqualToRect(context->presentationController()->sourceRect(), source->bounds()));
    EXPECT_EQ(context->presentationController()->presentingViewController(), owner.get());
    EXPECT_TRUE(obClassOf<UXPreviewPresentationController>()->isSubclassOf(obClassOf<UXPresentationController>()));
    EXPECT_EQ(context->presentationController()->presentedViewController(), delegate->previewViewController.get());
    UXWindow* previewWindow = context->presentationController()->previewWindow();
    ASSERT_TRUE(previewWindow);
    EXPECT_FALSE(previewWindow->isHidden());
    EXPECT_EQ(previewWindow->rootViewController(), delegate->previewViewController.get());
    driver->pressThrough(finger);
    driver->lift(finger);
    EXPECT_EQ(events, (std::vector<std::string>{"viewControllerForLocation 30,30", "willPresent", "preview viewWillAppear",
                                                "preview viewDidAppear", "preview viewWillDisappear",
                                                "preview viewDidDisappear", "commit preview", "didDismiss YES"}));
    EXPECT_FALSE(context->presentationController());
}

// Covers the two ways a preview ends without a commit: lifting the finger, and choosing one of its
// actions.
TEST_F(UXPreviewingContextTest, LiftingDismissesAndActionsCanBeChosen) {
    size_t finger = driver->pressFirmly({50, 70});
    driver->lift(finger);
    EXPECT_EQ(events.back(), "didDismiss NO");
    EXPECT_EQ(std::count(events.begin(), events.end(), "commit preview"), 0);
    events.clear();
    // A second press on the same context must peek anew. Clearing the list first leaves only this
    // press in it, at 60 - 20 and 80 - 40, so "40,40".
    finger = driver->pressFirmly({60, 80});
    EXPECT_TRUE(context->choosePreviewActionAtIndex(0));
    EXPECT_FALSE(context->choosePreviewActionAtIndex(0));  // nothing shows any more
    driver->lift(finger);
    // Choosing an action dismisses first and runs the handler afterwards, so "action Share"
    // follows "didDismiss NO". The later lift finds no preview and adds no line.
    EXPECT_EQ(events, (std::vector<std::string>{"viewControllerForLocation 40,40", "willPresent", "preview viewWillAppear",
                                                "preview viewDidAppear", "preview viewWillDisappear",
                                                "preview viewDidDisappear", "didDismiss NO", "action Share"}));
}

// Three presses that must show nothing: the delegate answers null, the touch is not firm, and the
// context is no longer registered. In the first the delegate is still asked, but willPresent must
// not follow.
TEST_F(UXPreviewingContextTest, NoPreviewAnsweredOrUnregisteredShowsNothing) {
    delegate->answers = false;
    size_t finger = driver->pressFirmly({50, 70});
    EXPECT_FALSE(context->presentationController());
    driver->lift(finger);
    EXPECT_EQ(events, (std::vector<std::string>{"viewControllerForLocation 30,30"}));
    events.clear();
    delegate->answers = true;
    finger = driver->touchDown({50, 70});  // an ordinary touch never peeks
    driver->lift(finger);
    EXPECT_TRUE(events.empty());
    // The fixture still holds the context, so the silence after this comes from unregistering it,
    // not from the context having been freed.
    owner->unregisterForPreviewingWithContext(context.get());
    EXPECT_TRUE(owner->previewingContexts().empty());
    driver->lift(driver->pressFirmly({50, 70}));
    EXPECT_TRUE(events.empty());
}

TEST_F(UXPreviewingContextTest, PhonesPressByForceAndTabletsDoNot) {
    EXPECT_EQ(UXTraitCollection::traitCollectionForWindowSize({375, 667}, UXUserInterfaceIdiomPhone, 2)->forceTouchCapability(),
              UXForceTouchCapabilityAvailable);
    EXPECT_EQ(UXTraitCollection::traitCollectionForWindowSize({768, 1024}, UXUserInterfaceIdiomPad, 2)->forceTouchCapability(),
              UXForceTouchCapabilityUnavailable);
}

// Entries hold a kind, a value and a time. The test clock stands at 1000 for the first impact, and
// running the pump for 0.5 moves it on, so the later entries read 1000.5.
TEST_F(UXPreviewingContextTest, HapticsAreRecorded) {
    UXFeedbackLog::shared()->clear();
    UXImpactFeedbackBehavior::behaviorWithStyle(UXImpactFeedbackStyleHeavy)->impactOccurred();
    OBTestPump::runFor(0.5);
    Ref<UXNotificationFeedbackBehavior> notify = UXNotificationFeedbackBehavior::make();
    for (int64_t kind : {0, 1, 2}) EXPECT_TRUE(notify->notificationOccurred(kind));
    // A kind outside 0 to 2 is refused and must leave no entry, so the log goes straight from
    // notification 2 to the last impact.
    EXPECT_FALSE(notify->notificationOccurred(3));
    // A style out of range still counts as an impact, but is logged as 1 instead of 9.
    UXImpactFeedbackBehavior::behaviorWithStyle(9)->impactOccurred();
    using E = UXFeedbackLog::Entry;
    EXPECT_EQ(UXFeedbackLog::shared()->entries(),
              (std::vector<E>{{"impact", 2, 1000}, {"notification", 0, 1000.5}, {"notification", 1, 1000.5},
                              {"notification", 2, 1000.5}, {"impact", 1, 1000.5}}));
}
