/*
 * Supplies the content of a pop-over from a pop-up info object, by owning a scrollable canvas
 * controller and acting as its delegate. Initialisation stores the collaborators, creates the
 * controller, then sizes its view from the frame settings that the info object returns. Settings
 * are read through selectors looked up at run time, so an absent object or selector yields an
 * empty value, and sizes and insets are clamped before use. Pop-over calls are forwarded to the
 * controller while it exists; teardown releases it, after which those calls return null, zero or
 * do nothing.
 */
#include "HXWPopUpContentProvider.h"

#include "app/textbook/widgets/RVWPopoverTheme.h"
#include "app/textbook/widgets/canvas/HXWScrollableCanvasController.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

#include <cmath>

OB_REGISTERS(HXWPopUpContentProvider);

namespace {

// NaN, infinities and negatives all become 0, so later layout arithmetic starts from finite
// values: -3 gives 0, 7.5 stays 7.5.
double nonNegative(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
GFSize nonNegative(GFSize s) { return {nonNegative(s.width), nonNegative(s.height)}; }
GFEdgeInsets nonNegative(GFEdgeInsets in) {
    return {nonNegative(in.top), nonNegative(in.left), nonNegative(in.bottom), nonNegative(in.right)};
}

// Asks an object for a value by selector name. A null object, or one that doesn't respond, gives a
// value-initialised R, such as a null pointer or an empty vector, so callers need no check of
// their own before asking. R must match what the selector really returns, since the send is typed
// by R alone.
template <class R>
R askSettings(OBObject* settings, const char* selector) {
    const OBSel sel = obSel(selector);
    return settings && obRespondsToSelector(settings, sel) ? obSend<R>(settings, sel) : R{};
}

}  // namespace

Ref<HXWPopUpContentProvider>
HXWPopUpContentProvider::makeWithPopUpInfo_scale_documentRoot_scrollableCanvasHost_bookNavigator_documentNavigator(
    OBObject* popUpInfo, double scale, OBObject* documentRoot, OBObject* scrollableCanvasHost, OBObject* bookNavigator,
    OBObject* documentNavigator) {
    // The object is adopted before initialisation, so a reference already owns it when init hands
    // out this as the delegate.
    Ref<HXWPopUpContentProvider> p = adopt(new HXWPopUpContentProvider());
    p->initWithPopUpInfo_scale_documentRoot_scrollableCanvasHost_bookNavigator_documentNavigator(
        popUpInfo, scale, documentRoot, scrollableCanvasHost, bookNavigator, documentNavigator);
    return p;
}

void HXWPopUpContentProvider::initWithPopUpInfo_scale_documentRoot_scrollableCanvasHost_bookNavigator_documentNavigator(
    OBObject* popUpInfo, double scale, OBObject* documentRoot, OBObject* scrollableCanvasHost, OBObject* bookNavigator,
    OBObject* documentNavigator) {
    // The controller doubles as the "already initialised" mark: a second call leaves every field
    // as it was. An object made by the registry's factory has no controller until this method is
    // called.
    if (_scrollableCanvasController) return;  // made once
    // The pop-up info and document navigator are held strongly. The document root, canvas host and
    // book navigator are held weakly, so this object doesn't keep them alive and they may be gone
    // by the time they are used.
    _popupInfo = Ref<OBObject>(popUpInfo);
    // A negative or non-finite scale is stored as 0, which makes the canvas frame computed from it
    // empty.
    _scale = nonNegative(scale);
    _documentRoot = Weak<OBObject>(documentRoot);
    _scrollableCanvasHost = Weak<OBObject>(scrollableCanvasHost);
    _bookNavigator = Weak<OBObject>(bookNavigator);
    _documentNavigator = Ref<OBObject>(documentNavigator);
    _scrollableCanvasController = HXWScrollableCanvasController::makeWithDocumentRoot(documentRoot);
    // Set before the update below, so the delegate is in place when the view is created.
    _scrollableCanvasController->setDelegate(this);
    p_updateWithSettings(frameViewSettings());
}

// Covers owners that never called teardown themselves; after an explicit call this one finds no
// controller and returns.
HXWPopUpContentProvider::~HXWPopUpContentProvider() { teardown(); }

OBObject* HXWPopUpContentProvider::frameViewSettings() const {
    // Fetched afresh on each call rather than cached, so the size, inset and info queries follow
    // whatever the info object currently returns.
    return askSettings<OBObject*>(_popupInfo.get(), "frameViewSettings");
}

GFSize HXWPopUpContentProvider::frameViewSize() const { return nonNegative(askSettings<GFSize>(frameViewSettings(), "frameViewSize")); }

GFSize HXWPopUpContentProvider::frameCanvasSize() const {
    return nonNegative(askSettings<GFSize>(frameViewSettings(), "frameCanvasSize"));
}

GFEdgeInsets HXWPopUpContentProvider::frameCanvasContentInsets() const {
    return nonNegative(askSettings<GFEdgeInsets>(frameViewSettings(), "frameCanvasContentInsets"));
}

// Multiplies each edge by the stored scale: a top inset of 10 at scale 1.5 becomes 15. The input
// isn't clamped here.
GFEdgeInsets HXWPopUpContentProvider::p_scaledEdgeInsets(GFEdgeInsets in) const {
    return {in.top * _scale, in.left * _scale, in.bottom * _scale, in.right * _scale};
}

// Lays out the canvas from the given settings. The view must exist before its scroll view and main
// view can be fetched, and the main view must have its final frame before the scroll view is
// placed inside its bounds.
void HXWPopUpContentProvider::p_updateWithSettings(OBObject* settings) {
    HXWScrollableCanvasController* canvas = _scrollableCanvasController.get();
    if (!canvas) return;
    // A provisional frame and scale, used only to get the view made; setFrame_scale below replaces
    // both.
    canvas->createViewIfNeededWithFrame_viewScale({{0, 0}, {100, 100}}, 1);
    RVDScrollView* scroll = canvas->scrollView();
    static const OBSel passOn = obSel("setMayPassScrollEventsToNextResponder:");
    // The selector is optional on the scroll view, hence the check before sending.
    if (scroll && obRespondsToSelector(scroll, passOn)) obSend<void>(scroll, passOn, false);
    UXView* main = canvas->mainView();
    if (!main) return;
    const GFSize size = nonNegative(askSettings<GFSize>(settings, "frameViewSize"));
    // The size is scaled here, with the origin kept at zero: 320 by 240 at scale 1.5 gives a frame
    // of 480 by 360.
    canvas->setFrame_scale({{0, 0}, {size.width * _scale, size.height * _scale}}, _scale);
    if (!scroll) return;
    const GFEdgeInsets in = nonNegative(askSettings<GFEdgeInsets>(settings, "frameCanvasContentInsets"));
    const GFRect b = main->bounds();
    // Insets move the origin and shrink the size. Bounds of 300 by 200 at the origin, with left
    // 10, right 20, top 5 and bottom 15, give a frame at (10, 5) of 270 by 180. Insets larger than
    // the bounds give a zero extent, not a negative one.
    scroll->setFrame({{b.origin.x + in.left, b.origin.y + in.top},
                      {std::max(0.0, b.size.width - in.left - in.right), std::max(0.0, b.size.height - in.top - in.bottom)}});
    // The right value goes negative once the content inset exceeds 2: an inset of 10 gives -8,
    // which pushes the indicator outwards into the margin beside the scroll view.
    scroll->setScrollIndicatorInsets({4, 0, 0, 2 - in.right});
}

// The pop-over's content.

void HXWPopUpContentProvider::teardown() {
    if (!_scrollableCanvasController) return;
    // Moving the controller into a local empties the member first, so a call that comes back in
    // during teardown sees no controller and a nested teardown returns at once. The local
    // reference keeps the controller alive until the last step.
    Ref<HXWScrollableCanvasController> canvas = std::move(_scrollableCanvasController);
    canvas->teardownController();
    canvas->teardownView();
    // Cleared last, so the delegate stays reachable during both teardown calls, and a controller
    // still held elsewhere no longer points at this object.
    canvas->setDelegate(nullptr);
}

UXView* HXWPopUpContentProvider::popoverContentView() {
    return _scrollableCanvasController ? _scrollableCanvasController->mainView() : nullptr;
}

// Asked of the pop-up info itself, not of its frame settings; null when it offers no theme.
RVWPopoverTheme* HXWPopUpContentProvider::popoverTheme() { return askSettings<RVWPopoverTheme*>(_popupInfo.get(), "popoverTheme"); }

OBObject* HXWPopUpContentProvider::popoverContentController() { return _scrollableCanvasController.get(); }

void HXWPopUpContentProvider::displayModeDidChange(int64_t mode) {
    if (_scrollableCanvasController) _scrollableCanvasController->displayModeDidChange(mode);
}

GFSize HXWPopUpContentProvider::unscaledContentSizeForFillScreen() {
    return _scrollableCanvasController ? _scrollableCanvasController->unscaledContentSizeForFillScreen() : GFSizeZero;
}

void HXWPopUpContentProvider::disableCanvasInteraction() {
    if (_scrollableCanvasController) _scrollableCanvasController->disableCanvasInteraction();
}

// The scrollable canvas's questions.

std::vector<Ref<RVDInfo>> HXWPopUpContentProvider::scrollableCanvasController_infosToDisplayForViewport(OBObject*, GFRect) {
    // The viewport is ignored: the full list is returned whatever part is visible, and an empty
    // one when there are no settings.
    return askSettings<std::vector<Ref<RVDInfo>>>(frameViewSettings(), "frameCanvasInfos");
}

bool HXWPopUpContentProvider::scrollableCanvasController_allowsHyperlinkWithGesture_forRep(OBObject*, OBObject* gesture, OBObject*) {
    // The cast gives null for a null gesture or one of another class, and both are refused. Of
    // real gestures, only the immediate single tap may follow a hyperlink.
    auto* g = dynamic_cast<RVDGesture*>(gesture);
    return g && g->gestureKind() == RVWPImmediateSingleTap;
}

Ref<OBObject> HXWPopUpContentProvider::scrollableCanvasController_actionForHyperlink_inRep_gesture(OBObject*, OBObject* field,
                                                                                                  OBObject* rep, OBObject* gesture) {
    static const OBSel sel = obSel("actionForHyperlink:inRep:gesture:");
    // The host is held weakly, so it is fetched at the time of the call. With no host, or one
    // lacking the selector, the result is null and no action is supplied.
    OBObject* host = scrollableCanvasHost();
    return host && obRespondsToSelector(host, sel) ? obSend<Ref<OBObject>>(host, sel, field, rep, gesture) : nullptr;
}

void HXWPopUpContentProvider::obRegister(OBRegistry& r) {
    using C = HXWPopUpContentProvider;
    // Makes the class and its methods reachable by name. Each string must match the selector that
    // callers send, with one colon per argument in the order of the C++ parameters; renaming a
    // method here leaves string-based callers unable to find it.
    r.def<C, OBObject>("HXWPopUpContentProvider")
        // Made by name by the document view, which this folder builds on.
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .exposed("initWithPopUpInfo:scale:documentRoot:scrollableCanvasHost:bookNavigator:documentNavigator:",
                 &C::initWithPopUpInfo_scale_documentRoot_scrollableCanvasHost_bookNavigator_documentNavigator)
        .adopts("RVWPopoverControllerContentProvider")
        .adopts("RVWPopoverControllerDisplayDelegate")
        .adopts(HXWScrollableCanvasControllerDelegateProtocol)
        .exposed("scrollableCanvasController", &C::scrollableCanvasController)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("bookNavigator", &C::bookNavigator)
        .exposed("documentNavigator", &C::documentNavigator)
        .exposed("p_scaledEdgeInsets:", &C::p_scaledEdgeInsets)
        .exposed("p_updateWithSettings:", &C::p_updateWithSettings)
        .exposed("teardown", &C::teardown)
        .exposed("popupInfo", &C::popupInfo)
        .exposed("popoverContentView", &C::popoverContentView)
        .exposed("popoverTheme", &C::popoverTheme)
        .exposed("popoverContentController", &C::popoverContentController)
        .exposed("scale", &C::scale)
        .exposed("displayModeDidChange:", &C::displayModeDidChange)
        .exposed("unscaledContentSizeForFillScreen", &C::unscaledContentSizeForFillScreen)
        .exposed("disableCanvasInteraction", &C::disableCanvasInteraction)
        .exposed("sizeOfCanvasForScrollableCanvasController:", &C::sizeOfCanvasForScrollableCanvasController)
        .exposed("infosChangeForViewportChangeInScrollableCanvasController:", &C::infosChangeForViewportChangeInScrollableCanvasController)
        .exposed("scrollableCanvasController:infosToDisplayForViewport:", &C::scrollableCanvasController_infosToDisplayForViewport)
        .exposed("contentInsetsForScrollableCanvasController:", &C::contentInsetsForScrollableCanvasController)
        .exposed("scrollableCanvasController:geometryProviderForLayout:", &C::scrollableCanvasController_geometryProviderForLayout)
        .exposed("scrollableCanvasController:expandBoundsForHitTesting:", &C::scrollableCanvasController_expandBoundsForHitTesting)
        .exposed("scrollableCanvasController:primaryTargetForGesture:", &C::scrollableCanvasController_primaryTargetForGesture)
        .exposed("scrollableCanvasHost", &C::scrollableCanvasHost)
        .exposed("strokeLayerForScrollableCanvasController:", &C::strokeLayerForScrollableCanvasController)
        .exposed("maskLayerForScrollableCanvasController:", &C::maskLayerForScrollableCanvasController)
        .exposed("scrollableCanvasController:allowsEditMenuForRep:", &C::scrollableCanvasController_allowsEditMenuForRep)
        .exposed("scrollableCanvasController:shouldBeginEditingHXWPRep:withGesture:",
                 &C::scrollableCanvasController_shouldBeginEditingHXWPRep_withGesture)
        .exposed("scrollableCanvasController:allowsHyperlinkWithGesture:forRep:",
                 &C::scrollableCanvasController_allowsHyperlinkWithGesture_forRep)
        .exposed("contentsScaleForScrollableCanvasController:", &C::contentsScaleForScrollableCanvasController)
        .exposed("deferViewCreationForScrollableCanvasController:", &C::deferViewCreationForScrollableCanvasController)
        .exposed("allowSelectionPopover", &C::allowSelectionPopover)
        .exposed("scrollableCanvasController:actionForHyperlink:inRep:gesture:",
                 &C::scrollableCanvasController_actionForHyperlink_inRep_gesture)
        .exposed("bookNavigatorForScrollableCanvasController:", &C::bookNavigatorForScrollableCanvasController)
        .exposed("documentNavigatorForScrollableCanvasController:", &C::documentNavigatorForScrollableCanvasController)
        .exposed("scrollableCanvasControllerUseOverlayScrollerOnly:", &C::scrollableCanvasControllerUseOverlayScrollerOnly)
        .exposed("scrollViewContentInsetForScrollableCanvasController:", &C::scrollViewContentInsetForScrollableCanvasController);
}
