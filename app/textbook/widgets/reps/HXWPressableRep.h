#pragma once
// A widget's rep that sinks under a finger and then acts: the layers the press
// animation moves, whether it wants the animation and the action, and whether
// a press on one of its child reps counts. Reps adopt it in the runtime and
// answer by name; the optional questions are asked only of a rep that answers
// them. The action is carried out by a press handler (the textbook canvas
// controller), and a host may say which interaction mode a rep is in.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class UXLayer;

inline constexpr const char* HXWPressableRepProtocol = "HXWPressableRep";
inline constexpr const char* HXWPressableRepPressHandlerProtocol = "HXWPressableRepPressHandler";
inline constexpr const char* HXWInteractionModeHostingProtocol = "HXWInteractionModeHosting";
inline constexpr const char* HXWRepAdditionsProtocol = "HXWRepAdditions";

class HXWPressableRep {
public:
    virtual ~HXWPressableRep() = default;
    virtual bool shouldRecognizePressOnRep(OBObject* rep) = 0;  // "shouldRecognizePressOnRep:"
    virtual UXLayer* pressableAnimationLayer() = 0;             // "pressableAnimationLayer"
    virtual UXLayer* pressableAnimationShadowLayer() = 0;       // "pressableAnimationShadowLayer", or none
    virtual bool wantsPressAnimation() = 0;                     // "wantsPressAnimation"
    virtual bool wantsPressAction() = 0;                        // "wantsPressAction"
    virtual bool handlingPress() = 0;                           // "handlingPress"
    virtual void setHandlingPress(bool pressing) = 0;           // "setHandlingPress:"
    // Optional: "expandableRep", "pressableMoveToHitTestFront", "frameForPopupInUnscaledCanvas",
    // "pressableNaturalBounds", "pressableAction", "wantsRecoilAnimation".
};

class HXWPressableRepPressHandler {
public:
    virtual ~HXWPressableRepPressHandler() = default;
    virtual void pressableRepWasPressed_atPoint(OBObject* rep, GFPoint point) = 0;  // "pressableRepWasPressed:atPoint:"
};

// Modes: 0 on the page (nobody says otherwise), 1 in the expanded view.
class HXWInteractionModeHosting {
public:
    virtual ~HXWInteractionModeHosting() = default;
    virtual uint64_t widgetInteractionModeForRep(OBObject* rep) = 0;  // "widgetInteractionModeForRep:"
};

void hxwRegisterPressableProtocols(OBRegistry& r);
