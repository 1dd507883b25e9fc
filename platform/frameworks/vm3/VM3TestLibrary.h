/*
 * Gives a test an in-process library on a temporary root, plus the steps to fill it. A test builds
 * track dictionaries with song and code, import archives them and runs them through the import
 * service, and the identifiers it returns open the tracks. Files made by mediaFile lie under the
 * same root.
 */
#pragma once
// The tests' library: a temporary device root and imports of track dictionaries by code.

#include "VM3DatabaseImport.h"
#include "VM3ImportService.h"
#include "VM3MediaLibrary.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct VM3TestLibrary : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<VM3MediaLibrary> library;

    void SetUp() override {
        // The setting is static and would outlive the test, so TearDown turns it off again.
        PSNotifyCenter::setUsesInProcessHub(inProcessHub());
        library = VM3MediaLibrary::sharedLibrary();
        // A fatal failure here makes the framework skip the test body, so tests use library
        // without checking it.
        ASSERT_TRUE(library);
    }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }
    virtual bool inProcessHub() const { return true; }

    static void code(OBDictionary& track, int64_t group, int64_t index, OBValue value) {
        track.set(VM3ImportTrackKey(VM3ImportPropertyCode(group, index)), std::move(value));
    }
    static OBData archive(const OBArray& tracks) {
        return OBKeyedArchiver::archivedDataWithRootObject(OBValue::dictionary({{"track_items", tracks}}));
    }
    // The import's persistent identifiers; empty when it failed.
    std::vector<int64_t> import(const OBArray& tracks, int64_t source = VM3ImportSourceStore, const OBData* data = nullptr) {
        // Given data replaces the archive of tracks, so a test can pass bytes of its own; the
        // playlist data is always empty.
        auto description = VM3DatabaseImport::initWithLibraryPath_trackData_playlistData(VM3MediaLibrary::sharedLibraryDatabasePath(),
                                                                                         data ? *data : archive(tracks), OBData());
        std::vector<int64_t> pids;
        // The handler fills pids by reference and the list is returned right after the call, so
        // this relies on the handler having run by then.
        VM3ImportService::sharedService()->performImport_fromSource_withProgressBlock_completionHandler(
            description.get(), source, nullptr, [&](bool ok, Ref<OBError>, const OBData& reply) {
                if (ok) pids = VM3ImportService::persistentIDsOfReply(reply).value_or(std::vector<int64_t>{});
            });
        return pids;
    }
    // A song with a title, an album and a store identifier.
    static OBValue song(const std::string& title, int64_t storeID, const std::string& album = "Album") {
        OBDictionary t;
        code(t, 0x01, 1, OBValue(int64_t(8)));
        code(t, 0x02, 1, OBValue(title));
        code(t, 0x0A, 4, OBValue(album));
        code(t, 0x06, 1, OBValue(storeID));
        return OBValue(t);
    }
    // A file under the device's Media folders, as a host path.
    std::string mediaFile(const std::string& relative, const std::string& content = "audio") {
        const std::string path = root.path() + "/var/mobile/Media/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the path is returned.
        std::ofstream(path) << content;
        return path;
    }
};
