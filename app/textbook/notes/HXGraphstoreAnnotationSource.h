#pragma once
// Serves the annotations of one text storage of one content node to what lays
// out and draws that text: the node's current annotation cache (the temporary
// highlight merged in), the annotations in a range, and, whenever the node's
// annotations change, the changed range of the storage told to every client
// whose range of interest it overlaps. A text storage makes one by name.

#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/model/HXWPAnnotationSource.h"

#include <mutex>
#include <string>
#include <vector>

class HXModelContentNode;
class OBRegistry;
class RVUMutablePointerSet;

class HXGraphstoreAnnotationSource : public OBObject, public HXWPAnnotationSource, public HXAnnotationObserver {
public:
    static Ref<HXGraphstoreAnnotationSource> makeWithAnnotationController_contentNode_storageId(HXAnnotationController* controller,
                                                                                               HXModelContentNode* node,
                                                                                               std::string storageID);
    ~HXGraphstoreAnnotationSource() override;
    // "initWithAnnotationController:contentNode:storageId:storageLength:" on an instance made by name.
    void initWithAnnotationController_contentNode_storageId_storageLength(OBObject* controller, OBObject* node,
                                                                         std::string storageID, uint64_t storageLength);

    // The cache's annotations of the storage.
    std::vector<Ref<OBObject>> annotations();
    // Those overlapping the range by a character at least; none for an empty range.
    std::vector<Ref<OBObject>> annotationsForRange(OBRange range) override;
    Ref<HXCachedAnnotation> temporaryAnnotation();
    void setTemporaryAnnotation(HXCachedAnnotation* annotation);
    void addInterest(OBObject* client) override;
    void removeInterest(OBObject* client) override;
    void updateAnnotations();
    void annotationsUpdatedForContentNode(HXModelContentNode* node) override;
    void annotationControllerTeardown();
    Ref<HXAnnotationController> annotationController();
    // Observes the node through the new controller (and no longer through the old one).
    void setAnnotationController(Ref<HXAnnotationController> controller);
    const std::string& storageID() const noexcept { return mStorageID; }

    static void obRegister(OBRegistry&);

private:
    HXGraphstoreAnnotationSource();
    void installCacheLocked(Ref<HXAnnotationCache> cache);
    void unregisterLocked();

    std::recursive_mutex _lock;  // re-entrant: a client may read the source while it is told of a change
    Ref<HXAnnotationController> mAnnotationController;
    std::string mStorageID;
    // By identity, not retained (a client removes its interest when it ends; one that dies leaves the set).
    Ref<RVUMutablePointerSet> mInterestedParties;
    Weak<HXModelContentNode> mContentNode;  // not retained: the node outlives its storages' sources
    Ref<HXAnnotationCache> mCachedAnnotations;
};
