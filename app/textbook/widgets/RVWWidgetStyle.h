#pragma once
// The style of the widget infos the importer makes (gallery, interactive image,
// review, slide show, web, 3-D scene): one property, 4622.

#include "platform/frameworks/rvreading/styles/RVSPropertySet.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

class RVWWidgetStyle : public RVSStyle {
    RVS_STYLE_CLASS(RVWWidgetStyle)

public:
    static constexpr int32_t kWidgetProperty = 4622;
    // "properties": one set, made on first use and kept.
    static RVSPropertySet* properties();
};
