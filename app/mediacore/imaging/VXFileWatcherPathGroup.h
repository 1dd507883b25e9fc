#pragma once
// Every registration of one path with the file watcher, and the one kernel
// source they share: on the file while it exists, else on its folder until it
// appears. Used only on the watcher's serial queue.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <vector>

class OBDispatchQueue;
class OBDispatchSource;
class OBRegistry;
class VXFileWatcherEntry;

class VXFileWatcherPathGroup : public OBObject {
public:
    // "initWithFilePath:targetQueue:"; null when neither the file nor its folder can be watched.
    static Ref<VXFileWatcherPathGroup> makeWithFilePath_targetQueue(std::string path, OBDispatchQueue* queue);
    ~VXFileWatcherPathGroup() override;

    // Sets a source up first when there is none; false when that fails.
    bool addEntry(VXFileWatcherEntry* entry);
    // Invalidates it; the source goes with the last entry.
    void removeEntry(VXFileWatcherEntry* entry);
    uint64_t numberOfEntries() const noexcept { return _entries.size(); }
    bool setupSource();
    void teardown();
    void handleDeleteOrRename();
    void handleWrite();
    // Reports 4 to every entry, empties the group and invalidates them.
    void invalidateEntries();
    void enqueueBlocksForEntries_withChange(const std::vector<Ref<VXFileWatcherEntry>>& entries, int32_t change);
    const std::string& filePath() const noexcept { return _filePath; }
    bool isWatchingDirectory() const noexcept { return _watchingDirectory; }
    bool hasSource() const noexcept { return bool(_source); }

    static void obRegister(OBRegistry&);

private:
    VXFileWatcherPathGroup(std::string path, OBDispatchQueue* queue);
    Ref<OBDispatchSource> openSource(const std::string& path) const;
    void handleEvent(unsigned long bits);

    std::vector<Ref<VXFileWatcherEntry>> _entries;
    Ref<OBDispatchQueue> _queue;
    Ref<OBDispatchSource> _source;
    bool _watchingDirectory = false;
    std::string _filePath;
};
