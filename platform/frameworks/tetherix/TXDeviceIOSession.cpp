/*
 * Serves the device I/O frames of one request, turning each into a reply dictionary. An open
 * passes the path and flag checks, goes through the callbacks, and has its descriptor recorded in
 * a shared set; later frames may use only descriptors found there. Opens and batches can also
 * start early on pool threads, with an atomic flag deciding whether the pool or the connection's
 * thread does the work. At the end of the request closeLeftovers first waits for the early work
 * and then closes what is still recorded, so it has to run while the callbacks' context is alive.
 */
#include "platform/frameworks/tetherix/TXDeviceIOSession.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tetherix/TXFrameChannel.h"
#include "platform/frameworks/tetherix/TXWire.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

OBDictionary reply(int64_t result, int err) {
    OBDictionary r{{std::string(TXWire::Kind), OBValue(TXWire::KindDeviceIOReply)},
                   {std::string(TXWire::Result), OBValue(result)}};
    // The errno travels only with a negative result, so callers may pass a fallback such as EIO
    // even when the call succeeded.
    if (result < 0) r.set(std::string(TXWire::Errno), OBValue(err));
    return r;
}

// Compares whole components, so "a/../b" and a trailing "a/.." match while "a..b" does not. The
// loop also runs with start equal to the size, which looks at the empty component after a final
// slash and then ends.
bool hasParentComponent(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (path.compare(start, slash - start, "..") == 0 && slash - start == 2) return true;
        start = slash + 1;
    }
    return false;
}

// An empty result means the path did not resolve, and callers must test for that before comparing
// it with a folder.
std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool liesWithin(const std::string& path, const std::string& folder) {
    if (folder == "/") return true;
    // The character after the prefix must be a slash: with folder "/data/root", "/data/root/x"
    // lies within it, but "/data/root2/x" does not, although the prefix matches.
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// The library's own device I/O: plain descriptors on the device paths under the root.
int plainOpen(void*, const char* path, int flags, mode_t mode) {
    return ::open(OBDeviceRoot::hostPath(path).c_str(), flags | O_CLOEXEC, mode);
}
int plainClose(void*, int fd) { return ::close(fd); }
int plainStat(void*, int fd, struct stat* buffer) { return ::fstat(fd, buffer); }
ssize_t plainRead(void*, int fd, void* buffer, size_t length) { return ::read(fd, buffer, length); }
ssize_t plainWrite(void*, int fd, const void* buffer, size_t length) { return ::write(fd, buffer, length); }

// What the two accesses allow besides the access mode itself.
constexpr int kHarmlessFlags = O_CLOEXEC | O_NOFOLLOW | O_LARGEFILE;
// These are accepted for Access::Write only. A flag in neither list, O_SYNC for example, makes
// checkOpen refuse the open.
constexpr int kWriteFlags = O_CREAT | O_TRUNC | O_EXCL | O_APPEND;

}  // namespace

const TXDeviceIOCallbacks* TXDeviceIOSession::defaultCallbacks() {
    static const TXDeviceIOCallbacks callbacks{plainOpen, plainClose, plainStat, plainRead, plainWrite, nullptr};
    return &callbacks;
}

Ref<TXDeviceIOSession> TXDeviceIOSession::make(const TXDeviceIOCallbacks* callbacks, Access access,
                                               std::set<std::string> devicePaths, bool concurrentOpens,
                                               bool besideCaller) {
    // Each open touches its own file only. The library's own callbacks always allow it.
    size_t limit = 0;
    // A limit of 0 turns early work off. Otherwise it follows the core count: 4 cores give 4, 16
    // give 8, and a hardware_concurrency of 0, meaning unknown, gives 1.
    if (access != Access::None && (concurrentOpens || !callbacks))
        limit = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaximumOpensAhead);
    bool onArrival = limit > 0 && (besideCaller || !callbacks);
    // The root is resolved once: the request's opens all lie below the same one.
    return adopt(new TXDeviceIOSession(callbacks, access, std::move(devicePaths), realPath(OBDeviceRoot::path()), limit,
                                       onArrival));
}

// The mutex guards finished, frame and error, which are filled only when a pool thread did the
// work. The frame is moved out by finishAhead, so an Ahead can be finished once.
struct TXDeviceIOSession::Ahead {
    OBDictionary request;
    // Whoever takes the work first does it: a pool thread, or the connection's thread when the
    // reply's turn comes before any pool thread got to it.
    std::atomic<bool> taken{false};
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    OBData frame;  // the reply, already encoded for the link
    std::string error;
};

std::shared_ptr<TXDeviceIOSession::Ahead> TXDeviceIOSession::startAhead(const OBDictionary& request) {
    {
        std::lock_guard guard(_aheadLock);
        // The slot is counted under the same lock that checks _ended, so waitForAhead either sees
        // this work in _running or has already stopped it from starting. On null the caller has to
        // serve the request in its turn.
        if (_ended || _running >= _aheadLimit) return nullptr;
        ++_running;
    }
    auto ahead = std::make_shared<Ahead>();
    ahead->request = request;
    // The captured reference keeps the session alive until the pool block has run, even when the
    // connection's thread did the work.
    Ref<TXDeviceIOSession> self(this);
    obDispatchAsync(obDispatchGetGlobalQueue(), [self, ahead] {
        if (!ahead->taken.exchange(true)) {
            std::string error;
            OBData frame = TXFrameChannel::encode(self->serveAheadWork(ahead->request), &error);
            {
                std::lock_guard guard(ahead->lock);
                ahead->frame = std::move(frame);
                ahead->error = std::move(error);
                ahead->finished = true;
            }
            ahead->done.notify_all();
        }
        // The slot is given back here even if finishAhead took the work, so a block still queued
        // in the pool counts against the limit and waitForAhead waits for it too.
        std::lock_guard guard(self->_aheadLock);
        --self->_running;
        self->_aheadDone.notify_all();
    });
    return ahead;
}

OBData TXDeviceIOSession::finishAhead(Ahead& ahead, std::string* error) {
    // The exchange returns false to exactly one side. If that is this thread, it does the work at
    // once instead of waiting for a busy pool; otherwise the pool thread has it and will set
    // finished.
    if (!ahead.taken.exchange(true)) return TXFrameChannel::encode(serveAheadWork(ahead.request), error);
    std::unique_lock guard(ahead.lock);
    ahead.done.wait(guard, [&] { return ahead.finished; });
    if (error) *error = ahead.error;
    return std::move(ahead.frame);
}

void TXDeviceIOSession::waitForAhead() {
    std::unique_lock guard(_aheadLock);
    _ended = true;
    _aheadDone.wait(guard, [&] { return _running == 0; });
}

int TXDeviceIOSession::checkOpen(const std::string& path, int flags, int* allowedFlags) const {
    // The path must match a listed one exactly, character for character; no normalizing takes
    // place.
    if (_access == Access::None || !_paths.count(path)) return EACCES;
    // Being listed is not enough. An embedded NUL, for example, would cut the path short once it
    // is handed on through c_str().
    if (path.empty() || path.find('\0') != std::string::npos || hasParentComponent(path)) return EACCES;
    // What remains after removing the access mode and the harmless flags decides the case. For a
    // read, O_RDONLY with O_NOFOLLOW leaves 0 and passes, while O_RDONLY with O_TRUNC leaves
    // O_TRUNC and is refused.
    int rest = flags & ~(O_ACCMODE | kHarmlessFlags);
    int mode = flags & O_ACCMODE;
    if (_access == Access::Read && (mode != O_RDONLY || rest != 0)) return EACCES;
    if (_access == Access::Write && ((mode != O_WRONLY && mode != O_RDWR) || (rest & ~kWriteFlags) != 0))
        return EACCES;

    // The folder must resolve inside the device root, and the name itself must not be a link.
    std::string host = OBDeviceRoot::hostPath(path);
    size_t slash = host.find_last_of('/');
    std::string folder = slash == 0 ? "/" : host.substr(0, slash);
    if (int refused = checkFolder(folder)) return refused;
    struct stat st;
    // A failing lstat is no refusal, since a download may be about to create the file. O_NOFOLLOW
    // is added below so that the open itself also rejects a link that appears after this look.
    if (::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return ELOOP;
    if (allowedFlags) *allowedFlags = flags | O_NOFOLLOW;
    return 0;
}

int TXDeviceIOSession::checkFolder(const std::string& folder) const {
    struct stat now;
    // stat follows links, so the comparison is with the directory the folder leads to now. If it
    // leads elsewhere than when it was checked, device or inode differ and the folder is resolved
    // again.
    if (::stat(folder.c_str(), &now) == 0) {
        std::lock_guard guard(_checkedLock);
        auto checked = _checkedFolders.find(folder);
        if (checked != _checkedFolders.end() && checked->second.device == now.st_dev && checked->second.inode == now.st_ino)
            return 0;
    }
    std::string real = realPath(folder);
    if (real.empty()) return ENOENT;
    if (_root.empty() || !liesWithin(real, _root)) return EACCES;
    struct stat resolved;
    // The identity is taken from the resolved path, the one just compared with the root, and not
    // from the folder name. Only folders that passed are remembered, so a refused one is checked
    // afresh each time.
    if (::stat(real.c_str(), &resolved) == 0) {
        std::lock_guard guard(_checkedLock);
        _checkedFolders.insert_or_assign(folder, CheckedFolder{resolved.st_dev, resolved.st_ino});
    }
    return 0;
}

// Has to stay in step with serveAheadWork, which treats any operation other than the two batches
// as an open.
bool TXDeviceIOSession::mayServeAhead(const OBDictionary& request) {
    const std::string& op = request[TXWire::Operation].string();
    return op == TXWire::OperationOpen || op == TXWire::OperationReadFiles || op == TXWire::OperationWriteFiles;
}

OBDictionary TXDeviceIOSession::serveAheadWork(const OBDictionary& request) {
    const std::string& op = request[TXWire::Operation].string();
    if (op == TXWire::OperationReadFiles) return readFiles(request);
    if (op == TXWire::OperationWriteFiles) return writeFiles(request);
    return open(request);
}

OBDictionary TXDeviceIOSession::serve(const OBDictionary& request) {
    const std::string& op = request[TXWire::Operation].string();
    if (op == TXWire::OperationOpen) return open(request);
    if (op == TXWire::OperationReadFiles) return readFiles(request);
    if (op == TXWire::OperationWriteFiles) return writeFiles(request);
    if (op == TXWire::OperationClose || op == TXWire::OperationStat || op == TXWire::OperationRead ||
        op == TXWire::OperationWrite)
        return withDescriptor(request, op);
    return reply(-1, ENOSYS);
}

OBDictionary TXDeviceIOSession::open(const OBDictionary& request) {
    const OBValue& path = request[TXWire::Path];
    if (!path.isString()) return reply(-1, EINVAL);
    OBDictionary out;
    int fd = openChecked(path.string(), int(request[TXWire::Flags].longLongValue()),
                         mode_t(request[TXWire::Mode].longLongValue()), &out);
    if (fd < 0) return out;
    // Length asks for a read with the open and wins over Data when both are present. A failure in
    // that extra read or write is reported in its own key, because the open itself succeeded and
    // its descriptor stays valid.
    if (const OBValue* length = request.find(TXWire::Length)) readAhead(fd, *length, &out);
    else if (const OBValue* data = request.find(TXWire::Data); data && data->isData())
        writeAhead(fd, data->data(), request[TXWire::End].boolValue(), &out);
    return out;
}

// Each file as an Open with its bytes answers it; with TXEnd the bytes are each file whole, and a
// file that took them all is closed here, so a small download costs the host no exchange of its own.
OBDictionary TXDeviceIOSession::writeFiles(const OBDictionary& request) {
    const OBValue& files = request[TXWire::Files];
    if (!files.isArray() || files.count() == 0 || files.count() > TXWire::MaximumBatchFiles) return reply(-1, EINVAL);
    const bool whole = request[TXWire::End].boolValue();
    OBArray answers;
    answers.reserve(files.count());
    // A malformed or refused file gets its own error answer and the loop goes on, so the answers
    // match the request's files in number and order.
    for (const OBValue& file : files.array()) {
        const OBValue& path = file[TXWire::Path];
        const OBValue& data = file[TXWire::Data];
        OBDictionary one;
        if (!path.isString() || !data.isData()) {
            one = reply(-1, EINVAL);
        } else if (int fd = openChecked(path.string(), int(file[TXWire::Flags].longLongValue()),
                                        mode_t(file[TXWire::Mode].longLongValue()), &one);
                   fd >= 0) {
            writeAhead(fd, data.data(), whole, &one);
        }
        answers.push_back(OBValue(std::move(one)));
    }
    OBDictionary out = reply(int64_t(answers.size()), 0);
    out.set(std::string(TXWire::Files), OBValue(std::move(answers)));
    return out;
}

int TXDeviceIOSession::openChecked(const std::string& path, int requestedFlags, mode_t requestedMode, OBDictionary* out) {
    int flags = 0;
    if (int err = checkOpen(path, requestedFlags, &flags)) {
        *out = reply(-1, err);
        return -1;
    }
    // Cleared so that a callback failing without setting errno is reported as EIO and not with a
    // stale value.
    errno = 0;
    // The mask keeps only the permission bits; a requested 04755 becomes 0755.
    int fd = _callbacks.open(_callbacks.context, path.c_str(), flags, requestedMode & 0777);
    if (fd < 0) {
        *out = reply(-1, errno ? errno : EIO);
        return -1;
    }
    {
        std::lock_guard guard(_openLock);
        _open.insert(fd);
    }
    *out = reply(fd, 0);
    return fd;
}

// Each file as an Open with a read ahead answers it; one read to its end is closed here, so a
// small file costs the host no exchange of its own.
OBDictionary TXDeviceIOSession::readFiles(const OBDictionary& request) {
    const OBValue& paths = request[TXWire::Paths];
    if (!paths.isArray() || paths.count() == 0 || paths.count() > TXWire::MaximumBatchFiles) return reply(-1, EINVAL);
    const uint64_t asked = uint64_t(std::max<int64_t>(0, request[TXWire::Length].longLongValue()));
    // The batch's byte budget is shared evenly: with 4 paths each file gets at most a quarter of
    // it. The count was checked above, so the division never sees 0.
    const OBValue length(std::min<uint64_t>(asked, TXWire::MaximumBatchBytes / paths.count()));
    OBArray files;
    files.reserve(paths.count());
    for (const OBValue& path : paths.array()) {
        OBDictionary one;
        int fd = path.isString() ? openChecked(path.string(), O_RDONLY, 0, &one) : -1;
        if (!path.isString()) one = reply(-1, EINVAL);
        if (fd >= 0) {
            readAhead(fd, length, &one);
            // End is set only when a read returned 0. With a length of 100, a 50-byte file reaches
            // that and is closed, but a file of 100 bytes fills the buffer first and stays open
            // for the host.
            if (one[TXWire::End].boolValue()) closeAhead(fd, &one);
        }
        files.push_back(OBValue(std::move(one)));
    }
    OBDictionary out = reply(int64_t(files.size()), 0);
    out.set(std::string(TXWire::Files), OBValue(std::move(files)));
    return out;
}

int TXDeviceIOSession::closeDescriptor(int fd, int* err) {
    std::lock_guard guard(_openLock);
    errno = 0;
    int r = _callbacks.close(_callbacks.context, fd);
    if (r == 0) _open.erase(fd);
    else *err = errno ? errno : EIO;
    return r;
}

ssize_t TXDeviceIOSession::readFully(int fd, size_t length, std::vector<uint8_t>* bytes, bool* end) {
    bytes->resize(length);
    size_t total = 0;
    *end = false;
    // After the first read each asks whole 16-byte blocks, as encrypted files need, so the last
    // few bytes of a full buffer are left for the next request rather than asked alone.
    for (size_t ask = length; ask > 0; ask = (length - total) & ~size_t(15)) {
        errno = 0;
        ssize_t n = _callbacks.read(_callbacks.context, fd, bytes->data() + total, ask);
        // A count above what was asked is treated as a failure, since adding it would push total
        // past the buffer.
        if (n < 0 || size_t(n) > ask) return -1;
        if (n == 0) {
            *end = true;
            break;
        }
        total += size_t(n);
    }
    bytes->resize(total);
    return ssize_t(total);
}

size_t TXDeviceIOSession::writeFully(int fd, const OBData& data, int* failure) {
    size_t taken = 0;
    *failure = 0;
    while (taken < data.length()) {
        errno = 0;
        ssize_t n = _callbacks.write(_callbacks.context, fd, data.bytes() + taken, data.length() - taken);
        // A write that takes nothing stops the loop without an error; the caller sees it only as a
        // count smaller than the data.
        if (n <= 0 || size_t(n) > data.length() - taken) {
            *failure = n < 0 ? (errno ? errno : EIO) : 0;
            break;
        }
        taken += size_t(n);
    }
    return taken;
}

void TXDeviceIOSession::readAhead(int fd, const OBValue& length, OBDictionary* out) {
    size_t ask = std::min(size_t(std::max<int64_t>(0, length.longLongValue())), TXWire::MaximumIOLength);
    std::vector<uint8_t> bytes;
    bool end = false;
    if (readFully(fd, ask, &bytes, &end) < 0) {
        out->set(std::string(TXWire::ReadErrno), OBValue(errno ? errno : EIO));
        return;
    }
    out->set(std::string(TXWire::Data), OBValue(OBData(bytes.data(), bytes.size())));
    if (end) out->set(std::string(TXWire::End), OBValue(true));
}

void TXDeviceIOSession::writeAhead(int fd, const OBData& data, bool whole, OBDictionary* out) {
    int failure = 0;
    size_t written = writeFully(fd, data, &failure);
    out->set(std::string(TXWire::Written), OBValue(uint64_t(written)));
    // An empty whole file also reaches the close, as 0 bytes written equals its length of 0. A
    // short write without an error leaves the descriptor open.
    if (failure) out->set(std::string(TXWire::WriteErrno), OBValue(failure));
    else if (whole && written == data.length()) closeAhead(fd, out);
}

void TXDeviceIOSession::closeAhead(int fd, OBDictionary* out) {
    int err = 0;
    if (closeDescriptor(fd, &err) == 0) out->set(std::string(TXWire::Closed), OBValue(true));
    else out->set(std::string(TXWire::CloseErrno), OBValue(err));
}

OBDictionary TXDeviceIOSession::withDescriptor(const OBDictionary& request, std::string_view op) {
    int fd = int(request[TXWire::Descriptor].longLongValue());
    {
        // The lock covers only the lookup and must be released here, because closeDescriptor takes
        // the same non-recursive mutex.
        std::lock_guard guard(_openLock);
        if (!_open.count(fd)) return reply(-1, EBADF);
    }
    if (op == TXWire::OperationClose) {
        int err = 0;
        int r = closeDescriptor(fd, &err);
        return reply(r, err);
    }
    errno = 0;
    if (op == TXWire::OperationStat) {
        struct stat st{};
        int r = _callbacks.stat(_callbacks.context, fd, &st);
        OBDictionary out = reply(r, errno ? errno : EIO);
        if (r == 0)
            out.set(std::string(TXWire::Stat),
                    OBValue(OBDictionary{
                        {std::string(TXWire::StatSize), OBValue(int64_t(st.st_size))},
                        {std::string(TXWire::StatMode), OBValue(int64_t(st.st_mode))},
                        {std::string(TXWire::StatModificationDate),
                         OBValue(OBDate::withTimeIntervalSince1970(double(st.st_mtim.tv_sec) +
                                                                    double(st.st_mtim.tv_nsec) / 1e9))}}));
        return out;
    }
    if (op == TXWire::OperationRead) {
        size_t length = size_t(std::max<int64_t>(0, request[TXWire::Length].longLongValue()));
        length = std::min(length, TXWire::MaximumIOLength);
        std::vector<uint8_t> buffer;
        bool end = false;
        ssize_t n = readFully(fd, length, &buffer, &end);
        OBDictionary out = reply(n, errno ? errno : EIO);
        if (n >= 0) out.set(std::string(TXWire::Data), OBValue(OBData(buffer.data(), buffer.size())));
        if (n >= 0 && end) out.set(std::string(TXWire::End), OBValue(true));
        return out;
    }
    const OBData& data = request[TXWire::Data].data();
    // Unlike writeAhead this makes a single write, so the result may be smaller than the data and
    // the host has to look at the count.
    ssize_t n = _callbacks.write(_callbacks.context, fd, data.bytes(), data.length());
    return reply(n, errno ? errno : EIO);
}

void TXDeviceIOSession::closeLeftovers() {
    // Early work can still add descriptors to _open, so it has to be over before the set is
    // walked.
    waitForAhead();
    std::lock_guard guard(_openLock);
    for (int fd : _open) _callbacks.close(_callbacks.context, fd);
    _open.clear();
}

OB_REGISTERS(TXDeviceIOSession);

void TXDeviceIOSession::obRegister(OBRegistry& r) {
    r.def<TXDeviceIOSession, OBObject>("TXDeviceIOSession").factory(nullptr);
}
