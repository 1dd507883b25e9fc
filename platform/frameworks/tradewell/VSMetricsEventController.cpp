/*
 * Keeps event summaries as rows of one SQLite table and makes the sessions that read them back in
 * batches. An insert checks the configuration and the room left, then writes its whole list in one
 * transaction under one timestamp. Reports and deletes by age compare against that timestamp, with
 * a strict "before". The configuration is shared under _lock, while all rows are reached through
 * _database.
 */
#include "platform/frameworks/tradewell/VSMetricsEventController.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSMetricsReportingSession.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"

#include <cmath>
#include <filesystem>

OB_REGISTERS(VSMetricsEventController);

namespace {
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS metrics_event (pid INTEGER PRIMARY KEY, report_url TEXT NOT NULL, "
    "insert_time INTEGER NOT NULL, body TEXT NOT NULL, reported INTEGER NOT NULL DEFAULT 0)";
// In pid order, so a batch is read from the index without sorting what is left.
const char kIndex[] = "CREATE INDEX IF NOT EXISTS metrics_event_report ON metrics_event (report_url, reported, pid)";

bool isWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// Whole seconds, rounded down: a report made in the same second includes the event.
int64_t nowTimestamp() { return static_cast<int64_t>(std::floor(OBDate::now().timeIntervalSinceReferenceDate())); }

// Fills outError when the caller gave one and returns the error, which is not null. Callers write
// !refuse(...) to set the error and return false in one expression.
Ref<OBError> refuse(Ref<OBError>* outError, int64_t code, std::string_view text) {
    Ref<OBError> error = VSError(code, text);
    if (outError) *outError = error;
    return error;
}
}  // namespace

Ref<VSMetricsEventController> VSMetricsEventController::make() {
    std::string folder = OBDeviceRoot::path() + "/var/mobile/Library/Caches/com.orivane.vendord";
    std::error_code ignored;
    // An existing folder is no error here, and the error_code form keeps a failure from throwing.
    std::filesystem::create_directories(folder, ignored);
    return initWithDatabasePath(folder + "/metrics.sqlitedb");
}

Ref<VSMetricsEventController> VSMetricsEventController::initWithDatabasePath(const std::string& path) {
    Ref<VSSQLiteDatabase> database = VSSQLiteDatabase::initWithDatabasePath(path);
    if (!database) return nullptr;
    Ref<VSMetricsEventController> controller = adopt(new VSMetricsEventController());
    controller->_database = database;
    // Captures nothing, so the database can keep the block without holding on to the controller.
    auto setup = [](VSSQLiteDatabase* db) {
        // A report deletes a batch after each post: with a rollback journal every one of them
        // waited for the disk twice. The write-ahead log (as the downloads database keeps) never
        // leaves the file damaged; a power cut may undo the last batches' deletes, which only
        // sends those events again.
        db->executeSQL("PRAGMA journal_mode = WAL");
        db->executeSQL("PRAGMA synchronous = NORMAL");
        db->setCheckpointsOffQueue();  // a batch's delete never waits for the log to be copied back
        db->executeSQL(kSchema);
        db->executeSQL(kIndex);
    };
    // The database keeps the setup as its block, and the call below applies it to the connection
    // at hand. Running it more than once does no harm, because the table and the index are created
    // only if they do not exist.
    database->setSetupBlock(setup);
    setup(database.get());
    return controller;
}

Ref<VSSQLiteDatabase> VSMetricsEventController::newSecondConnection() const {
    Ref<VSSQLiteDatabase> second = VSSQLiteDatabase::initWithDatabasePath(_database->path());
    if (!second) return nullptr;
    // The synchronous setting belongs to a connection and has to be repeated here. The write-ahead
    // log mode is recorded in the file, and the table already exists, so neither is set up again.
    second->executeSQL("PRAGMA synchronous = NORMAL");
    second->setCheckpointsOffQueue();
    return second;
}

void VSMetricsEventController::setGlobalConfiguration(const OBDictionary& configuration) {
    std::lock_guard guard(_lock);
    _configuration = configuration;
}

// Returns by value, so callers read their dictionary after the lock is released.
OBDictionary VSMetricsEventController::globalConfiguration() const {
    std::lock_guard guard(_lock);
    return _configuration;
}

// Returns false only when the row cannot be written. A summary that is skipped returns true,
// because false would end the caller's transaction and lose the good summaries beside it.
bool VSMetricsEventController::insertSummary(const OBValue& summary, int64_t now) {
    std::string url = summary["reportingURL"].string();
    OBValue body = summary["body"];
    if (!isWebAddress(url) || !body.isDictionary()) {
        VSDebugLog(1, "VSMetricsEventController: Skipping an event without a web reporting URL or body");
        return true;
    }
    OBDictionary fields = body.dictionary();
    // A topic given beside the body replaces any "topic" already inside it.
    if (summary["topic"].isString()) fields.set("topic", summary["topic"].string());
    std::optional<OBData> json = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(fields), 0, nullptr);
    // The length is taken after the topic was added, on the JSON as it will be stored: 65536 bytes
    // are kept, 65537 are not.
    if (!json || json->length() > VSMetricsMaximumEventBodyLength) {
        VSDebugLog(1, "VSMetricsEventController: Skipping an event whose body cannot be kept");
        return true;
    }
    // The columns left out fill themselves: SQLite assigns pid, and reported starts at 0, which is
    // what the sessions look for.
    return _database->executeSQL_bindings("INSERT INTO metrics_event (report_url, insert_time, body) VALUES (?, ?, ?)",
                                          OBArray{url, now, json->toString()});
}

bool VSMetricsEventController::insertEventSummaries_error(const OBArray& summaries, Ref<OBError>* outError) {
    if (globalConfiguration()["disabled"].boolValue()) return !refuse(outError, VSErrorUnknown, "metrics are disabled");
    // The list is refused as a whole, and entries that would be skipped count too. With 249999
    // events stored, one more summary is accepted and a list of two is refused.
    if (eventCount() + static_cast<int64_t>(summaries.size()) > VSMetricsMaximumStoredEvents)
        return !refuse(outError, VSErrorUnknown, "the metrics store is full");
    // Taken once, so that all events of a list fall on the same side of any report's time limit.
    int64_t now = nowTimestamp();
    bool committed = _database->performTransactionWithBlock([&] {
        // Entries that are not dictionaries are passed over; the first failed write stops the loop
        // and makes the insert fail.
        for (const auto& summary : summaries)
            if (summary.isDictionary() && !insertSummary(summary, now)) return false;
        return true;
    });
    return committed || !refuse(outError, VSErrorUnknown, "the metrics store cannot be written");
}

std::vector<std::string> VSMetricsEventController::reportingURLsWithEventsInsertedBefore(int64_t timestamp) {
    std::vector<std::string> urls;
    _database->prepareStatementForSQL_cache_usingBlock(
        "SELECT DISTINCT report_url FROM metrics_event WHERE reported = 0 AND insert_time < ? ORDER BY report_url", true,
        [&](VSSQLiteStatement* statement) {
            // The comparison is strict: an event inserted at 100 is listed for 101 but not for
            // 100.
            statement->bindValues(OBArray{timestamp});
            while (statement->statementHasRowAfterStepping()) urls.push_back(statement->stringAtColumn(0));
        });
    return urls;
}

Ref<VSMetricsReportingSession> VSMetricsEventController::newReportingSessionWithURL_insertTimestamp(const std::string& URL, int64_t timestamp) {
    // The canary identifier is read now, so a later change of configuration does not reach a
    // session already made. The session keeps a reference to this controller.
    return VSMetricsReportingSession::initWithController_URL_insertTimestamp(this, URL, timestamp, globalConfiguration()["canaryId"].string());
}

// Goes by the reported column alone. A batch that a session has marked is already deleted by then,
// so none of its rows are left to match.
bool VSMetricsEventController::deleteReportedEvents() { return _database->executeSQL("DELETE FROM metrics_event WHERE reported = 1"); }

// Removes events of every reporting URL by age, whether or not they were reported.
bool VSMetricsEventController::deleteEventsInsertedBefore(int64_t timestamp) {
    return _database->executeSQL_bindings("DELETE FROM metrics_event WHERE insert_time < ?", OBArray{timestamp});
}

int64_t VSMetricsEventController::eventCount() {
    // Stays 0 if no row can be read.
    int64_t count = 0;
    _database->prepareStatementForSQL_cache_usingBlock("SELECT COUNT(*) FROM metrics_event", true, [&](VSSQLiteStatement* statement) {
        if (statement->statementHasRowAfterStepping()) count = statement->int64AtColumn(0);
    });
    return count;
}

void VSMetricsEventController::obRegister(OBRegistry& r) {
    r.def<VSMetricsEventController, OBObject>("VSMetricsEventController");
}
