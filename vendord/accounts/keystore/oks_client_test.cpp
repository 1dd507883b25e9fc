#include "vendord/accounts/keystore/oks_client.h"

#include "platform/system/PSNotifyCenter.h"
#include "platform/system/drivers/HWKeyStoreService.h"
#include "platform/system/drivers/HWNotificationPort.h"
#include "platform/system/drivers/HWService.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class OksClient : public testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }
    OBTemporaryDeviceRoot root;
};

// Runs first: the connection opens once per process and stays open.
TEST_F(OksClient, ConcurrentFirstCallsOpenTheLateServiceOnce) {
    ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("2468")));
    ASSERT_TRUE(HWService::setHidden(kHWKeyStoreClassName, true));
    std::atomic<int> done{0};
    uint32_t handles[2] = {};
    HWReturn results[2] = {1, 1};
    auto call = [&](int i) {
        handles[i] = oks_client_connection();
        uint8_t token[1024];
        uint64_t size = sizeof token;
        results[i] = oks_passcode_token(0, "2468", 4, 0, token, &size);
        ++done;
    };
    std::thread first(call, 0), second(call, 1);
    // The service starts while both wait; a showing the waiter could not yet hear is repeated.
    while (done < 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        HWService::setHidden(kHWKeyStoreClassName, false);
    }
    first.join();
    second.join();
    EXPECT_NE(handles[0], 0u);
    EXPECT_EQ(handles[0], handles[1]);
    EXPECT_EQ(results[0], kHWReturnSuccess);
    EXPECT_EQ(results[1], kHWReturnSuccess);
    EXPECT_EQ(oks_client_connection(), handles[0]);
}

TEST_F(OksClient, PasscodeTokenNeedsItsOutputsAndSendsTheBytesAsTheyAre) {
    ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("1234")));
    uint8_t token[1024];
    uint64_t size = sizeof token;
    EXPECT_EQ(oks_passcode_token(0, "1234", 4, 0, nullptr, &size), kHWReturnBadArgument);
    EXPECT_EQ(oks_passcode_token(0, "1234", 4, 0, token, nullptr), kHWReturnBadArgument);
    ASSERT_EQ(oks_passcode_token(0, "1234", 4, 0, token, &size), kHWReturnSuccess);
    EXPECT_EQ(size, HWKeyStoreService::kTokenLength);
    size = sizeof token;
    EXPECT_EQ(oks_passcode_token(0, "1235", 4, 0, token, &size), kHWKeyStoreErrorBadPasscode);
    // No input is the empty passcode.
    EXPECT_EQ(oks_passcode_token(0, nullptr, 4, 0, token, &size), kHWKeyStoreErrorBadPasscode);
    ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("")));
    size = sizeof token;
    EXPECT_EQ(oks_passcode_token(0, nullptr, 0, 0, token, &size), kHWReturnSuccess);
    size = 16;
    EXPECT_EQ(oks_passcode_token(0, nullptr, 0, 0, token, &size), kHWKeyStoreErrorOutputTooSmall);
}

TEST(OksClientPacking, ItemsArePaddedToFourBytesAndAbsentOnesSkipped) {
    const uint8_t a[] = {1}, b[] = {2, 2, 2, 2}, c[] = {3, 3, 3, 3, 3};
    struct Case {
        std::vector<oks_item> items;
        size_t size;
        uint32_t count;
    } cases[] = {
        {{{a, 1}, {b, 4}, {c, 5}}, 32, 3},
        {{{nullptr, 0}, {b, 4}, {nullptr, 0}}, 12, 1},
        {{{"", 0}, {c, 5}}, 4 + 4 + 4 + 8, 2},
        {{}, 4, 0},
    };
    for (const Case& k : cases) {
        uint8_t* bytes = nullptr;
        size_t size = 0;
        ASSERT_TRUE(oks_pack_inputs(k.items.data(), k.items.size(), &bytes, &size));
        EXPECT_EQ(size, k.size);
        uint32_t count = 0;
        std::memcpy(&count, bytes, 4);
        EXPECT_EQ(count, k.count);
        std::free(bytes);
    }
    uint8_t* bytes = nullptr;
    size_t size = 0;
    const oks_item three[] = {{a, 1}, {b, 4}, {c, 5}};
    ASSERT_TRUE(oks_pack_inputs(three, 3, &bytes, &size));
    const uint8_t expected[32] = {3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 2, 2, 2, 2,
                                  5, 0, 0, 0, 3, 3, 3, 3, 3, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, 32), 0);
    std::free(bytes);
}

// Only the passcode token is served by the stand-in: every other method reaches it and is unsupported, and
// the library's own checks answer first.
TEST_F(OksClient, OtherMethodsReachTheServiceOrStopAtTheirChecks) {
    const uint8_t in[] = {1, 2, 3};
    uint32_t result = 7;
    void* out = nullptr;
    size_t outSize = 0;
    uint8_t buffer[108];
    uint32_t bufferSize = sizeof buffer;
    bool yes = false;
    oks_item item{in, 3};
    struct Case {
        const char* what;
        std::function<HWReturn()> call;
        HWReturn expected;
    } cases[] = {
        {"2", [&] { return oks_op_2(1, 2, in, 3, &result); }, kHWReturnUnsupported},
        {"2 without result", [&] { return oks_op_2(1, 2, in, 3, nullptr); }, kHWReturnBadArgument},
        {"2 first", [&] { return oks_op_2_with_first(1, in, 3, &result); }, kHWReturnUnsupported},
        {"2 second", [&] { return oks_op_2_with_second(1, nullptr, 0, &result); }, kHWReturnUnsupported},
        {"3", [&] { return oks_op_3(0, &out, &outSize); }, kHWReturnUnsupported},
        {"3 without out", [&] { return oks_op_3(0, nullptr, &outSize); }, kHWReturnBadArgument},
        {"4", [&] { return oks_op_4(0); }, kHWReturnUnsupported},
        {"5", [&] { return oks_op_5(0, 3, in, 3); }, kHWReturnUnsupported},
        {"5 bare", [&] { return oks_op_5_without_input(0); }, kHWReturnUnsupported},
        {"6 without input", [&] { return oks_op_6(nullptr, 0, &result); }, kHWReturnBadArgument},
        {"6", [&] { return oks_op_6(in, 3, &result); }, kHWReturnUnsupported},
        {"7", [&] { return oks_op_7(0, &result); }, kHWReturnUnsupported},
        {"8", [&] { return oks_op_8(0); }, kHWReturnUnsupported},
        {"8 as 32", [&] { return oks_op_8_or_32(0, true); }, kHWReturnUnsupported},
        {"9", [&] { return oks_op_9(0, nullptr, 0); }, kHWReturnUnsupported},
        {"10", [&] { return oks_op_10(1, 2, in, 3, nullptr, buffer, &bufferSize); }, kHWReturnUnsupported},
        {"10 without size", [&] { return oks_op_10(1, 2, in, 3, &result, buffer, nullptr); }, kHWReturnBadArgument},
        {"11", [&] { return oks_op_11(1, 2, in, 3, buffer, &bufferSize); }, kHWReturnUnsupported},
        {"12", [&] { return oks_op_12(0, in, 3); }, kHWReturnUnsupported},
        {"13", [&] { return oks_op_13(0); }, kHWReturnUnsupported},
        {"14", [&] { return oks_op_14(0, &result); }, kHWReturnUnsupported},
        {"14 with handle", [&] { return oks_op_14(5, &result); }, kHWReturnUnsupported},
        {"15", [&] { return oks_op_15(0, 1, item, {}, nullptr); }, kHWReturnUnsupported},
        {"16", [&] { return oks_op_16(); }, kHWReturnUnsupported},
        {"18", [&] { return oks_op_18(0, item, {}, item); }, kHWReturnUnsupported},
        {"19", [&] { return oks_op_19(); }, kHWReturnUnsupported},
        {"20", [&] { return oks_op_20(0, &out, &outSize); }, kHWReturnUnsupported},
        {"21", [&] { return oks_op_21(0, 1, in, 3, &out, &outSize); }, kHWReturnUnsupported},
        {"21 without size", [&] { return oks_op_21(0, 1, in, 3, &out, nullptr); }, kHWReturnBadArgument},
        {"21 without output", [&] { return oks_op_21(0, 1, in, 3, nullptr, nullptr); }, kHWReturnUnsupported},
        {"22", [&] { return oks_op_22(0); }, kHWReturnUnsupported},
        {"23", [&] { return oks_op_23(0, buffer); }, kHWReturnUnsupported},
        {"24", [&] { return oks_op_24(in, 3, 1, 2, 3, 4, buffer); }, kHWReturnUnsupported},
        {"24 without input", [&] { return oks_op_24(nullptr, 0, 1, 2, 3, 4, buffer); }, kHWReturnBadArgument},
        {"26", [&] { return oks_op_26(0, 1, 2); }, kHWReturnUnsupported},
        {"27", [&] { return oks_op_27(0, 1); }, kHWReturnUnsupported},
        {"32", [&] { return oks_op_32(0); }, kHWReturnUnsupported},
        {"33", [&] { return oks_op_33(0, 1, in, 3); }, kHWReturnUnsupported},
        {"34", [&] { return oks_op_34_query(0, &yes); }, kHWReturnUnsupported},
        {"34 clear", [&] { return oks_op_34_clear(0); }, kHWReturnUnsupported},
        {"36", [&] { return oks_op_36(0); }, kHWReturnUnsupported},
        {"37", [&] { return oks_op_37(); }, kHWReturnUnsupported},
        {"40", [&] { return oks_op_40(0, 1, &result); }, kHWReturnUnsupported},
        {"41", [&] { return oks_op_41(in, 3, &out, &outSize); }, kHWReturnUnsupported},
        {"41 without input", [&] { return oks_op_41(nullptr, 3, &out, &outSize); }, kHWReturnBadArgument},
        {"42", [&] { return oks_op_42(0, {}, item); }, kHWReturnUnsupported},
        {"44", [&] { return oks_op_44(0, 1, item, item, item, &result); }, kHWReturnUnsupported},
        {"45", [&] { return oks_op_45(0, in, 3, &out, &outSize); }, kHWReturnUnsupported},
        {"46", [&] { return oks_op_46(0, in, 3, nullptr, nullptr); }, kHWReturnUnsupported},
        {"47", [&] { return oks_op_47(0, in, 3); }, kHWReturnUnsupported},
        {"48", [&] { return oks_op_48(0, &out, &outSize); }, kHWReturnUnsupported},
        {"49", [&] { return oks_op_49(0, 1, &out, &outSize); }, kHWReturnUnsupported},
        {"50", [&] { return oks_op_50(0, 1, item, {}, 2, &out, &outSize); }, kHWReturnUnsupported},
        {"50 without out", [&] { return oks_op_50(0, 1, item, {}, 2, nullptr, &outSize); }, kHWReturnBadArgument},
        {"51", [&] { return oks_op_51(0); }, kHWReturnUnsupported},
        {"52", [&] { return oks_op_52(0); }, kHWReturnUnsupported},
        {"52 again", [&] { return oks_op_52_again(0); }, kHWReturnUnsupported},
        {"53", [&] { return oks_op_53(0); }, kHWReturnUnsupported},
        {"54", [&] { return oks_op_54(0, 1, item, item, &out, &outSize); }, kHWReturnUnsupported},
        {"54 flags without out", [&] { return oks_op_54(0, 2, item, item, nullptr, nullptr); }, kHWReturnBadArgument},
        {"54 no flags", [&] { return oks_op_54(0, 0, item, {}, nullptr, nullptr); }, kHWReturnUnsupported},
        {"55", [&] { return oks_op_55(0); }, kHWReturnUnsupported},
        {"56", [&] { return oks_op_56(0, &out, &outSize); }, kHWReturnUnsupported},
        {"58", [&] { return oks_op_58(0, in, 3); }, kHWReturnUnsupported},
        {"59", [&] { return oks_op_59(0, 1, item, item, &out, &outSize); }, kHWReturnUnsupported},
        {"60", [&] { return oks_op_60(0); }, kHWReturnUnsupported},
        {"61", [&] { return oks_op_61(0, in, 3, &out, &outSize); }, kHWReturnUnsupported},
        {"62", [&] { return oks_op_62(0, item, {}, nullptr, nullptr); }, kHWReturnUnsupported},
        {"63", [&] { return oks_op_63(0, 1, {}, {}); }, kHWReturnUnsupported},
        {"64", [&] { return oks_op_64(); }, kHWReturnUnsupported},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
    // Nothing was handed out for a failed call.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(result, 7u);

    oks_state_record state;
    std::memset(&state, 0xAA, sizeof state);
    EXPECT_EQ(oks_op_17(0, &state), kHWReturnUnsupported);
    // Packed fields are read by value: a reference to one may be misaligned.
    uint64_t sb = state.sb;
    uint8_t sgpe = state.sgpe;
    EXPECT_EQ(sb, 0u);
    EXPECT_EQ(sgpe, 0u);
    std::memset(&state, 0xAA, sizeof state);
    EXPECT_EQ(oks_op_35(0, &state), kHWReturnUnsupported);
    uint64_t sr = state.sr;
    EXPECT_EQ(sr, 0u);
    EXPECT_EQ(oks_op_35(0, nullptr), kHWReturnBadArgument);
    EXPECT_EQ(sizeof(oks_state_record), 4u + 4 + 8 + 4 + 4 + 1 + 1 + 8 + 8);
    oks_passcode_record passcode;
    std::memset(&passcode, 0xAA, sizeof passcode);
    EXPECT_EQ(oks_op_57(0, in, 3, &passcode), kHWReturnUnsupported);
    EXPECT_EQ(passcode.ps, 0u);
}

TEST_F(OksClient, ConfigurationNeedsNumbersUnderItsKeys) {
    const char passcode[] = "1234";
    struct Case {
        const char* what;
        OBValue configuration;
        HWReturn expected;
    } cases[] = {
        {"empty, with a passcode", OBValue::dictionary({}), kHWReturnBadArgument},
        {"only unknown keys", OBValue::dictionary({{"gp", 5}}), kHWReturnBadArgument},
        {"not a number", OBValue::dictionary({{"GracePeriod", "60"}}), kHWReturnBadArgument},
        {"numbers", OBValue::dictionary({{"GracePeriod", 60}, {"MaxUnlockAttempts", 10}}), kHWReturnUnsupported},
    };
    for (const Case& c : cases)
        EXPECT_EQ(oks_set_configuration(0, passcode, 4, c.configuration), c.expected) << c.what;
    OBValue copied = OBValue("untouched");
    EXPECT_EQ(oks_copy_configuration(0, &copied), kHWReturnUnsupported);
    EXPECT_EQ(copied.string(), "untouched");
    EXPECT_EQ(oks_copy_configuration(0, nullptr), kHWReturnBadArgument);
}

TEST_F(OksClient, NotificationPortIsSetOnTheSharedConnection) {
    Ref<HWNotificationPort> port = HWNotificationPort::make();
    EXPECT_EQ(oks_set_notification_port(port.get(), 42), kHWReturnSuccess);
    port->destroy();
}

TEST_F(OksClient, RestoreBagIsWrittenPrivateAndNeverThroughALink) {
    std::string path = root.path() + "/restore.bag", link = root.path() + "/link.bag", target = root.path() + "/target";
    const char bag[] = "bag bytes";
    ASSERT_EQ(oks_write_restore_bag(path.c_str(), bag, sizeof bag), 1);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    void* buffer = nullptr;
    size_t size = 0;
    ASSERT_EQ(oks_read_file(path.c_str(), &buffer, &size), 1);
    EXPECT_EQ(size, sizeof bag);
    EXPECT_EQ(std::memcmp(buffer, bag, size), 0);
    std::free(buffer);

    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(oks_write_restore_bag(link.c_str(), bag, sizeof bag), 0);
    EXPECT_NE(::access(target.c_str(), F_OK), 0);
    EXPECT_EQ(oks_write_restore_bag(nullptr, bag, sizeof bag), 0);
    EXPECT_EQ(oks_read_file((root.path() + "/missing").c_str(), &buffer, &size), 0);
    EXPECT_EQ(oks_read_file(root.path().c_str(), &buffer, &size), 0);
    EXPECT_EQ(oks_read_file(nullptr, &buffer, &size), 0);
}

}  // namespace
