/*
 * Feeds the library to the device's search index in one pass, then hands the identifiers the store
 * holds back to the indexer so that items of lost books can go. Both steps end in completions that
 * set atomic flags, and the pump runs until a flag is set or the limit passes.
 */
#include "FoliansLibraryIndex.h"

#include "app/library/services/FLLibraryIndexer.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/searchindex/PSSearchIndexStore.h"

#include <atomic>
#include <iostream>

namespace {

constexpr const char* kApp = "com.orivane.folians";
constexpr const char* kIndexName = "Library";
constexpr double kLongestWait = 300;

bool wait(const std::atomic<bool>& done) { return OBTestPump::runUntil([&] { return done.load(); }, kLongestWait); }

}  // namespace

int foliansLibraryIndex(FLLibrary* library) {
    if (!PSSearchIndex::isIndexingAvailable()) {
        std::cerr << "folians-library 1: indexing is turned off on this device\n";
        return 1;
    }
    Ref<OBError> error;
    Ref<PSSearchIndexStore> store = PSSearchIndexStore::open(PSSearchIndexStore::defaultPath(), &error);
    if (!store) {
        std::cerr << (error ? error->domain() + " " + std::to_string(error->code()) + ": " + error->description()
                            : std::string("folians-library 1: no search index"))
                  << "\n";
        return 1;
    }
    Ref<FLLibraryIndexer> indexer =
        FLLibraryIndexer::makeWithLibrary_index(library, PSSearchIndex::initWithName_bundleIdentifier(kIndexName, kApp));
    std::atomic<bool> indexed{false};
    indexer->continueIndexingWithCompletion([&] { indexed = true; });
    // What the index holds of books the library no longer has goes, as on the index's own request.
    std::vector<std::string> held;
    if (wait(indexed))
        for (const auto& item : store->items(kApp, kIndexName)) held.push_back(item->uniqueIdentifier());
    // With nothing held there is nothing to sweep and no completion will come, so the flag starts
    // out true and the second wait can end at once.
    std::atomic<bool> swept{held.empty()};
    if (indexed && !held.empty()) indexer->reindexIdentifiers_completion(held, [&] { swept = true; });
    // Testing indexed first avoids a second full wait when the first one has already run out.
    if (!indexed || !wait(swept)) {
        std::cerr << "folians-library 1: the index did not settle\n";
        return 1;
    }
    std::cout << store->items(kApp, kIndexName).size() << " books in the index\n";
    return 0;
}
