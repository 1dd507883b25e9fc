#pragma once
// A text box's style: a shape style that also takes the box's padding, columns
// and maximum lines, with the kind of preset it came from.

#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"

#include <string>

class RVWPShapeStyle : public RVDShapeStyle {
public:
    static Ref<RVWPShapeStyle> makeWithContext_name_overridePropertyMap_isVariation(
        RVPObjectContext* context, std::string name, const RVSPropertyMap* map, bool isVariation) {
        return makeStyle<RVWPShapeStyle>(context, std::move(name), map, isVariation);
    }
    uint32_t styleKind() const override { return RVSStyleKindTextShape; }
    const std::string& presetKind() const noexcept { return _presetKind; }
    void setPresetKind(std::string kind) { _presetKind = std::move(kind); }
    static void obRegister(OBRegistry&);

protected:
    friend class RVSStyle;
    explicit RVWPShapeStyle(RVPObjectContext* context) : RVDShapeStyle(context) {}
    Ref<RVSStyle> makeEmpty(RVPObjectContext* context) const override { return adopt(new RVWPShapeStyle(context)); }

private:
    std::string _presetKind = "text";
};
