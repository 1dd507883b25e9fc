#include "arkivo/drive/RKDeviceLinkDrive.h"

#include "arkivo/drive/RKDeviceLinkDriveContext.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKLog.h"

namespace {

constexpr const char* kFile = "RKDeviceLinkDrive";

}  // namespace

Ref<RKDeviceLinkDrive> RKDeviceLinkDrive::deviceLinkDriveWithConnection(TXDeviceLinkConnectionRef connection) {
    return adopt(new RKDeviceLinkDrive(connection));
}

// --- Mapping ----------------------------------------------------------------------------

int64_t RKDeviceLinkDrive::mapStatus(int status) {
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
    if (error) *error = RKError::errorWithCode_path_format(mapStatus(status), path, "%@", errorString);
    return false;
}

RKDeviceLinkOptions RKDeviceLinkDrive::mapOptions(const OBDictionary& options) {
    RKDeviceLinkOptions mapped;
    const OBValue& factory = options[RKDriveOptionFileHandleFactory];
    if (factory.isObject()) {
        mapped.context = RKDeviceLinkDriveContext::makeWithFileHandleFactory(factory.object());
        if (mapped.context)
            mapped.dictionary.set(std::string(TXDeviceIOCallbacksKey),
                                  OBValue(uint64_t(uintptr_t(mapped.context->callbacks()))));
    }
    return mapped;
}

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

std::string RKDeviceLinkDrive::mapFileType(const OBValue& type) {
    if (type.string() == TXFileTypeDirectory) return std::string(OBFileTypeDirectory);
    if (type.string() == TXFileTypeRegular) return std::string(OBFileTypeRegular);
    return std::string(OBFileTypeUnknown);
}

OBDictionary RKDeviceLinkDrive::mapAttributes(const OBDictionary& attributes) {
    OBDictionary mapped;
    if (const OBValue* type = attributes.find(TXFileType)) mapped.set(std::string(OBFileType), OBValue(mapFileType(*type)));
    if (const OBValue* size = attributes.find(TXFileSize)) mapped.set(std::string(OBFileSize), *size);
    if (const OBValue* date = attributes.find(TXFileModificationDate))
        mapped.set(std::string(OBFileModificationDate), *date);
    return mapped;
}

// --- Primitives -----------------------------------------------------------------------

bool RKDeviceLinkDrive::createDirectoryAtPath_options_error(const std::string& path, const OBDictionary& options,
                                                            Ref<OBError>* error) {
    RKDeviceLinkOptions mapped = mapOptions(options);
    std::string text;
    int status = TXCreateDirectory(_connection, path, mapped.dictionary, &text);
    return mapStatus_errorString_path_error(status, text, path, error);
}

std::optional<OBDictionary> RKDeviceLinkDrive::contentsOfDirectoryAtPath_options_error(const std::string& path,
                                                                                       const OBDictionary& options,
                                                                                       Ref<OBError>* error) {
    RKDeviceLinkOptions mapped = mapOptions(options);
    OBDictionary contents;
    std::string text;
    int status = TXContentsOfDirectory(_connection, path, mapped.dictionary, &contents, &text);
    if (!mapStatus_errorString_path_error(status, text, path, error)) return std::nullopt;
    OBDictionary items;
    for (const auto& [name, attributes] : contents) items.set(name, OBValue(mapAttributes(attributes.dictionary())));
    return items;
}

bool RKDeviceLinkDrive::copyItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                                            const OBDictionary& options, Ref<OBError>* error) {
    RKDeviceLinkOptions mapped = mapOptions(options);
    std::string text;
    int status = TXCopyItem(_connection, source, destination, mapped.dictionary, &text);
    return mapStatus_errorString_path_error(status, text, source, error);
}

bool RKDeviceLinkDrive::uploadFileAtPath_toPath_options_error(const std::string& devicePath,
                                                              const std::string& drivePath,
                                                              const OBDictionary& options, Ref<OBError>* error) {
    RKDeviceLinkOptions mapped = mapOptions(options);
    std::string text;
    int status = TXUploadFile(_connection, devicePath, drivePath, mapped.dictionary, &text);
    return mapStatus_errorString_path_error(status, text, devicePath, error);
}

bool RKDeviceLinkDrive::manyItems(int status, const std::string& text, const OBDictionary& raw, OBDictionary* results,
                                  Ref<OBError>* error) {
    if (results) *results = mapResults(raw);
    return mapStatus_errorString_path_error(status, text, {}, error);
}

bool RKDeviceLinkDrive::uploadFilesAtPaths_options_results_error(const OBDictionary& paths,
                                                                 const OBDictionary& options, OBDictionary* results,
                                                                 Ref<OBError>* error) {
    RKDeviceLinkOptions mapped = mapOptions(options);
    OBDictionary raw;
    std::string text;
    int status = TXUploadFiles(_connection, paths, mapped.dictionary, &raw, &text);
    return manyItems(status, text, raw, results, error);
}

bool RKDeviceLinkDrive::downloadFileAtPath_toPath_options_error(const std::string& drivePath,
                                                                const std::string& devicePath,
                                                                const OBDictionary& options, Ref<OBError>* error) {
    RKDeviceLinkOptions mapped = mapOptions(options);
    std::string text;
    int status = TXDownloadFile(_connection, drivePath, devicePath, mapped.dictionary, &text);
    return mapStatus_errorString_path_error(status, text, drivePath, error);
}

bool RKDeviceLinkDrive::downloadFilesAtPaths_options_results_error(const OBDictionary& paths,
                                                                   const OBDictionary& options, OBDictionary* results,
                                                                   Ref<OBError>* error) {
    RKDeviceLinkOptions mapped = mapOptions(options);
    OBDictionary raw;
    std::string text;
    int status = TXDownloadFiles(_connection, paths, mapped.dictionary, &raw, &text);
    return manyItems(status, text, raw, results, error);
}

bool RKDeviceLinkDrive::moveItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                                            const OBDictionary& options, Ref<OBError>* error) {
    RKDeviceLinkOptions mapped = mapOptions(options);
    std::string text;
    int status = TXMoveItem(_connection, source, destination, mapped.dictionary, &text);
    return mapStatus_errorString_path_error(status, text, source, error);
}

bool RKDeviceLinkDrive::moveItemsAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                               OBDictionary* results, Ref<OBError>* error) {
    if (paths.empty()) {
        if (results) *results = {};
        return true;
    }
    RKDeviceLinkOptions mapped = mapOptions(options);
    OBDictionary raw;
    std::string text;
    int status = TXMoveItems(_connection, paths, mapped.dictionary, &raw, &text);
    return manyItems(status, text, raw, results, error);
}

bool RKDeviceLinkDrive::removeItemAtPath_options_error(const std::string& path, const OBDictionary& options,
                                                       Ref<OBError>* error) {
    RKDeviceLinkOptions mapped = mapOptions(options);
    std::string text;
    int status = TXRemoveItem(_connection, path, mapped.dictionary, &text);
    return mapStatus_errorString_path_error(status, text, path, error);
}

bool RKDeviceLinkDrive::removeItemsAtPaths_options_results_error(const OBArray& paths, const OBDictionary& options,
                                                                 OBDictionary* results, Ref<OBError>* error) {
    if (paths.empty()) {
        if (results) *results = {};
        return true;
    }
    RKDeviceLinkOptions mapped = mapOptions(options);
    OBDictionary raw;
    std::string text;
    int status = TXRemoveItems(_connection, paths, mapped.dictionary, &raw, &text);
    return manyItems(status, text, raw, results, error);
}

bool RKDeviceLinkDrive::freeSpace_error(uint64_t* freeBytes, Ref<OBError>* error) {
    std::string text;
    int status = TXGetFreeDiskSpace(_connection, freeBytes, &text);
    return mapStatus_errorString_path_error(status, text, {}, error);
}

void RKDeviceLinkDrive::progressUpdatedWithPercentage_size(double percentage, uint64_t size) {
    TXSetProgress(_connection, percentage, size);
}

OB_REGISTERS(RKDeviceLinkDrive);

void RKDeviceLinkDrive::obRegister(OBRegistry& r) {
    r.def<RKDeviceLinkDrive, RKDrive>("RKDeviceLinkDrive")
        .factory(nullptr)
        .adopts("RKProgressDelegate")
        .exposed("progressUpdatedWithPercentage:size:", &RKDeviceLinkDrive::progressUpdatedWithPercentage_size);
}
