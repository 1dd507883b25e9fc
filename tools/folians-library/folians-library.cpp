// folians-library: the library as the app's books-plist sources see it.
//
//   folians-library [--root DIR] list
//   folians-library [--root DIR] purchases [--refresh] [--account DSID]   (FoliansLibraryPurchases.h)
//
// Runs the library over the six books-plist sources of the device root (DIR,
// else the current one), waits for the first fetch and for the plist writes
// that fetch caused, and prints one JSON object a line per book: "assetID",
// "temporaryAssetID", "title", "author", "dataSourceIdentifier",
// "contentType", "state", "path". The library's own store is a temporary
// file, removed at the end. A failure prints "domain code: message" on
// standard error and exits 1; a usage error exits 2.

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "tools/folians-library/FoliansLibraryPurchases.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBPredicate.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

constexpr const char* kUsage = "usage: folians-library [--root DIR] list | purchases [--refresh] [--account DSID]";

int usageError(const std::string& problem) {
    std::cerr << problem << " (" << kUsage << ")\n";
    return 2;
}

int failure(const OBError* error) {
    std::cerr << (error ? error->domain() + " " + std::to_string(error->code()) + ": " + error->description()
                        : std::string("folians-library 1: the library did not settle"))
              << "\n";
    return 1;
}

std::vector<Ref<FLLibraryDataSourcePlist>> makeSources() {
    using P = FLLibraryDataSourcePlist;
    std::vector<Ref<P>> sources = {
        P::MelodexSyncedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr),
        P::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr),
        P::managedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr),
        P::proofingBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr),
        P::sampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr),
        P::stashedSampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(nullptr, nullptr, nullptr)};
    const int64_t ranks[] = {kFLLibraryDataSourcePlistSyncedRank,        kFLLibraryDataSourcePlistUntetheredBooksRank,
                             kFLLibraryDataSourcePlistManagedBooksRank,  kFLLibraryDataSourcePlistProofingRank,
                             kFLLibraryDataSourcePlistSampleRank,        kFLLibraryDataSourcePlistStashedSampleRank};
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i]) sources[i]->setRank(ranks[i]);
    return sources;
}

std::string lineFor(FLLibraryAsset* asset) {
    OBValue row = OBValue::dictionary({{"assetID", asset->assetID()},
                                       {"temporaryAssetID", asset->temporaryAssetID()},
                                       {"title", asset->title()},
                                       {"author", asset->author()},
                                       {"dataSourceIdentifier", asset->dataSourceIdentifier()},
                                       {"contentType", int64_t(asset->contentType())},
                                       {"state", int64_t(asset->state())},
                                       {"path", asset->path()}});
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr);
    return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string();
}

int list() {
    const std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("folians-library-" + std::to_string(getpid()) + ".sqlite");
    Ref<OBError> error;
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(store.string(), &error);
    if (!library) return failure(error.get());
    std::vector<Ref<FLLibraryDataSourcePlist>> sources = makeSources();
    std::vector<Ref<OBObject>> handed;
    for (const auto& source : sources)
        if (source) handed.push_back(source);
    library->sortAndInitializeDataSources(handed);
    bool fetched = false;
    library->reloadWithCompletion([&] { fetched = true; });
    auto settled = [&] {
        if (!fetched || library->isProcessing()) return false;
        for (const auto& source : sources)
            if (source && source->pendingWrites() > 0) return false;
        return true;
    };
    const bool ok = OBTestPump::runUntil(settled, 60) && OBTestPump::runUntil(settled, 60);
    int status = ok ? 0 : failure(nullptr);
    if (ok)
        for (const auto& asset : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
            std::cout << lineFor(asset.get()) << "\n";
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + suffix, ec);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBLog::setStandardErrorLevel(std::nullopt);
    OBLog::setSystemLogEnabled(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--root") {
        OBDeviceRoot::setPath(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (!args.empty() && args[0] == "purchases") return runPurchases({args.begin() + 1, args.end()});
    if (args.size() != 1 || args[0] != "list") return usageError(args.empty() ? "no command" : "unknown command " + args[0]);
    return list();
}
