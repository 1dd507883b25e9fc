#pragma once
// One batch of a reporting URL's unreported events (inserted before a time,
// at most VSMetricsReportingBatchSize, oldest first): written as
// {"events": [body, …]} to a stream row by row, then marked as reported.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBRegistry;
class VSGzipOutputStream;
class VSMetricsEventController;
class VSSQLiteDatabase;

inline constexpr int64_t VSMetricsReportingBatchSize = 1000;

class VSMetricsReportingSession : public OBObject {
public:
    static Ref<VSMetricsReportingSession> initWithController_URL_insertTimestamp(VSMetricsEventController* controller, std::string URL,
                                                                                 int64_t timestamp, std::string canaryIdentifier);

    bool hasUnreportedEvents();
    // Only events after this one are read: the next batch is gathered while the last one is still
    // being posted, before its rows leave the store.
    void setFirstPersistentIDAfter(int64_t pid) noexcept { _afterPID = pid; }
    // The last event written, or the one the batch started after when none was.
    int64_t lastWrittenPersistentID() const noexcept { return _pids.empty() ? _afterPID : _pids.back(); }
    // False when the stream failed; the events written are the ones later marked.
    bool writeEventsToStream(VSGzipOutputStream* stream);
    const std::string& canaryIdentifier() const noexcept { return _canaryIdentifier; }
    size_t writtenEventCount() const noexcept { return _pids.size(); }
    // The written batch is reported: its rows leave the store at once. A reported row is never read
    // again, and deleting it now is one pass over the batch where marking it and deleting it at the
    // end of the report were two (each rewrote every row and its index entry).
    bool markEventsAsReported();
    // The same on another connection to the store's file, so the delete runs beside the store's reads.
    bool markEventsAsReportedInDatabase(VSSQLiteDatabase* database);

    static void obRegister(OBRegistry&);

private:
    VSMetricsReportingSession() = default;
    Ref<VSMetricsEventController> _controller;
    std::string _URL;
    int64_t _timestamp = 0;
    int64_t _afterPID = 0;
    std::string _canaryIdentifier;
    std::vector<int64_t> _pids;
};
