/*
 * Hands the batch-end job to the controller as a result sentinel, provided the job's generation is
 * still the controller's current one.
 */
#include "app/reader/pagination/FLPaginationLayoutSentinelOperation.h"

#include "app/reader/pagination/FLPaginationJob.h"
#include "app/reader/pagination/FLPaginationOperationController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLPaginationLayoutSentinelOperation);

Ref<FLPaginationLayoutSentinelOperation> FLPaginationLayoutSentinelOperation::make(FLPaginationJob* job, OBObject* controller,
                                                                                   DXAnnotationProvider* provider) {
    return adopt(new FLPaginationLayoutSentinelOperation(job, controller, provider));
}

void FLPaginationLayoutSentinelOperation::execute() {
    // When a newer batch has taken over, or a cancel has cut the controller link, the old end is
    // dropped and not announced.
    if (!isJobGenerationValid()) return;
    withController([&](FLPaginationOperationController& c) { c.addResultSentinel(job()); });
}

void FLPaginationLayoutSentinelOperation::obRegister(OBRegistry& r) {
    r.def<FLPaginationLayoutSentinelOperation, FLPaginationOperation>("FLPaginationLayoutSentinelOperation");
}
