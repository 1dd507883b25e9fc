/*
 * Drives a running simulator over its own link socket and checks the error in the reply, the files
 * left on disk and the log lines. SetUp() registers this executable for the service, starts the
 * simulator under a temporary device root and connects a channel; TearDown() ends the channel
 * before the server. Tests go through sendFile() or write raw bytes to the socket.
 */
#include "WristSimulator.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/peerlink/PeerlinkLink.h"
#include "platform/frameworks/peerlink/PeerlinkService.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/system/PSUnixSocket.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

const std::string Service = "com.orivane.private.corrix.messages";

// The simulator in this process, with this test program entitled to the service; requests go raw,
// as a peer that does not use Peerlink could send them.
class WristSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        OBDictionary entitlements;
        entitlements.set(std::string(PeerlinkServicesEntitlement), OBValue(OBArray{OBValue(Service)}));
        // The process's registry is made once, so every test shares its folder.
        static const std::string folder = [] {
            // Runs once, before the first call to shared() below, so the variable is already set
            // when the registry is made.
            std::string made = OBDeviceRoot::hostPath("/etc/vyn/entitlements");
            setenv("VYN_ENTITLEMENTS_DIR", made.c_str(), 1);
            return made;
        }();
        // Peer and simulator are the same process here, so the executable to entitle is this one.
        ASSERT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(std::filesystem::read_symlink("/proc/self/exe"),
                                                                        "com.orivane.wrist-test", "1.0", entitlements, nullptr));
        (void)folder;
        ASSERT_TRUE(simulator->start(nullptr));
        // Must follow start(): until then this simulator does not listen on that socket.
        channel = VSWyreChannel::connectToService(PeerlinkLinkServiceName, nullptr);
        ASSERT_TRUE(channel);
        channel->resume();
    }
    void TearDown() override {
        channel->cancel();
        simulator->stop();
    }
    // Gives null when the file was taken, the error from the reply when it was refused, and device
    // unreachable when no reply came at all.
    Ref<OBError> sendFile(const std::string& name, const OBData& contents) {
        OBDictionary fields = VSWyreCreateMessageDictionary(PeerlinkLinkMessageSendResource).dictionary();
        fields.set(std::string(PeerlinkLinkServiceKey), Service);
        fields.set(std::string(PeerlinkLinkDestinationsKey), OBValue(OBArray{OBValue(std::string(PeerlinkDefaultPairedDevice))}));
        fields.set(std::string(PeerlinkLinkFileNameKey), name);
        fields.set(std::string(PeerlinkLinkPayloadKey), contents);
        Ref<VSWyreMessage> answer = channel->sendMessageWithReplySync(VSWyreMessage::make(OBValue(fields)).get(), nullptr);
        if (!answer) return PeerlinkService::errorWithCode(PeerlinkErrorDeviceUnreachable);
        return VSWyreDictionaryCopyObjectWithClass(answer.get(), PeerlinkLinkErrorKey, "OBError").objectAs<OBError>();
    }

    // Declared first, so it is built before the simulator and destroyed after it.
    OBTemporaryDeviceRoot root;
    Ref<WristSimulator> simulator = WristSimulator::make();
    Ref<VSWyreChannel> channel;
};

}  // namespace

TEST_F(WristSimulatorTest, APeersFileNameKeepsOnlyItsLastComponent) {
    struct Case {
        std::string name;
        bool kept;
        std::string storedSuffix;
    };
    // The first two end in a usable component; the rest end in a dot name or in nothing.
    const Case cases[] = {
        {"../../etc/evil.txt", true, "-evil.txt"},
        {"/absolute/notes.zip", true, "-notes.zip"},
        {"..", false, ""},
        {".", false, ""},
        {"folder/", false, ""},
        {"", false, ""},
    };
    const std::string folder = OBDeviceRoot::hostPath(WristSimulatorFilesFolder);
    for (const auto& c : cases) {
        Ref<OBError> error = sendFile(c.name, OBData::fromString("bytes"));
        EXPECT_EQ(!error, c.kept) << c.name;
        if (error) {
            EXPECT_EQ(error->code(), PeerlinkErrorBadRequest) << c.name;
        }
    }
    auto stored = OBFileManager::defaultManager()->contentsOfDirectoryAtPath(folder);
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& name : stored) EXPECT_TRUE(name.ends_with("-evil.txt") || name.ends_with("-notes.zip")) << name;
    // From the Files folder, "../../etc" would lead to /var/mobile/Library/etc, so nothing may
    // turn up there.
    EXPECT_FALSE(std::filesystem::exists(root.path() + "/var/mobile/Library/etc"));
    // Two files were kept with one destination each, and the refused names leave no log line.
    EXPECT_EQ(simulator->logLines().size(), 2u);
}

TEST_F(WristSimulatorTest, AFilePastTheCapIsRefused) {
    OBData big;
    // One byte over the cap is the smallest length refused, as the check is for greater than the
    // maximum.
    big.mutableVector().resize(PeerlinkMaximumResourceLength + 1);
    Ref<OBError> error = sendFile("big.bin", big);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PeerlinkErrorResourceTooLarge);
    EXPECT_TRUE(OBFileManager::defaultManager()->contentsOfDirectoryAtPath(OBDeviceRoot::hostPath(WristSimulatorFilesFolder)).empty());
}

TEST_F(WristSimulatorTest, ABadFrameClosesThatLinkOnly) {
    int fd = PSUnixSocket::connectTo(VSWyreChannel::socketPathForService(PeerlinkLinkServiceName));
    ASSERT_GE(fd, 0);
    PSUnixSocket::writeAll(fd, VSWyreCoding::header(0xFFFFFFF0u, 1, 0, true, 0));
    char byte;
    EXPECT_EQ(::read(fd, &byte, 1), 0);  // the simulator ends that connection
    ::close(fd);
    // The fixture's channel was opened before the bad frame and must still work; a null error
    // counts as false.
    EXPECT_FALSE(sendFile("after.txt", OBData::fromString("still served")));
}
