/*
 * Stores a location in an annotation, reads it back, and builds the predicates that pick out one
 * book's annotations. setLocation writes one of two forms and empties the other; location tries
 * the CFI first, so without that emptying an old CFI would win over a newer location of another
 * kind. The ordinal is stored beside either form, which lets the predicates filter by place
 * without decoding a location.
 */
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"

#include "app/reader/bookmodel/FLBookmarkPageCount.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/bookmodel/FLStoreQuery.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS_FN(obRegisterDXAnnotationFLBookmark);

namespace {

// The range start must be 0 or more, so an annotation stored with -1 is left out even when its
// book and type match.
Ref<OBPredicate> typePredicate(const std::string& assetID, int32_t type) {
    return OBPredicate::predicateWithFormat(
        "annotationAssetID ==[n] %@ AND annotationType == %d AND annotationDeleted == 0 AND plLocationRangeStart >= 0",
        assetID, type);
}

}  // namespace

Ref<FLLocation> location(DXAnnotation* annotation) {
    if (!annotation) return nullptr;
    std::string cfi = annotation->annotationLocation();
    // A CFI that does not parse is no failure yet: control falls through to the serialised data.
    // No error object is asked for, so callers see only a null result.
    if (!cfi.empty())
        if (auto located = FLEpubCFILocation::locationForCFI_error(cfi, nullptr)) return located;
    OBData data = annotation->plUserData();
    return data.empty() ? nullptr : FLLocation::deserializeLocationFromData_error(data, nullptr);
}

void setLocation(DXAnnotation* annotation, FLLocation* location) {
    if (!annotation) return;
    // A null location fails this cast as well and takes the other branch, which empties both
    // forms; the range start then becomes 0.
    if (auto* cfi = dynamic_cast<FLEpubCFILocation*>(location)) {
        annotation->setAnnotationLocation(cfi->cfi());
        annotation->setPlUserData({});
    } else {
        annotation->setPlUserData(location ? location->serializeLocationToData() : OBData());
        annotation->setAnnotationLocation({});
    }
    annotation->setPlLocationRangeStart(location ? location->ordinal() : 0);
    // DXBookInfo::readingLocation takes the place with the latest modification date, so a changed
    // location has to be stamped.
    annotation->touchModificationDate();
}

int64_t ordinal(DXAnnotation* annotation) { return annotation ? annotation->plLocationRangeStart() : 0; }

std::vector<Ref<FLBookmarkPageCount>> pageOffsetsInBookManagedObjectContext(DXAnnotation* annotation,
                                                                           OBManagedObjectContext* bookContext) {
    if (!annotation) return {};
    return FLStoreQuery::objectsAs<FLBookmarkPageCount>(
        bookContext, "FLBookmarkPageCount",
        OBPredicate::predicateWithFormat("annotationUuid == %@", annotation->annotationUuid()));
}

Ref<OBPredicate> predicateForAnnotationsWithAssetID_ordinal(const std::string& assetID, int64_t ordinal) {
    OBArray types;
    // The types become one array value for the IN test. Reading locations are not among them, so a
    // reader's place at the same ordinal is not matched.
    for (int32_t t : DXAnnotation::userAnnotationTypeValues()) types.push_back(t);
    return OBPredicate::predicateWithFormat(
        "annotationAssetID ==[n] %@ AND plLocationRangeStart == %d AND (annotationType IN %@) AND annotationDeleted == 0",
        assetID, int32_t(ordinal), OBValue(std::move(types)));
}

Ref<OBPredicate> pageBookmarksPredicate(const std::string& assetID) {
    return typePredicate(assetID, DXAnnotationTypeBookmark);
}

Ref<OBPredicate> highlightsPredicate(const std::string& assetID) {
    return typePredicate(assetID, DXAnnotationTypeHighlight);
}

// The readers ask annotations for these by name.
void obRegisterDXAnnotationFLBookmark(OBRegistry& r) {
    // The unchecked casts below hold because the methods are added to DXAnnotation alone, so self
    // is one.
    r.extend<DXAnnotation>()
        .method("location", std::function<Ref<FLLocation>(OBObject*)>(
                                [](OBObject* self) { return location(static_cast<DXAnnotation*>(self)); }))
        .method("setLocation:", std::function<void(OBObject*, FLLocation*)>([](OBObject* self, FLLocation* l) {
                    setLocation(static_cast<DXAnnotation*>(self), l);
                }))
        .method("ordinal", std::function<int64_t(OBObject*)>(
                               [](OBObject* self) { return ordinal(static_cast<DXAnnotation*>(self)); }));
}
