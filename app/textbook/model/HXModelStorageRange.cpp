/*
 * Pairs a storage with a character range in a persistent object, where the constructor fills the
 * fields directly and each later change goes through a setter that announces itself first.
 */
#include "HXModelStorageRange.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXModelStorageRange);

HXModelStorageRange::HXModelStorageRange(Ref<RVWPStorage> storage, OBRange range, RVPObjectContext* context)
    : RVPObject(context), _storage(std::move(storage)), _range(range) {
    // Contexts are compared by identity, and a null storage skips the check.
    if (_storage && _storage->context() != context)
        RVU_ASSERT_FAILURE("-[HXModelStorageRange initWithStorage:range:context:]",
                           "Creating a range in a storage from a different RVPObjectContext.");
}

Ref<HXModelStorageRange> HXModelStorageRange::storageRangeWithStorage_range_context(Ref<RVWPStorage> storage,
                                                                                   OBRange range,
                                                                                   RVPObjectContext* context) {
    return adopt(new HXModelStorageRange(std::move(storage), range, context));
}

void HXModelStorageRange::setStorage(Ref<RVWPStorage> storage) {
    // Sent before the field changes, so that the object is told while it still holds its old
    // value; keep this order in new setters.
    willModify();
    _storage = std::move(storage);
}

void HXModelStorageRange::setRange(OBRange range) {
    willModify();
    _range = range;
}

void HXModelStorageRange::obRegister(OBRegistry& r) {
    // The storage setter has no selector here, so it is reached from C++ only.
    r.def<HXModelStorageRange, RVPObject>("HXModelStorageRange")
        .exposed("storage", &HXModelStorageRange::storage)
        .exposed("range", &HXModelStorageRange::range)
        .exposed("setRange:", &HXModelStorageRange::setRange);
}
