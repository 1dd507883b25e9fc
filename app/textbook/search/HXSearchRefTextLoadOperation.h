#pragma once
// Reads the texts of the references a query hit from a textbook's reference-text document, on an operation
// queue's thread, holding its delegate's lock the whole time; the texts found (all, some or none) go to the
// delegate at the end, after a failure too.

#include "app/textbook/search/HXSearchRefTextLoadOperationDelegate.h"
#include "app/textbook/search/PFQWOperationLoadDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBOperation.h"

#include <string>
#include <vector>

class HXDocumentRoot;
class OBRegistry;
class PFQWSearchRefTextState;

class HXSearchRefTextLoadOperation : public OBOperation, public PFQWOperationLoadDelegate {
public:
    // "initWithDelegate:documentRoot:searchArray:".
    static Ref<HXSearchRefTextLoadOperation> makeWithDelegate_documentRoot_searchArray(OBObject* delegate, HXDocumentRoot* root,
                                                                                      std::vector<std::string> ids);

    bool operationShouldCancelLoad() override { return isCancelled(); }
    void cancelLoad() override { cancel(); }
    const std::vector<std::string>& searchArray() const noexcept { return _ids; }

    static void obRegister(OBRegistry&);

private:
    HXSearchRefTextLoadOperation() = default;
    void impl_main();
    bool p_read(Ref<PFQWSearchRefTextState>& state);

    OBWeakDelegate<HXSearchRefTextLoadOperationDelegate> _delegate;
    Weak<OBObject> _root;
    std::string _packagePath, _entry;
    std::vector<std::string> _ids;
};
