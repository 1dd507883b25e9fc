#pragma once
// The rep of a gutter item: a press on its stage or background (not its title)
// sinks the stage and then acts on the associated info: its pop-up, pointing
// at the thumbnail, or the drawable to present expanded.

#include "app/textbook/widgets/HXWExpandableRep.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"

#include "platform/draw/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

class HXWGutterInfo;
class HXWPressableRepGestureTargetHandler;

class HXWGutterRep : public RVDContainerRep, public HXWPressableRep, public HXWExpandableRep, public RVDGestureTarget {
public:
    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    ~HXWGutterRep() override;

    HXWGutterInfo* gutterInfo() const;
    RVDRep* stageRep() const;

    // Gestures: the pressable handler's answers.
    bool canHandleGesture_forChildRep(RVDGesture* gesture, OBObject* childRep);  // "canHandleGesture:forChildRep:"
    bool canHandleGesture(RVDGesture* gesture) override;                        // "canHandleGesture:"
    bool handleGesture(RVDGesture* gesture) override;                           // "handleGesture:"

    // HXWPressableRep.
    OBObject* expandableRep() { return this; }     // "expandableRep"
    UXLayer* pressableAnimationLayer() override;   // the stage rep's layer
    UXLayer* pressableAnimationShadowLayer() override { return nullptr; }
    OBObject* infoForPressable() const;            // "infoForPressable": the associated info
    int64_t pressableAction();                     // "pressableAction": the engine rep's default
    bool wantsPressAnimation() override { return wantsPressAction(); }
    bool wantsPressAction() override;
    bool shouldRecognizePressOnRep(OBObject* rep) override;  // the stage or the background
    bool shouldHitTestChildImageRep(OBObject*) const { return true; }
    GFRect frameForPopupInUnscaledCanvas() const;  // "frameForPopupInUnscaledCanvas": the stage's, in the root
    bool handlingPress() override { return _handlingPress; }
    void setHandlingPress(bool pressing) override { _handlingPress = pressing; }
    HXWPressableRepGestureTargetHandler* pressableHandler() const { return _pressableHandler.get(); }
    void setPressableHandler(HXWPressableRepGestureTargetHandler* handler);

    // Animation source and destination.
    bool shouldAnimateTargetLayer(OBObject* destination);     // "shouldAnimateTargetLayer:"
    bool shouldFadeOutAnimationLayer(OBObject* destination);  // "shouldFadeOutAnimationLayer:"
    UXLayer* animationLayer() { return pressableAnimationLayer(); }
    UXLayer* targetLayer() { return pressableAnimationLayer(); }
    UXLayer* shadowAnimationLayer() { return nullptr; }
    GFAffineTransform freeTransform() const { return GFAffineTransformIdentity; }
    bool shouldFadeInTargetLayer(OBObject*) const { return true; }

    // HXWExpandableRep.
    OBObject* expandedContentDrawableToPresent() override;
    OBObject* hostICC() const override;
    OBObject* animationController() override;  // made on first use; dropped once it has presented
    void animationControllerDidPresent(OBObject*) { _animationController = nullptr; }

    static void obRegister(OBRegistry&);

private:
    HXWGutterRep() = default;
    void makePressableHandler();
    RVDRep* childRepForInfo(const OBObject* info) const;

    Ref<HXWPressableRepGestureTargetHandler> _pressableHandler;
    Ref<OBObject> _animationController;
    bool _handlingPress = false;
};
