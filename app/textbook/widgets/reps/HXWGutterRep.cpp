/*
 * Makes a gutter item pressable and picks the content to show when it expands. After the
 * superclass's initializer has run, the rep asks the canvas controller for a press handler and, if
 * it gets one, builds a gesture handler to which the gesture methods forward. Questions about what
 * was pressed are answered from the gutter info and from the child rep that shows its stage info.
 * Classes, protocols and selectors of other objects are mostly looked up by name at run time, so
 * their spelling here has to match their registration.
 */
#include "app/textbook/widgets/reps/HXWGutterRep.h"

#include "app/textbook/widgets/HXWAnimationControllerByName.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWGutterInfo.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/reps/RVDRep+HXWPressableAdditions.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"

OB_REGISTERS(HXWGutterRep);

namespace {
// False for a null object and also for a class name that is not registered, so a missing class
// reads as "not of that kind".
bool isKindOfNamed(const OBObject* object, const char* className) {
    const OBClass* cls = obClassNamed(className);
    return object && cls && obIsKindOfClass(object, cls);
}

// The pop-up of an owner, when it is an info the expanded view can show.
OBObject* popUpInfoOf(OBObject* owner) {
    // Only the protocol is checked here. The answer may be null or some object that is not an
    // info, so a caller that needs an RVDInfo has to cast it.
    if (!owner || !obConformsToProtocol(owner, "RVWPopUpOwner")) return nullptr;
    return hxwAsk<OBObject*>(owner, "popUpInfo");
}

// True only for an RVDInfo that has a rep class; expandedContentDrawableToPresent relies on this
// for its static_cast.
bool repClassConformsToExpanded(OBObject* info) {
    auto* engineInfo = dynamic_cast<RVDInfo*>(info);
    OBClass* repClass = engineInfo ? engineInfo->repClass() : nullptr;
    const OBProtocol* expanded = obProtocolNamed("HXWExpandedRep");
    return repClass && expanded && repClass->conformsTo(expanded);
}
}  // namespace

// A plain function that is given self and the selector, not a member. The superclass's initializer
// runs first because the handler is looked up through canvas(), and the handler is made on the
// object that call returned, which is the one the caller gets.
Ref<OBObject> HXWGutterRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<RVDContainerRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXWGutterRep*>(made.get())) rep->makePressableHandler();
    return made;
}

HXWGutterRep::~HXWGutterRep() = default;

// If the controller offers no press handler, none is made here, and a rep without one refuses its
// gestures.
void HXWGutterRep::makePressableHandler() {
    OBObject* icc = canvas() ? canvas()->canvasController() : nullptr;
    if (OBObject* pressHandler = hxwAsk<OBObject*>(icc, "pressHandlerForPressableReps"))
        _pressableHandler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, pressHandler);
}

// Passing null drops the handler, after which the three gesture methods below answer false.
void HXWGutterRep::setPressableHandler(HXWPressableRepGestureTargetHandler* handler) {
    _pressableHandler = Ref<HXWPressableRepGestureTargetHandler>(handler);
}

// Null when the rep's info is of another class, so the callers check before use.
HXWGutterInfo* HXWGutterRep::gutterInfo() const { return dynamic_cast<HXWGutterInfo*>(info()); }

// Matches by identity among the direct children, not deeper ones. The early return keeps a null
// info from matching a child that has none.
RVDRep* HXWGutterRep::childRepForInfo(const OBObject* info) const {
    if (!info) return nullptr;
    for (const Ref<RVDRep>& child : childReps())
        if (child->info() == info) return child.get();
    return nullptr;
}

// Null for a gutter without a stage info, and also while no child rep shows it. The press,
// animation and pop-up methods below each allow for that.
RVDRep* HXWGutterRep::stageRep() const {
    const HXWGutterInfo* gutter = gutterInfo();
    return gutter ? childRepForInfo(gutter->stageInfo()) : nullptr;
}

bool HXWGutterRep::canHandleGesture_forChildRep(RVDGesture* gesture, OBObject* childRep) {
    return _pressableHandler && _pressableHandler->canHandleGesture_forChildRep(gesture, childRep);
}

bool HXWGutterRep::canHandleGesture(RVDGesture* gesture) {
    return _pressableHandler && _pressableHandler->canHandleGesture(gesture);
}

bool HXWGutterRep::handleGesture(RVDGesture* gesture) {
    return _pressableHandler && _pressableHandler->handleGesture(gesture);
}

// The layer of the stage alone is animated, so the background shape stays put during a press.
UXLayer* HXWGutterRep::pressableAnimationLayer() {
    RVDRep* stage = stageRep();
    return stage ? stage->layer() : nullptr;
}

OBObject* HXWGutterRep::infoForPressable() const {
    const HXWGutterInfo* gutter = gutterInfo();
    return gutter ? gutter->associatedInfo() : nullptr;
}

int64_t HXWGutterRep::pressableAction() { return hxwDefaultPressableAction(this); }

// A stage rep that does not allow the pop-up still lets the item show its associated info's pop-up.
bool HXWGutterRep::wantsPressAction() {
    // The stage's answer is asked for first. If it refuses, or there is no stage, only the
    // show-pop-up action gets a second chance, through the associated info; with any other action
    // the result is false.
    const int64_t action = hxwPressableAction(this);
    if (RVDRep* stage = stageRep(); stage && hxwAllowsAction(stage, action)) return true;
    return action == HXWPressableActionShowPopUp && popUpInfoOf(infoForPressable());
}

bool HXWGutterRep::shouldRecognizePressOnRep(OBObject* rep) {
    auto* engineRep = dynamic_cast<RVDRep*>(rep);
    const HXWGutterInfo* gutter = gutterInfo();
    // A rep without an info must be turned away before the comparison: if the gutter has no
    // background shape, null would equal null and the press would be accepted.
    if (!engineRep || !gutter || !engineRep->info()) return false;
    return engineRep->info() == gutter->stageInfo() || engineRep->info() == gutter->backgroundShape();
}

// Places the pop-up by the stage instead of the whole item, in root coordinates. Without a stage
// or its layout, the rep's own frame serves.
GFRect HXWGutterRep::frameForPopupInUnscaledCanvas() const {
    RVDRep* stage = stageRep();
    return stage && stage->layout() ? stage->layout()->frameInRoot() : frameInUnscaledCanvas();
}

// The layer pointer is turned into a bool: true when the destination has a target layer. The
// fade-out below uses the same answer, so the two go together.
bool HXWGutterRep::shouldAnimateTargetLayer(OBObject* destination) { return hxwAsk<UXLayer*>(destination, "targetLayer"); }
bool HXWGutterRep::shouldFadeOutAnimationLayer(OBObject* destination) { return shouldAnimateTargetLayer(destination); }

// Tries the most specific content first. For a drawables widget that is the stage's pop-up, then
// the expanded stage or the stage itself if its rep class can be shown expanded, and at last the
// widget. Other content gives its own pop-up if it has one, or else itself.
OBObject* HXWGutterRep::expandedContentDrawableToPresent() {
    HXWGutterInfo* gutter = gutterInfo();
    OBObject* expanded = gutter ? gutter->expandedDrawableToPresent() : nullptr;
    if (isKindOfNamed(expanded, "HXWDrawablesWidgetInfo")) {
        OBObject* stage = hxwAsk<OBObject*>(expanded, "stageDrawable");
        // A pop-up that is found ends the search: one that is not an RVDInfo gives null and does
        // not fall through to the widget.
        if (OBObject* popUp = popUpInfoOf(stage)) return dynamic_cast<RVDInfo*>(popUp) ? popUp : nullptr;
        OBObject* expandedStage = hxwAsk<OBObject*>(expanded, "expandedStageDrawable");
        // A widget with a stage but no expanded stage goes on with the stage, which must then pass
        // the same rep class check.
        OBObject* shown = expandedStage ? expandedStage : stage;
        if (repClassConformsToExpanded(shown)) {
            OBClass* repClass = static_cast<RVDInfo*>(shown)->repClass();
            static const OBSel allows = obSel("expandedAllowsPresentationInExpandedForInfo:isReflowablePresentation:");
            // The question goes to the rep class, not to a rep, since none need exist yet. A class
            // that does not implement it counts as agreeing; only an explicit false leads on to
            // the widget itself.
            if (!obRespondsToSelector(repClass, allows) || obSend<bool>(repClass, allows, expandedStage, false))
                return shown;
        }
        return expanded;
    }
    if (OBObject* popUp = popUpInfoOf(expanded)) return dynamic_cast<RVDInfo*>(popUp) ? popUp : nullptr;
    return expanded;
}

OBObject* HXWGutterRep::hostICC() const { return canvas() ? canvas()->canvasController() : nullptr; }

// Made on the first request and then kept, so later callers share one controller. If none could be
// made, the next call tries again.
OBObject* HXWGutterRep::animationController() {
    if (!_animationController) _animationController = hxwMakeAnimationController(static_cast<OBObject*>(this));
    return _animationController.get();
}

void HXWGutterRep::obRegister(OBRegistry& r) {
    using C = HXWGutterRep;
    // The initializer is registered with function because it takes self and the selector as
    // arguments, while the exposed entries are members. The protocols listed here are what a
    // conformance check by name finds, so dropping one changes how others treat this rep even if
    // its methods stay.
    r.def<C, RVDContainerRep>("HXWGutterRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWGutterRep())); })
        .adopts(HXWPressableRepProtocol)
        .adopts("HXWExpandableRep")
        .adopts("HXAnimationControllerObserver")
        .adopts("RVDGestureTarget")
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .exposed("canHandleGesture:forChildRep:", &C::canHandleGesture_forChildRep)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("expandableRep", &C::expandableRep)
        .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
        .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
        .exposed("infoForPressable", &C::infoForPressable)
        .exposed("pressableAction", &C::pressableAction)
        .exposed("wantsPressAnimation", &C::wantsPressAnimation)
        .exposed("wantsPressAction", &C::wantsPressAction)
        .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
        .exposed("shouldHitTestChildImageRep:", &C::shouldHitTestChildImageRep)
        .exposed("frameForPopupInUnscaledCanvas", &C::frameForPopupInUnscaledCanvas)
        .exposed("handlingPress", &C::handlingPress)
        .exposed("setHandlingPress:", &C::setHandlingPress)
        .exposed("pressableHandler", &C::pressableHandler)
        .exposed("setPressableHandler:", &C::setPressableHandler)
        .exposed("shouldAnimateTargetLayer:", &C::shouldAnimateTargetLayer)
        .exposed("shouldFadeOutAnimationLayer:", &C::shouldFadeOutAnimationLayer)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("shadowAnimationLayer", &C::shadowAnimationLayer)
        .exposed("freeTransform", &C::freeTransform)
        .exposed("shouldFadeInTargetLayer:", &C::shouldFadeInTargetLayer)
        .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
        .exposed("hostICC", &C::hostICC)
        .exposed("animationController", &C::animationController)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent);
}
