/*
 * Reads one batch of a reporting URL's events from the store into a stream, then deletes those
 * same rows. writeEventsToStream records the pids it reads in _pids, and the marking methods work
 * from that list, so marking comes after a successful write. The session holds a reference to its
 * controller, whose database it uses for reading.
 */
#include "platform/frameworks/tradewell/VSMetricsReportingSession.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSGzipOutputStream.h"
#include "platform/frameworks/tradewell/VSMetricsEventController.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"

OB_REGISTERS(VSMetricsReportingSession);

Ref<VSMetricsReportingSession> VSMetricsReportingSession::initWithController_URL_insertTimestamp(VSMetricsEventController* controller,
                                                                                                 std::string URL, int64_t timestamp,
                                                                                                 std::string canaryIdentifier) {
    Ref<VSMetricsReportingSession> session = adopt(new VSMetricsReportingSession());
    session->_controller = Ref<VSMetricsEventController>(controller);
    session->_URL = std::move(URL);
    session->_timestamp = timestamp;
    session->_canaryIdentifier = std::move(canaryIdentifier);
    return session;
}

bool VSMetricsReportingSession::hasUnreportedEvents() {
    bool found = false;
    _controller->database()->prepareStatementForSQL_cache_usingBlock(
        "SELECT 1 FROM metrics_event WHERE report_url = ? AND reported = 0 AND insert_time < ? AND pid > ? LIMIT 1", true,
        [&](VSSQLiteStatement* statement) {
            // With no earlier batch _afterPID is 0, below the pids SQLite assigns, so the search
            // starts at the first row.
            statement->bindValues(OBArray{_URL, _timestamp, _afterPID});
            found = statement->statementHasRowAfterStepping();
        });
    return found;
}

bool VSMetricsReportingSession::writeEventsToStream(VSGzipOutputStream* stream) {
    // Forgets the batch of an earlier call, so the list describes only what this call reads.
    _pids.clear();
    // Bodies are gathered and handed to the compressor a piece of some 64 KiB at a time, not one
    // by one: the memory a batch holds stays small either way.
    constexpr size_t PieceLength = 64u << 10;
    std::string text = "{\"events\":[";
    // Room for the worst case: up to 65535 bytes waiting, a comma and a body of the store's
    // maximum of 65536 make 131072, exactly two pieces.
    text.reserve(2 * PieceLength);
    bool ok = true;
    _controller->database()->prepareStatementForSQL_cache_usingBlock(
        "SELECT pid, body FROM metrics_event WHERE report_url = ? AND reported = 0 AND insert_time < ? AND pid > ? ORDER BY pid LIMIT ?",
        true, [&](VSSQLiteStatement* statement) {
            statement->bindValues(OBArray{_URL, _timestamp, _afterPID, VSMetricsReportingBatchSize});
            while (ok && statement->statementHasRowAfterStepping()) {
                // Asks _pids and not text, which is empty again after each piece; otherwise the
                // comma between two pieces would be lost.
                if (!_pids.empty()) text.push_back(',');
                text.append(statement->textAtColumn(1));
                _pids.push_back(statement->int64AtColumn(0));
                if (text.size() >= PieceLength) {
                    // A failed write ends the loop, but _pids already holds this piece's rows.
                    // Marking after a false result would therefore delete events that were not
                    // written.
                    ok = stream->write(text);
                    text.clear();
                }
            }
        });
    text.append("]}");
    // The closing text is written even after a failure, and the result is still false. A batch
    // without rows gives {"events":[]}.
    return stream->write(text) && ok;
}

bool VSMetricsReportingSession::markEventsAsReported() { return markEventsAsReportedInDatabase(_controller->database()); }

bool VSMetricsReportingSession::markEventsAsReportedInDatabase(VSSQLiteDatabase* database) {
    // An empty batch has no first or last pid to ask for, and nothing to delete counts as success.
    if (_pids.empty()) return true;
    // The batch is every matching row from its first to its last pid (rows come in pid order,
    // and later rows get larger pids), so one range marks it.
    return database->executeSQL_bindings(
        "DELETE FROM metrics_event WHERE report_url = ? AND reported = 0 AND insert_time < ? AND pid BETWEEN ? AND ?",
        OBArray{_URL, _timestamp, _pids.front(), _pids.back()});
}

void VSMetricsReportingSession::obRegister(OBRegistry& r) {
    r.def<VSMetricsReportingSession, OBObject>("VSMetricsReportingSession");
}
