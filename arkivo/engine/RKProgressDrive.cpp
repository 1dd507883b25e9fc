#include "arkivo/engine/RKProgressDrive.h"

#include "arkivo/drive/RKDriveTransfer.h"

#include "arkivo/engine/RKDriveOperation.h"
#include "arkivo/engine/RKDriveScript.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RKProgressDrive);

RKProgressDrive::RKProgressDrive(RKDriveScript* script, RKDrive* delegate) : _script(script), _delegate(delegate) {}

Ref<RKProgressDrive> RKProgressDrive::make(RKDriveScript* script, RKDrive* delegate) {
    return adopt(new RKProgressDrive(script, delegate));
}

void RKProgressDrive::report(const Ref<RKDriveOperation>& operation) { _script->performingOperation(operation.get()); }

bool RKProgressDrive::createDirectoryAtPath_options_error(const std::string& path, const OBDictionary& options,
                                                          Ref<OBError>* error) {
    report(RKDriveOperation::operationToCreateDirectory());
    return _delegate->createDirectoryAtPath_options_error(path, options, error);
}

std::optional<OBDictionary> RKProgressDrive::contentsOfDirectoryAtPath_options_error(const std::string& path,
                                                                                     const OBDictionary& options,
                                                                                     Ref<OBError>* error) {
    report(RKDriveOperation::operationForContentsOfDirectory());
    return _delegate->contentsOfDirectoryAtPath_options_error(path, options, error);
}

bool RKProgressDrive::copyItemAtPath_toPath_options_error(const std::string& source, const std::string& destination,
                                                          const OBDictionary& options, Ref<OBError>* error) {
    report(RKDriveOperation::operationToC0pyItemWithCount_size(-1, -1));
    return _delegate->copyItemAtPath_toPath_options_error(source, destination, options, error);
}

bool RKProgressDrive::uploadFilesAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                               OBDictionary* results, Ref<OBError>* error) {
    report(RKDriveOperation::operationToUploadFilesWithCount_size(int64_t(paths.size()), -1));
    return _delegate->uploadFilesAtPaths_options_results_error(paths, options, results, error);
}

Ref<RKDriveTransfer> RKProgressDrive::startUploadFilesAtPaths_options(const OBDictionary& paths,
                                                                     const OBDictionary& options) {
    report(RKDriveOperation::operationToUploadFilesWithCount_size(int64_t(paths.size()), -1));
    return _delegate->startUploadFilesAtPaths_options(paths, options);
}

bool RKProgressDrive::downloadFilesAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                                 OBDictionary* results, Ref<OBError>* error) {
    report(RKDriveOperation::operationToDownloadFilesWithCount_size(int64_t(paths.size()), -1));
    return _delegate->downloadFilesAtPaths_options_results_error(paths, options, results, error);
}

Ref<RKDriveTransfer> RKProgressDrive::startDownloadFilesAtPaths_options(const OBDictionary& paths,
                                                                       const OBDictionary& options) {
    report(RKDriveOperation::operationToDownloadFilesWithCount_size(int64_t(paths.size()), -1));
    return _delegate->startDownloadFilesAtPaths_options(paths, options);
}

bool RKProgressDrive::moveItemsAtPaths_options_results_error(const OBDictionary& paths, const OBDictionary& options,
                                                             OBDictionary* results, Ref<OBError>* error) {
    report(RKDriveOperation::operationToMoveItemsWithCount(int64_t(paths.size())));
    return _delegate->moveItemsAtPaths_options_results_error(paths, options, results, error);
}

bool RKProgressDrive::removeItemsAtPaths_options_results_error(const OBArray& paths, const OBDictionary& options,
                                                               OBDictionary* results, Ref<OBError>* error) {
    report(RKDriveOperation::operationToRemoveItemsWithCount(int64_t(paths.size())));
    return _delegate->removeItemsAtPaths_options_results_error(paths, options, results, error);
}

bool RKProgressDrive::freeSpace_error(uint64_t* freeBytes, Ref<OBError>* error) {
    return _delegate->freeSpace_error(freeBytes, error);
}

void RKProgressDrive::obRegister(OBRegistry& r) { r.def<RKProgressDrive, RKDrive>("RKProgressDrive"); }
