/*
 * Builds a library and an annotation provider on store files in the given folder, then loads two
 * books and pumps until the load is over, so a test starts with a settled library. Devices with
 * different folders share no state through these files.
 */
#pragma once
// Tests: one device's library (two books, "B1" and "B2", from a source of its own) and annotation
// store, in store files of its own folder.

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <string>
#include <vector>

struct FLCloudSyncTestLibrary {
    explicit FLCloudSyncTestLibrary(const std::string& folder)
        : library(FLLibrary::makeWithPersistentStorePath(folder + "/FLLibrary.sqlite")),
          provider(DXAnnotationProvider::makeWithStorePath(folder + "/DXAnnotations.sqlite", nullptr)) {
        auto source = fltest::TSource::make("books", 10);
        source->add({source->record("B1", "The First Book"), source->record("B2", "The Second Book")});
        library->sortAndInitializeDataSources({source});
        bool done = false;
        library->reloadWithCompletion([&] { done = true; });
        // The completion and the end of processing are both required, since work may still be
        // running when the completion is called.
        OBTestPump::runUntil([&] { return done && !library->isProcessing(); });
        sources.push_back(source);
    }
    // Reads one attribute of a book within a read-only context and hands it out as a value; an
    // unknown book gives a null OBValue.
    OBValue assetValue(const std::string& book, const char* key) {
        OBValue v;
        library->performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
            if (auto asset = library->libraryAssetWithAssetID_inManagedObjectContext(book, context)) v = asset->valueForKey(key);
        });
        return v;
    }

    Ref<FLLibrary> library;
    Ref<DXAnnotationProvider> provider;
    std::vector<Ref<fltest::TSource>> sources;
};
