#include "vendord/accounts/biometric/DevicePasscodePromptOperation.h"

#include "platform/system/PSNotifyCenter.h"
#include "platform/system/drivers/HWKeyStoreService.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/biometric/TestAlertUser.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class DevicePasscodePromptOperationTest : public testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }
    OBTemporaryDeviceRoot root;
    TestAlertUser user;
};

TEST_F(DevicePasscodePromptOperationTest, TheAnswerBecomesATokenOnlyWhenTheKeyStoreTakesIt) {
    ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("1234")));
    struct Case {
        const char* what;
        uint64_t response;
        std::vector<std::string> texts;
        int64_t result;
    } cases[] = {
        {"the right passcode", PSUserAlertResponseAlternate, {"1234"}, DevicePasscodePromptResultToken},
        {"a wrong passcode", PSUserAlertResponseAlternate, {"4321"}, DevicePasscodePromptResultNotAccepted},
        {"an empty one", PSUserAlertResponseAlternate, {""}, DevicePasscodePromptResultNotAccepted},
        {"two values", PSUserAlertResponseAlternate, {"1234", "1234"}, DevicePasscodePromptResultNotAccepted},
        {"Cancel", PSUserAlertResponseDefault, {"1234"}, DevicePasscodePromptResultCancelled},
        {"dismissed", PSUserAlertResponseCancel, {}, DevicePasscodePromptResultCancelled},
    };
    for (const Case& c : cases) {
        Ref<DevicePasscodePromptOperation> op = DevicePasscodePromptOperation::initWithTitle_message("Passcode", "");
        int64_t result = -1;
        std::optional<OBData> token;
        int calls = 0;
        op->setTokenBlock([&](int64_t r, const std::optional<OBData>& t, const Ref<OBError>&) {
            result = r;
            token = t;
            ++calls;
        });
        std::thread runner([op] { op->start(); });
        EXPECT_EQ(user.answer(c.response, c.texts), "Passcode") << c.what;
        runner.join();
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(op->success(), c.result == DevicePasscodePromptResultToken) << c.what;
        // The key store's token, exactly as long as it made it.
        EXPECT_EQ(token ? token->length() : 0u, c.result == DevicePasscodePromptResultToken ? HWKeyStoreService::kTokenLength : 0u)
            << c.what;
    }
}

TEST_F(DevicePasscodePromptOperationTest, AnAlphanumericPasscodeIsAskedForOnTheFullKeyboard) {
    struct Case {
        const char* passcode;
        int64_t keyboard;
    } cases[] = {{nullptr, 4}, {"1234", 4}, {"123456", 4}, {"open sesame", 0}};
    for (const Case& c : cases) {
        if (c.passcode) {
            ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString(c.passcode)));
        }
        Ref<DevicePasscodePromptOperation> op = DevicePasscodePromptOperation::initWithTitle_message("Passcode", "");
        EXPECT_EQ(op->dialog()->valueForUserInfoKey("keyboardType").longLongValue(), c.keyboard)
            << (c.passcode ? c.passcode : "no passcode") << ": 4 is the number pad, 0 the full keyboard";
    }
}

}  // namespace
