#pragma once
// A character range of one text storage, as a persistent object.

#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

class OBRegistry;
class RVWPStorage;

class HXModelStorageRange : public RVPObject {
public:
    // "storageRangeWithStorage:range:context:": a storage of another context is reported, the range made all the same.
    static Ref<HXModelStorageRange> storageRangeWithStorage_range_context(Ref<RVWPStorage> storage, OBRange range,
                                                                         RVPObjectContext* context);
    const Ref<RVWPStorage>& storage() const noexcept { return _storage; }
    void setStorage(Ref<RVWPStorage> storage);  // sends willModify
    OBRange range() const noexcept { return _range; }
    void setRange(OBRange range);  // sends willModify

    static void obRegister(OBRegistry&);

private:
    HXModelStorageRange(Ref<RVWPStorage> storage, OBRange range, RVPObjectContext* context);
    Ref<RVWPStorage> _storage;
    OBRange _range;
};
