/*
 * Ties a block to the operation queue it runs on. The path stays empty until a path group adds the
 * entry, and once invalidate has emptied the block, groups queue no more calls for it.
 */
#include "app/mediacore/imaging/VXFileWatcherEntry.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"

OB_REGISTERS(VXFileWatcherEntry);

VXFileWatcherEntry::VXFileWatcherEntry(OBOperationQueue* queue, VXFileWatcherBlock block)
    : _queue(queue), _block(std::move(block)) {}

VXFileWatcherEntry::~VXFileWatcherEntry() = default;

Ref<VXFileWatcherEntry> VXFileWatcherEntry::makeWithQueue_block(OBOperationQueue* queue, VXFileWatcherBlock block) {
    return adopt(new VXFileWatcherEntry(queue, std::move(block)));
}

size_t VXFileWatcherEntry::hash() const {
    // A lambda gives no target here, so the address of _block is used. The hash changes with
    // setFilePath; take it after the entry has joined a group.
    const void* target = _block ? _block.target<void (*)(int32_t)>() : nullptr;
    return std::hash<std::string>{}(_filePath) ^ std::hash<const void*>{}(_queue.get()) ^
           std::hash<const void*>{}(target ? target : static_cast<const void*>(&_block));
}

void VXFileWatcherEntry::obRegister(OBRegistry& r) {
    r.def<VXFileWatcherEntry, OBObject>("VXFileWatcherEntry").exposed("invalidate", &VXFileWatcherEntry::invalidate);
}
