#pragma once
// What a package read running inside an operation asks of it: whether to stop, and to stop it.

class PFQWOperationLoadDelegate {
public:
    virtual ~PFQWOperationLoadDelegate() = default;
    virtual bool operationShouldCancelLoad() = 0;
    virtual void cancelLoad() = 0;  // "cancel"
};
