#include "HXAnnotationCache.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <limits>

OB_REGISTERS(HXAnnotationCache);

Ref<HXAnnotationCache> HXAnnotationCache::makeWithAnnotations(std::vector<Ref<HXAnnotation>> annotations) {
    Ref<HXAnnotationCache> cache = adopt(new HXAnnotationCache());
    cache->_annotations = std::move(annotations);
    return cache;
}

std::vector<Ref<HXAnnotation>> HXAnnotationCache::annotationsForStorageUID(const std::string& storageUID) const {
    std::vector<Ref<HXAnnotation>> found;
    for (const auto& annotation : _annotations)
        if (annotation->plStorageUUID() == storageUID) found.push_back(annotation);
    if (_temporary && _temporary->plStorageUUID() == storageUID) found.push_back(_temporary);
    return found;
}

Ref<HXAnnotationCache> HXAnnotationCache::newAnnotationCacheWithTemporaryAnnotation(HXAnnotation* temporary) const {
    Ref<HXAnnotationCache> cache = makeWithAnnotations(_annotations);
    cache->_temporary = Ref<HXAnnotation>(temporary);
    return cache;
}

OBRange HXAnnotationCache::differenceRangeWithCache_storageUID(const HXAnnotationCache* other, const std::string& storageUID) const {
    const std::vector<Ref<HXAnnotation>> mine = annotationsForStorageUID(storageUID);
    const std::vector<Ref<HXAnnotation>> theirs = other ? other->annotationsForStorageUID(storageUID) : std::vector<Ref<HXAnnotation>>{};
    uint64_t start = OBNotFound, end = 0;
    auto cover = [&](const std::vector<Ref<HXAnnotation>>& from, const std::vector<Ref<HXAnnotation>>& against) {
        for (const auto& annotation : from) {
            if (std::find(against.begin(), against.end(), annotation) != against.end()) continue;
            OBRange r = annotation->annotationStorageRange();
            if (r.location == OBNotFound) continue;
            start = std::min(start, r.location);
            // A range synced from outside may pass the end of every text: it ends at the largest index.
            end = std::max(end, r.length > std::numeric_limits<uint64_t>::max() - r.location ? std::numeric_limits<uint64_t>::max()
                                                                                          : r.location + r.length);
        }
    };
    cover(mine, theirs);
    cover(theirs, mine);
    return start == OBNotFound ? OBRange{OBNotFound, 0} : OBRange{start, end - start};
}

void HXAnnotationCache::obRegister(OBRegistry& r) { r.def<HXAnnotationCache, OBObject>("HXAnnotationCache"); }
