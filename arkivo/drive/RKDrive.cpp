/*
 * Builds whole-drive conveniences on a few virtual primitives, which raise here until a subclass
 * overrides them. The layers stack: a property list becomes data, data becomes a temporary device
 * file, the file moves as a single item, and a single item is a many-items request with one entry.
 * Its failure comes back through one shared helper that swaps the general error for the item's
 * own. Walks and usage sums recurse over folder listings, checking names and depth on the way. The
 * class holds no state of its own, so outcomes travel only through return values and error
 * pointers.
 */
#include "arkivo/drive/RKDrive.h"

#include "arkivo/drive/RKDriveTransfer.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/frameworks/rekeep/RKTemporaryPath.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kFile = "RKDrive";

// Takes a device path, so it goes through hostPath before the unlink. An empty path means no
// temporary was made and is skipped, which lets failure paths call this without checking first.
// The unlink's own result is ignored.
void removeTemporary(const std::string& devicePath) {
    if (!devicePath.empty()) ::unlink(OBDeviceRoot::hostPath(devicePath).c_str());
}

}  // namespace

// Declared noreturn, which is why the primitives below can have a return type and no return
// statement. A subclass that leaves one out fails when it is called, not when it is compiled.
void RKDrive::unrecognized(const char* selector) const { obdetail::unrecognizedSelector(this, obSel(selector)); }

bool RKDrive::createDirectoryAtPath_options_error(const std::string&, const OBDictionary&, Ref<OBError>*) {
    unrecognized("createDirectoryAtPath:options:error:");
}
// Lists the folders one after another through the virtual single-folder call, so a subclass gets
// this by overriding only that one. A folder that fails leaves its error in its own entry and the
// loop goes on.
std::vector<RKDrive::Listing> RKDrive::contentsOfDirectoriesAtPaths_options(const std::vector<std::string>& paths,
                                                                           const OBDictionary& options) {
    // Sized up front, so entry i answers paths[i] and the error address passed below stays valid.
    // No paths give an empty result, and a path given twice is listed twice.
    std::vector<Listing> listings(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        listings[i].contents = contentsOfDirectoryAtPath_options_error(paths[i], options, &listings[i].error);
    return listings;
}

std::optional<OBDictionary> RKDrive::contentsOfDirectoryAtPath_options_error(const std::string&, const OBDictionary&,
                                                                             Ref<OBError>*) {
    unrecognized("contentsOfDirectoryAtPath:options:error:");
}
bool RKDrive::copyItemAtPath_toPath_options_error(const std::string&, const std::string&, const OBDictionary&,
                                                  Ref<OBError>*) {
    unrecognized("copyItemAtPath:toPath:options:error:");
}
bool RKDrive::uploadFilesAtPaths_options_results_error(const OBDictionary&, const OBDictionary&, OBDictionary*,
                                                       Ref<OBError>*) {
    unrecognized("uploadFilesAtPaths:options:results:error:");
}
bool RKDrive::downloadFilesAtPaths_options_results_error(const OBDictionary&, const OBDictionary&, OBDictionary*,
                                                         Ref<OBError>*) {
    unrecognized("downloadFilesAtPaths:options:results:error:");
}
// Does the whole upload before returning and wraps the outcome as an already finished transfer.
// Calls made one after another are thus carried out in order, and a failure shows up only when the
// transfer is asked for its answer.
Ref<RKDriveTransfer> RKDrive::startUploadFilesAtPaths_options(const OBDictionary& paths, const OBDictionary& options) {
    OBDictionary results;
    Ref<OBError> error;
    bool succeeded = uploadFilesAtPaths_options_results_error(paths, options, &results, &error);
    return RKDriveTransfer::finished(succeeded, std::move(results), std::move(error));
}
// The download counterpart works the same way: the files have been written, or have failed, by the
// time the caller gets the transfer.
Ref<RKDriveTransfer> RKDrive::startDownloadFilesAtPaths_options(const OBDictionary& paths, const OBDictionary& options) {
    OBDictionary results;
    Ref<OBError> error;
    bool succeeded = downloadFilesAtPaths_options_results_error(paths, options, &results, &error);
    return RKDriveTransfer::finished(succeeded, std::move(results), std::move(error));
}
bool RKDrive::moveItemsAtPaths_options_results_error(const OBDictionary&, const OBDictionary&, OBDictionary*,
                                                     Ref<OBError>*) {
    unrecognized("moveItemsAtPaths:options:results:error:");
}
bool RKDrive::removeItemsAtPaths_options_results_error(const OBArray&, const OBDictionary&, OBDictionary*,
                                                       Ref<OBError>*) {
    unrecognized("removeItemsAtPaths:options:results:error:");
}
bool RKDrive::freeSpace_error(uint64_t*, Ref<OBError>*) { unrecognized("freeSpace:error:"); }

// --- Single items through many ---------------------------------------------------

bool RKDrive::singleFromMultiErrorWithReturnValue_results_error(bool value, const OBDictionary& results,
                                                                Ref<OBError>* error) {
    // Success leaves the error and the results untouched.
    if (value) return true;
    // Only the many-items error is unwrapped; a failure with another code already says what went
    // wrong and is passed on as it is. The null test comes first because the error is dereferenced
    // right after it.
    if (!error || !RKError::isError_withCode(error->get(), RKErrorCodeMultipleItems)) return false;
    if (results.size() != 1)
        OB_REPORT("+[RKDrive singleFromMultiErrorWithReturnValue:results:error:]", "Unexpected result count");
    // For a request holding just path P that failed with results {P: E}, the loop leaves E in last
    // and the caller sees E instead of the many-items error. If no entry yields an error, last
    // stays null and the many-items error is kept.
    Ref<OBError> last;
    for (const auto& [path, itemError] : results) last = itemError.objectAs<OBError>();
    if (last) *error = last;
    return false;
}

bool RKDrive::uploadFileAtPath_toPath_options_error(const std::string& devicePath, const std::string& drivePath,
                                                    const OBDictionary& options, Ref<OBError>* error) {
    OBDictionary results;
    // The one entry maps source to destination, here device path to drive path. The call is
    // virtual, so it reaches the concrete drive's upload.
    bool ok = uploadFilesAtPaths_options_results_error({{devicePath, OBValue(drivePath)}}, options, &results, error);
    return singleFromMultiErrorWithReturnValue_results_error(ok, results, error);
}

bool RKDrive::downloadFileAtPath_toPath_options_error(const std::string& drivePath, const std::string& devicePath,
                                                      const OBDictionary& options, Ref<OBError>* error) {
    OBDictionary results;
    // Keys and values swap sides compared with the upload: the drive path is the key and the
    // device path the value.
    bool ok = downloadFilesAtPaths_options_results_error({{drivePath, OBValue(devicePath)}}, options, &results, error);
    return singleFromMultiErrorWithReturnValue_results_error(ok, results, error);
}

bool RKDrive::moveItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                                  const OBDictionary& options, Ref<OBError>* error) {
    OBDictionary results;
    bool ok = moveItemsAtPaths_options_results_error({{source, OBValue(destination)}}, options, &results, error);
    return singleFromMultiErrorWithReturnValue_results_error(ok, results, error);
}

bool RKDrive::removeItemAtPath_options_error(const std::string& path, const OBDictionary& options,
                                             Ref<OBError>* error) {
    OBDictionary results;
    // Removal has no destination, so the request is an array of one path rather than a dictionary.
    bool ok = removeItemsAtPaths_options_results_error({OBValue(path)}, options, &results, error);
    return singleFromMultiErrorWithReturnValue_results_error(ok, results, error);
}

// --- Data through temporary files -----------------------------------------------------

bool RKDrive::uploadData_toPath_options_error(const OBData& data, const std::string& path,
                                              const OBDictionary& options, Ref<OBError>* error) {
    std::string temporary = RKTemporaryPath();
    Ref<OBError> writeError;
    // The empty check comes first, so nothing is written when no temporary path could be had;
    // writeError is then still null when it is wrapped below.
    if (temporary.empty() ||
        !data.writeToFile_options_error(OBDeviceRoot::hostPath(temporary), 0, &writeError)) {
        // A write that failed partway may have left a file behind, so it is removed on this path
        // too.
        removeTemporary(temporary);
        return obSetError(error, RKError::errorWithCode_error_format(RKErrorCodeDeviceWrite, writeError,
                                                                     "Error writing data to temporary file"));
    }
    // The temporary has to exist until the upload has returned. The outcome is kept in ok so that
    // the file is removed after success and failure alike.
    bool ok = uploadFileAtPath_toPath_options_error(temporary, path, options, error);
    removeTemporary(temporary);
    return ok;
}

// Downloads into a temporary device file, reads or maps that file, and removes it before
// returning. No value means failure: the error then comes from making the temporary, from the
// download or from the read, whichever stopped first.
std::optional<OBData> RKDrive::dataAtPath_options_error(const std::string& path, const OBDictionary& options,
                                                        Ref<OBError>* error) {
    std::string temporary = RKTemporaryPath();
    if (temporary.empty()) {
        obSetError(error, RKError::errorWithCode_format(RKErrorCodeDeviceWrite, "Error making a temporary file"));
        return std::nullopt;
    }
    // The download has already filled in the error, so only a possibly partial file is left to
    // clear up.
    if (!downloadFileAtPath_toPath_options_error(path, temporary, options, error)) {
        removeTemporary(temporary);
        return std::nullopt;
    }
    std::string host = OBDeviceRoot::hostPath(temporary);
    // Zeroed first, so a failed stat gives size 0. The size is used only in the log lines; the
    // reads below find the length themselves.
    struct stat st{};
    ::stat(host.c_str(), &st);
    unsigned long size = (unsigned long)st.st_size;
    std::optional<OBData> data;
    Ref<OBError> readError;
    // The same options dictionary was passed to the download, so one set of options steers both
    // the transfer and the way the file is read back.
    if (options[RKDriveOptionMemoryMapped].boolValue()) {
        RK_LOG_INFO(kFile, "-[RKDrive dataAtPath:options:error:]", "Opening file mapped at '%@' (%{bytes}lu)",
                    temporary, size);
        if (Ref<OBMappedFile> mapped = OBMappedFile::make(host, &readError))
            data = OBData(mapped->bytes(), mapped->length());
    } else {
        RK_LOG_INFO(kFile, "-[RKDrive dataAtPath:options:error:]", "Opening file unmapped at '%@' (%{bytes}lu)",
                    temporary, size);
        data = OBData::dataWithContentsOfFile_options_error(host, 0, &readError);
    }
    // Has to follow both branches, since each opens the file by name. On POSIX systems an existing
    // mapping stays readable after the file's name is gone.
    removeTemporary(temporary);
    if (!data) obSetError(error, readError);
    return data;
}

bool RKDrive::uploadPropertyList_toPath_options_error(const OBValue& plist, const std::string& path,
                                                      const OBDictionary& options, Ref<OBError>* error) {
    Ref<OBError> serializeError;
    // Serializing comes before any temporary file or transfer, so a value that cannot be written
    // as a binary property list fails without touching the drive.
    std::optional<OBData> data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        plist, OBPropertyListBinaryFormat_v1_0, 0, &serializeError);
    if (!data)
        return obSetError(error, RKError::errorWithCode_format(
                                     RKErrorCodeSerialization, "Error serializing property list: %@",
                                     serializeError ? serializeError->localizedDescription() : std::string()));
    return uploadData_toPath_options_error(*data, path, options, error);
}

// Both kinds of failure give a null value. A file that could not be fetched carries the error of
// dataAtPath; one that was fetched but not parsed gets the malformed code along with its drive
// path.
OBValue RKDrive::propertyListAtPath_options_error(const std::string& path, const OBDictionary& options,
                                                  Ref<OBError>* error) {
    std::optional<OBData> data = dataAtPath_options_error(path, options, error);
    if (!data) return OBValue();
    Ref<OBError> parseError;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(
        *data, OBPropertyListImmutable, nullptr, &parseError);
    if (plist.isNull())
        obSetError(error, RKError::errorWithCode_path_format(
                              RKErrorCodeMalformed, path, "Error deserializing property list: %@",
                              parseError ? parseError->localizedDescription() : std::string()));
    return plist;
}

// --- Walks ----------------------------------------------------------------------------

namespace {
// The host's listings come from outside: a name that would climb or nest is refused, and
// so is nesting deeper than any backup holds, so a hostile drive costs bounded requests and stack.
constexpr int kMaximumWalkDepth = 16;

// Returns null when the item may be used. The name is judged before the depth, so "..", "a/b" or
// an empty name is refused at any depth, while "..." passes. A NUL is refused because a
// std::string can hold one but a C string would end there, naming a different item.
Ref<OBError> checkListedItem(const std::string& path, const std::string& name, int depth) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return RKError::errorWithCode_format(RKErrorCodeMalformed, "Invalid name in listing of %@: %@", path, name);
    // The folder given by the caller is depth 0, so folders at depths 0 to 15 can be listed. A
    // subfolder found at depth 15 is checked as 16 and refused.
    if (depth >= kMaximumWalkDepth)
        return RKError::errorWithCode_format(RKErrorCodeMalformed, "Drive folder nested too deep: %@", path);
    return nullptr;
}
}  // namespace

Ref<OBError> RKDrive::enumerateContentsOfDirectoryAtPath_options_foundItem(const std::string& path,
                                                                           const OBDictionary& options,
                                                                           const FoundItem& foundItem) {
    return _enumerate(path, options, foundItem, 0);
}

// Goes depth first and reports a folder before its contents. A null result means the whole tree
// was walked; the first error at any level ends the walk at every level above it. The callback
// gets the bare name, not the path leading to it.
Ref<OBError> RKDrive::_enumerate(const std::string& path, const OBDictionary& options, const FoundItem& foundItem,
                                 int depth) {
    Ref<OBError> error;
    std::optional<OBDictionary> contents = contentsOfDirectoryAtPath_options_error(path, options, &error);
    if (!contents) return error;
    for (const auto& [name, attributes] : *contents) {
        // Depth 0 limits this to the name check, which must pass before the callback sees the
        // name.
        if (Ref<OBError> bad = checkListedItem(path, name, 0)) return bad;
        if (!foundItem(name, attributes.dictionary()))
            return RKError::errorWithCode_format(RKErrorCodeGeneral, "Enumeration canceled");
        if (attributes[OBFileType].string() != OBFileTypeDirectory) continue;
        // Runs after the callback, so a folder that is too deep is still reported once before the
        // walk fails.
        if (Ref<OBError> deep = checkListedItem(path, name, depth + 1)) return deep;
        if (Ref<OBError> inner = _enumerate(obStringByAppendingPathComponent(path, name), options, foundItem, depth + 1))
            return inner;
    }
    return nullptr;
}

bool RKDrive::usageOfDirectoryAtPath_count_size_options_error(const std::string& path, uint64_t* count,
                                                              uint64_t* size, const OBDictionary& options,
                                                              Ref<OBError>* error) {
    return _usage(path, count, size, options, error, 0);
}

// Adds to the counters as it goes and does not roll back, so after a failure they hold a partial
// sum. Either counter may be null when the caller does not need it.
bool RKDrive::_usage(const std::string& path, uint64_t* count, uint64_t* size, const OBDictionary& options,
                     Ref<OBError>* error, int depth) {
    std::optional<OBDictionary> contents = contentsOfDirectoryAtPath_options_error(path, options, error);
    if (!contents) return false;
    for (const auto& [name, attributes] : *contents) {
        const std::string& type = attributes[OBFileType].string();
        // One call covers both checks: a folder is tested at the depth it would be listed at,
        // anything else at 0, where only its name matters.
        Ref<OBError> bad = checkListedItem(path, name, type == OBFileTypeDirectory ? depth + 1 : 0);
        if (bad) {
            if (error) *error = bad;
            return false;
        }
        // Folders are entered but not counted themselves, and items that are neither folders nor
        // regular files add nothing.
        if (type == OBFileTypeDirectory) {
            if (!_usage(obStringByAppendingPathComponent(path, name), count, size, options, error, depth + 1)) return false;
        } else if (type == OBFileTypeRegular) {
            // Sizes are the host's: the sums saturate rather than wrap.
            if (count && *count != UINT64_MAX) *count += 1;
            uint64_t bytes = attributes[OBFileSize].unsignedLongLongValue();
            // Comparing with UINT64_MAX - bytes avoids the overflow itself. With *size at
            // UINT64_MAX - 10, adding 10 gives exactly UINT64_MAX, while adding 20 would wrap and
            // is pinned there instead.
            if (size) *size = *size > UINT64_MAX - bytes ? UINT64_MAX : *size + bytes;
        }
    }
    return true;
}

OB_REGISTERS(RKDrive);

// The selector strings are the same ones the base methods above pass to unrecognized, so a renamed
// selector has to change in both places.
void RKDrive::obRegister(OBRegistry& r) {
    // The primitives every concrete drive answers; on the base they raise as an unknown selector does.
    r.def<RKDrive, OBObject>("RKDrive")
        .factory(nullptr)
        .exposed("createDirectoryAtPath:options:error:", &RKDrive::createDirectoryAtPath_options_error)
        .exposed("contentsOfDirectoryAtPath:options:error:", &RKDrive::contentsOfDirectoryAtPath_options_error)
        .exposed("copyItemAtPath:toPath:options:error:", &RKDrive::copyItemAtPath_toPath_options_error)
        .exposed("uploadFilesAtPaths:options:results:error:", &RKDrive::uploadFilesAtPaths_options_results_error)
        .exposed("downloadFilesAtPaths:options:results:error:", &RKDrive::downloadFilesAtPaths_options_results_error)
        .exposed("moveItemsAtPaths:options:results:error:", &RKDrive::moveItemsAtPaths_options_results_error)
        .exposed("removeItemsAtPaths:options:results:error:", &RKDrive::removeItemsAtPaths_options_results_error)
        .exposed("freeSpace:error:", &RKDrive::freeSpace_error);
}
