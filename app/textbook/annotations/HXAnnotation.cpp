#include "HXAnnotation.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"

OB_REGISTERS(HXAnnotation);

Ref<HXAnnotation> HXAnnotation::makeWithStorageUID_range_style(std::string storageUID, OBRange range, int64_t style) {
    Ref<HXAnnotation> annotation = adopt(new HXAnnotation());
    annotation->_uuid = OBUUID::UUID()->UUIDString();
    annotation->_storageUID = std::move(storageUID);
    annotation->_range = range;
    annotation->_style = style;
    return annotation;
}

void HXAnnotation::obRegister(OBRegistry& r) {
    r.def<HXAnnotation, OBObject>("HXAnnotation")
        .exposed("annotationUuid", &HXAnnotation::annotationUuid)
        .exposed("plStorageUUID", &HXAnnotation::plStorageUUID)
        .exposed("annotationStorageRange", &HXAnnotation::annotationStorageRange)
        .exposed("annotationStyle", &HXAnnotation::annotationStyle);
}
