#include "platform/frameworks/tradewell/VSSQLiteCheckpointer.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"

#include <sqlite3.h>

OB_REGISTERS(VSSQLiteCheckpointer);

namespace {
// Commits go on while the queue copies: a pass copies what was there when it began, so passes follow
// until one finds the whole log copied, at most this many.
constexpr int kPasses = 8;
}  // namespace

Ref<VSSQLiteCheckpointer> VSSQLiteCheckpointer::make(const std::string& label) { return adopt(new VSSQLiteCheckpointer(label)); }

VSSQLiteCheckpointer::VSSQLiteCheckpointer(const std::string& label)
    : _queue(obDispatchQueueCreate(label + ".checkpoint", OBDispatchQueueSerial)) {}

VSSQLiteCheckpointer::~VSSQLiteCheckpointer() = default;

void VSSQLiteCheckpointer::installOnConnection(sqlite3* connection) { sqlite3_wal_hook(connection, committed, this); }

int VSSQLiteCheckpointer::committed(void* context, sqlite3* connection, const char* name, int pages) {
    if (pages < kThresholdPages) return SQLITE_OK;
    auto* self = static_cast<VSSQLiteCheckpointer*>(context);
    const char* path = sqlite3_db_filename(connection, name);
    if (!path || !*path) return SQLITE_OK;
    uint64_t generation = 0;
    switch (self->stepAfterCommit(path, pages, &generation)) {
    case Step::InPlace: sqlite3_wal_checkpoint_v2(connection, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); break;
    case Step::OnQueue: {
        Ref<VSSQLiteCheckpointer> kept(self);
        obDispatchAsync(self->_queue.get(), [kept, path = std::string(path), generation] { kept->checkpointFile(path, generation); });
        break;
    }
    case Step::None: break;
    }
    return SQLITE_OK;
}

VSSQLiteCheckpointer::Step VSSQLiteCheckpointer::stepAfterCommit(const std::string& path, int pages, uint64_t* generation) {
    std::lock_guard lock(_lock);
    *generation = _generation;
    Log& log = _logs[path];
    if (pages >= kInPlacePages) return Step::InPlace;
    if (log.pending) return Step::None;
    if (log.copied > 0 && log.copied <= pages && pages - log.copied <= kRestPages) {
        log.copied = 0;
        return Step::InPlace;
    }
    log.pending = true;
    return Step::OnQueue;
}

void VSSQLiteCheckpointer::checkpointFile(const std::string& path, uint64_t generation) {
    {
        std::lock_guard lock(_lock);
        if (generation != _generation) return;
    }
    sqlite3* connection = nullptr;
    // Never made here: a file gone since the commit stays gone.
    int result = sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr);
    // A connection finds the file's log at its first read: before that a checkpoint has nothing to copy.
    if (result == SQLITE_OK) result = sqlite3_exec(connection, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    int copied = 0;
    for (int pass = 0; result == SQLITE_OK && pass < kPasses; ++pass) {
        int logged = 0;
        result = sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
        if (copied >= logged) break;
    }
    if (result != SQLITE_OK && result != SQLITE_BUSY)
        VSDebugLog(2, "VSSQLiteCheckpointer: checkpoint of %@ failed: %s", path, sqlite3_errstr(result));
    sqlite3_close_v2(connection);
    std::lock_guard lock(_lock);
    if (generation != _generation) return;
    Log& log = _logs[path];
    log.pending = false;
    log.copied = result == SQLITE_OK ? copied : 0;
    ++_completed;
}

void VSSQLiteCheckpointer::cancelAndWait() {
    {
        std::lock_guard lock(_lock);
        ++_generation;
        _logs.clear();
    }
    obDispatchSync(_queue.get(), [] {});
}

void VSSQLiteCheckpointer::waitUntilIdle() { obDispatchSync(_queue.get(), [] {}); }

size_t VSSQLiteCheckpointer::completedCount() const {
    std::lock_guard lock(_lock);
    return _completed;
}

void VSSQLiteCheckpointer::obRegister(OBRegistry& r) { r.def<VSSQLiteCheckpointer, OBObject>("VSSQLiteCheckpointer"); }
