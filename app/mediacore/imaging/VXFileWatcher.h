#pragma once
// Tells whoever registers when the file at a path is created, changed,
// replaced or deleted, also while it does not exist yet. Each path has one
// kernel source shared by its registrations (on the file, or on its folder
// while the file is missing); each registration's block runs on its own
// operation queue with the change (VXFileWatcherEntry.h).

#include "app/mediacore/imaging/VXFileWatcherEntry.h"
#include "platform/core/OBObject.h"

#include <map>
#include <string>

class OBDispatchQueue;
class OBOperationQueue;
class OBRegistry;
class VXFileWatcherPathGroup;

class VXFileWatcher : public OBObject {
public:
    static VXFileWatcher* defaultWatcher();
    static Ref<VXFileWatcher> make();
    // Every registration still live hears 4, on a block posted to the watcher's queue.
    ~VXFileWatcher() override;

    // Null when neither the path nor its folder can be watched (and for a missing path,
    // queue or block, which is reported). Not to be called from the watcher's own queue.
    Ref<VXFileWatcherEntry> watchFileAtPath_queue_usingBlock(const std::string& path, OBOperationQueue* queue,
                                                             VXFileWatcherBlock block);
    void removeWatcher(VXFileWatcherEntry* entry);

    OBDispatchQueue* queue() const noexcept { return _queue.get(); }
    static void obRegister(OBRegistry&);

private:
    VXFileWatcher();
    Ref<OBDispatchQueue> _queue;
    std::map<std::string, Ref<VXFileWatcherPathGroup>> _groups;
};
