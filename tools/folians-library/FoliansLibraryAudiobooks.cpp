/*
 * Fetches the audiobook records of the media-library source and prints each as a JSON line. The
 * fetch answers through a callback, so the code pumps until the callback has stored its array,
 * then walks it.
 */
#include "FoliansLibraryAudiobooks.h"

#include "app/library/datasources/FLLibraryDataSourceMediaLibrary.h"
#include "app/library/datasources/FLMediaLibraryAsset.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"

#include <iostream>
#include <optional>

int foliansLibraryAudiobooks() {
    Ref<FLLibraryDataSourceMediaLibrary> source = FLLibraryDataSourceMediaLibrary::audiobooksDataSource();
    // Empty until the callback runs, so a fetch that ends with no books still ends the wait. The
    // error is ignored.
    std::optional<FLAssetArray> records;
    source->fetchAssetsWithCompletion([&](const FLAssetArray& r, Ref<OBError>) { records = r; });
    if (!OBTestPump::runUntil([&] { return records.has_value(); }, 60)) return 1;
    for (const auto& object : *records) {
        auto* record = dynamic_cast<FLMediaLibraryAsset*>(object.get());
        // Objects of another type are skipped, not printed.
        if (!record) continue;
        Ref<OBURL> url = record->url();
        // A record without a URL still gets its "url" key, with an empty string.
        OBValue row = OBValue::dictionary({{"assetID", record->assetID()},
                                           {"title", record->title()},
                                           {"author", record->author()},
                                           {"url", url ? url->absoluteString() : std::string()}});
        auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr);
        if (data) std::cout << std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) << "\n";
    }
    return 0;
}
