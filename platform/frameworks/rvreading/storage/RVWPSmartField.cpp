/*
 * Answers a field's range by asking its parent storage each time, as the field keeps none itself;
 * the parent is a weak reference which the storage sets on placing the field and clears on
 * removing it.
 */
#include "platform/frameworks/rvreading/storage/RVWPSmartField.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

OB_REGISTERS(RVWPSmartField);

OBRange RVWPSmartField::range() const {
    Ref<RVWPStorage> storage = parentStorage();
    return storage ? storage->rangeOfSmartField(this) : OBInvalidRange;
}

void RVWPSmartField::obRegister(OBRegistry& r) {
    r.def<RVWPSmartField, RVPObject>("RVWPSmartField")
        .exposed("parentStorage", &RVWPSmartField::parentStorage)
        .exposed("range", &RVWPSmartField::range)
        .factory(nullptr);
}

Ref<RVWPStorage> RVWPSmartField::parentStorage() const { return _parentStorage.lock(); }
void RVWPSmartField::setParentStorage(RVWPStorage* storage) { _parentStorage = Weak<RVWPStorage>(storage); }
