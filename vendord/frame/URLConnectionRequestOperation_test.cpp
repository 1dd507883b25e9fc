/*
 * Runs real request operations against a local HTTP server and a temporary device root, and checks
 * the two path filters through tables of cases. The fixture queues an operation, pumps until it
 * finishes and hands it back, so a test reads success, error and response only after the end. The
 * cancel test queues its operation itself, since it has to act while the request is still under
 * way.
 */
#include "vendord/frame/URLConnectionRequestOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/net/OBURLError.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/PersistentStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A device path six components deep, so the six ".." steps in the escape cases below climb exactly
// to the root and name /etc/passwd there. A change of depth needs the same change in those cases.
const std::string kContainer = "/var/mobile/Containers/Data/Application/READER";

class URLConnectionRequestOperationTest : public ::testing::Test {
protected:
    // `setUp` runs before the operation is queued, so what it sets is in place when the request
    // starts. A timeout is only an EXPECT, because a fatal assertion cannot be used in a function
    // that returns a value.
    Ref<URLConnectionRequestOperation> run(Ref<VSURLRequestProperties> properties,
                                           std::function<void(URLConnectionRequestOperation*)> setUp = {}) {
        auto operation = URLConnectionRequestOperation::initWithRequestProperties(properties.get());
        if (setUp) setUp(operation.get());
        queue->addOperation(operation.get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
        return operation;
    }
    // Only for values a property list can hold: the serializer's result is dereferenced without a
    // check.
    static std::string plist(const OBValue& value) {
        return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
    }
    // Members are destroyed in reverse order: the queue goes first, then the server, and the
    // device root last.
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<VIOperationQueue> queue = VIOperationQueue::make("requests");
};

}  // namespace

TEST_F(URLConnectionRequestOperationTest, AcceptsADestinationOnlyInTheClientsContainerOrTheDownloads) {
    // Documents has to exist before the link is made in it. The "new/folder" case below is left
    // uncreated: a destination is accepted before its parent folders exist.
    root.makeFolder(kContainer + "/Documents");
    root.makeFolder("/var/mobile/Media/Downloads");
    std::string daemonFolder = root.makeFolder("/var/mobile/Library/com.orivane.vendord");
    // Ties the literal daemon paths in the table to the folder the store really uses; otherwise
    // their refusals would prove nothing about the daemon's own files.
    ASSERT_EQ(daemonFolder, PersistentStore::baseDirectoryPath());
    // A link inside the container to the daemon's folder, and one to the container itself.
    fs::create_directory_symlink(daemonFolder, OBDeviceRoot::hostPath(kContainer + "/Documents/stores"));
    // An empty container still allows the downloads folder but no container path. The two allowed
    // folders are refused as destinations themselves, as is a database file that lies inside the
    // downloads folder.
    struct Case {
        std::string url;
        std::string container;
        bool accepted;
    } cases[] = {
        {"file://" + kContainer + "/Documents/book.epub", kContainer, true},
        {"file://" + kContainer + "/Documents/new/folder/book.epub", kContainer, true},
        {"file:///var/mobile/Media/Downloads/7/asset.bin", "", true},
        {"file://" + kContainer + "/Documents/book.epub", "", false},
        {"file://" + kContainer + "/../../../../../../etc/passwd", kContainer, false},
        {"file://" + kContainer + "/Documents/stores/vendord2.sqlitedb", kContainer, false},
        {"file:///var/mobile/Library/com.orivane.vendord/vendord2.sqlitedb", kContainer, false},
        {"file:///var/mobile/Media/Downloads/downloads.28.sqlitedb-wal", "", false},
        {"file:///var/mobile/Media/Downloads", "", false},
        {"file://" + kContainer, kContainer, false},
        {"https://store.example/book.epub", kContainer, false},
    };
    for (const auto& c : cases) {
        std::optional<std::string> path = URLConnectionRequestOperation::destinationPathForClient(OBURL::URLWithString(c.url).get(), c.container);
        EXPECT_EQ(bool(path), c.accepted) << c.url;
        if (path) {
            // With position 0, `rfind` can match only at the start, so this is a prefix test: the
            // accepted path is a host path under the temporary root, not the device path of the
            // URL.
            EXPECT_EQ(path->rfind(root.path(), 0), 0u) << *path;
        }
    }
}

TEST_F(URLConnectionRequestOperationTest, AStoreAnswerBecomesAPropertyListBodyWithItsPageEvent) {
    OBDictionary answer{{"status", int64_t(0)}, {"jingleDocType", "purchaseSuccess"}};
    // The two header fields are expected back in the page event, as its application instance and
    // its server timing.
    server.handle("/buy", OBTestHTTPResponse::text(plist(OBValue(answer))).header("x-orivane-application-instance", "i-7").header("Orivane-Timing-App", "app=12"));
    auto operation = run(VSURLRequestProperties::initWithURL(server.URLString("/buy")));
    ASSERT_TRUE(operation->success());
    Ref<VSURLConnectionResponse> response = operation->URLResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode(), 200);
    // Compares parsed values, not bytes, so the layout of the XML does not matter.
    EXPECT_EQ(OBPropertyListSerialization::propertyListWithData_options_format_error(response->bodyData(), 0, nullptr, nullptr), OBValue(answer));
    ASSERT_TRUE(response->metricsPageEvent());
    const auto& event = response->metricsPageEvent()->fields();
    EXPECT_EQ(event.pageURL, server.URLString("/buy"));
    EXPECT_EQ(event.serverApplicationInstance, "i-7");
    EXPECT_EQ(event.serverTiming, "app=12");
    // 1.0e9 seconds after 1970 falls in 2001, so a time counted from the machine's start would be
    // far too small to pass.
    EXPECT_GT(event.requestStartTime, 1.0e9) << "seconds since 1970";
    // Equal times are allowed, since a local server can answer within one tick of the clock.
    EXPECT_LE(event.requestStartTime, event.responseStartTime);
    EXPECT_LE(event.responseStartTime, event.responseEndTime);
}

TEST_F(URLConnectionRequestOperationTest, ABodyForAFileLandsThereAndTheResponseHasNone) {
    server.handle("/asset", OBTestHTTPResponse::text("asset bytes"));
    // A host path handed straight to the operation; the client path filter plays no part here. The
    // test itself makes no folder "9".
    std::string file = root.path() + "/var/mobile/Media/Downloads/9/asset.bin";
    auto properties = VSURLRequestProperties::initWithURL(server.URLString("/asset"));
    properties->setMelodexStoreRequest(false);
    auto operation = run(properties, [&](URLConnectionRequestOperation* op) { op->setDestinationFileURL(OBURL::fileURLWithPath(file).get()); });
    ASSERT_TRUE(operation->success());
    ASSERT_TRUE(operation->URLResponse());
    EXPECT_EQ(operation->URLResponse()->bodyData().length(), 0u);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "asset bytes");
}

TEST_F(URLConnectionRequestOperationTest, AnHTTPFailureIsAResponseOnlyWhenAsked) {
    server.handle("/busy", OBTestHTTPResponse::text("busy", 503));
    // The same 503 answer goes both ways: asked for, it is a success with status and body; not
    // asked for, it is an error without a response.
    for (bool asked : {true, false}) {
        auto properties = VSURLRequestProperties::initWithURL(server.URLString("/busy"));
        properties->setMelodexStoreRequest(false);
        auto operation = run(properties, [&](URLConnectionRequestOperation* op) { op->setSendsResponseForHTTPFailures(asked); });
        EXPECT_EQ(operation->success(), asked);
        EXPECT_EQ(bool(operation->error()), !asked);
        ASSERT_EQ(bool(operation->URLResponse()), asked);
        if (asked) {
            EXPECT_EQ(operation->URLResponse()->statusCode(), 503);
            EXPECT_EQ(operation->URLResponse()->bodyData(), OBData::fromString("busy"));
        }
    }
}

// No upload.bin is ever written, so acceptance depends on where the path leads and not on whether
// the file exists. Unlike a destination, a body file may not come from the downloads folder, and a
// relative path is refused.
TEST_F(URLConnectionRequestOperationTest, ReadsABodyFileOnlyFromInsideTheClientsContainer) {
    root.makeFolder(kContainer + "/Documents");
    std::string daemonFolder = root.makeFolder("/var/mobile/Library/com.orivane.vendord");
    fs::create_directory_symlink(daemonFolder, OBDeviceRoot::hostPath(kContainer + "/Documents/stores"));
    struct Case {
        std::string path;
        std::string container;
        bool accepted;
    } cases[] = {
        {kContainer + "/Documents/upload.bin", kContainer, true},
        {kContainer + "/Documents/upload.bin", "", false},
        {kContainer + "/../../../../../../etc/passwd", kContainer, false},
        {kContainer + "/Documents/stores/vendord2.sqlitedb", kContainer, false},
        {"/var/mobile/Media/Downloads/7/asset.bin", kContainer, false},
        {"Documents/upload.bin", kContainer, false},
        {kContainer, kContainer, false},
    };
    for (const auto& c : cases) {
        std::optional<std::string> path = URLConnectionRequestOperation::bodyFilePathForClient(c.path, c.container);
        EXPECT_EQ(bool(path), c.accepted) << c.path;
        if (path) {
            EXPECT_EQ(*path, OBDeviceRoot::hostPath(c.path));
        }
    }
}

TEST_F(URLConnectionRequestOperationTest, SendsABodyFileAsItGoesAndProcessesTheStoreProtocolOnlyWhenAsked) {
    OBDictionary failure{{"customerMessage", "Your card was declined."}};
    server.handle("/pay", OBTestHTTPResponse::text(plist(OBValue(failure))));
    std::string body(100000, 'b');
    std::string file = root.path() + "/body.bin";
    // Written once and sent in both rounds, so the first send must leave the file in place.
    ASSERT_TRUE(OBData::fromString(body).writeToFile_atomically(file, true));
    for (bool processed : {true, false}) {
        SCOPED_TRACE(processed);
        auto properties = VSURLRequestProperties::initWithURL(server.URLString("/pay"));
        properties->setHTTPMethod("POST");
        properties->setValue_forHTTPHeaderField("application/octet-stream", "Content-Type");
        properties->setHTTPBodyFilePath(file);
        properties->setShouldProcessProtocol(processed);
        auto operation = run(properties);
        // The server keeps the requests of both rounds, so the last one belongs to this round. The
        // body must arrive even in the round that fails, which shows that the failure comes from
        // the answer.
        EXPECT_EQ(server.requestsForPath("/pay").back().body, body);
        // Processed, the answer's customer message fails the request; else the answer is handed on as it is.
        EXPECT_EQ(operation->success(), !processed);
        ASSERT_EQ(bool(operation->URLResponse()), !processed);
        if (!processed) {
            EXPECT_EQ(operation->URLResponse()->bodyData(), OBData::fromString(plist(OBValue(failure))));
        }
    }
}

TEST_F(URLConnectionRequestOperationTest, ACancelReachesTheRequestUnderWay) {
    OBTestHTTPResponse slow = OBTestHTTPResponse::text("late");
    slow.delay = 120;  // real seconds, cut short when the server stops: the cancel must end the request first
    server.handle("/slow", slow);
    auto properties = VSURLRequestProperties::initWithURL(server.URLString("/slow"));
    properties->setMelodexStoreRequest(false);
    auto operation = URLConnectionRequestOperation::initWithRequestProperties(properties.get());
    queue->addOperation(operation.get());
    // Waits until the server has seen the request, so the cancel meets one in flight and not an
    // operation still waiting in the queue.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !server.requestsForPath("/slow").empty(); }));
    operation->cancel();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    EXPECT_FALSE(operation->success());
    ASSERT_TRUE(operation->error());
    // The cancel must surface as the URL error for cancellation, not as a timeout or a lost
    // connection.
    EXPECT_EQ(operation->error()->code(), OBURLErrorCancelled);
    EXPECT_FALSE(operation->URLResponse());
}
