/*
 * Registers the widget style as an engine style and supplies its property set, which holds the one
 * widget property.
 */
#include "app/textbook/widgets/RVWWidgetStyle.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVWWidgetStyle);

RVSPropertySet* RVWWidgetStyle::properties() {
    static RVSPropertySet* const set = [] {
        Ref<RVSPropertySet> made = RVSPropertySet::make({kWidgetProperty});
        // Giving up the reference keeps the set alive for the whole run, so the plain pointer
        // returned stays valid.
        return made.leak();
    }();
    return set;
}

void RVWWidgetStyle::obRegister(OBRegistry& r) {
    r.def<RVWWidgetStyle, RVSStyle>("RVWWidgetStyle").classMethod("properties", &RVWWidgetStyle::properties);
}
