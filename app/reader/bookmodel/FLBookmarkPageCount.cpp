/*
 * Defines the stored record of an annotation's page span, adding its own columns to the shared
 * page-count entity, and reads the span back as a range.
 */
#include "app/reader/bookmodel/FLBookmarkPageCount.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"

OB_REGISTERS(FLBookmarkPageCount);

Ref<OBEntityDescription> FLBookmarkPageCount::entityDescription() { return makeEntity("FLBookmarkPageCount", {"annotationUuid"}, {"pageCount"}); }

Ref<FLBookmarkPageCount> FLBookmarkPageCount::newEmptyBookmarkPageCount(OBManagedObjectContext* context) {
    return OBManagedObject::insertNewObjectInContext<FLBookmarkPageCount>(context);
}

OBRange FLBookmarkPageCount::pageRange() {
    // The range is a start and a length, not a start and an end: page 12 with a count of 3 gives
    // {12, 3}, which covers pages 12 to 14.
    return OBRange{uint64_t(int64_t(pageNumber())), uint64_t(int64_t(valueForKeyAs<int32_t>("pageCount")))};
}

void FLBookmarkPageCount::obRegister(OBRegistry& r) {
    r.def<FLBookmarkPageCount, FLPageCountRecord>("FLBookmarkPageCount").exposed("pageRange", &FLBookmarkPageCount::pageRange);
}
