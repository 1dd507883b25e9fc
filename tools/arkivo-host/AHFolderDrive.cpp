#include "tools/arkivo-host/AHFolderDrive.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/tetherix/TXHostDeviceIO.h"
#include "platform/frameworks/tetherix/Tetherix.h"
#include "tools/arkivo-host/AHFaultPlan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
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

}  // namespace

// An item of the drive: the folder that holds it, reached from the drive folder one
// name at a time without following a link, and its name there ("." for the root).
struct AHFolderDrive::Item {
    int base = -1;
    std::string name;
    Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    ~Item() {
        if (base >= 0) ::close(base);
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
    : _folder(std::move(folder)), _faults(faults ? std::move(faults) : AHFaultPlan::make()), _out(out) {}

Ref<AHFolderDrive> AHFolderDrive::make(std::string folder, Ref<AHFaultPlan> faults, std::FILE* out) {
    return adopt(new AHFolderDrive(std::move(folder), std::move(faults), out));
}

void AHFolderDrive::print(const std::string& line) {
    if (!_out) return;
    std::fprintf(_out, "%s\n", line.c_str());
    std::fflush(_out);
}

AHFolderDrive::Outcome AHFolderDrive::failure(const std::string& doing, const std::string& drivePath, int err) {
    // A link anywhere on the way, or at the end where the item itself is used, leads out of the drive.
    if (err == ELOOP) return {TXStatusPermissionDenied, "Not permitted: " + drivePath + " leads out of the drive"};
    return {TXStatusForErrno(err), "Could not " + doing + " " + drivePath + ": " + describeErrno(err)};
}

AHFolderDrive::Outcome AHFolderDrive::refusal(const std::string& drivePath) {
    std::vector<std::string> names = namesOf(drivePath);
    if (drivePath.find('\0') != std::string::npos || std::count(names.begin(), names.end(), "..") > 0)
        return {TXStatusInvalidArgument, "Invalid drive path: " + drivePath};
    return {};
}

AHFolderDrive::Outcome AHFolderDrive::locate(const std::string& drivePath, bool rootAllowed, Item* item) const {
    if (Outcome o = refusal(drivePath); o.status != 0) return o;
    bool root = namesOf(drivePath).empty();
    if (root && !rootAllowed) return {TXStatusInvalidArgument, "The drive's root is no item: \"" + drivePath + "\""};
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
    ::close(folder);
    if (!found) return failure("reach", drivePath, err);
    return {};
}

void AHFolderDrive::progressUpdated(double percentage, uint64_t size) {
    print("progress: " + obStringWithFormat("%.1f%% of %llu bytes", percentage, (unsigned long long)size));
}

OBDictionary AHFolderDrive::handleDriveRequest(const OBDictionary& request, TXHostDeviceIO& io) {
    const std::string& call = request["TXCall"].string();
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
    print("drive: " + call + what + ": " + (outcome.status == 0 ? "ok" : std::to_string(outcome.status) + " " + outcome.text));
    return reply;
}

AHFolderDrive::Outcome AHFolderDrive::serve(const std::string& call, const OBDictionary& request, TXHostDeviceIO& io,
                                            OBDictionary* reply) {
    if (request.contains("TXPathMap") || request.contains("TXPaths")) return serveItems(call, request, io, reply);
    if (call == "ContentsOfDirectory") return contents(request["TXPath"].string(), reply);
    if (call == "GetFreeDiskSpace") return freeSpace(reply);
    return serveOne(call, request["TXPath"].string(), request["TXDestination"].string(), io);
}

AHFolderDrive::Outcome AHFolderDrive::serveOne(const std::string& call, const std::string& path,
                                               const std::string& destination, TXHostDeviceIO& io) {
    if (std::optional<AHFault> fault = _faults->faultForPath(path)) return {fault->status, fault->text};
    if (call == "CreateDirectory") return createDirectory(path);
    if (call == "CopyItem") return copy(path, destination);
    if (call == "UploadFile" || call == "UploadFiles") return upload(path, destination, io);
    if (call == "DownloadFile" || call == "DownloadFiles") return download(path, destination, io);
    if (call == "MoveItem" || call == "MoveItems") return move(path, destination);
    if (call == "RemoveItem" || call == "RemoveItems") return remove(path);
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
    for (const auto& [from, to] : items) {
        Outcome one = serveOne(call, from, to, io);
        if (io.isBroken()) return {TXStatusNotConnected, "The device stopped answering"};
        if (one.status == 0) continue;
        results.set(from, OBValue(OBDictionary{{std::string(TXFileErrorCode), OBValue(one.status)},
                                               {std::string(TXFileErrorString), OBValue(one.text)}}));
    }
    reply->set("TXResults", OBValue(results));
    if (results.empty()) return {};
    return {TXStatusItemsFailed, std::to_string(results.size()) + " of " + std::to_string(items.size()) + " items failed"};
}

AHFolderDrive::Outcome AHFolderDrive::createDirectory(const std::string& path) {
    if (Outcome o = refusal(path); o.status != 0) return o;
    // Every missing folder on the way is made, one name at a time.
    std::vector<std::string> names = namesOf(path);
    std::string prefix;
    for (const std::string& name : names) {
        prefix += (prefix.empty() ? "" : "/") + name;
        Item item;
        if (Outcome o = locate(prefix, false, &item); o.status != 0) return o;
        if (::mkdirat(item.base, item.name.c_str(), 0755) == 0) continue;
        int err = errno;
        struct stat st;
        if (err != EEXIST || ::fstatat(item.base, item.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return failure("create", path, err);
        if (S_ISLNK(st.st_mode)) return failure("create", path, ELOOP);
        if (!S_ISDIR(st.st_mode) && &name != &names.back()) return failure("create", path, ENOTDIR);
        if (!S_ISDIR(st.st_mode)) return {TXStatusExists, "Not a directory: " + path};
    }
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
                                                 Item* from, Item* to) const {
    if (Outcome o = locate(source, false, from); o.status != 0) return o;
    if (liesBelow(destination, source))
        return {TXStatusInvalidArgument, "Cannot put " + source + " inside itself at " + destination};
    return locate(destination, false, to);
}

AHFolderDrive::Outcome AHFolderDrive::copy(const std::string& source, const std::string& destination) {
    Item from, to;
    if (Outcome o = locatePair(source, destination, &from, &to); o.status != 0) return o;
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->copyItemAtPath(from.hostPath(), to.hostPath(), &error))
        return failure("copy", source, errnoOf(error));
    return {};
}

AHFolderDrive::Outcome AHFolderDrive::upload(const std::string& devicePath, const std::string& drivePath,
                                             TXHostDeviceIO& io) {
    Item item;
    if (Outcome o = locate(drivePath, false, &item); o.status != 0) return o;
    int fd = io.open(devicePath, O_RDONLY, 0);
    if (fd < 0)
        return {TXStatusForErrno(io.lastErrno()), "Could not open " + devicePath + " on the device: " +
                                                      describeErrno(io.lastErrno())};
    // Written beside the destination and renamed over it, so a broken transfer leaves the old file.
    std::string partial = "." + item.name + ".part";
    int out = ::openat(item.base, partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        int err = errno;
        io.close(fd);
        return failure("write", drivePath, err);
    }
    Outcome outcome;
    for (;;) {
        OBData chunk;
        ssize_t n = io.read(fd, ReadLength, &chunk);
        if (n == 0) break;
        if (n < 0) {
            outcome = {TXStatusForErrno(io.lastErrno()), "Could not read " + devicePath + " on the device: " +
                                                             describeErrno(io.lastErrno())};
            break;
        }
        if (!writeAll(out, chunk.bytes(), chunk.length())) {
            outcome = failure("write", drivePath, errno);
            break;
        }
    }
    if (io.close(fd) != 0 && outcome.status == 0)
        outcome = {TXStatusForErrno(io.lastErrno()), "Could not close " + devicePath + " on the device"};
    if (::close(out) != 0 && outcome.status == 0) outcome = failure("write", drivePath, errno);
    if (outcome.status == 0 && ::renameat(item.base, partial.c_str(), item.base, item.name.c_str()) != 0)
        outcome = failure("write", drivePath, errno);
    if (outcome.status != 0) ::unlinkat(item.base, partial.c_str(), 0);
    return outcome;
}

AHFolderDrive::Outcome AHFolderDrive::download(const std::string& drivePath, const std::string& devicePath,
                                               TXHostDeviceIO& io) {
    Item item;
    if (Outcome o = locate(drivePath, false, &item); o.status != 0) return o;
    int in = item.open(O_RDONLY);
    if (in < 0) return failure("read", drivePath, errno);
    int fd = io.open(devicePath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        ::close(in);
        return {TXStatusForErrno(io.lastErrno()), "Could not create " + devicePath + " on the device: " +
                                                      describeErrno(io.lastErrno())};
    }
    Outcome outcome;
    std::vector<uint8_t> buffer(ReadLength);
    for (bool done = false; !done && outcome.status == 0;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            outcome = failure("read", drivePath, errno);
            break;
        }
        done = n == 0;
        // What the device does not take now is offered again.
        for (size_t offered = 0; offered < size_t(n);) {
            ssize_t taken = io.write(fd, buffer.data() + offered, size_t(n) - offered);
            if (taken < 0) {
                outcome = {TXStatusForErrno(io.lastErrno()), "Could not write " + devicePath + " on the device: " +
                                                                 describeErrno(io.lastErrno())};
                break;
            }
            if (taken == 0) {
                outcome = {TXStatusIOError, "The device took none of the bytes offered for " + devicePath};
                break;
            }
            offered += size_t(taken);
        }
    }
    ::close(in);
    if (io.close(fd) != 0 && outcome.status == 0)
        outcome = {TXStatusForErrno(io.lastErrno()), "Could not finish " + devicePath + " on the device: " +
                                                         describeErrno(io.lastErrno())};
    return outcome;
}

AHFolderDrive::Outcome AHFolderDrive::move(const std::string& source, const std::string& destination) {
    Item from, to;
    if (Outcome o = locatePair(source, destination, &from, &to); o.status != 0) return o;
    if (::renameat(from.base, from.name.c_str(), to.base, to.name.c_str()) != 0) return failure("move", source, errno);
    return {};
}

AHFolderDrive::Outcome AHFolderDrive::remove(const std::string& path) {
    Item item;
    if (Outcome o = locate(path, false, &item); o.status != 0) return o;
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->removeItemAtPath(item.hostPath(), &error))
        return failure("remove", path, errnoOf(error));
    return {};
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
