#pragma once
// Shared by the services' tests: a real library over a temporary store in a temporary device root,
// fed by one synthetic source, with helpers to read and write what the services keep on its assets.

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace servicestest {

struct LibraryFixture {
    OBTemporaryDeviceRoot root;
    Ref<fltest::TSource> source;
    Ref<FLLibrary> library;

    explicit LibraryFixture(Ref<fltest::TSource> given = nullptr)
        : source(given ? given : fltest::TSource::make("com.orivane.test.source", 10)) {
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library/FLLibrary.sqlite");
        library->sortAndInitializeDataSources({source});
    }
    ~LibraryFixture() { settle(); }

    // Books of the source ("assetID", "title" and more fields), fetched into the library.
    void add(const std::vector<std::pair<std::string, OBDictionary>>& books) {
        std::vector<Ref<fltest::TRecord>> records;
        for (const auto& [id, fields] : books) records.push_back(source->record(id, fields["title"].string(), fields));
        source->add(records);
        bool done = false;
        library->reloadWithCompletion([&] { done = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }));
    }
    void remove(const std::string& id) {
        FLAssetArray gone;
        {
            std::lock_guard hold(source->mutex);
            for (auto it = source->records.begin(); it != source->records.end(); ++it)
                if ((*it)->assetID() == id) {
                    gone.push_back(*it);
                    source->records.erase(it);
                    break;
                }
        }
        library->libraryDataSource_removedAssets(source.get(), gone);
        settle();
    }
    void settle() { ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing(); })); }
    // Sets values of a book in the worker context and saves.
    void set(const std::string& id, const OBDictionary& values) {
        library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
            Ref<FLLibraryAsset> asset = library->libraryAssetWithAssetID_inManagedObjectContext(id, context);
            ASSERT_TRUE(asset) << id;
            for (const auto& [key, value] : values) asset->setValue_forKey(value, key);
        });
        settle();
    }
    // A new context on the library's store, as the services make theirs.
    Ref<OBManagedObjectContext> freshContext() const {
        Ref<OBManagedObjectContext> context = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
        context->setPersistentStoreCoordinator(library->persistentStoreCoordinator());
        return context;
    }
    // A book's stored value, read afresh.
    OBValue value(const std::string& id, const std::string& key) const {
        Ref<OBManagedObjectContext> context = freshContext();
        Ref<FLLibraryAsset> asset = library->libraryAssetWithAssetID_inManagedObjectContext(id, context.get());
        return asset ? asset->valueForKey(key) : OBValue();
    }
};

}  // namespace servicestest
