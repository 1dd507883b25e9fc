#pragma once
// The style of an image, movie or sound on the canvas: a shape's graphic values
// (stroke, shadow, reflection, opacity) and the kind of preset it was made from.

#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

class RVDMediaStyle : public RVSStyle {
    RVS_STYLE_CLASS(RVDMediaStyle)

public:
    // "initWithContext:name:presetKind:": a kind other than "image", "movie" or "audio" is none.
    static Ref<RVDMediaStyle> makeWithContext_name_presetKind(RVPObjectContext* context, std::string name,
                                                               const std::string& presetKind);

    const std::string& presetKind() const noexcept { return _presetKind; }  // "presetKind"
    uint32_t styleKind() const override { return RVSStyleKindShape; }
    // The same as a style's copy, with the preset kind.
    Ref<OBObject> copyWithContext(RVPObjectContext* context) const override;

private:
    std::string _presetKind;
};
