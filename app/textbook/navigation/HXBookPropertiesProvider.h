#pragma once
// The open book's properties as its screens read them. All optional: an
// operation not answered gives none or NO.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class HXBookPropertiesProvider {
public:
    virtual ~HXBookPropertiesProvider() = default;
    virtual bool bookIsPaginatedForPortrait() { return false; }   // "bookIsPaginatedForPortrait"
    virtual bool bookIsPaginatedForLandscape() { return false; }  // "bookIsPaginatedForLandscape"
    virtual bool allowCopy() { return false; }                    // "allowCopy"
    // "activityItemProviderWithCachedAnnotation:"
    virtual Ref<OBObject> activityItemProviderWithCachedAnnotation(OBObject*) { return nullptr; }
    // "activityItemProviderWithCachedAnnotations:"
    virtual Ref<OBObject> activityItemProviderWithCachedAnnotations(const std::vector<Ref<OBObject>>&) { return nullptr; }
    // "htmlGeneratorWithAnnotations:"
    virtual Ref<OBObject> htmlGeneratorWithAnnotations(const std::vector<Ref<OBObject>>&) { return nullptr; }
    virtual std::string annotationID() { return {}; }             // "annotationID"
};
