#include "platform/core/OBBundle.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationDelegate.h"
#include "platform/ui/UXApplicationShortcutItem.h"
#include "platform/ui/UXUserActivity.h"
#include "platform/ui/UXView.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {

OBTestProcess::Result ctl(std::vector<std::string> args) {
    args.insert(args.begin(), VYN_ACTIVITYCTL_TOOL);
    return OBTestProcess::run(args);
}

// The running app's delegate: writes down what the shell hands back.
struct Heard : OBObject, UXApplicationDelegate {
    std::vector<std::string> heard;
    bool application_continueUserActivity_restorationHandler(UXApplication*, UXUserActivity* activity,
                                                             std::function<void(const OBArray&)>) override {
        heard.push_back("activity " + activity->userInfo()["assetID"].string());
        return true;
    }
    void application_performActionForShortcutItem_completionHandler(UXApplication*, UXApplicationShortcutItem* item,
                                                                   std::function<void(bool)> done) override {
        heard.push_back("shortcut " + item->userInfo()["assetID"].string());
        done(true);
    }
    void application_didRegisterForRemoteNotificationsWithDeviceToken(UXApplication*, const OBData& token) override {
        heard.push_back(token.hexadecimalString());
    }
    static void obRegister(OBRegistry& r) {
        r.def<Heard, OBObject>("VACTLTestDelegate")
            .adopts("UXApplicationDelegate")
            .exposed("application:continueUserActivity:restorationHandler:",
                     &Heard::application_continueUserActivity_restorationHandler)
            .exposed("application:performActionForShortcutItem:completionHandler:",
                     &Heard::application_performActionForShortcutItem_completionHandler)
            .exposed("application:didRegisterForRemoteNotificationsWithDeviceToken:",
                     &Heard::application_didRegisterForRemoteNotificationsWithDeviceToken);
    }
};

TEST(VynActivityctl, TheShellSeesTheActivityAndShortcutsAndHandsThemBack) {
    static bool registered = [] {
        Heard::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)registered;
    OBTemporaryDeviceRoot root;
    const std::string folder = root.path() + "/Reader.bundle";
    OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
    OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"OBBundleIdentifier", "com.orivane.reader"}}), folder + "/Info.plist",
        OBPropertyListXMLFormat_v1_0, nullptr);
    Ref<OBBundle> previous = OBBundle::mainBundle();
    OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));

    auto delegate = make<Heard>();
    auto app = UXApplication::make();
    app->setDelegate(delegate.get());
    app->startObservingShellRequests();

    auto activity = UXUserActivity::initWithActivityType("com.orivane.Folians.assetReading");
    activity->setTitle("Emma");
    activity->setUserInfo({{"assetID", "A1"}});
    activity->becomeCurrent();
    app->setShortcutItems({UXApplicationShortcutItem::initWithType_localizedTitle_localizedSubtitle_icon_userInfo(
        "com.orivane.Folians.assetReading", "Dracula", "40%", nullptr, {{"assetID", "B2"}})});

    EXPECT_EQ(ctl({"current", "com.orivane.reader"}).output, "com.orivane.Folians.assetReading\tEmma\nassetID=A1\n");
    EXPECT_EQ(ctl({"shortcuts", "com.orivane.reader"}).output, "com.orivane.Folians.assetReading\tDracula\t40%\n");
    EXPECT_EQ(ctl({"continue", "com.orivane.reader"}).status, 0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->heard.size() == 1; }, 20));
    EXPECT_EQ(ctl({"shortcut", "com.orivane.reader", "com.orivane.Folians.assetReading"}).status, 0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->heard.size() == 2; }, 20));
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"activity A1", "shortcut B2"}));

    // The tool and the app see one token.
    app->registerForRemoteNotifications();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->heard.size() == 3; }, 20));
    EXPECT_EQ(ctl({"token", "com.orivane.reader"}).output, delegate->heard[2] + "\n");

    activity->invalidate();
    EXPECT_EQ(ctl({"current", "com.orivane.reader"}).status, 1);
    EXPECT_EQ(ctl({"current", "../etc"}).status, 2);
    EXPECT_EQ(ctl({"frobnicate"}).status, 2);
    app = nullptr;
    OBBundle::setMainBundle(previous);
}

}  // namespace
