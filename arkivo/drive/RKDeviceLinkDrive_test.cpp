/*
 * Runs the device-side drive against a test host that serves a real folder over a connection, and
 * checks both ends: results and errors from the drive, files in the host's folder, and the text
 * the host prints. In the transfer tests, file contents travel through handles from a factory
 * given in the options; the plain one counts opens, the block one limits the sizes of reads and
 * writes. Faults and probes are fixed by the host's arguments when it is made, so a test chooses
 * them before it builds the drive. Tests that read the host's output call finish first.
 */
#include "arkivo/drive/RKDeviceLinkDrive.h"

#include "arkivo/drive/RKDeviceLinkDriveContext.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "arkivo/files/RKBasicFileHandle.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

// Opens plain handles, as a backup of unencrypted files does.
class TPlainFactory : public OBObject, public RKFileHandleFactory {
public:
    Ref<RKFileHandle> fileHandleWithPath_flags_mode_error(const std::string& path, int flags, uint16_t mode,
                                                          Ref<OBError>* error) override {
        ++opens;
        return RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(path, flags, mode, error);
    }
    int opens = 0;
};

// Behaves as an encrypted handle does: reads only whole 16-byte blocks (and fails for
// less than one), and takes at most 7 bytes of each write.
class TBlockHandle : public RKFileHandle {
public:
    explicit TBlockHandle(Ref<RKFileHandle> inner) : _inner(std::move(inner)) {}
    std::string path() const override { return _inner->path(); }
    int fd() const override { return _inner->fd(); }
    bool statWithBuffer_error(struct stat* st, Ref<OBError>* e) override { return _inner->statWithBuffer_error(st, e); }
    int64_t readWithBytes_length_error(void* b, uint64_t n, Ref<OBError>* e) override {
        // The comma drops obSetError's own result and returns -1, the failure value of a read.
        if (n < 16) return obSetError(e, RKError::errorWithCode_format(100, "Buffer too small")), -1;
        // Rounds down to whole blocks, so a request for 40 bytes reads at most 32. Reading less
        // than asked is not an error here, and a short tail at the end of the file still comes
        // through.
        return _inner->readWithBytes_length_error(b, n / 16 * 16, e);
    }
    int64_t writeWithBytes_length_error(const void* b, uint64_t n, Ref<OBError>* e) override {
        // A 16-byte write takes at most 7 bytes, so the caller must come back with the remaining
        // 9, which need two more writes.
        return _inner->writeWithBytes_length_error(b, std::min<uint64_t>(n, 7), e);
    }
    bool closeWithError(Ref<OBError>* e) override { return _inner->closeWithError(e); }

private:
    Ref<RKFileHandle> _inner;
};

class TBlockFactory : public OBObject, public RKFileHandleFactory {
public:
    Ref<RKFileHandle> fileHandleWithPath_flags_mode_error(const std::string& path, int flags, uint16_t mode,
                                                          Ref<OBError>* error) override {
        Ref<RKFileHandle> inner = RKBasicFileHandle::basicFileHandleWithPath_flags_mode_error(path, flags, mode, error);
        return inner ? adopt(new TBlockHandle(inner)) : nullptr;
    }
};

void registerTestClasses() {
    // The static runs its initialiser once per process, so tests can call this in any order. The
    // adopts entries are what let an object pass as a file-handle factory; the drive's context
    // does not take an object whose class lacks one.
    static bool once = [] {
        OBRegistry::shared().def<TPlainFactory, OBObject>("TPlainFactory").factory(nullptr).adopts("RKFileHandleFactory");
        OBRegistry::shared().def<TBlockFactory, OBObject>("TBlockFactory").factory(nullptr).adopts("RKFileHandleFactory");
        OBRegistry::shared().def<TBlockHandle, RKFileHandle>("TBlockHandle").factory(nullptr);
        return true;
    }();
    (void)once;
}

// Takes a path as the device sees it, creates the parent folders and writes the file at the
// matching place on the host, whose path it returns. The parent is everything before the last
// slash.
std::string writeDeviceFile(const std::string& devicePath, std::string_view contents) {
    std::string host = OBDeviceRoot::hostPath(devicePath);
    OBFileManager::defaultManager()->createDirectoryAtPath(host.substr(0, host.find_last_of('/')), true);
    OBData::fromString(contents).writeToFile_atomically(host, false);
    return host;
}

std::string readFile(const std::string& hostPath) {
    std::optional<OBData> d = OBData::dataWithContentsOfFile(hostPath);
    // A missing file gives a marker text instead of an empty string, so a comparison with the
    // contents of an empty file still fails when nothing was written.
    return d ? d->toString() : "(missing)";
}

std::string patterned(size_t size) {
    std::string s(size, 0);
    // Steps of 7 through 26 letters give A, H, O, V, C and so on, and visit each letter once
    // before repeating, since 7 and 26 share no factor. A lost or repeated piece of 7 or 16 bytes
    // therefore shifts the pattern visibly; a shift by a multiple of 26 would not show.
    for (size_t i = 0; i < size; ++i) s[i] = char('A' + (i * 7) % 26);
    return s;
}

OBDictionary withFactory(Ref<OBObject> factory) {
    return OBDictionary{{std::string(RKDriveOptionFileHandleFactory), OBValue(factory)}};
}

// Results are keyed by each item's source path: the device path for uploads, the drive path for
// downloads.
Ref<OBError> itemError(const OBDictionary& results, const std::string& path) {
    return results[path].objectAs<OBError>();
}

}  // namespace

TEST(RKDeviceLinkDrive, EveryOperationReachesTheHostsFolder) {
    registerTestClasses();
    OBTemporaryDeviceRoot root;
    RKDriveTestHost host;
    auto drive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
    auto factory = adopt(new TPlainFactory);
    OBDictionary options = withFactory(factory);
    writeDeviceFile("/var/mobile/one.txt", "one");
    writeDeviceFile("/var/mobile/two.txt", patterned(200000));
    Ref<OBError> error;

    ASSERT_TRUE(drive->createDirectoryAtPath_options_error("B/Snapshot", {}, &error)) << error->description();
    EXPECT_TRUE(drive->uploadFileAtPath_toPath_options_error("/var/mobile/one.txt", "B/one", options, &error));
    OBDictionary results;
    EXPECT_TRUE(drive->uploadFilesAtPaths_options_results_error(
        {{"/var/mobile/two.txt", OBValue("B/Snapshot/two")}, {"/var/mobile/one.txt", OBValue("B/Snapshot/one")}},
        options, &results, &error));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(readFile(host.drivePath("B/one")), "one");
    EXPECT_EQ(readFile(host.drivePath("B/Snapshot/two")), patterned(200000));
    // One open for the single upload and two for the batch. The check comes before the downloads,
    // which are given the same factory.
    EXPECT_EQ(factory->opens, 3);

    std::optional<OBDictionary> listing = drive->contentsOfDirectoryAtPath_options_error("B", {}, &error);
    ASSERT_TRUE(listing);
    EXPECT_EQ((*listing)["Snapshot"][OBFileType].string(), OBFileTypeDirectory);
    EXPECT_EQ((*listing)["one"][OBFileType].string(), OBFileTypeRegular);
    EXPECT_EQ((*listing)["one"][OBFileSize].longLongValue(), 3);
    EXPECT_TRUE((*listing)["one"][OBFileModificationDate].isDate());
    uint64_t count = 0, size = 0;
    EXPECT_TRUE(drive->usageOfDirectoryAtPath_count_size_options_error("B", &count, &size, {}, &error));
    // Only files count: B/one, B/Snapshot/one and B/Snapshot/two. The Snapshot folder itself adds
    // nothing to the count or the size.
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(size, 3u + 3u + 200000u);

    // Each step uses the name the last one left, so the final read of B/moved2 vouches for the
    // copy and both kinds of move.
    EXPECT_TRUE(drive->copyItemAtPath_toPath_options_error("B/one", "B/copy", {}, &error));
    EXPECT_TRUE(drive->moveItemAtPath_toPath_options_error("B/copy", "B/moved", {}, &error));
    EXPECT_TRUE(drive->moveItemsAtPaths_options_results_error({{"B/moved", OBValue("B/moved2")}}, {}, &results, &error));
    EXPECT_EQ(readFile(host.drivePath("B/moved2")), "one");

    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var/mobile/restored"), true);
    EXPECT_TRUE(drive->downloadFileAtPath_toPath_options_error("B/Snapshot/two", "/var/mobile/restored/two", options,
                                                               &error));
    EXPECT_TRUE(drive->downloadFilesAtPaths_options_results_error({{"B/moved2", OBValue("/var/mobile/restored/m")}},
                                                                  options, &results, &error));
    EXPECT_EQ(readFile(OBDeviceRoot::hostPath("/var/mobile/restored/two")), patterned(200000));
    EXPECT_EQ(readFile(OBDeviceRoot::hostPath("/var/mobile/restored/m")), "one");

    EXPECT_TRUE(drive->removeItemAtPath_options_error("B/moved2", {}, &error));
    // B/Snapshot still holds two files, so removing it must take its contents as well.
    EXPECT_TRUE(drive->removeItemsAtPaths_options_results_error({OBValue("B/one"), OBValue("B/Snapshot")}, {}, &results,
                                                                &error));
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(host.drivePath("B/Snapshot")));
    uint64_t freeBytes = 0;
    EXPECT_TRUE(drive->freeSpace_error(&freeBytes, &error));
    EXPECT_GT(freeBytes, 0u);
    drive->progressUpdatedWithPercentage_size(50, 1234);

    EXPECT_EQ(host.finish(), 0);
    std::string out = host.output();
    EXPECT_NE(out.find("drive: UploadFiles (2 items): ok"), std::string::npos) << out;
    EXPECT_NE(out.find("progress: 50.0% of 1234 bytes"), std::string::npos) << out;
    EXPECT_NE(out.find("device disconnected: Session complete"), std::string::npos) << out;
}

// Folders listed together, more than the link carries ahead at once: each answers what listing it alone
// answers, a missing one its own "not found", in the paths' order; a call of one step follows as before.
TEST(RKDeviceLinkDrive, FoldersListedTogetherAnswerEachAsAlone) {
    registerTestClasses();
    OBTemporaryDeviceRoot root;
    RKDriveTestHost host;
    auto drive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
    Ref<OBError> error;
    std::vector<std::string> paths;
    // B/5 is created like the rest, but its place in the list goes to a path that does not exist.
    // The failure thus sits in the middle, where it would show if it stopped or shifted the
    // answers after it.
    for (int i = 0; i < 11; ++i) {
        std::string folder = "B/" + std::to_string(i);
        ASSERT_TRUE(drive->createDirectoryAtPath_options_error(folder + "/sub", {}, &error)) << error->description();
        // The file in folder i is i bytes long, from empty to 10 bytes, so a listing that lands in
        // the wrong place is caught by its size.
        ASSERT_TRUE(drive->uploadData_toPath_options_error(OBData::fromString(std::string(size_t(i), 'x')), folder + "/f", {},
                                                           &error));
        paths.push_back(i == 5 ? "B/missing" : folder);
    }
    std::vector<RKDrive::Listing> listings = drive->contentsOfDirectoriesAtPaths_options(paths, {});
    ASSERT_EQ(listings.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        Ref<OBError> alone;
        std::optional<OBDictionary> expected = drive->contentsOfDirectoryAtPath_options_error(paths[i], {}, &alone);
        ASSERT_EQ(listings[i].contents.has_value(), expected.has_value()) << paths[i];
        if (!expected) {
            ASSERT_TRUE(listings[i].error) << paths[i];
            EXPECT_EQ(listings[i].error->code(), RKErrorCodeNotFound);
            EXPECT_EQ(listings[i].error->code(), alone->code());
            continue;
        }
        EXPECT_EQ(*listings[i].contents, *expected) << paths[i];
        EXPECT_EQ((*listings[i].contents)["f"][OBFileSize].longLongValue(), (long long)i);
        EXPECT_EQ((*listings[i].contents)["sub"][OBFileType].string(), OBFileTypeDirectory);
    }
    EXPECT_TRUE(drive->contentsOfDirectoriesAtPaths_options({}, {}).empty());
}

TEST(RKDeviceLinkDrive, DataAndPropertyListsTravelThroughTemporaryDeviceFiles) {
    OBTemporaryDeviceRoot root;
    RKDriveTestHost host;
    auto drive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
    Ref<OBError> error;
    OBValue plist(OBDictionary{{"Version", OBValue("3.0")}, {"IsFullBackup", OBValue(true)}});
    ASSERT_TRUE(drive->createDirectoryAtPath_options_error("B", {}, &error));
    ASSERT_TRUE(drive->uploadPropertyList_toPath_options_error(plist, "B/Status.plist", {}, &error));
    EXPECT_EQ(drive->propertyListAtPath_options_error("B/Status.plist", {}, &error), plist);
    // Both settings must return data; which way the file was opened shows only in the log, so each
    // pass has its own capture.
    for (bool mapped : {false, true}) {
        OBLogCapture log;
        std::optional<OBData> data = drive->dataAtPath_options_error(
            "B/Status.plist", {{std::string(RKDriveOptionMemoryMapped), OBValue(mapped)}}, &error);
        ASSERT_TRUE(data);
        EXPECT_TRUE(log.contains(mapped ? "Opening file mapped at '" : "Opening file unmapped at '"));
    }
    EXPECT_TRUE(OBFileManager::defaultManager()->contentsOfDirectoryAtPath(
                    OBDeviceRoot::hostPath("/var/tmp/com.orivane.Rekeep")).empty())
        << "temporary files are removed";

    // The upload takes bytes of any form; it is reading them back as a property list that fails.
    // The error names the drive path B/bad and not a temporary device file.
    ASSERT_TRUE(drive->uploadData_toPath_options_error(OBData::fromString("not a plist"), "B/bad", {}, &error));
    EXPECT_TRUE(drive->propertyListAtPath_options_error("B/bad", {}, &error).isNull());
    EXPECT_EQ(error->code(), 11);
    EXPECT_EQ(error->userInfo()[OBFilePathErrorKey].string(), "B/bad");
    EXPECT_FALSE(drive->dataAtPath_options_error("B/missing", {}, &error));
    EXPECT_EQ(error->code(), 4);
    // A null value has no form in a property list, so this fails in serialising, with code 10, and
    // not with a status from the host.
    OBValue unserializable(OBDictionary{{"Null", OBValue()}});
    EXPECT_FALSE(drive->uploadPropertyList_toPath_options_error(unserializable, "B/x", {}, &error));
    EXPECT_EQ(error->code(), 10);
    EXPECT_NE(error->localizedDescription().find("Error serializing property list: "), std::string::npos);
}

TEST(RKDeviceLinkDrive, HostStatusesBecomeTheFrameworksCodes) {
    OBTemporaryDeviceRoot root;
    struct Case {
        int status;
        int64_t code;
    };
    // Pairs a host status with the framework code expected for it. The sign matters: -15 has a
    // code of its own, 105, while 15 falls to the general 100, as do 1 and -99.
    const Case cases[] = {{-1, 1},   {-2, 21},  {-3, 100}, {-4, 100},  {-5, 100}, {-6, 4},   {-7, 3},
                          {-8, 5},   {-9, 6},   {-10, 7},  {-11, 100}, {-12, 100}, {-13, 2},  {-14, 100},
                          {-15, 105}, {-16, 100}, {-99, 100}, {1, 100},  {15, 100}};
    std::vector<std::string> args;
    // Builds one rule per status, such as --fault-path s-6=-6, which makes the path s-6 answer -6.
    // One host then serves all cases, and the path picks the case.
    for (const Case& c : cases) args.insert(args.end(), {"--fault-path", "s" + std::to_string(c.status) + "=" + std::to_string(c.status)});
    RKDriveTestHost host(args);
    auto drive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
    for (const Case& c : cases) {
        OBLogCapture log;
        std::string path = "s" + std::to_string(c.status);
        Ref<OBError> error;
        EXPECT_FALSE(drive->createDirectoryAtPath_options_error(path, {}, &error)) << c.status;
        ASSERT_TRUE(error) << c.status;
        EXPECT_EQ(error->domain(), RKErrorDomain);
        EXPECT_EQ(error->code(), c.code) << c.status;
        // The rule gives no text after the status, so the host supplies this wording; a text after
        // a colon would replace it.
        EXPECT_EQ(error->localizedDescription(), "Injected fault " + std::to_string(c.status) + " for " + path);
        EXPECT_EQ(error->userInfo()[OBFilePathErrorKey].string(), path);
        // Code 100 usually means the status had no code, and the log then says so. Status -11 also
        // gives 100 but without that log line, so it has to be told apart here.
        bool unmapped = c.code == 100 && c.status != -11;
        EXPECT_EQ(log.contains("No code for DeviceLink error: " + std::to_string(c.status)), unmapped) << c.status;
    }
    EXPECT_EQ(RKDeviceLinkDrive::mapStatus(0), 0);
}

TEST(RKDeviceLinkDrive, FailedItemsComeBackOneByOne) {
    registerTestClasses();
    OBTemporaryDeviceRoot root;
    RKDriveTestHost host({"--fault-path", "/var/mobile/bad.txt=-6:gone missing", "--fault-path", "B/x=-10"});
    auto drive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
    OBDictionary options = withFactory(adopt(new TPlainFactory));
    writeDeviceFile("/var/mobile/good.txt", "good");
    writeDeviceFile("/var/mobile/bad.txt", "bad");
    Ref<OBError> error;
    ASSERT_TRUE(drive->createDirectoryAtPath_options_error("B", {}, &error));

    OBDictionary results;
    EXPECT_FALSE(drive->uploadFilesAtPaths_options_results_error(
        {{"/var/mobile/good.txt", OBValue("B/good")}, {"/var/mobile/bad.txt", OBValue("B/bad")}}, options, &results,
        &error));
    // The call as a whole answers code 2, and the cause of each failure is in the results. The
    // good item is still transferred and has no entry.
    EXPECT_EQ(error->code(), 2);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(itemError(results, "/var/mobile/bad.txt")->code(), 4);
    EXPECT_EQ(itemError(results, "/var/mobile/bad.txt")->localizedDescription(), "gone missing");
    EXPECT_EQ(readFile(host.drivePath("B/good")), "good");

    // Through the framework's single-from-many road the caller sees the item's own error.
    EXPECT_FALSE(drive->RKDrive::uploadFileAtPath_toPath_options_error("/var/mobile/bad.txt", "B/bad", options, &error));
    EXPECT_EQ(error->code(), 4);
    EXPECT_EQ(error->localizedDescription(), "gone missing");
    // The RKDrive:: qualifier turns off virtual dispatch, so the base class's version runs and not
    // the override. Host status -10 of the one item arrives as code 7, not as the batch's 2.
    EXPECT_FALSE(drive->RKDrive::removeItemAtPath_options_error("B/x", {}, &error));
    EXPECT_EQ(error->code(), 7);
    // The host's own single request keeps the host's status.
    EXPECT_FALSE(drive->removeItemAtPath_options_error("B/x", {}, &error));
    EXPECT_EQ(error->code(), 7);

    // Real failures of the folder are items too: a missing drive file.
    EXPECT_FALSE(drive->downloadFilesAtPaths_options_results_error({{"B/none", OBValue("/var/mobile/none")}}, options,
                                                                   &results, &error));
    EXPECT_EQ(itemError(results, "B/none")->code(), 4);

    // The host keeps the agent inside its folder.
    EXPECT_FALSE(drive->createDirectoryAtPath_options_error("../escaped", {}, &error));
    EXPECT_EQ(error->code(), 21);
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(host.driveFolder + "/../escaped"));

    // Empty sets are answered without asking the host.
    EXPECT_TRUE(drive->moveItemsAtPaths_options_results_error({}, {}, &results, &error));
    EXPECT_TRUE(drive->removeItemsAtPaths_options_results_error({}, {}, &results, &error));
    host.finish();
    std::string out = host.output();
    EXPECT_EQ(out.find("drive: MoveItems"), std::string::npos) << out;
}

TEST(RKDeviceLinkDrive, EveryCallOfTheHostAnswersAChosenStatus) {
    OBTemporaryDeviceRoot root;
    RKDriveTestHost host({"--fault", "*=-15:drive full"});
    auto drive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
    Ref<OBError> error;
    OBDictionary results;
    uint64_t n = 0;
    // The calls share error, results and n by reference, so they must run one at a time. The
    // device file /x is not written: each call is expected to fail with the host's status, not for
    // want of the file.
    std::vector<std::function<bool()>> calls = {
        [&] { return drive->createDirectoryAtPath_options_error("a", {}, &error); },
        [&] { return drive->contentsOfDirectoryAtPath_options_error("a", {}, &error).has_value(); },
        [&] { return drive->copyItemAtPath_toPath_options_error("a", "b", {}, &error); },
        [&] { return drive->uploadFileAtPath_toPath_options_error("/x", "a", {}, &error); },
        [&] { return drive->uploadFilesAtPaths_options_results_error({{"/x", OBValue("a")}}, {}, &results, &error); },
        [&] { return drive->downloadFileAtPath_toPath_options_error("a", "/x", {}, &error); },
        [&] { return drive->downloadFilesAtPaths_options_results_error({{"a", OBValue("/x")}}, {}, &results, &error); },
        [&] { return drive->moveItemAtPath_toPath_options_error("a", "b", {}, &error); },
        [&] { return drive->moveItemsAtPaths_options_results_error({{"a", OBValue("b")}}, {}, &results, &error); },
        [&] { return drive->removeItemAtPath_options_error("a", {}, &error); },
        [&] { return drive->removeItemsAtPaths_options_results_error({OBValue("a")}, {}, &results, &error); },
        [&] { return drive->freeSpace_error(&n, &error); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        // Cleared so that the error of the previous call cannot pass for this one's.
        error = nullptr;
        EXPECT_FALSE(calls[i]()) << i;
        ASSERT_TRUE(error) << i;
        EXPECT_EQ(error->code(), 105) << i;
        EXPECT_EQ(error->localizedDescription(), "drive full") << i;
    }
}

TEST(RKDeviceLinkDrive, EncryptedStyleHandlesGetWholeBlocksAndShortWritesAreOfferedAgain) {
    registerTestClasses();
    OBTemporaryDeviceRoot root;
    RKDriveTestHost host;
    auto drive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
    OBDictionary options = withFactory(adopt(new TBlockFactory));
    Ref<OBError> error;
    // The sizes sit around the 16-byte block: empty, below, exact and one over, then 10003, which
    // is 625 blocks and 3 bytes. With at most 7 bytes taken per write, 17 bytes need three writes
    // and 10003 need 1429.
    for (size_t size : {0, 1, 15, 16, 17, 10003}) {
        std::string name = "f" + std::to_string(size);
        writeDeviceFile("/var/mobile/" + name, patterned(size));
        // The upload reads through the block handle, so even a 1-byte file must be asked for with
        // room for 16.
        ASSERT_TRUE(drive->uploadFileAtPath_toPath_options_error("/var/mobile/" + name, name, options, &error))
            << size << ": " << RKError::descriptionForError(error.get());
        // The download writes through it, so a caller that ignored the returned count would lose
        // bytes after the first 7.
        ASSERT_TRUE(drive->downloadFileAtPath_toPath_options_error(name, "/var/mobile/" + name + ".back", options, &error))
            << size << ": " << RKError::descriptionForError(error.get());
        EXPECT_EQ(readFile(OBDeviceRoot::hostPath("/var/mobile/" + name + ".back")), patterned(size)) << size;
    }
}

TEST(RKDeviceLinkDrive, TheHostCannotOpenDeviceFilesTheRequestDoesNotName) {
    registerTestClasses();
    OBTemporaryDeviceRoot root;
    // mkdtemp fills in the X characters in place, so this must be a writable array and not a
    // literal. The folder lies outside the temporary device root.
    char outsidePattern[] = "/tmp/vyn-outside-XXXXXX";
    std::string outside = ::mkdtemp(outsidePattern);
    OBData::fromString("secret").writeToFile_atomically(outside + "/secret", false);
    writeDeviceFile("/var/mobile/private.txt", "private");
    writeDeviceFile("/var/mobile/sent.txt", "sent");
    // Four probes: a device file the request does not name, a path outside the root for writing,
    // the same file reached through .. steps, and the upload's own source for writing. substr(1)
    // drops the leading slash so that the pieces join with a single one.
    RKDriveTestHost host({"--probe-open", "/var/mobile/private.txt:r", "--probe-open", outside + "/secret:w",
                          "--probe-open", "/var/mobile/../../" + outside.substr(1) + "/secret:r", "--probe-open",
                          "/var/mobile/sent.txt:w"});
    auto drive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(host.connection);
    Ref<OBError> error;
    ASSERT_TRUE(drive->uploadFileAtPath_toPath_options_error("/var/mobile/sent.txt", "sent",
                                                             withFactory(adopt(new TPlainFactory)), &error));
    host.finish();
    std::string out = host.output();
    EXPECT_EQ(out.find("allowed"), std::string::npos) << out;
    EXPECT_NE(out.find("probe: open /var/mobile/private.txt for reading: refused, Permission denied"), std::string::npos)
        << out;
    EXPECT_NE(out.find("probe: open /var/mobile/sent.txt for writing: refused"), std::string::npos) << out;
    // The contents are compared because an open for writing could already have emptied the file.
    EXPECT_EQ(readFile(outside + "/secret"), "secret");
    EXPECT_EQ(readFile(host.drivePath("sent")), "sent");
    OBFileManager::defaultManager()->removeItemAtPath(outside);
}

TEST(RKDeviceLinkDrive, OnlyTheFileHandleFactoryReachesTheHostLink) {
    registerTestClasses();
    Ref<OBObject> factory = adopt(new TPlainFactory);
    RKDeviceLinkOptions mapped = RKDeviceLinkDrive::mapOptions(
        {{"FileHandleFactory", OBValue(factory)}, {"MemoryMapped", OBValue(true)}, {"Password", OBValue("x")}});
    // Of three options one entry remains: the factory is replaced by the callback record, and the
    // others are not passed on.
    ASSERT_EQ(mapped.dictionary.size(), 1u);
    ASSERT_TRUE(mapped.context);
    // The record travels as an integer holding its address. It is a member of the context, so the
    // number is good only while the context lives; the caller must keep the context returned
    // beside the dictionary until the host link is done with it.
    EXPECT_EQ(mapped.dictionary[TXDeviceIOCallbacksKey].unsignedLongLongValue(),
              uint64_t(uintptr_t(mapped.context->callbacks())));
    EXPECT_TRUE(RKDeviceLinkDrive::mapOptions({{"MemoryMapped", OBValue(true)}}).dictionary.empty());
    EXPECT_TRUE(RKDeviceLinkDrive::mapOptions({{"FileHandleFactory", OBValue("not a factory")}}).dictionary.empty());

    OBDictionary attributes = RKDeviceLinkDrive::mapAttributes({{"TXFileType", OBValue("TXFileTypeSymbolicLink")},
                                                                {"TXFileSize", OBValue(9)},
                                                                {"TXFileOwner", OBValue(501)}});
    EXPECT_EQ(attributes.size(), 2u);
    // A symbolic link becomes the unknown type here, and the owner is dropped, which leaves two
    // attributes.
    EXPECT_EQ(attributes[OBFileType].string(), OBFileTypeUnknown);
    EXPECT_EQ(attributes[OBFileSize].intValue(), 9);
    OBDictionary results = RKDeviceLinkDrive::mapResults({{"p", OBValue(OBDictionary{{"TXFileErrorCode", OBValue(-7)}})}});
    EXPECT_EQ(itemError(results, "p")->code(), 3);
    EXPECT_TRUE(itemError(results, "p")->userInfo()[OBLocalizedDescriptionKey].isString());
    EXPECT_EQ(itemError(results, "p")->userInfo()[OBLocalizedDescriptionKey].string(), "");
}
