/*
 * Reads the texts of the requested references from the package and hands them to the delegate as a
 * map keyed by reference id. The delegate's lock is held from before the archive is opened until
 * the map has been handed over, so loads sharing a delegate run one after another. A failed read
 * is announced first and the hand-over still follows.
 */
#include "app/textbook/search/HXSearchRefTextLoadOperation.h"

#include "app/import/textbook/PFXArchive.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/search/PFQWSearchRefTextDocument.h"
#include "app/textbook/search/PFQWSearchRefTextState.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXSearchRefTextLoadOperation);

// A null root leaves the path and entry empty; the ids are stored either way.
Ref<HXSearchRefTextLoadOperation> HXSearchRefTextLoadOperation::makeWithDelegate_documentRoot_searchArray(
    OBObject* delegate, HXDocumentRoot* root, std::vector<std::string> ids) {
    Ref<HXSearchRefTextLoadOperation> op = adopt(new HXSearchRefTextLoadOperation());
    op->_delegate.set(delegate);
    op->_root = Weak<OBObject>(root);
    op->_ids = std::move(ids);
    if (root) {
        op->_packagePath = root->zipPackage();
        if (Ref<HXDocumentProperties> properties = root->properties()) op->_entry = properties->searchRefTextEntry();
    }
    return op;
}

// Returns the state through the parameter so that the caller can still take its texts after a
// failed read. It stays null when the archive does not open.
bool HXSearchRefTextLoadOperation::p_read(Ref<PFQWSearchRefTextState>& state) {
    // Held until the read ends, since the operation's own reference is weak.
    Ref<OBObject> root = _root.lock();
    Ref<PFXArchive> archive = PFXArchive::makeWithPath(_packagePath, true);
    if (!archive || !archive->isValid()) {
        RVU_ASSERT_FAILURE("-[HXSearchRefTextLoadOperation main]", "Failed to load valid archive");
        return false;
    }
    state = PFQWSearchRefTextState::makeWithEntry_searchArray_inArchive_documentRoot(_entry, _ids, archive,
                                                                                     static_cast<HXDocumentRoot*>(root.get()));
    state->setLoadDelegate(this);
    if (!state->streamAPI()) {
        RVU_ASSERT_FAILURE("-[HXSearchRefTextLoadOperation main]", "invalid nil value for '%s'", "searchState.streamAPI");
        return false;
    }
    return PFQWSearchRefTextDocument::processSearchRefTextWithState(state.get());
}

void HXSearchRefTextLoadOperation::impl_main() {
    // Declared before the lock guard and so released after it, which keeps the delegate, and the
    // lock it owns, alive until the unlock.
    auto delegate = _delegate.lock();
    if (!delegate) return;  // no one to hand the texts to
    std::lock_guard hold(delegate->searchRefTextLock());
    // Cancelled before it could take the lock: its query has been superseded, and its texts must not reach the next
    // one. (Once it holds the lock nothing outside can cancel it; a version it refuses cancels it and still hands over.)
    if (isCancelled()) return;
    Ref<PFQWSearchRefTextState> state;
    // Both this call and the hand-over below run with the lock held.
    if (!p_read(state)) delegate->searchRefTextLoadOperationFailed(this);
    // With no state the delegate receives an empty map.
    delegate->setSearchRefText(state ? state->takeRefTextForRIDs() : std::unordered_map<std::string, std::string>{});
}

void HXSearchRefTextLoadOperation::obRegister(OBRegistry& r) {
    using C = HXSearchRefTextLoadOperation;
    r.protocol("HXSearchRefTextLoadOperationDelegate")
        .required<void(HXSearchRefTextLoadOperation*)>("searchRefTextLoadOperationFailed:");
    r.def<C, OBOperation>("HXSearchRefTextLoadOperation")
        .dispatched("main", &C::impl_main)
        .adopts("PFQWOperationLoadDelegate")
        .exposed("operationShouldCancelLoad", &C::operationShouldCancelLoad);
}
