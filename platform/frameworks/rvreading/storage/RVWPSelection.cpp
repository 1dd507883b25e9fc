#include "platform/frameworks/rvreading/storage/RVWPSelection.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPSelection);

bool RVWPSelection::isEqual(const OBObject* other) const {
    auto* s = dynamic_cast<const RVWPSelection*>(other);
    return s && s->_range == _range;
}

void RVWPSelection::obRegister(OBRegistry& r) {
    r.def<RVWPSelection, OBObject>("RVWPSelection")
        .classMethod("initWithRange:", &RVWPSelection::makeWithRange)
        .exposed("range", &RVWPSelection::range)
        // A text selection is a range (an insertion point being an empty one) once it has a place.
        .function("isRange", +[](OBObject* self, OBSel) { return static_cast<RVWPSelection*>(self)->range().location != OBNotFound; });
}
