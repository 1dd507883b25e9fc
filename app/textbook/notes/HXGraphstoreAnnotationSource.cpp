#include "HXGraphstoreAnnotationSource.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(HXGraphstoreAnnotationSource);

namespace {

bool overlaps(OBRange a, OBRange b) {
    if (a.length == 0 || b.length == 0 || a.location == OBNotFound || b.location == OBNotFound) return false;
    // Measured so that ranges reaching the largest index do not wrap.
    return a.location < b.location ? b.location - a.location < a.length : a.location - b.location < b.length;
}

}  // namespace

Ref<HXGraphstoreAnnotationSource> HXGraphstoreAnnotationSource::makeWithAnnotationController_contentNode_storageId(
    HXAnnotationController* controller, HXModelContentNode* node, std::string storageID) {
    Ref<HXGraphstoreAnnotationSource> source = adopt(new HXGraphstoreAnnotationSource());
    source->initWithAnnotationController_contentNode_storageId_storageLength(controller, node, std::move(storageID), 0);
    return source;
}

HXGraphstoreAnnotationSource::~HXGraphstoreAnnotationSource() {
    // The controller keeps its observers unretained: it must never hold one that is gone.
    if (_annotationController)
        if (Ref<HXModelContentNode> node = _contentNode.lock()) _annotationController->unregisterAnnotationObserver_forContentNode(this, node.get());
}

void HXGraphstoreAnnotationSource::initWithAnnotationController_contentNode_storageId_storageLength(OBObject* controller,
                                                                                                  OBObject* node,
                                                                                                  std::string storageID, uint64_t) {
    auto* contentNode = dynamic_cast<HXModelContentNode*>(node);
    _annotationController = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(controller));
    _contentNode = Weak<HXModelContentNode>(contentNode);
    _storageID = std::move(storageID);
    if (!_annotationController || !contentNode) return;
    _annotationController->registerAnnotationObserver_forContentNode(this, contentNode);
    updateAnnotations();
}

std::vector<Ref<OBObject>> HXGraphstoreAnnotationSource::annotations() {
    std::lock_guard hold(_lock);
    std::vector<Ref<OBObject>> found;
    if (_cachedAnnotations)
        if (HXAnnotationCache::SharedList list = _cachedAnnotations->annotationsForStorageUID(_storageID))
            for (const auto& annotation : *list) found.push_back(annotation);
    return found;
}

std::vector<Ref<OBObject>> HXGraphstoreAnnotationSource::annotationsForRange(OBRange range) {
    std::vector<Ref<OBObject>> found;
    if (range.length == 0) return found;
    for (const auto& annotation : annotations())
        if (overlaps(static_cast<HXCachedAnnotation*>(annotation.get())->annotationStorageRange(), range)) found.push_back(annotation);
    return found;
}

Ref<HXCachedAnnotation> HXGraphstoreAnnotationSource::temporaryAnnotation() {
    std::lock_guard hold(_lock);
    return _cachedAnnotations ? Ref<HXCachedAnnotation>(_cachedAnnotations->temporaryAnnotation()) : nullptr;
}

void HXGraphstoreAnnotationSource::setTemporaryAnnotation(HXCachedAnnotation* annotation) {
    std::lock_guard hold(_lock);
    if (_cachedAnnotations && _cachedAnnotations->temporaryAnnotation() == annotation) return;
    Ref<HXAnnotationCache> base = _cachedAnnotations ? _cachedAnnotations
                                                     : HXAnnotationCache::makeWithAnnotations_contentNode({}, _contentNode.lock().get());
    installCacheLocked(base->newAnnotationCacheWithTemporaryAnnotation(annotation));
}

void HXGraphstoreAnnotationSource::addInterest(OBObject* client) {
    std::lock_guard hold(_lock);
    if (client && std::find(_interestedParties.begin(), _interestedParties.end(), client) == _interestedParties.end())
        _interestedParties.push_back(client);
}

void HXGraphstoreAnnotationSource::removeInterest(OBObject* client) {
    std::lock_guard hold(_lock);
    std::erase(_interestedParties, client);
}

void HXGraphstoreAnnotationSource::updateAnnotations() {
    Ref<HXModelContentNode> node = _contentNode.lock();
    Ref<HXAnnotationCache> current = _annotationController && node ? _annotationController->cachedAnnotationsForContentNode(node.get())
                                                                   : nullptr;
    std::lock_guard hold(_lock);
    Ref<HXCachedAnnotation> temporary = _cachedAnnotations ? Ref<HXCachedAnnotation>(_cachedAnnotations->temporaryAnnotation()) : nullptr;
    if (current) installCacheLocked(current->newAnnotationCacheWithTemporaryAnnotation(temporary.get()));
}

void HXGraphstoreAnnotationSource::annotationsUpdatedForContentNode(HXModelContentNode*) { updateAnnotations(); }

void HXGraphstoreAnnotationSource::annotationControllerTeardown() {
    std::lock_guard hold(_lock);
    if (!_annotationController) return;
    if (Ref<HXModelContentNode> node = _contentNode.lock()) _annotationController->unregisterAnnotationObserver_forContentNode(this, node.get());
    _annotationController = nullptr;
}

void HXGraphstoreAnnotationSource::installCacheLocked(Ref<HXAnnotationCache> cache) {
    if (cache == _cachedAnnotations) return;
    HXAnnotationCache* diffFrom = _cachedAnnotations ? _cachedAnnotations.get() : cache.get();
    const HXAnnotationCache* diffWith = _cachedAnnotations ? cache.get() : nullptr;
    OBRange changed = cache || _cachedAnnotations ? diffFrom->differenceRangeWithCache_storageUID(diffWith, _storageID)
                                                  : OBRange{OBNotFound, 0};
    _cachedAnnotations = std::move(cache);
    if (changed.location == OBNotFound || changed.length == 0) return;
    static const OBSel interest = obSel("rangeOfInterest"), changedSel = obSel("annotationsChangedInRange:");
    for (OBObject* client : std::vector<OBObject*>(_interestedParties))
        if (obRespondsToSelector(client, interest) && overlaps(obSend<OBRange>(client, interest), changed) &&
            obRespondsToSelector(client, changedSel))
            obSend<void>(client, changedSel, changed);
}

void HXGraphstoreAnnotationSource::obRegister(OBRegistry& r) {
    r.def<HXGraphstoreAnnotationSource, OBObject>("HXGraphstoreAnnotationSource")
        .factory([] { return Ref<OBObject>(adopt(new HXGraphstoreAnnotationSource())); })
        .adopts("HXWPAnnotationSource")
        .adopts("HXAnnotationObserver")
        .exposed("initWithAnnotationController:contentNode:storageId:storageLength:",
                 &HXGraphstoreAnnotationSource::initWithAnnotationController_contentNode_storageId_storageLength)
        .exposed("annotationsForRange:", &HXGraphstoreAnnotationSource::annotationsForRange)
        .exposed("temporaryAnnotation", &HXGraphstoreAnnotationSource::temporaryAnnotation)
        // The highlight code hands over any record; only the engine's own can be drawn as the drag.
        .function("setTemporaryAnnotation:", +[](OBObject* self, OBSel, OBObject* annotation) {
            static_cast<HXGraphstoreAnnotationSource*>(self)->setTemporaryAnnotation(dynamic_cast<HXCachedAnnotation*>(annotation));
        })
        .exposed("updateAnnotations", &HXGraphstoreAnnotationSource::updateAnnotations)
        .exposed("annotationsUpdatedForContentNode:", &HXGraphstoreAnnotationSource::annotationsUpdatedForContentNode)
        .exposed("annotationControllerTeardown", &HXGraphstoreAnnotationSource::annotationControllerTeardown);
}
