#include "PeerlinkService.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/peerlink/PeerlinkDevice.h"
#include "platform/frameworks/peerlink/PeerlinkProtobuf.h"
#include "platform/frameworks/peerlink/PeerlinkServiceDelegate.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

const std::string WristSim = std::string(VYN_BINARY_DIR) + "/bin/wrist-sim";
const std::string ClassA = "com.orivane.private.corrix.tapdeck.classa";
const std::string Messages = "com.orivane.private.corrix.messages";

class TSendListener : public OBObject, public PeerlinkServiceDelegate {
public:
    void service_identifier_didSendWithSuccess_error(PeerlinkService*, std::string identifier, bool success,
                                                     Ref<OBError>) override {
        if (success) heard.push_back(identifier);
    }
    std::vector<std::string> heard;
    static void registerOnce() {
        static bool done = [] {
            OBRegistry::shared()
                .def<TSendListener, OBObject>("TSendListener")
                .adopts("PeerlinkServiceDelegate")
                .exposed("service:identifier:didSendWithSuccess:error:", &TSendListener::service_identifier_didSendWithSuccess_error);
            return true;
        }();
        (void)done;
    }
};

// A real wrist-sim in the test's device root; this test program is the sender.
class PeerlinkServiceTest : public ::testing::Test {
protected:
    void grant(const std::vector<std::string>& services) {
        OBArray list;
        for (const auto& s : services) list.push_back(OBValue(s));
        OBDictionary entitlements;
        entitlements.set(std::string(PeerlinkServicesEntitlement), OBValue(list));
        auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
        ASSERT_TRUE(registry->registerExecutable(std::filesystem::read_symlink("/proc/self/exe"), "com.orivane.peerlink-test",
                                                 "1.0", entitlements, nullptr));
    }
    void serve() {
        simulator = std::make_unique<OBTestProcess>(std::vector<std::string>{WristSim, "serve"});
        ASSERT_EQ(simulator->readLine(), "ready");
    }
    static OBTestProcess::Result control(std::vector<std::string> words) {
        words.insert(words.begin(), WristSim);
        return OBTestProcess::run(words);
    }
    static std::vector<OBValue> arrivals() {
        std::vector<OBValue> lines;
        std::string text = control({"log"}).output;
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(OBJSONSerialization::JSONObjectWithData_options_error(
                OBData::fromString(text.substr(start, end - start)), 0, nullptr));
        return lines;
    }
    static bool sendRecord(PeerlinkService* service, uint16_t type, const std::set<std::string>& to, bool fireAndForget,
                           Ref<OBError>* error = nullptr) {
        auto protobuf = PeerlinkProtobuf::makeWithProtobufData_type_isResponse(OBData::fromString("\x0a\x01\x07"), type, false);
        OBDictionary options;
        if (fireAndForget) options.set(std::string(PeerlinkSendMessageOptionFireAndForgetKey), true);
        std::string identifier;
        bool sent = service->sendProtobuf_toDestinations_priority_options_identifier_error(protobuf.get(), to, 200, options,
                                                                                            &identifier, error);
        EXPECT_EQ(sent, !identifier.empty());
        return sent;
    }

    OBTemporaryDeviceRoot root;
    std::unique_ptr<OBTestProcess> simulator;
};

}  // namespace

TEST_F(PeerlinkServiceTest, RecordsReachTheDefaultPairedDeviceAndEveryListedOne) {
    grant({ClassA, Messages});
    serve();
    ASSERT_EQ(control({"devices", "add", "Spare", "--inactive"}).status, 0);
    ASSERT_EQ(control({"devices", "add", "Third"}).status, 0);
    auto classA = PeerlinkService::makeWithService(ClassA);
    auto messages = PeerlinkService::makeWithService(Messages);
    TSendListener::registerOnce();
    auto listener = make<TSendListener>();
    classA->addDelegate_queue(listener.get(), nullptr);
    messages->addDelegate_queue(listener.get(), nullptr);

    ASSERT_TRUE(sendRecord(classA.get(), 0, {std::string(PeerlinkDefaultPairedDevice)}, true));
    auto devices = messages->devices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_FALSE(devices[1]->isActive());
    for (const auto& device : devices) ASSERT_TRUE(sendRecord(messages.get(), 3, {PeerlinkCopyIDForDevice(device.get())}, false));

    // Delegates hear of the three sends that were not fire-and-forget, on the main queue.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return listener->heard.size() == 3; }));
    OBTestPump::runUntilIdle();
    EXPECT_EQ(listener->heard.size(), 3u);

    auto lines = arrivals();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["service"].string(), ClassA);
    EXPECT_EQ(lines[0]["type"].longLongValue(), 0);
    EXPECT_EQ(lines[0]["priority"].longLongValue(), 200);
    EXPECT_TRUE(lines[0]["options"][PeerlinkSendMessageOptionFireAndForgetKey].boolValue());
    EXPECT_EQ(lines[0]["destination"].string(), PeerlinkDefaultPairedDevice);
    EXPECT_EQ(lines[0]["payload"].string(), "0a0107");
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(lines[i]["service"].string(), Messages);
        EXPECT_EQ(lines[i]["type"].longLongValue(), 3);
        EXPECT_EQ(lines[i]["options"].count(), 0u);
        EXPECT_EQ(lines[i]["destination"].string(), PeerlinkCopyIDForDevice(devices[i - 1].get()));
    }
}

TEST_F(PeerlinkServiceTest, AFileIsTakenInBeforeTheSendReturns) {
    grant({Messages});
    serve();
    std::string path = root.path() + "/Answerly.zip";
    OBData contents = OBData::fromString(std::string(300000, 'z') + "end");
    ASSERT_TRUE(contents.writeToFile_atomically(path, false));
    auto service = PeerlinkService::makeWithService(Messages);
    std::string identifier;
    Ref<OBError> error;
    ASSERT_TRUE(service->sendResourceAtURL_metadata_toDestinations_priority_options_identifier_error(
        *OBURL::fileURLWithPath(path), {}, {std::string(PeerlinkDefaultPairedDevice)}, 200, {}, &identifier, &error))
        << (error ? error->localizedDescription() : "");
    std::filesystem::remove(path);

    auto lines = arrivals();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["fileName"].string(), "Answerly.zip");
    EXPECT_EQ(lines[0]["sha256"].string(), contents.sha256Digest().hexadecimalString());
    auto kept = OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath("/var/mobile/Library/WristSim/Files") + "/" +
                                               lines[0]["storedAs"].string());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->sha256Digest(), contents.sha256Digest());

    std::string folder = root.makeFolder("/tmp/folder");
    EXPECT_FALSE(service->sendResourceAtURL_metadata_toDestinations_priority_options_identifier_error(
        *OBURL::fileURLWithPath(folder), {}, {std::string(PeerlinkDefaultPairedDevice)}, 200, {}, &identifier, &error));
    EXPECT_EQ(error->code(), PeerlinkErrorResourceUnreadable);
}

TEST_F(PeerlinkServiceTest, FailNextSendFailsTheNamedSendOnly) {
    grant({ClassA});
    serve();
    ASSERT_EQ(control({"fail-next-send", "2"}).status, 0);
    auto service = PeerlinkService::makeWithService(ClassA);
    const std::set<std::string> to{std::string(PeerlinkDefaultPairedDevice)};
    Ref<OBError> error;
    EXPECT_TRUE(sendRecord(service.get(), 0, to, true));
    EXPECT_FALSE(sendRecord(service.get(), 0, to, true, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), PeerlinkErrorDomain);
    EXPECT_EQ(error->code(), PeerlinkErrorSendFailed);
    EXPECT_FALSE(error->localizedDescription().empty());
    EXPECT_TRUE(sendRecord(service.get(), 0, to, true));
    EXPECT_EQ(arrivals().size(), 2u);
}

TEST_F(PeerlinkServiceTest, WithoutThePairedDeviceSendsFailCleanly) {
    grant({ClassA});
    auto service = PeerlinkService::makeWithService(ClassA);
    Ref<OBError> error;
    EXPECT_FALSE(sendRecord(service.get(), 0, {std::string(PeerlinkDefaultPairedDevice)}, true, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PeerlinkErrorDeviceUnreachable);
    EXPECT_TRUE(service->devices().empty());
    EXPECT_NE(control({"log"}).status, 0);
}

TEST_F(PeerlinkServiceTest, AnUnentitledSenderIsRefused) {
    grant({ClassA});
    serve();
    const std::set<std::string> to{std::string(PeerlinkDefaultPairedDevice)};
    Ref<OBError> error;
    EXPECT_FALSE(sendRecord(PeerlinkService::makeWithService(Messages).get(), 3, to, false, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PeerlinkErrorNotEntitled);
    EXPECT_TRUE(PeerlinkService::makeWithService(Messages)->devices().empty());
    EXPECT_TRUE(sendRecord(PeerlinkService::makeWithService(ClassA).get(), 0, to, true));
    EXPECT_EQ(control({"devices", "clear"}).status, 0);
    EXPECT_FALSE(sendRecord(PeerlinkService::makeWithService(ClassA).get(), 0, to, true, &error));
    EXPECT_EQ(error->code(), PeerlinkErrorNoPairedDevice);
    EXPECT_EQ(arrivals().size(), 1u);
}
