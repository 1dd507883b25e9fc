#pragma once
// Reads a textbook's search index document into its document root's index, on an operation queue's thread. The
// caller marks the index loaded once it has finished; a failure tells the delegate. Cancelling stops the read at
// its next check.

#include "app/textbook/search/HXSearchIndexLoadOperationDelegate.h"
#include "app/textbook/search/PFQWOperationLoadDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBOperation.h"

#include <string>

class HXDocumentRoot;
class OBRegistry;

class HXSearchIndexLoadOperation : public OBOperation, public PFQWOperationLoadDelegate {
public:
    // "initWithDelegate:documentRoot:": the package and the entry are the root's, taken now.
    static Ref<HXSearchIndexLoadOperation> makeWithDelegate_documentRoot(OBObject* delegate, HXDocumentRoot* root);
    // The same on an instance made by name (the annotation locator's load, from a folder before this one).
    void initWithDelegate_documentRoot(OBObject* delegate, OBObject* root);

    bool operationShouldCancelLoad() override { return isCancelled(); }
    void cancelLoad() override { cancel(); }
    const std::string& packagePath() const noexcept { return _packagePath; }
    const std::string& entry() const noexcept { return _entry; }

    static void obRegister(OBRegistry&);

private:
    HXSearchIndexLoadOperation() = default;
    void impl_main();
    bool p_read();

    OBWeakDelegate<HXSearchIndexLoadOperationDelegate> _delegate;
    Weak<OBObject> _root;
    std::string _packagePath, _entry;
};
