/*
 * Maps the type of a textbook `object` element to the name of the class that reads it, and
 * registers the element's own reader with a factory.
 */
#include "app/import/textbook/PFQWObject.h"

#include "platform/core/OBRegistry.h"

#include <utility>

OB_REGISTERS(PFQWObject);

// For example, "application/x-folians+group" gives "PFQWDualGroup". The names are string literals
// in a static table, so the returned pointer stays valid after the call.
const char* PFQWObject::delegateClassNameForType(std::string_view type) {
    static constexpr std::pair<std::string_view, const char*> kDelegates[] = {
        {"application/x-folians+widget", "PFQWWidgetObject"},
        {"application/x-folians+shape", "PFQWDualShapeWithText"},
        {"application/x-folians+group", "PFQWDualGroup"},
        {"application/x-folians+anchored", "PFQWAnchoredDrawable"},
        {"application/x-folians+anchoredgutter", "PFQWGutter"},
        {"application/x-folians+anchorednormal", "PFQWNormal"},
        {"application/x-folians+flowhead", "PFQWFlowInfo"},
    };
    return PFXClassMapDelegatingReader::delegateClassNameForValue(kDelegates, type);
}

void PFQWObject::obRegister(OBRegistry& r) {
    r.def<PFQWObject, PFXClassMapDelegatingReader>("PFQWObject").factory([] {
        return Ref<OBObject>(make());
    });
}
