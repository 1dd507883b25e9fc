/*
 * Opens a book at page index 1 and checks how its controller answers a size transition and which
 * key commands it offers. The test coordinator stores the blocks the controller registers and runs
 * them when told, so a test can look at the HUD between the start and the end of a rotation.
 * Rotation notices are collected through the default notification center, which outlives a single
 * case, so the listener unregisters itself when a case ends. The fixture opens a fresh controller
 * for each case and has to take it down again before the next.
 */
#include "HXBookViewController.h"

#include "app/textbook/bookview/HXBookViewTesting.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <gtest/gtest.h>

using namespace hxbookviewtest;

namespace {

// A transition's coordinator as a presenting container drives one: it keeps the blocks and runs them when told.
class TCoordinator : public OBObject, public UXViewControllerTransitionCoordinator {
public:
    GFAffineTransform transform = GFAffineTransformIdentity;
    bool animates = true;
    // Every controller in the tree registers its own blocks.
    std::vector<UXTransitionCoordinatorBlock> alongside, completions;
    // Both blocks are stored even when null, so the two lists stay the same length and the runners
    // test each block before calling it. The answer follows the flag the test set, as if the
    // animation had been accepted or refused.
    bool animateAlongsideTransition_completion(UXTransitionCoordinatorBlock a, UXTransitionCoordinatorBlock c) override {
        alongside.push_back(std::move(a));
        completions.push_back(std::move(c));
        return animates;
    }
    // The loop walks the list itself, so a block run here must not register another one on this
    // coordinator: growing the list would invalidate the iteration.
    void runAlongside() {
        for (auto& block : alongside)
            if (block) block(this);
    }
    void complete() {
        for (auto& block : completions)
            if (block) block(this);
    }
    bool animateAlongsideTransitionInView_animation_completion(UXView*, UXTransitionCoordinatorBlock, UXTransitionCoordinatorBlock) override {
        return false;
    }
    void notifyWhenInteractionChangesUsingBlock(UXTransitionCoordinatorBlock) override {}
    void notifyWhenInteractionEndsUsingBlock(UXTransitionCoordinatorBlock) override {}
    bool isAnimated() override { return animates; }
    bool isInterruptible() override { return false; }
    int64_t presentationStyle() override { return UXModalPresentationNone; }
    bool initiallyInteractive() override { return false; }
    bool isInteractive() override { return false; }
    bool isCancelled() override { return false; }
    double transitionDuration() override { return 0.3; }
    double percentComplete() override { return 0; }
    double completionVelocity() override { return 1; }
    int64_t completionCurve() override { return 0; }
    UXViewController* viewControllerForKey(const std::string&) override { return nullptr; }
    UXView* viewForKey(const std::string&) override { return nullptr; }
    UXView* containerView() override { return nullptr; }
    // Derived from the transform, so a test turns a plain resize into a rotation just by setting a
    // transform other than the identity.
    bool isRotating() override { return !GFAffineTransformIsIdentity(transform); }
    GFAffineTransform targetTransform() override { return transform; }
};

class TVendor : public OBObject {
public:
    Ref<UXView> hud = UXView::make({{0, 0}, {200, 30}});
    UXView* viewForHUD() { return hud.get(); }
};

// The engine's rotation notifications heard, in order.
struct Rotations {
    std::vector<std::string> heard;
    // Kept for the destructor. The blocks capture this object's address, so they have to be
    // unregistered before it goes, and the object must stay where it was built.
    std::vector<Ref<OBObject>> tokens;
    Rotations() {
        for (const char* name : {"RVKWillRotateToInterfaceOrientationNotification", "RVKDidRotateToInterfaceOrientationNotification"})
            tokens.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                name, nullptr, nullptr, [this, name](OBNotification*) { heard.push_back(std::string(name).substr(3, 3)); }));
    }
    ~Rotations() {
        for (auto& token : tokens) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    }
};

class HXBookViewControllerSizeTransitionsTest : public BookViewTest {
protected:
    void SetUp() override {
        BookViewTest::SetUp();
        // SetUp runs before each test, but the static initializer registers the two classes once
        // per process.
        static const bool once = [] {
            OBRegistry::shared().def<TCoordinator, OBObject>("THXSizeCoordinator");
            OBRegistry::shared().def<TVendor, OBObject>("THXSizeHUDVendor").exposed("viewForHUD", &TVendor::viewForHUD);
            return true;
        }();
        (void)once;
    }
    Ref<HXBookViewController> openOnPage() {
        Ref<HXBookViewController> controller = controllerFor(package());
        // Set before the open, so the index is already in place when the book chooses its first
        // page.
        controller->setOpeningAbsolutePageIndexOverride(1);
        openAndRead(controller.get());
        return controller;
    }
    void finish(HXBookViewController* controller) {
        controller->view()->removeFromSuperview();
        plugin->didCloseBook(plugin->currentBook().get());
    }
    static std::vector<std::string> titles(HXBookViewController* controller) {
        std::vector<std::string> out;
        for (const Ref<UXKeyCommand>& command : controller->keyCommands())
            out.push_back(command->input() + (command->modifierFlags() ? "⌘" : "") + "=" + command->discoverabilityTitle());
        return out;
    }
};

TEST_F(HXBookViewControllerSizeTransitionsTest, OnlyARotationIsToldToTheEngineAndHidesTheHUDWhileItAnimates) {
    struct Case {
        const char* name;
        // closeFirst closes the book after the alongside blocks and before the completion, so only
        // the notice sent at the start is expected.
        bool rotation, animates, closeFirst;
        std::vector<std::string> heard;
        bool hudHiddenMidway;
    };
    const std::vector<Case> cases{
        {"a resize", false, true, false, {}, false},
        {"an animated rotation", true, true, false, {"Wil", "Did"}, true},
        {"a rotation without animation", true, false, false, {"Wil", "Did"}, false},
        {"a rotation ending after the close", true, true, true, {"Wil"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<HXBookViewController> controller = openOnPage();
        Ref<TVendor> vendor = adopt(new TVendor());
        controller->showHUDForVendor(vendor.get());
        // Gives the HUD time to become fully opaque; otherwise the later alpha checks would prove
        // nothing about the rotation.
        OBTestPump::runFor(1);
        ASSERT_EQ(vendor->hud->alpha(), 1);
        Ref<TCoordinator> coordinator = adopt(new TCoordinator());
        coordinator->animates = c.animates;
        // A quarter turn, about half of pi in radians. The angle itself isn't checked, only that
        // the transform is no longer the identity.
        if (c.rotation) coordinator->transform = GFAffineTransformMakeRotation(1.5707963);
        // Made after the book is open and inside the loop, so it hears this case's transition and
        // nothing from the opening or from earlier cases.
        Rotations rotations;
        controller->viewWillTransitionToSize_withTransitionCoordinator({1024, 768}, coordinator.get());
        // Not animating, the coordinator runs no animations alongside.
        if (c.animates) coordinator->runAlongside();
        EXPECT_EQ(vendor->hud->alpha() == 0, c.hudHiddenMidway);
        if (c.closeFirst) controller->close(false);
        coordinator->complete();
        EXPECT_EQ(rotations.heard, c.heard);
        if (!c.closeFirst) {
            EXPECT_EQ(vendor->hud->alpha(), 1) << "back once the rotation ends";
        }
        finish(controller.get());
    }
}

TEST_F(HXBookViewControllerSizeTransitionsTest, KeyCommandsAreOfferedOnlyWhileThePageCanvasHasTheKeyboard) {
    Ref<HXBookViewController> controller = openOnPage();
    EXPECT_TRUE(controller->canBecomeFirstResponder());
    // Asked before the canvas becomes first responder, so this shows that the list depends on the
    // keyboard and not just on an open page.
    EXPECT_TRUE(controller->keyCommands().empty()) << "the canvas does not have the keyboard";
    auto* canvas = dynamic_cast<RVDInteractiveCanvasController*>(controller->documentViewController()->interactiveCanvasController());
    auto* host = canvas ? dynamic_cast<UXResponder*>(canvas->layerHost()) : nullptr;
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->becomeFirstResponder()) << "the canvas view controller takes the keyboard";
    // A fixed-layout book in its paginated presentation offers no font sizes.
    const std::vector<std::string> offered{"UXKeyInputRightArrow=Next Page", " =", "UXKeyInputLeftArrow=Previous Page",
                                           "UXKeyInputRightArrow⌘=Next Chapter", "UXKeyInputLeftArrow⌘=Previous Chapter",
                                           "b⌘=Bookmark Page", "f⌘=Search"};
    std::vector<std::string> got = titles(controller.get());
    // The bookmark command needs a page info of the page shown; without one it is not offered.
    if (!controller->currentPageInfoForBookmarks()) {
        std::vector<std::string> without = offered;
        // Counting from zero, entry 5 is the bookmark command. Inserting a command before it in
        // the list above means changing this index too.
        without.erase(without.begin() + 5);
        EXPECT_EQ(got, without);
    } else {
        EXPECT_EQ(got, offered);
    }
    for (const Ref<UXKeyCommand>& command : controller->keyCommands())
        if (command->modifierFlags()) {
            EXPECT_EQ(command->modifierFlags(), 0x100000u);
        }
    // The next page command moves the pages on.
    const uint64_t before = controller->currentAbsolutePageIndex();
    // Relies on the next page command being first in the list, which the comparison above has just
    // checked.
    controller->nextPageKeyCommand(controller->keyCommands().front().get());
    OBTestPump::runFor(1);
    EXPECT_EQ(controller->currentAbsolutePageIndex(), before + 1);
    host->resignFirstResponder();
    finish(controller.get());
}

}  // namespace
