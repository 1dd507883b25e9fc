#pragma once
// The annotations of one content node at one moment, grouped by storage, with
// the temporary annotation (a highlight being dragged out, not yet stored).
// Immutable: every change makes a new cache.

#include "HXAnnotation.h"

#include "platform/core/OBRange.h"

#include <string>
#include <vector>

class OBRegistry;

class HXAnnotationCache : public OBObject {
public:
    static Ref<HXAnnotationCache> makeWithAnnotations(std::vector<Ref<HXAnnotation>> annotations);

    // The storage's annotations in their order, the temporary one last; empty for none.
    std::vector<Ref<HXAnnotation>> annotationsForStorageUID(const std::string& storageUID) const;
    HXAnnotation* temporaryAnnotation() const noexcept { return _temporary.get(); }
    // Every stored annotation, without the temporary one.
    const std::vector<Ref<HXAnnotation>>& allAnnotations() const noexcept { return _annotations; }
    // "newAnnotationCacheWithTemporaryAnnotation:": these annotations with that temporary one (none removes it).
    Ref<HXAnnotationCache> newAnnotationCacheWithTemporaryAnnotation(HXAnnotation* temporary) const;
    // "differenceRangeWithCache:storageUID:": the smallest range of the storage covering every
    // annotation of it that one cache has and the other has not; location OBNotFound when none.
    OBRange differenceRangeWithCache_storageUID(const HXAnnotationCache* other, const std::string& storageUID) const;

    static void obRegister(OBRegistry&);

private:
    HXAnnotationCache() = default;
    std::vector<Ref<HXAnnotation>> _annotations;
    Ref<HXAnnotation> _temporary;
};
