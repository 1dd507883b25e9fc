#pragma once
// A smart stroke whose width follows the direction of the path, as a broad nib does.

#include "platform/frameworks/rvreading/values/RVDSmartStroke.h"

class RVDCalligraphyStroke : public RVDSmartStroke {
public:
    static Ref<RVDCalligraphyStroke> strokeWithName_color_width(const std::string& name, RVUColor* color, double width) {
        return makeSmartStroke<RVDCalligraphyStroke>(name, color, width);
    }
    static void obRegister(OBRegistry&);

private:
    friend class RVDSmartStroke;
    using RVDSmartStroke::RVDSmartStroke;
};
