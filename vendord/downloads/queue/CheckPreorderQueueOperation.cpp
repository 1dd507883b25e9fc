/*
 * Asks the store for an account's preorder count and keeps it behind a lock, so that it can be
 * read from another thread. A null answer ends the check with the request's error; any other
 * answer counts as success, even one without a count.
 */
#include "vendord/downloads/queue/CheckPreorderQueueOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "vendord/downloads/queue/PreorderServerRequest.h"

OB_REGISTERS(CheckPreorderQueueOperation);

namespace {
const std::string kClassName = "CheckPreorderQueueOperation";
}

Ref<CheckPreorderQueueOperation> CheckPreorderQueueOperation::initWithAccountIdentifier(int64_t accountID) {
    return adopt(new CheckPreorderQueueOperation(accountID));
}

int64_t CheckPreorderQueueOperation::numberOfPreordersInQueue() const {
    std::lock_guard guard(_lock);
    return _numberOfPreorders;
}

void CheckPreorderQueueOperation::run() {
    VSDebugLog(2, "%@: Checking preorder queue", kClassName);
    Ref<OBError> error;
    OBValue answer = PreorderServerRequestRun(this, {"p2-check-pre-order-queue", _accountID, false, true, {}}, &error);
    if (answer.isNull()) {
        VSDebugLog(1, "%@: Could not check preorder queue: %@", kClassName, error ? error->description() : std::string("(null)"));
        setError(error);
        setSuccess(false);
        return;
    }
    const OBValue& count = answer["pre-order-queue-count"];
    // Without a usable count the stored number stays as it was. Otherwise negatives are raised to
    // 0: "3" gives 3, -2 gives 0.
    if (count.isNumber() || count.isString()) {
        VSDebugLog(2, "%@: Found %@ preorders in the queue", kClassName, count.stringValue());
        // Held only to the end of this block, so setSuccess runs unlocked; the mutex isn't
        // recursive, and numberOfPreordersInQueue takes it too.
        std::lock_guard guard(_lock);
        _numberOfPreorders = std::max<int64_t>(count.longLongValue(), 0);
    }
    setSuccess(true);
}

void CheckPreorderQueueOperation::obRegister(OBRegistry& r) {
    r.def<CheckPreorderQueueOperation, VIOperation>("CheckPreorderQueueOperation")
        .exposed("numberOfPreordersInQueue", &CheckPreorderQueueOperation::numberOfPreordersInQueue);
}
