/*
 * Builds a complete audiobook library for a test and takes it down again. SetUp() connects the
 * media library store, the data source and the default library. A test then writes books with
 * addBook() and calls settle(), because the library knows nothing of them until it has reloaded.
 * Only after that can assetIDOf(), opened() and addCollection() work on them. The waiting helpers
 * pump the main queue, so they belong on the main thread, while offMain() runs a call beside it.
 */
#pragma once
// For tests: a device root whose media library holds the audiobooks a test writes, the app's library over
// it (the media-library audiobooks source) as the default library, and the audiobook reader registered,
// so the car's tree is built from real stores.

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourceMediaLibrary.h"
#include "app/reader/audiobook/DXAudiobookPlugin.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

struct FLCarAudioLibraryFixture : ::testing::Test {
    // Declared first so that it is destroyed last: members go in reverse order, and the library
    // and store are released while the device root still exists.
    OBTemporaryDeviceRoot root;
    Ref<OBMediaLibraryStore> store;
    Ref<FLLibrary> library;
    Ref<FLLibraryDataSourceMediaLibrary> source;

    struct Part {
        double duration = 600;
        std::vector<std::pair<double, double>> chapters = {};  // title chapters: start, length
        double bookmark = 0;
        bool played = false;
        double accessed = 0;  // seconds since 2001, 0 never
    };

    void SetUp() override {
        // Comes before the store and library are created, so that notifications stay within the
        // process from the start; TearDown() switches it back.
        PSNotifyCenter::setUsesInProcessHub(true);
        DXAudiobookPlugin::registerWithSharedRegistry();
        store = OBMediaLibrary::defaultMediaLibrary()->store();
        // gtest doesn't run the test body after a fatal failure in SetUp(), so tests can use the
        // store without checking it.
        ASSERT_TRUE(store);
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        source = FLLibraryDataSourceMediaLibrary::audiobooksDataSource();
        source->setRank(kFLLibraryDataSourceMediaLibraryRank);
        library->sortAndInitializeDataSources({source});
        FLLibrary::setDefaultLibrary(library.get());
    }
    void TearDown() override {
        // Lets queued work finish while the default library is still set.
        OBTestPump::drain();
        FLLibrary::setDefaultLibrary(nullptr);
        PSNotifyCenter::setUsesInProcessHub(false);
    }

    // One audiobook of parts (files under the Media folder); the parts' persistent identifiers.
    std::vector<int64_t> addBook(const std::string& title, const std::vector<Part>& parts, const std::string& author = "Reader",
                                 const std::string& genre = "") {
        const std::string folder = "/var/mobile/Media/Purchases";
        std::filesystem::create_directories(OBDeviceRoot::hostPath(folder));
        std::vector<OBMediaLibraryStore::Item> items;
        for (size_t i = 0; i < parts.size(); ++i) {
            OBMediaLibraryStore::Item item;
            // Parts are numbered from 1. A book called Tale with two parts gets the titles "Tale -
            // Part 1" and "Tale - Part 2" and the files Tale-1.m4b and Tale-2.m4b, so the title
            // must be usable as a file name.
            item.title = title + " - Part " + std::to_string(i + 1);
            item.duration = parts[i].duration;
            item.trackNumber = int64_t(i + 1);
            item.trackCount = int64_t(parts.size());
            item.baseLocation = folder;
            item.location = title + "-" + std::to_string(i + 1) + ".m4b";
            item.bookmarkTime = parts[i].bookmark;
            item.hasBeenPlayed = parts[i].played;
            item.dateAccessed = parts[i].accessed;
            if (!genre.empty()) item.details = OBDictionary{{"genre", OBValue(genre)}};
            for (auto [start, length] : parts[i].chapters) {
                OBMediaLibraryStore::Chapter c;
                // The start is cut to whole seconds in the title: a chapter at 90.5 is called
                // "chapter at 90", while its start keeps the fraction.
                c.title = title + " chapter at " + std::to_string(int(start));
                c.start = start;
                c.duration = length;
                item.chapters.push_back(c);
            }
            // Puts a file at the item's location, so the path exists; its content is a
            // placeholder, and durations and chapters come from the item alone.
            std::ofstream(OBDeviceRoot::hostPath(folder + "/" + item.location)) << "audio";
            items.push_back(std::move(item));
        }
        auto pids = store->addItemsToAlbum(title, author, items, nullptr);
        EXPECT_TRUE(pids);
        // A failed insert is recorded as a test failure and gives an empty list, so check the size
        // before indexing.
        return pids.value_or(std::vector<int64_t>{});
    }
    // The library takes in what the media library holds.
    void settle() {
        bool fetched = false;
        library->reloadWithCompletion([&] { fetched = true; });
        // Both conditions are needed, since the completion alone doesn't show that the library has
        // stopped processing.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched && !library->isProcessing(); }, 30));
    }
    std::string assetIDOf(const std::string& title) {
        // The first asset with the title wins, so tests should give their books distinct titles.
        // An unknown title gives an empty id, which opened() treats as a failure.
        for (const auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            if (a->title() == title) return a->assetID();
        return {};
    }
    // A book opened at the time (seconds since 2001), saved as the library's worker saves it.
    void opened(const std::string& title, double when) {
        const std::string id = assetIDOf(title);
        ASSERT_FALSE(id.empty()) << title;
        bool done = false;
        library->performNamed_workerQueueBlock("updateLibraryAssetLastOpenDate", [&](OBManagedObjectContext* context) {
            if (Ref<FLLibraryAsset> asset = library->libraryAssetWithAssetID_inManagedObjectContext(id, context))
                asset->setValue_forKey(OBValue(OBDate::withTimeIntervalSinceReferenceDate(when)), "lastOpenDate");
            // Set even when the asset isn't found, so the wait below ends in either case.
            done = true;
        });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
    }
    // A user collection of the books, saved.
    void addCollection(const std::string& id, const std::string& title, const std::vector<std::string>& assetIDs) {
        FLCollectionController* collections = library->collectionController();
        ASSERT_TRUE(collections);
        collections->insertNewCollectionWithCollectionID_title(id, title);
        // With no ids the collection is still created and stays empty.
        if (!assetIDs.empty()) collections->addAssetIDs_toCollectionID(assetIDs, id);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); }, 30));
    }
    // Runs the call on a thread of its own (as the car's requests come) while the main queue turns.
    template <class F>
    static void offMain(F call) {
        // Atomic because the new thread writes it while the main thread polls it.
        std::atomic<bool> done{false};
        std::thread t([&] {
            call();
            done = true;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done.load(); }, 30));
        // The thread uses call and done by reference, so it must end before this function returns.
        // The join waits for that even after the pump has given up, so a call that never returns
        // blocks here.
        t.join();
    }
};
