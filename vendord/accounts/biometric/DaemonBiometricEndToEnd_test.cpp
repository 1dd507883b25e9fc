// The biometric messages of the daemon under the launcher, with vendorctl as the client and the device's
// tools as the user: the fingerprint key of the second generation, the state and its reset.
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>

namespace {

class DaemonBiometricEndToEnd : public VendordEndToEndFixture {
protected:
    static OBTestProcess::Result tool(const std::string& name, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), Bin + name);
        return OBTestProcess::run(arguments);
    }
    static bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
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
    // Unentitled: 107, whatever the generation.
    EXPECT_TRUE(contains(send(evil, {"187", "1=808"}), "Code=107"));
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
