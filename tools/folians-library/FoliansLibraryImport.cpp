#include "FoliansLibraryImport.h"

#include "app/library/datasources/FLAssetMetadataCache.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/datasources/FLLibraryDataSourcePlistImporting.h"
#include "app/reader/audiobook/DXAudiobookPlugin.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/pdf/DXPDFPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"

#include <filesystem>
#include <iostream>
#include <optional>

namespace {

void registerReaders() {
    static const bool registered = [] {
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(DXEpubPlugin::make().get());
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(DXPDFPlugin::make().get());
        DXAudiobookPlugin::registerWithSharedRegistry();
        // The textbook reader last, as the app registers it.
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(HXOrivanePubAssetPlugin::sharedPlugin());
        return true;
    }();
    (void)registered;
}

}  // namespace

int foliansLibraryImport(FLLibrary* library, const std::string& file) {
    registerReaders();
    Ref<FLLibraryDataSourcePlist> untethered =
        obCast<FLLibraryDataSourcePlist>(library->dataSourceWithIdentifier(std::string(kFLLibraryDataSourcePlistUntetheredBooksIdentifier)));
    if (!untethered) return 1;
    // The book database keeps what the book's reader says of it, as the app's launch sets it up.
    Ref<FLAssetMetadataCache> metadata = FLAssetMetadataCache::make();
    Ref<FLLibraryDataSourcePlistImporting> importing =
        FLLibraryDataSourcePlistImporting::initWithMetadataCache_importingDelegate(metadata.get(), untethered.get());
    importing->setRank(kFLLibraryDataSourcePlistImportingRank);
    importing->setPlistWriter(untethered.get());
    Weak<FLLibraryDataSourcePlist> weak(untethered.get());
    importing->setReloadCounterpartHandler([weak] {
        if (Ref<FLLibraryDataSourcePlist> plist = weak.lock()) plist->reload();
    });
    std::vector<Ref<OBObject>> sources = library->dataSources();
    sources.push_back(importing);
    library->sortAndInitializeDataSources(sources);

    std::error_code ec;
    Ref<OBURL> url = OBURL::fileURLWithPath(std::filesystem::absolute(file, ec).string());
    std::optional<std::pair<Ref<OBObject>, Ref<OBError>>> outcome;
    if (!library->importURL_options_completion(url.get(), {}, [&](Ref<OBObject> record, Ref<OBError> error) {
            outcome = std::pair(record, error);
        })) {
        std::cerr << "folians-library: no source imports " << file << "\n";
        return 1;
    }
    const bool ended = OBTestPump::runUntil([&] { return outcome.has_value(); }, 120);
    OBTestPump::runUntil([&] { return !library->isProcessing() && untethered->pendingWrites() == 0; }, 60);
    FLAsset* record = outcome ? dynamic_cast<FLAsset*>(outcome->first.get()) : nullptr;
    if (!ended || !record) {
        const OBError* error = outcome ? outcome->second.get() : nullptr;
        std::cerr << (error ? error->domain() + " " + std::to_string(error->code()) + ": " + error->localizedDescription()
                            : std::string("folians-library: the import did not end"))
                  << "\n";
        return 1;
    }
    OBValue row = OBValue::dictionary({{"assetID", record->assetID()}, {"title", record->title()}, {"author", record->author()}});
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr);
    if (data) std::cout << std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) << "\n";
    return 0;
}
