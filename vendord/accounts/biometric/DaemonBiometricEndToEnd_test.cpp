// The biometric messages of the daemon under the launcher, with vendorctl as the client and the device's
// tools as the user: the fingerprint key of the second generation, the state and its reset.
#include "platform/system/PSLockState.h"
#include "vendord/accounts/biometric/TestSignatureCheck.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class DaemonBiometricEndToEnd : public VendordEndToEndFixture {
protected:
    static OBTestProcess::Result tool(const std::string& name, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), Bin + name);
        return OBTestProcess::run(arguments);
    }
    static bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    // The bytes the reply shows under "0" ("0 = <0a1b2c3d 4e…>"); none when it holds none.
    static std::optional<OBData> replyData(const std::string& text) {
        size_t start = text.find("0 = <"), end = text.find('>', start);
        if (start == std::string::npos || end == std::string::npos) return std::nullopt;
        std::vector<uint8_t> bytes;
        std::string digits;
        for (char c : text.substr(start + 5, end - start - 5))
            if (c != ' ') digits += c;
        for (size_t i = 0; i + 1 < digits.size(); i += 2) bytes.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
        return OBData(std::move(bytes));
    }
};

TEST_F(DaemonBiometricEndToEnd, TheSecondGenerationKeyIsMadeOnceAndTheFirstGenerationRefuses) {
    ASSERT_EQ(tool("vyn-keychain", {"biometrics", "enroll"}).status, 0);
    // First generation: 187 is refused with 107 and no key is made.
    std::string refused = send(good, {"187", "1=808"});
    EXPECT_TRUE(contains(refused, "Code=107")) << refused;
    EXPECT_NE(tool("vyn-keychain", {"find", "--class", "keys"}).status, 0);

    ASSERT_EQ(tool("vyn-devicectl", {"set", "PrintkeyGeneration", "2"}).status, 0);
    std::string first = send(good, {"187", "1=808"});
    std::string second = send(good, {"187", "1=808"});
    EXPECT_TRUE(contains(first, "0 = <")) << first;
    EXPECT_EQ(first, second) << "the same public key";
    EXPECT_EQ(tool("vyn-keychain", {"find", "--class", "keys"}).status, 0);
    EXPECT_TRUE(contains(send(good, {"186", "1=808"}), "0 = <"));
    // What to sign must be data (the signatures themselves are checked in-process with openssl).
    std::string text = send(good, {"188", "1=\"YnV5\"", "3=808"});
    EXPECT_TRUE(contains(text, "Code=123")) << text;
    EXPECT_EQ(send(good, {"187", "1=808"}), first);
    // Locked, no key is made for another account: 147 with the keychain's -25300.
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    std::string locked = send(good, {"187", "1=809"});
    EXPECT_TRUE(contains(locked, "Code=147")) << locked;
    EXPECT_TRUE(contains(locked, "-25300")) << locked;
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateUnlocked));
    // Unentitled: 107, whatever the generation.
    EXPECT_TRUE(contains(send(evil, {"187", "1=808"}), "Code=107"));
}

TEST_F(DaemonBiometricEndToEnd, MessageOneEightyEightSignsAfterAMatchOnly) {
    ASSERT_EQ(tool("vyn-keychain", {"biometrics", "enroll"}).status, 0);
    ASSERT_EQ(tool("vyn-devicectl", {"set", "PrintkeyGeneration", "2"}).status, 0);
    std::optional<OBData> point = replyData(send(good, {"187", "1=808"}));
    ASSERT_TRUE(point);
    ASSERT_EQ(point->length(), 65u);

    ASSERT_EQ(tool("vyn-keychain", {"biometrics", "match"}).status, 0);
    std::string signed_ = send(good, {"188", "1=data:YnV5IDQy", "2=\"Confirm the buy\"", "3=808"});
    std::optional<OBData> signature = replyData(signed_);
    ASSERT_TRUE(signature) << signed_;
    EXPECT_TRUE(TestSignatureCheck::opensslVerifies(root.path(), *point, OBData::fromString("buy 42"), *signature));

    // A cancelled fingerprint: the service's error, no signature, and the key stays.
    ASSERT_EQ(tool("vyn-keychain", {"biometrics", "cancel"}).status, 0);
    std::string cancelled = send(good, {"188", "1=data:YnV5IDQy", "3=808"});
    EXPECT_FALSE(replyData(cancelled)) << cancelled;
    EXPECT_TRUE(contains(cancelled, "Code=")) << cancelled;
    EXPECT_EQ(replyData(send(good, {"187", "1=808"})), point);
    // Bytes that are not Base64 are the tool's usage error; nothing is sent.
    EXPECT_EQ(OBTestProcess::run({good, "send", "188", "1=data:***", "3=808"}).status, 2);
}

TEST_F(DaemonBiometricEndToEnd, StateMessagesAnswerAndResetWipes) {
    // No active account: client state 3; 128 resets and answers true.
    EXPECT_TRUE(contains(send(good, {"126"}), "0 = 3;"));
    EXPECT_TRUE(contains(send(good, {"128"}), "0 = 1;"));
    EXPECT_TRUE(contains(send(good, {"189"}), "0 = 0;"));
    ASSERT_EQ(tool("vyn-keychain", {"biometrics", "enroll"}).status, 0);
    EXPECT_TRUE(contains(send(good, {"189"}), "0 = 1;"));
    EXPECT_TRUE(contains(send(evil, {"126"}), "Code=107"));
}

}  // namespace
