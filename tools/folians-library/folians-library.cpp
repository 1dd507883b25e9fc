// folians-library: the library as the app's books-plist sources see it.
//
//   folians-library [--root DIR] list [--account DSID]
//   folians-library [--root DIR] index
//   folians-library [--root DIR] sync get|set [--dsid N --token-file FILE]
//   folians-library [--root DIR] purchases [--refresh] [--account DSID]   (FoliansLibraryPurchases.h)
//   folians-library [--root DIR] cloud status|opt-in|opt-out|open ASSETID  (FoliansLibraryCloud.h)
//   folians-library [--root DIR] --cloud list     the library with the cloud books and course books sources too
//   folians-library [--root DIR] collections                              (FoliansLibraryCollections.h)
//
// Runs the library over the six books-plist sources of the device root (DIR,
// else the current one), waits for the first fetch and for the plist writes
// that fetch caused, and prints one JSON object a line per book: "assetID",
// "temporaryAssetID", "title", "author", "dataSourceIdentifier",
// "contentType", "state", "path", "sortTitle" (what the library sorts by and
// the performance tests find a book by). With --account the library also holds that
// store account's purchases and preorders from the purchase-history cache
// (FoliansLibraryTolano.h). The library's own store is a temporary file,
// removed at the end.
//
//   folians-library [--root DIR] index
//
//   folians-library [--root DIR] import FILE [--move]   (FoliansLibraryImport.h)
//   folians-library [--root DIR] audiobooks    (FoliansLibraryAudiobooks.h)
//   folians-library [--root DIR] car browse [I.J…] | play I.J… [--for S] | queue   (FoliansLibraryCar.h)
//   folians-library [--root DIR] --template list   the library with the template source's 1,000 placeholder books too
//   folians-library [--root DIR] --series list     the library with the series the device's series manager knows too
//
// Feeds the device search index once from that library (see FoliansLibraryIndex.h).
//
// sync runs the cloud sync manager's get-all or set-all once over the root's
// own library and annotation store, at the addresses of the store's bag, as
// the device's store account (or the one given, its token read from a file),
// and prints {"transaction", "updatedAssetIDs"}.
//
// A failure prints "domain code: message" on standard error and exits 1; a usage error exits 2.

#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "app/library/cloudsync/FLCloudSyncProcessor.h"
#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/cloudsync/VXCloudSyncError.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/services/FLLibraryServicesHost.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/datasources/FLLibraryDataSourceSeries.h"
#include "app/library/datasources/FLLibraryDataSourceTemplate.h"
#include "FoliansLibraryAudiobooks.h"
#include "FoliansLibraryCar.h"
#include "FoliansLibraryImport.h"
#include "FoliansLibraryCloud.h"
#include "FoliansLibraryCollections.h"
#include "FoliansLibraryIndex.h"
#include "FoliansLibraryTolano.h"
#include "tools/folians-library/FoliansLibraryPurchases.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBPredicate.h"
#include "platform/ui/UXAlertController.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"
#include "tools/support/account/ToolAccountStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

const ToolVerbs& verbs();

int usageError(const std::string& problem) {
    std::cerr << "folians-library: " << problem << "\n" << verbs().usage();
    return 2;
}

int failure(const OBError* error) {
    std::cerr << (error ? error->domain() + " " + std::to_string(error->code()) + ": " + error->localizedDescription()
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
                                       {"path", asset->path()},
                                       {"sortTitle", asset->sortTitle()}});
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr);
    return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// The library over the books-plist sources and any others, fetched, with the plist writes that fetch caused done.
bool settleLibrary(FLLibrary* library, const std::vector<Ref<FLLibraryDataSourcePlist>>& sources,
                   std::vector<Ref<OBObject>> handed = {}) {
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
    return OBTestPump::runUntil(settled, 60) && OBTestPump::runUntil(settled, 60);
}

// Runs the library over the device's plist sources, in a temporary store, until its first fetch has settled, then the work.
int withSettledLibrary(const std::function<int(FLLibrary*)>& work, const std::vector<Ref<OBObject>>& others = {}) {
    const std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("folians-library-" + std::to_string(getpid()) + ".sqlite");
    Ref<OBError> error;
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(store.string(), &error);
    if (!library) return failure(error.get());
    std::vector<Ref<FLLibraryDataSourcePlist>> sources = makeSources();
    const bool ok = settleLibrary(library.get(), sources, others);
    int status = ok ? work(library.get()) : failure(nullptr);
    // What the work set going (a download's report, a source's late scan) merges on the library's worker:
    // the program ends only after it, or the worker would run on into the exit's teardown.
    if (!OBTestPump::runUntil([&] { return !library->isProcessing(); }, 60) && status == 0)
        status = failure(nullptr);
    library->performBlockOnWorkerQueueAndWait(nullptr);
    library = nullptr;
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + suffix, ec);
    return status;
}

int list(FLLibrary* library) {
    for (const auto& asset : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
        std::cout << lineFor(asset.get()) << "\n";
    return 0;
}

// The app around the sync manager, for one run: nobody to sign in or to answer an alert.
class SyncHost : public OBObject, public FLLibraryServicesHost {
public:
    static Ref<SyncHost> make() { return adopt(new SyncHost()); }
    void requestAuthenticationPolitely_completion(bool, AuthenticationCompletion completion) override { completion(false); }
    void presentAlertController_animated(UXAlertController*, bool) override {}
    void processor_transactionDidFinish(FLCloudSyncProcessor* processor, VXCloudSyncTransaction*) override {
        if (processor) updated = processor->updatedAssetIDs();
        finished = true;
    }
    bool finished = false;
    std::set<std::string> updated;
};

int sync(const std::vector<std::string>& args) {
    if (args.empty() || (args[0] != "get" && args[0] != "set")) return usageError("sync needs get or set");
    const bool get = args[0] == "get";
    int64_t dsid = 0;
    std::string tokenPath;
    for (size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usageError(args[i] + " needs a value");
        if (args[i] == "--dsid") dsid = std::atoll(args[i + 1].c_str());
        else if (args[i] == "--token-file") tokenPath = args[i + 1];
        else return usageError("unknown option " + args[i]);
    }
    if ((dsid > 0) != !tokenPath.empty()) return usageError("--dsid and --token-file go together");
    Ref<OBError> error;
    if (dsid > 0 && !ToolAccountStore::installFromTokenFile(dsid, tokenPath, &error)) return failure(error.get());

    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(FLLibrary::defaultPersistentStorePath(), &error);
    if (!library) return failure(error.get());
    if (!settleLibrary(library.get(), makeSources())) return failure(nullptr);

    Ref<SyncHost> host = SyncHost::make();
    Ref<FLCloudSyncManager> manager = FLCloudSyncManager::make();
    manager->setLibrary(library.get());
    manager->setAnnotationProvider(DXAnnotationProvider::sharedInstance());
    manager->setProcessorHelper(host.get());
    Ref<VXCloudSyncError> failed;
    manager->setFailureObserver([&](VXCloudSyncError* e) {
        if (!failed) failed = e;
    });
    // The person running the tool speaks for the signed-in account.
    manager->cloudSyncController()->authenticationController()->resetAcceptedCredentials();
    bool bagDone = false;
    manager->loadStoreURLsFromBag([&](const Ref<OBError>& e) {
        error = e;
        bagDone = true;
    });
    if (!OBTestPump::runUntil([&] { return bagDone; }, 60)) return failure(nullptr);
    if (error) return failure(error.get());

    get ? manager->getAll() : manager->setAll();
    auto done = [&] { return (host->finished || failed) && manager->cloudSyncController()->isIdle() && !library->isProcessing(); };
    if (!OBTestPump::runUntil(done, 120)) return failure(nullptr);
    OBTestPump::drain();
    // The error holds its transaction, which holds the processor: let go of it before reporting.
    if (Ref<VXCloudSyncError> e = std::exchange(failed, nullptr)) return failure(e.get());
    OBArray ids;
    for (const std::string& id : host->updated) ids.push_back(OBValue(id));
    OBValue row = OBValue::dictionary({{"transaction", get ? "get" : "set"}, {"updatedAssetIDs", OBValue(ids)}});
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, 0, nullptr);
    if (data) std::cout << std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) << "\n";
    return 0;
}

}  // namespace

namespace {

using Words = std::vector<std::string>;

int runList(const Words& args) {
    if (args.empty()) return withSettledLibrary(list);
    if (args.size() != 2 || args[0] != "--account") return usageError("list takes only --account DSID");
    const uint64_t account = std::strtoull(args[1].c_str(), nullptr, 10);
    if (account == 0 || args[1].find_first_not_of("0123456789") != std::string::npos)
        return usageError("--account takes a store account number");
    FoliansLibraryTolano purchases(account);
    return withSettledLibrary(list, purchases.sources());
}

int runSeriesList() {
    Ref<FLLibraryDataSourceSeries> series = FLLibraryDataSourceSeries::make();
    series->setRank(kFLLibraryDataSourceSeriesRank);
    // The series source answers ownership changes on its own queue: the list waits for those reports too,
    // so no merge is left running when the program ends.
    return withSettledLibrary(
        [&](FLLibrary* library) {
            auto quiet = [&] {
                obDispatchSync(series->dispatchQueue(), [] {});
                return !library->isProcessing();
            };
            if (!OBTestPump::runUntil(quiet, 60) || !OBTestPump::runUntil(quiet, 60)) return failure(nullptr);
            return list(library);
        },
        {series});
}

int runCloudCommand(const Words& args) {
    const bool open = args.size() == 2 && args[0] == "open";
    if (!open && (args.size() != 1 || (args[0] != "status" && args[0] != "opt-in" && args[0] != "opt-out")))
        return usageError("cloud needs status, opt-in, opt-out or open ASSETID");
    FoliansLibraryCloud cloud;
    // The status and the opt-out read the agreement only; the rest run the library with the cloud sources.
    const std::vector<Ref<OBObject>> sources = args[0] == "status" || args[0] == "opt-out" ? std::vector<Ref<OBObject>>()
                                                                                         : cloud.librarySources();
    return withSettledLibrary(
        [&](FLLibrary* library) {
            FLLibrary::setDefaultLibrary(library);
            int status = cloud.settle(library) ? runCloud(args, library, cloud) : failure(nullptr);
            // An open or a move leaves the sources reporting what changed: let them finish first.
            if (!cloud.settle(library) && status == 0) status = failure(nullptr);
            FLLibrary::setDefaultLibrary(nullptr);
            return status;
        },
        sources);
}

int runCloudList() {
    FoliansLibraryCloud cloud;
    return withSettledLibrary([&](FLLibrary* library) { return cloud.settle(library) ? list(library) : failure(nullptr); },
                              cloud.librarySources());
}

int runCar(const Words& args) {
    if (!args.empty() && (args[0] == "play" || args[0] == "queue")) return foliansLibraryCarOpen(args);
    std::vector<uint64_t> path;
    if (args.empty() || args[0] != "browse" || args.size() > 2 || (args.size() == 2 && !foliansLibraryCarPath(args[1], &path)))
        return usageError("car takes browse [I.J…], play I.J… [--for S] or queue");
    return withSettledLibrary([&](FLLibrary* library) { return foliansLibraryCarBrowse(library, path); }, {foliansLibraryCarSource()});
}

int runImport(const Words& args) {
    const bool move = args.size() == 2 && args[1] == "--move";
    if (args.size() != 1 && !move) return usageError("import takes FILE and, to remove it once imported, --move");
    return withSettledLibrary([&](FLLibrary* library) { return foliansLibraryImport(library, args[0], move); });
}

// A command taking exactly `count` more words.
ToolVerbs::Run exactly(size_t count, const char* what, std::function<int(const Words&)> body) {
    return ToolVerbs::rest([count, what, body = std::move(body)](const Words& args) {
        return args.size() == count ? body(args) : usageError(std::string(what));
    });
}

const ToolVerbs& verbs() {
    static const ToolVerbs table("folians-library", {
        {"list", "[--account DSID]", ToolVerbs::rest(runList)},
        {"index", "", exactly(0, "index takes no words", [](const Words&) { return withSettledLibrary(foliansLibraryIndex); })},
        {"import", "FILE [--move]", ToolVerbs::rest(runImport)},
        {"audiobooks", "", exactly(0, "audiobooks takes no words", [](const Words&) { return foliansLibraryAudiobooks(); })},
        {"car", "browse [I.J…] | play I.J… [--for S] | queue", ToolVerbs::rest(runCar)},
        {"--template", "list", exactly(1, "--template takes list", [](const Words& args) {
             return args[0] == "list" ? withSettledLibrary(list, {FLLibraryDataSourceTemplate::make()})
                                      : usageError("--template takes list");
         })},
        {"--series", "list", exactly(1, "--series takes list", [](const Words& args) {
             return args[0] == "list" ? runSeriesList() : usageError("--series takes list");
         })},
        {"--cloud", "list", exactly(1, "--cloud takes list", [](const Words& args) {
             return args[0] == "list" ? runCloudList() : usageError("--cloud takes list");
         })},
        {"purchases", "[--refresh] [--account DSID]", ToolVerbs::rest(runPurchases)},
        {"sync", "get|set [--dsid N --token-file FILE]", ToolVerbs::rest(sync)},
        {"cloud", "status|opt-in|opt-out|open ASSETID", ToolVerbs::rest(runCloudCommand)},
        {"collections", "", exactly(0, "collections takes no words", [](const Words&) { return runCollections(); })},
    }, "[--root DIR]");
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBRegistry::shared().def<SyncHost, OBObject>("FoliansLibrarySyncHost");
    OBLog::setStandardErrorLevel(std::nullopt);
    OBLog::setSystemLogEnabled(false);
    return ToolArguments::run("folians-library", argc, argv, [](ToolArguments& args) {
        // Books are listed by their absolute paths: a root given from here is made absolute first.
        if (args.take("--root")) {
            std::error_code ec;
            OBDeviceRoot::setPath(std::filesystem::absolute(args.takeWord("--root"), ec).lexically_normal().string());
        }
        return verbs().dispatch(args);
    });
}
