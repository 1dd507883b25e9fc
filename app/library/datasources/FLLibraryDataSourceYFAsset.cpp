/*
 * Turns the sync connection's updates into library records, download statuses and calls of one
 * ended handler. An updated transfer list is compared with the tracked identifiers on the source's
 * queue, and the differences are then told to the library from the calling thread. A progress
 * update switches the syncing flag, and its change to off clears what is still tracked. Lookups
 * run on the same queue, so they see the tracked records between updates and not halfway through
 * one. The flag is atomic and the handler has its own lock, because both are used outside the
 * queue.
 */
#include "FLLibraryDataSourceYFAsset.h"

#include "FLLibraryDataSourceIdentifiers.h"
#include "FLLibraryDataSourceSupport.h"
#include "FLYFAsset.h"

#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(FLLibraryDataSourceYFAsset);

namespace {

constexpr const char* kBookDataclass = "Book";
constexpr double kEndedDelay = 1.5;

// Copies the references into the array type the library takes; the records themselves are shared.
FLAssetArray recordsOf(const std::vector<Ref<FLYFAsset>>& records) { return FLAssetArray(records.begin(), records.end()); }

}  // namespace

// The delegate is set before registering, so progress that follows the registration already has a
// receiver.
Ref<FLLibraryDataSourceYFAsset> FLLibraryDataSourceYFAsset::make() {
    Ref<FLLibraryDataSourceYFAsset> source = adopt(new FLLibraryDataSourceYFAsset());
    source->_connection->setDelegate(source.get());
    source->_connection->registerForAssetProgressForDataclass(kBookDataclass);
    return source;
}

FLLibraryDataSourceYFAsset::FLLibraryDataSourceYFAsset() {
    setIdentifier(std::string(kFLLibraryDataSourceYFAssetIdentifier));
    _connection = YFConnection::make();
    _queue = obDispatchQueueCreate("com.orivane.folians.FLLibraryDataSourceYFAssetQueue");
}

// The connection was given a plain pointer to this source, so it is taken back before the source
// goes away.
FLLibraryDataSourceYFAsset::~FLLibraryDataSourceYFAsset() { _connection->setDelegate(nullptr); }

FLLibraryDataSourceYFAsset::EndedHandler FLLibraryDataSourceYFAsset::dataSourceSyncferryEndedHandler() const {
    std::lock_guard hold(_handlerLock);
    return _dataSourceSyncferryEndedHandler;
}

void FLLibraryDataSourceYFAsset::setDataSourceSyncferryEndedHandler(EndedHandler handler) {
    std::lock_guard hold(_handlerLock);
    _dataSourceSyncferryEndedHandler = std::move(handler);
}

// Works on a copy fetched under the lock and calls it after the lock is released. A handler may
// therefore replace itself through the setter without locking the same mutex twice. It runs on
// whichever thread or queue the caller is on.
void FLLibraryDataSourceYFAsset::runEndedHandler(bool syncEnded) {
    if (EndedHandler handler = dataSourceSyncferryEndedHandler()) handler(syncEnded);
}

// Holds the source weakly, so a source destroyed during the delay is not kept alive and its
// handler is not called. The handler is read when the delay is over, so one set in the meantime
// gets the call.
void FLLibraryDataSourceYFAsset::runEndedHandlerLater(bool syncEnded) {
    Weak<FLLibraryDataSourceYFAsset> weak(this);
    obDispatchAfterSeconds(kEndedDelay, obDispatchGetMainQueue(), [weak, syncEnded] {
        if (Ref<FLLibraryDataSourceYFAsset> self = weak.lock()) self->runEndedHandler(syncEnded);
    });
}

void FLLibraryDataSourceYFAsset::syncferryEnded() { runEndedHandlerLater(true); }

// --- The connection's news --------------------------------------------------------------------------

void FLLibraryDataSourceYFAsset::connection_updatedProgress(YFConnection*, const OBDictionary& progress) {
    // Updates for another dataclass are ignored while no sync is running, but once the flag is on,
    // their Enabled value counts too.
    const bool books = progress["Dataclass"].isString() && progress["Dataclass"].string() == kBookDataclass;
    if (!books && !_syncing.load()) return;
    const bool enabled = progress["Enabled"].boolValue();
    // The exchange stores the new value and gives back the old one in a single step, so a repeated
    // value stops here. Off to on only sets the flag; only on to off goes further.
    if (enabled == _syncing.exchange(enabled)) return;
    if (enabled) return;
    Ref<FLLibraryDataSourceYFAsset> self(this);
    // The strong reference keeps the source alive until the queued cleanup has run.
    obDispatchAsync(_queue.get(), [self] { self->q_finishSync(); });
    runEndedHandlerLater(false);
}

// Must run on the queue, as it reads and clears both collections. With transfers still tracked,
// the handler hears false at once and again after the delay; with none, only the delayed call
// comes. The records are copied before the clearing because the library needs them to remove its
// entries.
void FLLibraryDataSourceYFAsset::q_finishSync() {
    if (!_syncAssetIDs.empty() || !_syncAssetsInFlight.empty()) {
        runEndedHandler(false);
        FLAssetArray shown;
        for (const auto& [id, record] : _syncAssetsInFlight) shown.push_back(record);
        if (Ref<FLLibrary> library = this->library(); library && !shown.empty())
            library->libraryDataSource_removedAssets(this, shown);
    }
    _syncAssetIDs.clear();
    _syncAssetsInFlight.clear();
}

// Sorts the listed books by progress: 1.0 or more is completed, above 0 is running, and 0 is
// merely listed. A book at 0 gets no record yet, but one that is already tracked stays tracked. If
// an identifier is repeated, the last transfer listed is the one kept in the map.
void FLLibraryDataSourceYFAsset::connection_updatedAssets(YFConnection*, const std::vector<Ref<YFAsset>>& assets) {
    std::set<std::string> all, completed, running;
    std::map<std::string, Ref<YFAsset>> byID;
    for (const Ref<YFAsset>& transfer : assets) {
        if (!transfer || transfer->dataclass() != kBookDataclass) continue;
        const std::string& id = transfer->identifier();
        all.insert(id);
        byID[id] = transfer;
        if (transfer->downloadProgress() >= 1.0f) completed.insert(id);
        else if (transfer->downloadProgress() > 0.0f) running.insert(id);
    }
    // When every listed book is complete, the list is treated as empty, which finishes whatever is
    // tracked. T1 at 1.0 beside T2 at 0.25 leaves T1 tracked; T1 and T2 both at 1.0 finish
    // together.
    if (all == completed) all.clear();

    std::vector<Record> finished, added;
    std::vector<std::pair<Record, Ref<YFAsset>>> progressing;
    // The call waits for the block, so the vectors above are filled when it returns and the
    // library is told with the queue free. It must not be made from the queue itself.
    obDispatchSync(_queue.get(), [&] {
        std::set<std::string> fresh, done;
        for (const std::string& id : running)
            if (!_syncAssetIDs.count(id)) fresh.insert(id);
        // The finished identifiers are gathered first, since erasing from the set while looping
        // over it would invalidate the iterator.
        for (const std::string& id : _syncAssetIDs)
            if (!all.count(id)) done.insert(id);
        // The set and the record map gain and lose the same identifiers within this block; later
        // lookups rely on the two agreeing.
        _syncAssetIDs.insert(fresh.begin(), fresh.end());
        for (const std::string& id : done) _syncAssetIDs.erase(id);

        for (const std::string& id : done) {
            auto shown = _syncAssetsInFlight.find(id);
            if (shown != _syncAssetsInFlight.end()) {
                finished.push_back(shown->second);
                _syncAssetsInFlight.erase(shown);
            } else if (auto listed = byID.find(id); listed != byID.end()) {
                finished.push_back(FLYFAsset::initWithYFAsset_dataSourceIdentifier(listed->second.get(), identifier()));
            }
        }
        for (const std::string& id : fresh) {
            Record record = FLYFAsset::initWithYFAsset_dataSourceIdentifier(byID[id].get(), identifier());
            // The date is set before the record enters the map, so a fetch cannot return the
            // record without it.
            record->update([](FLAssetRecordFields& f) { f.lastOpenDate = OBDate::now(); });
            _syncAssetsInFlight[id] = record;
            added.push_back(record);
        }
        // Runs after the removals and additions, so a finished book gets no progress status and a
        // new one gets its first in the same update.
        for (const auto& [id, transfer] : byID) {
            auto shown = _syncAssetsInFlight.find(id);
            if (transfer->downloadProgress() != 0.0f && shown != _syncAssetsInFlight.end())
                progressing.emplace_back(shown->second, transfer);
        }
    });

    Ref<FLLibrary> library = this->library();
    // The order is kept for observers: handler, removal and closing statuses for finished books,
    // then additions, then progress. A new record thus reaches the library before its first status
    // is posted.
    if (!finished.empty()) {
        runEndedHandler(false);
        if (library) library->libraryDataSource_removedAssets(this, recordsOf(finished));
        for (const Record& record : finished) {
            Ref<YFAsset> transfer = record->syncAsset();
            const int64_t total = transfer ? int64_t(transfer->totalBytes()) : 0;
            postStatus(record, 5, 1.0, 0, total, total);
        }
    }
    if (!added.empty() && library) library->libraryDataSource_addedAssets(this, recordsOf(added));
    for (const auto& [record, transfer] : progressing) {
        const double progress = transfer->downloadProgress();
        const int64_t total = int64_t(transfer->totalBytes());
        // The byte count is derived from the fraction and cut to a whole number: 0.25 of 1000
        // bytes gives 250.
        postStatus(record, 4, progress, 1, int64_t(progress * double(total)), total);
    }
}

void FLLibraryDataSourceYFAsset::postStatus(const Record& record, int64_t state, double progress, int64_t remaining,
                                            int64_t bytes, int64_t size) {
    // A transfer without a store item has an empty asset ID, so its status goes out under the
    // transfer's identifier.
    const std::string id = record->assetID().empty() ? record->temporaryAssetID() : record->assetID();
    FLPostDownloadStatus(this, id, state, progress, remaining, bytes, size);
}

// --- Looking up ----------------------------------------------------------------------------------------

void FLLibraryDataSourceYFAsset::fetchAssetsWithCompletion(FLAssetsCompletion completion) {
    Ref<FLLibraryDataSourceYFAsset> self(this);
    obDispatchAsync(_queue.get(), [self, completion] {
        FLAssetArray records;
        for (const auto& [id, record] : self->_syncAssetsInFlight) records.push_back(record);
        if (completion) completion(records, nullptr);
    });
}

void FLLibraryDataSourceYFAsset::bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double,
                                                                                   double, FLCoverCompletion completion) {
    // Without a usable identifier the completion runs at once on the caller's thread; otherwise it
    // runs on the queue. An untracked book or one without an icon gives a null image and no error.
    // The requested size is not used.
    const OBValue* key = properties.find("temporaryAssetID");
    if (!key || !key->isString() || key->string().empty()) {
        if (completion) completion(nullptr, nullptr, nullptr);
        return;
    }
    Ref<FLLibraryDataSourceYFAsset> self(this);
    std::string id = key->string();
    obDispatchAsync(_queue.get(), [self, id, completion] {
        auto it = self->_syncAssetsInFlight.find(id);
        Ref<YFAsset> transfer = it == self->_syncAssetsInFlight.end() ? nullptr : it->second->syncAsset();
        Ref<OBURL> icon = transfer ? transfer->icon() : nullptr;
        Ref<OBObject> image = icon ? Ref<OBObject>(UXImage::imageWithContentsOfFile(icon->path())) : nullptr;
        if (completion) completion(image, nullptr, nullptr);
    });
}

void FLLibraryDataSourceYFAsset::assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) {
    Ref<FLLibraryDataSourceYFAsset> self(this);
    FLAnswerRecordForTemporaryAssetID(asset, _queue.get(), [self](const std::string& id) {
        auto it = self->_syncAssetsInFlight.find(id);
        return it == self->_syncAssetsInFlight.end() ? nullptr : Ref<OBObject>(it->second);
    }, std::move(completion));
}

// Returns true before the lookup has run, and the completion gets a null error for an untracked
// identifier too, so neither tells whether a transfer was found.
bool FLLibraryDataSourceYFAsset::prioritizeImport_completion(const std::string& identifier,
                                                             std::function<void(Ref<OBError>)> completion) {
    Ref<FLLibraryDataSourceYFAsset> self(this);
    obDispatchAsync(_queue.get(), [self, identifier, completion] {
        auto it = self->_syncAssetsInFlight.find(identifier);
        if (it != self->_syncAssetsInFlight.end())
            self->_connection->prioritizeAsset_forDataclass(
                identifier, it->second->contentType() == FLAssetContentTypeAudiobook ? "Media" : kBookDataclass);
        if (completion) completion(nullptr);
    });
    return true;
}

// Refuses without an error: these records go away only through updates from the connection.
void FLLibraryDataSourceYFAsset::deleteAssets_exhaustive_completion(const FLLibraryAssetArray&, bool,
                                                                   FLSuccessCompletion completion) {
    if (completion) completion(false, nullptr);
}

void FLLibraryDataSourceYFAsset::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourceYFAsset, FLLibraryDataSource>("FLLibraryDataSourceYFAsset")
        .adopts("YFConnectionDelegate")
        .adopts("FLSyncferryController")
        .exposed("connection:updatedProgress:", &FLLibraryDataSourceYFAsset::connection_updatedProgress)
        .exposed("connection:updatedAssets:", &FLLibraryDataSourceYFAsset::connection_updatedAssets)
        .exposed("syncferryStarted", &FLLibraryDataSourceYFAsset::syncferryStarted)
        .exposed("syncferryEnded", &FLLibraryDataSourceYFAsset::syncferryEnded)
        .exposed("isSyncing", &FLLibraryDataSourceYFAsset::isSyncing);
    r.protocol("FLSyncferryController");
}
