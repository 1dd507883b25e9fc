// The application delegate's work for the cloud sync and the annotation store: the sync
// processor's hooks, the version-mismatch answer, the course-material app's sidecar, the migrated
// books, and the registration of the reader plug-ins.

#include "app/library/cloudsync/FLCloudSyncProcessor.h"
#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "app/library/datasources/FLLibraryDataSourceProofing.h"
#include "app/library/datasources/FLLibraryImportMigratedBooksOperation.h"
#include "app/library/services/FLDatabaseBackupFileManager.h"
#include "app/library/services/FLLibraryAssetIsNewManager.h"
#include "app/library/services/FLLibraryAssetModificationDateManager.h"
#include "app/mediacore/imaging/VXFileWatcher.h"
#include "app/reader/audiobook/DXAudiobookPlugin.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingViewController.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/pdf/DXPDFPlugin.h"
#include "app/reader/picturebook/DXEPubPictureBookPlugin.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/shell/root/FLAppDelegate.h"
#include "app/shell/root/FLAppDelegateDataSources.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLSyncUserDefaults.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/media/OBMediaQuery.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXApplication.h"

#include <atomic>
#include <mutex>

namespace {

// Connects the application delegate to cloud sync, to the annotation store and to the reader
// plug-ins. The sync processor calls in when a transaction ends, when syncing is switched, and
// when a node's block needs a queue; the answers go on to the library, the asset managers or the
// annotation provider's queue. Sidecar merges and the migrated-book import run as background work,
// each with its own serial queue held by the delegate. Plug-in registration hands the shared
// annotation provider to the readers, so that provider has to be set on the delegate beforehand.
constexpr int32_t kSyncTransactionSet = 2;
constexpr std::string_view kAnnotationsNodeName = "DXAnnotationCloudSyncNodeName_Annotations";
constexpr std::string_view kCollectionsNodeName = "FLCloudSyncNodeName_Collections";
constexpr std::string_view kTolanoStatusNodeName = "FLCloudSyncNodeName_TolanoStatus";
constexpr std::string_view kTextbookProviderClassName = "HXOrivanePubAssetPluginProvider";

// A background task that the expiry and the work's end may both end: whichever comes first does.
class BackgroundTask {
public:
    // The task is shared between the expiry handler and the caller's completion block, so it
    // outlives the function that began it. Without a shared application the identifier stays
    // invalid, and a later end() does nothing.
    static std::shared_ptr<BackgroundTask> begin() {
        auto task = std::make_shared<BackgroundTask>();
        if (UXApplication* app = UXApplication::sharedApplication())
            // The manager holds the handler, and so the task, until the task ends.
            task->_id = app->beginBackgroundTaskWithExpirationHandler([task] { task->end(); });
        return task;
    }
    void end() {
        // The exchange takes the identifier and leaves the invalid one in a single step. If expiry
        // and completion arrive together, one gets the real identifier and ends the task; the
        // other gets the invalid one and returns.
        const UXBackgroundTaskIdentifier id = _id.exchange(UXBackgroundTaskInvalid);
        if (id == UXBackgroundTaskInvalid) return;
        if (UXApplication* app = UXApplication::sharedApplication()) app->endBackgroundTask(id);
    }

private:
    std::atomic<UXBackgroundTaskIdentifier> _id{UXBackgroundTaskInvalid};
};

// The provider is sent by selector, so a plug-in need not share a C++ base that declares the
// setter. A null plug-in, or one that does not answer the selector, is passed over.
void handAnnotationProvider(OBObject* plugin, const OBValue& provider) {
    static const OBSel set = obSel("setSharedAnnotationProvider:");
    if (plugin && obRespondsToSelector(plugin, set)) obSendBoxed(plugin, set, {provider});
}

// The textbook reader, when the program holds its provider and the provider gives a plug-in.
Ref<OBObject> textbookPlugin(std::string_view providerClass) {
    if (isARMv6()) return nullptr;
    // The class is looked up by name at run time, so a program built without the textbook reader
    // still links and just gets no plug-in.
    OBClass* cls = obClassNamed(providerClass);
    static const OBSel shared = obSel("sharedPlugin");
    if (!cls || !obRespondsToSelector(cls, shared)) return nullptr;
    Ref<OBObject> plugin = obSendBoxed(cls, shared, {}).object();
    // The provider may return null or an object of another kind. Checking the protocol here keeps
    // such an object out of the registry.
    return plugin && obConformsToProtocol(plugin.get(), "DXPlugin") ? plugin : nullptr;
}

}  // namespace

// --- The sync processor's helper ------------------------------------------------------------------------------

void FLAppDelegate::processor_transactionDidFinish(FLCloudSyncProcessor* processor, VXCloudSyncTransaction* transaction) {
    // A null processor counts as one that updated no books, so the managers are left alone and
    // only the question of a following push remains.
    const std::set<std::string> updated = processor ? processor->updatedAssetIDs() : std::set<std::string>();
    if (!updated.empty()) {
        const std::vector<std::string> ids(updated.begin(), updated.end());
        if (_libraryAssetIsNewManager) {
            // Both marks are derived from a book's earlier state, so they are reset together for
            // the books that the sync changed.
            _libraryAssetIsNewManager->resetIsNewForAssetIDs(ids);
            _libraryAssetIsNewManager->resetProgressHighWaterMarkForAssetIDs(ids);
        }
        if (_libraryAssetModificationDateManager) _libraryAssetModificationDateManager->resetModificationDateForAssetIDs_completion(ids, nullptr);
    }
    // A fetch that leaves purchase-history status unpushed is followed by a push; a push never starts another.
    if (!transaction || transaction->type() == kSyncTransactionSet) return;
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    // The unpushed status is what starts the push. A finished transaction of type 1 with the
    // status dirty leads to one push; with type 2 the method has already returned, which keeps
    // pushes from chaining.
    if (library && library->isTolanoStatusCloudDirty()) triggerCloudSync(true);
}

void FLAppDelegate::processor_changedSyncingEnabled(FLCloudSyncProcessor*, bool enabled) {
    // The reset is for syncing being switched off while no database backup exists. With a backup
    // present, or with syncing switched on, the marks stay as they are.
    if (enabled || FLDatabaseBackupFileManager::doesBackupExist() || !_libraryAssetIsNewManager) return;
    // No list of identifiers is passed, unlike after a transaction, where the updated books are
    // named.
    _libraryAssetIsNewManager->resetIsNewForAssetIDs(std::nullopt);
    _libraryAssetIsNewManager->resetProgressHighWaterMarkForAssetIDs(std::nullopt);
}

// True means that the block was queued here. False means that it was not and that this method will
// not run it: the block is empty, the node is unknown, or there is no library to run it.
bool FLAppDelegate::processor_dispatchAsyncWithName_block(FLCloudSyncProcessor*, const std::string& name, std::function<void()> block) {
    if (!block) return false;
    if (name == kAnnotationsNodeName) {
        // Annotation work goes to the provider's own queue, and so is kept apart from the
        // library's operations.
        obDispatchAsync(DXAnnotationProvider::ubiquityQueue(), std::move(block));
        return true;
    }
    if (name == kCollectionsNodeName || name == kTolanoStatusNodeName) {
        Ref<FLLibrary> library = FLLibrary::defaultLibrary();
        if (!library) return false;
        // Collection and purchase-status blocks both work through the library, so they are queued
        // as its own operations.
        library->addCustomOperationBlock(std::move(block));
        return true;
    }
    return false;
}

bool FLAppDelegate::isCollectionSyncEnabledWithProcessor(FLCloudSyncProcessor*) { return FLSyncUserDefaults::isCollectionSyncEnabled(); }
bool FLAppDelegate::isAnnotationSyncEnabledWithProcessor(FLCloudSyncProcessor*) { return FLSyncUserDefaults::isAnnotationSyncEnabled(); }

// --- The annotation provider's question ------------------------------------------------------------------------

bool FLAppDelegate::annotationProvider_acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID(
    DXAnnotationProvider* provider, const OBValue& mismatch, const std::string& assetID) {
    // The default library supplies the background read, and the main library looks up the book and
    // its record. Without either there is nobody to ask, and the merge goes ahead.
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    Ref<FLLibrary> main = mainLibrary();
    if (!library || !main) return true;
    // An answer that comes after the read has returned is not waited for and does not count.
    struct Answer {
        std::mutex lock;
        bool open = true;
        bool merge = true;
    };
    // The answer is shared because the record's completion may run after this method has returned,
    // when its local variables are gone.
    auto answer = std::make_shared<Answer>();
    Ref<OBObject> asker(provider);
    const std::string version = mismatch.stringValue();
    // The outer block may capture by reference because the call waits for it. The inner completion
    // takes copies, and asker holds a reference that keeps the provider alive until then.
    library->performBackgroundReadOnlyBlockAndWait([&, answer, asker](OBManagedObjectContext* context) {
        Ref<FLLibraryAsset> asset = main->libraryAssetWithAssetID_inManagedObjectContext(assetID, context);
        if (!asset) return;
        main->assetForLibraryAsset_completion(asset.get(), [answer, asker, version, assetID](Ref<OBObject> record, Ref<OBError>) {
            // The path runs from record to URL to plug-in to helper, and each step gives null if
            // the one before it did. A break anywhere leaves merge at its starting value, true.
            Ref<OBURL> url = record ? obValueForKey(record.get(), "url").objectAs<OBURL>() : nullptr;
            Ref<OBObject> plugin = url ? DXPluginRegistry::sharedInstance()->pluginForURL(url.get()) : nullptr;
            DXPlugin* reader = DXPlugin::of(plugin.get());
            Ref<OBObject> helper = reader ? reader->helperForURL_withOptions(url.get(), {}) : nullptr;
            static const OBSel ask = obSel(kDXHelperAcknowledgeMergeSelector);
            DXHelper* h = DXHelper::of(helper.get());
            if (!h || !obRespondsToSelector(helper.get(), ask)) return;
            // The helper is asked before the lock is taken, so a slow helper does not hold up the
            // reading thread at the lock.
            const bool merge = h->acknowledgeAnnotationProvider_willMergeAnnotationsWithAssertVersionMismatch_assetID_assetURL(
                asker.get(), version, assetID, url.get());
            std::lock_guard<std::mutex> hold(answer->lock);
            if (answer->open) answer->merge = merge;
        });
    });
    std::lock_guard<std::mutex> hold(answer->lock);
    // Closing and reading happen under one lock. A helper's "no" stored before this point makes
    // the result false; the same "no" arriving later finds open false and is dropped, so the
    // result stays true.
    answer->open = false;
    return answer->merge;
}

// --- The course-material app's sidecar --------------------------------------------------------------------------

void FLAppDelegate::mergeSyncSidecar() {
    // A program that is neither app has no sister app's sidecar.
    const std::string path = FLDatabaseBackupFileManager::mergeSyncSidecarPath();
    // Returning before the watcher and the background task are made means that nothing is left to
    // clean up.
    if (path.empty()) return;
    if (!_sidecarWatch) {
        // Once per process: a merge whenever the sidecar is made or written, one after another.
        _sidecarQueue = OBOperationQueue::make();
        _sidecarQueue->setMaxConcurrentOperationCount(1);
        // The delegate owns the watch, and the watch holds this block. A strong reference here
        // would keep the delegate alive through its own watcher.
        Weak<FLAppDelegate> weak(this);
        _sidecarWatch = VXFileWatcher::defaultWatcher()->watchFileAtPath_queue_usingBlock(
            OBDeviceRoot::hostPath(path), _sidecarQueue.get(), [weak](int32_t change) {
                // A deletion leaves nothing to merge, so it is ignored; the watch stays, and a
                // sidecar made later is still noticed.
                if (change != VXFileWatcherChangeCreated && change != VXFileWatcherChangeModified) return;
                // This call finds _sidecarWatch already set, so it skips the setup and goes
                // straight to the merge.
                if (Ref<FLAppDelegate> self = weak.lock()) self->mergeSyncSidecar();
            });
    }
    // The first call also comes through here, so a sidecar that existed before the watch began is
    // merged without waiting for a write. Each merge has its own background task.
    std::shared_ptr<BackgroundTask> task = BackgroundTask::begin();
    Ref<FLDatabaseBackupFileManager> manager = FLDatabaseBackupFileManager::initWithLibrary_annotationProvider(nullptr, _sharedAnnotationProvider);
    // Both branches end the task: the completion block when the merge is over, the other at once
    // when no manager could be made.
    if (manager) manager->mergeSyncSidecarWithCompletionBlock([task] { task->end(); });
    else task->end();
}

// --- Migrated books --------------------------------------------------------------------------------------------

void FLAppDelegate::importMigratedBooks() {
    // The queue doubles as the mark that the import has been asked for, so a later call returns
    // here and queues nothing.
    if (_migratedBooksQueue) return;
    _migratedBooksQueue = OBOperationQueue::make();
    // One operation at a time, at utility quality, keeps the import behind work the reader is
    // waiting for.
    _migratedBooksQueue->setMaxConcurrentOperationCount(1);
    _migratedBooksQueue->setQualityOfService(OBQualityOfServiceUtility);
    Ref<FLLibrary> library = mainLibrary();
    if (!library) return;
    _migratedBooksQueue->addOperation(FLLibraryImportMigratedBooksOperation::initWithLibraryAssetProvider(library.get()).get());
}

// --- The reader plug-ins --------------------------------------------------------------------------------------

void FLAppDelegate::setupDXAssetFactory() {
    // The initialiser of a local static runs once per process, even with several threads calling.
    // The plug-ins therefore get the annotation provider of the first delegate to arrive; calls on
    // later delegates register nothing.
    static const bool registered = [this] {
        registerReaderPlugins(DXPluginRegistry::sharedInstance(), kTextbookProviderClassName);
        return true;
    }();
    (void)registered;
}

// The registry must not be null. It and the provider's class name are parameters so that this can
// be run again on a separate registry, which setupDXAssetFactory does not allow.
void FLAppDelegate::registerReaderPlugins(DXPluginRegistry* registry, std::string_view textbookProviderClass) {
    DXAssetEngine::setProofingMgr(_dataSources ? Ref<OBObject>(_dataSources->proofing().get()) : nullptr);
    DXAssetEngine::setLibraryMgr(FLLibrary::defaultLibrary());
    const OBValue provider{Ref<OBObject>(_sharedAnnotationProvider)};
    std::vector<Ref<OBObject>> plugins = {DXPDFPlugin::make(), DXEpubPlugin::make(), DXEPubPictureBookPlugin::make(),
                                          DXAudiobookPlugin::make()};
    // The provider is handed over before registration, so a plug-in found through the registry
    // already has it.
    for (const Ref<OBObject>& plugin : plugins) handAnnotationProvider(plugin.get(), provider);
    static const bool unfiltered = (OBMediaQuery::setFilteringDisabled(true), true);
    (void)unfiltered;
    // The flowing EPUB reader comes before the picture-book one, which takes the fixed-layout books it declines.
    for (const Ref<OBObject>& plugin : plugins)
        if (plugin) registry->registerAssetEnginePlugin(plugin.get());
    DXAudiobookNowPlayingViewController::registerStoryboard();
    // The textbook reader comes last and is optional. An absent one changes nothing for the four
    // built-in readers or for the format callback below.
    if (Ref<OBObject> textbook = textbookPlugin(textbookProviderClass)) {
        handAnnotationProvider(textbook.get(), provider);
        registry->registerAssetEnginePlugin(textbook.get());
    }
    SetBookFormatByExtensionCB(&FLBookFormatByExtension);
}

// --- Registration -----------------------------------------------------------------------------------------------

void FLAppDelegate::registerSyncHooks(OBRegistry& r) {
    using C = FLAppDelegate;
    // The selectors are matched as text at run time: "processor:transactionDidFinish:" has two
    // colons for its two parameters. A misspelt one still compiles but is not found by its caller.
    r.extend<C>()
        .adopts("FLCloudSyncProcessorHelper")
        .exposed("setupDXAssetFactory", &C::setupDXAssetFactory)
        .exposed("mergeSyncSidecar", &C::mergeSyncSidecar)
        .exposed("importMigratedBooks", &C::importMigratedBooks)
        .exposed("processor:transactionDidFinish:", &C::processor_transactionDidFinish)
        .exposed("processor:changedSyncingEnabled:", &C::processor_changedSyncingEnabled)
        .exposed("isCollectionSyncEnabledWithProcessor:", &C::isCollectionSyncEnabledWithProcessor)
        .exposed("isAnnotationSyncEnabledWithProcessor:", &C::isAnnotationSyncEnabledWithProcessor)
        .exposed("annotationProvider:acknowledgeMergingAnnotationsWithAssetVersionMismatch:assetID:",
                 &C::annotationProvider_acknowledgeMergingAnnotationsWithAssetVersionMismatch_assetID);
}
