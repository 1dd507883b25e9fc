/*
 * Turns descriptor readiness, signals, clock firings, inotify events and values merged by the
 * program into calls of one handler on a dispatch queue. Whatever its origin, an event goes
 * through deliver(), which folds it into `pending`, then queueHandler(), which keeps at most one
 * run waiting, then runHandler(), which moves `pending` to `current` for data(). Files are watched
 * from make() on; descriptors, signals and timers start with the resume() that first brings the
 * suspend count to zero. cancel() stops the origin at once, but its handler waits while the source
 * is suspended. A source's lock is taken before the inotify tables' lock, never after it.
 */
#include "platform/dispatch/OBDispatchSource.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchPool.h"
#include "platform/dispatch/OBDispatchReactor.h"

#include <asio/io_context.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/signal_set.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

OB_REGISTERS(OBDispatchSource);

namespace {

// activate() adds one on success and disarm() takes it back. A failed activation marks the source
// cancelled, so disarm() is not reached for it and the count stays even.
std::atomic<size_t> gArmedExternal{0};

bool isExternal(OBDispatchSourceType t) {
    return t == OBDispatchSourceType::Read || t == OBDispatchSourceType::Write || t == OBDispatchSourceType::Signal ||
           t == OBDispatchSourceType::Vnode;
}

// Bits are or-ed, so a repeated event leaves one bit: Write, then Write and Extend, give 0x2 | 0x6
// = 0x6.
bool merges(OBDispatchSourceType t) {
    return t == OBDispatchSourceType::Vnode || t == OBDispatchSourceType::DataOr;
}

// Counts are added up, so three timer firings before the handler read as 3. Read and Write are in
// neither group and keep the last value, which is 1.
bool adds(OBDispatchSourceType t) {
    return t == OBDispatchSourceType::Signal || t == OBDispatchSourceType::Timer || t == OBDispatchSourceType::DataAdd;
}

}  // namespace

struct OBDispatchSource::Impl {
    mutable std::mutex lock;
    Ref<OBDispatchQueue> queue;
    OBDispatchBlock eventHandler;
    OBDispatchBlock cancelHandler;
    // Nested suspensions. It starts at 1, so the first resume() brings it to 0 and activates the
    // source; two suspend() calls need two resume() calls.
    int suspended = 1;
    bool activated = false;
    bool cancelled = false;
    // Set when the cancel handler is handed to the queue, not when it has run.
    bool cancelHandlerDone = false;
    // True from the queueing of a run until that run begins; meanwhile events merge into `pending`
    // instead of queueing more runs.
    bool handlerQueued = false;
    bool hasPending = false;
    unsigned long pending = 0;
    // What the latest run took from `pending`. New events leave it alone.
    unsigned long current = 0;
    // descriptors: the reactor's registration, and whether the kernel may report it now
    uint64_t registration = 0;
    bool kernelArmed = false;
    // signals
    std::unique_ptr<asio::signal_set> signals;
    // timers
    OBDispatchTime timerStart = OBDispatchTimeForever;
    uint64_t timerInterval = OBDispatchTimeForever;
    OBClock::Token timerToken = 0;
    // Number of the present timer setting. A clock callback carries the number it was scheduled
    // with and does nothing if the two differ.
    uint64_t timerGeneration = 0;
    // files
    int watch = -1;
    // Used for folders; stays -1 when the parent cannot be found or watched.
    int parentWatch = -1;
    // Size and link count at the last look, so that an event can be told as growth, a new link or
    // a removal by comparison.
    off_t lastSize = 0;
    nlink_t lastLinks = 0;
    bool isDirectory = false;
};

// ---- the process's one inotify descriptor

namespace {

// Maps kernel watches to sources. The kernel gives one watch number per inode, so several sources
// on one file share an entry, and a folder can be listed both for itself and as a parent. The
// tables hold plain pointers: a source takes itself out before its memory goes, and readEvents()
// retains it under the same lock.
class Inotify {
public:
    static Inotify& shared() {
        // Never destroyed, so the `this` captured in arm() stays valid for as long as pool threads
        // run.
        static Inotify* instance = new Inotify();
        return *instance;
    }

    bool valid() const { return _fd >= 0; }

    // Watches the inode behind the open descriptor; -1 on failure.
    int add(int fd, OBDispatchSource* source) {
        // The /proc link leads to the open inode itself, so the watch is right even if the name
        // has been moved or replaced since, and it works for descriptors opened with O_PATH.
        std::string path = "/proc/self/fd/" + std::to_string(fd);
        uint32_t mask = IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                        IN_MOVED_TO;
        // Held over both the kernel call and the insert: an event of the new watch may be read at
        // once, and readEvents() then waits until the source is listed.
        std::lock_guard g(_lock);
        int wd = inotify_add_watch(_fd, path.c_str(), mask);
        if (wd >= 0) _direct[wd].push_back(source);
        return wd;
    }

    // Watches a folder's parent for its removal, which the folder's own watch does
    // not report while a descriptor holds it open.
    int addParent(const std::string& parent, OBDispatchSource* source) {
        std::lock_guard g(_lock);
        int wd = inotify_add_watch(_fd, parent.c_str(), IN_DELETE | IN_ONLYDIR);
        if (wd >= 0) _children[wd].push_back(source);
        return wd;
    }

    void remove(int wd, int parentWd, OBDispatchSource* source) {
        std::lock_guard g(_lock);
        dropFrom(_direct, wd, source);
        dropFrom(_children, parentWd, source);
    }

private:
    using Table = std::map<int, std::vector<OBDispatchSource*>>;

    Inotify() {
        // Non-blocking, because readEvents() reads until nothing is left and would otherwise hang
        // a pool thread. On failure `_fd` stays negative and startVnode() turns file sources down.
        _fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (_fd < 0) return;
        _descriptor.emplace(OBDispatchPool::shared().context(), _fd);
        arm();
    }

    // Takes one source off a watch and ends the kernel's watch when neither table lists it any
    // more. A number below 0, or one no longer in the table, is passed over.
    void dropFrom(Table& table, int wd, OBDispatchSource* source) {
        if (wd < 0) return;
        auto it = table.find(wd);
        if (it == table.end()) return;
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), source), list.end());
        if (list.empty()) {
            table.erase(it);
            if (!_direct.count(wd) && !_children.count(wd)) inotify_rm_watch(_fd, wd);
        }
    }

    // One wait is outstanding at a time, renewed after the events are read, so readEvents() never
    // runs on two threads at once. The wait itself consumes nothing.
    void arm() {
        _descriptor->async_wait(asio::posix::stream_descriptor::wait_read, [this](const asio::error_code& ec) {
            if (!ec) readEvents();
            arm();
        });
    }

    void readEvents();

    int _fd = -1;
    std::optional<asio::posix::stream_descriptor> _descriptor;
    std::mutex _lock;
    Table _direct;
    Table _children;
};

}  // namespace

struct OBDispatchSourceAccess {
    using Impl = OBDispatchSource::Impl;

    // Merges an event in and queues the handler unless one is queued already.
    // `here`: called on the pool thread of a descriptor's completion, which may run the
    // handler itself when its queue is idle.
    static void deliver(OBDispatchSource* s, unsigned long value, bool here = false) {
        auto* d = s->_impl;
        std::unique_lock g(d->lock);
        if (d->cancelled) return;
        // DataAdd 2 then 3 leaves 5, and DataOr 2 then 4 leaves 6. This happens while suspended
        // too: queueHandler() then leaves the value waiting for resume().
        if (merges(s->_type)) d->pending |= value;
        else if (adds(s->_type)) d->pending += value;
        else d->pending = value;
        d->hasPending = true;
        queueHandler(s, g, here);
    }

    // Enter with the source's lock held. It is still held on return if there was nothing to queue,
    // and released if a run was queued or done here, so callers check or stop using it.
    static void queueHandler(OBDispatchSource* s, std::unique_lock<std::mutex>& g, bool here = false) {
        auto* d = s->_impl;
        if (d->handlerQueued || d->suspended > 0 || d->cancelled || !d->hasPending) return;
        d->handlerQueued = true;
        Ref<OBDispatchQueue> queue = d->queue;
        // runHandler() takes this same lock and may run on this very thread below, so holding it
        // would deadlock.
        g.unlock();
        Ref<OBDispatchSource> keep(s);
        // The block's Ref keeps the source alive until its handler has finished, even if the
        // program lets go of its own.
        auto run = [keep] { runHandler(keep.get()); };
        if (here && obDispatchRunHereIfIdle(queue.get(), run)) return;
        obDispatchAsync(queue.get(), std::move(run));
    }

    static void runHandler(OBDispatchSource* s) {
        auto* d = s->_impl;
        OBDispatchBlock handler;
        {
            std::lock_guard g(d->lock);
            // Cleared before the handler runs, so an event that arrives during it queues a further
            // run.
            d->handlerQueued = false;
            // Suspended or cancelled since the run was queued. `pending` is left as it is, so a
            // later resume() can queue the run again.
            if (d->cancelled || d->suspended > 0) return;
            d->current = d->pending;
            d->pending = 0;
            d->hasPending = false;
            // A local copy, called without the lock: the handler may replace itself or cancel the
            // source while it runs.
            handler = d->eventHandler;
        }
        if (handler) handler();
        // A descriptor is watched again only once its handler has had its turn, so a
        // readable descriptor nobody reads does not spin.
        std::unique_lock g(d->lock);
        if (!d->cancelled && d->suspended == 0) armDescriptor(s);
        queueHandler(s, g);
    }

    // With the source's lock held: the kernel reports the descriptor's next readiness.
    static void armDescriptor(OBDispatchSource* s) {
        auto* d = s->_impl;
        if (!d->registration || d->kernelArmed) return;
        d->kernelArmed = OBDispatchReactor::shared().arm(d->registration);
    }

    // With the source's lock held: a suspended descriptor wakes no reactor thread.
    static void disarmDescriptor(OBDispatchSource* s) {
        auto* d = s->_impl;
        // Passes on only an arming that is still in force, so nested suspend() calls reach the
        // reactor once.
        if (!std::exchange(d->kernelArmed, false)) return;
        OBDispatchReactor::shared().disarm(d->registration);
    }

    // On the reactor thread that saw the descriptor ready, which may run the handler itself.
    static void descriptorReady(OBObject* target) {
        auto* s = static_cast<OBDispatchSource*>(target);
        {
            // The report used up the arming. Were the flag left set, armDescriptor() would return
            // early after the handler and no further readiness would be heard.
            std::lock_guard g(s->_impl->lock);
            s->_impl->kernelArmed = false;
        }
        deliver(s, 1, true);
    }

    static void armSignal(OBDispatchSource* s) {
        auto* d = s->_impl;
        // The outstanding wait owns a Ref, so an activated signal source lives until cancel(),
        // even if the program keeps none.
        Ref<OBDispatchSource> keep(s);
        d->signals->async_wait([keep](const asio::error_code& ec, int) {
            if (ec) return;
            deliver(keep.get(), 1);
            // cancel() may have reset `signals` since deliver() let go of the lock, so this is
            // checked again before the next wait.
            std::lock_guard g(keep->_impl->lock);
            if (!keep->_impl->cancelled) armSignal(keep.get());
        });
    }

    // Timers: the clock calls back at each firing; a new setTimer() outdates older entries.
    static void scheduleTimer(OBDispatchSource* s, double when, uint64_t generation) {
        auto* d = s->_impl;
        // Weak, so a repeating timer does not keep alive a source that nobody holds.
        Weak<OBDispatchSource> weak(s);
        d->timerToken = OBClock::shared().schedule(when, [weak, when, generation] {
            Ref<OBDispatchSource> src = weak.lock();
            if (!src) return;
            auto* impl = src->_impl;
            {
                std::lock_guard g(impl->lock);
                if (impl->cancelled || impl->timerGeneration != generation) return;
                if (impl->timerInterval != OBDispatchTimeForever) {
                    // Counted from the planned time, so delays do not add up: planned for 1.0 s
                    // with an interval of 1 s, the next is 2.0 even if the callback comes at 1.3.
                    // If it comes at 5.2, 2.0 is past and the next is 6.2; the firings between are
                    // not made up.
                    double next = when + double(impl->timerInterval) / 1e9;
                    double now = OBClock::shared().now();
                    if (next <= now) next = now + double(impl->timerInterval) / 1e9;
                    scheduleTimer(src.get(), next, generation);
                }
            }
            deliver(src.get(), 1);
        });
    }

    static void startTimer(OBDispatchSource* s) {
        auto* d = s->_impl;
        if (d->timerToken) OBClock::shared().cancel(d->timerToken);
        d->timerToken = 0;
        // A callback of the old setting may already be waiting for the lock; the new number makes
        // it return without delivering.
        ++d->timerGeneration;
        if (d->timerStart == OBDispatchTimeForever) return;
        scheduleTimer(s, obDispatchTimeSeconds(d->timerStart), d->timerGeneration);
    }

    static void fileStat(OBDispatchSource* s, struct stat& st) {
        // A failed fstat gives zeros, so the link count reads 0, as for a removed file.
        if (fstat(int(s->_handle), &st) != 0) st = {};
    }

    // Turns inotify's events for the watched inode into the platform's bits.
    static void fileEvent(OBDispatchSource* s, uint32_t mask) {
        auto* d = s->_impl;
        unsigned long bits = 0;
        struct stat st;
        fileStat(s, st);
        {
            std::lock_guard g(d->lock);
            if (mask & IN_MODIFY) {
                bits |= OBDispatchVnodeWrite;
                // From 3 known bytes to 6, an append reports Write and Extend; an overwrite in
                // place reports Write alone.
                if (st.st_size > d->lastSize) bits |= OBDispatchVnodeExtend;
            }
            if (mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) bits |= OBDispatchVnodeWrite;
            if (mask & (IN_ATTRIB | IN_CREATE | IN_DELETE)) {
                // Unlinking a file that is held open comes as IN_ATTRIB with no links left, while
                // IN_DELETE_SELF waits for the inode to go. A second hard link takes the count
                // from 1 to 2 and gives Link; a chmod leaves it alone and gives Attrib.
                if (st.st_nlink == 0) bits |= OBDispatchVnodeDelete;
                else if (st.st_nlink != d->lastLinks) bits |= OBDispatchVnodeLink;
                else if (mask & IN_ATTRIB) bits |= OBDispatchVnodeAttrib;
            }
            if (mask & IN_MOVE_SELF) bits |= OBDispatchVnodeRename;
            if (mask & IN_DELETE_SELF) bits |= OBDispatchVnodeDelete;
            if (mask & IN_UNMOUNT) bits |= OBDispatchVnodeRevoke;
            d->lastSize = st.st_size;
            d->lastLinks = st.st_nlink;
        }
        bits &= s->_mask;
        if (bits) deliver(s, bits);
    }

    // The parent of a watched folder lost a folder: was it ours?
    static void childFolderRemoved(OBDispatchSource* s) {
        struct stat st;
        fileStat(s, st);
        // The parent's watch tells of any subfolder's removal; a link count above 0 means that it
        // was another one.
        if (st.st_nlink != 0 || !(s->_mask & OBDispatchVnodeDelete)) return;
        {
            std::lock_guard g(s->_impl->lock);
            if (s->_impl->lastLinks == 0) return;  // already reported
            s->_impl->lastLinks = 0;
        }
        deliver(s, OBDispatchVnodeDelete);
    }

    // Runs inside make(), so events that come before resume() already merge into `pending`.
    static bool startVnode(OBDispatchSource* s) {
        auto* d = s->_impl;
        auto& inotify = Inotify::shared();
        struct stat st;
        if (!inotify.valid() || fstat(int(s->_handle), &st) != 0) return false;
        d->lastSize = st.st_size;
        d->lastLinks = st.st_nlink;
        d->isDirectory = S_ISDIR(st.st_mode);
        d->watch = inotify.add(int(s->_handle), s);
        if (d->watch < 0) return false;
        if (d->isDirectory) {
            char buf[4096];
            std::string link = "/proc/self/fd/" + std::to_string(s->_handle);
            // readlink adds no terminator, hence the returned length. "/tmp/a/Books" gives the
            // parent "/tmp/a", "/Books" gives "/", and "/" has none. Without a parent watch the
            // source is still made.
            ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
            if (n > 0) {
                std::string path(buf, size_t(n));
                auto slash = path.rfind('/');
                if (slash != std::string::npos && path != "/")
                    d->parentWatch = inotify.addParent(slash == 0 ? "/" : path.substr(0, slash), s);
            }
        }
        return true;
    }

    // Called with the source's lock held, by the resume() that first brings the count to 0.
    static bool activate(OBDispatchSource* s) {
        auto* d = s->_impl;
        switch (s->_type) {
        case OBDispatchSourceType::Read:
        case OBDispatchSourceType::Write: {
            struct stat st;
            if (fstat(int(s->_handle), &st) != 0) return false;
            d->registration = OBDispatchReactor::shared().add(int(s->_handle), s->_type == OBDispatchSourceType::Write, s,
                                                              &descriptorReady);
            if (!d->registration) return false;
            armDescriptor(s);
            break;
        }
        case OBDispatchSourceType::Signal:
            d->signals = std::make_unique<asio::signal_set>(OBDispatchPool::shared().context(), int(s->_handle));
            armSignal(s);
            break;
        case OBDispatchSourceType::Timer: startTimer(s); break;
        case OBDispatchSourceType::Vnode:
            if (d->watch < 0) return false;
            break;
        case OBDispatchSourceType::DataAdd:
        case OBDispatchSourceType::DataOr: break;
        }
        if (isExternal(s->_type)) ++gArmedExternal;
        return true;
    }

    // Answers the reactor's hold on the source, for the caller to let go once it has let go of
    // the source's lock (it may be the last).
    [[nodiscard]] static Ref<OBObject> disarm(OBDispatchSource* s) {
        auto* d = s->_impl;
        Ref<OBObject> held;
        if (d->registration) {
            // The descriptor stays open: the cancel handler closes it.
            held = OBDispatchReactor::shared().remove(std::exchange(d->registration, 0));
            d->kernelArmed = false;
        }
        if (d->signals) {
            asio::error_code ignored;
            // The cancelled wait completes with an error, and its handler then lets go of the Ref
            // that armSignal() gave it.
            d->signals->cancel(ignored);
            d->signals->clear(ignored);
            d->signals.reset();
        }
        if (d->timerToken) OBClock::shared().cancel(d->timerToken);
        d->timerToken = 0;
        ++d->timerGeneration;
        if (d->watch >= 0 || d->parentWatch >= 0) Inotify::shared().remove(d->watch, d->parentWatch, s);
        d->watch = d->parentWatch = -1;
        // A source cancelled before its first activation was never counted.
        if (d->activated && isExternal(s->_type)) --gArmedExternal;
        return held;
    }

    // Acts once the source is both cancelled and not suspended. cancel() and resume() both call
    // it, and whichever completes the pair hands the handler over. The lock is released in that
    // case only.
    static void queueCancelHandler(OBDispatchSource* s, std::unique_lock<std::mutex>& g) {
        auto* d = s->_impl;
        if (!d->cancelled || d->suspended > 0 || d->cancelHandlerDone) return;
        d->cancelHandlerDone = true;
        OBDispatchBlock handler = std::move(d->cancelHandler);
        // Lets go of the captures, so a handler that holds a Ref to its own source no longer keeps
        // it alive.
        d->eventHandler = nullptr;
        Ref<OBDispatchQueue> queue = d->queue;
        g.unlock();
        if (handler) obDispatchAsync(queue.get(), std::move(handler));
    }
};

void Inotify::readEvents() {
    alignas(inotify_event) char buf[8192];
    for (;;) {
        ssize_t n = read(_fd, buf, sizeof buf);
        if (n <= 0) return;
        // All events of one read are merged per watch before anyone hears of them.
        std::map<int, uint32_t> direct, parents;
        for (char* p = buf; p < buf + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            direct[e->wd] |= e->mask;
            // Sources listed under a parent care about removed folders only, so deleted files are
            // left out.
            if ((e->mask & IN_DELETE) && (e->mask & IN_ISDIR)) parents[e->wd] |= e->mask;
            // A name of `len` bytes follows each header, so events differ in size.
            p += sizeof(inotify_event) + e->len;
        }
        // Declared outside the locked block: dropping the last Ref runs the destructor, which
        // takes `_lock` through disarm().
        std::vector<std::pair<Ref<OBDispatchSource>, uint32_t>> files;
        std::vector<Ref<OBDispatchSource>> folders;
        {
            // While this is held, a listed source cannot be freed, since its destructor must first
            // take it off the tables. One that can no longer be retained is skipped.
            std::lock_guard g(_lock);
            for (auto& [wd, mask] : direct) {
                auto it = _direct.find(wd);
                if (it != _direct.end())
                    for (auto* s : it->second)
                        if (s->obTryRetain()) files.emplace_back(adopt(s), mask);
                // The kernel has ended this watch. The entry goes only after its sources were
                // collected for these last events.
                if (mask & IN_IGNORED) _direct.erase(wd);
            }
            for (auto& [wd, mask] : parents) {
                auto it = _children.find(wd);
                if (it != _children.end())
                    for (auto* s : it->second)
                        if (s->obTryRetain()) folders.push_back(adopt(s));
            }
        }
        // Called without `_lock`, as fileEvent() takes the source's lock and disarm() takes the
        // two in the opposite order.
        for (auto& [s, mask] : files) OBDispatchSourceAccess::fileEvent(s.get(), mask);
        for (auto& s : folders) OBDispatchSourceAccess::childFolderRemoved(s.get());
    }
}

OBDispatchSource::OBDispatchSource(OBDispatchSourceType type, uintptr_t handle, unsigned long mask,
                                   OBDispatchQueue* queue)
    : _type(type), _handle(handle), _mask(mask), _impl(new Impl) {
    _impl->queue = queue ? Ref<OBDispatchQueue>(queue) : Ref<OBDispatchQueue>(obDispatchGetGlobalQueue());
}

OBDispatchSource::~OBDispatchSource() {
    {
        std::lock_guard g(_impl->lock);
        // Nothing is registered with the reactor any more: it would hold the source.
        if (!_impl->cancelled) (void)OBDispatchSourceAccess::disarm(this);
    }
    // Outside the block above, so the guard does not unlock a mutex that is gone.
    delete _impl;
}

Ref<OBDispatchSource> OBDispatchSource::make(OBDispatchSourceType type, uintptr_t handle, unsigned long mask,
                                             OBDispatchQueue* queue) {
    switch (type) {
    case OBDispatchSourceType::Read:
    case OBDispatchSourceType::Write:
    case OBDispatchSourceType::Vnode:
        if (fcntl(int(handle), F_GETFD) < 0) return nullptr;
        break;
    case OBDispatchSourceType::Signal:
        // SIGKILL and SIGSTOP cannot be caught, so a source could never hear them.
        if (handle == 0 || handle >= uintptr_t(NSIG) || handle == SIGKILL || handle == SIGSTOP) return nullptr;
        break;
    default: break;
    }
    Ref<OBDispatchSource> source = adopt(new OBDispatchSource(type, handle, mask, queue));
    // A file is looked at when the source is made, as the platform does: the
    // caller learns at once whether it can be watched.
    if (type == OBDispatchSourceType::Vnode && !OBDispatchSourceAccess::startVnode(source.get())) {
        // Marked cancelled so that the destructor does not disarm a second time.
        std::lock_guard g(source->_impl->lock);
        source->_impl->cancelled = true;
        (void)OBDispatchSourceAccess::disarm(source.get());
        return nullptr;
    }
    return source;
}

void OBDispatchSource::setEventHandler(OBDispatchBlock handler) {
    std::lock_guard g(_impl->lock);
    if (!_impl->cancelled) _impl->eventHandler = std::move(handler);
}

// Still accepted after cancel() on a suspended source, until the handler is handed to the queue.
void OBDispatchSource::setCancelHandler(OBDispatchBlock handler) {
    std::lock_guard g(_impl->lock);
    if (!_impl->cancelHandlerDone) _impl->cancelHandler = std::move(handler);
}

void OBDispatchSource::resume() {
    std::unique_lock g(_impl->lock);
    if (_impl->suspended == 0) {
        g.unlock();
        OB_REPORT("obDispatchResume", "resuming a dispatch source that is not suspended");
        return;
    }
    if (--_impl->suspended > 0) return;
    if (!_impl->activated && !_impl->cancelled) {
        // A source that cannot be activated counts as cancelled, so its cancel handler still runs,
        // queued below.
        if (!OBDispatchSourceAccess::activate(this)) _impl->cancelled = true;
        _impl->activated = true;
    } else if (!_impl->cancelled && !_impl->handlerQueued && !_impl->hasPending) {
        // A handler still to run arms the descriptor once it has run.
        OBDispatchSourceAccess::armDescriptor(this);
    }
    OBDispatchSourceAccess::queueCancelHandler(this, g);
    // queueCancelHandler() may have released the lock, which queueHandler() needs on entry.
    if (!g.owns_lock()) g.lock();
    OBDispatchSourceAccess::queueHandler(this, g);
}

// A handler already running goes on to its end; a queued one returns early in runHandler().
void OBDispatchSource::suspend() {
    std::lock_guard g(_impl->lock);
    ++_impl->suspended;
    OBDispatchSourceAccess::disarmDescriptor(this);
}

void OBDispatchSource::cancel() {
    Ref<OBObject> released;  // let go after the lock
    std::unique_lock g(_impl->lock);
    if (_impl->cancelled && _impl->cancelHandlerDone) return;
    if (!_impl->cancelled) {
        _impl->cancelled = true;
        released = OBDispatchSourceAccess::disarm(this);
    }
    OBDispatchSourceAccess::queueCancelHandler(this, g);
}

bool OBDispatchSource::isCancelled() const {
    std::lock_guard g(_impl->lock);
    return _impl->cancelled;
}

unsigned long OBDispatchSource::data() const {
    // Bytes readable are asked only when someone wants them, not at every event.
    if (_type == OBDispatchSourceType::Read) {
        int available = 0;
        // Asked of the kernel at the moment of the call, so the answer shrinks once the handler
        // has read. A failed ioctl gives 0.
        return ::ioctl(int(_handle), FIONREAD, &available) == 0 ? static_cast<unsigned long>(std::max(available, 0)) : 0;
    }
    std::lock_guard g(_impl->lock);
    return _impl->current;
}

void OBDispatchSource::setTimer(OBDispatchTime start, uint64_t interval, uint64_t) {
    if (_type != OBDispatchSourceType::Timer) return;
    std::lock_guard g(_impl->lock);
    if (_impl->cancelled) return;
    _impl->timerStart = start == OBDispatchTimeNow ? obDispatchTime(OBDispatchTimeNow, 0) : start;
    _impl->timerInterval = interval == 0 ? 1 : interval;
    if (_impl->activated) OBDispatchSourceAccess::startTimer(this);
}

void OBDispatchSource::mergeData(unsigned long value) {
    if (_type != OBDispatchSourceType::DataAdd && _type != OBDispatchSourceType::DataOr) return;
    // Zero changes neither a sum nor a bit set, so it does not wake the handler.
    if (value == 0) return;
    OBDispatchSourceAccess::deliver(this, value);
}

size_t OBDispatchSource::armedExternalSources() { return gArmedExternal.load(); }

void OBDispatchSource::obRegister(OBRegistry& r) { r.def<OBDispatchSource, OBObject>("OBDispatchSource").factory({}); }

Ref<OBDispatchSource> obDispatchSourceCreate(OBDispatchSourceType type, uintptr_t handle, unsigned long mask,
                                             OBDispatchQueue* queue) {
    return OBDispatchSource::make(type, handle, mask, queue);
}
