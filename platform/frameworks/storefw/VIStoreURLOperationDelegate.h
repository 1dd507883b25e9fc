#pragma once
// What a store URL operation tells its delegate; every message is optional.
// The output arrives on the main thread; the response and the failure on the
// operation's own.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class OBHTTPURLResponse;
class VIStoreURLOperation;

class VIStoreURLOperationDelegate {
public:
    virtual ~VIStoreURLOperationDelegate() = default;
    virtual void operation_didReceiveResponse(VIStoreURLOperation*, OBHTTPURLResponse*) {}
    virtual void operation_finishedWithOutput(VIStoreURLOperation*, const OBValue&) {}
    virtual void operation_failedWithError(VIStoreURLOperation*, OBError*) {}
};
