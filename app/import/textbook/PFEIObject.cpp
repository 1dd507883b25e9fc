/*
 * Names "PFEIWidgetDelegate" as the reader class for the widget object type and registers this
 * reader by name, with the class-map reader as its base.
 */
#include "app/import/textbook/PFEIObject.h"

#include "platform/core/OBRegistry.h"

#include <utility>

OB_REGISTERS(PFEIObject);

const char* PFEIObject::delegateClassNameForType(std::string_view type) {
    // A further object type needs only another pair here.
    static constexpr std::pair<std::string_view, const char*> kDelegates[] = {
        {"application/x-folians+widget", "PFEIWidgetDelegate"},
    };
    return PFXClassMapDelegatingReader::delegateClassNameForValue(kDelegates, type);
}

void PFEIObject::obRegister(OBRegistry& r) {
    r.def<PFEIObject, PFXClassMapDelegatingReader>("PFEIObject").factory([] { return Ref<OBObject>(make()); });
}
