/*
 * Extends a location with a page offset: the makers all end in makeWithOrdinal_andOffset, and
 * describeFields adds the offset to the fields of the base class.
 */
#include "app/reader/bookmodel/FLPageLocation.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLPageLocation);

Ref<FLPageLocation> FLPageLocation::make() { return makeWithOrdinal_andOffset(0, 0); }

Ref<FLPageLocation> FLPageLocation::makeWithOrdinal(int64_t ordinal) { return makeWithOrdinal_andOffset(ordinal, 0); }

Ref<FLPageLocation> FLPageLocation::makeWithOrdinal_andOffset(int64_t ordinal, int64_t pageOffset) {
    return adopt(new FLPageLocation(ordinal, pageOffset));
}

void FLPageLocation::describeFields(FLLocationFields& fields) {
    // The base class describes its fields first; the page offset then goes under this class's own
    // level.
    FLLocation::describeFields(fields);
    fields.level("FLPageLocation");
    fields.integer(FLPageLocationPageOffsetKey, _pageOffset);
}

void FLPageLocation::obRegister(OBRegistry& r) {
    r.def<FLPageLocation, FLLocation>("FLPageLocation")
        .property("pageOffset", &FLPageLocation::pageOffset, &FLPageLocation::setPageOffset);
    // The same name serves the runtime class, this factory and the level in describeFields, so a
    // rename has to cover all three.
    registerLocationClass("FLPageLocation", factoryOf<FLPageLocation>());
}
