#pragma once
// Tradewell's metrics event store: event summaries kept in one SQLite file
// until they are reported to their reporting URL (web addresses only) or grow
// too old. A summary is {"reportingURL", "topic"?, "body": dictionary}; the
// body is kept as its JSON text, with the topic under "topic".

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"

#include <string>
#include <vector>

class OBRegistry;
class VSMetricsReportingSession;

// Bounds on what clients may store.
inline constexpr size_t VSMetricsMaximumEventBodyLength = 65536;
inline constexpr int64_t VSMetricsMaximumStoredEvents = 250000;

class VSMetricsEventController : public OBObject {
public:
    // "<caches>/com.orivane.vendord/metrics.sqlitedb" under the device root unless a path is given.
    static Ref<VSMetricsEventController> make();
    static Ref<VSMetricsEventController> initWithDatabasePath(const std::string& path);

    // {"disabled", "sendDisabled", "canaryId"?}.
    void setGlobalConfiguration(const OBDictionary& configuration);
    OBDictionary globalConfiguration() const;

    // Stores the summaries that have a web reporting URL and a body; the others are skipped.
    // An error when the store is disabled, full or cannot be written.
    bool insertEventSummaries_error(const OBArray& summaries, Ref<OBError>* outError);
    std::vector<std::string> reportingURLsWithEventsInsertedBefore(int64_t timestamp);
    Ref<VSMetricsReportingSession> newReportingSessionWithURL_insertTimestamp(const std::string& URL, int64_t timestamp);
    bool deleteReportedEvents();
    bool deleteEventsInsertedBefore(int64_t timestamp);
    int64_t eventCount();

    VSSQLiteDatabase* database() const noexcept { return _database.get(); }
    // Another connection to the store's file, with a queue of its own, or null when it cannot be
    // opened: a report deletes posted batches on it while the next is read. It does not follow a
    // reset of the store, so it is kept only for one report.
    Ref<VSSQLiteDatabase> newSecondConnection() const;

    static void obRegister(OBRegistry&);

private:
    VSMetricsEventController() = default;
    bool insertSummary(const OBValue& summary, int64_t now);

    Ref<VSSQLiteDatabase> _database;
    mutable std::mutex _lock;
    OBDictionary _configuration;
};
