// The drive requests of Tetherix.h: each is one DriveRequest frame and its reply.
#include "platform/frameworks/tetherix/Tetherix.h"

#include "platform/frameworks/tetherix/TXDeviceIOSession.h"
#include "platform/frameworks/tetherix/TXDeviceLinkConnection.h"
#include "platform/frameworks/tetherix/TXWire.h"

#include <set>

namespace {

using Access = TXDeviceIOSession::Access;

// The callbacks travel in the options as a number: the address of a TXDeviceIOCallbacks in this
// process. A missing key, a value that is not an integer and an address of 0 all give null, so
// options without callbacks are no error here. Any other number is cast as it stands, so it must
// be the address of a live struct.
const TXDeviceIOCallbacks* callbacksIn(const OBDictionary& options) {
    const OBValue& address = options[TXDeviceIOCallbacksKey];
    if (!address.isInteger() || address.unsignedLongLongValue() == 0) return nullptr;
    return reinterpret_cast<const TXDeviceIOCallbacks*>(uintptr_t(address.unsignedLongLongValue()));
}

OBDictionary request(std::string_view call) { return OBDictionary{{std::string(TXWire::Call), OBValue(call)}}; }

// errorText may be null in all these helpers; the status alone then tells of the failure.
int invalid(std::string* errorText, const char* text) {
    if (errorText) *errorText = text;
    return TXStatusInvalidArgument;
}

int noConnection(std::string* errorText) {
    if (errorText) *errorText = "No connection";
    return TXStatusNotConnected;
}

// The drive calls read their options only here: they shape the session on this side and are not
// copied into the frame. devicePaths holds the paths on this device that the request names, and
// access says whether they are read or written. Requests that touch only the drive give
// Access::None and an empty set.
Ref<TXDeviceIOSession> sessionFor(const OBDictionary& options, Access access, std::set<std::string> devicePaths) {
    return TXDeviceIOSession::make(callbacksIn(options), access, std::move(devicePaths),
                                   options[TXDeviceIOConcurrentOpensKey].boolValue(),
                                   options[TXDeviceIOOpensBesideCallerKey].boolValue());
}

// The requests that are sent and answered in one call all end here. reply may be null when the
// caller wants only the status. With a null connection no session is made and reply stays as the
// caller made it.
int perform(TXDeviceLinkConnectionRef c, OBDictionary frame, const OBDictionary& options, Access access,
            std::set<std::string> devicePaths, OBDictionary* reply, std::string* errorText) {
    if (!c) return noConnection(errorText);
    // io keeps the session alive until performDriveRequest returns, since get() hands over only a
    // bare pointer.
    Ref<TXDeviceIOSession> io = sessionFor(options, access, std::move(devicePaths));
    return c->performDriveRequest(std::move(frame), io.get(), reply, errorText);
}

// The type of items picks the key: TXRemoveItems passes an array, which goes under Paths, while
// the upload, download and move maps are dictionaries and go under PathMap.
OBDictionary manyItemsFrame(std::string_view call, OBValue items) {
    OBDictionary frame = request(call);
    // The key first: the arguments of one call are made in no set order, and a value moved from is null.
    std::string key(items.isArray() ? TXWire::Paths : TXWire::PathMap);
    frame.set(std::move(key), std::move(items));
    return frame;
}

// The device paths of a path map: its keys or its values, all of which must be strings.
bool devicePathsOf(const OBDictionary& map, bool keys, std::set<std::string>* paths) {
    // With keys true the keys are collected but the values are still checked, because the whole
    // map is sent. For {"/a": "/tmp/x", "/b": "/tmp/x"} and keys false, the set ends up with the
    // one path /tmp/x. A value that is not a string stops the loop and leaves the set half filled,
    // so it must not be used after false.
    for (const auto& [key, value] : map) {
        if (!value.isString()) return false;
        paths->insert(keys ? key.str() : value.string());
    }
    return true;
}

int manyItems(TXDeviceLinkConnectionRef c, std::string_view call, OBValue items, const OBDictionary& options,
              Access access, std::set<std::string> devicePaths, OBDictionary* results, std::string* errorText) {
    OBDictionary reply;
    int status = perform(c, manyItemsFrame(call, std::move(items)), options, access, std::move(devicePaths), &reply,
                         errorText);
    // Results are taken whatever the status, unlike the directory contents below, so outcomes of
    // single items that the reply carries still reach the caller when the request as a whole
    // fails. This also means that *results is replaced on failure.
    if (results) *results = reply[TXWire::Results].dictionary();
    return status;
}

// A many-items request sent ahead of its answer, and the answer taken later.
int sendManyItems(TXDeviceLinkConnectionRef c, std::string_view call, const OBDictionary& items,
                  const OBDictionary& options, Access access, std::set<std::string> devicePaths, TXDriveTicket* ticket,
                  std::string* errorText) {
    if (!c) return noConnection(errorText);
    // The session is made when the request is sent, which is why the matching finish call takes no
    // options, only the ticket.
    Ref<TXDeviceIOSession> io = sessionFor(options, access, std::move(devicePaths));
    return c->sendDriveRequest(manyItemsFrame(call, OBValue(items)), io.get(), ticket, errorText);
}

// The ticket must come from sendManyItems on the same connection. A null connection returns before
// results is touched, whereas manyItems replaces *results even then.
int finishManyItems(TXDeviceLinkConnectionRef c, TXDriveTicket ticket, OBDictionary* results, std::string* errorText) {
    if (!c) return noConnection(errorText);
    OBDictionary reply;
    int status = c->awaitDriveReply(ticket, &reply, errorText);
    if (results) *results = reply[TXWire::Results].dictionary();
    return status;
}

// devicePath repeats whichever of the two paths lies on this device: the source for an upload, the
// destination for a download. The frame carries both paths either way; the repeat only tells the
// session which one it serves.
int twoPaths(TXDeviceLinkConnectionRef c, std::string_view call, const std::string& source,
             const std::string& destination, const OBDictionary& options, Access access,
             const std::string& devicePath, std::string* errorText) {
    OBDictionary frame = request(call);
    frame.set(std::string(TXWire::Path), OBValue(source));
    frame.set(std::string(TXWire::Destination), OBValue(destination));
    std::set<std::string> paths;
    // With Access::None the argument is dropped, so copy and move can pass {} without an empty
    // path getting into the session's set.
    if (access != Access::None) paths.insert(devicePath);
    return perform(c, std::move(frame), options, access, std::move(paths), nullptr, errorText);
}

// No file on this device takes part in these requests, hence Access::None and no device paths, but
// the options still reach the session for its callbacks and flags.
int onePath(TXDeviceLinkConnectionRef c, std::string_view call, const std::string& path, const OBDictionary& options,
            OBDictionary* reply, std::string* errorText) {
    OBDictionary frame = request(call);
    frame.set(std::string(TXWire::Path), OBValue(path));
    return perform(c, std::move(frame), options, Access::None, {}, reply, errorText);
}

}  // namespace

int TXCreateDirectory(TXDeviceLinkConnectionRef c, const std::string& path, const OBDictionary& options,
                      std::string* errorText) {
    return onePath(c, TXWire::CallCreateDirectory, path, options, nullptr, errorText);
}

int TXContentsOfDirectory(TXDeviceLinkConnectionRef c, const std::string& path, const OBDictionary& options,
                          OBDictionary* contents, std::string* errorText) {
    OBDictionary reply;
    int status = onePath(c, TXWire::CallContentsOfDirectory, path, options, &reply, errorText);
    // Written on success only: after a failure the caller's dictionary keeps what it held.
    if (status == TXStatusSuccess && contents) *contents = reply[TXWire::Contents].dictionary();
    return status;
}

// Builds the same frame as TXContentsOfDirectory but does not take the answer;
// TXFinishContentsOfDirectory does that with the ticket, so a caller can do other work in between.
int TXSendContentsOfDirectory(TXDeviceLinkConnectionRef c, const std::string& path, const OBDictionary& options,
                              TXDriveTicket* ticket, std::string* errorText) {
    if (!c) return noConnection(errorText);
    OBDictionary frame = request(TXWire::CallContentsOfDirectory);
    frame.set(std::string(TXWire::Path), OBValue(path));
    Ref<TXDeviceIOSession> io = sessionFor(options, Access::None, {});
    return c->sendDriveRequest(std::move(frame), io.get(), ticket, errorText);
}

// Needs a ticket from TXSendContentsOfDirectory: it looks for Contents in the reply, while the
// many-items requests are answered under Results.
int TXFinishContentsOfDirectory(TXDeviceLinkConnectionRef c, TXDriveTicket ticket, OBDictionary* contents,
                                std::string* errorText) {
    if (!c) return noConnection(errorText);
    OBDictionary reply;
    int status = c->awaitDriveReply(ticket, &reply, errorText);
    if (status == TXStatusSuccess && contents) *contents = reply[TXWire::Contents].dictionary();
    return status;
}

int TXCopyItem(TXDeviceLinkConnectionRef c, const std::string& source, const std::string& destination,
               const OBDictionary& options, std::string* errorText) {
    return twoPaths(c, TXWire::CallCopyItem, source, destination, options, Access::None, {}, errorText);
}

int TXUploadFile(TXDeviceLinkConnectionRef c, const std::string& devicePath, const std::string& drivePath,
                 const OBDictionary& options, std::string* errorText) {
    return twoPaths(c, TXWire::CallUploadFile, devicePath, drivePath, options, Access::Read, devicePath, errorText);
}

int TXUploadFiles(TXDeviceLinkConnectionRef c, const OBDictionary& devicePathsToDrivePaths,
                  const OBDictionary& options, OBDictionary* results, std::string* errorText) {
    std::set<std::string> paths;
    // The map is checked before the connection, so a bad one gives TXStatusInvalidArgument even
    // when c is null, and nothing is sent.
    if (!devicePathsOf(devicePathsToDrivePaths, true, &paths)) return invalid(errorText, "Drive paths must be strings");
    return manyItems(c, TXWire::CallUploadFiles, OBValue(devicePathsToDrivePaths), options, Access::Read,
                     std::move(paths), results, errorText);
}

// The sides are swapped compared with an upload: the drive path is the source, and the device path
// is the destination, listed in the session for writing.
int TXDownloadFile(TXDeviceLinkConnectionRef c, const std::string& drivePath, const std::string& devicePath,
                   const OBDictionary& options, std::string* errorText) {
    return twoPaths(c, TXWire::CallDownloadFile, drivePath, devicePath, options, Access::Write, devicePath,
                    errorText);
}

int TXDownloadFiles(TXDeviceLinkConnectionRef c, const OBDictionary& drivePathsToDevicePaths,
                    const OBDictionary& options, OBDictionary* results, std::string* errorText) {
    std::set<std::string> paths;
    // Here the device paths are the values of the map, so keys is false and the one pass both
    // checks and collects them.
    if (!devicePathsOf(drivePathsToDevicePaths, false, &paths))
        return invalid(errorText, "Device paths must be strings");
    return manyItems(c, TXWire::CallDownloadFiles, OBValue(drivePathsToDevicePaths), options, Access::Write,
                     std::move(paths), results, errorText);
}

int TXSendDownloadFiles(TXDeviceLinkConnectionRef c, const OBDictionary& drivePathsToDevicePaths,
                        const OBDictionary& options, TXDriveTicket* ticket, std::string* errorText) {
    std::set<std::string> paths;
    if (!devicePathsOf(drivePathsToDevicePaths, false, &paths))
        return invalid(errorText, "Device paths must be strings");
    // The device paths are fixed in the session now, at sending; TXFinishDownloadFiles later
    // supplies nothing but the ticket.
    return sendManyItems(c, TXWire::CallDownloadFiles, drivePathsToDevicePaths, options, Access::Write,
                         std::move(paths), ticket, errorText);
}

int TXFinishDownloadFiles(TXDeviceLinkConnectionRef c, TXDriveTicket ticket, OBDictionary* results,
                          std::string* errorText) {
    return finishManyItems(c, ticket, results, errorText);
}

int TXSendUploadFiles(TXDeviceLinkConnectionRef c, const OBDictionary& devicePathsToDrivePaths,
                      const OBDictionary& options, TXDriveTicket* ticket, std::string* errorText) {
    std::set<std::string> paths;
    if (!devicePathsOf(devicePathsToDrivePaths, true, &paths)) return invalid(errorText, "Drive paths must be strings");
    return sendManyItems(c, TXWire::CallUploadFiles, devicePathsToDrivePaths, options, Access::Read, std::move(paths),
                         ticket, errorText);
}

int TXFinishUploadFiles(TXDeviceLinkConnectionRef c, TXDriveTicket ticket, OBDictionary* results,
                        std::string* errorText) {
    return finishManyItems(c, ticket, results, errorText);
}

int TXMoveItem(TXDeviceLinkConnectionRef c, const std::string& source, const std::string& destination,
               const OBDictionary& options, std::string* errorText) {
    return twoPaths(c, TXWire::CallMoveItem, source, destination, options, Access::None, {}, errorText);
}

int TXMoveItems(TXDeviceLinkConnectionRef c, const OBDictionary& sourcesToDestinations, const OBDictionary& options,
                OBDictionary* results, std::string* errorText) {
    // devicePathsOf is called only for its type check. Both sides of a move are drive paths, so
    // the collected set is dropped and the session gets an empty one.
    std::set<std::string> unused;
    if (!devicePathsOf(sourcesToDestinations, false, &unused)) return invalid(errorText, "Destinations must be strings");
    return manyItems(c, TXWire::CallMoveItems, OBValue(sourcesToDestinations), options, Access::None, {}, results,
                     errorText);
}

int TXRemoveItem(TXDeviceLinkConnectionRef c, const std::string& path, const OBDictionary& options,
                 std::string* errorText) {
    return onePath(c, TXWire::CallRemoveItem, path, options, nullptr, errorText);
}

int TXRemoveItems(TXDeviceLinkConnectionRef c, const OBArray& paths, const OBDictionary& options,
                  OBDictionary* results, std::string* errorText) {
    // One wrong element refuses the whole array before anything is sent. An empty array passes and
    // goes out as a request with no paths.
    for (const OBValue& p : paths)
        if (!p.isString()) return invalid(errorText, "Paths must be strings");
    return manyItems(c, TXWire::CallRemoveItems, OBValue(paths), options, Access::None, {}, results, errorText);
}

int TXGetFreeDiskSpace(TXDeviceLinkConnectionRef c, uint64_t* freeBytes, std::string* errorText) {
    OBDictionary reply;
    int status = perform(c, request(TXWire::CallGetFreeDiskSpace), {}, Access::None, {}, &reply, errorText);
    // On failure *freeBytes is left alone, so the caller must look at the status and not at the
    // number.
    if (status == TXStatusSuccess && freeBytes) *freeBytes = reply[TXWire::FreeBytes].unsignedLongLongValue();
    return status;
}

// There is no status to return, so a null connection is ignored silently where the other calls
// give TXStatusNotConnected.
void TXSetProgress(TXDeviceLinkConnectionRef c, double percentage, uint64_t size) {
    if (c) c->sendProgress(percentage, size);
}
