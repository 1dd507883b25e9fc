#include "tools/arkivo-host/AHFolderDrive.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/tetherix/TXHostDeviceIO.h"
#include "platform/frameworks/tetherix/Tetherix.h"
#include "tools/arkivo-host/AHFaultPlan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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

bool hasParentComponent(const std::string& path) {
    for (const std::string& c : obPathComponents(path))
        if (c == "..") return true;
    return false;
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

std::string AHFolderDrive::hostPathForDrivePath(const std::string& drivePath) const {
    if (drivePath.find('\0') != std::string::npos || hasParentComponent(drivePath)) return {};
    std::string relative = drivePath;
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    return relative.empty() ? _folder : obStringByAppendingPathComponent(_folder, relative);
}

void AHFolderDrive::progressUpdated(double percentage, uint64_t size) {
    print("progress: " + obStringWithFormat("%.1f%% of %llu bytes", percentage, (unsigned long long)size));
}

OBDictionary AHFolderDrive::handleDriveRequest(const OBDictionary& request, TXHostDeviceIO& io) {
    const std::string& call = request["TXCall"].string();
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
    std::string host = hostPathForDrivePath(path);
    if (host.empty()) return {TXStatusInvalidArgument, "Invalid drive path: " + path};
    struct stat st;
    if (::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return {TXStatusExists, "Not a directory: " + path};
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(host, true, nullptr, &error))
        return {TXStatusForErrno(errnoOf(error)), "Could not create " + path + ": " + describeErrno(errnoOf(error))};
    return {};
}

AHFolderDrive::Outcome AHFolderDrive::contents(const std::string& path, OBDictionary* reply) {
    std::string host = hostPathForDrivePath(path);
    if (host.empty()) return {TXStatusInvalidArgument, "Invalid drive path: " + path};
    DIR* dir = ::opendir(host.c_str());
    if (!dir) return {TXStatusForErrno(errno), "Could not list " + path + ": " + describeErrno(errno)};
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    OBDictionary items;
    for (const std::string& name : names) {
        struct stat st;
        if (::lstat((host + "/" + name).c_str(), &st) != 0) continue;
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
    reply->set("TXContents", OBValue(std::move(items)));
    return {};
}

AHFolderDrive::Outcome AHFolderDrive::copy(const std::string& source, const std::string& destination) {
    std::string from = hostPathForDrivePath(source), to = hostPathForDrivePath(destination);
    if (from.empty() || to.empty()) return {TXStatusInvalidArgument, "Invalid drive path: " + source};
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->copyItemAtPath(from, to, &error))
        return {TXStatusForErrno(errnoOf(error)), "Could not copy " + source + ": " + describeErrno(errnoOf(error))};
    return {};
}

AHFolderDrive::Outcome AHFolderDrive::upload(const std::string& devicePath, const std::string& drivePath,
                                             TXHostDeviceIO& io) {
    std::string host = hostPathForDrivePath(drivePath);
    if (host.empty()) return {TXStatusInvalidArgument, "Invalid drive path: " + drivePath};
    int fd = io.open(devicePath, O_RDONLY, 0);
    if (fd < 0)
        return {TXStatusForErrno(io.lastErrno()), "Could not open " + devicePath + " on the device: " +
                                                      describeErrno(io.lastErrno())};
    // Written beside the destination and renamed over it, so a broken transfer leaves the old file.
    std::string partial = obStringByDeletingLastPathComponent(host) + "/." + obLastPathComponent(host) + ".part";
    int out = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        int err = errno;
        io.close(fd);
        return {TXStatusForErrno(err), "Could not write " + drivePath + ": " + describeErrno(err)};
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
            outcome = {TXStatusForErrno(errno), "Could not write " + drivePath + ": " + describeErrno(errno)};
            break;
        }
    }
    if (io.close(fd) != 0 && outcome.status == 0)
        outcome = {TXStatusForErrno(io.lastErrno()), "Could not close " + devicePath + " on the device"};
    if (::close(out) != 0 && outcome.status == 0)
        outcome = {TXStatusForErrno(errno), "Could not write " + drivePath + ": " + describeErrno(errno)};
    if (outcome.status == 0 && ::rename(partial.c_str(), host.c_str()) != 0)
        outcome = {TXStatusForErrno(errno), "Could not write " + drivePath + ": " + describeErrno(errno)};
    if (outcome.status != 0) ::unlink(partial.c_str());
    return outcome;
}

AHFolderDrive::Outcome AHFolderDrive::download(const std::string& drivePath, const std::string& devicePath,
                                               TXHostDeviceIO& io) {
    std::string host = hostPathForDrivePath(drivePath);
    if (host.empty()) return {TXStatusInvalidArgument, "Invalid drive path: " + drivePath};
    int in = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {TXStatusForErrno(errno), "Could not read " + drivePath + ": " + describeErrno(errno)};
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
            outcome = {TXStatusForErrno(errno), "Could not read " + drivePath + ": " + describeErrno(errno)};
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
    std::string from = hostPathForDrivePath(source), to = hostPathForDrivePath(destination);
    if (from.empty() || to.empty()) return {TXStatusInvalidArgument, "Invalid drive path: " + source};
    if (::rename(from.c_str(), to.c_str()) != 0)
        return {TXStatusForErrno(errno), "Could not move " + source + ": " + describeErrno(errno)};
    return {};
}

AHFolderDrive::Outcome AHFolderDrive::remove(const std::string& path) {
    std::string host = hostPathForDrivePath(path);
    if (host.empty() || host == _folder) return {TXStatusInvalidArgument, "Invalid drive path: " + path};
    Ref<OBError> error;
    if (!OBFileManager::defaultManager()->removeItemAtPath(host, &error))
        return {TXStatusForErrno(errnoOf(error)), "Could not remove " + path + ": " + describeErrno(errnoOf(error))};
    return {};
}

AHFolderDrive::Outcome AHFolderDrive::freeSpace(OBDictionary* reply) {
    struct statvfs vfs;
    if (::statvfs(_folder.c_str(), &vfs) != 0) return {TXStatusForErrno(errno), "Could not measure the drive"};
    reply->set("TXFreeBytes", OBValue(uint64_t(vfs.f_bavail) * uint64_t(vfs.f_frsize)));
    return {};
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
