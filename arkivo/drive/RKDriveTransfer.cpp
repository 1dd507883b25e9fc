/*
 * Keeps the answer of a transfer, either stored at creation or fetched by running the stored
 * callback on the first finish. The destructor takes the same path with null out-arguments, so
 * dropping a pending transfer still runs its callback.
 */
#include "arkivo/drive/RKDriveTransfer.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <utility>

OB_REGISTERS(RKDriveTransfer);

Ref<RKDriveTransfer> RKDriveTransfer::pending(Finish finish) { return adopt(new RKDriveTransfer(std::move(finish))); }

Ref<RKDriveTransfer> RKDriveTransfer::finished(bool succeeded, OBDictionary results, Ref<OBError> error) {
    Ref<RKDriveTransfer> download = adopt(new RKDriveTransfer(nullptr));
    download->_succeeded = succeeded;
    download->_results = std::move(results);
    download->_error = std::move(error);
    return download;
}

RKDriveTransfer::~RKDriveTransfer() { finish_results_error(nullptr, nullptr); }

bool RKDriveTransfer::finish_results_error(OBDictionary* results, Ref<OBError>* error) {
    // The callback leaves _finish before it runs, so a later finish or the destructor finds
    // nothing to run and works from the stored answer.
    if (Finish finish = std::exchange(_finish, nullptr)) _succeeded = finish(&_results, &_error);
    if (results) *results = _results;
    if (error && !_succeeded) *error = _error;
    return _succeeded;
}

void RKDriveTransfer::obRegister(OBRegistry& r) { r.def<RKDriveTransfer, OBObject>("RKDriveTransfer").factory(nullptr); }
