#include "arkivo/files/RKManifestCheckpointer.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/dbwrapkin/DWKConnection.h"

#include <utility>

OB_REGISTERS(RKManifestCheckpointer);

RKManifestCheckpointer::RKManifestCheckpointer(std::string path)
    : _path(std::move(path)), _queue(obDispatchQueueCreate("com.orivane.arkivo.manifest.checkpoint")) {}

Ref<RKManifestCheckpointer> RKManifestCheckpointer::make(std::string path) {
    return adopt(new RKManifestCheckpointer(std::move(path)));
}

bool RKManifestCheckpointer::noteLogPages(int pages) {
    if (pages < kCheckpointPages) return false;
    if (_closed || pages >= kMaximumLogPages) return true;
    if (_scheduled.exchange(true)) return false;
    Ref<RKManifestCheckpointer> self(this);
    obDispatchAsync(_queue.get(), [self] {
        self->_scheduled = false;
        self->checkpoint();
    });
    return false;
}

// A passive checkpoint takes no lock the database's writer waits for: it folds what was committed when
// it started and leaves the rest to the next. Its failures (a busy database) leave the log as it is.
void RKManifestCheckpointer::checkpoint() {
    if (_closed) return;
    if (!_connection) {
        Ref<DWKConnection> connection = DWKConnection::make("ManifestCheckpoint");
        if (!connection->openAtPath_flags_error(_path, DWKOpenReadWrite, nullptr)) return;
        _connection = std::move(connection);
    }
    _connection->executeRawSQL("PRAGMA wal_checkpoint(PASSIVE)");
}

void RKManifestCheckpointer::close() {
    obDispatchSync(_queue.get(), [this] {
        _closed = true;
        if (_connection) _connection->close(nullptr);
        _connection = nullptr;
    });
}

void RKManifestCheckpointer::obRegister(OBRegistry& r) {
    r.def<RKManifestCheckpointer, OBObject>("RKManifestCheckpointer").factory(nullptr);
}
