/*
 * Tests the device's calls against a host that runs in the same process. The test thread owns
 * link.connection and turns its run loop, through link.runUntil or inside a drive call, while the
 * function given to link.start plays the host on another thread. ScriptedDrive stands behind the
 * host: it records requests, runs a test's own hook with the device's files in reach, and returns
 * a canned reply. Values the hook writes are read by the test once the drive call has returned or
 * the host thread is joined. Files live under a temporary device root, so device paths are mapped
 * with OBDeviceRoot::hostPath before they are checked.
 */
#include "platform/frameworks/tetherix/Tetherix.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/frameworks/tetherix/TXDeviceIOSession.h"
#include "platform/frameworks/tetherix/TXFrameChannel.h"
#include "platform/frameworks/tetherix/TXHostDeviceIO.h"
#include "platform/frameworks/tetherix/TXHostDriveHandler.h"
#include "platform/frameworks/tetherix/TXTestLink.h"
#include "platform/frameworks/tetherix/TXWire.h"
#include "platform/system/PSPairgateService.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A minimal message, told apart in the checks by its name alone.
OBDictionary named(const char* name) { return OBDictionary{{"MessageName", OBValue(name)}}; }

// A host drive that answers each call with a canned reply and records what it was asked;
// `during` runs inside each request, with the device's files reachable.
struct ScriptedDrive : TXHostDriveHandler {
    // Keyed by the request's TXCall; a call without an entry is answered with status 0 and nothing
    // else.
    std::map<std::string, OBDictionary> replies;
    // Appended before the hook runs, so inside it a size of 1 means the first request.
    std::vector<OBDictionary> requests;
    // Runs on the host's thread while the device waits, so a blocking device I/O call in it is
    // served by the waiting drive call.
    std::function<void(const OBDictionary&, TXHostDeviceIO&)> during;
    std::vector<std::pair<double, uint64_t>> progress;

    OBDictionary handleDriveRequest(const OBDictionary& request, TXHostDeviceIO& io) override {
        requests.push_back(request);
        if (during) during(request, io);
        auto found = replies.find(request["TXCall"].string());
        return found != replies.end() ? found->second : OBDictionary{{"TXStatus", OBValue(0)}};
    }
    void progressUpdated(double percentage, uint64_t size) override { progress.emplace_back(percentage, size); }
};

// The host serves drive requests until the device ends the session.
void serveUntilEnd(TXHostConnection& c, ScriptedDrive& drive) {
    // Drive requests and progress are handled inside waitForMessage, which returns for a message,
    // dropped here, or for the end of the session, which stops the loop.
    while (c.waitForMessage(&drive).kind == TXHostConnection::Event::Kind::Message) {
    }
}

// Takes a device path, makes its folder if needed, and returns where the file really lies.
std::string writeDeviceFile(const std::string& devicePath, std::string_view contents) {
    std::string host = OBDeviceRoot::hostPath(devicePath);
    // Cuts at the last slash, so a file ending in /var/mobile/up.bin has its folder /var/mobile
    // created along with any missing parents.
    OBFileManager::defaultManager()->createDirectoryAtPath(host.substr(0, host.find_last_of('/')), true);
    OBData::fromString(contents).writeToFile_atomically(host, false);
    return host;
}

}  // namespace

TEST(TXDeviceLink, MessagesTravelBothWaysAndTheDisconnectCarriesItsReason) {
    // One round without a reason and one with, since the two reach the callback differently: as a
    // null pointer and as a text.
    const std::optional<std::string> reasons[] = {std::nullopt, std::string("Session complete")};
    for (const auto& reason : reasons) {
        TXTestLink link;
        // Atomic because the host thread writes it and the test thread reads it without a join.
        std::atomic<bool> answered{false};
        link.start([&](TXHostConnection& c) {
            c.sendMessage(named("Hello"), nullptr);
            TXHostConnection::Event e = c.waitForMessage(nullptr);
            // Stored before the disconnect is sent, so it is settled by the time the test sees the
            // disconnect.
            answered = e.kind == TXHostConnection::Event::Kind::Message && e.message["MessageName"].string() == "Response";
            c.disconnect(reason, nullptr);
        });
        ASSERT_TRUE(link.runUntil([&] { return !link.messages.empty(); }));
        EXPECT_EQ(link.messages[0]["MessageName"].string(), "Hello");
        EXPECT_EQ(TXProcessMessage(link.connection, named("Response"), nullptr), 0);
        ASSERT_TRUE(link.runUntil([&] { return !link.disconnects.empty(); }));
        EXPECT_TRUE(answered);
        EXPECT_EQ(link.disconnects[0], reason);
        // The session has ended on the device's side, so a late message must report an error
        // instead of seeming to be sent.
        EXPECT_NE(TXProcessMessage(link.connection, named("Late"), nullptr), 0);
    }
}

// After the link is open each kind of bad ending goes to the disconnect callback with a text. None
// of the four cases sends a proper Disconnect frame, so the text has to come from the device
// itself.
TEST(TXDeviceLink, ABrokenOrSilentlyClosedStreamEndsTheSessionWithAReason) {
    struct Case {
        const char* name;
        std::function<void(TXHostConnection&)> host;
        const char* reasonPart;
    };
    // The garbage case goes around the frame encoder with sendBytes and gives its length as 9,
    // because the text starts with zero bytes and would otherwise count as empty.
    const Case cases[] = {
        {"closed", [](TXHostConnection& c) { ::shutdown(c.descriptor(), SHUT_RDWR); }, "without disconnecting"},
        {"garbage", [](TXHostConnection& c) { c.channel()->sendBytes("\0\0\0\5junk!", 9, nullptr); }, "Malformed frame"},
        {"message not a dictionary",
         [](TXHostConnection& c) {
             c.channel()->send(OBDictionary{{"TXKind", OBValue("Message")}, {"TXMessage", OBValue("Hello")}}, nullptr);
         },
         "not a dictionary"},
        {"unknown kind", [](TXHostConnection& c) { c.channel()->send(OBDictionary{{"TXKind", OBValue("Shout")}}, nullptr); },
         "Unexpected frame"},
    };
    for (const Case& k : cases) {
        TXTestLink link;
        link.start([&](TXHostConnection& c) {
            k.host(c);
            // Keeps the host's end open until the device has reacted, so that a bad frame and not
            // a closed stream is what ends the session.
            c.waitForMessage(nullptr);
        });
        ASSERT_TRUE(link.runUntil([&] { return !link.disconnects.empty(); })) << k.name;
        ASSERT_TRUE(link.disconnects[0].has_value()) << k.name;
        EXPECT_NE(link.disconnects[0]->find(k.reasonPart), std::string::npos) << k.name << ": " << *link.disconnects[0];
        // The message that is no dictionary must not have reached the message callback on its way
        // to ending the session.
        EXPECT_TRUE(link.messages.empty()) << k.name;
    }
}

// A first frame that does not open the link is reported through the accept failure, and the host
// is told with a Refused frame.
TEST(TXDeviceLink, AHostThatDoesNotOpenTheLinkFailsTheAccept) {
    struct Case {
        const char* name;
        OBDictionary first;
        const char* failurePart;
    };
    const Case cases[] = {
        {"wrong version", {{"TXKind", OBValue("Connect")}, {"TXLinkVersion", OBValue(9)}}, "Unsupported link version"},
        {"message first", {{"TXKind", OBValue("Message")}, {"TXMessage", OBValue(named("Hello"))}}, "did not open the link"},
    };
    for (const Case& k : cases) {
        TXTestLink link;
        std::string refusal;
        // The raw start gives the bare descriptor without any opening exchange, so the test can
        // choose the first frame itself.
        link.startRaw([&](int fd) {
            auto channel = TXFrameChannel::make(fd);
            channel->send(k.first, nullptr);
            OBDictionary answer;
            // The refusal is sent before the device shuts the socket down, so the host can still
            // read it.
            if (channel->receive(&answer, nullptr) == TXFrameChannel::Result::Frame)
                refusal = answer["TXKind"].string();
            ::close(fd);
        });
        ASSERT_TRUE(link.runUntil([&] { return !link.acceptFailures.empty(); })) << k.name;
        EXPECT_NE(link.acceptFailures[0].find(k.failurePart), std::string::npos) << link.acceptFailures[0];
        // Makes the host thread's write to refusal visible here; the failure callback alone does
        // not show that the host has read the answer.
        link.host.join();
        EXPECT_EQ(refusal, "Refused") << k.name;
        // The link was never open, so the disconnect callback has to stay silent.
        EXPECT_TRUE(link.disconnects.empty());
    }
}

TEST(TXDeviceLink, DriveRequestsCarryTheirArgumentsAndAnswers) {
    OBTemporaryDeviceRoot root;
    TXTestLink link;
    ScriptedDrive drive;
    // Each canned reply has the keys its call reads back: contents, results by item, a size, or an
    // error text.
    drive.replies["ContentsOfDirectory"] = {
        {"TXStatus", OBValue(0)},
        {"TXContents", OBValue(OBDictionary{{"a", OBValue(OBDictionary{{"TXFileType", OBValue("TXFileTypeRegular")}})}})}};
    // A failing status together with results: the call must return -13 and still fill in which
    // item failed.
    drive.replies["MoveItems"] = {
        {"TXStatus", OBValue(-13)},
        {"TXErrorString", OBValue("1 item failed")},
        {"TXResults", OBValue(OBDictionary{{"x", OBValue(OBDictionary{{"TXFileErrorCode", OBValue(-6)}})}})}};
    // Two to the power 40 does not fit in 32 bits, so a size cut short on the way would show.
    drive.replies["GetFreeDiskSpace"] = {{"TXStatus", OBValue(0)}, {"TXFreeBytes", OBValue(uint64_t(1) << 40)}};
    drive.replies["RemoveItem"] = {{"TXStatus", OBValue(-6)}, {"TXErrorString", OBValue("No such item: gone")}};
    link.start([&](TXHostConnection& c) { serveUntilEnd(c, drive); });

    std::string error;
    // Nothing is scripted for this call, so it gets the plain success answer.
    EXPECT_EQ(TXCreateDirectory(link.connection, "B/Snapshot", {}, &error), 0);
    OBDictionary contents;
    EXPECT_EQ(TXContentsOfDirectory(link.connection, "B", {}, &contents, &error), 0);
    EXPECT_EQ(contents["a"]["TXFileType"].string(), "TXFileTypeRegular");
    OBDictionary results;
    EXPECT_EQ(TXMoveItems(link.connection, {{"x", OBValue("y")}}, {}, &results, &error), -13);
    EXPECT_EQ(error, "1 item failed");
    EXPECT_EQ(results["x"]["TXFileErrorCode"].intValue(), -6);
    uint64_t freeBytes = 0;
    EXPECT_EQ(TXGetFreeDiskSpace(link.connection, &freeBytes, &error), 0);
    EXPECT_EQ(freeBytes, uint64_t(1) << 40);
    EXPECT_EQ(TXRemoveItem(link.connection, "gone", {}, &error), -6);
    EXPECT_EQ(error, "No such item: gone");
    EXPECT_EQ(TXCopyItem(link.connection, "a", "b", {}, &error), 0);
    EXPECT_EQ(TXRemoveItems(link.connection, {OBValue("p"), OBValue("q")}, {}, &results, &error), 0);
    TXSetProgress(link.connection, 42.5, 1000);
    // Progress is not answered, so its arrival cannot be waited for. The link keeps order, and
    // once this later request is answered the host must have handled the progress.
    EXPECT_EQ(TXCreateDirectory(link.connection, "last", {}, &error), 0);  // after the progress, in order

    // Eight drive calls were made; the progress is not a request and is not among them.
    ASSERT_EQ(drive.requests.size(), 8u);
    EXPECT_EQ(drive.requests[0]["TXCall"].string(), "CreateDirectory");
    EXPECT_EQ(drive.requests[0]["TXPath"].string(), "B/Snapshot");
    EXPECT_EQ(drive.requests[2]["TXPathMap"]["x"].string(), "y");
    EXPECT_EQ(drive.requests[5]["TXPath"].string(), "a");
    EXPECT_EQ(drive.requests[5]["TXDestination"].string(), "b");
    EXPECT_EQ(drive.requests[6]["TXPaths"].count(), 2u);
    ASSERT_EQ(drive.progress.size(), 1u);
    EXPECT_EQ(drive.progress[0], std::make_pair(42.5, uint64_t(1000)));
}

// The host pulls and pushes file contents with single device I/O calls inside the hook, each
// served by the drive call that is waiting for its reply.
TEST(TXDeviceLink, TheHostMovesFileContentsThroughDeviceIOWhileTheRequestWaits) {
    OBTemporaryDeviceRoot root;
    std::string contents(100000, 'x');
    // The letters repeat every 26 bytes, and 4096 leaves a remainder of 14 when divided by 26, so
    // a block lost, repeated or out of place changes the text.
    for (size_t i = 0; i < contents.size(); ++i) contents[i] = char('a' + i % 26);
    writeDeviceFile("/var/mobile/up.bin", contents);
    // The download's folder must exist, as the host's open creates the file but not its folder.
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var/mobile/down"), true);

    TXTestLink link;
    ScriptedDrive drive;
    std::string readBack;
    int64_t statSize = -1;
    drive.during = [&](const OBDictionary& request, TXHostDeviceIO& io) {
        if (request["TXCall"].string() == "UploadFile") {
            int fd = io.open(request["TXPath"].string(), O_RDONLY, 0);
            TXHostFileStat st;
            // Left at -1 if the stat fails, which the size check then catches.
            if (io.stat(fd, &st) == 0) statSize = st.size;
            // Reading goes on until a read gives nothing. With full blocks, 100000 bytes take 24
            // reads of 4096 and one of 1696 before that.
            OBData chunk;
            while (io.read(fd, 4096, &chunk) > 0) readBack += chunk.toString();
            io.close(fd);
        } else if (request["TXCall"].string() == "DownloadFile") {
            int fd = io.open(request["TXDestination"].string(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            std::string text = "downloaded";
            // A write may take fewer bytes than offered, so the rest is offered again; an error or
            // zero ends the loop instead of spinning.
            for (size_t done = 0; done < text.size();) {
                ssize_t n = io.write(fd, text.data() + done, text.size() - done);
                if (n <= 0) break;
                done += size_t(n);
            }
            io.close(fd);
        }
    };
    link.start([&](TXHostConnection& c) { serveUntilEnd(c, drive); });

    EXPECT_EQ(TXUploadFile(link.connection, "/var/mobile/up.bin", "B/up", {}, nullptr), 0);
    EXPECT_EQ(statSize, int64_t(contents.size()));
    EXPECT_EQ(readBack, contents);
    EXPECT_EQ(TXDownloadFile(link.connection, "B/down", "/var/mobile/down/file", {}, nullptr), 0);
    EXPECT_EQ(OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath("/var/mobile/down/file"))->toString(), "downloaded");
}

// Fills every place for requests ahead, collects the answers in reverse, and checks that the host
// still worked in the order sent and that each request opened its own file alone.
TEST(TXDeviceLink, DownloadsSentAheadAreServedInTheirOrderEachReachingOnlyItsOwnFiles) {
    OBTemporaryDeviceRoot root;
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var/mobile/down"), true);
    TXTestLink link;
    ScriptedDrive drive;
    std::vector<int> othersOpen;  // what opening the request before's file answered, per request
    drive.during = [&](const OBDictionary& request, TXHostDeviceIO& io) {
        // The map goes from a host path to a device path, and the text names the host path so that
        // mixed-up files are noticed.
        for (const auto& [from, to] : request["TXPathMap"].dictionary()) {
            std::string text = "contents of " + from;
            int fd = io.open(to.string(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            io.write(fd, text.data(), text.size());
            io.close(fd);
        }
        // From the second request on the hook also tries the first request's file. The closing
        // CreateDirectory has no path map and is left out, so the list ends with one entry fewer
        // than there were downloads.
        if (request.contains("TXPathMap") && drive.requests.size() > 1) othersOpen.push_back(io.open("/var/mobile/down/1", O_WRONLY | O_TRUNC, 0));
    };
    link.start([&](TXHostConnection& c) { serveUntilEnd(c, drive); });

    // All are on the link before the device serves any of the first's device I/O.
    TXDriveTicket tickets[TXMaximumRequestsAhead];
    for (size_t i = 0; i < TXMaximumRequestsAhead; ++i) {
        std::string n = std::to_string(i + 1);
        OBDictionary map{{"B/" + n, OBValue("/var/mobile/down/" + n)}};
        ASSERT_EQ(TXSendDownloadFiles(link.connection, map, {}, &tickets[i], nullptr), 0) << n;
        // Puts a frame that has no answer between the requests, so the host finds both kinds mixed
        // while it waits for its device I/O.
        TXSetProgress(link.connection, double(i), i);
    }
    TXDriveTicket over = 0;
    std::string error;
    // All places are taken, so one more is refused at once and nothing of it reaches the host.
    EXPECT_EQ(TXSendDownloadFiles(link.connection, {{"B/x", OBValue("/var/mobile/down/x")}}, {}, &over, &error),
              TXStatusBusy);
    // A one-step call needs a place of its own for the time of its wait, so it is refused in the
    // same way.
    EXPECT_EQ(TXCreateDirectory(link.connection, "C", {}, nullptr), TXStatusBusy);
    // Waiting for the last ticket first makes the device serve all the earlier requests on the
    // way; their answers are kept and the other calls find them ready.
    for (size_t i = TXMaximumRequestsAhead; i-- > 0;) {
        // An old entry in the caller's dictionary must be gone afterwards: the reply has no
        // results, so the output has to be emptied and not left alone.
        OBDictionary results{{"stale", OBValue(1)}};
        EXPECT_EQ(TXFinishDownloadFiles(link.connection, tickets[i], &results, nullptr), 0) << i;
        EXPECT_TRUE(results.empty());
    }
    // The ticket was used up by its first collection, so a second one finds no such request.
    EXPECT_EQ(TXFinishDownloadFiles(link.connection, tickets[0], nullptr, &error), TXStatusInvalidArgument);
    EXPECT_EQ(TXCreateDirectory(link.connection, "C", {}, nullptr), 0) << "a one-step call follows as before";

    // The downloads and the final CreateDirectory; the two refused calls were not sent.
    ASSERT_EQ(drive.requests.size(), TXMaximumRequestsAhead + 1);
    for (size_t i = 0; i < TXMaximumRequestsAhead; ++i) {
        std::string n = std::to_string(i + 1);
        EXPECT_TRUE(drive.requests[i]["TXPathMap"].dictionary().contains("B/" + n)) << "served in the order sent";
        EXPECT_EQ(OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath("/var/mobile/down/" + n))->toString(),
                  "contents of B/" + n);
    }
    // One -1 for each download after the first.
    EXPECT_EQ(othersOpen, std::vector<int>(TXMaximumRequestsAhead - 1, -1)) << "another request's file stays shut";
    EXPECT_EQ(drive.progress.size(), TXMaximumRequestsAhead);
}

// Uploads go ahead as downloads do, and both kinds share the requests ahead: each is read in the
// order sent, and reaches only its own device files.
TEST(TXDeviceLink, UploadsSentAheadAreReadInTheirOrderEachReachingOnlyItsOwnFiles) {
    OBTemporaryDeviceRoot root;
    // Each file says which upload it belongs to, so the order of reading can be told from the
    // contents.
    for (const char* n : {"1", "2", "3"}) writeDeviceFile(std::string("/var/mobile/up/") + n, std::string("upload ") + n);
    TXTestLink link;
    ScriptedDrive drive;
    std::vector<std::string> read;
    std::vector<int> othersOpen;  // what opening the first upload's file answered in the later one
    drive.during = [&](const OBDictionary& request, TXHostDeviceIO& io) {
        // The download in the middle opens nothing, which is why no text for file 2 is expected.
        if (request["TXCall"].string() != "UploadFiles") return;
        for (const auto& [from, to] : request["TXPathMap"].dictionary()) {
            int fd = io.open(from.str(), O_RDONLY, 0);
            OBData bytes;
            io.read(fd, 4096, &bytes);
            io.close(fd);
            read.push_back(bytes.toString());
        }
        // Run by the third request only: the first is excluded by the count, the second by its
        // call.
        if (drive.requests.size() > 1) othersOpen.push_back(io.open("/var/mobile/up/1", O_RDONLY, 0));
    };
    link.start([&](TXHostConnection& c) { serveUntilEnd(c, drive); });

    TXDriveTicket tickets[3];
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i + 1);
        OBDictionary map{{"/var/mobile/up/" + n, OBValue("B/" + n)}};
        // The middle request is a download, so collecting it with the matching call also shows
        // that tickets of both kinds share one sequence.
        ASSERT_EQ(i == 1 ? TXSendDownloadFiles(link.connection, {{"B/d", OBValue("/var/mobile/up/2")}}, {}, &tickets[i], nullptr)
                         : TXSendUploadFiles(link.connection, map, {}, &tickets[i], nullptr),
                  0) << n;
    }
    std::string error;
    TXDriveTicket refused = 0;
    // The destination is a number and not a path, so the arguments are refused before anything is
    // sent; the three requests already on the link are not disturbed.
    EXPECT_EQ(TXSendUploadFiles(link.connection, {{"/var/mobile/up/1", OBValue(1)}}, {}, &refused, &error),
              TXStatusInvalidArgument);
    // Collected from last to first, though the host serves them from first to last.
    for (int i = 3; i-- > 0;) {
        OBDictionary results{{"stale", OBValue(1)}};
        int status = i == 1 ? TXFinishDownloadFiles(link.connection, tickets[i], &results, nullptr)
                            : TXFinishUploadFiles(link.connection, tickets[i], &results, nullptr);
        EXPECT_EQ(status, 0) << i;
        EXPECT_TRUE(results.empty()) << i;
    }
    // Three and not four: the upload with the bad map must not have reached the host.
    ASSERT_EQ(drive.requests.size(), 3u);
    EXPECT_EQ(drive.requests[1]["TXCall"].string(), "DownloadFiles") << "served in the order sent";
    EXPECT_EQ(read, (std::vector<std::string>{"upload 1", "upload 3"}));
    EXPECT_EQ(othersOpen, std::vector<int>{-1}) << "another request's file stays shut";
}

// While the host waits for an open's answer, other frames from the device have to be kept for
// later. This sends one more than the bound and expects the host to give the session up instead of
// keeping them all.
TEST(TXDeviceLink, AHostKeepsABoundedNumberOfFramesThatComeBeforeTheirTurn) {
    OBTemporaryDeviceRoot root;
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var/mobile/down"), true);
    TXTestLink link;
    ScriptedDrive drive;
    drive.during = [&](const OBDictionary&, TXHostDeviceIO& io) {
        int fd = io.open("/var/mobile/down/1", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The open fails once the bound is passed, so there may be no descriptor to close.
        if (fd >= 0) io.close(fd);
    };
    std::string hostEnd;
    link.start([&](TXHostConnection& c) {
        TXHostConnection::Event e;
        // Each event is stored, so the last one, which ended the loop, is still at hand for its
        // error text.
        while ((e = c.waitForMessage(&drive)).kind == TXHostConnection::Event::Kind::Message) {
        }
        hostEnd = e.error;
    });
    TXDriveTicket ticket = 0;
    // The device does not answer the host's open before the finish call below turns the run loop,
    // so the progress frames sent in between get in front of that answer.
    ASSERT_EQ(TXSendDownloadFiles(link.connection, {{"B/1", OBValue("/var/mobile/down/1")}}, {}, &ticket, nullptr), 0);
    // All on the link before the host's first device I/O is answered: one more than it keeps.
    for (size_t i = 0; i <= TXHostDeviceIO::kMaximumFramesAhead; ++i) TXSetProgress(link.connection, 0, i);
    // The host's end of the session is gone, and the waiting request is lost with it.
    EXPECT_EQ(TXFinishDownloadFiles(link.connection, ticket, nullptr, nullptr), TXStatusNotConnected);
    // hostEnd is written on the host's thread after its loop, so it can be read only after the
    // join.
    link.host.join();
    EXPECT_NE(hostEnd.find("stopped answering"), std::string::npos) << hostEnd;
}

// Covers opens that carry their first read or write with them, and answers taken in another order
// than the requests went out.
TEST(TXDeviceLink, OpensReadOrWriteAheadAndAnswersSentAheadComeBackToTheirTickets) {
    OBTemporaryDeviceRoot root;
    std::string big(100000, 'x');
    // A repeating alphabet again, so the first block and the rest can be compared with the exact
    // parts of the file.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
    writeDeviceFile("/var/mobile/a", "alpha");
    writeDeviceFile("/var/mobile/big", big);
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var/mobile/down"), true);

    TXTestLink link;
    ScriptedDrive drive;
    TXHostDeviceIO::ReadAhead small, large, none;
    // The starting values are ones a correct run does not leave behind, so a step that was skipped
    // cannot pass for a success.
    int smallFD = -1, refusedFD = 0, refusedErrno = 0, closes = -1;
    std::string rest;
    bool restEnded = false;
    size_t written = 0;
    int writeErrno = -1;
    bool wholeClosed = false;
    int wholeCloseErrno = -1, closedAgain = 0, closedAgainErrno = 0;
    drive.during = [&](const OBDictionary& request, TXHostDeviceIO& io) {
        if (request["TXCall"].string() == "UploadFiles") {
            // Three opens go before any answer is taken; the answers are taken out of order.
            TXHostDeviceIO::Ticket a = io.startOpenReading("/var/mobile/a", 4096);
            TXHostDeviceIO::Ticket b = io.startOpenReading("/var/mobile/big", 65536);
            TXHostDeviceIO::Ticket c = io.startOpenReading("/var/mobile/not-named", 4096);
            // The second open is collected first, so the host has to keep the first one's answer
            // for its own ticket.
            int bigFD = io.finishOpenReading(b, 65536, &large);
            refusedFD = io.finishOpenReading(c, 4096, &none);
            // Read directly after the refused open, before another call can replace it.
            refusedErrno = io.lastErrno();
            smallFD = io.finishOpenReading(a, 4096, &small);
            OBData chunk;
            // Goes on where the read ahead stopped. Of 100000 bytes 65536 are taken, so 34464 are
            // left; the block is not filled and the end is seen in the same read.
            io.read(bigFD, 65536, &chunk, &restEnded);
            rest = chunk.toString();
            TXHostDeviceIO::Ticket closeBig = io.startClose(bigFD);
            TXHostDeviceIO::Ticket closeSmall = io.startClose(smallFD);
            // Both closes answer 0 when they work, so a sum of 0 shows that the two answers were
            // found although they were taken in reverse.
            closes = io.finishClose(closeSmall) + io.finishClose(closeBig);
        } else {
            // Bytes that are the whole file: the device closes it once written, and its descriptor is gone.
            size_t taken = 0;
            int failed = 0;
            // Opens, writes the five bytes and, because they are marked as the whole file, lets
            // the device close it in the same exchange.
            int shut = io.finishOpenWriting(io.startOpenWriting(request["TXDestination"].string(),
                                                                O_WRONLY | O_CREAT | O_TRUNC, 0644,
                                                                OBData::fromString("whole"), true),
                                            5, &taken, &failed, &wholeClosed, &wholeCloseErrno);
            // The number that came back no longer belongs to an open file of this request, so
            // closing it again has to fail.
            closedAgain = io.close(shut);
            closedAgainErrno = io.lastErrno();
            // Truncates the same file, which is why its final contents are the thirteen bytes of
            // this write and not the earlier five.
            int fd = io.openWriting(request["TXDestination"].string(), O_WRONLY | O_CREAT | O_TRUNC, 0644,
                                    OBData::fromString("written ahead"), &written, &writeErrno);
            // An open left unanswered is taken before the drive replies.
            io.startOpenReading("/var/mobile/a", 16);
            io.close(fd);
        }
    };
    link.start([&](TXHostConnection& c) { serveUntilEnd(c, drive); });

    // The third path the hook opens is missing from this map on purpose, which is the reason for
    // its refusal.
    OBDictionary paths{{"/var/mobile/a", OBValue("B/a")}, {"/var/mobile/big", OBValue("B/big")}};
    EXPECT_EQ(TXUploadFiles(link.connection, paths, {}, nullptr, nullptr), 0);
    EXPECT_GE(smallFD, 0);
    EXPECT_EQ(small.data.toString(), "alpha");
    // Five bytes do not fill the 4096 asked for, so the read ahead already knows the end.
    EXPECT_TRUE(small.end);
    EXPECT_EQ(large.data.toString(), big.substr(0, 65536));
    // The block was filled to the last byte, so the end cannot have been seen yet.
    EXPECT_FALSE(large.end);
    EXPECT_EQ(rest, big.substr(65536));
    EXPECT_TRUE(restEnded);  // the read that filled nothing more saw the end
    EXPECT_EQ(refusedFD, -1);
    EXPECT_EQ(refusedErrno, EACCES);
    EXPECT_EQ(closes, 0);

    EXPECT_EQ(TXDownloadFile(link.connection, "B/w", "/var/mobile/down/w", {}, nullptr), 0);
    // Closing was part of the open's answer and worked without an error of its own.
    EXPECT_TRUE(wholeClosed);
    EXPECT_EQ(wholeCloseErrno, 0);
    EXPECT_EQ(closedAgain, -1);
    EXPECT_EQ(closedAgainErrno, EBADF);
    EXPECT_EQ(written, 13u);
    EXPECT_EQ(writeErrno, 0);
    EXPECT_EQ(OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath("/var/mobile/down/w"))->toString(), "written ahead");
    // The session goes on after the drained answer.
    EXPECT_EQ(TXUploadFile(link.connection, "/var/mobile/a", "B/a", {}, nullptr), 0);
}

// One batch names many files and gets an answer for each, in the order asked. Files read to their
// end come back closed; a longer one stays open for ordinary reads.
TEST(TXDeviceLink, ABatchReadOpensManyFilesInOneExchangeAndClosesThoseReadToTheirEnd) {
    OBTemporaryDeviceRoot root;
    constexpr int kSmall = 20;
    std::vector<std::string> paths;
    for (int i = 0; i < kSmall; ++i) {
        paths.push_back("/var/mobile/s" + std::to_string(i));
        writeDeviceFile(paths.back(), "small " + std::to_string(i));
    }
    std::string big(70000, 'x');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
    writeDeviceFile("/var/mobile/big", big);
    // Longer than the share one file gets when a batch is full, so each read of it is cut off by
    // the bound and not by the end of the file.
    const std::string huge(TXWire::MaximumBatchBytes / 8, 'h');
    writeDeviceFile("/var/mobile/huge", huge);
    std::vector<std::string> asked = paths;
    // Each insert counts in the list as it then stands, which gives s0 to s4, big at 5, s5,
    // missing at 7, s6, not-named at 9, then s7 onward: 23 paths in all.
    asked.insert(asked.begin() + 5, "/var/mobile/big");
    asked.insert(asked.begin() + 7, "/var/mobile/missing");
    asked.insert(asked.begin() + 9, "/var/mobile/not-named");

    TXTestLink link;
    ScriptedDrive drive;
    std::vector<TXHostDeviceIO::BatchFile> first, second, none;
    bool firstServed = false, secondServed = false, tooManyServed = true;
    int tooManyErrno = 0, bigClose = -1;
    std::vector<TXHostDeviceIO::BatchFile> huges;
    bool hugeServed = false;
    size_t hugeBytes = 0;
    std::string bigRest;
    drive.during = [&](const OBDictionary&, TXHostDeviceIO& io) {
        // Two batches go before either answer is taken; one naming too many files is refused whole.
        std::vector<std::string> head(asked.begin(), asked.begin() + 12), tail(asked.begin() + 12, asked.end());
        TXHostDeviceIO::Ticket a = io.startReadFiles(head, 4096);
        TXHostDeviceIO::Ticket b = io.startReadFiles(tail, 4096);
        // One path over the limit. The repeated path is a permitted one, so the number of files is
        // the reason for the refusal.
        TXHostDeviceIO::Ticket c = io.startReadFiles(std::vector<std::string>(TXWire::MaximumBatchFiles + 1, paths[0]), 16);
        // The later batch is collected first, so the answers have to be matched by ticket. The
        // call is also told how many files and bytes were asked for.
        secondServed = io.finishReadFiles(b, tail.size(), 4096, &second);
        firstServed = io.finishReadFiles(a, head.size(), 4096, &first);
        tooManyServed = io.finishReadFiles(c, TXWire::MaximumBatchFiles + 1, 16, &none);
        tooManyErrno = io.lastErrno();
        // The long file stays open after its first block: read on and closed as usual.
        const TXHostDeviceIO::BatchFile& long_ = first[5];
        bigRest = long_.ahead.data.toString();
        // Starts from the end mark of the batch read and stops on a failed or empty read as well,
        // so a broken file cannot keep it going.
        for (bool end = long_.ahead.end; !end;) {
            OBData chunk;
            if (io.read(long_.fd, 65536, &chunk, &end) <= 0) break;
            bigRest += chunk.toString();
        }
        bigClose = io.close(long_.fd);
        // A batch asking the most of every file reads each its share of the reply's bound, no more.
        TXHostDeviceIO::Ticket d = io.startReadFiles(std::vector<std::string>(TXWire::MaximumBatchFiles, "/var/mobile/huge"),
                                                     TXWire::MaximumIOLength);
        hugeServed = io.finishReadFiles(d, TXWire::MaximumBatchFiles, TXWire::MaximumIOLength, &huges);
        for (const auto& f : huges) {
            hugeBytes += f.ahead.data.length();
            // These were cut off before their end, so they are still open on the device and the
            // host has to close them.
            if (f.fd >= 0) io.close(f.fd);
        }
    };
    link.start([&](TXHostConnection& c) { serveUntilEnd(c, drive); });

    // Names the missing file but not the one called not-named, so the first fails because it does
    // not exist and the second because it is not permitted.
    OBDictionary map;
    for (const std::string& path : paths) map.set(path, OBValue("B" + path));
    map.set("/var/mobile/big", OBValue("B/big"));
    map.set("/var/mobile/missing", OBValue("B/missing"));
    map.set("/var/mobile/huge", OBValue("B/huge"));
    // The drive's answer is a plain success; what the hook saw is checked from here on.
    EXPECT_EQ(TXUploadFiles(link.connection, map, {}, nullptr, nullptr), 0);

    ASSERT_TRUE(firstServed);
    ASSERT_TRUE(secondServed);
    EXPECT_FALSE(tooManyServed);
    EXPECT_EQ(tooManyErrno, EINVAL);
    std::vector<TXHostDeviceIO::BatchFile> all = first;
    all.insert(all.end(), second.begin(), second.end());
    ASSERT_EQ(all.size(), asked.size());
    // The small files are counted apart from the position, since the three special paths shift
    // them: position 6 holds small 5.
    for (size_t i = 0, small = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(asked[i]);
        const TXHostDeviceIO::BatchFile& f = all[i];
        if (asked[i] == "/var/mobile/missing" || asked[i] == "/var/mobile/not-named") {
            EXPECT_EQ(f.fd, -1);
            // ENOENT shows that the open was tried on the device, EACCES that the path was turned
            // away for not being named.
            EXPECT_EQ(f.openErrno, asked[i] == "/var/mobile/missing" ? ENOENT : EACCES);
            continue;
        }
        if (asked[i] == "/var/mobile/big") {
            EXPECT_GE(f.fd, 0);
            EXPECT_FALSE(f.closed);
            EXPECT_EQ(f.ahead.data.length(), 4096u);
            continue;
        }
        // The text is shorter than 4096 bytes, so the device saw the end and closed the file
        // without being asked.
        EXPECT_TRUE(f.closed);
        EXPECT_TRUE(f.ahead.end);
        EXPECT_EQ(f.ahead.data.toString(), "small " + std::to_string(small++));
    }
    EXPECT_EQ(bigRest, big);
    EXPECT_EQ(bigClose, 0);
    ASSERT_TRUE(hugeServed);
    ASSERT_EQ(huges.size(), TXWire::MaximumBatchFiles);
    // Division before multiplication is intended: each file gets the whole-number share of the
    // bound, and a remainder is given to none.
    EXPECT_EQ(hugeBytes, TXWire::MaximumBatchBytes / TXWire::MaximumBatchFiles * TXWire::MaximumBatchFiles);
    for (const auto& f : huges) EXPECT_FALSE(f.ahead.end);
}

// The writing counterpart of the batch read: a refusal of one file leaves the others of the batch
// to be written, and each file written whole comes back closed.
TEST(TXDeviceLink, ABatchWriteOpensAndWritesManyFilesInOneExchangeAndClosesThoseWrittenWhole) {
    OBTemporaryDeviceRoot root;
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var/mobile/down"), true);
    writeDeviceFile("/var/mobile/elsewhere", "kept");
    std::vector<TXHostDeviceIO::FileToWrite> files;
    std::vector<size_t> offered;
    OBDictionary map;
    for (int i = 0; i < 12; ++i) {
        std::string path = "/var/mobile/down/f" + std::to_string(i);
        // Both the file to write and the map entry come from the same path, so at this point every
        // write is permitted.
        files.push_back({path, O_WRONLY | O_CREAT | O_TRUNC, 0644, OBData::fromString("file " + std::to_string(i))});
        map.set("B/f" + std::to_string(i), OBValue(path));
    }
    // Changed after the map was filled, so the request still names f4 while the host asks for a
    // file outside the map.
    files[4].devicePath = "/var/mobile/elsewhere";  // not named by the request
    files[7].flags = O_RDONLY;                       // a download writes
    // The lengths differ, 6 for file 0 and 7 for file 10, so the counts written have to line up
    // with their own files.
    for (const auto& f : files) offered.push_back(f.bytes.length());

    TXTestLink link;
    ScriptedDrive drive;
    std::vector<TXHostDeviceIO::WrittenFile> written, none;
    bool served = false, tooManyServed = true;
    int tooManyErrno = 0;
    drive.during = [&](const OBDictionary&, TXHostDeviceIO& io) {
        TXHostDeviceIO::Ticket a = io.startWriteFiles(files);
        // A copy of a valid entry repeated once too often, so again the number alone is at fault.
        std::vector<TXHostDeviceIO::FileToWrite> many(TXWire::MaximumBatchFiles + 1, files[0]);
        TXHostDeviceIO::Ticket b = io.startWriteFiles(many);
        // The offered lengths are passed again, so the reply's counts are taken together with what
        // was sent.
        served = io.finishWriteFiles(a, offered, &written);
        tooManyServed = io.finishWriteFiles(b, std::vector<size_t>(many.size(), offered[0]), &none);
        tooManyErrno = io.lastErrno();
    };
    link.start([&](TXHostConnection& c) { serveUntilEnd(c, drive); });
    EXPECT_EQ(TXDownloadFiles(link.connection, map, {}, nullptr, nullptr), 0);

    ASSERT_TRUE(served);
    EXPECT_FALSE(tooManyServed);
    EXPECT_EQ(tooManyErrno, EINVAL);
    ASSERT_EQ(written.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 4 || i == 7) {
            EXPECT_EQ(written[i].fd, -1);
            EXPECT_EQ(written[i].openErrno, EACCES);
            continue;
        }
        // The descriptor's number is reported even though the file is already closed; it shows
        // that the open worked.
        EXPECT_GE(written[i].fd, 0);
        EXPECT_EQ(written[i].written, offered[i]);
        EXPECT_TRUE(written[i].closed);
        EXPECT_EQ(written[i].closeErrno, 0);
        EXPECT_EQ(OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath(files[i].devicePath))->toString(),
                  "file " + std::to_string(i));
    }
    // The refused write asked to truncate, so unchanged contents show that it was turned away
    // before the file was opened.
    EXPECT_EQ(OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath("/var/mobile/elsewhere"))->toString(), "kept");
}

namespace {

// Device I/O through a record of the caller's that takes at most three bytes per
// write, as an encrypting handle may, and counts opens and closes.
struct ShortWrites {
    // Counted on the device's side, so a file opened twice or left open would show.
    int opens = 0;
    int closes = 0;
    // The lambdas capture nothing and so convert to plain function pointers; the last member hands
    // them this object as their context. The record therefore refers to the object's own address,
    // and a copy would still count in the first one.
    TXDeviceIOCallbacks record{
        [](void* c, const char* path, int flags, mode_t mode) {
            static_cast<ShortWrites*>(c)->opens++;
            return ::open(OBDeviceRoot::hostPath(path).c_str(), flags, mode);
        },
        [](void* c, int fd) {
            static_cast<ShortWrites*>(c)->closes++;
            return ::close(fd);
        },
        [](void*, int fd, struct stat* st) { return ::fstat(fd, st); },
        [](void*, int fd, void* b, size_t n) { return ::read(fd, b, n); },
        [](void*, int fd, const void* b, size_t n) { return ::write(fd, b, std::min<size_t>(n, 3)); },
        this};
    // Passes the record's address as a number, so the object has to live until the request that
    // uses it is done.
    OBDictionary options() const {
        return OBDictionary{{std::string(TXDeviceIOCallbacksKey), OBValue(uint64_t(uintptr_t(&record)))}};
    }
};

}  // namespace

// The device must use the caller's functions instead of its own, and report a short write to the
// host as it is, so that the host offers the rest.
TEST(TXDeviceLink, TheCallersCallbacksServeDeviceIOAndShortWritesAreOfferedAgain) {
    OBTemporaryDeviceRoot root;
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var/mobile"), true);
    TXTestLink link;
    ScriptedDrive drive;
    std::vector<ssize_t> counts;
    drive.during = [&](const OBDictionary& request, TXHostDeviceIO& io) {
        int fd = io.open(request["TXDestination"].string(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string text = "0123456789";
        for (size_t done = 0; done < text.size();) {
            ssize_t n = io.write(fd, text.data() + done, text.size() - done);
            // Keeps what every write answered, since the finished file would not show how many
            // steps it took.
            counts.push_back(n);
            if (n <= 0) break;
            done += size_t(n);
        }
        io.close(fd);
    };
    link.start([&](TXHostConnection& c) { serveUntilEnd(c, drive); });

    ShortWrites io;
    EXPECT_EQ(TXDownloadFile(link.connection, "B/f", "/var/mobile/f", io.options(), nullptr), 0);
    EXPECT_EQ(OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath("/var/mobile/f"))->toString(), "0123456789");
    // Ten bytes at no more than three a write: 3, 3, 3, and the one left over.
    EXPECT_EQ(counts, (std::vector<ssize_t>{3, 3, 3, 1}));
    EXPECT_EQ(io.opens, 1);
    EXPECT_EQ(io.closes, 1);
}

namespace {

// Device I/O whose opens take a while and count how many run at once.
struct SlowOpens {
    // Opens under way now, and the highest number seen at one time.
    std::atomic<int> running{0}, most{0};
    TXDeviceIOCallbacks record{
        [](void* c, const char* path, int flags, mode_t mode) {
            auto* self = static_cast<SlowOpens*>(c);
            int now = ++self->running;
            // Raises the maximum without a lock. A failed exchange loads the current value into
            // seen, so with now at 3 the loop ends when the exchange works or when another open
            // has already stored 3 or more.
            for (int seen = self->most; now > seen && !self->most.compare_exchange_weak(seen, now);) {
            }
            ::usleep(20000);
            int fd = ::open(OBDeviceRoot::hostPath(path).c_str(), flags, mode);
            // Lowered after the open itself, so the whole slow part counts as running.
            --self->running;
            return fd;
        },
        [](void*, int fd) { return ::close(fd); },
        [](void*, int fd, struct stat* st) { return ::fstat(fd, st); },
        [](void*, int fd, void* b, size_t n) { return ::read(fd, b, n); },
        [](void*, int fd, const void* b, size_t n) { return ::write(fd, b, n); },
        this};
    // The flag is passed even when false, so both runs differ in its value alone.
    OBDictionary options(bool concurrent) const {
        return OBDictionary{{std::string(TXDeviceIOCallbacksKey), OBValue(uint64_t(uintptr_t(&record)))},
                            {std::string(TXDeviceIOConcurrentOpensKey), OBValue(concurrent)}};
    }
};

}  // namespace

// The same upload runs once with side-by-side opens forbidden and once with them allowed. The
// contents have to come out in the order asked both times; only the number of opens running
// together may differ.
TEST(TXDeviceLink, AnUploadsOpensRunSideBySideOnlyWhenTheCallbacksAllowAndAnswerInOrder) {
    OBTemporaryDeviceRoot root;
    constexpr int kFiles = 12;
    OBDictionary paths;
    for (int i = 0; i < kFiles; ++i) {
        std::string path = "/var/mobile/f" + std::to_string(i);
        writeDeviceFile(path, "contents " + std::to_string(i));
        paths.set(path, OBValue("B/f" + std::to_string(i)));
    }
    TXTestLink link;
    ScriptedDrive drive;
    std::vector<std::string> contents;
    int failures = 0;
    drive.during = [&](const OBDictionary&, TXHostDeviceIO& io) {
        // Every open goes ahead; each answer is taken in turn and its file closed at once, so
        // closes mix with opens still being served and descriptors come round again.
        std::vector<TXHostDeviceIO::Ticket> tickets;
        // All twelve go out before the first answer is taken, which gives the device something to
        // start ahead of its turn.
        for (int i = 0; i < kFiles; ++i) tickets.push_back(io.startOpenReading("/var/mobile/f" + std::to_string(i), 4096));
        for (TXHostDeviceIO::Ticket ticket : tickets) {
            TXHostDeviceIO::ReadAhead ahead;
            int fd = io.finishOpenReading(ticket, 4096, &ahead);
            contents.push_back(ahead.data.toString());
            // Counts a refused open and a failed close alike, so one number covers both.
            if (fd < 0 || io.close(fd) != 0) ++failures;
        }
    };
    link.start([&](TXHostConnection& c) { serveUntilEnd(c, drive); });

    std::vector<std::string> expected;
    for (int i = 0; i < kFiles; ++i) expected.push_back("contents " + std::to_string(i));
    for (bool concurrent : {false, true}) {
        SCOPED_TRACE(concurrent);
        // A fresh record for each round, so the maximum of the first does not carry over into the
        // second.
        SlowOpens io;
        contents.clear();
        failures = 0;
        EXPECT_EQ(TXUploadFiles(link.connection, paths, io.options(concurrent), nullptr, nullptr), 0);
        EXPECT_EQ(contents, expected);
        EXPECT_EQ(failures, 0);
        // Without permission one open must end before the next begins, even though all of them
        // were waiting.
        if (!concurrent) {
            EXPECT_EQ(io.most, 1);
        } else if (std::thread::hardware_concurrency() > 1) {
            EXPECT_GT(io.most, 1);
        }
        // Holds in both rounds: the session bounds the opens it starts, however many files wait.
        EXPECT_LE(io.most, int(TXDeviceIOSession::kMaximumOpensAhead));
    }
}

namespace {

// Device I/O through plain descriptors that counts the files closed, for a test to wait on.
struct CountedCloses {
    // The callbacks may run on a thread other than the one that waits, so the count needs the lock
    // and the condition.
    std::mutex lock;
    std::condition_variable changed;
    int closed = 0;
    TXDeviceIOCallbacks record{
        [](void*, const char* path, int flags, mode_t mode) {
            return ::open(OBDeviceRoot::hostPath(path).c_str(), flags, mode);
        },
        [](void* c, int fd) {
            auto* self = static_cast<CountedCloses*>(c);
            int r = ::close(fd);
            std::lock_guard guard(self->lock);
            // Raised after the close has returned, so a waiter that sees the full count knows that
            // the files are written and shut.
            ++self->closed;
            self->changed.notify_all();
            return r;
        },
        [](void*, int fd, struct stat* st) { return ::fstat(fd, st); },
        [](void*, int fd, void* b, size_t n) { return ::read(fd, b, n); },
        [](void*, int fd, const void* b, size_t n) { return ::write(fd, b, n); },
        this};
    // Allows opens side by side and also beside the calling thread; the second is what lets work
    // start before the caller waits for the reply.
    OBDictionary options() const {
        return OBDictionary{{std::string(TXDeviceIOCallbacksKey), OBValue(uint64_t(uintptr_t(&record)))},
                            {std::string(TXDeviceIOConcurrentOpensKey), OBValue(true)},
                            {std::string(TXDeviceIOOpensBesideCallerKey), OBValue(true)}};
    }
    // Gives up after 20 seconds and returns false, so a device that waits for the run loop fails
    // the test instead of hanging it.
    bool waitForClosed(int count) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(20), [&] { return closed >= count; });
    }
};

}  // namespace

// Callbacks that may run beside the caller get a request's opens as they arrive: the files of a download
// sent ahead are written while the caller does other work, before it waits for the answer.
TEST(TXDeviceLink, TheOpensOfARequestSentAheadStartAsTheyArriveWhenTheCallbacksMayRunBesideTheCaller) {
    OBTemporaryDeviceRoot root;
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var/mobile/down"), true);
    constexpr int kFiles = 10;
    OBDictionary map;
    std::vector<TXHostDeviceIO::FileToWrite> files;
    for (int i = 0; i < kFiles; ++i) {
        std::string path = "/var/mobile/down/f" + std::to_string(i);
        map.set("B/f" + std::to_string(i), OBValue(path));
        // Flags and contents make each entry a whole file, which the device can open, write and
        // close in one piece of work.
        files.push_back({path, O_WRONLY | O_CREAT | O_TRUNC, 0644, OBData::fromString("file " + std::to_string(i))});
    }
    TXTestLink link;
    ScriptedDrive drive;
    bool served = false;
    drive.during = [&](const OBDictionary&, TXHostDeviceIO& io) {
        std::vector<TXHostDeviceIO::WrittenFile> written;
        // Sent and collected in one step. Every text from file 0 to file 9 has 6 bytes, which is
        // the length passed for each.
        served = io.finishWriteFiles(io.startWriteFiles(files), std::vector<size_t>(kFiles, 6), &written);
    };
    link.start([&](TXHostConnection& c) { serveUntilEnd(c, drive); });
    CountedCloses io;
    TXDriveTicket ticket = 0;
    // Returns as soon as the request is sent. From here the reader's queue matches the host's
    // frame to this request and starts its work, with no help from this thread.
    ASSERT_EQ(TXSendDownloadFiles(link.connection, map, io.options(), &ticket, nullptr), 0);
    // This thread turns no run loop until the files are written.
    EXPECT_TRUE(io.waitForClosed(kFiles));
    // The answer was prepared ahead but is still sent from inside this call, which is when the
    // host's hook can go on.
    EXPECT_EQ(TXFinishDownloadFiles(link.connection, ticket, nullptr, nullptr), 0);
    EXPECT_TRUE(served);
    for (const auto& f : files)
        EXPECT_EQ(OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath(f.devicePath))->toString(),
                  f.bytes.toString());
}

// A table of opens the host tries, each inside one request that names one device path. The outcome
// depends on the kind of request, the exact path, the flags, and where links in the path lead.
TEST(TXDeviceLink, TheHostReachesOnlyTheDeviceFilesTheRequestNamesInTheWayItAllows) {
    OBTemporaryDeviceRoot root;
    writeDeviceFile("/var/mobile/a.txt", "mine");
    writeDeviceFile("/var/mobile/b.txt", "not named");
    // An array and not a literal, because mkdtemp writes the final name into it.
    char outsidePattern[] = "/tmp/vyn-outside-XXXXXX";
    std::string outside = ::mkdtemp(outsidePattern);
    OBData::fromString("secret").writeToFile_atomically(outside + "/secret", false);
    auto* fm = OBFileManager::defaultManager();
    // Two links that leave the root: one is a folder on the way to a file, the other is the file's
    // own name. The first must be refused with EACCES, the second with ELOOP.
    fm->createSymbolicLinkAtPath(OBDeviceRoot::hostPath("/var/mobile/linkdir"), outside);
    fm->createSymbolicLinkAtPath(OBDeviceRoot::hostPath("/var/mobile/link.txt"), outside + "/secret");

    struct Case {
        const char* name;
        const char* call;        // the request the device makes
        std::string named;       // the device path it names
        std::string opened;      // what the host then tries to open
        int flags;
        int expectedErrno;       // 0: allowed
    };
    // Uploads may be opened for plain reading and downloads for writing. The path has to be the
    // very text the request named, so a dot-dot spelling of the same file is refused, and naming
    // such a path in the request does not help either.
    const Case cases[] = {
        {"named, read-only upload", "UploadFile", "/var/mobile/a.txt", "/var/mobile/a.txt", O_RDONLY, 0},
        {"upload opened for writing", "UploadFile", "/var/mobile/a.txt", "/var/mobile/a.txt", O_WRONLY, EACCES},
        {"upload opened read-write", "UploadFile", "/var/mobile/a.txt", "/var/mobile/a.txt", O_RDWR, EACCES},
        {"upload opened to create", "UploadFile", "/var/mobile/a.txt", "/var/mobile/a.txt", O_RDONLY | O_CREAT, EACCES},
        {"a path not named", "UploadFile", "/var/mobile/a.txt", "/var/mobile/b.txt", O_RDONLY, EACCES},
        {"dot-dot to the named file", "UploadFile", "/var/mobile/a.txt", "/var/mobile/../mobile/a.txt", O_RDONLY, EACCES},
        {"absolute path outside", "UploadFile", "/var/mobile/a.txt", outside + "/secret", O_RDONLY, EACCES},
        {"named with dot-dot", "UploadFile", "/var/mobile/../../etc/passwd", "/var/mobile/../../etc/passwd", O_RDONLY,
         EACCES},
        {"folder links outside", "UploadFile", "/var/mobile/linkdir/secret", "/var/mobile/linkdir/secret", O_RDONLY,
         EACCES},
        {"name is a link", "UploadFile", "/var/mobile/link.txt", "/var/mobile/link.txt", O_RDONLY, ELOOP},
        {"named, created by a download", "DownloadFile", "/var/mobile/new.txt", "/var/mobile/new.txt",
         O_WRONLY | O_CREAT | O_TRUNC, 0},
        {"download opened read-only", "DownloadFile", "/var/mobile/new.txt", "/var/mobile/new.txt", O_RDONLY, EACCES},
        {"download into a folder outside", "DownloadFile", "/var/mobile/linkdir/new.txt", "/var/mobile/linkdir/new.txt",
         O_WRONLY | O_CREAT, EACCES},
        {"download over a link", "DownloadFile", "/var/mobile/link.txt", "/var/mobile/link.txt", O_WRONLY | O_TRUNC,
         ELOOP},
        {"download with odd flags", "DownloadFile", "/var/mobile/new.txt", "/var/mobile/new.txt",
         O_WRONLY | O_DIRECTORY, EACCES},
        {"a request that names no file", "CreateDirectory", "/var/mobile/a.txt", "/var/mobile/a.txt", O_RDONLY, EACCES},
    };

    TXTestLink link;
    ScriptedDrive drive;
    std::vector<int> outcome;
    drive.during = [&](const OBDictionary& request, TXHostDeviceIO& io) {
        // The case is found by counting the outcomes so far, which works because the hook runs
        // once per request and adds exactly one entry.
        const Case& k = cases[outcome.size()];
        int fd = io.open(k.opened, k.flags, 0644);
        // Errors are kept as numbers and a successful open as 0, to match the table's last column.
        outcome.push_back(fd >= 0 ? 0 : io.lastErrno());
        if (fd >= 0) io.close(fd);
        (void)request;
    };
    link.start([&](TXHostConnection& c) { serveUntilEnd(c, drive); });

    // What these calls return is left out, since the drive answers success whatever the host's
    // open did.
    for (const Case& k : cases) {
        std::string call = k.call;
        if (call == "UploadFile") TXUploadFile(link.connection, k.named, "B/x", {}, nullptr);
        else if (call == "DownloadFile") TXDownloadFile(link.connection, "B/x", k.named, {}, nullptr);
        else TXCreateDirectory(link.connection, k.named, {}, nullptr);
    }
    // Must hold before the loop below, which uses the same index for both lists.
    ASSERT_EQ(outcome.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(outcome[i], cases[i].expectedErrno) << cases[i].name;
    // Checks the effect as well as the error: the file outside was not truncated through a link,
    // and none was created next to it.
    EXPECT_EQ(OBData::dataWithContentsOfFile(outside + "/secret")->toString(), "secret");
    EXPECT_FALSE(fm->fileExistsAtPath(outside + "/new.txt"));
    // The outside folder is not under the temporary root, so the test removes it itself.
    fm->removeItemAtPath(outside);
}

// A request's folders are resolved once; a folder swapped for a link outside the root mid-request is
// still refused.
TEST(TXDeviceLink, AFolderSwappedForALinkOutsideDuringARequestIsRefused) {
    OBTemporaryDeviceRoot root;
    auto* fm = OBFileManager::defaultManager();
    std::filesystem::create_directories(OBDeviceRoot::hostPath("/var/mobile/dir"));
    char outsidePattern[] = "/tmp/vyn-outside-XXXXXX";
    std::string outside = ::mkdtemp(outsidePattern);
    TXTestLink link;
    ScriptedDrive drive;
    std::vector<int> outcome;
    drive.during = [&](const OBDictionary&, TXHostDeviceIO& io) {
        // The first turn creates the file, the second opens it again and then swaps the folder,
        // and the third has to be refused, although the same path was accepted twice in this
        // request.
        for (int turn = 0; turn < 3; ++turn) {
            int fd = io.open("/var/mobile/dir/new.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            outcome.push_back(fd >= 0 ? 0 : io.lastErrno());
            if (fd >= 0) io.close(fd);
            if (turn == 1) {
                // The real folder is moved aside before the link takes its name, so the path
                // itself stays the same text and leads elsewhere.
                std::filesystem::rename(OBDeviceRoot::hostPath("/var/mobile/dir"), OBDeviceRoot::hostPath("/var/mobile/moved"));
                fm->createSymbolicLinkAtPath(OBDeviceRoot::hostPath("/var/mobile/dir"), outside);
            }
        }
    };
    link.start([&](TXHostConnection& c) { serveUntilEnd(c, drive); });
    TXDownloadFile(link.connection, "B/x", "/var/mobile/dir/new.txt", {}, nullptr);
    EXPECT_EQ(outcome, (std::vector<int>{0, 0, EACCES}));
    // The open asked to create the file, so its absence shows that the link was not followed.
    EXPECT_FALSE(fm->fileExistsAtPath(outside + "/new.txt"));
    fm->removeItemAtPath(outside);
}

// A descriptor is good for the request that opened it: left open, it is closed with that request
// and refused in the next. Device I/O sent while no request is open is refused too.
TEST(TXDeviceLink, DescriptorsEndWithTheirRequestAndDeviceIOOutsideOneIsRefused) {
    OBTemporaryDeviceRoot root;
    writeDeviceFile("/var/mobile/a.txt", "abc");
    TXTestLink link;
    ScriptedDrive drive;
    int leftOpen = -1;
    ssize_t laterRead = 0;
    int laterErrno = 0;
    drive.during = [&](const OBDictionary& request, TXHostDeviceIO& io) {
        // Tells the two uploads apart: the first finds no descriptor yet, the second tries to use
        // the one left behind.
        if (leftOpen < 0) {
            leftOpen = io.open(request["TXPath"].string(), O_RDONLY, 0);  // and never closed
        } else {
            OBData data;
            laterRead = io.read(leftOpen, 10, &data);
            laterErrno = io.lastErrno();
        }
    };
    int outsideResult = 0, outsideErrno = 0;
    std::atomic<bool> outsideDone{false};
    link.start([&](TXHostConnection& c) {
        // Before any request: a device I/O frame of its own accord.
        Ref<TXHostDeviceIO> io = TXHostDeviceIO::make(c.channel());
        outsideResult = io->open("/var/mobile/a.txt", O_RDONLY, 0);
        outsideErrno = io->lastErrno();
        // Set after both results, so the test reads them only once they are complete.
        outsideDone = true;
        serveUntilEnd(c, drive);
    });
    // The device answers from its run loop, so it has to be turned here or the host would wait for
    // its refusal.
    ASSERT_TRUE(link.runUntil([&] { return outsideDone.load(); }));
    EXPECT_EQ(TXUploadFile(link.connection, "/var/mobile/a.txt", "B/a", {}, nullptr), 0);
    EXPECT_EQ(TXUploadFile(link.connection, "/var/mobile/a.txt", "B/a", {}, nullptr), 0);
    EXPECT_EQ(outsideResult, -1);
    EXPECT_EQ(outsideErrno, EACCES);
    ASSERT_GE(leftOpen, 0);
    EXPECT_EQ(laterRead, -1);
    // EBADF and not EACCES: the second request has a session of its own, which does not know this
    // number.
    EXPECT_EQ(laterErrno, EBADF);
    // Both ends share this process, so the device's descriptor can be tested by its number.
    EXPECT_EQ(::fcntl(leftOpen, F_GETFD), -1) << "the device closed what the host left open";
}

// During a request a message is held back while a disconnect cuts the wait short; both are still
// delivered afterwards from the run loop.
TEST(TXDeviceLink, HostMessagesDuringARequestWaitTheirTurnAndADisconnectEndsTheWait) {
    OBTemporaryDeviceRoot root;
    TXTestLink link;
    ScriptedDrive drive;
    // Set before the host begins to serve, so the hook, on the same thread, can use the host's
    // connection.
    TXHostConnection* host = nullptr;
    drive.during = [&](const OBDictionary& request, TXHostDeviceIO&) {
        if (request["TXPath"].string() == "first") host->sendMessage(named("During"), nullptr);
        // Sent before the hook returns, so the device finds the disconnect ahead of any reply to
        // this request.
        if (request["TXPath"].string() == "second") host->disconnect(std::string("host quit"), nullptr);
    };
    link.start([&](TXHostConnection& c) {
        host = &c;
        serveUntilEnd(c, drive);
    });
    std::string error;
    EXPECT_EQ(TXCreateDirectory(link.connection, "first", {}, &error), 0);
    EXPECT_TRUE(link.messages.empty()) << "delivered only once the request has returned";
    // The message stayed in the inbox; turning the run loop after the call is what delivers it.
    ASSERT_TRUE(link.runUntil([&] { return !link.messages.empty(); }));
    EXPECT_EQ(link.messages[0]["MessageName"].string(), "During");

    // The host's reason goes to the disconnect callback, while this call reports a lost link with
    // a text of its own.
    EXPECT_EQ(TXCreateDirectory(link.connection, "second", {}, &error), TXStatusNotConnected);
    EXPECT_FALSE(error.empty());
    // The disconnect that ended the wait was left in its place, so the callback still gets it with
    // its reason.
    ASSERT_TRUE(link.runUntil([&] { return !link.disconnects.empty(); }));
    EXPECT_EQ(link.disconnects[0], std::optional<std::string>("host quit"));
}

// Looks for a socket given by the system in three settings: no service running, a service that
// serves this process, and one that serves another.
TEST(TXDeviceLink, CheckInsFindTheHandedOverSocketOrReportThatThereIsNone) {
    OBTemporaryDeviceRoot root;
    EXPECT_EQ(TXGetListenerSocketFromProcmind(60), 0);
    OBDictionary info;
    EXPECT_NE(TXPairgateCheckin(&info), 0) << "no pairing service runs";
    // A failed check-in must leave no socket key behind that waitForConnection would then pick up.
    EXPECT_FALSE(info.contains(TXInfoPairgateSocketKey));

    std::string error;
    Ref<PSPairgateService> service = PSPairgateService::make(&error);
    ASSERT_TRUE(service) << error;
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Served on a thread of its own, because the check-in below waits for the service's answer.
    std::thread serving([&] { service->serveOneCheckIn(OBProcessInfo::processInfo()->processName(), pair[1], nullptr); });
    EXPECT_EQ(TXPairgateCheckin(&info), 0);
    // The service uses pair[1] until it returns, so the test's own copy is closed only after this.
    serving.join();
    ::close(pair[1]);
    ASSERT_TRUE(info.contains(TXInfoPairgateSocketKey));
    int handed = info[TXInfoPairgateSocketKey].intValue();
    // pair[1] is closed by now, so a write that reaches pair[0] shows that the check-in handed
    // over a working descriptor of its own.
    EXPECT_EQ(::write(handed, "hi", 2), 2);
    char got[2];
    EXPECT_EQ(::read(pair[0], got, 2), 2);
    ::close(handed);
    ::close(pair[0]);

    // The service expects another process name, so this check-in has to fail although a service is
    // there to answer it.
    std::thread refusing([&] { service->serveOneCheckIn("someone.else", 0, nullptr); });
    EXPECT_NE(TXPairgateCheckin(&info), 0);
    refusing.join();
}
