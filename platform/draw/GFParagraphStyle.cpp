/*
 * Makes, copies, compares and registers paragraph styles. Copying and comparing both go through
 * the header's fieldsOf, so the two agree on which settings count.
 */
#include "GFParagraphStyle.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(GFParagraphStyle);

Ref<GFParagraphStyle> GFParagraphStyle::make() { return adopt(new GFParagraphStyle()); }

Ref<GFParagraphStyle> GFParagraphStyle::copy() const {
    Ref<GFParagraphStyle> style = make();
    // Both sides are tuples of references, so this one assignment writes through into the new
    // style's fields.
    fieldsOf(*style) = fieldsOf(*this);
    return style;
}

bool GFParagraphStyle::isEqual(const OBObject* other) const {
    auto* style = dynamic_cast<const GFParagraphStyle*>(other);
    return style && fieldsOf(*style) == fieldsOf(*this);
}

void GFParagraphStyle::obRegister(OBRegistry& r) {
    r.def<GFParagraphStyle, OBObject>("GFParagraphStyle")
        .property("lineSpacing", &GFParagraphStyle::lineSpacing, &GFParagraphStyle::setLineSpacing)
        .property("headIndent", &GFParagraphStyle::headIndent, &GFParagraphStyle::setHeadIndent)
        .property("firstLineHeadIndent", &GFParagraphStyle::firstLineHeadIndent,
                  &GFParagraphStyle::setFirstLineHeadIndent);
}
