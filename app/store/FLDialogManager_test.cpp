/*
 * Checks, case by case, which dialogs and errors get through the gate, by sending them to the
 * shared manager and counting what it presented. A small controller class registered with the
 * runtime plays the store's client, and its canShow field sets the answer.
 */
#include "FLDialogManager.h"

#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

namespace {

class TClientController : public OBObject {
public:
    bool canShow = false;
    bool canShowErrorAlerts() { return canShow; }
    static Ref<TClientController> make() {
        // The static makes the registration run once per process, however many controllers the
        // tests make. The manager finds the method by selector, so it must be registered before
        // the first controller is asked.
        static bool once = [] {
            OBRegistry::shared()
                .def<TClientController, OBObject>("TStoreClientController")
                .exposed("canShowErrorAlerts", &TClientController::canShowErrorAlerts);
            return true;
        }();
        (void)once;
        return adopt(new TClientController());
    }
};

Ref<VIDialog> dialog(const char* force) {
    Ref<VIDialog> d = VIDialog::initWithTitle_message_buttons("Title", "Message", {VIDialogButton::buttonWithTitle("OK")});
    if (force) d->setValue_forUserInfoKey(OBValue(std::string(force)), "Folians-Force-Display");
    return d;
}

}  // namespace

TEST(FLDialogManager, ShowsWhatTheClientAllowsAndWhatAsksToBeShownWhatever) {
    struct Case { int controller; const char* force; bool shown; };  // controller: 0 none, 1 says no, 2 says yes
    // The force value can only add permission: "NO" still shows when the controller says yes, and
    // "YES" shows even when it says no.
    const Case cases[] = {
        {0, nullptr, false}, {0, "YES", true},  {0, "NO", false}, {1, nullptr, false},
        {1, "YES", true},    {2, nullptr, true}, {2, "NO", true},
    };
    for (const Case& c : cases) {
        Ref<FLDialogManager> manager = FLDialogManager::make();
        Ref<TClientController> controller = TClientController::make();
        controller->canShow = c.controller == 2;
        // For case 0 the controller is made but not handed over.
        if (c.controller) manager->setClientController(controller.get());
        // Sent as the store UI sends it: through the shared manager's dispatched message.
        VUDialogManager::setSharedInstance(manager.get());
        VUDialogManager::sharedInstance()->presentDialog(dialog(c.force).get());
        // Each case has a manager of its own, so the count is 1 or 0 and nothing carries over.
        EXPECT_EQ(manager->presentedDialogs().size(), c.shown ? 1u : 0u) << c.controller << " " << (c.force ? c.force : "-");
    }
    VUDialogManager::setSharedInstance(nullptr);
    EXPECT_EQ(FLDialogManager::forceDisplayKey(), "Folians-Force-Display");
    EXPECT_EQ(FLDialogManager::forceDisplayValue(), "YES");
}

TEST(FLDialogManager, OnlyTheStoresNetworkErrorShowsWhileTheStoreIsOffScreen) {
    struct Case { bool canShow; const char* domain; int64_t code; bool shown; };
    // Code and domain must both match while the controller says no: 102 from another domain and
    // 101 from the right one are dropped.
    const Case cases[] = {
        {false, "VIErrorDomain", 102, true}, {false, "OtherDomain", 102, false}, {false, "VIErrorDomain", 101, false},
        {true, "OtherDomain", 7, true},
    };
    for (const Case& c : cases) {
        Ref<FLDialogManager> manager = FLDialogManager::make();
        Ref<TClientController> controller = TClientController::make();
        controller->canShow = c.canShow;
        manager->setClientController(controller.get());
        VUDialogManager::setSharedInstance(manager.get());
        VUDialogManager::sharedInstance()->presentDialogForError(OBError::make(c.domain, c.code, OBDictionary{}).get());
        EXPECT_EQ(manager->presentedDialogs().size(), c.shown ? 1u : 0u) << c.domain << " " << c.code;
    }
    VUDialogManager::setSharedInstance(nullptr);
}
