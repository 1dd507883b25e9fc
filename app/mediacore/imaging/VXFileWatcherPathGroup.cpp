/*
 * Turns kernel events on one path into change numbers for the entries registered on it.
 * setupSource opens the file, or its folder when the file can't be opened, and _watchingDirectory
 * records which; handleEvent then reads the same bits differently in the two states. When the file
 * appears or goes away, the source is torn down and set up again, and the state before and after
 * decides the number sent. If neither can be opened, the entries are invalidated and the group is
 * left without a source.
 */
#include "app/mediacore/imaging/VXFileWatcherPathGroup.h"

#include "app/mediacore/imaging/VXFileWatcherEntry.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/dispatch/OBOperationQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(VXFileWatcherPathGroup);

namespace {

// Attribute changes are not asked for, so a chmod alone wakes nobody.
constexpr unsigned long kMask = OBDispatchVnodeDelete | OBDispatchVnodeWrite | OBDispatchVnodeExtend |
                                OBDispatchVnodeRename | OBDispatchVnodeRevoke;  // 0x67
// kGone and kWritten together cover the whole mask, so handleEvent reports other bits as
// unexpected.
constexpr unsigned long kGone = OBDispatchVnodeDelete | OBDispatchVnodeRename | OBDispatchVnodeRevoke;
constexpr unsigned long kWritten = OBDispatchVnodeWrite | OBDispatchVnodeExtend;

// "/a/b.txt" gives "/a", "/b" gives "/", and a bare "b" gives ".".
std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

VXFileWatcherPathGroup::VXFileWatcherPathGroup(std::string path, OBDispatchQueue* queue)
    : _queue(queue), _filePath(std::move(path)) {}

Ref<VXFileWatcherPathGroup> VXFileWatcherPathGroup::makeWithFilePath_targetQueue(std::string path, OBDispatchQueue* queue) {
    Ref<VXFileWatcherPathGroup> group = adopt(new VXFileWatcherPathGroup(std::move(path), queue));
    return group->setupSource() ? group : nullptr;
}

VXFileWatcherPathGroup::~VXFileWatcherPathGroup() {
    if (_source) OB_REPORT("-[VXFileWatcherPathGroup dealloc]", "%s dealloc'd with active source", description().c_str());
}

Ref<OBDispatchSource> VXFileWatcherPathGroup::openSource(const std::string& path) const {
    // O_PATH | O_NOFOLLOW stands for an events-only open that watches a final link itself.
    int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    Ref<OBDispatchSource> source = obDispatchSourceCreate(OBDispatchSourceType::Vnode, uintptr_t(fd), kMask, _queue.get());
    // Without a source there is no cancel handler yet, so the descriptor has to be closed here.
    if (!source) {
        ::close(fd);
        return nullptr;
    }
    // From here on the source owns the descriptor. Closing it in the cancel handler keeps its
    // number from being reused while the source still monitors it.
    obDispatchSourceSetCancelHandler(source.get(), [fd] { ::close(fd); });
    obDispatchResume(source.get());
    return source;
}

bool VXFileWatcherPathGroup::setupSource() {
    if (_source) {
        OB_REPORT("-[VXFileWatcherPathGroup setupSource]", "%s called with an active source on %s", "-[VXFileWatcherPathGroup setupSource]",
                  description().c_str());
        return true;
    }
    Ref<OBDispatchSource> source = openSource(_filePath);
    _watchingDirectory = false;
    if (!source) {
        source = openSource(parentOf(_filePath));
        if (!source) return false;
        // The file may have appeared meanwhile.
        if (Ref<OBDispatchSource> file = openSource(_filePath)) {
            // Cancelling also closes the folder's descriptor.
            obDispatchSourceCancel(source.get());
            source = file;
        } else {
            _watchingDirectory = true;
        }
    }
    // The handler holds the group until the source is cancelled.
    Ref<VXFileWatcherPathGroup> self(this);
    // A strong reference would make the source hold itself through its own handler.
    Weak<OBDispatchSource> weakSource = source;
    obDispatchSourceSetEventHandler(source.get(), [self, weakSource] {
        Ref<OBDispatchSource> fired = weakSource.lock();
        // An event from a source that has since been replaced or torn down is dropped here.
        if (fired && fired == self->_source) self->handleEvent(obDispatchSourceGetData(fired.get()));
    });
    _source = source;
    return true;
}

void VXFileWatcherPathGroup::handleEvent(unsigned long bits) {
    // Tested first because both kinds can arrive together: with delete and write both set, the
    // open descriptor no longer stands for the path, so the source must be renewed.
    if (bits & kGone) handleDeleteOrRename();
    else if (bits & kWritten) handleWrite();
    else OB_REPORT("-[VXFileWatcherPathGroup handleEvent]", "Unexpected data from event handler: %#lx", bits);
}

void VXFileWatcherPathGroup::teardown() {
    if (!_source) return;
    // Emptying _source first lets setupSource run again and makes a second teardown a no-op.
    Ref<OBDispatchSource> source = std::move(_source);
    // Breaks the circle of group, source, handler and group; with the handler still in place the
    // group would not be freed.
    obDispatchSourceSetEventHandler(source.get(), nullptr);  // lets go of the group
    obDispatchSourceCancel(source.get());
}

void VXFileWatcherPathGroup::handleDeleteOrRename() {
    // Read before setupSource overwrites it.
    bool wasDirectory = _watchingDirectory;
    teardown();
    if (!setupSource()) {
        invalidateEntries();
        return;
    }
    if (_watchingDirectory) {
        // From folder to folder the file was missing before and still is, so there is nothing to
        // tell.
        if (!wasDirectory) enqueueBlocksForEntries_withChange(_entries, VXFileWatcherChangeDeleted);
        return;
    }
    // Back on the file: it appeared, or another file took its place (an atomic save).
    enqueueBlocksForEntries_withChange(_entries, wasDirectory ? VXFileWatcherChangeCreated : VXFileWatcherChangeModified);
}

void VXFileWatcherPathGroup::handleWrite() {
    if (!_watchingDirectory) {
        enqueueBlocksForEntries_withChange(_entries, VXFileWatcherChangeModified);
        return;
    }
    struct stat info{};
    // lstat does not follow a final link, which matches O_NOFOLLOW in openSource: a dangling link
    // counts as an existing file.
    if (::lstat(_filePath.c_str(), &info) != 0) {
        // ENOENT is the ordinary case: something else in the folder changed, and the folder stays
        // watched.
        if (errno != ENOENT) {
            static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "VXFileWatcher");
            log->error("Unexpected error with lstat(\"%@\"): %s", _filePath, std::strerror(errno));
        }
        return;
    }
    teardown();
    if (!setupSource()) {
        invalidateEntries();
        return;
    }
    // If the file vanished again between lstat and setupSource, the group is back on the folder
    // and no creation is reported.
    if (!_watchingDirectory) enqueueBlocksForEntries_withChange(_entries, VXFileWatcherChangeCreated);
}

void VXFileWatcherPathGroup::invalidateEntries() {
    std::vector<Ref<VXFileWatcherEntry>> entries = std::move(_entries);
    _entries.clear();
    // Must come before invalidate, which empties the blocks: in the other order the entries would
    // be skipped and 4 would not be heard.
    enqueueBlocksForEntries_withChange(entries, VXFileWatcherChangeInvalidated);
    for (const auto& e : entries) e->invalidate();
}

void VXFileWatcherPathGroup::enqueueBlocksForEntries_withChange(const std::vector<Ref<VXFileWatcherEntry>>& entries,
                                                                int32_t change) {
    for (const auto& entry : entries) {
        // The copy lets a call already queued run even if the entry is invalidated meanwhile.
        VXFileWatcherBlock block = entry->block();
        if (!block || !entry->queue()) continue;
        entry->queue()->addOperationWithBlock([entry, block, change] { block(change); });
    }
}

bool VXFileWatcherPathGroup::addEntry(VXFileWatcherEntry* entry) {
    if (!entry) return false;
    // The source is missing after the folder was lost; a later registration can bring the group
    // back.
    if (!_source && !setupSource()) return false;
    entry->setFilePath(_filePath);
    _entries.push_back(Ref<VXFileWatcherEntry>(entry));
    return true;
}

void VXFileWatcherPathGroup::removeEntry(VXFileWatcherEntry* entry) {
    // Erasing may drop the last other reference, and the entry is still needed for invalidate.
    Ref<VXFileWatcherEntry> keep(entry);
    std::erase_if(_entries, [&](const Ref<VXFileWatcherEntry>& e) { return e.get() == entry; });
    if (entry) entry->invalidate();
    if (_entries.empty()) teardown();
}

void VXFileWatcherPathGroup::obRegister(OBRegistry& r) {
    r.def<VXFileWatcherPathGroup, OBObject>("VXFileWatcherPathGroup")
        .exposed("numberOfEntries", &VXFileWatcherPathGroup::numberOfEntries)
        .exposed("setupSource", &VXFileWatcherPathGroup::setupSource)
        .exposed("teardown", &VXFileWatcherPathGroup::teardown);
}
