/*
 * Gives a textbook canvas the widget host it asks to expand widgets and show pop-ups, and keeps a
 * record of those requests to print as one JSON line. makeWidgetHostForCanvasOwner has to come
 * before setWidgetHostCanvasController, which makes the presenter from the controller and the
 * owner's document root; until then an expand is recorded but not presented. The classes are
 * registered with the runtime by name, and each function that makes or looks one up registers them
 * first. The record belongs to the process, so several hosts would share it.
 */
#include "tools/ux-render/ux-render-widget-actions.h"
#include "tools/ux-render/ux-render-expanded.h"
#include "tools/ux-render/ux-render-widget-popup.h"

#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "app/textbook/widgets/HXWFreeTransformableRepHandler.h"
#include "app/textbook/widgets/HXWWidgetHost.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"
#include "app/textbook/widgets/reps/HXContainerRep.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVADocumentRoot.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Action {
    int64_t widget;
    std::string action;
};

// hostMade separates a run without a host, which prints nothing, from one where no widget asked
// for anything, which prints an empty list.
struct Recorded {
    bool hostMade = false;
    std::vector<Action> actions;
};
// The object is never deleted, so the destruction of statics at exit cannot take it away before it
// is read.
Recorded& recorded() {
    static Recorded* r = new Recorded();  // read at exit by the tool's last step
    return *r;
}

// The place of the rep's top-level info in its canvas's infos; -1 off the canvas.
int64_t widgetIndexOfRep(OBObject* object) {
    // Climbs from the rep to its topmost parent, so a rep nested in the canvas's third info gives
    // 2. Null, an object that is not a rep and a canvas without an interactive controller all end
    // as -1.
    auto* rep = dynamic_cast<RVDRep*>(object);
    while (rep && rep->parentRep()) rep = rep->parentRep();
    auto* icc = rep && rep->canvas() ? dynamic_cast<RVDInteractiveCanvasController*>(rep->canvas()->canvasController()) : nullptr;
    if (!icc) return -1;
    const std::vector<Ref<RVDInfo>>& infos = icc->infosToDisplay();
    // Infos are matched by identity, not by content, so two equal widgets keep different places.
    auto it = std::find_if(infos.begin(), infos.end(), [&](const Ref<RVDInfo>& info) { return info.get() == rep->info(); });
    return it == infos.end() ? -1 : int64_t(it - infos.begin());
}

// The tool's widget host: it records, and asks its owner everything else the canvas wants of its delegate. It is
// the pinch's handler too, as the document view is: a widget pinched open past the threshold asks to expand.
class UXRenderWidgetHost : public OBObject, public HXWWidgetHost, public HXWFreeTransformableRepHandler {
public:
    // The host keeps its owner alive but not the controller, which has to be locked at each use
    // and may be gone.
    Ref<OBObject> owner;
    Weak<RVDInteractiveCanvasController> icc;
    Ref<HXWFreeTransformController> ftc = HXWFreeTransformController::make();
    // Null until setWidgetHostCanvasController has run, so each use tests it first.
    Ref<UXRenderExpandedHost> expanded;  // presents as the document view will (the seam until it is the host)
    // Recorded before it is presented, so the request counts even when there is no presenter.
    void presentRepExpanded(OBObject* rep) override {
        recorded().actions.push_back({widgetIndexOfRep(rep), "expand"});
        if (expanded) expanded->presentRep(rep, nullptr);
    }
    bool repIsPresentedExpanded(OBObject* rep) override { return expanded && expanded->isPresenting(rep); }
    void presentPopoverForPopUpInfo_withFrame_inLayer(OBObject* popUp, GFRect frame, OBObject* layer) override {
        // A pop-up is not looked up among the canvas's infos, so its entry always carries -1.
        recorded().actions.push_back({-1, "popUp"});
        presentWidgetPopUp(popUp, frame, layer, documentRoot(), this);
    }
    OBObject* freeTransformRepHandler() override { return this; }
    bool inFlowMode() override { return false; }
    GFSize widgetHostExpandedSize() override { return {0, 0}; }
    bool widgetHostingAllowInteractionOnPageForRep(OBObject*) override { return true; }
    bool widgetHostingAllowAutoplayForRep(OBObject*) override { return true; }
    bool widgetHostingShouldAllowNaturalHorizontalScrollForRep(OBObject*) override { return false; }
    // Asked by selector, so the owner needs to answer "documentRoot" but need not be of a C++ type
    // known here.
    RVADocumentRoot* documentRoot() { return obSend<RVADocumentRoot*>(owner.get(), OB_SEL("documentRoot")); }

    // The pinch's handler: the canvas view's layer hosts the reps; a pinch past the threshold completes to the
    // canvas layer's superlayer, as a widget opening full screen would.
    UXLayer* hostCanvasLayer() override {
        // The locked Ref keeps the controller alive while its view and layer are read. The result
        // is null once the controller is gone or while it has no view.
        Ref<RVDInteractiveCanvasController> c = icc.lock();
        return c && c->canvasView() ? c->canvasView()->canvasLayer() : nullptr;
    }
    HXWFreeTransformController* freeTransformController() override { return ftc.get(); }
    Ref<UXColor> curtainColorForFreeTransform() override { return UXColor::blackColor(); }
    // The superlayer's frame is the target of the opening animation, and GFRectNull says that
    // there is none.
    GFRect rectForCompletionAnimationWithRep(OBObject*) override {
        UXLayer* canvas = hostCanvasLayer();
        return canvas && canvas->superlayer() ? canvas->superlayer()->frame() : GFRectNull;
    }
    // A pinch goes through the presenter in steps: the rep is held when the pinch begins, then
    // presented at its end or dropped once the animation after a cancelled pinch is over.
    void freeTransformDidBeginWithRep_expandableRep(OBObject* rep, OBObject*) override {
        if (expanded) expanded->holdRep(rep);
    }
    void freeTransformDidEndWithRep_expandableRep_completionBlock(OBObject* rep, OBObject*, std::function<void()> done) override {
        recorded().actions.push_back({widgetIndexOfRep(rep), "expand"});
        // The completion block must be taken care of on both paths: the presenter receives it, or
        // it runs here at once. It is tested first because calling an empty std::function throws.
        if (expanded) expanded->presentHeld(rep, std::move(done));
        else if (done) done();
    }
    // Nothing is released yet: the presenter keeps the held rep until the call below, which comes
    // after the animation.
    void freeTransformDidCancelWithRep_expandableRep(OBObject*, OBObject*) override {}
    void freeTransformPostAnimationDidCancelWithRep_expandableRep(OBObject*, OBObject*) override {
        if (expanded) expanded->dropHeld();
    }

    // Registers the class under its name and exposes its methods by selector, which is how callers
    // that know only an OBObject reach them. "documentRoot" is exposed too, so the host answers
    // the same question it puts to its owner.
    static void obRegister(OBRegistry& r) {
        using C = UXRenderWidgetHost;
        HXWAdoptWidgetHost(r.def<C, OBObject>("UXRenderWidgetHost"))
            .adopts(HXWFreeTransformableRepHandlerProtocol)
            .exposed("freeTransformPostAnimationDidCancelWithRep:expandableRep:",
                     &C::freeTransformPostAnimationDidCancelWithRep_expandableRep)
            .exposed("documentRoot", &C::documentRoot);
    }
};

// A widget that sinks under a finger and asks to be expanded: the press runs through the widget base's handler
// with the textbook canvas controller as press handler, as a widget's rep on a page does. On a shape or on the
// widget base's container rep.
template <class Base>
class UXRenderPressableRep : public Base, public HXWPressableRep, public RVDGestureTarget {
public:
    // A press is accepted on whichever rep is asked about; the argument plays no part.
    bool shouldRecognizePressOnRep(OBObject*) override { return true; }
    UXLayer* pressableAnimationLayer() override { return this->layer(); }
    UXLayer* pressableAnimationShadowLayer() override { return nullptr; }
    bool wantsPressAnimation() override { return true; }
    bool wantsPressAction() override { return true; }
    // This method and the others here without override belong to no C++ base. They are reached by
    // selector, so each works only as long as registerMembers exposes it.
    bool wantsRecoilAnimation() { return true; }
    GFRect pressableNaturalBounds() { return this->naturalBounds(); }  // a finger slid off it lets it go
    // The rep just stores this flag for its callers; nothing else in the class reads it.
    bool handlingPress() override { return _handling; }
    void setHandlingPress(bool pressing) override { _handling = pressing; }
    OBObject* expandedContentDrawableToPresent() { return this->info(); }
    // Null while the rep is on no canvas, and handler() then finds no press handler either.
    OBObject* hostICC() { return this->canvas() ? this->canvas()->canvasController() : nullptr; }
    OBObject* animationController() { return nullptr; }
    // Without a handler the gesture is declined, both here and in handleGesture.
    bool canHandleGesture(RVDGesture* gesture) override {
        HXWPressableRepGestureTargetHandler* h = handler();
        return h && h->canHandleGesture(gesture);
    }
    bool handleGesture(RVDGesture* gesture) override {
        HXWPressableRepGestureTargetHandler* h = handler();
        return h && h->handleGesture(gesture);
    }

    // The members of the class registered under its name at the call.
    static void registerMembers(OBClassBuilder<UXRenderPressableRep<Base>>&& builder) {
        using C = UXRenderPressableRep<Base>;
        // The runtime creates instances through this factory, so Base must be constructible
        // without arguments. The selector strings have to match what callers send, colons
        // included: a method that takes an argument ends in one.
        builder.factory([] { return Ref<OBObject>(adopt(new C())); })
            .adopts(HXWPressableRepProtocol)
            .adopts("HXWExpandableRep")
            .adopts("RVDGestureTarget")
            .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
            .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
            .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
            .exposed("wantsPressAnimation", &C::wantsPressAnimation)
            .exposed("wantsPressAction", &C::wantsPressAction)
            .exposed("wantsRecoilAnimation", &C::wantsRecoilAnimation)
            .exposed("pressableNaturalBounds", &C::pressableNaturalBounds)
            .exposed("handlingPress", &C::handlingPress)
            .exposed("setHandlingPress:", &C::setHandlingPress)
            .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
            .exposed("hostICC", &C::hostICC)
            .exposed("animationController", &C::animationController)
            .exposed("canHandleGesture:", &C::canHandleGesture)
            .exposed("handleGesture:", &C::handleGesture);
    }

private:
    // Made on first use, with the canvas controller's press handler; none on a canvas without one.
    HXWPressableRepGestureTargetHandler* handler() {
        // Only a handler that was made is kept. While there is no canvas or no press handler the
        // field stays null and the next call looks again, so a rep asked too early still gets its
        // handler later.
        if (!_handler) {
            OBObject* icc = hostICC();
            static const OBSel sel = obSel("pressHandlerForPressableReps");
            // Not every canvas controller offers a press handler, so the selector is tested before
            // it is sent.
            OBObject* pressHandler = icc && obRespondsToSelector(icc, sel) ? obSend<OBObject*>(icc, sel) : nullptr;
            if (pressHandler) _handler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, pressHandler);
        }
        return _handler.get();
    }
    Ref<HXWPressableRepGestureTargetHandler> _handler;
    bool _handling = false;
};

class UXRenderExpandableShapeInfo : public RVDShapeInfo {
public:
    UXRenderExpandableShapeInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVDShapeStyle> style,
                                Ref<RVDPathSource> pathSource)
        : RVDShapeInfo(context, std::move(geometry), std::move(style), std::move(pathSource)) {}
    // Found by name at the time of the call, so the rep class must be registered by then;
    // makeExpandableShapeInfo sees to that before it makes an info.
    OBClass* impl_repClass() { return obClassNamed("UXRenderExpandableWidgetRep"); }
    static void obRegister(OBRegistry& r) {
        // Binds the selector "repClass" to impl_repClass, so an info of this class gets the
        // pressable rep in place of the plain shape's.
        r.def<UXRenderExpandableShapeInfo, RVDShapeInfo>("UXRenderExpandableShapeInfo")
            .dispatched("repClass", &UXRenderExpandableShapeInfo::impl_repClass);
    }
};

void registerOnce() {
    // The initialiser of a static local runs once however many callers come, so no class name is
    // registered twice.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        UXRenderWidgetHost::obRegister(r);
        using WidgetRep = UXRenderPressableRep<RVDShapeRep>;
        using ContainerRep = UXRenderPressableRep<HXContainerRep>;
        // The one template gives two runtime classes, one for each base, and each needs a name of
        // its own.
        WidgetRep::registerMembers(r.def<WidgetRep, RVDShapeRep>("UXRenderExpandableWidgetRep"));
        ContainerRep::registerMembers(r.def<ContainerRep, HXContainerRep>("UXRenderExpandableContainerRep"));
        UXRenderExpandableShapeInfo::obRegister(r);
        return true;
    }();
    (void)once;
}

}  // namespace

Ref<OBObject> makeWidgetHostForCanvasOwner(Ref<OBObject> owner) {
    // Comes before the host is made, so its class and selectors are known to the runtime by the
    // time the canvas first calls it.
    registerOnce();
    Ref<UXRenderWidgetHost> host = adopt(new UXRenderWidgetHost());
    host->owner = std::move(owner);
    recorded().hostMade = true;
    return host;
}

// Null or an object that is not this host is ignored without a message.
void setWidgetHostCanvasController(OBObject* host, RVDInteractiveCanvasController* icc) {
    auto* h = dynamic_cast<UXRenderWidgetHost*>(host);
    if (!h) return;
    h->icc = Weak<RVDInteractiveCanvasController>(icc);
    // documentRoot() asks the owner, so the host must have been given one by now. A second call
    // replaces the presenter along with the controller.
    h->expanded = UXRenderExpandedHost::make(icc, h->documentRoot());
}

// The pressable rep built on the widget base's container; the one built on a shape is reached
// through makeExpandableShapeInfo.
OBClass* expandableWidgetRepClass() {
    registerOnce();
    return obClassNamed("UXRenderExpandableContainerRep");
}

Ref<RVDInfo> makeExpandableShapeInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVDShapeStyle> style,
                                     Ref<RVDPathSource> pathSource) {
    registerOnce();
    return adopt(new UXRenderExpandableShapeInfo(context, std::move(geometry), std::move(style), std::move(pathSource)));
}

void printWidgetActions(const OBValue& tree) {
    // A tree without a "gestures" key prints nothing, even if actions were recorded.
    if (!recorded().hostMade || !tree.isDictionary() || !tree.dictionary().contains("gestures")) return;
    OBArray actions;
    // Entries keep the order in which the requests came. After one expand of the canvas's first
    // widget the list holds a single entry, with widget 0 and action "expand".
    for (const Action& a : recorded().actions) {
        OBDictionary entry;
        entry.set("widget", OBValue(a.widget));
        entry.set("action", OBValue(a.action));
        actions.push_back(OBValue(std::move(entry)));
    }
    OBDictionary line;
    line.set("actions", OBValue(std::move(actions)));
    std::optional<OBData> json = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(std::move(line)), 0, nullptr);
    if (json) std::printf("%s\n", json->toString().c_str());
    // When standard output is a pipe or a file it is buffered in blocks, and flushing puts the
    // line out now, whatever way the process then ends.
    std::fflush(stdout);
}
