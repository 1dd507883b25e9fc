#pragma once
// The store URL operation that carries one sync request, marked with the
// request's class and its transaction.

#include "platform/frameworks/storefw/VIStoreURLOperation.h"

class OBClass;

class VXCloudSyncStoreURLOperation : public VIStoreURLOperation {
public:
    static Ref<VXCloudSyncStoreURLOperation> initWithRequestProperties(VSURLRequestProperties* properties);

    OBClass* sourceOperationClass() const noexcept { return _sourceOperationClass; }
    void setSourceOperationClass(OBClass* cls) { _sourceOperationClass = cls; }
    OBObject* sourceOperationContext() const noexcept { return _sourceOperationContext.get(); }
    void setSourceOperationContext(OBObject* context) { _sourceOperationContext = context; }

    // "<VXCloudSyncStoreURLOperation: 0x…> (PrimaryURL: …)": the address only, never a header.
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    using VIStoreURLOperation::VIStoreURLOperation;
    OBClass* _sourceOperationClass = nullptr;
    Ref<OBObject> _sourceOperationContext;
};
