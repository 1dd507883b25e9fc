#pragma once
// The books a desktop sync is transferring: each running book transfer shows
// as a downloading record with its progress, from the first update that lists
// it running until an update no longer lists it, every listed transfer is
// complete, or the sync stops. The finished books come in through the
// desktop-synced books plist, which the shell reloads when told the sync ended.

#include "FLLibraryDataSource.h"
#include "FLSyncferryController.h"

#include "platform/frameworks/syncferry/YFConnection.h"

#include <map>
#include <set>
#include <string>

class FLYFAsset;
class OBDispatchQueue;
class OBRegistry;

class FLLibraryDataSourceYFAsset : public FLLibraryDataSource, public YFConnectionDelegate, public FLSyncferryController {
public:
    using EndedHandler = std::function<void(bool syncEnded)>;

    // "new": registers for the books' progress of the desktop sync connection.
    static Ref<FLLibraryDataSourceYFAsset> make();
    ~FLLibraryDataSourceYFAsset() override;

    void fetchAssetsWithCompletion(FLAssetsCompletion completion) override;
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double width, double height,
                                                            FLCoverCompletion completion) override;
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    bool prioritizeImport_completion(const std::string& identifier, std::function<void(Ref<OBError>)> completion) override;
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                            FLSuccessCompletion completion) override;

    // --- YFConnectionDelegate ----------------------------------------------------------------------
    void connection_updatedProgress(YFConnection* connection, const OBDictionary& progress) override;
    void connection_updatedAssets(YFConnection* connection, const std::vector<Ref<YFAsset>>& assets) override;

    // --- FLSyncferryController ---------------------------------------------------------------------
    void syncferryStarted() override {}
    // The handler hears YES 1.5 s later, on the main queue.
    void syncferryEnded() override;

    EndedHandler dataSourceSyncferryEndedHandler() const;
    void setDataSourceSyncferryEndedHandler(EndedHandler handler);
    bool isSyncing() const { return _syncing.load(); }
    YFConnection* connection() const { return _connection.get(); }
    OBDispatchQueue* queue() const { return _queue.get(); }

    static void obRegister(OBRegistry&);

private:
    using Record = Ref<FLYFAsset>;
    FLLibraryDataSourceYFAsset();
    void runEndedHandler(bool syncEnded);
    void runEndedHandlerLater(bool syncEnded);
    void q_finishSync();
    void postStatus(const Record& record, int64_t state, double progress, int64_t remaining, int64_t bytes, int64_t size);

    Ref<YFConnection> _connection;
    Ref<OBDispatchQueue> _queue;
    std::set<std::string> _syncAssetIDs;               // on the queue
    std::map<std::string, Record> _syncAssetsInFlight;  // on the queue
    std::atomic<bool> _syncing{false};
    mutable std::mutex _handlerLock;
    EndedHandler _dataSourceSyncferryEndedHandler;
};
