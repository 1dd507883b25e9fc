#pragma once
// The base of every GL effect: keeps the animation context its renderer made (the renderer outlives the
// effect) and gives the neutral class-level answers that effects override with their own class methods.

#include "app/textbook/slideshows/animations/SWAnimationPlugin.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>

class OBRegistry;

class SWAnimationEffect : public OBObject, public virtual SWAnimationPlugin {
public:
    void initWithAnimationContext(SWAnimationContext* context) override { mAnimationContext = context; }
    SWAnimationContext* animationContext() const noexcept { return mAnimationContext; }

    static OBValue animationName() { return {}; }
    static int32_t animationCategory() { return 205; }
    static OBValue animationFilter() { return OBValue("Standard"); }
    static OBValue supportedTypes() { return {}; }
    static OBValue localizedMenuString(int32_t) { return {}; }
    static uint64_t directionType() { return 8; }
    static void fillLocalizedDirectionMenu_forType(OBObject*, int32_t) {}
    // SWBuildAttributesDuration 1.0.
    static OBValue defaultAttributes();
    static OBValue thumbnailImageNameForType(int32_t) { return {}; }
    // A new copy of the attributes with the direction, the text delivery (3 unless one is there), the delivery
    // option and, when asked, the bounce turned off.
    static OBValue updateDirectionAttributeValue_andCustomTextDirectionValue_turnOffBounce_forAttributes(
        int64_t direction, uint64_t value, bool turnOffBounce, const OBValue& attributes);

    static void obRegister(OBRegistry&);

protected:
    SWAnimationEffect() = default;

    SWAnimationContext* mAnimationContext = nullptr;

private:
    OBObject* initWithAnimationContextExposed(OBObject* context);
};
