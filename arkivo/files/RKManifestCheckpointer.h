#pragma once
// Folds a manifest database's write-ahead log into the database on a connection
// and a queue of its own, so a commit never waits for the disk and the files'
// records written meanwhile never wait for the fold. Its database's connection
// hands it the log's length after each commit; once that passes the length at
// which SQLite would fold, one passive checkpoint goes on its queue (never two
// at once, and a failed one is left to the next). A fold beside the writer takes
// only what was committed when it started, and a log starts again only once it
// was folded whole: a log the folds cannot catch up with, or one that grows after
// the close, is folded by its writer, as SQLite would.

#include "platform/core/OBObject.h"

#include <atomic>
#include <string>

class DWKConnection;
class OBDispatchQueue;
class OBRegistry;

class RKManifestCheckpointer : public OBObject {
public:
    // `path` is the database's file-system path.
    static Ref<RKManifestCheckpointer> make(std::string path);

    // The log's length in pages SQLite folds at, and the length at which its writer folds it.
    static constexpr int kCheckpointPages = 1000;
    static constexpr int kMaximumLogPages = 4 * kCheckpointPages;

    // After a commit that left the log `pages` long: whether the writer folds it itself now.
    bool noteLogPages(int pages);
    // Waits for the checkpoints asked for and closes its connection; none goes after.
    void close();

    static void obRegister(OBRegistry&);

private:
    explicit RKManifestCheckpointer(std::string path);
    void checkpoint();

    std::string _path;
    Ref<OBDispatchQueue> _queue;
    std::atomic<bool> _scheduled{false};
    Ref<DWKConnection> _connection;  // on the queue
    std::atomic<bool> _closed{false};
};
