/*
 * Packs edge insets into a boxed value and unpacks them again, with a type check before the read.
 */
#include "app/mediacore/configuration/OBValue+VXConfigurationExtensions.h"

#include "platform/core/OBBoxing.h"

OBValue valueWithUXEdgeInsets(GFEdgeInsets insets) { return obBox(insets); }

GFEdgeInsets uiEdgeInsetsValue(const OBValue& value) {
    // Bytes of another type must not be read as four doubles.
    if (value.typeEncoding() != OBStructEncoding<GFEdgeInsets>::value) return GFEdgeInsetsZero;
    return value.structAs<GFEdgeInsets>();
}
