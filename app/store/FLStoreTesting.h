#pragma once
// For the store front's tests: a real library on the test's device root whose
// store books come from one synthetic source, and the provider over it.

#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fltest {

struct StoreBook {
    StoreBook(std::string id, int64_t v = 0, int16_t st = FLAssetStateLocal, bool s = false, std::string p = {}, std::string series = {})
        : storeID(std::move(id)), version(v), state(st), sample(s), path(std::move(p)), seriesID(std::move(series)) {}
    std::string storeID;
    int64_t version = 0;  // 0: none
    int16_t state = FLAssetStateLocal;
    bool sample = false;
    std::string path;  // the book's folder, when it has one
    std::string seriesID;  // the series it belongs to, when it does
};

class StoreLibrary {
public:
    explicit StoreLibrary(const OBTemporaryDeviceRoot& root, const std::vector<StoreBook>& books) {
        for (size_t i = 0; i < books.size(); ++i) {
            const StoreBook& b = books[i];
            OBDictionary extra{{"storeID", OBValue(b.storeID)}, {"state", OBValue(b.state)}, {"sample", OBValue(b.sample)}};
            if (b.version) extra.set("versionNumber", OBValue(b.version));
            if (!b.path.empty()) extra.set("url", OBValue(OBURL::fileURLWithPath(b.path)->absoluteString()));
            if (!b.seriesID.empty()) extra.set("seriesID", OBValue(b.seriesID));
            _source->add({_source->record("asset-" + std::to_string(i), "Book " + b.storeID, extra)});
        }
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library/FLLibrary.sqlite");
        EXPECT_TRUE(library);
        library->sortAndInitializeDataSources({_source});
        bool done = false;
        library->reloadWithCompletion([&] { done = true; });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }));
        provider = FLLibraryAssetProvider::initWithLibrary(library.get());
    }

    Ref<FLLibrary> library;
    Ref<FLLibraryAssetProvider> provider;

private:
    Ref<TSource> _source = TSource::make("store", 10);
};

}  // namespace fltest
