#include "HXAnnotationController.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(HXAnnotationController);

Ref<HXAnnotationController> HXAnnotationController::make() { return adopt(new HXAnnotationController()); }

void HXAnnotationController::initWithAnnotationProvider_documentNavigationModel(OBObject* provider, OBObject* navigationModel) {
    std::lock_guard hold(_lock);
    _annotationProvider = Ref<OBObject>(provider);
    _navigationModel = Weak<OBObject>(navigationModel);
}

Ref<OBObject> HXAnnotationController::annotationProvider() const {
    std::lock_guard hold(_lock);
    return _annotationProvider;
}

Ref<OBObject> HXAnnotationController::documentNavigationModel() const {
    std::lock_guard hold(_lock);
    return _navigationModel.lock();
}

void HXAnnotationController::setAnnotationsReadEnabled(bool enabled) {
    std::lock_guard hold(_lock);
    _readEnabled = enabled;
}

void HXAnnotationController::setAnnotationsWriteEnabled(bool enabled) {
    std::lock_guard hold(_lock);
    _writeEnabled = enabled;
}

bool HXAnnotationController::annotationsReadEnabled() const {
    std::lock_guard hold(_lock);
    return _readEnabled;
}

bool HXAnnotationController::annotationsWriteEnabled() const {
    std::lock_guard hold(_lock);
    return _writeEnabled;
}

void HXAnnotationController::teardown() {
    std::lock_guard hold(_lock);
    _observers.clear();
}

Ref<HXAnnotationCache> HXAnnotationController::cachedAnnotationsForContentNode(HXModelContentNode* node) {
    if (!node) return nullptr;
    std::lock_guard hold(_lock);
    if (!_readEnabled) return HXAnnotationCache::makeWithAnnotations({});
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
        if (!_writeEnabled) {
            OB_REPORT("-[HXAnnotationController changeAnnotationsOfNode:]", "the book's annotations are read-only");
            return;
        }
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
    using C = HXAnnotationController;
    r.def<C, OBObject>("HXAnnotationController")
        .factory([] { return Ref<OBObject>(make()); })
        .exposed("initWithAnnotationProvider:documentNavigationModel:", &C::initWithAnnotationProvider_documentNavigationModel)
        .exposed("annotationProvider", &C::annotationProvider)
        .exposed("documentNavigationModel", &C::documentNavigationModel)
        .exposed("setAnnotationsReadEnabled:", &C::setAnnotationsReadEnabled)
        .exposed("setAnnotationsWriteEnabled:", &C::setAnnotationsWriteEnabled)
        .exposed("teardown", &C::teardown)
        .exposed("cachedAnnotationsForContentNode:", &HXAnnotationController::cachedAnnotationsForContentNode)
        .exposed("registerAnnotationObserver:forContentNode:", &HXAnnotationController::registerAnnotationObserver_forContentNode)
        .exposed("unregisterAnnotationObserver:forContentNode:", &HXAnnotationController::unregisterAnnotationObserver_forContentNode);
    r.protocol("HXAnnotationObserver").required<void(HXModelContentNode*)>("annotationsUpdatedForContentNode:");
}
