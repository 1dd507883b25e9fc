#include "UXLabel.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXLabel);

void UXLabel::obRegister(OBRegistry& r) {
    r.def<UXLabel, UXView>("UXLabel")
        .property("text", &UXLabel::text, &UXLabel::setText)
        .property("font", &UXLabel::font, &UXLabel::setFont)
        .property("textColor", &UXLabel::textColor, &UXLabel::setTextColor)
        .property("textAlignment", &UXLabel::textAlignment, &UXLabel::setTextAlignment)
        .exposed("numberOfLines", &UXLabel::numberOfLines);
}
