// The channel against a real wrist-sim: the three sends, their services, types, destinations, options and
// priority, and how a failed send ends the loop.
#include "DVCompanionPeerlinkService.h"

#include "pairchatd/sync/DVPairchatTestSupport.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/peerlink/PeerlinkDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

using namespace pairchattest;

namespace {

// Runs the channel inside the test process, so the grant is for this process and not for the
// pairchatd binary. The members are built in order, which gives the channel a device root and a
// running wrist-sim from the start.
class DVCompanionPeerlinkServiceTest : public ::testing::Test {
protected:
    void SetUp() override { grantThisProcess(); }
    OBTemporaryDeviceRoot root;
    WristSim sim;
    Ref<DVCompanionPeerlinkService> channel = DVCompanionPeerlinkService::make();
};

}  // namespace

TEST_F(DVCompanionPeerlinkServiceTest, TheSaltGoesOnClassAToTheDefaultDeviceFireAndForget) {
    // With a second device present, the single arrival below shows that the salt goes to the
    // default device and is not spread over the list.
    ASSERT_EQ(WristSim::control({"devices", "add", "Second"}).status, 0);
    channel->sendDeviceSalt(OBData::fromString("0123456789abcdef"));
    auto lines = WristSim::arrivals();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["service"].string(), "com.orivane.private.corrix.tapdeck.classa");
    EXPECT_EQ(lines[0]["type"].longLongValue(), 0);
    EXPECT_EQ(lines[0]["priority"].longLongValue(), 200);
    EXPECT_TRUE(lines[0]["options"][PeerlinkSendMessageOptionFireAndForgetKey].boolValue());
    EXPECT_EQ(lines[0]["destination"].string(), PeerlinkDefaultPairedDevice);
    // 0a is field 1 with a length-delimited value, 10 is the length 16, and the rest is the ASCII
    // of the salt: 30 to 39 for the digits, 61 to 66 for a to f.
    EXPECT_EQ(lines[0]["payload"].string(), "0a1030313233343536373839616263646566");
    EXPECT_FALSE(lines[0]["isResponse"].boolValue());
}

TEST_F(DVCompanionPeerlinkServiceTest, RemovalGoesToEveryDeviceOneSendEachAndStopsAtTheFirstFailure) {
    ASSERT_EQ(WristSim::control({"devices", "add", "Spare", "--inactive"}).status, 0);
    ASSERT_EQ(WristSim::control({"devices", "add", "Third"}).status, 0);
    channel->requestDynamicDictionariesRemoval();
    auto lines = WristSim::arrivals();
    ASSERT_EQ(lines.size(), 3u);
    // A set, because the order of the sends is not part of the contract. Three arrivals that match
    // the ids of the listed devices mean one send for each.
    std::set<std::string> destinations;
    for (const auto& line : lines) {
        EXPECT_EQ(line["service"].string(), "com.orivane.private.corrix.messages");
        EXPECT_EQ(line["type"].longLongValue(), 3);
        EXPECT_EQ(line["payload"].string(), "");
        EXPECT_EQ(line["priority"].longLongValue(), 200);
        EXPECT_FALSE(line["options"][PeerlinkSendMessageOptionFireAndForgetKey].boolValue());
        destinations.insert(line["destination"].string());
    }
    std::set<std::string> expected;
    for (const auto& device : channel->classCService()->devices()) expected.insert(PeerlinkCopyIDForDevice(device.get()));
    EXPECT_EQ(destinations, expected);

    // The second of three fails: the third is not tried, and the failure goes to the system log alone.
    OBLogCapture capture;
    ASSERT_EQ(WristSim::control({"fail-next-send", "2"}).status, 0);
    // Calls the inherited helper directly, since requestDynamicDictionariesRemoval() returns
    // nothing and the answer is what matters here.
    EXPECT_FALSE(channel->sendProtobufData_type_service_fireAndForget_includeInactiveDevices(OBData(), 3, channel->classCService(),
                                                                                             false, true));
    // The 3 arrivals from before plus the one send that came ahead of the failure; a try at the
    // third device would have made it 5.
    EXPECT_EQ(WristSim::arrivals().size(), 4u);
    EXPECT_TRUE(capture.contains("sendProtobufData failed - "));
    EXPECT_EQ(messagingLog(OBLog::programName()).find("sendProtobufData failed"), std::string::npos);

    // No device listed: no send, and that is success.
    ASSERT_EQ(WristSim::control({"devices", "clear"}).status, 0);
    // The loop has nothing to fail on, so an empty device list answers true and the count stays at
    // 4.
    EXPECT_TRUE(channel->sendProtobufData_type_service_fireAndForget_includeInactiveDevices(OBData(), 3, channel->classCService(),
                                                                                            false, true));
    EXPECT_EQ(WristSim::arrivals().size(), 4u);
}

TEST_F(DVCompanionPeerlinkServiceTest, TheArchiveIsAFileOnClassCAndAFailedFileGoesToTheMessagingLogAlone) {
    const std::string archive = OBDeviceRoot::hostPath("/tmp/Answerly.zip");
    std::filesystem::create_directories(OBDeviceRoot::hostPath("/tmp"));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is sent.
    std::ofstream(archive) << "zip bytes";
    channel->sendAnswerlyData(*OBURL::fileURLWithPath(archive));
    auto lines = WristSim::arrivals();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["service"].string(), "com.orivane.private.corrix.messages");
    EXPECT_EQ(lines[0]["fileName"].string(), "Answerly.zip");
    EXPECT_EQ(lines[0]["destination"].string(), PeerlinkDefaultPairedDevice);
    EXPECT_EQ(lines[0]["priority"].longLongValue(), 200);
    EXPECT_EQ(lines[0]["metadata"].dictionary().size(), 0u);

    OBLogCapture capture;
    // Nothing exists at this path, so the send fails without the wrist-sim being told to refuse
    // it. The helper is called directly for its answer, which sendAnswerlyData() drops.
    EXPECT_FALSE(channel->sendFile_onService(*OBURL::fileURLWithPath(archive + ".missing"), channel->classCService()));
    EXPECT_NE(messagingLog(OBLog::programName()).find("[pairchtd] sendFile failed - "), std::string::npos);
    EXPECT_FALSE(capture.contains("sendFile failed"));
}
