#pragma once
// One request of the preorder conversation with the store: the bag key's
// address for an account, its parameters as a form body, run as a
// sub-operation of the operation that asks. The preorder operations share it.

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"

#include <string>

class VIOperation;

struct PreorderServerRequest {
    std::string URLBagKey;
    int64_t accountID = 0;
    bool needsAuthentication = false;
    bool reloads = false;  // ignores any cached answer
    OBDictionary parameters;
};

// The parsed answer, or none with the error.
OBValue PreorderServerRequestRun(VIOperation* owner, const PreorderServerRequest& request, Ref<OBError>* outError);
