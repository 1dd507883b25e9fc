#pragma once
// What a store URL operation tells its delegate; every message is optional.
// The output arrives on the main thread; the others on the operation's own:
// a sign-in as soon as it is made, before anything more is sent (the delegate
// may change the request properties and the context for the new account), and
// each request just before it goes.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class OBHTTPURLResponse;
class OBMutableURLRequest;
class VIStoreURLOperation;

class VIStoreURLOperationDelegate {
public:
    virtual ~VIStoreURLOperationDelegate() = default;
    virtual void operation_didReceiveResponse(VIStoreURLOperation*, OBHTTPURLResponse*) {}
    virtual void operation_finishedWithOutput(VIStoreURLOperation*, const OBValue&) {}
    virtual void operation_failedWithError(VIStoreURLOperation*, OBError*) {}
    virtual void operation_didAuthenticateWithDSID(VIStoreURLOperation*, const OBValue& /*dsid*/) {}
    virtual void operation_willSendRequest(VIStoreURLOperation*, OBMutableURLRequest*) {}
};
