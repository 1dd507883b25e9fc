#pragma once
// The book's annotations, in the least form the textbook's text needs until the
// annotation model comes: per content node an immutable cache, the observers of
// each node (held weakly; told "annotationsUpdatedForContentNode:" on every
// change), and adding and removing annotations. The document root makes one at
// load over the app's annotation provider, and tears it down at close.

#include "HXAnnotationCache.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class HXModelContentNode;
class OBRegistry;

// An object told when a content node's annotations change.
class HXAnnotationObserver {
public:
    virtual ~HXAnnotationObserver() = default;
    virtual void annotationsUpdatedForContentNode(HXModelContentNode* node) = 0;  // "annotationsUpdatedForContentNode:"
};

class HXAnnotationController : public OBObject {
public:
    static Ref<HXAnnotationController> make();
    // "initWithAnnotationProvider:documentNavigationModel:": the store the book's annotations come from
    // (retained) and the book's navigation model (not retained: the root owns both).
    void initWithAnnotationProvider_documentNavigationModel(OBObject* provider, OBObject* navigationModel);
    Ref<OBObject> annotationProvider() const;
    Ref<OBObject> documentNavigationModel() const;
    // "setAnnotationsReadEnabled:": unreadable, every node answers an empty cache.
    void setAnnotationsReadEnabled(bool enabled);
    // "setAnnotationsWriteEnabled:": unwritable, adding and removing are reported and change nothing.
    void setAnnotationsWriteEnabled(bool enabled);
    bool annotationsReadEnabled() const;
    bool annotationsWriteEnabled() const;
    // "teardown": the observers are dropped; none is told of a change after it.
    void teardown();

    // "cachedAnnotationsForContentNode:": the node's current cache (an empty one for a node with none).
    Ref<HXAnnotationCache> cachedAnnotationsForContentNode(HXModelContentNode* node);
    void registerAnnotationObserver_forContentNode(OBObject* observer, HXModelContentNode* node);
    void unregisterAnnotationObserver_forContentNode(OBObject* observer, HXModelContentNode* node);

    // The node's annotations with this one added, or without it; its observers are told.
    void addAnnotation_forContentNode(HXAnnotation* annotation, HXModelContentNode* node);
    void removeAnnotation_forContentNode(HXAnnotation* annotation, HXModelContentNode* node);

    static void obRegister(OBRegistry&);

private:
    HXAnnotationController() = default;
    void changeAnnotationsOfNode(HXModelContentNode* node, const std::function<void(std::vector<Ref<HXAnnotation>>&)>& change);

    mutable std::mutex _lock;
    Ref<OBObject> _annotationProvider;
    Weak<OBObject> _navigationModel;
    bool _readEnabled = true, _writeEnabled = true;
    std::map<std::string, Ref<HXAnnotationCache>> _caches;            // by node GUID
    std::map<std::string, std::vector<Weak<OBObject>>> _observers;    // by node GUID
};
