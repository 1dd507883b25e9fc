#pragma once
// The play-activity events of this device until their endpoints have them:
// one SQLite file, "<home>/Library/com.orivane.vendord/play_activity.sqlitedb".
// An endpoint acquires the pending events (those not delivered, not held by
// another session and past the endpoint's revision) under a session token,
// then completes them: result 0 marks them delivered, another result gives
// them back. Delivered events stay until removeFlushedPlayActivityEvents;
// sessions end with the process (held events are pending again at the next
// open) and after VSVPlayActivitySessionLifetime. Work runs on the database's
// queue; completion handlers are called on the global queue.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSVPlayActivityEvent.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view VSVPlayActivityControllerEndpointIdentifierChimro = "com.orivane.play-activity.chimro";
inline constexpr std::string_view VSVPlayActivityControllerEndpointRevisionInformationDidChangeNotification =
    "VSVPlayActivityControllerEndpointRevisionInformationDidChangeNotification";
inline constexpr std::string_view VSVPlayActivityControllerUserInfoKeyEndpointIdentifier = "VSVPlayActivityControllerUserInfoKeyEndpointIdentifier";

// Bounds on what clients may hand over: one record call, what the store keeps (past it the
// oldest make way, at least VSVPlayActivityEvictionBatch at a time) and one acquisition.
inline constexpr size_t VSVPlayActivityMaximumEventsPerRecord = 10000;
inline constexpr int64_t VSVPlayActivityMaximumStoredEvents = 100000;
inline constexpr int64_t VSVPlayActivityEvictionBatch = 100;
inline constexpr int64_t VSVPlayActivityMaximumEventsPerAcquisition = 10000;
inline constexpr double VSVPlayActivitySessionLifetime = 3600;

class VSVPlayActivityController : public OBObject {
public:
    using Events = std::vector<Ref<VSVPlayActivityEvent>>;
    using ErrorHandler = std::function<void(const Ref<OBError>&)>;
    using AcquireHandler = std::function<void(const Events&, uint64_t sessionToken, const Ref<OBError>&)>;
    using PendingHandler = std::function<void(bool hasPending, const Ref<OBError>&)>;

    // Style 1 writes the device's store; the store file may be named (tests, the benchmark).
    static Ref<VSVPlayActivityController> initWithWritingStyle(int64_t style);
    static Ref<VSVPlayActivityController> initWithWritingStyle_databasePath(int64_t style, const std::string& path);
    static std::string defaultDatabasePath();
    ~VSVPlayActivityController() override;

    int64_t writingStyle() const noexcept { return _writingStyle; }
    VSSQLiteDatabase* database() const noexcept { return _database.get(); }

    void recordPlayActivityEvents_withCompletionHandler(const Events& events, ErrorHandler handler);
    void acquirePendingPlayActivityEventsForEndpointIdentifier_withCompletionHandler(const std::string& endpoint, AcquireHandler handler);
    void acquirePendingPlayActivityEventsForEndpointIdentifier_withStoreAccountID_completionHandler(const std::string& endpoint, uint64_t account,
                                                                                                   AcquireHandler handler);
    // An absent list completes every event the session holds.
    void completePendingPlayActivityEventPersistentIDs_forSessionToken_withResult_completionHandler(
        const std::optional<std::vector<int64_t>>& persistentIDs, uint64_t sessionToken, int64_t result, ErrorHandler handler);
    void completePendingPlayActivityEvents_forSessionToken_withResult_completionHandler(const Events& events, uint64_t sessionToken,
                                                                                       int64_t result, ErrorHandler handler);
    void removeFlushedPlayActivityEventsWithCompletionHandler(ErrorHandler handler);
    void removePlayActivityEventsUpToRevision_withCompletionHandler(uint64_t revision, ErrorHandler handler);
    void setCurrentRevision_revisionVersionToken_forEndpointIdentifier_withCompletionHandler(uint64_t revision,
                                                                                             const std::optional<std::string>& versionToken,
                                                                                             const std::string& endpoint, ErrorHandler handler);
    void getHasPendingPlayEventsForEndpointIdentifier_withCompletionHandler(const std::string& endpoint, PendingHandler handler);
    // Only the store daemon flushes: here the handler hears so.
    virtual void flushPendingPlayActivityEventsForEndpointIdentifier_withCompletionHandler(const std::string& endpoint, ErrorHandler handler);

    // Synchronous reads for tools and tests.
    int64_t eventCount();
    int64_t pendingEventCount(const std::string& endpoint);
    std::optional<std::pair<uint64_t, std::optional<std::string>>> revisionInformationForEndpointIdentifier(const std::string& endpoint);

    static void obRegister(OBRegistry&);

protected:
    VSVPlayActivityController() = default;
    // The subclass's initialiser calls this first; false when the file cannot be opened.
    bool initBase(int64_t style, const std::string& path);

private:
    struct Session {
        std::string endpoint;
        double started = 0;
    };
    void onQueue(std::function<Ref<OBError>()> work, ErrorHandler handler);
    Ref<OBError> recordEvents(const Events& events);
    Events acquire(const std::string& endpoint, std::optional<uint64_t> account, uint64_t& token, Ref<OBError>& error);
    Ref<OBError> complete(const std::optional<std::vector<int64_t>>& ids, uint64_t token, int64_t result);
    void expireSessions();
    uint64_t endpointRevision(const std::string& endpoint);
    std::vector<std::string> knownEndpoints();
    void postRevisionChange(const std::vector<std::string>& endpoints);

    int64_t _writingStyle = 0;
    Ref<VSSQLiteDatabase> _database;
    std::map<uint64_t, Session> _sessions;  // on the database's queue
    uint64_t _nextToken = 0;
};
