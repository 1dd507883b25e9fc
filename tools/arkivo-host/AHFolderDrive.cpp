#include "tools/arkivo-host/AHFolderDrive.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/tetherix/TXHostDeviceIO.h"
#include "platform/frameworks/tetherix/TXWire.h"
#include "platform/frameworks/tetherix/Tetherix.h"
#include "tools/arkivo-host/AHFaultPlan.h"
#include "tools/arkivo-host/AHFileWriters.h"
#include "tools/arkivo-host/AHFolderWalk.h"
#include "tools/support/ToolOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kStatus = "TXStatus";
constexpr std::string_view kErrorString = "TXErrorString";

int errnoOf(const Ref<OBError>& error) {
    for (Ref<OBError> e = error; e; e = e->underlyingError())
        if (e->domain() == OBPOSIXErrorDomain) return int(e->code());
    return EIO;
}

std::string describeErrno(int err) { return std::string(std::strerror(err)) + " (errno " + std::to_string(err) + ")"; }

// The names of a drive path, with empty ones and "." left out: none for the drive's root.
std::vector<std::string> namesOf(const std::string& drivePath) {
    std::vector<std::string> names;
    for (size_t at = 0; at <= drivePath.size();) {
        size_t end = std::min(drivePath.find('/', at), drivePath.size());
        std::string name = drivePath.substr(at, end - at);
        if (!name.empty() && name != ".") names.push_back(std::move(name));
        at = end + 1;
    }
    return names;
}

// Whether `inner` lies strictly below `outer`.
bool liesBelow(const std::string& inner, const std::string& outer) {
    std::vector<std::string> in = namesOf(inner), out = namesOf(outer);
    return in.size() > out.size() && std::equal(out.begin(), out.end(), in.begin());
}

// Writes the whole buffer to a host descriptor.
bool writeAll(int fd, const uint8_t* bytes, size_t length) {
    for (size_t done = 0; done < length;) {
        ssize_t n = ::write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Reads from a host descriptor, again after an interruption.
ssize_t readSome(int fd, uint8_t* bytes, size_t length) {
    for (;;) {
        ssize_t n = ::read(fd, bytes, length);
        if (n >= 0 || errno != EINTR) return n;
    }
}

// Waits for the lanes when a batch's transfers go out of scope: before any transfer the lanes work on goes.
struct LanesDone {
    AHFileWriters& writers;
    ~LanesDone() { writers.waitForAll(); }
};

// How a download's device file is opened.
constexpr int kDownloadFlags = O_WRONLY | O_CREAT | O_TRUNC;
constexpr mode_t kDownloadMode = 0644;

bool isTransfer(const std::string& call) {
    return call == "UploadFile" || call == "UploadFiles" || call == "DownloadFile" || call == "DownloadFiles";
}

}  // namespace

// An item of the drive: the folder that holds it, reached from the drive folder one
// name at a time without following a link, and its name there ("." for the root).
struct AHFolderDrive::Item {
    int base = -1;
    bool borrowed = false;  // the base is a walk's, kept open by it
    std::string name;
    Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    ~Item() {
        if (base >= 0 && !borrowed) ::close(base);
    }
    // For the file manager's whole-tree work: the path through the folder's descriptor,
    // which nothing on the way can redirect (and inside the item it follows no link).
    std::string hostPath() const { return "/proc/self/fd/" + std::to_string(base) + "/" + name; }
    // Opens the item itself, never through a link (ELOOP for one).
    int open(int flags, mode_t mode = 0) const {
        int fd = ::openat(base, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
        struct stat st;
        if (fd < 0 && errno == ENOTDIR && ::fstatat(base, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode))
            errno = ELOOP;
        return fd;
    }
};

AHFolderDrive::AHFolderDrive(std::string folder, Ref<AHFaultPlan> faults, std::FILE* out)
    : _folder(std::move(folder)),
      _faults(faults ? std::move(faults) : AHFaultPlan::make()),
      _out(out),
      _writers(AHFileWriters::make(MaximumWriterLanes, MaximumQueuedWriteBytes)) {}

Ref<AHFolderDrive> AHFolderDrive::make(std::string folder, Ref<AHFaultPlan> faults, std::FILE* out) {
    return adopt(new AHFolderDrive(std::move(folder), std::move(faults), out));
}

// Drive paths and texts come from the agent: printed escaped, like every line of the session.
void AHFolderDrive::print(const std::string& line) { ToolOutput::printLine(_out, line); }

AHFolderDrive::Outcome AHFolderDrive::failure(const std::string& doing, const std::string& drivePath, int err) {
    // A link anywhere on the way, or at the end where the item itself is used, leads out of the drive.
    if (err == ELOOP) return {TXStatusPermissionDenied, "Not permitted: " + drivePath + " leads out of the drive"};
    return {TXStatusForErrno(err), "Could not " + doing + " " + drivePath + ": " + describeErrno(err)};
}

AHFolderDrive::Outcome AHFolderDrive::deviceFailure(const char* doing, const std::string& devicePath, int err) {
    return {TXStatusForErrno(err), std::string("Could not ") + doing + " " + devicePath + " on the device: " + describeErrno(err)};
}

AHFolderDrive::Outcome AHFolderDrive::refusal(const std::string& drivePath) {
    std::vector<std::string> names = namesOf(drivePath);
    if (drivePath.find('\0') != std::string::npos || std::count(names.begin(), names.end(), "..") > 0)
        return {TXStatusInvalidArgument, "Invalid drive path: " + drivePath};
    return {};
}

AHFolderDrive::Outcome AHFolderDrive::locate(const std::string& drivePath, bool rootAllowed, Item* item, AHFolderWalk* walk,
                                             bool borrow) const {
    if (Outcome o = refusal(drivePath); o.status != 0) return o;
    std::vector<std::string> names = namesOf(drivePath);
    bool root = names.empty();
    if (root && !rootAllowed) return {TXStatusInvalidArgument, "The drive's root is no item: \"" + drivePath + "\""};
    // A path ending in "/" names no item: the single walk below refuses it.
    if (walk && !root && drivePath.back() != '/') {
        size_t walked = 0;
        bool found = walk->split(names, &item->base, &item->name, &walked, borrow);
        item->borrowed = found && borrow;
        int err = errno;
        _namesWalked += walked;
        if (!found) return failure("reach", drivePath, err);
        return {};
    }
    // The drive folder itself is opened as it was given.
    int folder = ::open(_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return failure("open the drive for", drivePath, errno);
    if (root) {
        item->base = folder;
        item->name = ".";
        return {};
    }
    bool found = RKSplitPathInFolder(folder, drivePath, &item->base, &item->name);
    int err = errno;
    _namesWalked += names.size();
    ::close(folder);
    if (!found) return failure("reach", drivePath, err);
    return {};
}

void AHFolderDrive::progressUpdated(double percentage, uint64_t size) {
    // An operation of no known size has -1 for it, which arrives as a size past any signed one.
    std::string total = size > uint64_t(std::numeric_limits<int64_t>::max()) ? std::string("an unknown size")
                                                                       : std::to_string(size) + " bytes";
    print("progress: " + obStringWithFormat("%.1f%% of ", percentage) + total);
}

OBDictionary AHFolderDrive::handleDriveRequest(const OBDictionary& request, TXHostDeviceIO& io) {
    const std::string& call = request["TXCall"].string();
    // Any other request may change the folders the moves' walk holds.
    if (call != "MoveItems") _movesWalk = nullptr;
    if (AHLinkAction action = _faults->linkActionForCall(call); action != AHLinkAction::None) holdOrCut(action, call);
    OBDictionary reply;
    Outcome outcome;
    if (std::optional<AHFault> fault = _faults->faultForCall(call)) {
        outcome = {fault->status, fault->text};
    } else {
        if (call.find("load") != std::string::npos) probe(io);
        outcome = serve(call, request, io, &reply);
    }
    reply.set(std::string(kStatus), OBValue(outcome.status));
    if (outcome.status != 0) reply.set(std::string(kErrorString), OBValue(outcome.text));
    std::string what = request["TXPath"].isString() ? " " + request["TXPath"].string() : std::string();
    if (request["TXDestination"].isString()) what += " -> " + request["TXDestination"].string();
    if (const OBValue* map = request.find("TXPathMap")) what += " (" + std::to_string(map->count()) + " items)";
    if (const OBValue* paths = request.find("TXPaths")) what += " (" + std::to_string(paths->count()) + " items)";
    print("drive: " + call + what + ": " + outcomeLine(outcome, reply));
    return reply;
}

// A request for what is not there (a removal of what may exist, a read of what may have been kept, such as the
// last backup's status before the first backup), or a many-items one whose failed items were all not there, is
// how the agent asks: its line says so, where "failed" would read as a failing session. The status the agent gets
// is the same.
std::string AHFolderDrive::outcomeLine(const Outcome& outcome, const OBDictionary& reply) {
    if (outcome.status == 0) return "ok";
    if (outcome.status == TXStatusNotFound) return "ok, not there";
    const OBValue* results = reply.find("TXResults");
    if (outcome.status == TXStatusItemsFailed && results && results->isDictionary() && results->count() > 0) {
        bool allMissing = true;
        for (const auto& [path, result] : results->dictionary())
            allMissing = allMissing && result[std::string(TXFileErrorCode)].intValue() == TXStatusNotFound;
        if (allMissing) return "ok, " + outcome.text.substr(0, outcome.text.find(" items failed")) + " not there";
    }
    return std::to_string(outcome.status) + " " + outcome.text;
}

AHFolderDrive::Outcome AHFolderDrive::serve(const std::string& call, const OBDictionary& request, TXHostDeviceIO& io,
                                            OBDictionary* reply) {
    if (request.contains("TXPathMap") || request.contains("TXPaths")) return serveItems(call, request, io, reply);
    if (call == "ContentsOfDirectory") return contents(request["TXPath"].string(), reply);
    if (call == "GetFreeDiskSpace") return freeSpace(reply);
    return serveOne(call, request["TXPath"].string(), request["TXDestination"].string(), io);
}

AHFolderDrive::Outcome AHFolderDrive::serveOne(const std::string& call, const std::string& path,
                                               const std::string& destination, TXHostDeviceIO& io, AHFolderWalk* walk) {
    if (std::optional<AHFault> fault = _faults->faultForPath(path)) return {fault->status, fault->text};
    if (call == "CreateDirectory") return createDirectory(path);
    if (call == "CopyItem") return copy(path, destination);
    if (isTransfer(call)) return transfer(call, path, destination, io);
    if (call == "MoveItem" || call == "MoveItems") return move(path, destination, walk);
    if (call == "RemoveItem" || call == "RemoveItems") return remove(path, walk);
    return {TXStatusUnsupported, "Unknown drive request: " + call};
}

AHFolderDrive::Outcome AHFolderDrive::serveItems(const std::string& call, const OBDictionary& request,
                                                 TXHostDeviceIO& io, OBDictionary* reply) {
    std::vector<std::pair<std::string, std::string>> items;
    if (const OBValue* map = request.find("TXPathMap"))
        for (const auto& [from, to] : map->dictionary()) items.emplace_back(from, to.string());
    if (const OBValue* paths = request.find("TXPaths"))
        for (const OBValue& p : paths->array()) items.emplace_back(p.string(), std::string());
    OBDictionary results;
    auto note = [&](const std::string& from, const Outcome& one) {
        if (one.status != 0)
            results.set(from, OBValue(OBDictionary{{std::string(TXFileErrorCode), OBValue(one.status)},
                                                   {std::string(TXFileErrorString), OBValue(one.text)}}));
    };
    bool batched = call == TXWire::CallUploadFiles ? !_batchReadsRefused
                                                   : call == TXWire::CallDownloadFiles && !_batchWritesRefused;
    if (batched) {
        if (!serveBatches(call, items, io, note)) return {TXStatusNotConnected, "The device stopped answering"};
    } else if (isTransfer(call)) {
        if (!serveTransfers(call, items, io, note)) return {TXStatusNotConnected, "The device stopped answering"};
    } else {
        // The items of one move or removal share the folders on their way; consecutive moves share them too.
        Ref<AHFolderWalk> walk = call == "MoveItems"     ? movesWalk()
                                 : call == "RemoveItems" ? newWalk()
                                                         : nullptr;
        for (const auto& [from, to] : items) {
            Outcome one = serveOne(call, from, to, io, walk.get());
            if (io.isBroken()) return {TXStatusNotConnected, "The device stopped answering"};
            note(from, one);
        }
    }
    reply->set("TXResults", OBValue(results));
    if (results.empty()) return {};
    return {TXStatusItemsFailed, std::to_string(results.size()) + " of " + std::to_string(items.size()) + " items failed"};
}

// Every missing folder on the way is made, one name at a time, each step from the folder the step before
// opened: a deep path costs a step a name. Nothing on the way is a link (it would lead out of the drive).
AHFolderDrive::Outcome AHFolderDrive::createDirectory(const std::string& path) {
    if (Outcome o = refusal(path); o.status != 0) return o;
    std::vector<std::string> names = namesOf(path);
    int folder = ::open(_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return failure("open the drive for", path, errno);
    Outcome outcome;
    for (size_t i = 0; i < names.size(); ++i) {
        bool last = i + 1 == names.size();
        outcome = makeFolder(folder, names[i], path, last);
        if (outcome.status != 0 || last) break;
        int next = ::openat(folder, names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int err = errno;
        ++_namesWalked;
        // A folder replaced since it was looked at: by a link it still leads out of the drive.
        struct stat st;
        if (next < 0 && err == ENOTDIR && ::fstatat(folder, names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode))
            err = ELOOP;
        if (next < 0) outcome = failure("create", path, err);
        ::close(folder);
        folder = next;
        if (next < 0) return outcome;
    }
    ::close(folder);
    return outcome;
}

AHFolderDrive::Outcome AHFolderDrive::makeFolder(int parent, const std::string& name, const std::string& path, bool last) {
    if (::mkdirat(parent, name.c_str(), 0755) == 0) return {};
    int err = errno;
    struct stat st;
    if (err != EEXIST || ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return failure("create", path, err);
    if (S_ISLNK(st.st_mode)) return failure("create", path, ELOOP);
    if (!S_ISDIR(st.st_mode) && !last) return failure("create", path, ENOTDIR);
    if (!S_ISDIR(st.st_mode)) return {TXStatusExists, "Not a directory: " + path};
    return {};
}

AHFolderDrive::Outcome AHFolderDrive::contents(const std::string& path, OBDictionary* reply) {
    Item item;
    if (Outcome o = locate(path, true, &item); o.status != 0) return o;
    int fd = item.open(O_RDONLY | O_DIRECTORY);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        int err = errno;
        if (fd >= 0) ::close(fd);
        return failure("list", path, err);
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    std::sort(names.begin(), names.end());
    OBDictionary items;
    for (const std::string& name : names) {
        struct stat st;
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        std::string_view type = S_ISDIR(st.st_mode)   ? TXFileTypeDirectory
                                : S_ISREG(st.st_mode) ? TXFileTypeRegular
                                : S_ISLNK(st.st_mode) ? TXFileTypeSymbolicLink
                                                      : TXFileTypeOther;
        items.set(name, OBValue(OBDictionary{
                            {std::string(TXFileType), OBValue(type)},
                            {std::string(TXFileSize), OBValue(uint64_t(st.st_size))},
                            {std::string(TXFileModificationDate),
                             OBValue(OBDate::withTimeIntervalSince1970(double(st.st_mtim.tv_sec) +
                                                                        double(st.st_mtim.tv_nsec) / 1e9))}}));
    }
    ::closedir(dir);
    reply->set("TXContents", OBValue(std::move(items)));
    return {};
}

AHFolderDrive::Outcome AHFolderDrive::locatePair(const std::string& source, const std::string& destination,
                                                 Item* from, Item* to, AHFolderWalk* walk, bool borrow) const {
    if (Outcome o = locate(source, false, from, walk, borrow); o.status != 0) return o;
    if (liesBelow(destination, source))
        return {TXStatusInvalidArgument, "Cannot put " + source + " inside itself at " + destination};
    return locate(destination, false, to, walk, borrow);
}

// A backup's move phase is a run of move requests over the same few hundred folders: the walk of the
// last one is kept while nothing but moves comes (each forgets what it moved), and while it holds few
// enough descriptors.
Ref<AHFolderWalk> AHFolderDrive::movesWalk() {
    if (!_movesWalk || _movesWalk->folderCount() > MaximumKeptFolders) _movesWalk = newWalk();
    return _movesWalk;
}

Ref<AHFolderWalk> AHFolderDrive::newWalk() const {
    int folder = ::open(_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return folder < 0 ? nullptr : AHFolderWalk::make(folder);
}

AHFolderDrive::Outcome AHFolderDrive::copy(const std::string& source, const std::string& destination) {
    Item from, to;
    if (Outcome o = locatePair(source, destination, &from, &to); o.status != 0) return o;
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->copyItemAtPath(from.hostPath(), to.hostPath(), &error))
        return failure("copy", source, errnoOf(error));
    return {};
}

// A partial file's name, held for one upload while it is under way.
struct AHFolderDrive::PartialClaim {
    AHFolderDrive& drive;
    PartialKey key;
    PartialClaim(AHFolderDrive& d, PartialKey k) : drive(d), key(std::move(k)) {}
    PartialClaim(const PartialClaim&) = delete;
    PartialClaim& operator=(const PartialClaim&) = delete;
    ~PartialClaim() {
        std::lock_guard guard(drive._partialsLock);
        drive._partials.erase(key);
    }
};

struct AHFolderDrive::Transfer {
    bool upload = false;
    std::string from, devicePath, drivePath;
    Outcome outcome;  // a refusal before it started, or how it went so far
    bool started = false;
    Item item;
    int local = -1;  // the partial file an upload writes, the file a download reads
    std::string partial;
    std::unique_ptr<PartialClaim> claim;  // let go once the partial file is renamed or removed
    std::vector<uint8_t> block;
    bool whole = false;  // a download's first block is all of its file
    TXHostDeviceIO::Ticket opening = 0, closing = 0;
    // An upload's file work runs on its lane: the partial file made (`made` tells when), its blocks
    // written (the first failure kept), then closed and renamed into place.
    size_t lane = 0;
    std::promise<void> madeDone;
    std::future<void> made;
    Outcome writeFailure;
    ~Transfer() {
        if (local < 0) return;
        ::close(local);
        // An upload the link's end left unfinished leaves no partial file behind.
        if (upload) ::unlinkat(item.base, partial.c_str(), 0);
    }
};

// Each transfer's open goes ahead of it, and its close is answered later: the device always has the
// next files' work queued while the host writes this one. An upload's partial file is made further
// ahead still, on its lane, and its results are taken once the lanes are done.
bool AHFolderDrive::serveTransfers(const std::string& call, const std::vector<std::pair<std::string, std::string>>& items,
                                   TXHostDeviceIO& io,
                                   const std::function<void(const std::string&, const Outcome&)>& note) {
    std::deque<std::unique_ptr<Transfer>> planned, started, closing;
    std::vector<std::unique_ptr<Transfer>> completed;
    LanesDone lanesDone{*_writers};
    size_t nextPlan = 0, nextStart = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        for (; nextPlan < items.size() && nextPlan <= i + 2 * TransfersAhead; ++nextPlan)
            planned.push_back(planTransfer(call, items[nextPlan].first, items[nextPlan].second, nextPlan));
        for (; nextStart < items.size() && nextStart <= i + TransfersAhead; ++nextStart) {
            startTransfer(*planned.front(), io);
            started.push_back(std::move(planned.front()));
            planned.pop_front();
        }
        moveContents(*started.front(), io);
        closing.push_back(std::move(started.front()));
        started.pop_front();
        while (!closing.empty() && (closing.size() > TransfersAhead || i + 1 == items.size())) {
            completeTransfer(*closing.front(), io);
            completed.push_back(std::move(closing.front()));
            closing.pop_front();
        }
        if (io.isBroken()) return false;
    }
    _writers->waitForAll();
    for (const std::unique_ptr<Transfer>& t : completed) note(t->from, t->outcome);
    return true;
}

std::unique_ptr<AHFolderDrive::Transfer> AHFolderDrive::newTransfer(const std::string& call, const std::string& from,
                                                                    const std::string& to, size_t lane) {
    auto transfer = std::make_unique<Transfer>();
    transfer->upload = call.rfind("Upload", 0) == 0;
    transfer->from = from;
    transfer->devicePath = transfer->upload ? from : to;
    transfer->drivePath = transfer->upload ? to : from;
    transfer->lane = lane;
    if (std::optional<AHFault> fault = _faults->faultForPath(from)) transfer->outcome = {fault->status, fault->text};
    return transfer;
}

std::unique_ptr<AHFolderDrive::Transfer> AHFolderDrive::planTransfer(const std::string& call, const std::string& from,
                                                                     const std::string& to, size_t lane) {
    std::unique_ptr<Transfer> transfer = newTransfer(call, from, to, lane);
    if (transfer->outcome.status == 0) {
        if (transfer->upload) makePartial(*transfer);
        else readFirstBlock(*transfer);
    }
    return transfer;
}

void AHFolderDrive::startTransfer(Transfer& t, TXHostDeviceIO& io) {
    if (t.made.valid()) t.made.wait();
    if (t.outcome.status != 0) return;
    if (t.upload) startUpload(t, io);
    else startDownload(t, io);
}

AHFolderDrive::Outcome AHFolderDrive::transfer(const std::string& call, const std::string& from, const std::string& to,
                                               TXHostDeviceIO& io) {
    std::unique_ptr<Transfer> t = planTransfer(call, from, to, 0);
    startTransfer(*t, io);
    moveContents(*t, io);
    completeTransfer(*t, io);
    _writers->waitForAll();
    return t->outcome;
}

void AHFolderDrive::moveContents(Transfer& t, TXHostDeviceIO& io) {
    if (!t.started) return;
    int fd = t.upload ? readUpload(t, io) : writeDownload(t, io);
    if (fd >= 0) t.closing = io.startClose(fd);
}

// An upload's outcome is final once its lane has closed and renamed the file: take it after the lanes are done.
void AHFolderDrive::completeTransfer(Transfer& t, TXHostDeviceIO& io) {
    if (t.closing && io.finishClose(t.closing) != 0 && t.outcome.status == 0)
        t.outcome = deviceFailure(t.upload ? "close" : "finish", t.devicePath, io.lastErrno());
    if (!t.upload || !t.started) return;
    _writers->perform(t.lane, 0, [this, &t] { finishPartial(t); });
}

// On the upload's lane, after its writes: the partial file closed and renamed into place, or removed.
void AHFolderDrive::finishPartial(Transfer& t) {
    // A failed write stopped the transfer there before anything the device said after it.
    if (t.writeFailure.status != 0) t.outcome = t.writeFailure;
    int local = std::exchange(t.local, -1);
    if (::close(local) != 0 && t.outcome.status == 0) t.outcome = failure("write", t.drivePath, errno);
    if (t.outcome.status == 0 && ::renameat(t.item.base, t.partial.c_str(), t.item.base, t.item.name.c_str()) != 0)
        t.outcome = failure("write", t.drivePath, errno);
    if (t.outcome.status != 0) ::unlinkat(t.item.base, t.partial.c_str(), 0);
    t.claim.reset();
}

void AHFolderDrive::writeUpload(Transfer& t, OBData bytes) {
    size_t length = bytes.length();
    _writers->perform(t.lane, length, [this, &t, bytes = std::move(bytes)] {
        if (t.writeFailure.status == 0 && !writeAll(t.local, bytes.bytes(), bytes.length()))
            t.writeFailure = failure("write", t.drivePath, errno);
    });
}

// Written beside the destination and renamed over it, so a broken transfer leaves the old file. The
// partial file is made (on the upload's lane, ahead of its turn) before the device is asked, so a
// drive that cannot take the file fails it before the device read any of it.
void AHFolderDrive::makePartial(Transfer& t) {
    t.made = t.madeDone.get_future();
    _writers->perform(t.lane, 0, [this, &t] {
        openPartial(t);
        t.madeDone.set_value();
    });
}

void AHFolderDrive::openPartial(Transfer& t, AHFolderWalk* walk) {
    if (Outcome o = locate(t.drivePath, false, &t.item, walk); o.status != 0) {
        t.outcome = o;
        return;
    }
    if (!claimPartial(t)) {
        t.outcome = failure("write", t.drivePath, errno);
        return;
    }
    t.local = ::openat(t.item.base, t.partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (t.local < 0) t.outcome = failure("write", t.drivePath, errno);
}

// Uploads to one path under way at once (two items of a request naming it) each write a partial file of
// their own, so each is written whole and renamed into place in turn, as they would be one at a time.
// The first takes ".NAME.part", the others ".NAME.part~N", which no other file's partial name can be.
bool AHFolderDrive::claimPartial(Transfer& t) {
    struct stat folder;
    if (::fstat(t.item.base, &folder) != 0) return false;
    std::lock_guard guard(_partialsLock);
    std::string name = "." + t.item.name + ".part";
    for (size_t n = 1; _partials.count({folder.st_dev, folder.st_ino, name}); ++n)
        name = "." + t.item.name + ".part~" + std::to_string(n);
    PartialKey key{folder.st_dev, folder.st_ino, name};
    _partials.insert(key);
    t.partial = std::move(name);
    t.claim = std::make_unique<PartialClaim>(*this, std::move(key));
    return true;
}

// The open brings the first block (a small file whole, with its end).
void AHFolderDrive::startUpload(Transfer& t, TXHostDeviceIO& io) {
    t.opening = io.startOpenReading(t.devicePath, ReadLength);
    t.started = true;
}

// The device descriptor to close, or -1 when the open failed.
int AHFolderDrive::readUpload(Transfer& t, TXHostDeviceIO& io) {
    TXHostDeviceIO::ReadAhead ahead;
    int fd = io.finishOpenReading(t.opening, ReadLength, &ahead);
    if (fd < 0) {
        t.outcome = deviceFailure("open", t.devicePath, io.lastErrno());
        return -1;
    }
    if (ahead.readErrno) t.outcome = deviceFailure("read", t.devicePath, ahead.readErrno);
    else writeUpload(t, std::move(ahead.data));
    readRest(t, fd, ahead.end, io);
    return fd;
}

void AHFolderDrive::readRest(Transfer& t, int fd, bool end, TXHostDeviceIO& io) {
    while (t.outcome.status == 0 && !end) {
        OBData chunk;
        ssize_t n = io.read(fd, ReadLength, &chunk, &end);
        if (n == 0) break;
        if (n < 0) t.outcome = deviceFailure("read", t.devicePath, io.lastErrno());
        else writeUpload(t, std::move(chunk));
    }
}

void AHFolderDrive::readFirstBlock(Transfer& t) {
    t.made = t.madeDone.get_future();
    _writers->perform(t.lane, 0, [this, &t] {
        openDownloadSource(t);
        t.madeDone.set_value();
    });
}

// Reads until the block is full or the end is seen: a file that fits is then written and closed by its open.
void AHFolderDrive::openDownloadSource(Transfer& t, AHFolderWalk* walk) {
    if (Outcome o = locate(t.drivePath, false, &t.item, walk); o.status != 0) {
        t.outcome = o;
        return;
    }
    t.local = t.item.open(O_RDONLY);
    if (t.local < 0) {
        t.outcome = failure("read", t.drivePath, errno);
        return;
    }
    t.block.resize(ReadLength);
    size_t first = 0;
    while (first < t.block.size() && !t.whole) {
        ssize_t n = readSome(t.local, t.block.data() + first, t.block.size() - first);
        if (n < 0) {
            t.outcome = failure("read", t.drivePath, errno);
            return;
        }
        t.whole = n == 0;
        first += size_t(n);
    }
    t.block.resize(first);
}

// The open carries the first block of the drive's file (a small file whole); the rest follows in writes.
void AHFolderDrive::startDownload(Transfer& t, TXHostDeviceIO& io) {
    t.opening = io.startOpenWriting(t.devicePath, kDownloadFlags, kDownloadMode, OBData(t.block.data(), t.block.size()),
                                    t.whole);
    t.started = true;
}

int AHFolderDrive::writeDownload(Transfer& t, TXHostDeviceIO& io) {
    size_t written = 0;
    int writeErrno = 0, closeErrno = 0;
    bool closed = false;
    int fd = io.finishOpenWriting(t.opening, t.block.size(), &written, &writeErrno, &closed, &closeErrno);
    if (fd < 0) {
        t.outcome = deviceFailure("create", t.devicePath, io.lastErrno());
        return -1;
    }
    if (closed) {
        // Written whole and closed by the device: nothing is left to send or to close.
        if (closeErrno) t.outcome = deviceFailure("finish", t.devicePath, closeErrno);
        return -1;
    }
    if (writeErrno) t.outcome = deviceFailure("write", t.devicePath, writeErrno);
    offerBlock(t, fd, written, io);
    bool done = t.whole;  // the first block's reads found the end already
    t.block.resize(ReadLength);
    while (!done && t.outcome.status == 0) {
        ssize_t n = readSome(t.local, t.block.data(), t.block.size());
        if (n < 0) {
            t.outcome = failure("read", t.drivePath, errno);
            break;
        }
        done = n == 0;
        t.block.resize(size_t(n));
        offerBlock(t, fd, 0, io);
        t.block.resize(ReadLength);
    }
    return fd;
}

// What the device has not taken of the block yet is offered again, until it takes all of it.
void AHFolderDrive::offerBlock(Transfer& t, int fd, size_t from, TXHostDeviceIO& io) {
    for (size_t offered = from; t.outcome.status == 0 && offered < t.block.size();) {
        ssize_t taken = io.write(fd, t.block.data() + offered, t.block.size() - offered);
        if (taken < 0) t.outcome = deviceFailure("write", t.devicePath, io.lastErrno());
        else if (taken == 0)
            t.outcome = {TXStatusIOError, "The device took none of the bytes offered for " + t.devicePath};
        else offered += size_t(taken);
    }
}

// A transfer's files in batches. An upload's: each batch's partial files made in one step on its lane, its
// opens and first blocks asked in one ReadFiles, and its small files written and renamed in one step on the
// lane. A download's: each batch's drive files opened and their first blocks read in one step on its lane,
// and the files read whole opened, written and closed on the device in one WriteFiles. A longer file goes
// on as a single transfer does.
struct AHFolderDrive::Batch {
    std::vector<std::unique_ptr<Transfer>> transfers;
    std::vector<Transfer*> asked;
    std::vector<size_t> offered;  // the bytes a download's WriteFiles carries of each file asked
    size_t lane = 0;
    std::promise<void> madeDone;
    std::future<void> made;
    TXHostDeviceIO::Ticket ticket = 0;
};

bool AHFolderDrive::serveBatches(const std::string& call, const std::vector<std::pair<std::string, std::string>>& items,
                                 TXHostDeviceIO& io,
                                 const std::function<void(const std::string&, const Outcome&)>& note) {
    const bool upload = call == TXWire::CallUploadFiles;
    std::deque<std::unique_ptr<Batch>> planned, sent;
    std::vector<std::unique_ptr<Batch>> completed;
    LanesDone lanesDone{*_writers};
    // A transfer's outcome is final once its lane is done with it.
    auto noteCompleted = [&] {
        _writers->waitForAll();
        for (const std::unique_ptr<Batch>& batch : completed)
            for (const std::unique_ptr<Transfer>& t : batch->transfers) note(t->from, t->outcome);
    };
    size_t nextItem = 0, batches = 0;
    for (;;) {
        while (nextItem < items.size() && planned.size() + sent.size() < 2 * BatchesAhead)
            planned.push_back(planBatch(call, items, &nextItem, batches++ % _writers->laneCount()));
        while (!planned.empty() && sent.size() < BatchesAhead) {
            startBatch(*planned.front(), io);
            sent.push_back(std::move(planned.front()));
            planned.pop_front();
        }
        if (sent.empty()) break;
        BatchEnd end = upload ? completeBatch(*sent.front(), io) : completeDownloadBatch(*sent.front(), io);
        if (end == BatchEnd::Broken) return false;
        if (end == BatchEnd::Refused) {
            // A device that does not know the batch kind: every file not yet served goes one by one.
            (upload ? _batchReadsRefused : _batchWritesRefused) = true;
            std::vector<std::pair<std::string, std::string>> rest;
            for (auto* queue : {&sent, &planned})
                for (const std::unique_ptr<Batch>& batch : *queue) {
                    if (batch->made.valid()) batch->made.wait();
                    if (batch.get() != sent.front().get() && batch->ticket) dropAnswer(*batch, io);
                    for (const std::unique_ptr<Transfer>& t : batch->transfers)
                        rest.emplace_back(t->from, upload ? t->drivePath : t->devicePath);
                }
            if (io.isBroken()) return false;
            rest.insert(rest.end(), items.begin() + std::ptrdiff_t(nextItem), items.end());
            noteCompleted();
            sent.clear();
            planned.clear();  // their partial files go with them
            return serveTransfers(call, rest, io, note);
        }
        completed.push_back(std::move(sent.front()));
        sent.pop_front();
    }
    noteCompleted();
    return true;
}

// A batch sent behind one the device refused: its answer is taken and left, as a refusal too.
void AHFolderDrive::dropAnswer(Batch& batch, TXHostDeviceIO& io) {
    if (batch.asked.front()->upload) {
        std::vector<TXHostDeviceIO::BatchFile> ignored;
        io.finishReadFiles(batch.ticket, batch.asked.size(), ReadLength, &ignored);
        return;
    }
    std::vector<TXHostDeviceIO::WrittenFile> ignored;
    io.finishWriteFiles(batch.ticket, batch.offered, &ignored);
}

std::unique_ptr<AHFolderDrive::Batch> AHFolderDrive::planBatch(
    const std::string& call, const std::vector<std::pair<std::string, std::string>>& items, size_t* next, size_t lane) {
    const bool upload = call == TXWire::CallUploadFiles;
    auto batch = std::make_unique<Batch>();
    batch->lane = lane;
    for (; *next < items.size() && batch->transfers.size() < (upload ? BatchFiles : DownloadBatchFiles); ++*next)
        batch->transfers.push_back(newTransfer(call, items[*next].first, items[*next].second, lane));
    batch->made = batch->madeDone.get_future();
    _writers->perform(lane, 0, [this, upload, b = batch.get()] {
        // The batch's files share the folders on their way.
        Ref<AHFolderWalk> walk = newWalk();
        for (const std::unique_ptr<Transfer>& t : b->transfers) {
            if (t->outcome.status != 0) continue;
            if (upload) openPartial(*t, walk.get());
            else openDownloadSource(*t, walk.get());
        }
        b->madeDone.set_value();
    });
    return batch;
}

void AHFolderDrive::startBatch(Batch& batch, TXHostDeviceIO& io) {
    batch.made.wait();
    std::vector<std::string> paths;
    std::vector<TXHostDeviceIO::FileToWrite> files;
    for (const std::unique_ptr<Transfer>& t : batch.transfers) {
        // A download longer than its first block goes on its own once the batch is answered.
        if (t->outcome.status != 0 || (!t->upload && !t->whole)) continue;
        t->started = true;
        batch.asked.push_back(t.get());
        if (t->upload) paths.push_back(t->devicePath);
        else files.push_back({t->devicePath, kDownloadFlags, kDownloadMode, OBData(t->block.data(), t->block.size())});
        if (!t->upload) batch.offered.push_back(t->block.size());
    }
    if (!paths.empty()) batch.ticket = io.startReadFiles(paths, ReadLength);
    if (!files.empty()) batch.ticket = io.startWriteFiles(files);
}

AHFolderDrive::BatchEnd AHFolderDrive::completeDownloadBatch(Batch& batch, TXHostDeviceIO& io) {
    if (!batch.asked.empty()) {
        std::vector<TXHostDeviceIO::WrittenFile> files;
        if (!io.finishWriteFiles(batch.ticket, batch.offered, &files))
            return io.isBroken() ? BatchEnd::Broken : BatchEnd::Refused;
        std::vector<Transfer*> closing;
        for (size_t i = 0; i < files.size(); ++i) {
            Transfer& t = *batch.asked[i];
            const TXHostDeviceIO::WrittenFile& file = files[i];
            if (file.fd < 0) {
                t.outcome = deviceFailure("create", t.devicePath, file.openErrno);
            } else if (file.closed) {
                if (file.closeErrno) t.outcome = deviceFailure("finish", t.devicePath, file.closeErrno);
            } else {
                // Left open: what the device did not take is offered again, and the host closes it.
                if (file.writeErrno) t.outcome = deviceFailure("write", t.devicePath, file.writeErrno);
                offerBlock(t, file.fd, file.written, io);
                t.closing = io.startClose(file.fd);
                closing.push_back(&t);
            }
        }
        for (Transfer* t : closing) completeTransfer(*t, io);
    }
    for (const std::unique_ptr<Transfer>& t : batch.transfers) {
        if (t->started || t->outcome.status != 0) continue;
        startTransfer(*t, io);
        moveContents(*t, io);
        completeTransfer(*t, io);
    }
    return io.isBroken() ? BatchEnd::Broken : BatchEnd::Served;
}

AHFolderDrive::BatchEnd AHFolderDrive::completeBatch(Batch& batch, TXHostDeviceIO& io) {
    if (batch.asked.empty()) return BatchEnd::Served;
    std::vector<TXHostDeviceIO::BatchFile> files;
    if (!io.finishReadFiles(batch.ticket, batch.asked.size(), ReadLength, &files))
        return io.isBroken() ? BatchEnd::Broken : BatchEnd::Refused;
    // Files read whole by the batch are written and renamed together, in one step on the lane.
    std::vector<std::pair<Transfer*, OBData>> whole;
    size_t wholeBytes = 0;
    auto flushWhole = [&] {
        if (whole.empty()) return;
        _writers->perform(batch.lane, wholeBytes, [this, group = std::move(whole)] {
            for (const auto& [t, bytes] : group) {
                if (t->outcome.status == 0 && !writeAll(t->local, bytes.bytes(), bytes.length()))
                    t->outcome = failure("write", t->drivePath, errno);
                finishPartial(*t);
            }
        });
        whole.clear();
        wholeBytes = 0;
    };
    for (size_t i = 0; i < files.size(); ++i) {
        Transfer& t = *batch.asked[i];
        TXHostDeviceIO::BatchFile& file = files[i];
        if (file.fd < 0) t.outcome = deviceFailure("open", t.devicePath, file.openErrno);
        else if (file.closeErrno) t.outcome = deviceFailure("close", t.devicePath, file.closeErrno);
        if (t.outcome.status != 0 || file.closed) {
            wholeBytes += file.ahead.data.length();
            whole.emplace_back(&t, std::move(file.ahead.data));
            continue;
        }
        // Still open on the device: a failed read, or more than the first block.
        flushWhole();
        if (file.ahead.readErrno) t.outcome = deviceFailure("read", t.devicePath, file.ahead.readErrno);
        else writeUpload(t, std::move(file.ahead.data));
        readRest(t, file.fd, file.ahead.end, io);
        t.closing = io.startClose(file.fd);
        completeTransfer(t, io);
        if (io.isBroken()) return BatchEnd::Broken;
    }
    flushWhole();
    return BatchEnd::Served;
}

AHFolderDrive::Outcome AHFolderDrive::move(const std::string& source, const std::string& destination, AHFolderWalk* walk) {
    // The two folders are the walk's own: nothing is opened or closed for them per item, and what the
    // move changed is forgotten only once the rename no longer needs them.
    Item from, to;
    if (Outcome o = locatePair(source, destination, &from, &to, walk, true); o.status != 0) return o;
    Outcome outcome;
    if (::renameat(from.base, from.name.c_str(), to.base, to.name.c_str()) != 0) outcome = failure("move", source, errno);
    if (walk) {
        walk->forget(namesOf(source));
        walk->forget(namesOf(destination));
    }
    return outcome;
}

AHFolderDrive::Outcome AHFolderDrive::remove(const std::string& path, AHFolderWalk* walk) {
    Item item;
    if (Outcome o = locate(path, false, &item, walk); o.status != 0) return o;
    if (walk) walk->forget(namesOf(path));
    removeSubfoldersSideBySide(item);
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->removeItemAtPath(item.hostPath(), &error))
        return failure("remove", path, errnoOf(error));
    return {};
}

// Freeing a folder's blocks can wait for the disk (a drive mounted with online discard waits for each
// folder), and a snapshot holds 256 folders: a folder's sub-folders go side by side on the lanes, each
// through the folder's descriptor. What one of them could not remove stays for the removal of the whole,
// which answers its error.
void AHFolderDrive::removeSubfoldersSideBySide(const Item& item) {
    int fd = item.open(O_RDONLY | O_DIRECTORY);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0) ::close(fd);
        return;
    }
    std::vector<std::string> folders;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st;
        bool folder = e->d_type == DT_DIR ||
                      (e->d_type == DT_UNKNOWN && ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(st.st_mode));
        if (folder) folders.emplace_back(e->d_name);
    }
    if (folders.size() > 1) {
        const std::string base = "/proc/self/fd/" + std::to_string(::dirfd(dir)) + "/";
        for (size_t i = 0; i < folders.size(); ++i)
            _writers->perform(i % _writers->laneCount(), 0, [path = base + folders[i]] {
                OBFileManager::defaultManager()->removeItemAtPath(path, nullptr);
            });
        _writers->waitForAll();
    }
    ::closedir(dir);
}

AHFolderDrive::Outcome AHFolderDrive::freeSpace(OBDictionary* reply) {
    if (_faults->freeSpace()) {
        reply->set("TXFreeBytes", OBValue(*_faults->freeSpace()));
        return {};
    }
    struct statvfs vfs;
    if (::statvfs(_folder.c_str(), &vfs) != 0) return {TXStatusForErrno(errno), "Could not measure the drive"};
    reply->set("TXFreeBytes", OBValue(uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize)));
    return {};
}

// A held request stays unanswered until the device goes away; a cut one drops the link at once.
// Either way the session is over for this host.
void AHFolderDrive::holdOrCut(AHLinkAction action, const std::string& call) {
    bool hold = action == AHLinkAction::Hold;
    print("drive: " + call + ": " + (hold ? "held" : "cut"));
    if (hold && _linkFD >= 0) {
        struct pollfd gone = {_linkFD, POLLRDHUP, 0};
        while (::poll(&gone, 1, -1) < 0 && errno == EINTR) {
        }
        print("device gone while a request was held");
    } else if (_linkFD >= 0) {
        ::shutdown(_linkFD, SHUT_RDWR);
    }
    std::exit(1);
}

void AHFolderDrive::probe(TXHostDeviceIO& io) {
    for (const AHProbe& p : _faults->probes()) {
        int fd = io.open(p.devicePath, p.write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY, 0644);
        if (fd >= 0) io.close(fd);
        print("probe: open " + p.devicePath + (p.write ? " for writing" : " for reading") + ": " +
              (fd >= 0 ? std::string("allowed") : "refused, " + describeErrno(io.lastErrno())));
    }
}

OB_REGISTERS(AHFolderDrive);

void AHFolderDrive::obRegister(OBRegistry& r) { r.def<AHFolderDrive, OBObject>("AHFolderDrive").factory(nullptr); }
