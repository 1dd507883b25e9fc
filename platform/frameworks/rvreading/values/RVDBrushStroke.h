#pragma once
// A smart stroke laid as a brush or chalk texture along the path.

#include "platform/frameworks/rvreading/values/RVDSmartStroke.h"

class RVDBrushStroke : public RVDSmartStroke {
public:
    static Ref<RVDBrushStroke> strokeWithName_color_width(const std::string& name, RVUColor* color, double width) {
        return makeSmartStroke<RVDBrushStroke>(name, color, width);
    }
    static void obRegister(OBRegistry&);

private:
    friend class RVDSmartStroke;
    using RVDSmartStroke::RVDSmartStroke;
};
