/*
 * Registers the drawing context with the runtime, where the minimum scale factor can be read and
 * written but the actual one only read.
 */
#include "platform/ui/UXStringDrawingContext.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXStringDrawingContext);

void UXStringDrawingContext::obRegister(OBRegistry& r) {
    r.def<UXStringDrawingContext, OBObject>("UXStringDrawingContext")
        .property("minimumScaleFactor", &UXStringDrawingContext::minimumScaleFactor,
                  &UXStringDrawingContext::setMinimumScaleFactor)
        .property("actualScaleFactor", &UXStringDrawingContext::actualScaleFactor);
}
