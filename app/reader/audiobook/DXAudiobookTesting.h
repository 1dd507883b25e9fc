/*
 * Gives each test a media library store to fill with books. The root member stands before SetUp
 * runs, SetUp then switches notifications to the in-process hub and takes the default library's
 * store, and TearDown switches the hub back. Tests call addBook to write the parts and get their
 * identifiers, then part to read one back.
 */
#pragma once
// A media library of the test's own (a temporary device root) and books made
// in it: parts with real files under the Media folder and their chapters.

#include "platform/core/OBDeviceRoot.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct DXAudiobookLibraryFixture : ::testing::Test {
    // Declared before store, so it is destroyed after it: the store's reference is dropped while
    // the root still exists.
    OBTemporaryDeviceRoot root;
    Ref<OBMediaLibraryStore> store;

    struct Part {
        std::string title;
        double duration = 0;
        std::vector<OBMediaLibraryStore::Chapter> chapters = {};
        std::string location = "";  // "" a file named after the title
        int64_t persistentID = 0;
        int64_t storePlaylistID = 0;
    };

    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        store = OBMediaLibrary::defaultMediaLibrary()->store();
        ASSERT_TRUE(store);
    }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }

    static OBMediaLibraryStore::Chapter titleChapter(std::string title, double start, double duration) {
        OBMediaLibraryStore::Chapter c;
        c.title = std::move(title);
        c.start = start;
        c.duration = duration;
        return c;
    }

    // The parts of one album, in track order; their persistent identifiers.
    std::vector<int64_t> addBook(const std::string& album, const std::vector<Part>& parts, const std::string& artist = "") {
        const std::string folder = "/var/mobile/Media/Purchases";
        std::filesystem::create_directories(OBDeviceRoot::hostPath(folder));
        std::vector<OBMediaLibraryStore::Item> items;
        for (size_t i = 0; i < parts.size(); ++i) {
            const Part& p = parts[i];
            OBMediaLibraryStore::Item item;
            item.persistentID = p.persistentID;
            item.title = p.title;
            item.duration = p.duration;
            item.trackNumber = int64_t(i + 1);
            item.trackCount = int64_t(parts.size());
            item.baseLocation = folder;
            // The default name comes from the position and the album: the second part of "Book" is
            // "part-2-Book.m4b". Only then is a file written; a location given by the test is
            // recorded as it stands, which allows a part whose file is absent.
            item.location = p.location.empty() ? "part-" + std::to_string(i + 1) + "-" + album + ".m4b" : p.location;
            if (p.location.empty()) std::ofstream(OBDeviceRoot::hostPath(folder) + "/" + item.location) << "audio";
            item.chapters = p.chapters;
            // Zero means no playlist identifier: the item's details stay untouched.
            if (p.storePlaylistID) item.details = OBDictionary{{"storePlaylistID", OBValue(p.storePlaylistID)}};
            items.push_back(std::move(item));
        }
        auto pids = store->addItemsToAlbum(album, artist, items, nullptr);
        return pids ? *pids : std::vector<int64_t>{};
    }

    // at(0) needs a match, so pass an identifier that addBook returned.
    OBMediaLibraryStore::Item part(int64_t pid) { return store->items({{"persistentID", {OBValue(pid)}}}, 0).at(0); }
};
