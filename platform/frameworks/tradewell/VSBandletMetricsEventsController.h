#pragma once
// The wrist device's metrics events until they are reported: one SQLite file,
// "<caches>/com.orivane.vendord/bandlet_metrics.sqlitedb". An event whose
// report failed stays for the next report; discarding removes the reported
// ones, those that failed VSBandletMetricsMaximumAttempts times and those
// older than VSBandletMetricsMaximumEventAge.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSBandletMetricsEvent.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"

#include <vector>

class OBRegistry;

// Bounds on what the wrist device's programs may store, and on one report.
inline constexpr size_t VSBandletMetricsMaximumEventLength = 65536;
inline constexpr int64_t VSBandletMetricsMaximumStoredEvents = 10000;
inline constexpr int64_t VSBandletMetricsReportBatchSize = 1000;
inline constexpr int64_t VSBandletMetricsMaximumAttempts = 3;
inline constexpr int64_t VSBandletMetricsMaximumEventAge = 7 * 86400;

class VSBandletMetricsEventsController : public OBObject {
public:
    static Ref<VSBandletMetricsEventsController> make();
    static Ref<VSBandletMetricsEventsController> initWithDatabasePath(const std::string& path);

    // An error when the event cannot be kept (too large, the store full or not writable).
    bool insertBandletMetricEvent_error(const OBDictionary& event, Ref<OBError>* outError);
    // Those not yet reported that were inserted before the time (seconds since 2001), oldest first,
    // at most VSBandletMetricsReportBatchSize.
    std::vector<Ref<VSBandletMetricsEvent>> unreportedEventsInsertedBefore(int64_t timestamp);
    bool markEventFailed(const VSBandletMetricsEvent* event);
    bool markEventCompleted(const VSBandletMetricsEvent* event);
    bool discardUnreportableEvents();
    int64_t eventCount();

    VSSQLiteDatabase* database() const noexcept { return _database.get(); }

    static void obRegister(OBRegistry&);

private:
    VSBandletMetricsEventsController() = default;
    Ref<VSSQLiteDatabase> _database;
};
