#pragma once
// One registration with the file watcher, and the token handed back for it:
// the operation queue and the block that hear the changes of one path.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <string>

class OBOperationQueue;
class OBRegistry;

// What a watcher block is told (32-bit numbers).
enum VXFileWatcherChange : int32_t {
    VXFileWatcherChangeCreated = 1,      // the file exists where it did not before
    VXFileWatcherChangeDeleted = 2,      // it went away (deleted or moved away); the folder is watched now
    VXFileWatcherChangeModified = 3,     // written, extended, or replaced by another file at the path
    VXFileWatcherChangeInvalidated = 4,  // watching the path has ended; no more calls
};

using VXFileWatcherBlock = std::function<void(int32_t change)>;

class VXFileWatcherEntry : public OBObject {
public:
    static Ref<VXFileWatcherEntry> makeWithQueue_block(OBOperationQueue* queue, VXFileWatcherBlock block);
    ~VXFileWatcherEntry() override;

    const std::string& filePath() const noexcept { return _filePath; }
    void setFilePath(std::string path) { _filePath = std::move(path); }
    OBOperationQueue* queue() const noexcept { return _queue.get(); }
    const VXFileWatcherBlock& block() const noexcept { return _block; }
    // Drops the block (on the watcher's queue); calls already queued keep their own copy.
    void invalidate() { _block = nullptr; }

    // Path, queue and block hashed together; equal only to itself.
    size_t hash() const override;
    static void obRegister(OBRegistry&);

private:
    VXFileWatcherEntry(OBOperationQueue* queue, VXFileWatcherBlock block);
    std::string _filePath;
    Ref<OBOperationQueue> _queue;
    VXFileWatcherBlock _block;
};
