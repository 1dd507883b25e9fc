/*
 * Keeps play events in one SQLite table and lends them out in sessions; a second table records how
 * far each endpoint has read. Recording, acquiring, completing and removing put a block on the
 * database's queue, where private helpers run the SQL, and the outcome reaches the caller's
 * handler on the global queue. A row's session_token is 0 while the row is free and otherwise
 * names an entry of _sessions, which lives in memory, so the two must change together. Row ids
 * double as revisions: an endpoint is offered rows whose pid lies above its stored revision.
 */
#include "platform/frameworks/tradewell/VSVPlayActivityController.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"

#include <filesystem>
#include <random>

OB_REGISTERS(VSVPlayActivityController);

namespace {
// AUTOINCREMENT matters: SQLite then does not hand out a pid again, even after the highest rows
// are deleted. A reused pid could fall at or below an endpoint's revision and hide a new event
// from it. IF NOT EXISTS lets the list run again on an existing store. The index leads with the
// two columns acquire tests for equality, then pid for its range and order.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS play_activity_event (pid INTEGER PRIMARY KEY AUTOINCREMENT, store_account_id INTEGER NOT NULL, "
    "store_id INTEGER NOT NULL, event_type INTEGER NOT NULL, event_date REAL NOT NULL, item_start_time REAL NOT NULL, "
    "item_end_time REAL NOT NULL, container_id TEXT, feature_name TEXT, session_token INTEGER NOT NULL DEFAULT 0, "
    "delivered INTEGER NOT NULL DEFAULT 0)",
    "CREATE INDEX IF NOT EXISTS play_activity_event_pending ON play_activity_event (delivered, session_token, pid)",
    "CREATE TABLE IF NOT EXISTS play_activity_endpoint (endpoint TEXT PRIMARY KEY, revision INTEGER NOT NULL, version_token TEXT)"};

void createSchema(VSSQLiteDatabase* database) {
    for (const char* statement : kSchema) database->executeSQL(statement);
}

// eventAtRow reads these columns by position, so a column added or moved here needs the same
// change there.
const char kSelectColumns[] =
    "SELECT pid, store_account_id, store_id, event_type, event_date, item_start_time, item_end_time, container_id, feature_name "
    "FROM play_activity_event ";

double now() { return OBDate::now().timeIntervalSinceReferenceDate(); }

Ref<VSVPlayActivityEvent> eventAtRow(VSSQLiteStatement* s) {
    Ref<VSVPlayActivityEvent> e = VSVPlayActivityEvent::make();
    e->persistentID = s->int64AtColumn(0);
    // SQLite integers are signed, so an id above INT64_MAX sits in the file as a negative number
    // and is cast back to its own value here.
    e->storeAccountID = uint64_t(s->int64AtColumn(1));
    e->storeID = uint64_t(s->int64AtColumn(2));
    e->eventType = s->int64AtColumn(3);
    e->eventDate = s->valueAtColumn(4).doubleValue();
    e->itemStartTime = s->valueAtColumn(5).doubleValue();
    e->itemEndTime = s->valueAtColumn(6).doubleValue();
    e->containerID = s->stringAtColumn(7);
    e->featureName = s->stringAtColumn(8);
    return e;
}

Ref<OBError> failed(std::string_view what) { return VSError(VSErrorUnknown, what); }

// A null error means success, and an empty handler is skipped. Handler and error are copied
// because the call happens later, away from the database's queue, where a slow handler does not
// hold up the store's work.
void callOut(const VSVPlayActivityController::ErrorHandler& handler, Ref<OBError> error) {
    if (handler) obDispatchAsync(obDispatchGetGlobalQueue(), [handler, error] { handler(error); });
}

}  // namespace

std::string VSVPlayActivityController::defaultDatabasePath() {
    return OBDeviceRoot::mobileHome() + "/Library/com.orivane.vendord/play_activity.sqlitedb";
}

Ref<VSVPlayActivityController> VSVPlayActivityController::initWithWritingStyle(int64_t style) {
    return initWithWritingStyle_databasePath(style, defaultDatabasePath());
}

Ref<VSVPlayActivityController> VSVPlayActivityController::initWithWritingStyle_databasePath(int64_t style, const std::string& path) {
    Ref<VSVPlayActivityController> controller = adopt(new VSVPlayActivityController());
    return controller->initBase(style, path) ? controller : nullptr;
}

VSVPlayActivityController::~VSVPlayActivityController() = default;

bool VSVPlayActivityController::initBase(int64_t style, const std::string& path) {
    std::error_code ignored;
    // The error_code form keeps a failure from throwing; whether the store is usable is decided by
    // opening the database below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    _writingStyle = style;
    _database = VSSQLiteDatabase::initWithDatabasePath(path);
    if (!_database) return false;
    _database->setSetupBlock(createSchema);
    createSchema(_database.get());
    // Sessions end with the process that opened them.
    _database->executeSQL("UPDATE play_activity_event SET session_token = 0 WHERE session_token != 0");
    // Zero marks a free row and, in an acquire handler, no session, so the first token must not be
    // 0. Setting the low bit ensures that: a random 6 gives 7, and later sessions get 8, 9 and so
    // on.
    _nextToken = std::random_device{}() | 1;
    return true;
}

// Runs work on the database's queue and passes its result to callOut. The self reference keeps the
// controller and its database alive until the block has run, even if the caller lets go at once.
void VSVPlayActivityController::onQueue(std::function<Ref<OBError>()> work, ErrorHandler handler) {
    Ref<VSVPlayActivityController> self(this);
    _database->dispatchBlockAsync([self, work = std::move(work), handler = std::move(handler)] { callOut(handler, work()); });
}

// --- Recording --------------------------------------------------------------------------

void VSVPlayActivityController::recordPlayActivityEvents_withCompletionHandler(const Events& events, ErrorHandler handler) {
    Ref<VSVPlayActivityController> self(this);
    // The vector is copied but its elements are references, so the event objects are shared with
    // the caller and their fields are read only when the block runs.
    onQueue([self, events] { return self->recordEvents(events); }, std::move(handler));
}

// Inserts the batch in one transaction, trims the store, then tells the endpoints. The size test
// comes first, so an oversized call writes nothing; exactly VSVPlayActivityMaximumEventsPerRecord
// events still pass. An empty call succeeds without a write or a notification.
Ref<OBError> VSVPlayActivityController::recordEvents(const Events& events) {
    if (events.size() > VSVPlayActivityMaximumEventsPerRecord) return VSError(VSErrorInvalidArgument, "too many play events in one call");
    if (events.empty()) return nullptr;
    bool stored = _database->performTransactionWithBlock([&] {
        for (const auto& e : events)
            if (!_database->executeSQL_bindings(
                    "INSERT INTO play_activity_event (store_account_id, store_id, event_type, event_date, item_start_time, item_end_time, "
                    "container_id, feature_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    OBArray{int64_t(e->storeAccountID), int64_t(e->storeID), e->eventType, e->eventDate, e->itemStartTime, e->itemEndTime,
                            e->containerID, e->featureName}))
                return false;
        return true;
    });
    if (!stored) return failed("the play-activity store cannot be written");
    int64_t excess = eventCount() - VSVPlayActivityMaximumStoredEvents;
    if (excess > 0) {
        // Deleting at least a batch keeps a full store from evicting on every later call. At
        // 100001 rows the excess is 1 and 100 go, leaving 99901; at 105000 the whole excess of
        // 5000 goes.
        int64_t evicted = std::max(excess, VSVPlayActivityEvictionBatch);
        // The lowest free pids go first, delivered or not. Rows held by a session are passed over
        // so that complete still finds them, and the count can therefore stay above the bound
        // while many are held.
        _database->executeSQL_bindings(
            "DELETE FROM play_activity_event WHERE pid IN (SELECT pid FROM play_activity_event WHERE session_token = 0 ORDER BY pid LIMIT ?)",
            OBArray{evicted});
    }
    std::vector<std::string> endpoints = knownEndpoints();
    postRevisionChange(endpoints);
    return nullptr;
}

// --- Sessions ---------------------------------------------------------------------------

void VSVPlayActivityController::acquirePendingPlayActivityEventsForEndpointIdentifier_withCompletionHandler(const std::string& endpoint,
                                                                                                          AcquireHandler handler) {
    Ref<VSVPlayActivityController> self(this);
    // The handler takes three values, so this does not go through onQueue. No events, token 0 and
    // no error together mean that nothing was free to acquire.
    _database->dispatchBlockAsync([self, endpoint, handler = std::move(handler)] {
        uint64_t token = 0;
        Ref<OBError> error;
        Events events = self->acquire(endpoint, std::nullopt, token, error);
        if (handler) obDispatchAsync(obDispatchGetGlobalQueue(), [handler, events, token, error] { handler(events, token, error); });
    });
}

void VSVPlayActivityController::acquirePendingPlayActivityEventsForEndpointIdentifier_withStoreAccountID_completionHandler(
    const std::string& endpoint, uint64_t account, AcquireHandler handler) {
    Ref<VSVPlayActivityController> self(this);
    _database->dispatchBlockAsync([self, endpoint, account, handler = std::move(handler)] {
        uint64_t token = 0;
        Ref<OBError> error;
        Events events = self->acquire(endpoint, account, token, error);
        if (handler) obDispatchAsync(obDispatchGetGlobalQueue(), [handler, events, token, error] { handler(events, token, error); });
    });
}

// Reads free rows, marks them with a new token and only then records the session, so a failed
// write leaves no entry behind. It must run on the database's queue because it changes _sessions
// and _nextToken. The caller passes token as 0, and it is 0 again after a failure.
VSVPlayActivityController::Events VSVPlayActivityController::acquire(const std::string& endpoint, std::optional<uint64_t> account,
                                                                   uint64_t& token, Ref<OBError>& error) {
    // Expiring first lets the rows of a timed-out session join this very acquisition. Nothing else
    // calls expireSessions, so a session past its lifetime can still be completed until the next
    // acquire.
    expireSessions();
    Events events;
    uint64_t revision = endpointRevision(endpoint);
    std::string where = "WHERE delivered = 0 AND session_token = 0 AND pid > ?";
    OBArray bindings{int64_t(revision)};
    if (account) {
        where += " AND store_account_id = ?";
        bindings.emplace_back(int64_t(*account));
    }
    bindings.emplace_back(VSVPlayActivityMaximumEventsPerAcquisition);
    bool read = _database->prepareStatementForSQL_cache_usingBlock(std::string(kSelectColumns) + where + " ORDER BY pid LIMIT ?", true,
                                                                   [&](VSSQLiteStatement* s) {
                                                                       s->bindValues(bindings);
                                                                       while (s->statementHasRowAfterStepping()) events.push_back(eventAtRow(s));
                                                                   });
    if (!read) {
        error = failed("the play-activity store cannot be read");
        return {};
    }
    if (events.empty()) return events;
    token = _nextToken++;
    // The counter can wrap around, and 0 is reserved for free rows.
    if (token == 0) token = _nextToken++;
    // Turns the SELECT's bindings into the UPDATE's: the limit goes, the token is put in front and
    // the last pid read is added at the end. For revision 0 and account 2, {0, 2, 10000} becomes
    // {token, 0, 2, last pid}. Since rows were read in pid order, stopping at the last pid marks
    // the rows just read and leaves those past the limit free.
    bindings.pop_back();
    bindings.insert(bindings.begin(), int64_t(token));
    bindings.emplace_back(events.back()->persistentID);
    if (!_database->executeSQL_bindings("UPDATE play_activity_event SET session_token = ? " + where + " AND pid <= ?", bindings)) {
        error = failed("the play-activity store cannot be written");
        token = 0;
        return {};
    }
    _sessions[token] = Session{endpoint, now()};
    return events;
}

// Frees sessions older than the lifetime; one exactly that old stays. At time 5000 the cutoff is
// 1400, so a session started at 1400 is kept and one started at 1399 is dropped.
void VSVPlayActivityController::expireSessions() {
    double cutoff = now() - VSVPlayActivitySessionLifetime;
    for (auto it = _sessions.begin(); it != _sessions.end();) {
        if (it->second.started >= cutoff) {
            ++it;
            continue;
        }
        // The rows are freed while the entry still supplies their token. erase returns the next
        // iterator, which is why the loop header has no increment.
        _database->executeSQL_bindings("UPDATE play_activity_event SET session_token = 0 WHERE session_token = ?", OBArray{int64_t(it->first)});
        it = _sessions.erase(it);
    }
}

void VSVPlayActivityController::completePendingPlayActivityEventPersistentIDs_forSessionToken_withResult_completionHandler(
    const std::optional<std::vector<int64_t>>& ids, uint64_t token, int64_t result, ErrorHandler handler) {
    Ref<VSVPlayActivityController> self(this);
    onQueue([self, ids, token, result] { return self->complete(ids, token, result); }, std::move(handler));
}

void VSVPlayActivityController::completePendingPlayActivityEvents_forSessionToken_withResult_completionHandler(const Events& events,
                                                                                                             uint64_t token, int64_t result,
                                                                                                             ErrorHandler handler) {
    // Empty events give an empty list of ids, not an absent one, so they complete nothing instead
    // of the whole session.
    std::vector<int64_t> ids;
    ids.reserve(events.size());
    for (const auto& e : events) ids.push_back(e->persistentID);
    completePendingPlayActivityEventPersistentIDs_forSessionToken_withResult_completionHandler(ids, token, result, std::move(handler));
}

// Settles the listed rows of an open session; an unknown or ended token is an error. Rows not
// listed stay held, so one session can be completed in several calls with different results, and
// it ends once no row carries its token.
Ref<OBError> VSVPlayActivityController::complete(const std::optional<std::vector<int64_t>>& ids, uint64_t token, int64_t result) {
    auto session = _sessions.find(token);
    if (session == _sessions.end()) return VSError(VSErrorInvalidArgument, "no such play-activity session");
    // Both forms free the row, but only result 0 sets delivered. The session_token condition
    // confines the change to rows this session still holds, so an id held elsewhere or completed
    // earlier matches nothing and raises no error.
    const char* change = result == 0 ? "UPDATE play_activity_event SET session_token = 0, delivered = 1 WHERE session_token = ?"
                                     : "UPDATE play_activity_event SET session_token = 0 WHERE session_token = ?";
    bool done = true;
    if (!ids) {
        done = _database->executeSQL_bindings(change, OBArray{int64_t(token)});
    } else if (!ids->empty()) {
        // Identifiers are bound, a chunk of them a statement, the rest one by one.
        constexpr size_t kChunk = 250;
        // The text is built once, with 250 placeholders for ids after the token. For 600 ids the
        // first loop runs at 0 and 250, and the second binds the last 100 singly.
        std::string chunk = std::string(change) + " AND pid IN (?";
        for (size_t i = 1; i < kChunk; ++i) chunk += ",?";
        chunk += ")";
        std::string one = std::string(change) + " AND pid = ?";
        done = _database->performTransactionWithBlock([&] {
            size_t at = 0;
            for (; at + kChunk <= ids->size(); at += kChunk) {
                OBArray bindings{int64_t(token)};
                bindings.insert(bindings.end(), ids->begin() + at, ids->begin() + at + kChunk);
                if (!_database->executeSQL_bindings(chunk, bindings)) return false;
            }
            for (; at < ids->size(); ++at)
                if (!_database->executeSQL_bindings(one, OBArray{int64_t(token), (*ids)[at]})) return false;
            return true;
        });
    }
    if (!done) return failed("the play-activity store cannot be written");
    bool holdsMore = false;
    _database->prepareStatementForSQL_cache_usingBlock("SELECT 1 FROM play_activity_event WHERE session_token = ? LIMIT 1", true,
                                                       [&](VSSQLiteStatement* s) {
                                                           s->bindValues(OBArray{int64_t(token)});
                                                           holdsMore = s->statementHasRowAfterStepping();
                                                       });
    // Copied first, because erasing the entry destroys the string the iterator leads to.
    std::string endpoint = session->second.endpoint;
    if (!holdsMore) _sessions.erase(session);
    postRevisionChange({endpoint});
    return nullptr;
}

// --- Removal and revisions --------------------------------------------------------------

void VSVPlayActivityController::removeFlushedPlayActivityEventsWithCompletionHandler(ErrorHandler handler) {
    Ref<VSVPlayActivityController> self(this);
    onQueue(
        [self] {
            // Delivered rows were pending for no endpoint, so removing them is not announced.
            return self->_database->executeSQL("DELETE FROM play_activity_event WHERE delivered = 1 AND session_token = 0")
                       ? Ref<OBError>()
                       : failed("the play-activity store cannot be written");
        },
        std::move(handler));
}

void VSVPlayActivityController::removePlayActivityEventsUpToRevision_withCompletionHandler(uint64_t revision, ErrorHandler handler) {
    Ref<VSVPlayActivityController> self(this);
    onQueue(
        [self, revision] {
            // Undelivered rows go too, but held ones stay. Without the clamp a revision above
            // INT64_MAX would turn negative and match no pid; with it, every free row is covered.
            if (!self->_database->executeSQL_bindings("DELETE FROM play_activity_event WHERE pid <= ? AND session_token = 0",
                                                      OBArray{int64_t(std::min<uint64_t>(revision, INT64_MAX))}))
                return failed("the play-activity store cannot be written");
            self->postRevisionChange(self->knownEndpoints());
            return Ref<OBError>();
        },
        std::move(handler));
}

void VSVPlayActivityController::setCurrentRevision_revisionVersionToken_forEndpointIdentifier_withCompletionHandler(
    uint64_t revision, const std::optional<std::string>& versionToken, const std::string& endpoint, ErrorHandler handler) {
    Ref<VSVPlayActivityController> self(this);
    onQueue(
        [self, revision, versionToken, endpoint] {
            OBValue token = versionToken ? OBValue(*versionToken) : OBValue();
            // The whole row is replaced, so an absent versionToken clears an earlier one. The
            // first call for an endpoint also adds it to what knownEndpoints returns.
            if (!self->_database->executeSQL_bindings(
                    "INSERT OR REPLACE INTO play_activity_endpoint (endpoint, revision, version_token) VALUES (?, ?, ?)",
                    OBArray{endpoint, int64_t(std::min<uint64_t>(revision, INT64_MAX)), token}))
                return failed("the play-activity store cannot be written");
            self->postRevisionChange({endpoint});
            return Ref<OBError>();
        },
        std::move(handler));
}

void VSVPlayActivityController::getHasPendingPlayEventsForEndpointIdentifier_withCompletionHandler(const std::string& endpoint,
                                                                                                 PendingHandler handler) {
    Ref<VSVPlayActivityController> self(this);
    _database->dispatchBlockAsync([self, endpoint, handler = std::move(handler)] {
        bool pending = self->pendingEventCount(endpoint) > 0;
        if (handler) obDispatchAsync(obDispatchGetGlobalQueue(), [handler, pending] { handler(pending, nullptr); });
    });
}

void VSVPlayActivityController::flushPendingPlayActivityEventsForEndpointIdentifier_withCompletionHandler(const std::string&,
                                                                                                        ErrorHandler handler) {
    callOut(handler, VSError(VSErrorUnknown, "play activity is flushed by the store daemon"));
}

// An endpoint without a row counts as revision 0. Pids start at 1, so every stored event lies
// ahead of it.
uint64_t VSVPlayActivityController::endpointRevision(const std::string& endpoint) {
    auto info = revisionInformationForEndpointIdentifier(endpoint);
    return info ? info->first : 0;
}

std::optional<std::pair<uint64_t, std::optional<std::string>>> VSVPlayActivityController::revisionInformationForEndpointIdentifier(
    const std::string& endpoint) {
    std::optional<std::pair<uint64_t, std::optional<std::string>>> info;
    _database->prepareStatementForSQL_cache_usingBlock("SELECT revision, version_token FROM play_activity_endpoint WHERE endpoint = ?", true,
                                                       [&](VSSQLiteStatement* s) {
                                                           s->bindValues(OBArray{endpoint});
                                                           if (!s->statementHasRowAfterStepping()) return;
                                                           // The column may be NULL; checking the type keeps an
                                                           // absent token apart from an empty one.
                                                           OBValue token = s->valueAtColumn(1);
                                                           info.emplace(uint64_t(s->int64AtColumn(0)),
                                                                        token.isString() ? std::optional<std::string>(token.string()) : std::nullopt);
                                                       });
    return info;
}

std::vector<std::string> VSVPlayActivityController::knownEndpoints() {
    // The built-in endpoint is listed even when it has no row. Comparing with the front is enough
    // to avoid duplicates, as endpoint is the table's primary key.
    std::vector<std::string> endpoints{std::string(VSVPlayActivityControllerEndpointIdentifierChimro)};
    _database->prepareStatementForSQL_cache_usingBlock("SELECT endpoint FROM play_activity_endpoint", true, [&](VSSQLiteStatement* s) {
        while (s->statementHasRowAfterStepping())
            if (std::string e = s->stringAtColumn(0); e != endpoints.front()) endpoints.push_back(e);
    });
    return endpoints;
}

// New events and changed revisions change what each endpoint has pending.
void VSVPlayActivityController::postRevisionChange(const std::vector<std::string>& endpoints) {
    // The notification's object is a plain pointer to this controller, so the block holds a
    // reference until the last endpoint is posted. Observers may hear of a change before or after
    // the caller's completion handler runs, since both are dispatched separately.
    Ref<VSVPlayActivityController> self(this);
    obDispatchAsync(obDispatchGetGlobalQueue(), [self, endpoints] {
        for (const auto& endpoint : endpoints)
            OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
                VSVPlayActivityControllerEndpointRevisionInformationDidChangeNotification, self.get(),
                OBDictionary{{std::string(VSVPlayActivityControllerUserInfoKeyEndpointIdentifier), endpoint}});
    });
}

// --- Reads ------------------------------------------------------------------------------

int64_t VSVPlayActivityController::eventCount() {
    int64_t count = 0;
    _database->prepareStatementForSQL_cache_usingBlock("SELECT COUNT(*) FROM play_activity_event", true, [&](VSSQLiteStatement* s) {
        if (s->statementHasRowAfterStepping()) count = s->int64AtColumn(0);
    });
    return count;
}

// Rows held by a session count here, though acquire skips them, so an endpoint can have pending
// events while an acquisition comes back empty.
int64_t VSVPlayActivityController::pendingEventCount(const std::string& endpoint) {
    int64_t count = 0;
    uint64_t revision = endpointRevision(endpoint);
    _database->prepareStatementForSQL_cache_usingBlock(
        "SELECT COUNT(*) FROM play_activity_event WHERE delivered = 0 AND pid > ?", true, [&](VSSQLiteStatement* s) {
            s->bindValues(OBArray{int64_t(revision)});
            if (s->statementHasRowAfterStepping()) count = s->int64AtColumn(0);
        });
    return count;
}

void VSVPlayActivityController::obRegister(OBRegistry& r) {
    using C = VSVPlayActivityController;
    r.def<C, OBObject>("VSVPlayActivityController").classMethod("initWithWritingStyle:", &C::initWithWritingStyle);
}
