#pragma once
// What a textbook text storage asks of the annotations on its text: the ones
// in a range (each answering "annotationStyle" and "annotationStorageRange"),
// and a way to be told when they change ("annotationsChangedInRange:").

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <vector>

class OBRegistry;

class HXWPAnnotationSource {
public:
    virtual ~HXWPAnnotationSource() = default;
    virtual void addInterest(OBObject* interested) = 0;     // "addInterest:"
    virtual void removeInterest(OBObject* interested) = 0;  // "removeInterest:"
    virtual std::vector<Ref<OBObject>> annotationsForRange(OBRange range) = 0;  // "annotationsForRange:"
};

void obRegisterAnnotationSourceProtocol(OBRegistry& r);
