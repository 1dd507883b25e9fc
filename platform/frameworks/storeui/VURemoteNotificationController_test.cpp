// Push notifications handed over by name: the token kept as text, failures
// kept, dictionaries posted on the main thread, anything else dropped.
#include "platform/frameworks/storeui/VURemoteNotificationController.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

// Goes through the registry and selectors as the app would, mixed with direct calls. The
// controller is shared by the whole process, so the token and error set here stay set afterwards.
TEST(VURemoteNotificationController, HandlesWhatTheAppPassesByName) {
    OBClass* cls = OBRegistry::shared().classNamed("VURemoteNotificationController");
    ASSERT_TRUE(cls) << "the app looks the class up by name";
    OBValue shared = obSendBoxed(cls, obSel("sharedInstance"), {});
    auto* controller = dynamic_cast<VURemoteNotificationController*>(shared.object().get());
    ASSERT_EQ(controller, VURemoteNotificationController::sharedInstance());

    // The leading 0x0a checks that a small byte keeps its zero: three bytes must give six digits.
    const uint8_t bytes[] = {0x0a, 0xff, 0x10};
    obPerformSelector(controller, obSel("handleRegistrationSuccessWithToken:"), OBValue(OBData(bytes, sizeof bytes)));
    EXPECT_EQ(controller->deviceTokenString(), "0aff10");
    // 300 bytes is over the limit of 256, and the earlier token has to survive the refusal.
    controller->handleRegistrationSuccessWithToken(OBValue(OBData(std::string(300, 'x').data(), 300)));
    EXPECT_EQ(controller->deviceTokenString(), "0aff10") << "an over-long token is refused";
    auto error = OBError::make("OBRemoteNotificationErrorDomain", 3, std::string_view("no service"));
    obPerformSelector(controller, obSel("handleRegistrationFailureWithError:"), OBValue(Ref<OBObject>(error)));
    EXPECT_EQ(controller->registrationError(), error.get());

    std::vector<OBDictionary> heard;
    // Filtering on the controller also checks that it is the object the notification is posted
    // with.
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VURemoteNotificationReceivedNotification, controller, nullptr, [&](OBNotification* n) { heard.push_back(n->userInfo()); });
    obPerformSelector(controller, obSel("handleNotificationDictionary:"), OBValue(OBDictionary{{"action", OBValue("download-queue")}}));
    controller->handleNotificationDictionary(OBValue("not a dictionary"));
    EXPECT_TRUE(heard.empty()) << "posted on the main queue, later";
    // Runs the queued block; only the dictionary queued one, so a single post is expected.
    OBTestPump::drain();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0]["action"].stringValue(), "download-queue");
    // The block refers to the local heard, so it must not stay registered past this test.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}
