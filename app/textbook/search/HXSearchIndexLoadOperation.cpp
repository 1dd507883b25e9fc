/*
 * Loads the search index in two stages. Set-up copies the package path and entry name out of the
 * document root; the run then opens the archive, builds a read state tied to this operation and
 * passes it to the index document's reader. A step that fails ends the run with one call to the
 * delegate, while success makes no call. Set-up has to come before the run, which works from the
 * stored values alone.
 */
#include "app/textbook/search/HXSearchIndexLoadOperation.h"

#include "app/import/textbook/PFXArchive.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/search/PFQWSearchIndexDocument.h"
#include "app/textbook/search/PFQWSearchIndexState.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXSearchIndexLoadOperation);

Ref<HXSearchIndexLoadOperation> HXSearchIndexLoadOperation::makeWithDelegate_documentRoot(OBObject* delegate, HXDocumentRoot* root) {
    Ref<HXSearchIndexLoadOperation> op = adopt(new HXSearchIndexLoadOperation());
    op->initWithDelegate_documentRoot(delegate, root);
    return op;
}

// An object that is not an HXDocumentRoot casts to null, which leaves the path and entry empty and
// the weak root unset.
void HXSearchIndexLoadOperation::initWithDelegate_documentRoot(OBObject* delegate, OBObject* object) {
    auto* root = dynamic_cast<HXDocumentRoot*>(object);
    _delegate.set(delegate);
    _root = Weak<OBObject>(root);
    if (root) {
        _packagePath = root->zipPackage();
        if (Ref<HXDocumentProperties> properties = root->properties()) _entry = properties->searchIndexEntry();
    }
}

bool HXSearchIndexLoadOperation::p_read() {
    // Keeps the root alive for the whole read, as the operation itself holds it weakly. If it is
    // already gone, the state is given null.
    Ref<OBObject> root = _root.lock();
    Ref<PFXArchive> archive = PFXArchive::makeWithPath(_packagePath, true);
    if (!archive || !archive->isValid()) {
        RVU_ASSERT_FAILURE("-[HXSearchIndexLoadOperation main]", "Failed to load valid archive");
        return false;
    }
    Ref<PFQWSearchIndexState> state =
        PFQWSearchIndexState::makeWithEntry_inArchive_documentRoot(_entry, archive, static_cast<HXDocumentRoot*>(root.get()));
    // Set before parsing starts, so that the read can ask this operation whether it was cancelled.
    state->setLoadDelegate(this);
    if (!state->streamAPI()) {
        RVU_ASSERT_FAILURE("-[HXSearchIndexLoadOperation main]", "invalid nil value for '%s'", "searchState.streamAPI");
        return false;
    }
    return PFQWSearchIndexDocument::processSearchIndexWithState(state.get());
}

void HXSearchIndexLoadOperation::impl_main() {
    // False stands for an unusable archive, a missing stream or a failed read alike; the delegate
    // is not told which.
    if (p_read()) return;
    if (auto delegate = _delegate.lock()) delegate->searchIndexLoadOperationFailed(this);
}

void HXSearchIndexLoadOperation::obRegister(OBRegistry& r) {
    using C = HXSearchIndexLoadOperation;
    // HXSearchRefTextLoadOperation adopts this protocol by name too, without declaring it itself.
    r.protocol("PFQWOperationLoadDelegate").required<bool()>("operationShouldCancelLoad").required<void()>("cancel");
    r.protocol("HXSearchIndexLoadOperationDelegate").required<void(HXSearchIndexLoadOperation*)>("searchIndexLoadOperationFailed:");
    r.def<C, OBOperation>("HXSearchIndexLoadOperation")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .exposed("initWithDelegate:documentRoot:", &C::initWithDelegate_documentRoot)
        .dispatched("main", &C::impl_main)
        .adopts("PFQWOperationLoadDelegate")
        .exposed("operationShouldCancelLoad", &C::operationShouldCancelLoad);
}
