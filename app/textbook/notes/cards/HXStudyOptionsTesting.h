/*
 * Clears a defaults suite, builds the options on it and later puts the screen up in a window where
 * tests can tap it. SetUp makes only the data; present makes the device, window, controllers and,
 * through driver, the touch driver anew on each call. The host outlives those rounds, counts the
 * closings and hands them on to the current root. Both present and tapRow end in settle, so
 * expectations can follow them directly.
 */
#pragma once
// The study options tests' fixture: a book's options over defaults of their own, and the options screen
// presented from a window's root controller in a navigation controller, as the study screen presents it.

#include "HXStudyOptions.h"
#include "HXStudyOptionsDelegate.h"
#include "HXStudyOptionsPopoverController.h"

#include "app/textbook/model/HXBookUserDefaults.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXPresentationController.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <optional>

namespace studyoptionstest {

// Closes the options screen as the study screen does.
class TOptionsHost : public OBObject, public HXStudyOptionsDelegate {
public:
    int dismissals = 0;
    // Weak, so the host does not keep a finished round's root alive. If the root is gone, the call
    // is still counted but the completion is not run.
    Weak<UXViewController> presenter;
    void dismissStudyOptionsMenu_completion(bool animated, std::function<void()> completion) override {
        ++dismissals;
        if (Ref<UXViewController> p = presenter.lock()) p->dismissViewControllerAnimated_completion(animated, std::move(completion));
    }
};

class StudyOptionsTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, while the registry is shared by the process; the static
        // makes the registration happen once, at the first test.
        static bool once = [] {
            OBRegistry::shared().def<TOptionsHost, OBObject>("TOptionsHost").adopts("HXStudyOptionsDelegate");
            return true;
        }();
        (void)once;
        defaults = OBUserDefaults::makeWithSuiteName("HXStudyOptionsScreensTest");
        // A named suite can still hold values from an earlier test or run, which would be taken
        // for the book's own, so it is emptied before the options are made.
        for (const auto& key : defaults->persistentDomain().keys()) defaults->removeObjectForKey(key);
        options = HXStudyOptions::makeWithUserDefaults(HXBookUserDefaults::makeWithBookID("book", defaults.get()).get());
    }
    // The options screen in a popover from the root's view: on a tablet it stays one, on a phone it is shown
    // full screen.
    void present(bool tablet) {
        // An earlier round's device scope ends before the new one begins, and the new one is in
        // place before the window and controllers are made.
        device.emplace(tablet ? PSDeviceModel::tablet() : PSDeviceModel::phone());
        const GFSize size = tablet ? GFSize{768, 1024} : GFSize{320, 480};
        window = makeVisibleWindow(size);
        // The old driver was made for the previous window; dropping it makes driver build one for
        // the new window on the next tap.
        _driver = nullptr;
        root = UXViewController::make();
        window->setRootViewController(root.get());
        popover = HXStudyOptionsPopoverController::makeWithOptions(options.get());
        host->presenter = Weak<UXViewController>(root.get());
        popover->setDelegate(host.get());
        nav = UXNavigationController::makeWithRootViewController(popover.get());
        nav->setDelegate(popover.get());
        // The style is set before the popover controller is asked for, since the navigation
        // controller offers one only for the popover style.
        nav->setModalPresentationStyle(UXModalPresentationStylePopover);
        if (UXPopoverPresentationController* p = nav->popoverPresentationController()) {
            p->setSourceView(root->view());
            p->setSourceRect({{10, 10}, {20, 20}});
        }
        root->presentViewController_animated_completion(nav.get(), false, {});
        settle();
    }
    // Ten steps of 0.1 give one second of pumped time with a layout after each, enough for
    // animations and delayed work shorter than that to finish.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            OBTestPump::runFor(0.1);
            window->layoutIfNeeded();
        }
    }
    static Ref<OBIndexPath> row(int64_t r, int64_t s = 0) { return OBIndexPath::indexPathForRow_inSection(r, s); }
    // Converting to a null view gives window coordinates, which the driver needs. A 320 by 44 cell
    // whose corner is at (0, 100) in the window gives (160, 122).
    GFPoint middleOf(UXView* v) {
        const GFRect b = v->bounds();
        return v->convertPoint_toView({b.size.width / 2, b.size.height / 2}, nullptr);
    }
    void tapRow(UXTableView* table, int64_t r, int64_t s = 0) {
        UXTableViewCell* cell = table->cellForRowAtIndexPath(row(r, s).get());
        // A failed assertion leaves only this helper, not the test that called it, so the test's
        // later expectations still run.
        ASSERT_TRUE(cell) << r;
        driver()->tap(middleOf(cell));
        settle();
    }
    UXTouchDriver* driver() {
        if (!_driver) _driver = UXTouchDriver::driverForWindow(window.get());
        return _driver.get();
    }

    std::optional<PSDeviceModelScope> device;
    Ref<OBUserDefaults> defaults;
    Ref<HXStudyOptions> options;
    Ref<TOptionsHost> host = adopt(new TOptionsHost());
    Ref<UXWindow> window;
    Ref<UXViewController> root;
    Ref<HXStudyOptionsPopoverController> popover;
    Ref<UXNavigationController> nav;

private:
    Ref<UXTouchDriver> _driver;
};

}  // namespace studyoptionstest
