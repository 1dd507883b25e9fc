#include "platform/frameworks/vxcommoncore/DXAnnotation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(DXAnnotation);

Ref<OBEntityDescription> DXAnnotation::entityDescription() {
    Ref<OBEntityDescription> e = OBEntityDescription::make("DXAnnotation", "DXAnnotation");
    for (const char* name : {"annotationCreatorIdentifier", "annotationNote", "annotationRepresentativeText",
                             "annotationSelectedText", "annotationVersion", "plStorageUUID", "physicalPageNumber",
                             "annotationLocation", "assetVersion", "chapterTitle"})
        e->addAttribute(name, OBStringAttributeType);
    e->addAttribute("annotationAssetID", OBStringAttributeType)->setIndexed(true);
    e->addAttribute("annotationUuid", OBStringAttributeType)->setIndexed(true);
    e->addAttribute("annotationType", OBInteger32AttributeType, true, OBValue(0));
    e->addAttribute("annotationStyle", OBInteger32AttributeType, true, OBValue(0));
    e->addAttribute("annotationDeleted", OBBooleanAttributeType, true, OBValue(false));
    e->addAttribute("annotationIsUnderline", OBBooleanAttributeType, true, OBValue(false));
    for (const char* name : {"annotationCreationDate", "annotationModificationDate", "userModificationDate"})
        e->addAttribute(name, OBDateAttributeType);
    for (const char* name : {"plLocationRangeStart", "plLocationRangeEnd", "plAbsolutePhysicalLocation"})
        e->addAttribute(name, OBInteger64AttributeType);
    e->addAttribute("plUserData", OBBinaryDataAttributeType);
    e->addAttribute("readingProgress", OBFloatAttributeType);
    e->addAttribute("readingProgressHighWaterMark", OBFloatAttributeType);
    return e;
}

Ref<DXAnnotation> DXAnnotation::newAnnotationInContext(OBManagedObjectContext* context) {
    Ref<DXAnnotation> a = OBManagedObject::insertNewObjectInContext<DXAnnotation>(context);
    if (!a) return nullptr;
    a->setAnnotationUuid(OBUUID::make()->UUIDString());
    OBDate now = OBDate::now();
    a->setValue_forKey(now, "annotationCreationDate");
    a->setValue_forKey(now, "annotationModificationDate");
    a->setValue_forKey(std::string(kDXAnnotationVersion_Current), "annotationVersion");
    return a;
}

Ref<DXAnnotation> DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(const std::string& uuid,
                                                                                 const std::string& assetID,
                                                                                 OBManagedObjectContext* context) {
    if (uuid.empty() || !context) return nullptr;
    auto request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    request->setPredicate(assetID.empty()
                              ? OBPredicate::predicateWithFormat("annotationUuid == %@", uuid)
                              : OBPredicate::predicateWithFormat("annotationUuid == %@ AND annotationAssetID ==[n] %@",
                                                                 uuid, assetID));
    request->setFetchLimit(1);
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    return found.array().empty() ? nullptr : found.array().front().objectAs<DXAnnotation>();
}

std::vector<int32_t> DXAnnotation::userAnnotationTypes() { return {DXAnnotationTypeBookmark, DXAnnotationTypeHighlight}; }

void DXAnnotation::setAnnotationLocation(const std::string& v) {
    setValue_forKey(v.empty() ? OBValue() : OBValue(v), "annotationLocation");
}

void DXAnnotation::setPlUserData(const OBData& v) { setValue_forKey(v.empty() ? OBValue() : OBValue(v), "plUserData"); }

void DXAnnotation::touchModificationDate() { setValue_forKey(OBDate::now(), "annotationModificationDate"); }

void DXAnnotation::obRegister(OBRegistry& r) {
    r.def<DXAnnotation, OBManagedObject>("DXAnnotation").exposed("isAnnotationDeleted", &DXAnnotation::isAnnotationDeleted);
}
