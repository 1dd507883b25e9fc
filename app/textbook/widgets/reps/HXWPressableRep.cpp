/*
 * Declares to the runtime which selectors, with which signatures, a pressable rep, its press
 * handler and an interaction mode host answer.
 */
#include "app/textbook/widgets/reps/HXWPressableRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS_FN(hxwRegisterPressableProtocols);

void hxwRegisterPressableProtocols(OBRegistry& r) {
    // The gesture handler sends these by name, so a selector or signature changed here has to
    // change there too. The optional ones need a check or a default at the caller.
    r.protocol(HXWPressableRepProtocol)
        .required<bool(OBObject*)>("shouldRecognizePressOnRep:")
        .required<UXLayer*()>("pressableAnimationLayer")
        .required<UXLayer*()>("pressableAnimationShadowLayer")
        .required<bool()>("wantsPressAnimation")
        .required<bool()>("wantsPressAction")
        .required<bool()>("handlingPress")
        .required<void(bool)>("setHandlingPress:")
        .optional<OBObject*()>("expandableRep")
        .optional<bool()>("pressableMoveToHitTestFront")
        .optional<GFRect()>("frameForPopupInUnscaledCanvas")
        .optional<GFRect()>("pressableNaturalBounds")
        .optional<int64_t()>("pressableAction")
        .optional<bool()>("wantsRecoilAnimation");
    // The arguments are the pressed rep and the press point.
    r.protocol(HXWPressableRepPressHandlerProtocol).required<void(OBObject*, GFPoint)>("pressableRepWasPressed:atPoint:");
    r.protocol(HXWInteractionModeHostingProtocol).required<uint64_t(OBObject*)>("widgetInteractionModeForRep:");
    r.protocol(HXWRepAdditionsProtocol).optional<void()>("widgetInteractionModeChanged");
}
