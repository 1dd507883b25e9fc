#pragma once
// Rebuilds the document root's annotation search index from every annotation of the book, on the search's
// index-load queue, and hands the note texts to its delegate.

#include "app/textbook/search/HXAnnotationSearchIndexBuildOperationDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBOperation.h"

class HXDocumentRoot;
class OBRegistry;

class HXAnnotationSearchIndexBuildOperation : public OBOperation {
public:
    // "initWithDelegate:documentRoot:".
    static Ref<HXAnnotationSearchIndexBuildOperation> makeWithDelegate_documentRoot(OBObject* delegate, HXDocumentRoot* root);

    bool operationShouldCancelLoad() { return isCancelled(); }

    static void obRegister(OBRegistry&);

private:
    HXAnnotationSearchIndexBuildOperation() = default;
    void impl_main();

    OBWeakDelegate<HXAnnotationSearchIndexBuildOperationDelegate> _delegate;
    Weak<OBObject> _root;
};
