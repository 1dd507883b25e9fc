#pragma once
// Gathers the items of Skyvault containers with their cloud states, then, while started,
// looks again every batching interval on the dispatch clock and reports what was added,
// changed and removed in one batch. Notifications are posted on the process's centre on
// the main queue, with the query as object. Stopping and starting again gathers anew.

#include "PSMetadataItem.h"
#include "platform/core/OBObject.h"

#include <map>
#include <string>
#include <vector>

class OBRegistry;
class PSSkyvaultSyncEngine;

inline constexpr std::string_view PSMetadataQueryDidStartGatheringNotification = "PSMetadataQueryDidStartGatheringNotification";
inline constexpr std::string_view PSMetadataQueryDidFinishGatheringNotification = "PSMetadataQueryDidFinishGatheringNotification";
inline constexpr std::string_view PSMetadataQueryDidUpdateNotification = "PSMetadataQueryDidUpdateNotification";
inline constexpr std::string_view PSMetadataQueryUpdateAddedItemsKey = "PSMetadataQueryUpdateAddedItemsKey";
inline constexpr std::string_view PSMetadataQueryUpdateChangedItemsKey = "PSMetadataQueryUpdateChangedItemsKey";
inline constexpr std::string_view PSMetadataQueryUpdateRemovedItemsKey = "PSMetadataQueryUpdateRemovedItemsKey";
// The scope of every container of the device.
inline constexpr std::string_view PSMetadataQueryUbiquitousDocumentsScope = "PSMetadataQueryUbiquitousDocumentsScope";

class PSMetadataQuery : public OBObject {
public:
    // On the engine of the current device root, or the one given.
    static Ref<PSMetadataQuery> make(PSSkyvaultSyncEngine* engine = nullptr);

    // Container identifiers, container or documents folders, or the documents scope.
    void setSearchScopes(std::vector<std::string> scopes) { _scopes = std::move(scopes); }
    const std::vector<std::string>& searchScopes() const noexcept { return _scopes; }
    double notificationBatchingInterval() const noexcept { return _interval; }
    void setNotificationBatchingInterval(double seconds) { _interval = seconds > 0 ? seconds : 1; }

    // Gathers now and posts the start and finish of gathering; false when already started.
    bool startQuery();
    void stopQuery();
    bool isStarted() const noexcept { return _started; }
    bool isGathering() const noexcept { return _gathering; }
    bool isStopped() const noexcept { return !_started; }
    // Updates held while disabled come in one batch after enabling.
    void disableUpdates() { ++_disabled; }
    void enableUpdates();

    size_t resultCount() const noexcept { return _results.size(); }
    Ref<PSMetadataItem> resultAtIndex(size_t index) const;
    std::vector<Ref<PSMetadataItem>> results() const { return _results; }

    // One look at the containers now, reporting changes (the clock calls it).
    void update();

    static void obRegister(OBRegistry&);

private:
    explicit PSMetadataQuery(PSSkyvaultSyncEngine* engine) : _engine(engine) {}
    std::vector<std::string> scopeIdentifiers() const;
    std::map<std::string, OBDictionary> gather() const;
    void scheduleUpdate();
    void post(std::string_view name, OBDictionary userInfo = {});

    PSSkyvaultSyncEngine* _engine;
    std::vector<std::string> _scopes;
    double _interval = 1;
    bool _started = false;
    bool _gathering = false;
    int _disabled = 0;
    uint64_t _generation = 0;
    std::vector<Ref<PSMetadataItem>> _results;
};
