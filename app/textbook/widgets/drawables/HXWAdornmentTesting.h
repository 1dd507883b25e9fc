/*
 * Test doubles and a fixture that put a real adornment controller over a visible window and record
 * what it asks for. TExpandedRep supplies text per panel and logs taps and visibility changes,
 * TRoomRep adds a height test, and TAdornmentDelegate counts the controller's calls. A test makes
 * a rep from texts, passes it to present, which returns once the panels have sizes, then calls
 * showAndSettle and reads the logs. The doubles are reached by selector as well as through C++, so
 * SetUp registers them before a test makes one.
 */
#pragma once
// Test support: an expanded rep with a title, caption and controls of the
// test's choosing, the expanded view controller as the adornment controller's
// delegate, and the panels shown over a visible 1024 by 768 window on a tablet,
// with a finger on the manual clock.

#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "app/textbook/widgets/drawables/HXWAdornmentController.h"
#include "app/textbook/widgets/drawables/HXWAdornmentControllerDelegate.h"
#include "app/textbook/widgets/drawables/HXWAdornmentPanel.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"
#include "app/textbook/widgets/reps/HXWTapGestureAction.h"

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <map>
#include <string>
#include <vector>

namespace hxwtest {

// What an expanded rep shows in its panels: a storage per panel with text.
class TExpandedRep : public OBObject, public HXWExpandedRep {
public:
    // Panels are keyed by number, and a panel missing from the map counts as having no content.
    static Ref<TExpandedRep> make(RVPObjectContext* context, std::map<int64_t, std::string> texts) {
        return withTexts(adopt(new TExpandedRep()), context, texts);
    }
    bool expandedHasContentForPanel(int64_t panel) override { return storages.count(panel) > 0; }
    std::vector<Ref<OBObject>> expandedChildInfosForPanel(int64_t panel) override {
        // The count check comes first because operator[] would insert an empty entry, after which
        // expandedHasContentForPanel would answer true for a panel without text.
        if (!storages.count(panel)) return {};
        return {Ref<OBObject>(storages[panel].get())};
    }
    void expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect, GFRect) override {}
    OBObject* freeTransformableHandler() override { return nullptr; }
    OBObject* animationController() override { return nullptr; }
    int64_t expandedAppearance() const { return appearance; }
    // Builds a new action on each call; a tap appends the panel number to tappedPanels, so the log
    // keeps both order and repeats.
    Ref<OBObject> expandedPanel_primaryTargetForGesture(int64_t panel, OBObject*) {
        // The action holds the rep weakly: it doesn't keep the rep alive, and a tap that arrives
        // after the rep is gone does nothing.
        Weak<TExpandedRep> self(this);
        return HXWTapGestureAction::makeWithAction([self, panel] {
            if (Ref<TExpandedRep> rep = self.lock()) rep->tappedPanels.push_back(panel);
        });
    }
    // Logs each announced change as a pair of panel and new visibility, in call order, so a
    // repeated announcement shows up as a second entry.
    void expandedPanel_willChangeToVisible(int64_t panel, bool visible) { changes.emplace_back(panel, visible); }

    // Text per panel number; the presence of a key is what marks a panel as having content.
    std::map<int64_t, Ref<RVWPStorage>> storages;
    // Tests may change this before presenting; expandedAppearance just hands it back.
    int64_t appearance = 1;
    std::vector<int64_t> tappedPanels;
    std::vector<std::pair<int64_t, bool>> changes;

    // The appearance, gesture and visibility methods override nothing in HXWExpandedRep, so a
    // caller that knows just the protocol reaches them by these selectors. A renamed selector
    // would compile and leave the logs empty.
    static void obRegister(OBRegistry& r) {
        using C = TExpandedRep;
        r.def<C, OBObject>("THXWPanelsExpandedRep")
            .adopts(HXWExpandedRepProtocol)
            .exposed("expandedHasContentForPanel:", &C::expandedHasContentForPanel)
            .exposed("expandedChildInfosForPanel:", &C::expandedChildInfosForPanel)
            .exposed("expandedAppearance", &C::expandedAppearance)
            .exposed("expandedPanel:primaryTargetForGesture:", &C::expandedPanel_primaryTargetForGesture)
            .exposed("expandedPanel:willChangeToVisible:", &C::expandedPanel_willChangeToVisible);
    }

protected:
    TExpandedRep() = default;
    // Generic over the rep's type so that each make gets back its own class without a cast. An
    // empty map gives a rep with no panels.
    template <class R>
    static Ref<R> withTexts(Ref<R> rep, RVPObjectContext* context, const std::map<int64_t, std::string>& texts) {
        for (const auto& [panel, text] : texts) rep->storages[panel] = hxwTestStorage(context, text);
        return rep;
    }
};

// A rep that decides whether the panels fit: only when the frame is at least as tall as the panels and a
// minimum of content.
class TRoomRep : public TExpandedRep {
public:
    static Ref<TRoomRep> make(RVPObjectContext* context, std::map<int64_t, std::string> texts) {
        return withTexts(adopt(new TRoomRep()), context, texts);
    }
    // Logs the height before answering, so refused requests are recorded too. With the default
    // minimum of 400, panels 120 high fit a frame 520 high but not one of 519.
    bool expandedHasRoomForPanelsWithHeight_inFrame(double height, GFRect frame) {
        asked.push_back(height);
        return frame.size.height >= height + minimumContent;
    }
    // Height that must remain for content beside the panels; a test raises or lowers it to force
    // either answer.
    double minimumContent = 400;
    // The panel heights asked about, in order.
    std::vector<double> asked;
    static void obRegister(OBRegistry& r) {
        // Names TExpandedRep as superclass, so the content, gesture and visibility selectors are
        // inherited and just the room question is added.
        r.def<TRoomRep, TExpandedRep>("THXWPanelsRoomRep")
            .exposed("expandedHasRoomForPanelsWithHeight:inFrame:", &TRoomRep::expandedHasRoomForPanelsWithHeight_inFrame);
    }

private:
    TRoomRep() = default;
};

// The expanded view controller as far as the adornment controller asks it.
class TAdornmentDelegate : public OBObject, public HXWAdornmentControllerDelegate {
public:
    void handleCloseForAdornmentController(OBObject*) override { ++closes; }
    // Panel 0 alone may move the window, which lets a test tell the allowed case from the refused
    // one.
    bool adornmentController_allowWindowMoveForPanel(OBObject*, int64_t panel) override { return panel == 0; }
    // Not an override: it is reached through the selector registered below.
    void updateTrackingRectsForAdornmentController(OBObject*) { ++trackingUpdates; }
    int closes = 0, trackingUpdates = 0;
    static void obRegister(OBRegistry& r) {
        using C = TAdornmentDelegate;
        r.def<C, OBObject>("THXWAdornmentDelegate")
            .adopts(HXWAdornmentControllerDelegateProtocol)
            .exposed("handleCloseForAdornmentController:", &C::handleCloseForAdornmentController)
            .exposed("adornmentController:allowWindowMoveForPanel:", &C::adornmentController_allowWindowMoveForPanel)
            .exposed("updateTrackingRectsForAdornmentController:", &C::updateTrackingRectsForAdornmentController);
    }
};

// Fixture that owns the context, window, touch driver, delegate and controller for one test, and
// puts the device model back afterwards.
class AdornmentTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The registry is shared by the whole process while SetUp runs for every test, so a static
        // initializer limits registration to the first run. TExpandedRep goes ahead of TRoomRep,
        // which names it as superclass.
        static const bool once = [] {
            TExpandedRep::obRegister(OBRegistry::shared());
            TRoomRep::obRegister(OBRegistry::shared());
            TAdornmentDelegate::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)once;
        // The device is shared as well: its model is saved here for TearDown, and changed before
        // the window and controller are made so that they are built on a tablet.
        savedModel = PSDevice::currentDevice()->model();
        PSDevice::currentDevice()->setModel(PSDeviceModel::tablet());
        context = RVPObjectContext::make();
        window = makeVisibleWindow({1024, 768});
        touch = UXTouchDriver::driverForWindow(window.get());
        viewDelegate = adopt(new TAdornmentDelegate());
    }
    void TearDown() override {
        // A test that never called present has no controller. Otherwise it is torn down and
        // released while the window and delegate it was given still exist.
        if (controller) controller->teardown();
        controller = nullptr;
        UXToolkitTest::TearDown();
        PSDevice::currentDevice()->setModel(savedModel);
    }
    // The panels of the rep over the window, laid out in the frame and sized.
    HXWAdornmentController* present(TExpandedRep* rep, GFRect frame = {{0, 0}, {1024, 768}}) {
        // The fixture keeps the reference, so the pointer returned is good until TearDown or the
        // next call of present.
        controller = HXWAdornmentController::makeWithExpandedRep_documentRoot(rep, nullptr);
        // The delegate is set before the views are added and laid out, so that questions asked
        // during those steps already reach it.
        controller->setDelegate(viewDelegate.get());
        controller->addAdornmentViewsToView(window.get());
        controller->layoutInFrame(frame);
        waitUntilSized();
        return controller.get();
    }
    // Every panel's canvas has laid out (on its worker) and the panel took its size.
    void waitUntilSized() {
        // The panels are fetched again on each pass, and a missing one is skipped, so a rep with a
        // title alone doesn't wait for a caption. A timeout is recorded as a failure but doesn't
        // stop the test.
        EXPECT_TRUE(OBTestPump::runUntil([&] {
            for (HXWAdornmentPanel* panel : {controller->topPanel(), controller->bottomPanel(), controller->controlPanel()})
                if (panel && !panel->hasBeenSized()) return false;
            return true;
        }));
        // Lets work still queued after the last panel got its size run before the test looks at
        // the result.
        OBTestPump::drain();
    }
    void showAndSettle() {
        // Shown without animation, then committed, so a test can check frames or send touches
        // straight away.
        controller->setAdornmentsVisible_animated_completionBlock(true, false, nullptr);
        commit();
    }

    PSDeviceModel savedModel;
    Ref<RVPObjectContext> context;
    Ref<UXWindow> window;
    Ref<UXTouchDriver> touch;
    // Held here for the length of the test, since the controller is handed just a bare pointer.
    Ref<TAdornmentDelegate> viewDelegate;
    Ref<HXWAdornmentController> controller;
};

}  // namespace hxwtest
