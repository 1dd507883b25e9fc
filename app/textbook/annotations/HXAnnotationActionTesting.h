/*
 * Sets up what an action test needs: a built lesson with its body storage, a store with a context,
 * and a host to look records up. The constructor builds the model and picks the first lesson's
 * node and storage; a test then adds records with stored() and hands host and moc to the action.
 */
#pragma once
// For the action tests: one lesson of a package made in the test (paged bodies, CFIs), a real annotation
// store in a temporary folder, and a host that finds records there by UUID as the controller does.

#include "DXAnnotation+HXAdditions.h"
#include "HXAnnotationAction.h"
#include "HXAnnotationChangeList.h"

#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"

namespace hxactiontest {

class StoreHost : public HXAnnotationHost {
public:
    Ref<DXAnnotation> annotationForUUID_includeDeleted_moc(const std::string& uuid, bool includeDeleted,
                                                           OBManagedObjectContext* moc) override {
        // The book ID must equal the one stored() writes, or the lookup finds nothing.
        Ref<DXAnnotation> a = DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(uuid, "BOOK", moc);
        // A record marked deleted is returned only on request, as when a deletion is to be taken
        // back.
        return a && (includeDeleted || !a->isAnnotationDeleted()) ? a : nullptr;
    }
};

// Members are initialised in this order, and later ones use earlier ones: root needs context,
// provider needs folder, moc needs provider.
struct Lesson {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<DXAnnotationProvider> provider = DXAnnotationProvider::makeWithStorePath(folder->path() + "/DXAnnotations.sqlite", nullptr);
    Ref<OBManagedObjectContext> moc = provider->newManagedObjectContext();
    Ref<HXModelContentNode> node;
    Ref<HXWPStorage> storage;
    StoreHost host;

    Lesson() {
        hxmodeltest::registerCFIReader();
        // The reading step is static, shared by all load operations, so it is set before the
        // lesson is built and cleared in the destructor.
        HXModelContentLoadOperation::setReadingStep(hxmodeltest::readPagedBodies);
        hxmodeltest::buildChapters(root.get(), folder->path(), 1, 1);
        // The way down is root, chapter, lesson, each time by the first child, as one chapter with
        // one lesson was built.
        auto* top = dynamic_cast<HXModelContainerNode*>(root->rootNode().get());
        auto* chapter = dynamic_cast<HXModelContainerNode*>(top->children()[0].get());
        node = Ref<HXModelContentNode>(dynamic_cast<HXModelContentNode*>(chapter->children()[0].get()));
        storage = node->bodyStorageForPresentationType(HXPresentationType::paginatedPresentationTypeInContext(context.get()).get());
    }
    ~Lesson() {
        // Waits first, so that no running load loses its reading step or the model under it.
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        HXModelContentLoadOperation::setReadingStep({});
    }
    // A stored record of the lesson's storage, as an earlier session left it.
    Ref<DXAnnotation> stored(int32_t type, OBRange range) {
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(moc.get());
        a->setAnnotationAssetID("BOOK");
        a->setAnnotationType(type);
        a->setAnnotationStyle(3);
        // The same ID call that the annotation cache uses to look a storage up, so the record is
        // listed under this storage.
        a->setValue_forKey(OBValue(node->annotationIDForInfo(storage.get())), "plStorageUUID");
        hx_setAnnotationStorageRange(a.get(), range);
        provider->saveManagedObjectContext(moc.get());
        return a;
    }
};

}  // namespace hxactiontest
