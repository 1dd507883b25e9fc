/*
 * Adds a preset kind to the shared style, set when the style is made and carried along when it is
 * copied.
 */
#include "RVDMediaStyle.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDMediaStyle);

Ref<RVDMediaStyle> RVDMediaStyle::makeWithContext_name_presetKind(RVPObjectContext* context, std::string name,
                                                                  const std::string& presetKind) {
    Ref<RVDMediaStyle> style = makeStyle<RVDMediaStyle>(context, std::move(name), nullptr, false);
    // Any other kind still yields a style, with its kind left empty; the match is exact, so
    // "Image" does not count.
    if (presetKind == "image" || presetKind == "movie" || presetKind == "audio") style->_presetKind = presetKind;
    return style;
}

Ref<OBObject> RVDMediaStyle::copyWithContext(RVPObjectContext* context) const {
    Ref<OBObject> copy = RVSStyle::copyWithContext(context);
    // The base copy comes back as a plain object, so the cast is needed to reach the kind. Without
    // this step copies would lose it.
    if (auto* style = dynamic_cast<RVDMediaStyle*>(copy.get())) style->_presetKind = _presetKind;
    return copy;
}

void RVDMediaStyle::obRegister(OBRegistry& r) {
    r.def<RVDMediaStyle, RVSStyle>("RVDMediaStyle")
        .classMethod("initWithContext:name:presetKind:", &RVDMediaStyle::makeWithContext_name_presetKind)
        .exposed("presetKind", &RVDMediaStyle::presetKind);
}
