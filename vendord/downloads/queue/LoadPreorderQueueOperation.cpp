#include "vendord/downloads/queue/LoadPreorderQueueOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSItem.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"
#include "vendord/downloads/queue/PreorderServerRequest.h"

OB_REGISTERS(LoadPreorderQueueOperation);

namespace {
const std::string kClassName = "LoadPreorderQueueOperation";
}

Ref<LoadPreorderQueueOperation> LoadPreorderQueueOperation::initWithAccountIdentifier(int64_t accountID) {
    return adopt(new LoadPreorderQueueOperation(accountID));
}

std::optional<std::vector<Ref<VSItem>>> LoadPreorderQueueOperation::preorderItems() const {
    std::lock_guard guard(_lock);
    return _items;
}

void LoadPreorderQueueOperation::run() {
    VSDebugLog(2, "%@: Loading preorder queue", kClassName);
    Ref<OBError> error;
    OBValue answer = PreorderServerRequestRun(this, {"p2-pre-order-queue", _accountID, true, true, {}}, &error);
    if (answer.isNull()) {
        VSDebugLog(1, "%@: Could not load preorder queue: %@", kClassName, error ? error->description() : std::string("(null)"));
        setError(error);
        setSuccess(false);
        return;
    }
    if (answer["items"].isArray()) {
        const OBArray& elements = answer["items"].array();
        if (elements.size() > kMaximumItems) {
            // A partial list would prune the rest: refuse it whole.
            VSDebugLog(1, "%@: Refusing %lu preorder items (at most %lu)", kClassName, elements.size(), kMaximumItems);
            setError(VSError(VSErrorUnknown, "The preorder queue holds too many items"));
            setSuccess(false);
            return;
        }
        std::vector<Ref<VSItem>> items;
        for (const OBValue& element : elements)
            if (Ref<VSItem> item = VSItem::initWithItemDictionary(element)) items.push_back(item);
        VSDebugLog(2, "%@: Loaded %lu preorder items", kClassName, items.size());
        std::lock_guard guard(_lock);
        _items = std::move(items);
    }
    setSuccess(true);
}

void LoadPreorderQueueOperation::obRegister(OBRegistry& r) {
    r.def<LoadPreorderQueueOperation, VIOperation>("LoadPreorderQueueOperation");
}
