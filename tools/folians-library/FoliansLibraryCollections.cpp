/*
 * Opens the library at its default store path, gathers the built-in collections and then the
 * user's into one vector, and prints each entry as a JSON object on its own line. Nothing is
 * sorted here: the order within each group is the one the collection provider returns, and the two
 * loops that fill the vector put one group before the other.
 */
#include "FoliansLibraryCollections.h"

#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/frameworks/fllibrary/FLCollection+Screens.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"

#include <iostream>

int runCollections() {
    Ref<OBError> error;
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(FLLibrary::defaultPersistentStorePath(), &error);
    if (!library) {
        std::cerr << "folians-library 1: " << (error ? error->localizedDescription() : std::string("no library")) << "\n";
        return 1;
    }
    // The built-in collections first, as the library screen lists them, then the user's.
    std::vector<Ref<FLCollection>> collections;
    for (const auto& c : FLCollectionProviderPrefixCollections(library->collectionProvider())) collections.push_back(c);
    for (const auto& c : library->collectionProvider()->userCollectionsOnMainQueueWithError(nullptr)) collections.push_back(c);
    for (const auto& c : collections) {
        OBArray ids;
        for (const std::string& id : c->assetIDs()) ids.push_back(OBValue(id));
        OBValue row = OBValue::dictionary(
            {{"collectionID", c->collectionID()}, {"title", c->title()}, {"sortKey", c->sortKey()}, {"assetIDs", OBValue(ids)}});
        // The bytes are copied out with their explicit length, so the text needs no terminating
        // zero. The newline is added here, one per row.
        if (auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr))
            std::cout << std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) << "\n";
    }
    return 0;
}
