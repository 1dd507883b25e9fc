#include "platform/frameworks/tradewell/VSBandletMetricsEventsController.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"

#include <cmath>
#include <filesystem>

OB_REGISTERS(VSBandletMetricsEventsController);

namespace {
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS bandlet_metrics_event (pid INTEGER PRIMARY KEY, insert_time INTEGER NOT NULL, "
    "event BLOB NOT NULL, reported INTEGER NOT NULL DEFAULT 0, attempts INTEGER NOT NULL DEFAULT 0)";

int64_t nowTimestamp() { return static_cast<int64_t>(std::floor(OBDate::now().timeIntervalSinceReferenceDate())); }

bool refuse(Ref<OBError>* outError, std::string_view text) {
    if (outError) *outError = VSError(VSErrorUnknown, text);
    return false;
}
}  // namespace

Ref<VSBandletMetricsEventsController> VSBandletMetricsEventsController::make() {
    std::string folder = OBDeviceRoot::path() + "/var/mobile/Library/Caches/com.orivane.vendord";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return initWithDatabasePath(folder + "/bandlet_metrics.sqlitedb");
}

Ref<VSBandletMetricsEventsController> VSBandletMetricsEventsController::initWithDatabasePath(const std::string& path) {
    Ref<VSSQLiteDatabase> database = VSSQLiteDatabase::initWithDatabasePath(path);
    if (!database) return nullptr;
    Ref<VSBandletMetricsEventsController> controller = adopt(new VSBandletMetricsEventsController());
    controller->_database = database;
    database->setSetupBlock([](VSSQLiteDatabase* db) { db->executeSQL(kSchema); });
    database->executeSQL(kSchema);
    return controller;
}

bool VSBandletMetricsEventsController::insertBandletMetricEvent_error(const OBDictionary& event, Ref<OBError>* outError) {
    std::optional<OBData> data =
        OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(event), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    if (!data || data->length() > VSBandletMetricsMaximumEventLength) return refuse(outError, "the wrist-device event cannot be kept");
    if (eventCount() >= VSBandletMetricsMaximumStoredEvents) return refuse(outError, "the wrist-device metrics store is full");
    if (!_database->executeSQL_bindings("INSERT INTO bandlet_metrics_event (insert_time, event) VALUES (?, ?)", OBArray{nowTimestamp(), *data}))
        return refuse(outError, "the wrist-device metrics store cannot be written");
    return true;
}

std::vector<Ref<VSBandletMetricsEvent>> VSBandletMetricsEventsController::unreportedEventsInsertedBefore(int64_t timestamp) {
    std::vector<Ref<VSBandletMetricsEvent>> events;
    _database->prepareStatementForSQL_cache_usingBlock(
        "SELECT pid, event FROM bandlet_metrics_event WHERE reported = 0 AND insert_time < ? ORDER BY pid LIMIT ?", true,
        [&](VSSQLiteStatement* statement) {
            statement->bindValues(OBArray{timestamp, VSBandletMetricsReportBatchSize});
            while (statement->statementHasRowAfterStepping()) {
                OBValue stored = statement->valueAtColumn(1);
                OBValue event = stored.isData() ? OBPropertyListSerialization::propertyListWithData_options_format_error(stored.data(), 0, nullptr, nullptr)
                                                : OBValue();
                if (event.isDictionary())
                    events.push_back(VSBandletMetricsEvent::initWithPersistentID_dictionary(statement->int64AtColumn(0), event.dictionary()));
            }
        });
    return events;
}

bool VSBandletMetricsEventsController::markEventFailed(const VSBandletMetricsEvent* event) {
    return _database->executeSQL_bindings("UPDATE bandlet_metrics_event SET attempts = attempts + 1 WHERE pid = ?", OBArray{event->persistentID()});
}

bool VSBandletMetricsEventsController::markEventCompleted(const VSBandletMetricsEvent* event) {
    return _database->executeSQL_bindings("UPDATE bandlet_metrics_event SET reported = 1 WHERE pid = ?", OBArray{event->persistentID()});
}

bool VSBandletMetricsEventsController::discardUnreportableEvents() {
    return _database->executeSQL_bindings("DELETE FROM bandlet_metrics_event WHERE reported = 1 OR attempts >= ? OR insert_time < ?",
                                          OBArray{VSBandletMetricsMaximumAttempts, nowTimestamp() - VSBandletMetricsMaximumEventAge});
}

int64_t VSBandletMetricsEventsController::eventCount() {
    int64_t count = 0;
    _database->prepareStatementForSQL_cache_usingBlock("SELECT COUNT(*) FROM bandlet_metrics_event", true, [&](VSSQLiteStatement* statement) {
        if (statement->statementHasRowAfterStepping()) count = statement->int64AtColumn(0);
    });
    return count;
}

void VSBandletMetricsEventsController::obRegister(OBRegistry& r) {
    r.def<VSBandletMetricsEventsController, OBObject>("VSBandletMetricsEventsController");
}
