#include "HXAnnotationController.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(HXAnnotationController);

Ref<HXAnnotationController> HXAnnotationController::make() { return adopt(new HXAnnotationController()); }

Ref<HXAnnotationCache> HXAnnotationController::cachedAnnotationsForContentNode(HXModelContentNode* node) {
    if (!node) return nullptr;
    std::lock_guard hold(_lock);
    Ref<HXAnnotationCache>& cache = _caches[node->nodeGUID()];
    if (!cache) cache = HXAnnotationCache::makeWithAnnotations({});
    return cache;
}

void HXAnnotationController::registerAnnotationObserver_forContentNode(OBObject* observer, HXModelContentNode* node) {
    if (!observer || !node) return;
    std::lock_guard hold(_lock);
    auto& list = _observers[node->nodeGUID()];
    if (std::none_of(list.begin(), list.end(), [&](const Weak<OBObject>& w) { return w.lock().get() == observer; }))
        list.emplace_back(observer);
}

void HXAnnotationController::unregisterAnnotationObserver_forContentNode(OBObject* observer, HXModelContentNode* node) {
    if (!observer || !node) return;
    std::lock_guard hold(_lock);
    auto& list = _observers[node->nodeGUID()];
    std::erase_if(list, [&](const Weak<OBObject>& w) {
        Ref<OBObject> held = w.lock();
        return !held || held.get() == observer;
    });
}

void HXAnnotationController::addAnnotation_forContentNode(HXAnnotation* annotation, HXModelContentNode* node) {
    if (!annotation) return;
    changeAnnotationsOfNode(node, [&](std::vector<Ref<HXAnnotation>>& list) { list.push_back(Ref<HXAnnotation>(annotation)); });
}

void HXAnnotationController::removeAnnotation_forContentNode(HXAnnotation* annotation, HXModelContentNode* node) {
    changeAnnotationsOfNode(node, [&](std::vector<Ref<HXAnnotation>>& list) { std::erase(list, Ref<HXAnnotation>(annotation)); });
}

void HXAnnotationController::changeAnnotationsOfNode(HXModelContentNode* node,
                                                     const std::function<void(std::vector<Ref<HXAnnotation>>&)>& change) {
    if (!node) return;
    std::vector<Ref<OBObject>> observers;
    {
        std::lock_guard hold(_lock);
        Ref<HXAnnotationCache>& cache = _caches[node->nodeGUID()];
        std::vector<Ref<HXAnnotation>> list = cache ? cache->allAnnotations() : std::vector<Ref<HXAnnotation>>{};
        change(list);
        cache = HXAnnotationCache::makeWithAnnotations(std::move(list));
        for (const auto& w : _observers[node->nodeGUID()])
            if (Ref<OBObject> held = w.lock()) observers.push_back(held);
    }
    // Told outside the lock: an observer reads the new cache from here.
    for (const auto& observer : observers)
        if (auto* view = dynamic_cast<HXAnnotationObserver*>(observer.get())) view->annotationsUpdatedForContentNode(node);
}

void HXAnnotationController::obRegister(OBRegistry& r) {
    r.def<HXAnnotationController, OBObject>("HXAnnotationController")
        .exposed("cachedAnnotationsForContentNode:", &HXAnnotationController::cachedAnnotationsForContentNode)
        .exposed("registerAnnotationObserver:forContentNode:", &HXAnnotationController::registerAnnotationObserver_forContentNode)
        .exposed("unregisterAnnotationObserver:forContentNode:", &HXAnnotationController::unregisterAnnotationObserver_forContentNode);
    r.protocol("HXAnnotationObserver").required<void(HXModelContentNode*)>("annotationsUpdatedForContentNode:");
}
