/*
 * Builds the default column style and offers that constructor to the runtime as a class method. A
 * style sheet calls it for its column default, the one kind whose default starts with values of
 * its own.
 */
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"

OB_REGISTERS(RVWPColumnStyle);

Ref<RVWPColumnStyle> RVWPColumnStyle::defaultStyleWithContext(RVPObjectContext* context) {
    Ref<RVWPColumnStyle> style = makeWithContext_name_overridePropertyMap_isVariation(context, "Default Column Style",
                                                                                     nullptr, false);
    // Both values are set explicitly, so reading 146 on a default style gives a padding object and
    // not an absent value.
    style->setValue_forProperty(OBValue(RVWPPadding::zero()), 146);
    style->setValue_forProperty(OBValue(int64_t(0)), 149);
    return style;
}

void RVWPColumnStyle::obRegister(OBRegistry& r) {
    r.def<RVWPColumnStyle, RVSStyle>("RVWPColumnStyle")
        .classMethod("defaultStyleWithContext:", &RVWPColumnStyle::defaultStyleWithContext);
}
