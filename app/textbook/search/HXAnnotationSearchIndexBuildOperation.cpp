/*
 * Rebuilds the note index from nothing and gives the delegate the note texts by annotation UUID.
 * The index is unloaded before the notes are added, because adding does not remove what is there.
 * Document root and delegate are both held weakly, so an operation still queued keeps neither
 * alive.
 */
#include "app/textbook/search/HXAnnotationSearchIndexBuildOperation.h"

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/search/HXAnnotationSearchIndex.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXAnnotationSearchIndexBuildOperation);

Ref<HXAnnotationSearchIndexBuildOperation> HXAnnotationSearchIndexBuildOperation::makeWithDelegate_documentRoot(OBObject* delegate,
                                                                                                               HXDocumentRoot* root) {
    Ref<HXAnnotationSearchIndexBuildOperation> op = adopt(new HXAnnotationSearchIndexBuildOperation());
    op->_delegate.set(delegate);
    op->_root = Weak<OBObject>(root);
    return op;
}

void HXAnnotationSearchIndexBuildOperation::impl_main() {
    // Keeps the root alive until the method ends; the raw pointers below depend on it.
    Ref<OBObject> held = _root.lock();
    auto* root = static_cast<HXDocumentRoot*>(held.get());
    auto* index = root ? dynamic_cast<HXAnnotationSearchIndex*>(root->annotationSearchIndex().get()) : nullptr;
    std::unordered_map<std::string, std::string> notes;
    if (index) {
        index->unload();
        Ref<OBObject> controller = root->annotationController();
        // Without an annotation controller the index stays as unload left it, and the map stays
        // empty.
        if (auto* annotations = dynamic_cast<HXAnnotationController*>(controller.get()))
            for (const Ref<HXCachedAnnotation>& a : annotations->allAnnotations()) {
                index->addTermsForAnnotation(a.get());
                // Uses the same test for an empty note as the index does, so notes skipped there
                // get no text here either.
                if (a->annotationNote() && !a->annotationNote()->empty()) notes[a->annotationUuid()] = *a->annotationNote();
            }
    }
    // Also sent when the root or its index is gone; the delegate then receives an empty map.
    if (auto delegate = _delegate.lock()) delegate->setAnnotationSearchRefText(std::move(notes));
}

void HXAnnotationSearchIndexBuildOperation::obRegister(OBRegistry& r) {
    using C = HXAnnotationSearchIndexBuildOperation;
    // Only the first selector is required of a delegate, and it is the one main sends.
    r.protocol("HXAnnotationSearchIndexBuildOperationDelegate")
        .required<void(OBObject*)>("setAnnotationSearchRefText:")
        .optional<void(HXAnnotationSearchIndexBuildOperation*)>("annotationSearchIndexBuildOperationFailed:")
        .optional<std::string(uint64_t)>("displayPageNumberForAbsolutePageIndex:");
    r.def<C, OBOperation>("HXAnnotationSearchIndexBuildOperation")
        .dispatched("main", &C::impl_main)
        .exposed("operationShouldCancelLoad", &C::operationShouldCancelLoad);
}
