#pragma once
// What a search document read keeps of the world around it: the document root it reads for and the operation
// running it, neither owned, and whether it was cancelled (sticky: once cancelled it never asks again).

#include "app/textbook/search/PFQWOperationLoadDelegate.h"
#include "platform/core/OBWeakDelegate.h"

class HXDocumentRoot;

class PFQWSearchReadLink {
public:
    void setDocumentRoot(OBObject* root) { _root = Weak<OBObject>(root); }
    Ref<OBObject> documentRoot() const { return _root.lock(); }
    OBObject* loadDelegate() const { return _loadDelegate.object().get(); }
    void setLoadDelegate(OBObject* delegate) { _loadDelegate.set(delegate); }

    bool isCancelled() const {
        if (_wasCancelled) return true;
        if (auto delegate = _loadDelegate.lock()) _wasCancelled = delegate->operationShouldCancelLoad();
        return _wasCancelled;
    }
    // The version rule's refusal: the operation is told to stop, and so is the read.
    void cancelLoad() {
        if (auto delegate = _loadDelegate.lock()) delegate->cancelLoad();
        _wasCancelled = true;
    }

private:
    Weak<OBObject> _root;
    OBWeakDelegate<PFQWOperationLoadDelegate> _loadDelegate;
    mutable bool _wasCancelled = false;
};
