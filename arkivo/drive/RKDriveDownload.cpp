/*
 * Holds a download's answer, either given up front or fetched by a stored function on the first
 * finish, and the destructor finishes whatever is still pending.
 */
#include "arkivo/drive/RKDriveDownload.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <utility>

OB_REGISTERS(RKDriveDownload);

Ref<RKDriveDownload> RKDriveDownload::pending(Finish finish) { return adopt(new RKDriveDownload(std::move(finish))); }

Ref<RKDriveDownload> RKDriveDownload::finished(bool succeeded, OBDictionary results, Ref<OBError> error) {
    Ref<RKDriveDownload> download = adopt(new RKDriveDownload(nullptr));
    download->_succeeded = succeeded;
    download->_results = std::move(results);
    download->_error = std::move(error);
    return download;
}

RKDriveDownload::~RKDriveDownload() { finish_results_error(nullptr, nullptr); }

bool RKDriveDownload::finish_results_error(OBDictionary* results, Ref<OBError>* error) {
    // The function is moved out before it runs, so it cannot run twice; later calls, including the
    // destructor's, find it empty and reuse the stored answer.
    if (Finish finish = std::exchange(_finish, nullptr)) _succeeded = finish(&_results, &_error);
    if (results) *results = _results;
    if (error && !_succeeded) *error = _error;
    return _succeeded;
}

void RKDriveDownload::obRegister(OBRegistry& r) { r.def<RKDriveDownload, OBObject>("RKDriveDownload").factory(nullptr); }
