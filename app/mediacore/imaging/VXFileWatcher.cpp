/*
 * Keeps a map from path to path group and touches it on a serial queue of its own. The groups get
 * the same queue for their kernel events, so registering, removing and events take turns without a
 * lock. Registering finds or makes the group of the path and adds an entry to it; removing the
 * last entry tears the group down and drops it from the map.
 */
#include "app/mediacore/imaging/VXFileWatcher.h"

#include "app/mediacore/imaging/VXFileWatcherPathGroup.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"

OB_REGISTERS(VXFileWatcher);

VXFileWatcher::VXFileWatcher()
    : _queue(obDispatchQueueCreate(obStringWithFormat("com.orivane.Folians.VXFileWatcher.%p", this),
                                   OBDispatchQueueSerial)) {}

Ref<VXFileWatcher> VXFileWatcher::make() { return adopt(new VXFileWatcher()); }

VXFileWatcher* VXFileWatcher::defaultWatcher() {
    // The leaked reference keeps the shared watcher alive until the process ends, so its
    // destructor does not run at exit.
    static VXFileWatcher* shared = make().leak();
    return shared;
}

VXFileWatcher::~VXFileWatcher() {
    // The block runs after the watcher is gone, so it takes the groups along and does not capture
    // this. Posting it instead of waiting lets the last release happen on the queue itself without
    // a deadlock.
    auto groups = std::move(_groups);
    obDispatchAsync(_queue.get(), [groups] {
        for (const auto& [path, group] : groups) {
            group->invalidateEntries();
            group->teardown();
        }
    });
}

Ref<VXFileWatcherEntry> VXFileWatcher::watchFileAtPath_queue_usingBlock(const std::string& path, OBOperationQueue* queue,
                                                                        VXFileWatcherBlock block) {
    const char* missing = path.empty() ? "filePath != nil" : !queue ? "queue != nil" : !block ? "block != nil" : nullptr;
    if (missing) {
        OB_REPORT("-[VXFileWatcher watchFileAtPath:queue:usingBlock:]", "Invalid parameter not satisfying: %s", missing);
        return nullptr;
    }
    Ref<VXFileWatcherEntry> result;
    obDispatchSync(_queue.get(), [&] {
        // For a new path, operator[] puts a null group in the map, which is why the failure
        // branches below erase it.
        Ref<VXFileWatcherPathGroup>& group = _groups[path];
        bool made = !group;
        if (made) group = VXFileWatcherPathGroup::makeWithFilePath_targetQueue(path, _queue.get());
        if (!group) {
            _groups.erase(path);
            return;
        }
        Ref<VXFileWatcherEntry> entry = VXFileWatcherEntry::makeWithQueue_block(queue, std::move(block));
        // A group found in the map may have lost its source when its folder went away; addEntry
        // then tries to set one up again. If that fails the group has no entries left, so erasing
        // it drops nobody.
        if (!group->addEntry(entry.get())) {
            _groups.erase(path);
            return;
        }
        result = entry;
    });
    return result;
}

void VXFileWatcher::removeWatcher(VXFileWatcherEntry* entry) {
    if (!entry) return;
    Ref<VXFileWatcherEntry> keep(entry);
    obDispatchSync(_queue.get(), [&] {
        // The path was put on the entry by addEntry. Removing an entry whose group is already gone
        // ends here.
        auto found = _groups.find(entry->filePath());
        if (found == _groups.end()) return;
        Ref<VXFileWatcherPathGroup> group = found->second;
        group->removeEntry(entry);
        if (group->numberOfEntries() == 0) {
            group->teardown();
            _groups.erase(found);
        }
    });
}

void VXFileWatcher::obRegister(OBRegistry& r) {
    r.def<VXFileWatcher, OBObject>("VXFileWatcher")
        .classMethod("defaultWatcher", &VXFileWatcher::defaultWatcher)
        .exposed("removeWatcher:", &VXFileWatcher::removeWatcher);
}
