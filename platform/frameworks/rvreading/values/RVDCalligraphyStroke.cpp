/*
 * Registers the calligraphy stroke as a kind of smart stroke, made from a name, a color and a
 * width.
 */
#include "RVDCalligraphyStroke.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVDCalligraphyStroke);

void RVDCalligraphyStroke::obRegister(OBRegistry& r) {
    r.def<RVDCalligraphyStroke, RVDSmartStroke>("RVDCalligraphyStroke").classMethod("strokeWithName:color:width:", &RVDCalligraphyStroke::strokeWithName_color_width);
}
