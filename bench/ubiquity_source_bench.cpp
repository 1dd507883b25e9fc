// The cloud-documents source's first query result over 2,000 book files of the books
// container (each file's metadata read, a record made, the archive written once) beside a
// plain loop reading the same files' attributes with getxattr. One run; the ratio is
// printed when the run ends.
#include "app/library/cloudbooks/FLUbiquityMetadataHelper.h"
#include "app/library/datasources/ubiquity/FLLibraryDataSourceUbiquityVyn.h"
#include "bench/VynRatioReport.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/OBURL+VXAdditions.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityItem.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/system/skyvault/PSMetadataQuery.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <benchmark/benchmark.h>
#include <sys/xattr.h>

#include <filesystem>
#include <string>
#include <vector>

// Builds one container of book files on first use and runs both benchmarks against it. The source
// is handed ready-made query items and does its work on its own dispatch queue, which the
// benchmark waits on before it reads the count. The getxattr loop goes through the same files by
// path. Building the container happens outside the timed blocks in both cases.
void obRegisterAllLibraries(OBRegistry& r);

namespace {

constexpr int kFiles = 2000;

struct Container {
    // The order matters: the account and its settings are in place before the documents path is
    // asked for, and the files have their attributes before the query starts, so the items
    // describe finished books.
    Container() {
        obRegisterAllLibraries(OBRegistry::shared());
        Ref<PSSkyvaultDevice> device = PSSkyvaultDevice::defaultDevice();
        device->setApplicationIdentifier("com.orivane.folians");
        device->setAccount(std::string("bench"));
        device->updateAccountSettings({{std::string(PSSkyvaultPaceKey), 3600}});
        monitor = VXUbiquityStatusMonitor::make();
        monitor->updateWithOptedIn(true);
        documents = device->documentsPath(PSSkyvaultBooksContainerIdentifier);
        PSSkyvaultFiles::makeFolders(documents);
        OBFileManager* fm = OBFileManager::defaultManager();
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = documents + "/Book " + std::to_string(i) + ".epub";
            fm->createFileAtPath(path, OBData::fromString("content of a book"));
            Ref<OBURL> url = OBURL::fileURLWithPath(path);
            // Book 7 gets the asset ID "ID-7" and the title "Title 7"; the author is the same for
            // all. The distinct IDs let the benchmark count the books that were loaded.
            setExtendedAttributeNamed_value_skyvaultSyncable(url.get(), FLUbiquityExtendedAttributeNamePluginAssetId, "ID-" + std::to_string(i), true);
            setExtendedAttributeNamed_value_skyvaultSyncable(url.get(), FLUbiquityExtendedAttributeNameTitle, "Title " + std::to_string(i), true);
            setExtendedAttributeNamed_value_skyvaultSyncable(url.get(), FLUbiquityExtendedAttributeNameAuthor, "An Author", true);
            paths.push_back(path);
        }
        // The items as the documents observer hands them over.
        auto query = PSMetadataQuery::make(PSSkyvaultSyncEngine::sharedEngine());
        query->setSearchScopes({std::string(PSSkyvaultBooksContainerIdentifier)});
        query->startQuery();
        // The results are read directly after the start and before the stop. If any were missing
        // here, the count check in the source benchmark would report it.
        for (const Ref<PSMetadataItem>& item : query->results()) items.push_back(VXUbiquityItem::make(item));
        query->stopQuery();
    }
    // Declared first, so it is constructed before the other members and before the constructor's
    // body writes any file.
    OBTemporaryDeviceRoot root;
    Ref<VXUbiquityStatusMonitor> monitor;
    std::string documents;
    // Full file paths for the getxattr loop, in creation order.
    std::vector<std::string> paths;
    VXUbiquityDocumentsObserverDelegate::Items items;
};

Container& container() {
    // Allocated once and never deleted, so the files and the monitor last until the process ends,
    // whichever benchmark runs first.
    static Container* c = new Container();
    return *c;
}

void BM_SourceInitialLoad(benchmark::State& state) {
    VynRatioReport::shared().compare("source initial load", "plain getxattr loop");
    Container& c = container();
    size_t loaded = 0;
    vynTimed(state, "source initial load", [&] {
        // Removing the archive makes the source start without one left by an earlier pass; a file
        // that does not exist is no error here.
        std::filesystem::remove(FLLibraryDataSourceUbiquityVyn::archivePath());
        auto source = FLLibraryDataSourceUbiquityVyn::initWithUbiquityStatusMonitor_assetMetadataCache(c.monitor, nullptr);
        source->ubiquityDocumentsObserver_didLoadWithItems(nullptr, c.items);
        // The empty block waits for the work already queued, relying on the queue to run in order,
        // so the load is done before the IDs are asked for.
        obDispatchSync(source->dispatchQueue(), [] {});
        source->fetchAssetIDsWithCompletion([&](const std::vector<std::string>& ids, Ref<OBError>) { loaded = ids.size(); });
        // The completion writes to a local variable through a reference, so this second wait has
        // to come before the count is read.
        obDispatchSync(source->dispatchQueue(), [] {});
    });
    // A load that dropped books would look fast, so a wrong count turns the run into an error
    // instead of a result.
    if (loaded != size_t(kFiles)) state.SkipWithError("not every book was loaded");
}

void BM_PlainGetxattrLoop(benchmark::State& state) {
    Container& c = container();
    // The stored names are worked out before timing starts; they are the syncable forms under
    // which the container wrote the attributes.
    const std::string names[] = {VXSkyvaultSyncableAttributeName(FLUbiquityExtendedAttributeNamePluginAssetId),
                                 VXSkyvaultSyncableAttributeName(FLUbiquityExtendedAttributeNameTitle),
                                 VXSkyvaultSyncableAttributeName(FLUbiquityExtendedAttributeNameAuthor)};
    vynTimed(state, "plain getxattr loop", [&] {
        size_t bytes = 0;
        char value[4096];
        for (const std::string& path : c.paths)
            for (const std::string& name : names) {
                // Linux keeps ordinary file attributes in the "user." namespace, so the prefix is
                // part of the name. The loop makes 2,000 × 3 = 6,000 calls. A failed call,
                // including one whose value exceeds the 4,096-byte buffer, returns -1 and adds
                // nothing.
                const ssize_t n = ::getxattr(path.c_str(), ("user." + name).c_str(), value, sizeof value);
                if (n > 0) bytes += size_t(n);
            }
        benchmark::DoNotOptimize(bytes);
    });
}

BENCHMARK(BM_SourceInitialLoad)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainGetxattrLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
