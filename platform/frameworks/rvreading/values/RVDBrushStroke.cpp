/*
 * Registers the brush stroke as a kind of smart stroke that is made from a name, color and width.
 */
#include "RVDBrushStroke.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVDBrushStroke);

void RVDBrushStroke::obRegister(OBRegistry& r) {
    r.def<RVDBrushStroke, RVDSmartStroke>("RVDBrushStroke").classMethod("strokeWithName:color:width:", &RVDBrushStroke::strokeWithName_color_width);
}
