/*
 * Tests the host's folder drive from three sides. The fixture tests start a real host process and
 * play the device through the Tetherix calls; others make the drive in this process and hand it
 * request dictionaries, which lets them count the names it walks; the rest speak the wire frame by
 * frame, to act as a device that lacks an operation. Drive and device files both lie under one
 * temporary root, so results are read back from disk on either side. A listener is opened before
 * its host is started, and the host is told to disconnect before its exit is waited for.
 */
#include "tools/arkivo-host/AHFolderDrive.h"

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/tetherix/TXDeviceIOSession.h"
#include "platform/frameworks/tetherix/TXFrameChannel.h"
#include "platform/frameworks/tetherix/TXHostDeviceIO.h"
#include "tools/arkivo-host/AHFaultPlan.h"
#include "platform/frameworks/tetherix/TXSocket.h"
#include "platform/frameworks/tetherix/TXWire.h"
#include "platform/frameworks/tetherix/Tetherix.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kHost = VYN_BINARY_DIR "/bin/arkivo-host";

// Callbacks that do nothing: the tests judge a request by the status its call returns, so no event
// needs handling.
const TXDeviceLinkCallbacks kCallbacks = {
    [](TXDeviceLinkConnectionRef, const std::string&) {},
    [](TXDeviceLinkConnectionRef, const std::string*) {},
    [](TXDeviceLinkConnectionRef, const OBDictionary&) {},
};

// The stream is a temporary, so the text is flushed and the file closed before the next statement
// runs. The parent folder must exist already; without it the open fails and nothing is written,
// with no error here.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A file that cannot be read gives "(none)", which differs from the empty string of an empty file,
// so one comparison covers both absence and contents. Symbolic links are followed, so reading
// through a link says nothing about whether the link itself is still there.
std::string readFile(const std::string& path) {
    std::optional<OBData> data = OBData::dataWithContentsOfFile(path);
    return data ? data->toString() : std::string("(none)");
}

// This process is the device; a real arkivo-host serves a small drive made here. Beside
// the drive lies a folder the device must never reach, and links inside lead to it.
class AHDrive : public ::testing::Test {
protected:
    // An ASSERT that fails here leaves the function early, with the connection or the host
    // possibly not made yet; TearDown therefore checks both before using them.
    void SetUp() override {
        drive = root.makeFolder("/host/drive");
        outside = root.makeFolder("/host/outside");
        // Two files outside the drive for two kinds of escape: one whose text would show up if it
        // were read, one that would change if it were written through a link.
        writeFile(outside + "/secret", "secret");
        writeFile(outside + "/victim", "victim");
        root.makeFolder("/host/drive/B");
        writeFile(drive + "/B/x", "x");
        // Three links lead outside: a whole folder, a single file, and B/.up.part. The last lies
        // at the name an upload to B/up takes for its partial file, so writing there without a
        // check would overwrite the victim file.
        ASSERT_EQ(::symlink(outside.c_str(), (drive + "/Out").c_str()), 0);
        ASSERT_EQ(::symlink((outside + "/secret").c_str(), (drive + "/Secret").c_str()), 0);
        ASSERT_EQ(::symlink((outside + "/victim").c_str(), (drive + "/B/.up.part").c_str()), 0);
        root.makeFolder("/var/mobile");
        // Device paths are resolved under the temporary root, so this file is /var/mobile/up in a
        // request and lies below root.path() when a test looks at it directly.
        writeFile(root.path() + "/var/mobile/up", "from the device");

        std::string error;
        // Port 0 lets the system choose a free port, which is then read back for the host's
        // arguments. The socket listens before the process exists, so the host's connection is
        // queued even if it comes before this side accepts it.
        int listener = TXSocket::listenOnLoopback(0, &error);
        ASSERT_GE(listener, 0) << error;
        std::vector<std::string> args{kHost, "--connect", "127.0.0.1:" + std::to_string(TXSocket::boundPort(listener)),
                                      "--drive", drive};
        // Called from SetUp and not from a constructor, so a derived fixture's override is the one
        // that runs.
        for (const std::string& word : hostCommands()) args.push_back(word);
        host = std::make_unique<OBTestProcess>(args, root.path() + "/host.out");
        // The listener goes in through the connection options below, so the library takes the
        // host's connection itself. Both calls must succeed before a test body can send a request.
        ASSERT_EQ(TXCreateDeviceLinkConnectionForDevice(1, &kCallbacks, this, &connection, &error), 0) << error;
        ASSERT_EQ(TXWaitForConnection(connection, {{std::string(TXInfoSocketKey), OBValue(listener)}}, &error), 0)
            << error;
    }

    // What the host is asked to do once connected.
    virtual std::vector<std::string> hostCommands() const { return {"serve"}; }

    // A test that disconnects by itself sets the connection to null so that it is not ended twice.
    // The disconnect comes first because a host running "serve" goes on waiting for requests, and
    // the wait would not return. Some tests have waited for the host already, so the wait has to
    // bear being called again.
    void TearDown() override {
        if (connection) {
            TXDisconnect(connection, "Session complete", nullptr);
            TXDeleteDeviceLinkConnection(connection);
        }
        if (host) host->wait();
    }

    // Every name below a folder, links as links.
    std::vector<std::string> listing(const std::string& folder) {
        // The walk goes into sub-folders and gives paths relative to the folder, such as "deep"
        // and then "deep/er". The tests compare whole lists, so the order of names counts as well
        // as the names.
        std::vector<std::string> names;
        for (const OBDirectoryEntry& e : OBFileManager::defaultManager()->enumerateDirectoryAtPath(folder))
            names.push_back(e.relativePath);
        return names;
    }

    // Declared first so that it is destroyed last: the temporary folder outlives the host's
    // process object and everything else that uses it.
    OBTemporaryDeviceRoot root;
    std::string drive, outside;
    std::unique_ptr<OBTestProcess> host;
    TXDeviceLinkConnectionRef connection = nullptr;
};

// The host sends one message and waits for this process's answer.
class AHAnswer : public AHDrive {
protected:
    // Instead of serving until a disconnect, this host ends by itself once it has its answer, so a
    // test can wait for its exit code while the connection still exists.
    std::vector<std::string> hostCommands() const override { return {"info", "--source", "device"}; }
};

// One request of a table: a label for the failure trace and a function that sends it, giving back
// the status and filling in the error text.
struct Call {
    const char* what;
    std::function<int(TXDeviceLinkConnectionRef, std::string*)> send;
};

// A mismatch does not stop the loop, so one run shows each request that answers wrongly. The
// requests share a connection and a drive: one that wrongly succeeds can change what later ones
// find.
void expectEachAnswers(TXDeviceLinkConnectionRef c, const std::vector<Call>& calls, int status) {
    for (const Call& call : calls) {
        SCOPED_TRACE(call.what);
        std::string text;
        EXPECT_EQ(call.send(c, &text), status) << text;
    }
}

}  // namespace

// Each request of the first table crosses one of the links made in SetUp, at a different place: in
// the middle of a path, as its last name, as source, as destination, or at the partial file's
// name. All must give the same status, and the folder outside is compared before and after.
TEST_F(AHDrive, NoPathLeadsOutOfTheDrive) {
    std::vector<std::string> before = listing(outside);
    std::vector<Call> calls = {
        {"create through a link", [](auto c, auto t) { return TXCreateDirectory(c, "Out/new", {}, t); }},
        {"create a link's name", [](auto c, auto t) { return TXCreateDirectory(c, "Out", {}, t); }},
        {"list through a link", [](auto c, auto t) { return TXContentsOfDirectory(c, "Out", {}, nullptr, t); }},
        {"upload through a link", [](auto c, auto t) { return TXUploadFile(c, "/var/mobile/up", "Out/up", {}, t); }},
        {"upload beside a linked part file", [](auto c, auto t) { return TXUploadFile(c, "/var/mobile/up", "B/up", {}, t); }},
        {"download a link", [](auto c, auto t) { return TXDownloadFile(c, "Secret", "/var/mobile/got", {}, t); }},
        {"download through a link", [](auto c, auto t) { return TXDownloadFile(c, "Out/secret", "/var/mobile/got", {}, t); }},
        {"copy out of a link", [](auto c, auto t) { return TXCopyItem(c, "Out/secret", "B/copy", {}, t); }},
        {"copy into a link", [](auto c, auto t) { return TXCopyItem(c, "B", "Out/B", {}, t); }},
        {"move out of a link", [](auto c, auto t) { return TXMoveItem(c, "Out/secret", "B/moved", {}, t); }},
        {"move into a link", [](auto c, auto t) { return TXMoveItem(c, "B/x", "Out/x", {}, t); }},
        {"remove through a link", [](auto c, auto t) { return TXRemoveItem(c, "Out/secret", {}, t); }},
    };
    expectEachAnswers(connection, calls, TXStatusPermissionDenied);
    // A ".." is refused as no drive path at all, before anything is looked at.
    expectEachAnswers(connection,
                      {{"download above",
                        [](auto c, auto t) { return TXDownloadFile(c, "B/../../outside/secret", "/var/mobile/got", {}, t); }},
                       {"remove above", [](auto c, auto t) { return TXRemoveItem(c, "../outside", {}, t); }}},
                      TXStatusInvalidArgument);

    // In a many-items request the refusal belongs to the item: the request as a whole says that
    // items failed, and the result under the item's source path holds the permission error.
    OBDictionary results;
    std::string text;
    EXPECT_EQ(TXUploadFiles(connection, {{"/var/mobile/up", OBValue("Out/many")}}, {}, &results, &text),
              TXStatusItemsFailed);
    EXPECT_EQ(results["/var/mobile/up"][TXFileErrorCode].intValue(), TXStatusPermissionDenied);

    // The listing shows that no name was added or removed outside, and the contents show that
    // neither file was written. A status alone would not do, since a request could do its damage
    // and then report an error.
    EXPECT_EQ(listing(outside), before);
    EXPECT_EQ(readFile(outside + "/secret"), "secret");
    EXPECT_EQ(readFile(outside + "/victim"), "victim");
    EXPECT_EQ(readFile(root.path() + "/var/mobile/got"), "(none)") << "no byte of a file outside reaches the device";
    EXPECT_EQ(readFile(drive + "/B/x"), "x");

    // A link is an item of the drive like any other: a file uploaded over it takes its place,
    // removing it leaves what it names.
    EXPECT_EQ(TXUploadFile(connection, "/var/mobile/up", "Secret", {}, &text), 0) << text;
    // This read follows links, so it would also pass had the upload written through Secret into
    // the file outside. The check of outside/secret at the end of the test is what shows that the
    // link itself was replaced.
    EXPECT_EQ(readFile(drive + "/Secret"), "from the device");
    EXPECT_EQ(TXRemoveItem(connection, "Out", {}, &text), 0) << text;
    // Removing the link must not empty the folder it names: the same two names are still listed.
    EXPECT_EQ(listing(outside), before);
    EXPECT_EQ(readFile(outside + "/secret"), "secret");
}

// The root can be spelled ".", "", "/" or "./", and each must be refused as an item. A folder also
// may not go into itself, which would mean a copy that keeps finding its own output.
TEST_F(AHDrive, TheRootIsNoItemAndNothingGoesInsideItself) {
    std::vector<std::string> before = listing(drive);
    // The fourth entry is a many-items request and is erased below by its position, index 3. An
    // entry put in before it moves that index.
    std::vector<Call> calls = {
        {"remove .", [](auto c, auto t) { return TXRemoveItem(c, ".", {}, t); }},
        {"remove nothing", [](auto c, auto t) { return TXRemoveItem(c, "", {}, t); }},
        {"remove /", [](auto c, auto t) { return TXRemoveItem(c, "/", {}, t); }},
        {"remove B/..", [](auto c, auto t) { return TXRemoveItems(c, {OBValue("./")}, {}, nullptr, t); }},
        {"move the root", [](auto c, auto t) { return TXMoveItem(c, ".", "B/root", {}, t); }},
        {"move onto the root", [](auto c, auto t) { return TXMoveItem(c, "B", "", {}, t); }},
        {"copy the root", [](auto c, auto t) { return TXCopyItem(c, ".", "B/root", {}, t); }},
        {"copy into itself", [](auto c, auto t) { return TXCopyItem(c, "B", "B/sub/B", {}, t); }},
        {"copy into itself, spelled otherwise", [](auto c, auto t) { return TXCopyItem(c, "./B/", "/B//C", {}, t); }},
        {"move into itself", [](auto c, auto t) { return TXMoveItem(c, "B", "B/C", {}, t); }},
        {"upload as the root", [](auto c, auto t) { return TXUploadFile(c, "/var/mobile/up", ".", {}, t); }},
    };
    // A many-items request fails its items and answers -13: only the single requests answer -2.
    calls.erase(calls.begin() + 3);
    // "./B/" and "/B//C" name B and B/C once empty and "." names are dropped, so the check for a
    // destination inside its source has to compare names; as plain strings, neither path begins
    // with the other.
    expectEachAnswers(connection, calls, TXStatusInvalidArgument);
    OBDictionary results;
    // The result is filed under the path exactly as it was sent, "./", so a caller can find its
    // own item again.
    EXPECT_EQ(TXRemoveItems(connection, {OBValue("./")}, {}, &results, nullptr), TXStatusItemsFailed);
    EXPECT_EQ(results["./"][TXFileErrorCode].intValue(), TXStatusInvalidArgument);
    EXPECT_EQ(listing(drive), before) << "nothing was touched";
}

// Items a request finds missing are answered as missing (item by item in a many-items one), and the session's line
// says they were not there: only other failures read as failed.
TEST_F(AHDrive, ItemsThatAreNotThereAreAnsweredSoAndNotPrintedAsFailures) {
    OBDictionary results;
    // Here B/x is removed and B/gone is missing. The results list failures alone, so the removed
    // item has no entry.
    EXPECT_EQ(TXRemoveItems(connection, {OBValue("B/x"), OBValue("B/gone")}, {}, &results, nullptr), TXStatusItemsFailed);
    EXPECT_EQ(results["B/gone"][TXFileErrorCode].intValue(), TXStatusNotFound);
    EXPECT_FALSE(results.contains("B/x"));
    // This time one item is refused and the other is missing, so a real failure is among them and
    // the printed line counts both as failed.
    EXPECT_EQ(TXRemoveItems(connection, {OBValue("./"), OBValue("B/gone")}, {}, &results, nullptr), TXStatusItemsFailed);
    // One item asked for alone: answered missing, printed as not there.
    std::string text;
    EXPECT_EQ(TXDownloadFile(connection, "B/gone", "/var/mobile/back", {}, &text), TXStatusNotFound) << text;
    // The host is ended inside the test because its output is read next and is complete once the
    // process has exited. Setting the pointer to null keeps TearDown from ending the connection a
    // second time.
    TXDisconnect(connection, "Session complete", nullptr);
    TXDeleteDeviceLinkConnection(connection);
    connection = nullptr;
    host->wait();
    const std::string out = readFile(root.path() + "/host.out");
    // The first request had one missing item of two and reads "ok, 1 of 2 not there", although the
    // device was answered with the items-failed status. The second holds a refused item and reads
    // "-13 2 of 2 items failed". The single download likewise prints "ok" while its caller gets a
    // not-found status.
    EXPECT_NE(out.find("drive: RemoveItems (2 items): ok, 1 of 2 not there\n"), std::string::npos) << out;
    EXPECT_NE(out.find("drive: RemoveItems (2 items): -13 2 of 2 items failed\n"), std::string::npos) << out;
    EXPECT_NE(out.find("drive: DownloadFile B/gone -> /var/mobile/back: ok, not there\n"), std::string::npos) << out;
}

// The steps build on one another: the folder made first takes the upload, is copied, and gives the
// file that is moved and downloaded, so the ASSERTs stop the test where a later step would have
// nothing to work on.
TEST_F(AHDrive, ItemsInsideTheDriveAreServed) {
    std::string text;
    ASSERT_EQ(TXCreateDirectory(connection, "A/deep/er", {}, &text), 0) << text;
    // B/x is a file. Asking for a folder below it fails because a name on the way is no folder;
    // asking for a folder at B/x itself fails because the name is taken. The two cases have
    // different statuses.
    EXPECT_EQ(TXCreateDirectory(connection, "B/x/y", {}, &text), TXStatusNotADirectory) << text;
    EXPECT_EQ(TXCreateDirectory(connection, "B/x", {}, &text), TXStatusExists) << text;
    // A leading slash means the drive's folder and not the root of the host's file system: the
    // file arrives at A/deep/f inside the drive.
    ASSERT_EQ(TXUploadFile(connection, "/var/mobile/up", "/A/deep/f", {}, &text), 0) << text;
    EXPECT_EQ(readFile(drive + "/A/deep/f"), "from the device");
    ASSERT_EQ(TXCopyItem(connection, "A", "A2", {}, &text), 0) << text;
    // The file is taken out of the copy, A2, and not out of A. The listing of A near the end shows
    // that the copy had a file of its own and that removing A2 left A whole.
    ASSERT_EQ(TXMoveItem(connection, "A2/deep/f", "B/f", {}, &text), 0) << text;
    ASSERT_EQ(TXDownloadFile(connection, "B/f", "/var/mobile/back", {}, &text), 0) << text;
    EXPECT_EQ(readFile(root.path() + "/var/mobile/back"), "from the device");
    OBDictionary contents;
    ASSERT_EQ(TXContentsOfDirectory(connection, "", {}, &contents, &text), 0) << text;
    // The link is reported as a link, not as the folder it leads to, so a caller can tell that it
    // is no folder to enter.
    EXPECT_EQ(contents["Out"][TXFileType].string(), TXFileTypeSymbolicLink);
    EXPECT_EQ(contents["A2"][TXFileType].string(), TXFileTypeDirectory);
    ASSERT_EQ(TXRemoveItem(connection, "A2", {}, &text), 0) << text;
    EXPECT_EQ(listing(drive + "/A"), (std::vector<std::string>{"deep", "deep/er", "deep/f"}));
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(drive + "/A2"));
}

namespace {

// An upload's device files: many small ones and one longer than a block, with the drive paths they go to.
OBDictionary makeUploadFiles(OBTemporaryDeviceRoot& root, int count, std::map<std::string, std::string>* expected) {
    // Maps each device path to a drive path under M, which the caller has to create, and records
    // in `expected` the text that should end up at each drive path.
    OBDictionary map;
    for (int i = 0; i < count; ++i) {
        std::string name = "f" + std::to_string(i);
        // The middle file is the long one, with full batches possible on either side of it. For 45
        // files it is f22, made of 200000 times 'w'. With reads of 65536 bytes that takes three
        // full ones and 3392 bytes more, so its contents cannot come with the first block.
        std::string text = (i == count / 2) ? std::string(200000, char('a' + i % 26)) : "contents of " + name;
        writeFile(root.path() + "/var/mobile/" + name, text);
        map.set("/var/mobile/" + name, OBValue("M/" + name));
        (*expected)["M/" + name] = text;
    }
    return map;
}

void expectUploaded(const std::string& drive, const std::map<std::string, std::string>& expected) {
    // Checks the text of each file, then that no name under M contains ".part": a partial file
    // still there would mean an upload that was not renamed into place or not cleaned up.
    for (const auto& [path, text] : expected) EXPECT_EQ(readFile(drive + "/" + path), text) << path;
    for (const OBDirectoryEntry& e : OBFileManager::defaultManager()->enumerateDirectoryAtPath(drive + "/M"))
        EXPECT_EQ(e.relativePath.find(".part"), std::string::npos) << e.relativePath;
}

}  // namespace

TEST_F(AHDrive, AnUploadsFilesGoInBatchesEachItemAnsweredAsAlone) {
    std::string text;
    ASSERT_EQ(TXCreateDirectory(connection, "M", {}, &text), 0) << text;
    std::map<std::string, std::string> expected;
    // With the two failing items below, 47 items are asked for. A batch holds at most 16, so at
    // least three batches are needed and the failing items share theirs with files that must still
    // arrive.
    OBDictionary map = makeUploadFiles(root, 45, &expected);
    map.set("/var/mobile/gone", OBValue("M/gone"));
    map.set("/var/mobile/up", OBValue("Out/up"));  // a drive path that leads out fails its item only
    OBDictionary results;
    EXPECT_EQ(TXUploadFiles(connection, map, {}, &results, &text), TXStatusItemsFailed) << text;
    // Two entries for 47 items: successes are not listed, and a failure inside a batch does not
    // spread to its neighbours.
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(results["/var/mobile/gone"][TXFileErrorCode].intValue(), TXStatusNotFound);
    EXPECT_EQ(results["/var/mobile/up"][TXFileErrorCode].intValue(), TXStatusPermissionDenied);
    expectUploaded(drive, expected);
    EXPECT_EQ(readFile(drive + "/M/gone"), "(none)");
    EXPECT_EQ(listing(outside), (std::vector<std::string>{"secret", "victim"}));
}

// A download's files go to the device in batches; each item is answered as it would be alone: a file
// longer than a block, one missing from the drive, one behind a link.
TEST_F(AHDrive, ADownloadsFilesGoInBatchesEachItemAnsweredAsAlone) {
    root.makeFolder("/host/drive/D");
    root.makeFolder("/var/mobile/down");
    OBDictionary map;
    std::map<std::string, std::string> expected;
    // 45 files at 8 to a batch need at least six batches. f20, with 200000 bytes, is longer than
    // one 65536-byte read, so it cannot be sent as a file read whole in its first block.
    for (int i = 0; i < 45; ++i) {
        std::string name = "f" + std::to_string(i);
        std::string text = i == 20 ? std::string(200000, 'b') : "contents of " + name;
        writeFile(drive + "/D/" + name, text);
        map.set("D/" + name, OBValue("/var/mobile/down/" + name));
        expected["/var/mobile/down/" + name] = text;
    }
    map.set("D/gone", OBValue("/var/mobile/down/gone"));
    map.set("Secret", OBValue("/var/mobile/down/secret"));
    OBDictionary results;
    std::string text;
    EXPECT_EQ(TXDownloadFiles(connection, map, {}, &results, &text), TXStatusItemsFailed) << text;
    // The missing file and the link are the only entries, each with its own status, which shows
    // that a batch keeps its items' outcomes apart.
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(results["D/gone"][TXFileErrorCode].intValue(), TXStatusNotFound);
    EXPECT_EQ(results["Secret"][TXFileErrorCode].intValue(), TXStatusPermissionDenied);
    for (const auto& [path, contents] : expected) EXPECT_EQ(readFile(root.path() + path), contents) << path;
    // The refusal must come before the device's file is made: not even an empty file may be left
    // at the destination.
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(root.path() + "/var/mobile/down/secret"));
}

// Two items of one upload batch name the same drive path: each is written and renamed into place in
// turn, as one at a time, so both succeed and the path holds the later one, whole.
TEST_F(AHDrive, TwoFilesOfABatchToOnePathAreEachWrittenWhole) {
    std::string text;
    ASSERT_EQ(TXCreateDirectory(connection, "M", {}, &text), 0) << text;
    // The longer text goes first on purpose. Were the second upload written over the first without
    // a fresh file, "short" would cover five bytes and leave "shortonger of the two files".
    writeFile(root.path() + "/var/mobile/long", "the longer of the two files");
    writeFile(root.path() + "/var/mobile/short", "short");
    writeFile(root.path() + "/var/mobile/other", "other");
    OBDictionary map;
    map.set("/var/mobile/long", OBValue("M/same"));
    map.set("/var/mobile/other", OBValue("M/other"));
    // Names the same file as "M/same" in another spelling, so two uploads to one place cannot be
    // told by comparing the path strings. It is set last, which makes its text the one that must
    // remain.
    map.set("/var/mobile/short", OBValue("./M//same"));
    OBDictionary results;
    EXPECT_EQ(TXUploadFiles(connection, map, {}, &results, &text), 0) << text;
    // The expected result is empty; if it is not, each failed item is named with its error text.
    for (const auto& [item, result] : results) ADD_FAILURE() << item << ": " << result[TXFileErrorString].stringValue();
    EXPECT_EQ(readFile(drive + "/M/same"), "short");
    EXPECT_EQ(readFile(drive + "/M/other"), "other");
    EXPECT_EQ(listing(drive + "/M"), (std::vector<std::string>{"other", "same"})) << "no partial file is left";
}

// The drive made in this process: the work a request's path costs, counted.
TEST(AHFolderDrive, ADeepPathIsMadeWithAStepAName) {
    // No fault plan, no output and a device I/O without a link: making folders touches the drive
    // alone, so nothing here needs a device.
    OBTemporaryDeviceRoot root;
    std::string drive = root.makeFolder("/host/drive");
    Ref<AHFolderDrive> folder = AHFolderDrive::make(drive, nullptr, nullptr);
    Ref<TXHostDeviceIO> io = TXHostDeviceIO::make(nullptr);
    const size_t depth = 300;
    std::string path;
    for (size_t i = 0; i < depth; ++i) path += "d/";
    auto create = [&](const std::string& drivePath) {
        return folder->handleDriveRequest({{"TXCall", OBValue("CreateDirectory")}, {"TXPath", OBValue(drivePath)}}, *io);
    };
    EXPECT_EQ(create(path)["TXStatus"].intValue(), 0);
    // Starting from the drive's folder again for each new folder would take 1 + 2 + ... + 300 =
    // 45150 names. At most 300 are allowed, so each step has to go on from the folder made before
    // it.
    EXPECT_LE(folder->namesWalked(), depth) << "each folder on the way is walked once";
    EXPECT_TRUE(std::filesystem::is_directory(drive + "/" + path));
    // Again, every folder already there, and once more to a file at the end.
    size_t before = folder->namesWalked();
    // The count is kept from before this request, so the limit below covers two requests over the
    // same 300 folders: 600 names together. The second ends at an existing file and must say so,
    // although all folders before it are fine.
    EXPECT_EQ(create(path)["TXStatus"].intValue(), 0);
    writeFile(drive + "/" + path + "f", "f");
    EXPECT_EQ(create(path + "f")["TXStatus"].intValue(), TXStatusExists);
    EXPECT_LE(folder->namesWalked() - before, 2 * depth);
}

// The items of one move share the folders on their way, and an item moved or removed before is looked
// up again: a later item under a folder the request moved away finds nothing there.
TEST(AHFolderDrive, TheItemsOfAMoveShareTheirFoldersAndSeeWhatEarlierItemsMoved) {
    OBTemporaryDeviceRoot root;
    std::string drive = root.makeFolder("/host/drive");
    root.makeFolder("/host/drive/S/ab");
    root.makeFolder("/host/drive/B/ab");
    OBDictionary moves;
    // All 50 files have the same source folder and the same destination folder, so the items
    // differ in nothing but their last names.
    for (int i = 0; i < 50; ++i) {
        writeFile(drive + "/S/ab/f" + std::to_string(i), "f");
        moves.set("S/ab/f" + std::to_string(i), OBValue("B/ab/f" + std::to_string(i)));
    }
    Ref<AHFolderDrive> folder = AHFolderDrive::make(drive, nullptr, nullptr);
    Ref<TXHostDeviceIO> io = TXHostDeviceIO::make(nullptr);
    auto moveItems = [&](const OBDictionary& map) {
        return folder->handleDriveRequest({{"TXCall", OBValue("MoveItems")}, {"TXPathMap", OBValue(map)}}, *io);
    };
    EXPECT_EQ(moveItems(moves)["TXStatus"].intValue(), 0);
    // Walking for each item separately would take 50 times 4 names, 200 in all. The limit of 4
    // holds only if the walk keeps the folders it has reached for the later items.
    EXPECT_LE(folder->namesWalked(), 4u) << "S, S/ab, B and B/ab, once each";
    EXPECT_TRUE(std::filesystem::exists(drive + "/B/ab/f49"));
    EXPECT_FALSE(std::filesystem::exists(drive + "/S/ab/f0"));

    root.makeFolder("/host/drive/D/x");
    root.makeFolder("/host/drive/E");
    writeFile(drive + "/D/x/f", "f");
    writeFile(drive + "/D/x/g", "g");
    // The order of the items matters. The first makes the walk reach D/x, the second moves that
    // folder to E/x, and the third asks for D/x/g. A descriptor kept from the first item would
    // still name the moved folder and would take g out of E/x, so the walk has to forget D/x when
    // it is moved.
    OBDictionary reply = moveItems(OBDictionary{{"D/x/f", OBValue("E/f")}, {"D/x", OBValue("E/x")}, {"D/x/g", OBValue("E/g")}});
    EXPECT_EQ(reply["TXStatus"].intValue(), TXStatusItemsFailed);
    EXPECT_EQ(reply["TXResults"]["D/x/g"][std::string(TXFileErrorCode)].intValue(), TXStatusNotFound);
    EXPECT_TRUE(std::filesystem::exists(drive + "/E/f"));
    EXPECT_TRUE(std::filesystem::exists(drive + "/E/x/g")) << "not taken from the folder's new place";
    EXPECT_FALSE(std::filesystem::exists(drive + "/E/g"));
}

// A run of move requests shares the folders on their way (a backup moves its files in many requests over
// the same folders); any other request may change those folders, so the next move walks them again.
TEST(AHFolderDrive, ConsecutiveMovesShareTheirFoldersUntilAnotherRequestComes) {
    OBTemporaryDeviceRoot root;
    std::string drive = root.makeFolder("/host/drive");
    root.makeFolder("/host/drive/S/ab");
    root.makeFolder("/host/drive/B/ab");
    root.makeFolder("/host/drive/P/q");
    for (const char* name : {"f", "g", "h"}) writeFile(drive + "/S/ab/" + name, name);
    Ref<AHFolderDrive> folder = AHFolderDrive::make(drive, nullptr, nullptr);
    Ref<TXHostDeviceIO> io = TXHostDeviceIO::make(nullptr);
    // The arguments are taken by value, so the call's name can be added without changing the
    // caller's dictionary.
    auto request = [&](const char* call, OBDictionary arguments) {
        arguments.set("TXCall", OBValue(call));
        return folder->handleDriveRequest(arguments, *io);
    };
    auto moveItems = [&](const OBDictionary& map) { return request("MoveItems", {{"TXPathMap", OBValue(map)}}); };
    EXPECT_EQ(moveItems({{"S/ab/f", OBValue("B/ab/f")}})["TXStatus"].intValue(), 0);
    size_t walked = folder->namesWalked();
    // Same folders, different file, and no other request in between: the count may not rise at
    // all, since the walk kept from the first move reaches S/ab and B/ab already.
    EXPECT_EQ(moveItems({{"S/ab/g", OBValue("B/ab/g")}})["TXStatus"].intValue(), 0);
    EXPECT_EQ(folder->namesWalked(), walked) << "the second move walks nothing again";
    EXPECT_EQ(readFile(drive + "/B/ab/g"), "g");

    // The destination folder is removed and made again between two moves: the next finds the new one.
    EXPECT_EQ(request("RemoveItem", {{"TXPath", OBValue("B/ab")}})["TXStatus"].intValue(), 0);
    EXPECT_EQ(request("CreateDirectory", {{"TXPath", OBValue("B/ab")}})["TXStatus"].intValue(), 0);
    // A walk kept across the two requests before this one would hold a descriptor of the removed
    // B/ab, not of the new folder under the same name. The file's arrival and the higher count
    // both show that the path was walked again.
    EXPECT_EQ(moveItems({{"S/ab/h", OBValue("B/ab/h")}})["TXStatus"].intValue(), 0);
    EXPECT_EQ(readFile(drive + "/B/ab/h"), "h");
    EXPECT_GT(folder->namesWalked(), walked);

    // A folder moved over its own folder fails alone; the folders the move used stay as they were.
    OBDictionary reply = moveItems({{"P/q", OBValue("P")}, {"B/ab/h", OBValue("S/ab/h")}});
    EXPECT_EQ(reply["TXStatus"].intValue(), TXStatusItemsFailed);
    // Any failure will do here; the test does not pin the code. What matters is that P/q is still
    // in place and that the other item of the same request is moved back to S/ab.
    EXPECT_NE(reply["TXResults"]["P/q"][std::string(TXFileErrorCode)].intValue(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(drive + "/P/q"));
    EXPECT_EQ(readFile(drive + "/S/ab/h"), "h");
}

// A folder's sub-folders are removed side by side before the folder: all of the tree goes, and a link
// inside it goes as a link, never what it leads to.
TEST(AHFolderDrive, AFolderOfManyFoldersIsRemovedWholeAndNoLinkIsFollowed) {
    OBTemporaryDeviceRoot root;
    std::string drive = root.makeFolder("/host/drive");
    std::string outside = root.makeFolder("/host/outside");
    writeFile(outside + "/kept", "kept");
    // 40 sub-folders, each with a folder and a file inside, give the side-by-side removal enough
    // to share out and make each part remove more than one level.
    for (int i = 0; i < 40; ++i) {
        std::string sub = root.makeFolder("/host/drive/S/" + std::to_string(i) + "/deeper");
        writeFile(sub + "/f", "f");
    }
    // A file directly in S belongs to no sub-folder, so removing the sub-folders leaves it for the
    // step that removes S itself.
    writeFile(drive + "/S/file", "file");
    ASSERT_EQ(::symlink(outside.c_str(), (drive + "/S/7/out").c_str()), 0);
    Ref<AHFolderDrive> folder = AHFolderDrive::make(drive, nullptr, nullptr);
    Ref<TXHostDeviceIO> io = TXHostDeviceIO::make(nullptr);
    OBDictionary reply = folder->handleDriveRequest({{"TXCall", OBValue("RemoveItem")}, {"TXPath", OBValue("S")}}, *io);
    EXPECT_EQ(reply["TXStatus"].intValue(), 0);
    EXPECT_FALSE(std::filesystem::exists(drive + "/S"));
    // A removal that went through S/7/out would have deleted this file, although S would look just
    // as gone.
    EXPECT_EQ(readFile(outside + "/kept"), "kept");
}

// A device from before batches answers a ReadFiles as any operation it does not know: the host
// serves that upload's files one by one, and the session's later uploads too.
TEST(AHOldDevice, ADeviceWithoutBatchesIsServedFileByFile) {
    OBTemporaryDeviceRoot root;
    std::string drive = root.makeFolder("/host/drive");
    root.makeFolder("/host/drive/M");
    root.makeFolder("/var/mobile");
    std::map<std::string, std::string> expected;
    // 40 files would need at least three batches of 16; the device played below takes none of
    // them, so all must arrive one by one.
    OBDictionary map = makeUploadFiles(root, 40, &expected);
    std::string error;
    int listener = TXSocket::listenOnLoopback(0, &error);
    ASSERT_GE(listener, 0) << error;
    OBTestProcess host({kHost, "--connect", "127.0.0.1:" + std::to_string(TXSocket::boundPort(listener)), "--drive",
                        drive, "serve"},
                       root.path() + "/host.out");
    // The listener has served its purpose after one connection. From here the test speaks the wire
    // itself over this descriptor, as the device.
    int fd = TXSocket::acceptOne(listener, &error);
    ::close(listener);
    ASSERT_GE(fd, 0) << error;
    Ref<TXFrameChannel> channel = TXFrameChannel::make(fd);
    OBDictionary frame;
    // The host speaks first, with a connect frame; the answer carries the device's link version.
    // Requests can be sent only after this exchange.
    ASSERT_EQ(channel->receive(&frame, &error), TXFrameChannel::Result::Frame) << error;
    ASSERT_EQ(frame[TXWire::Kind].string(), TXWire::KindConnect);
    ASSERT_TRUE(channel->send({{std::string(TXWire::Kind), OBValue(TXWire::KindConnected)},
                               {std::string(TXWire::LinkVersion), OBValue(TXDeviceLinkVersion)}},
                              &error));
    std::set<std::string> devicePaths;
    for (const auto& [path, to] : map) devicePaths.insert(path);
    // Both counts run on over the two uploads, so the checks after the second look at sums and
    // differences.
    int batches = 0, opens = 0;
    // One upload request, its device I/O served as a device without batches serves it.
    auto upload = [&](int64_t id) -> OBDictionary {
        // A new I/O session for each request, open for reading because an upload reads device
        // files, and given the device paths that the request names.
        Ref<TXDeviceIOSession> io = TXDeviceIOSession::make(nullptr, TXDeviceIOSession::Access::Read, devicePaths);
        channel->send({{std::string(TXWire::Kind), OBValue(TXWire::KindDriveRequest)},
                       {std::string(TXWire::RequestID), OBValue(id)},
                       {std::string(TXWire::Call), OBValue(TXWire::CallUploadFiles)},
                       {std::string(TXWire::PathMap), OBValue(map)}},
                      &error);
        // While the request is being served, the host sends device operations and each is answered
        // in turn. The drive reply is the one frame that is not answered: it ends the request.
        for (OBDictionary in; channel->receive(&in, &error) == TXFrameChannel::Result::Frame;) {
            if (in[TXWire::Kind].string() == TXWire::KindDriveReply) {
                io->closeLeftovers();
                return in;
            }
            const std::string& op = in[TXWire::Operation].string();
            // Answered with -1 and ENOSYS without reaching the I/O session, which is how this
            // device says that it does not know the operation. The loop goes on, since the host
            // now has to ask for the files in another way.
            if (op == TXWire::OperationReadFiles) {
                ++batches;
                channel->send({{std::string(TXWire::Kind), OBValue(TXWire::KindDeviceIOReply)},
                               {std::string(TXWire::Result), OBValue(-1)},
                               {std::string(TXWire::Errno), OBValue(ENOSYS)}},
                              &error);
                continue;
            }
            if (op == TXWire::OperationOpen) ++opens;
            channel->send(io->serve(in), &error);
        }
        io->closeLeftovers();
        return {};
    };
    OBDictionary reply = upload(1);
    EXPECT_EQ(reply[TXWire::Status].intValue(), 0) << reply[TXWire::ErrorString].stringValue();
    // At least one and not exactly one: the host sends batches ahead, so more can be on their way
    // before it reads the first refusal. The opens are exact, one for each of the 40 files.
    EXPECT_GE(batches, 1);
    EXPECT_EQ(opens, 40);
    expectUploaded(drive, expected);

    int batchesBefore = batches;
    // The first upload's files are cleared away, so that the checks after the second cannot pass
    // on what is already there.
    std::filesystem::remove_all(drive + "/M");
    std::filesystem::create_directories(drive + "/M");
    reply = upload(2);
    EXPECT_EQ(reply[TXWire::Status].intValue(), 0) << reply[TXWire::ErrorString].stringValue();
    // No new batch may be tried: the refusal outlasts the request that met it. The 80 opens are 40
    // for each upload.
    EXPECT_EQ(batches, batchesBefore) << "a refusal is remembered for the session";
    EXPECT_EQ(opens, 80);
    expectUploaded(drive, expected);

    // A proper goodbye and then the end of the sending side, after which the host has to exit with
    // 0, as after any finished session.
    channel->send({{std::string(TXWire::Kind), OBValue(TXWire::KindDisconnect)}}, &error);
    ::shutdown(fd, SHUT_WR);
    EXPECT_EQ(host.wait(), 0);
    ::close(fd);
}

// A device from before batch writes answers a WriteFiles as any operation it does not know: the host
// serves that download's files one by one, and the session's later downloads too.
TEST(AHOldDevice, ADeviceWithoutBatchWritesGetsItsDownloadsFileByFile) {
    OBTemporaryDeviceRoot root;
    std::string drive = root.makeFolder("/host/drive/D");
    root.makeFolder("/var/mobile/down");
    OBDictionary map;
    std::set<std::string> devicePaths;
    for (int i = 0; i < 30; ++i) {
        std::string name = "f" + std::to_string(i);
        // f3 has 100000 bytes, one full read of 65536 and 34464 more, so the file-by-file way is
        // also tried with a file that needs more than one write.
        writeFile(drive + "/" + name, i == 3 ? std::string(100000, 'x') : "contents of " + name);
        map.set("D/" + name, OBValue("/var/mobile/down/" + name));
        devicePaths.insert("/var/mobile/down/" + name);
    }
    std::string error;
    int listener = TXSocket::listenOnLoopback(0, &error);
    ASSERT_GE(listener, 0) << error;
    OBTestProcess host({kHost, "--connect", "127.0.0.1:" + std::to_string(TXSocket::boundPort(listener)), "--drive",
                        root.path() + "/host/drive", "serve"},
                       root.path() + "/host.out");
    int fd = TXSocket::acceptOne(listener, &error);
    ::close(listener);
    ASSERT_GE(fd, 0) << error;
    Ref<TXFrameChannel> channel = TXFrameChannel::make(fd);
    OBDictionary in;
    ASSERT_EQ(channel->receive(&in, &error), TXFrameChannel::Result::Frame) << error;
    channel->send({{std::string(TXWire::Kind), OBValue(TXWire::KindConnected)},
                   {std::string(TXWire::LinkVersion), OBValue(TXDeviceLinkVersion)}},
                  &error);
    int batches = 0, opens = 0;
    auto download = [&](int64_t id) -> OBDictionary {
        // Emptied before each download, so the second run is judged by files it wrote itself.
        std::filesystem::remove_all(root.path() + "/var/mobile/down");
        std::filesystem::create_directories(root.path() + "/var/mobile/down");
        // Open for writing, since a download writes device files. The session is given the 30
        // destinations of the request.
        Ref<TXDeviceIOSession> io = TXDeviceIOSession::make(nullptr, TXDeviceIOSession::Access::Write, devicePaths);
        channel->send({{std::string(TXWire::Kind), OBValue(TXWire::KindDriveRequest)},
                       {std::string(TXWire::RequestID), OBValue(id)},
                       {std::string(TXWire::Call), OBValue(TXWire::CallDownloadFiles)},
                       {std::string(TXWire::PathMap), OBValue(map)}},
                      &error);
        OBDictionary reply;
        while (channel->receive(&in, &error) == TXFrameChannel::Result::Frame) {
            if (in[TXWire::Kind].string() == TXWire::KindDriveReply) {
                reply = in;
                break;
            }
            const std::string& op = in[TXWire::Operation].string();
            // Refused without being served, so none of a batch's files is written by it and each
            // must come again through an open of its own.
            if (op == TXWire::OperationWriteFiles) {
                ++batches;
                channel->send({{std::string(TXWire::Kind), OBValue(TXWire::KindDeviceIOReply)},
                               {std::string(TXWire::Result), OBValue(-1)},
                               {std::string(TXWire::Errno), OBValue(ENOSYS)}},
                              &error);
                continue;
            }
            if (op == TXWire::OperationOpen) ++opens;
            channel->send(io->serve(in), &error);
        }
        io->closeLeftovers();
        // The map leads from drive path to device path, so each file is compared with its source
        // on disk, for the long file as for the short ones.
        for (const auto& [from, to] : map)
            EXPECT_EQ(readFile(root.path() + to.string()), readFile(root.path() + "/host/drive/" + from.str())) << id;
        return reply;
    };
    OBDictionary reply = download(1);
    EXPECT_EQ(reply[TXWire::Status].intValue(), 0) << reply[TXWire::ErrorString].stringValue();
    EXPECT_GE(batches, 1);
    // One open for each of the 30 files, and 60 after the second download, which may not try a
    // batch again.
    EXPECT_EQ(opens, 30);
    int batchesBefore = batches;
    reply = download(2);
    EXPECT_EQ(reply[TXWire::Status].intValue(), 0) << reply[TXWire::ErrorString].stringValue();
    EXPECT_EQ(batches, batchesBefore) << "a refusal is remembered for the session";
    EXPECT_EQ(opens, 60);
    channel->send({{std::string(TXWire::Kind), OBValue(TXWire::KindDisconnect)}}, &error);
    ::shutdown(fd, SHUT_WR);
    EXPECT_EQ(host.wait(), 0);
    ::close(fd);
}

// A device from before whole-file opens answers an open for writing without closing the file: the
// host closes each download as before. One that knows them closes every file its open wrote whole,
// so only the file longer than a block is closed apart.
TEST(AHOldDevice, ADeviceThatLeavesItsDownloadsOpenGetsTheirClosesFromTheHost) {
    // The same download runs against both kinds of device, each with its own root, host process
    // and connection, so nothing learned in the first round carries over.
    for (bool old : {true, false}) {
        OBTemporaryDeviceRoot root;
        std::string drive = root.makeFolder("/host/drive/D");
        root.makeFolder("/var/mobile/down");
        OBDictionary map;
        std::set<std::string> devicePaths;
        for (int i = 0; i < 20; ++i) {
            std::string name = "f" + std::to_string(i);
            writeFile(drive + "/" + name, i == 10 ? std::string(200000, 'x') : "contents of " + name);
            map.set("D/" + name, OBValue("/var/mobile/down/" + name));
            devicePaths.insert("/var/mobile/down/" + name);
        }
        std::string error;
        int listener = TXSocket::listenOnLoopback(0, &error);
        ASSERT_GE(listener, 0) << error;
        OBTestProcess host({kHost, "--connect", "127.0.0.1:" + std::to_string(TXSocket::boundPort(listener)),
                            "--drive", root.path() + "/host/drive", "serve"},
                           root.path() + "/host.out");
        int fd = TXSocket::acceptOne(listener, &error);
        ::close(listener);
        ASSERT_GE(fd, 0) << error;
        Ref<TXFrameChannel> channel = TXFrameChannel::make(fd);
        OBDictionary in;
        ASSERT_EQ(channel->receive(&in, &error), TXFrameChannel::Result::Frame) << error;
        channel->send({{std::string(TXWire::Kind), OBValue(TXWire::KindConnected)},
                       {std::string(TXWire::LinkVersion), OBValue(TXDeviceLinkVersion)}},
                      &error);
        Ref<TXDeviceIOSession> io = TXDeviceIOSession::make(nullptr, TXDeviceIOSession::Access::Write, devicePaths);
        channel->send({{std::string(TXWire::Kind), OBValue(TXWire::KindDriveRequest)},
                       {std::string(TXWire::RequestID), OBValue(1)},
                       {std::string(TXWire::Call), OBValue(TXWire::CallDownloadFiles)},
                       {std::string(TXWire::PathMap), OBValue(map)}},
                      &error);
        int closes = 0;
        OBDictionary reply;
        while (channel->receive(&in, &error) == TXFrameChannel::Result::Frame) {
            if (in[TXWire::Kind].string() == TXWire::KindDriveReply) {
                reply = in;
                break;
            }
            // Counts the closes that come as operations of their own; a file closed by the open
            // that wrote it does not show up here.
            if (in[TXWire::Operation].string() == TXWire::OperationClose) ++closes;
            // Taking the key out before the session sees the request turns it into the older
            // device: it is not told that the data is the whole file, so it leaves the file open.
            if (old) in.erase(TXWire::End);
            channel->send(io->serve(in), &error);
        }
        io->closeLeftovers();
        EXPECT_EQ(reply[TXWire::Status].intValue(), 0) << old << reply[TXWire::ErrorString].stringValue();
        // 20 files need 20 closes when the device leaves them open. Otherwise just f10 does, since
        // its 200000 bytes do not fit in the first block and the open cannot finish it.
        EXPECT_EQ(closes, old ? 20 : 1) << old;
        for (const auto& [from, to] : map)
            EXPECT_EQ(readFile(root.path() + to.string()), readFile(root.path() + "/host/drive/" + from.str())) << old;
        channel->send({{std::string(TXWire::Kind), OBValue(TXWire::KindDisconnect)}}, &error);
        ::shutdown(fd, SHUT_WR);
        EXPECT_EQ(host.wait(), 0) << old;
        ::close(fd);
    }
}

TEST(AHMain, AStatusTheLinkCannotCarryIsAUsageError) {
    OBTemporaryDeviceRoot root;
    // The number is 2^32 - 10, which cut down to 32 bits would be -10 and pass for a status. It
    // must be checked at its full width before it is narrowed. The shell joins the error output to
    // the standard output so that both are compared.
    OBTestProcess::Result r =
        OBTestProcess::run({"/bin/sh", "-c", kHost + " --fault UploadFiles=4294967286 serve 2>&1"});
    // The whole output is compared, so the bad fault has to be reported before the host does or
    // prints anything else.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "arkivo-host: bad fault: UploadFiles=4294967286 (arkivo-host --help lists the usage)\n");
}

// Line breaks and terminal controls in what the agent sends (an answer's values, its content, drive
// paths, a progress of no known size) reach the output escaped: no forged line, no raw escape.
TEST_F(AHAnswer, WhatTheAgentSendsIsPrintedEscaped) {
    // A line break followed by what looks like a response line, then the terminal sequence that
    // clears the screen, then U+009B in UTF-8, a control that some terminals take as the start of
    // a sequence. It is put into each text the agent sends below.
    const std::string forged = "\n<- Response ErrorCode=0\x1b[2J\xc2\x9b";
    std::string text;
    ASSERT_EQ(TXCreateDirectory(connection, "odd" + forged, {}, &text), 0) << text;
    // The largest 64-bit value stands for a size that is not known and must be printed in words,
    // not as a number; the next call has a real size to compare with.
    TXSetProgress(connection, 99.6, UINT64_MAX);
    TXSetProgress(connection, 50, 1234);
    OBDictionary answer{{"MessageName", OBValue("Response")}, {"ErrorCode", OBValue(int64_t(7))},
                        {"ErrorDescription", OBValue("failed" + forged)}, {"Content", OBValue("one" + forged + "\ntwo")}};
    ASSERT_EQ(TXProcessMessage(connection, answer, &text), 0) << text;
    // The answer's ErrorCode is 7 and the host ends with 1. Waiting here also makes sure that the
    // output is complete before it is read.
    EXPECT_EQ(host->wait(), 1);

    std::string out = readFile(root.path() + "/host.out");
    // Neither the escape byte nor the two bytes of U+009B may appear anywhere in the output,
    // whichever of the texts they came with.
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos) << out;
    EXPECT_NE(out.find("\nprogress: 99.6% of an unknown size\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nprogress: 50.0% of 1234 bytes\n"), std::string::npos) << out;
    // The same text as it should be printed: the line break, the escape and U+009B are spelled out
    // in visible characters. The content check below drops the first two, the spelled-out line
    // break, because a content keeps its breaks as real ones.
    const std::string escaped = "\\n<- Response ErrorCode=0\\x1b[2J\\u009b";
    EXPECT_NE(out.find("\ndrive: CreateDirectory odd" + escaped + ": ok\n"), std::string::npos) << out;
    EXPECT_NE(out.find("ErrorDescription=\"failed" + escaped + "\""), std::string::npos) << out;
    // A content keeps its lines, each indented: none reads as a line of the session.
    EXPECT_NE(out.find("\n  one\n  " + escaped.substr(2) + "\n  two\n"), std::string::npos) << out;
    // Counts the lines that begin as a response does. The forged text holds that beginning in four
    // places, so more than one such line would mean that a break got through unescaped or that a
    // content line was not indented.
    size_t responses = 0;
    for (size_t at = out.find("\n<- "); at != std::string::npos; at = out.find("\n<- ", at + 1)) ++responses;
    EXPECT_EQ(responses, 1u) << out;
}
