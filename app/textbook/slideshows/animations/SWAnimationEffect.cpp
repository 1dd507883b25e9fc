/*
 * Supplies the attribute helpers of the effect base class and publishes its class-level answers to
 * the runtime by message name. The helpers work on boxed dictionaries and hand back new values, so
 * no state passes between calls. The only instance state is the context pointer, set through the
 * init message.
 */
#include "app/textbook/slideshows/animations/SWAnimationEffect.h"

#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "platform/core/OBRegistry.h"

#include <string>

OB_REGISTERS(SWAnimationEffect);

OBValue SWAnimationEffect::defaultAttributes() {
    OBValue attributes = OBValue::dictionary({});
    attributes.mutableDictionary().set(std::string(SWBuildAttributesDuration), OBValue(1.0f));
    return attributes;
}

OBValue SWAnimationEffect::updateDirectionAttributeValue_andCustomTextDirectionValue_turnOffBounce_forAttributes(
    int64_t direction, uint64_t value, bool turnOffBounce, const OBValue& attributes) {
    // Works on a copy, so the caller's attributes stay as given. A null or other non-dictionary
    // value starts from an empty dictionary.
    OBValue updated = attributes.isDictionary() ? attributes : OBValue::dictionary({});
    OBDictionary& d = updated.mutableDictionary();
    d.set(std::string(SWBuildAttributesDirection), OBValue(direction));
    // A delivery that is already there wins: given 1 it stays 1, given none it becomes 3.
    // Direction and delivery option are overwritten regardless.
    if (!d.contains(std::string(SWBuildCustomAttributesTextDelivery)))
        d.set(std::string(SWBuildCustomAttributesTextDelivery), OBValue(int64_t(3)));
    d.set(std::string(SWBuildCustomAttributesDeliveryOption), OBValue(value));
    // Writes false or nothing. Without the flag an existing bounce value is kept and a missing key
    // stays missing.
    if (turnOffBounce) d.set(std::string(SWBuildCustomAttributesBounce), OBValue(false));
    return updated;
}

OBObject* SWAnimationEffect::initWithAnimationContextExposed(OBObject* context) {
    // An object of another class casts to null, so the effect then holds a null context.
    initWithAnimationContext(dynamic_cast<SWAnimationContext*>(context));
    return this;
}

void SWAnimationEffect::obRegister(OBRegistry& r) {
    using E = SWAnimationEffect;
    // The pointers name this class's own static functions, which are not virtual. An effect
    // therefore has to register its own class method under the same name to change an answer.
    r.def<E, OBObject>("SWAnimationEffect")
        .adopts(SWAnimationPluginProtocolName)
        .ivar("mAnimationContext", &E::mAnimationContext)
        .exposed("initWithAnimationContext:", &E::initWithAnimationContextExposed)
        .classMethod("animationName", &E::animationName)
        .classMethod("animationCategory", &E::animationCategory)
        .classMethod("animationFilter", &E::animationFilter)
        .classMethod("supportedTypes", &E::supportedTypes)
        .classMethod("localizedMenuString:", &E::localizedMenuString)
        .classMethod("directionType", &E::directionType)
        .classMethod("fillLocalizedDirectionMenu:forType:", &E::fillLocalizedDirectionMenu_forType)
        .classMethod("defaultAttributes", &E::defaultAttributes)
        .classMethod("thumbnailImageNameForType:", &E::thumbnailImageNameForType)
        .classMethod("updateDirectionAttributeValue:andCustomTextDirectionValue:turnOffBounce:forAttributes:",
                     &E::updateDirectionAttributeValue_andCustomTextDirectionValue_turnOffBounce_forAttributes);
}
