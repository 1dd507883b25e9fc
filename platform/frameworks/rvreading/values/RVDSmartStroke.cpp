#include "RVDSmartStroke.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>

OB_REGISTERS(RVDSmartStroke);

bool RVDSmartStroke::isValidStrokeName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxNameLength && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    });
}

Ref<RVDSmartStroke> RVDSmartStroke::strokeWithName_color_width(const std::string& name, RVUColor* color, double width) {
    return makeSmartStroke<RVDSmartStroke>(name, color, width);
}

void RVDSmartStroke::obRegister(OBRegistry& r) {
    r.def<RVDSmartStroke, RVDStroke>("RVDSmartStroke")
        .classMethod("strokeWithName:color:width:", &RVDSmartStroke::strokeWithName_color_width)
        .exposed("strokeName", &RVDSmartStroke::strokeName);
}
