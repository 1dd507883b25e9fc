/*
 * Reports a fixed-layout document as laid out without measuring anything, by calling the
 * completion step on the main queue.
 */
#include "app/reader/pagination/FLPictureBookPaginationLayoutOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(FLPictureBookPaginationLayoutOperation);

Ref<FLPictureBookPaginationLayoutOperation> FLPictureBookPaginationLayoutOperation::make(FLPaginationJob* job, OBObject* controller,
                                                                                         DXAnnotationProvider* provider) {
    return adopt(new FLPictureBookPaginationLayoutOperation(job, controller, provider));
}

void FLPictureBookPaginationLayoutOperation::execute() {
    // The operation waits for the main queue here, so it must run off the main thread or it would
    // wait for itself. A job whose generation is no longer valid reports nothing.
    if (isJobGenerationValid()) obDispatchSync(obDispatchGetMainQueue(), [this] { _notifyLayoutComplete(); });
}

void FLPictureBookPaginationLayoutOperation::obRegister(OBRegistry& r) {
    r.def<FLPictureBookPaginationLayoutOperation, FLPaginationLayoutOperation>("FLPictureBookPaginationLayoutOperation")
        .exposed("_notifyLayoutComplete", &FLPictureBookPaginationLayoutOperation::_notifyLayoutComplete);
}
