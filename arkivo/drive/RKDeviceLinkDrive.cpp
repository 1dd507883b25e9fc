/*
 * Turns each drive operation into a request on the host link and turns the host's answer back into
 * the drive's own errors and dictionaries. Options go through mapOptions on the way out; statuses,
 * per-item results and attributes go through the other map functions on the way back. The helpers
 * single, many and sentAhead hold that sequence for calls about one path, calls about many items,
 * and transfers whose answer is collected later. The mapped options must outlive the request they
 * are sent with, because their dictionary carries only the bare address of the device I/O
 * callbacks.
 */
#include "arkivo/drive/RKDeviceLinkDrive.h"

#include "arkivo/drive/RKDeviceLinkDriveContext.h"
#include "arkivo/drive/RKDriveTransfer.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"

#include <memory>

namespace {

constexpr const char* kFile = "RKDeviceLinkDrive";

}  // namespace

// The constructor is private, so instances come from here already held by a Ref. The connection is
// kept as a plain handle and must stay usable for as long as the drive or one of its pending
// transfers uses it.
Ref<RKDeviceLinkDrive> RKDeviceLinkDrive::deviceLinkDriveWithConnection(TXDeviceLinkConnectionRef connection) {
    return adopt(new RKDeviceLinkDrive(connection));
}

// --- Mapping ----------------------------------------------------------------------------

int64_t RKDeviceLinkDrive::mapStatus(int status) {
    // Several statuses keep a distinct meaning so that callers can tell, say, a missing item (-6)
    // from a full disk (-15). A number with no case, such as -12, is logged and becomes
    // RKErrorCodeIO, the same code that -11 gets without a log line. A new host status therefore
    // still counts as a failure before it has a case here.
    switch (status) {
        case 0: return 0;
        case -1: return RKErrorCodeGeneral;
        case -2: return RKErrorCodeInvalidArgument;
        case -6: return RKErrorCodeNotFound;
        case -7: return RKErrorCodeExists;
        case -8: return RKErrorCodeNotADirectory;
        case -9: return RKErrorCodeIsADirectory;
        case -10: return RKErrorCodePermissionDenied;
        case -11: return RKErrorCodeIO;
        case -13: return RKErrorCodeMultipleItems;
        case -15: return RKErrorCodeNoSpace;
        default:
            RK_LOG_DEFAULT(kFile, "+[RKDeviceLinkDrive mapStatus:]", "No code for DeviceLink error: %d", status);
            return RKErrorCodeIO;
    }
}

bool RKDeviceLinkDrive::mapStatus_errorString_path_error(int status, const std::string& errorString,
                                                         const std::string& path, Ref<OBError>* error) {
    if (status == 0) return true;
    // The host's text is passed as an argument to "%@" and not as the format itself, so a percent
    // sign in it is not read as a format specifier. Callers that pass no error slot still get the
    // false result.
    if (error) *error = RKError::errorWithCode_path_format(mapStatus(status), path, "%@", errorString);
    return false;
}

// Starts from an empty dictionary and adds only what is recognised, so other drive options are
// dropped here and never reach the host link. Without a factory object the dictionary stays empty
// and the context null, and the two handle flags below are not looked at, since they only qualify
// how the factory's handles are opened.
RKDeviceLinkOptions RKDeviceLinkDrive::mapOptions(const OBDictionary& options) {
    RKDeviceLinkOptions mapped;
    const OBValue& factory = options[RKDriveOptionFileHandleFactory];
    if (factory.isObject()) {
        mapped.context = RKDeviceLinkDriveContext::makeWithFileHandleFactory(factory.object());
        // The context is null when the object does not implement the factory protocol; the
        // callbacks key is then left out. When it is present, the value is the address of a table
        // inside the context, stored as an integer, so the dictionary itself holds no reference.
        // Whoever keeps the dictionary in use must keep the whole RKDeviceLinkOptions.
        if (mapped.context)
            mapped.dictionary.set(std::string(TXDeviceIOCallbacksKey),
                                  OBValue(uint64_t(uintptr_t(mapped.context->callbacks()))));
        if (options[RKDriveOptionConcurrentFileHandles].boolValue())
            mapped.dictionary.set(std::string(TXDeviceIOConcurrentOpensKey), OBValue(true));
        if (options[RKDriveOptionFileHandlesBesideCaller].boolValue())
            mapped.dictionary.set(std::string(TXDeviceIOOpensBesideCallerKey), OBValue(true));
    }
    return mapped;
}

// Keeps each item's path as the key and replaces its code and text with one error object. For
// example, an item "a/b" with code -6 and the text "gone" becomes "a/b" with an
// RKErrorCodeNotFound error described as "gone". The path is not repeated inside the error.
OBDictionary RKDeviceLinkDrive::mapResults(const OBDictionary& results) {
    OBDictionary mapped;
    for (const auto& [path, item] : results) {
        OBDictionary info;
        info.set(std::string(OBLocalizedDescriptionKey), OBValue(item[TXFileErrorString].stringValue()));
        mapped.set(path, OBValue(OBError::make(std::string(RKErrorDomain),
                                               mapStatus(item[TXFileErrorCode].intValue()), std::move(info))));
    }
    return mapped;
}

// Only directories and regular files have a counterpart; any other type the host reports becomes
// OBFileTypeUnknown, so callers must be ready for that value.
std::string RKDeviceLinkDrive::mapFileType(const OBValue& type) {
    if (type.string() == TXFileTypeDirectory) return std::string(OBFileTypeDirectory);
    if (type.string() == TXFileTypeRegular) return std::string(OBFileTypeRegular);
    return std::string(OBFileTypeUnknown);
}

// An attribute the host did not send stays absent instead of getting a default, which lets a
// caller tell an unknown size from a size of 0. Size and date values are copied as they are; only
// the type needs translating. Host attributes other than these three are dropped.
OBDictionary RKDeviceLinkDrive::mapAttributes(const OBDictionary& attributes) {
    OBDictionary mapped;
    if (const OBValue* type = attributes.find(TXFileType)) mapped.set(std::string(OBFileType), OBValue(mapFileType(*type)));
    if (const OBValue* size = attributes.find(TXFileSize)) mapped.set(std::string(OBFileSize), *size);
    if (const OBValue* date = attributes.find(TXFileModificationDate))
        mapped.set(std::string(OBFileModificationDate), *date);
    return mapped;
}

// --- Primitives -----------------------------------------------------------------------
// Each is one host-link call with the mapped options; the error names the path the call's
// failure is about (none for the many-items calls, whose items carry their own).

namespace {

// Runs one request about one path. The call receives the mapped dictionary and a place for the
// host's error text, and returns the host's status. errorPath appears only in the error, so the
// caller chooses which of two paths a failure is blamed on.
template <class Call>
bool single(const OBDictionary& options, const std::string& errorPath, Ref<OBError>* error, Call call) {
    // This local holds the context reference until the call has returned, so the callbacks address
    // in the dictionary stays valid while the host reads or writes device files.
    RKDeviceLinkOptions mapped = RKDeviceLinkDrive::mapOptions(options);
    std::string text;
    int status = call(mapped.dictionary, &text);
    return RKDeviceLinkDrive::mapStatus_errorString_path_error(status, text, errorPath, error);
}

// The counterpart of single for requests that answer per item. There is no single path to blame,
// so the overall error gets an empty one and the paths are found as keys in results.
template <class Call>
bool many(const OBDictionary& options, OBDictionary* results, Ref<OBError>* error, Call call) {
    RKDeviceLinkOptions mapped = RKDeviceLinkDrive::mapOptions(options);
    OBDictionary raw;
    std::string text;
    int status = call(mapped.dictionary, &raw, &text);
    // Filled before the status is judged, so when the request fails the caller can still see which
    // items the host reported.
    if (results) *results = RKDeviceLinkDrive::mapResults(raw);  // whatever the status
    return RKDeviceLinkDrive::mapStatus_errorString_path_error(status, text, {}, error);
}

// A many-items transfer sent at once and answered when finished.
template <class Send, class Finish>
Ref<RKDriveTransfer> sentAhead(TXDeviceLinkConnectionRef connection, const OBDictionary& options,
                               const OBDictionary& paths, Send send, Finish finish) {
    // Held by a shared pointer because this function returns before the transfer ends: a local, as
    // in single, would release the context while the host still needs its callbacks. The closure
    // below takes a share of it.
    auto mapped = std::make_shared<RKDeviceLinkOptions>(RKDeviceLinkDrive::mapOptions(options));
    TXDriveTicket ticket = 0;
    std::string text;
    int status = send(connection, paths, mapped->dictionary, &ticket, &text);
    // A request that could not be sent has no ticket to wait for. It is answered with a transfer
    // that is already finished and carries the error, so callers handle this failure in the same
    // place as one reported by the host.
    if (status != TXStatusSuccess) {
        Ref<OBError> error;
        RKDeviceLinkDrive::mapStatus_errorString_path_error(status, text, {}, &error);
        return RKDriveTransfer::finished(false, {}, std::move(error));
    }
    // The mapped options keep the file-handle context alive until the host is done with it.
    return RKDriveTransfer::pending([connection, ticket, mapped, finish](OBDictionary* results, Ref<OBError>* error) {
        OBDictionary raw;
        std::string text;
        // The ticket ties this answer to the request sent above. The connection was captured as a
        // plain handle, so it must still be usable when the transfer is finished.
        int status = finish(connection, ticket, &raw, &text);
        if (results) *results = RKDeviceLinkDrive::mapResults(raw);
        return RKDeviceLinkDrive::mapStatus_errorString_path_error(status, text, {}, error);
    });
}

}  // namespace

bool RKDeviceLinkDrive::createDirectoryAtPath_options_error(const std::string& path, const OBDictionary& options,
                                                            Ref<OBError>* error) {
    return single(options, path, error, [&](const OBDictionary& o, std::string* text) {
        return TXCreateDirectory(_connection, path, o, text);
    });
}

namespace {

// Converts a listing entry by entry: the item names stay as keys, and each attribute dictionary
// goes through mapAttributes.
OBDictionary mappedContents(const OBDictionary& contents) {
    OBDictionary items;
    for (const auto& [name, attributes] : contents)
        items.set(name, OBValue(RKDeviceLinkDrive::mapAttributes(attributes.dictionary())));
    return items;
}

}  // namespace

// The lambda fills contents by reference and single reports whether that worked. An empty
// directory gives an empty dictionary; nullopt is returned only for a failure, so callers must not
// treat the two alike.
std::optional<OBDictionary> RKDeviceLinkDrive::contentsOfDirectoryAtPath_options_error(const std::string& path,
                                                                                       const OBDictionary& options,
                                                                                       Ref<OBError>* error) {
    OBDictionary contents;
    if (!single(options, path, error, [&](const OBDictionary& o, std::string* text) {
            return TXContentsOfDirectory(_connection, path, o, &contents, text);
        }))
        return std::nullopt;
    return mappedContents(contents);
}

// Lists many directories with a sliding window of requests, so the host can work on the next ones
// while earlier answers are read. A failure in one directory is recorded in its own listing and
// does not stop the others.
std::vector<RKDrive::Listing> RKDeviceLinkDrive::contentsOfDirectoriesAtPaths_options(
    const std::vector<std::string>& paths, const OBDictionary& options) {
    // Sized up front so that listings[i] always belongs to paths[i], even when a failed send
    // settles a later entry before an earlier one. No paths gives an empty vector.
    std::vector<Listing> listings(paths.size());
    // One set of mapped options serves every request here. It is released only after the last loop
    // has collected all outstanding answers, which keeps any callbacks valid throughout.
    RKDeviceLinkOptions mapped = mapOptions(options);
    // A listing that could not be sent has its answer already; the others are taken in the order sent.
    std::vector<std::pair<size_t, TXDriveTicket>> sent;
    auto finishOldest = [&] {
        // The pair is copied out before the erase below, which would leave a reference to the
        // front element naming the wrong request.
        auto [index, ticket] = sent.front();
        sent.erase(sent.begin());
        OBDictionary contents;
        std::string text;
        int status = TXFinishContentsOfDirectory(_connection, ticket, &contents, &text);
        // On success the error stays unset and the contents are filled; on failure only the error
        // is set, with the path of the directory this ticket was for.
        if (mapStatus_errorString_path_error(status, text, paths[index], &listings[index].error))
            listings[index].contents = mappedContents(contents);
    };
    for (size_t i = 0; i < paths.size(); ++i) {
        // Makes room before sending, so the number of unanswered requests never passes the limit.
        // With a limit of 2 and three paths, 0 and 1 are sent, 0 is finished before 2 is sent, and
        // the final loop finishes 1 and then 2.
        if (sent.size() == TXMaximumRequestsAhead) finishOldest();
        TXDriveTicket ticket = 0;
        std::string text;
        int status = TXSendContentsOfDirectory(_connection, paths[i], mapped.dictionary, &ticket, &text);
        // Only a successful send joins the queue. A failed one takes up no place in the window and
        // has no ticket to finish.
        if (status == TXStatusSuccess) sent.emplace_back(i, ticket);
        else mapStatus_errorString_path_error(status, text, paths[i], &listings[i].error);
    }
    while (!sent.empty()) finishOldest();
    return listings;
}

// A failure names the source, even when the host's reason concerns the destination; the host's
// text is what tells them apart.
bool RKDeviceLinkDrive::copyItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                                            const OBDictionary& options, Ref<OBError>* error) {
    return single(options, source, error, [&](const OBDictionary& o, std::string* text) {
        return TXCopyItem(_connection, source, destination, o, text);
    });
}

// Here the source is on the device, so the error names the device path; for a download it names
// the drive path.
bool RKDeviceLinkDrive::uploadFileAtPath_toPath_options_error(const std::string& devicePath,
                                                              const std::string& drivePath,
                                                              const OBDictionary& options, Ref<OBError>* error) {
    return single(options, devicePath, error, [&](const OBDictionary& o, std::string* text) {
        return TXUploadFile(_connection, devicePath, drivePath, o, text);
    });
}

// The path dictionary is needed only for the send. Failures, including a failed send, show up when
// the returned transfer is finished.
Ref<RKDriveTransfer> RKDeviceLinkDrive::startUploadFilesAtPaths_options(const OBDictionary& paths,
                                                                        const OBDictionary& options) {
    return sentAhead(_connection, options, paths, TXSendUploadFiles, TXFinishUploadFiles);
}

// The waiting form of startUploadFilesAtPaths_options: it returns once the host has answered for
// the whole batch.
bool RKDeviceLinkDrive::uploadFilesAtPaths_options_results_error(const OBDictionary& paths,
                                                                 const OBDictionary& options, OBDictionary* results,
                                                                 Ref<OBError>* error) {
    return many(options, results, error, [&](const OBDictionary& o, OBDictionary* raw, std::string* text) {
        return TXUploadFiles(_connection, paths, o, raw, text);
    });
}

// The options should carry a file-handle factory if the device file is to be written through this
// process's own handles; mapOptions passes on callbacks only then.
bool RKDeviceLinkDrive::downloadFileAtPath_toPath_options_error(const std::string& drivePath,
                                                                const std::string& devicePath,
                                                                const OBDictionary& options, Ref<OBError>* error) {
    return single(options, drivePath, error, [&](const OBDictionary& o, std::string* text) {
        return TXDownloadFile(_connection, drivePath, devicePath, o, text);
    });
}

bool RKDeviceLinkDrive::downloadFilesAtPaths_options_results_error(const OBDictionary& paths,
                                                                   const OBDictionary& options, OBDictionary* results,
                                                                   Ref<OBError>* error) {
    return many(options, results, error, [&](const OBDictionary& o, OBDictionary* raw, std::string* text) {
        return TXDownloadFiles(_connection, paths, o, raw, text);
    });
}

// Uses the same path as the upload form, with the download pair of send and finish calls. The two
// must match, since the ticket from one is handed to the other.
Ref<RKDriveTransfer> RKDeviceLinkDrive::startDownloadFilesAtPaths_options(const OBDictionary& paths,
                                                                          const OBDictionary& options) {
    return sentAhead(_connection, options, paths, TXSendDownloadFiles, TXFinishDownloadFiles);
}

// As with a copy, the source is the path named in the error.
bool RKDeviceLinkDrive::moveItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                                            const OBDictionary& options, Ref<OBError>* error) {
    return single(options, source, error, [&](const OBDictionary& o, std::string* text) {
        return TXMoveItem(_connection, source, destination, o, text);
    });
}

bool RKDeviceLinkDrive::moveItemsAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                               OBDictionary* results, Ref<OBError>* error) {
    // Nothing to move counts as success without a trip to the host. The results are still cleared,
    // so entries left from an earlier batch are not taken for this one's.
    if (paths.empty()) {
        if (results) *results = {};
        return true;
    }
    return many(options, results, error, [&](const OBDictionary& o, OBDictionary* raw, std::string* text) {
        return TXMoveItems(_connection, paths, o, raw, text);
    });
}

bool RKDeviceLinkDrive::removeItemAtPath_options_error(const std::string& path, const OBDictionary& options,
                                                       Ref<OBError>* error) {
    return single(options, path, error, [&](const OBDictionary& o, std::string* text) {
        return TXRemoveItem(_connection, path, o, text);
    });
}

bool RKDeviceLinkDrive::removeItemsAtPaths_options_results_error(const OBArray& paths, const OBDictionary& options,
                                                                 OBDictionary* results, Ref<OBError>* error) {
    // The same shortcut as for moves: an empty list succeeds at once with cleared results.
    if (paths.empty()) {
        if (results) *results = {};
        return true;
    }
    return many(options, results, error, [&](const OBDictionary& o, OBDictionary* raw, std::string* text) {
        return TXRemoveItems(_connection, paths, o, raw, text);
    });
}

// Concerns no item, so the options and the error path are both empty. The host link writes the
// count straight into freeBytes.
bool RKDeviceLinkDrive::freeSpace_error(uint64_t* freeBytes, Ref<OBError>* error) {
    return single({}, {}, error, [&](const OBDictionary&, std::string* text) {
        return TXGetFreeDiskSpace(_connection, freeBytes, text);
    });
}

// The values pass through unchanged and nothing is returned, so a caller gets no sign of whether
// the host received them.
void RKDeviceLinkDrive::progressUpdatedWithPercentage_size(double percentage, uint64_t size) {
    TXSetProgress(_connection, percentage, size);
}

OB_REGISTERS(RKDeviceLinkDrive);

void RKDeviceLinkDrive::obRegister(OBRegistry& r) {
    // The protocol is described before the class that adopts it by name. The selector text must be
    // the same in both places, and its two argument types must match the method exposed below.
    r.protocol("RKProgressDelegate").required<void(double, uint64_t)>("progressUpdatedWithPercentage:size:");
    r.def<RKDeviceLinkDrive, RKDrive>("RKDeviceLinkDrive")
        .factory(nullptr)
        .adopts("RKProgressDelegate")
        .exposed("progressUpdatedWithPercentage:size:", &RKDeviceLinkDrive::progressUpdatedWithPercentage_size);
}
