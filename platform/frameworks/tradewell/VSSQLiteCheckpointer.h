#pragma once
// Write-ahead-log checkpoints of a database's files, run on a queue of their own
// instead of inside whichever commit crosses the log's threshold: that commit
// copied the whole log into the file and waited for the disk, holding the
// database's queue (and everyone waiting for it) meanwhile. The queue copies the
// bulk of the log on a connection of its own, opened for the checkpoint and
// closed after it, so no connection outlives the file it was made for. A log
// starts again from its beginning only when a transaction finds it wholly
// copied, which the queue cannot see to while commits go on: so the commit that
// finds little left after the queue's copy copies that rest in place (a few
// pages instead of the whole log), and one that finds the log at kInPlacePages
// copies it in place whatever is left, so the log stays bounded at any load.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <map>
#include <mutex>
#include <string>

struct sqlite3;
class OBRegistry;

class VSSQLiteCheckpointer : public OBObject {
public:
    // The log's pages at which the queue copies it (SQLite's own threshold for its automatic checkpoints).
    static constexpr int kThresholdPages = 1000;
    // What a commit copies in place at the most, after the queue's copy.
    static constexpr int kRestPages = kThresholdPages / 4;
    static constexpr int kInPlacePages = 8 * kThresholdPages;

    static Ref<VSSQLiteCheckpointer> make(const std::string& label);
    ~VSSQLiteCheckpointer() override;

    // Takes over the connection's automatic checkpoints (SQLite's own are off from then on).
    void installOnConnection(sqlite3* connection);
    // Waits for the checkpoint running now, if any, and drops those not started yet: before a file
    // is emptied or its connection closed.
    void cancelAndWait();
    // Waits until every checkpoint started so far has ended.
    void waitUntilIdle();
    // Checkpoints the queue ran so far.
    size_t completedCount() const;

    static void obRegister(OBRegistry&);

private:
    explicit VSSQLiteCheckpointer(const std::string& label);
    enum class Step { None, OnQueue, InPlace };
    static int committed(void* context, sqlite3* connection, const char* name, int pages);
    // Under the lock, with the generation a checkpoint queued now belongs to.
    Step stepAfterCommit(const std::string& path, int pages, uint64_t* generation);
    void checkpointFile(const std::string& path, uint64_t generation);

    struct Log {
        bool pending = false;  // the queue has a checkpoint of it waiting or running
        int copied = 0;        // the log's pages the queue's last checkpoint left copied
    };
    Ref<OBDispatchQueue> _queue;
    mutable std::mutex _lock;
    std::map<std::string, Log> _logs;  // by file
    uint64_t _generation = 0;          // raised by a cancel: checkpoints queued before it do nothing
    size_t _completed = 0;
};
