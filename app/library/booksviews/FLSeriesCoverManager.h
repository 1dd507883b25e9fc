#pragma once
// Names the books of each series' stack (at most 3, in stack order) for the cover cache, and
// tells its observers when a stack's books change, so the cache redraws that stack. The map
// and the series waiting for a rebuild live on one serial queue, the observers on another;
// observers are held weakly and called on their queue.
#include "platform/frameworks/vxcommoncore/FLSeriesCoverResolving.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitorObserver.h"

#include "platform/core/OBObject.h"

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class FLLibrary;
class OBDispatchQueue;
class OBManagedObjectID;
class VXManagedObjectIDMonitor;

inline constexpr std::string_view FLSeriesCoverManagerShowAllPurchasesKey = "FLShowAllPurchases";

// Hears the series whose stacks changed, on the manager's notify queue.
class FLSeriesCoverObserver {
public:
    virtual ~FLSeriesCoverObserver() = default;
    virtual void seriesCoversForSeriesIdsChanged(const std::set<std::string>& seriesIDs) = 0;
};

class FLSeriesCoverManager : public OBObject, public FLSeriesCoverResolving, public VXManagedObjectIDMonitorObserver {
public:
    static constexpr size_t kStackCount = 3;
    // The one instance, on the default library at first use.
    static FLSeriesCoverManager* sharedInstance();
    // A manager of its own library (tools, tests).
    static Ref<FLSeriesCoverManager> makeWithLibrary(FLLibrary* library);
    ~FLSeriesCoverManager() override;

    Ref<OBObject> bookResolver() override;
    // The block gets the stack's books as cover infos, in stack order, on a background queue. A series
    // not built yet answers an empty list and is built; its observers then hear of it.
    void withBooksInSeries_performBlockAsync(const std::string& seriesID,
                                             std::function<void(std::vector<Ref<OBObject>>)> block) override;
    void withInfosInSeries_performBlockAsync(const std::string& seriesID, std::function<void(std::vector<Ref<OBObject>>)> block) {
        withBooksInSeries_performBlockAsync(seriesID, std::move(block));
    }
    void invalidateCacheForSeriesId(const std::string& seriesID);
    // The observer adopts FLSeriesCoverObserver; it is held weakly.
    void addSeriesCoverObserver(OBObject* observer);
    void removeSeriesCoverObserver(OBObject* observer);
    void prewarm() {}

    void managedObjectBackgroundMonitor_fetchNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges* changes) override;
    void managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges* changes) override;
    void _notifyWithChanges(VXManagedObjectIDMonitorChanges* changes);

    // Tests: waits until the work queued so far on both queues has run.
    void waitUntilIdle();

    static void obRegister(OBRegistry&);

private:
    using ObjectIDs = std::vector<Ref<OBManagedObjectID>>;
    using Map = std::unordered_map<std::string, ObjectIDs>;
    FLSeriesCoverManager() = default;
    void start(FLLibrary* library);
    void _rebuild();  // on sync
    void showAllPurchasesMayHaveChanged();
    void notifyObservers(std::set<std::string> seriesIDs);

    Weak<FLLibrary> _library;
    std::optional<Map> _map;
    Ref<OBDispatchQueue> _sync, _notify;
    std::set<std::string> _changedSeriesIDs;
    std::vector<Weak<OBObject>> _observers;
    Ref<VXManagedObjectIDMonitor> _seriesMonitor;
    Ref<OBObject> _defaultsToken;
    bool _showAllPurchases = false;
};
