// HXDocumentViewController: the canvas's smaller questions (navigators, bounds
// for hit testing and clipping, gestures outside the canvas, free transform
// clipping, the note editor), the widget layouts' questions and the theme's
// colours. The document navigator belongs to another part of the reader and is
// made by name: without it links and page-location jumps do nothing.

#include "HXDocumentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/textbook/documentview/HXMadeByName.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXApplicationSettings.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXScreen.h"

#include <cmath>

// Answers the canvas controller, the widget layouts and the book view mostly from live state: the
// loaded view, the scroll view, the theme and the document root. The pieces it keeps are the
// document navigator, the reflowable configuration, which is rebuilt when its inputs change, and a
// link resolver if one was given. Objects known only by name are sent messages by selector, after
// a check that they respond, so a receiver without the method is passed over. The registration at
// the end ties selector names to these methods, which is how callers holding a plain object reach
// them.
OB_REGISTERS_FN(obRegisterHXDocumentViewControllerAnswers);

namespace {

// An aspect fit of a size into a rectangle, centred.
GFRect fitSizeInRect(GFSize size, GFRect rect) {
    // The negated comparisons also catch NaN, which fails every ordering test. A size that is
    // empty, negative, infinite or NaN gives back the whole rectangle, so no division by zero
    // follows.
    if (!(size.width > 0) || !(size.height > 0) || !std::isfinite(size.width) || !std::isfinite(size.height)) return rect;
    // The smaller ratio wins, so the result never overflows either side. For example 1000 by 800
    // into 500 by 600 gives ratios 0.5 and 0.75; 0.5 is used and the result is 500 by 400, with
    // 100 left free above and below.
    const double scale = std::min(rect.size.width / size.width, rect.size.height / size.height);
    const GFSize fitted{size.width * scale, size.height * scale};
    return {{GFRectGetMidX(rect) - fitted.width / 2, GFRectGetMidY(rect) - fitted.height / 2}, fitted};
}

}  // namespace

// Built from the document root and the canvas controller, both passed as plain objects because the
// initializer is found by name. Going through the setter lets an earlier navigator go first and
// makes this controller the new one's delegate.
void HXDocumentViewController::p_makeDocumentNavigator() {
    setDocumentNavigator(hxMakeByName("HXDocumentNavigator", "initWithDocumentRoot:interactiveCanvasController:",
                                      static_cast<OBObject*>(hxDocumentRoot()),
                                      static_cast<OBObject*>(interactiveCanvasController())));
}

// The delegate is cleared before the reference is let go, because something else may still hold
// the navigator and would otherwise go on calling this controller.
void HXDocumentViewController::p_dropDocumentNavigator() {
    static const OBSel setDelegate = obSel("setDelegate:");
    if (_documentNavigator && obRespondsToSelector(_documentNavigator.get(), setDelegate))
        obSend<void>(_documentNavigator.get(), setDelegate, static_cast<OBObject*>(nullptr));
    _documentNavigator = nullptr;
}

// The old navigator is detached before the new one is stored and attached. The argument is held by
// value, so passing the navigator already in use is fine: it survives the drop, loses its delegate
// for a moment and gets it back.
void HXDocumentViewController::setDocumentNavigator(Ref<OBObject> navigator) {
    p_dropDocumentNavigator();
    _documentNavigator = std::move(navigator);
    static const OBSel setDelegate = obSel("setDelegate:");
    if (obRespondsToSelector(_documentNavigator.get(), setDelegate))
        obSend<void>(_documentNavigator.get(), setDelegate, static_cast<OBObject*>(this));
}

// Hit testing reaches the whole spread while pages are displaced at the zoomed-out scale.
GFRect HXDocumentViewController::interactiveCanvasController_expandBoundsForHitTesting(OBObject*, GFRect rect) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    RVDScrollView* scroll = canvasScrollView();
    // Without a canvas controller, scroll view or loaded view there is nothing to measure against,
    // so the canvas keeps its own rectangle.
    if (!icc || !scroll || !isViewLoaded()) return rect;
    const GFSize max = p_maxScrollViewSize();
    const GFRect frame = scroll->frame();
    // The largest scroll view size is centred on the scroll view's present frame. With a frame of
    // 400 by 600 at the origin and a maximum of 800 by 600, the rectangle starts at x -200, y 0
    // and reaches 200 past each side.
    GFRect m{{GFRectGetMidX(frame) - max.width / 2, GFRectGetMidY(frame) - max.height / 2}, max};
    const bool displaced = p_allowsPageDisplacement();
    // At the zoomed-out scale the area shrinks to the spread's own shape. Continuing the numbers
    // above, a spread of 800 by 400 fits at scale 1 and leaves 100 uncovered at top and bottom.
    // The scales are floating point values, so they are compared within a tolerance and not for
    // equality.
    if (displaced && std::fabs(currentViewScale() - zoomedOutViewScale()) < kScaleTolerance) m = fitSizeInRect(p_currentSpreadSize(), m);
    // The arithmetic above is in this controller's view coordinates, while the caller works in the
    // canvas view's, so the conversion has to come last.
    m = view()->convertRect_toView(m, icc->canvasView());
    // With displaced pages the computed area replaces the caller's rectangle, and may be smaller
    // than it. Otherwise the union is returned, which can only grow what the caller passed in.
    return displaced ? m : GFRectUnion(rect, m);
}

// Shares the tiling answer, so the area kept for clipping and the area tiled stay the same. A
// change to the tiling expansion changes this one too.
GFRect HXDocumentViewController::interactiveCanvasController_expandVisibleBoundsForClippingReps(OBObject* icc, GFRect rect) const {
    return interactiveCanvasController_expandVisibleBoundsForTiling(icc, rect);
}

UXView* HXDocumentViewController::visibleBoundsClipViewForInteractiveCanvasController(OBObject*) const { return viewIfLoaded(); }

// The cast gives null for a missing gesture or one of another class, and both are refused. Among
// canvas gestures only the free transform may start outside the canvas view.
bool HXDocumentViewController::allowTouchOutsideCanvasView_forGesture(OBObject*, OBObject* gesture) const {
    auto* g = dynamic_cast<RVDGesture*>(gesture);
    return g && g->gestureKind() == RVDFreeTransform;
}

// A free transform may carry the canvas past the scroll view; clipping comes back with its end.

void HXDocumentViewController::interactiveCanvasControllerFreeTransformWillBegin(OBObject*) {
    if (RVDScrollView* scroll = canvasScrollView()) scroll->setClipsToBounds(true);
}

void HXDocumentViewController::interactiveCanvasControllerFreeTransformDidEnd(OBObject*) {
    // The clipping update stands first in the condition because it must run at the end of every
    // free transform, whether or not pages can be displaced. Swapping the two tests would skip it
    // when displacement is off. The visible page information is refreshed only when both answer
    // true.
    if (p_updateScrollViewClipsToBounds() && p_allowsPageDisplacement()) p_updateVisibleInfos();
}

void HXDocumentViewController::interactiveCanvasControllerWillShowNoteEditor(OBObject*) {
    static const OBSel hide = obSel("hideToolbarAnimated:");
    // The true asks for an animated hide. The toolbar delegate can be an object of any class,
    // hence the check before the send.
    if (OBObject* toolbar = toolbarDelegate(); toolbar && obRespondsToSelector(toolbar, hide)) obSend<void>(toolbar, hide, true);
}

// The toolbar's button and the canvas's bookmark status are updated independently, so a missing or
// unresponsive toolbar doesn't hold back the canvas. The canvas is told not to animate.
void HXDocumentViewController::p_updateBookmarkAffordances() {
    static const OBSel button = obSel("updateBookmarkButton"), status = obSel("updateBookmarkStatusAnimated:");
    if (OBObject* toolbar = toolbarDelegate(); toolbar && obRespondsToSelector(toolbar, button)) obSend<void>(toolbar, button);
    if (OBObject* icc = interactiveCanvasController(); icc && obRespondsToSelector(icc, status)) obSend<void>(icc, status, false);
}

// Widget layouts.

OBObject* HXDocumentViewController::interactiveCanvasController_delegateConformingToProtocol_forLayout(OBObject*,
                                                                                                      std::string protocol,
                                                                                                      OBObject*) {
    // Both tests must pass: the name has to match exactly, and this class has to have adopted the
    // protocol at run time. A request for any other protocol gets null.
    return protocol == "HXWWidgetStackHosting" && obConformsToProtocol(this, protocol) ? this : nullptr;
}

// Each widget layout gets this controller as its delegate when it is registered. Its later
// questions about mode, bounds and compactness then arrive at the widgetLayout methods exposed at
// the end.
void HXDocumentViewController::interactiveCanvasController_layoutRegistered(OBObject*, OBObject* layout) {
    static const OBSel setDelegate = obSel("setDelegate:");
    if (layout && obConformsToProtocol(layout, "HXWWidgetLayout") && obRespondsToSelector(layout, setDelegate))
        obSend<void>(layout, setDelegate, static_cast<OBObject*>(this));
}

void HXDocumentViewController::selectionDidChange() {
    static const OBSel selection = obSel("selection");
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    OBObject* editor = icc ? icc->textInputEditor() : nullptr;
    // Boxed: each editor answers its own selection type.
    if (editor && obRespondsToSelector(editor, selection) && obSendBoxed(editor, selection).object()) icc->resumeEditing();
}

// Before the view is loaded the answer is an empty rectangle, so a layout asking early doesn't
// cause the view to load.
GFRect HXDocumentViewController::widgetLayoutBounds() const { return isViewLoaded() ? viewIfLoaded()->bounds() : GFRectZero; }

// The theme's colours.

Ref<UXColor> HXDocumentViewController::foregroundTextColor() const {
    // No theme means a null colour, which the caller has to handle; no default is chosen here. The
    // background colour below follows the same rule.
    VXTheme* t = theme();
    return t ? t->contentTextColor() : nullptr;
}

Ref<UXColor> HXDocumentViewController::backgroundColor() const {
    VXTheme* t = theme();
    return t ? t->contentBackgroundColor() : nullptr;
}

// The controller's computed answers.

// What the configuration depends on.
HXDocumentViewController::ConfigurationMadeFor HXDocumentViewController::p_configurationFor() {
    UXViewController* parent = parentViewController();
    // Converting NaN, infinity or a negative number to an unsigned integer is undefined, so those
    // become 0 first. The conversion below drops the fraction: 2.9 becomes 2 and 0.5 becomes 0, so
    // small changes within one whole step don't cause a new configuration.
    const double step = std::isfinite(_flowSizeScale) && _flowSizeScale > 0 ? _flowSizeScale : 0;
    // Layout 2 is flow and 1 is paginated; configuration() sends this number on unchanged. Parent
    // view, size and compactness are part of the key, so a rotation or a move to another parent
    // makes the next call build afresh.
    return {uint64_t(inFlowMode() ? 2 : 1), int64_t(uint64_t(step)), parent ? parent->view() : nullptr,
            isViewLoaded() ? viewIfLoaded()->bounds().size : GFSize{}, isCompactWidth(), isCompactHeight()};
}

// The reflowable book's layout configuration, kept until what it was made for changes.
OBObject* HXDocumentViewController::configuration() {
    const ConfigurationMadeFor wanted = p_configurationFor();
    // The returned pointer is borrowed from the member. A later call after a change replaces the
    // object, so callers should ask again and not keep the pointer.
    if (_configuration && wanted == _configurationMadeFor) return _configuration.get();
    const OBClass* cls = obClassNamed("HXDocumentReflowablePlistConfiguration");
    _configuration = cls ? cls->makeInstance() : nullptr;
    // The key is recorded even when nothing could be made. That doesn't block another attempt,
    // because the test above also needs an existing configuration, so each later call looks for
    // the class again.
    _configurationMadeFor = wanted;
    OBObject* made = _configuration.get();
    if (!made) return nullptr;
    // These strings must match the receiver's selectors letter for letter, including the spelling
    // of enviroment. A changed spelling would fail the respond check and leave that setting out
    // without any error.
    static const OBSel environment = obSel("enviroment"), setView = obSel("setView:"), setLayout = obSel("setLayout:"),
                       setFontSize = obSel("setFontSize:");
    // Boxed: the environment's class belongs to the configuration's library, not this one.
    if (UXViewController* parent = parentViewController(); parent && obRespondsToSelector(made, environment))
        if (Ref<OBObject> env = obSendBoxed(made, environment).object(); env && obRespondsToSelector(env.get(), setView))
            obSendBoxed(env.get(), setView, {OBValue(Ref<UXView>(parent->view()))});
    if (obRespondsToSelector(made, setLayout)) obSend<void>(made, setLayout, wanted.layout);
    // The whole step is translated to a font scale by the application settings; the configuration
    // never sees the step itself.
    if (obRespondsToSelector(made, setFontSize))
        obSend<void>(made, setFontSize, HXApplicationSettings::flowFontScaleForFontSize(wanted.step));
    return made;
}

double HXDocumentViewController::statusBarHeight() const {
    if (isCompactHeight()) return 0;  // the status bar is hidden then
    UXScreen* screen = UXScreen::mainScreen();
    return screen ? screen->statusBarHeight() : 0;
}

// Reads the paginated presentation type even while the book is in flow mode. A missing root,
// properties or type gives 0, so 0 means that no size is known.
double HXDocumentViewController::fontSize() const {
    HXDocumentRoot* root = hxDocumentRoot();
    Ref<HXDocumentProperties> properties = root ? root->properties() : nullptr;
    HXPresentationType* type = properties ? properties->paginatedPresentationType().get() : nullptr;
    return type ? double(type->fontSize()) : 0;
}

Ref<HXDocumentLinkResolver> HXDocumentViewController::documentLinkResolver() const {
    // A resolver set from outside wins over the document root's own. The member is typed as a
    // plain object, so the cast is needed, and it gives null when nothing was set.
    if (auto* given = dynamic_cast<HXDocumentLinkResolver*>(_documentLinkResolver.get())) return Ref<HXDocumentLinkResolver>(given);
    HXDocumentRoot* root = hxDocumentRoot();
    return root ? root->documentLinkResolver() : nullptr;
}

// Setting null doesn't leave the controller without a resolver: the getter then falls back to the
// document root's.
void HXDocumentViewController::setDocumentLinkResolver(HXDocumentLinkResolver* resolver) {
    _documentLinkResolver = Ref<OBObject>(resolver);
}

void obRegisterHXDocumentViewControllerAnswers(OBRegistry& r) {
    using C = HXDocumentViewController;
    // Each colon in a selector stands for one argument, so the string and the method's parameters
    // must change together. Some names differ from their methods: toolbarHeight is answered by
    // standardToolbarHeight, and preferredStatusBarStyle by impl_preferredStatusBarStyle. Adopting
    // HXWWidgetLayoutDelegate declares the protocol whose questions the widgetLayout entries
    // answer. Entries made with property pair a getter and a setter under one name, while
    // spinnerProvider and userAnnotationDelegate list the two separately.
    r.extend<C>()
        .exposed("documentNavigator", &C::documentNavigator)
        .exposed("spinnerProvider", &C::spinnerProvider)
        .exposed("setSpinnerProvider:", &C::setSpinnerProvider)
        .exposed("currentLesson", &C::currentLesson)
        .exposed("currentTOCLessonIndex", &C::currentTOCLessonIndex)
        .exposed("is2UpForCanvasExitTransformDelegate:", &C::is2UpForCanvasExitTransformDelegate)
        .exposed("shadowBoundsForCanvasExitTransformDelegate:", &C::shadowBoundsForCanvasExitTransformDelegate)
        .exposed("documentNavigatorForInteractiveCanvasController:", &C::documentNavigatorForInteractiveCanvasController)
        .exposed("interactiveCanvasController:expandBoundsForHitTesting:", &C::interactiveCanvasController_expandBoundsForHitTesting)
        .exposed("interactiveCanvasController:expandVisibleBoundsForClippingReps:",
                 &C::interactiveCanvasController_expandVisibleBoundsForClippingReps)
        .exposed("visibleBoundsClipViewForInteractiveCanvasController:", &C::visibleBoundsClipViewForInteractiveCanvasController)
        .exposed("allowTouchOutsideCanvasView:forGesture:", &C::allowTouchOutsideCanvasView_forGesture)
        .exposed("interactiveCanvasControllerFreeTransformWillBegin:", &C::interactiveCanvasControllerFreeTransformWillBegin)
        .exposed("interactiveCanvasControllerFreeTransformDidEnd:", &C::interactiveCanvasControllerFreeTransformDidEnd)
        .exposed("interactiveCanvasControllerWillShowNoteEditor:", &C::interactiveCanvasControllerWillShowNoteEditor)
        .exposed("tappedCanvasBackgroundAtPoint:", &C::tappedCanvasBackgroundAtPoint)
        .exposed("zoomOnSelectionChange:", &C::zoomOnSelectionChange)
        .exposed("selectionDidChange", &C::selectionDidChange)
        .exposed("canvasViewController:enableSwipeGestureWithNumberOfTouches:",
                 &C::canvasViewController_enableSwipeGestureWithNumberOfTouches)
        .exposed("interactiveCanvasController:delegateConformingToProtocol:forLayout:",
                 &C::interactiveCanvasController_delegateConformingToProtocol_forLayout)
        .exposed("interactiveCanvasController:layoutRegistered:", &C::interactiveCanvasController_layoutRegistered)
        .adopts("HXWWidgetLayoutDelegate")
        .exposed("widgetLayoutMode:", &C::widgetLayoutMode)
        .exposed("widgetLayoutIsCompactFlow:", &C::widgetLayoutIsCompactFlow)
        .exposed("widgetLayoutIsReflowablePresentation:", &C::widgetLayoutIsReflowablePresentation)
        .exposed("widgetLayoutBounds", &C::widgetLayoutBounds)
        .exposed("widgetLayoutIsCompact:", &C::widgetLayoutIsCompact)
        .exposed("configuration", &C::configuration)
        .exposed("statusBarHeight", &C::statusBarHeight)
        .exposed("toolbarHeight", &C::standardToolbarHeight)
        .exposed("fontSize", &C::fontSize)
        .exposed("vx_isRTL", &C::vx_isRTL)
        .exposed("userAnnotationDelegate", &C::userAnnotationDelegate)
        .exposed("setUserAnnotationDelegate:", &C::setUserAnnotationDelegate)
        .exposed("interfaceOrientation", &C::interfaceOrientation)
        // The book view's delegates and the plain properties, by name.
        .property("toolbarDelegate", &C::toolbarDelegate, &C::setToolbarDelegate)
        .property("bookNavigationDelegate", &C::bookNavigationDelegate, &C::setBookNavigationDelegate)
        .property("bookPropertiesDelegate", &C::bookPropertiesDelegate, &C::setBookPropertiesDelegate)
        .property("themeDelegate", &C::themeDelegate, &C::setThemeDelegate)
        .property("statusBarOwner", &C::statusBarOwner, &C::setStatusBarOwner)
        .property("revealTOCDelegate", &C::revealTOCDelegate, &C::setRevealTOCDelegate)
        .property("documentLinkResolver", &C::documentLinkResolver, &C::setDocumentLinkResolver)
        .property("preventVisibleInfoUpdates", &C::preventVisibleInfoUpdates, &C::setPreventVisibleInfoUpdates)
        .property("visibleInfoUpdatesAllowedInLandscape", &C::visibleInfoUpdatesAllowedInLandscape,
                  &C::setVisibleInfoUpdatesAllowedInLandscape)
        .property("visibleRelativePageRange", &C::visibleRelativePageRange, &C::setVisibleRelativePageRange)
        .property("firstLoad", &C::firstLoad, &C::setFirstLoad)
        .property("lastAbsolutePageIndex", &C::lastAbsolutePageIndex, &C::setLastAbsolutePageIndex)
        .property("showFlowModeIfAvailable", &C::showFlowModeIfAvailable, &C::setShowFlowModeIfAvailable)
        .property("jumpedToPageOnBookOpen", &C::jumpedToPageOnBookOpen, &C::setJumpedToPageOnBookOpen)
        .property("justUpdatedPresentationType", &C::justUpdatedPresentationType, &C::setJustUpdatedPresentationType)
        .exposed("performanceModeBookOpening", &C::performanceModeBookOpening)
        .exposed("compactFlowPresentationState", &C::compactFlowPresentationState)
        .exposed("flowSizeScale", &C::flowSizeScale)
        .exposed("activeSectionController", &C::activeSectionController)
        .exposed("flowSectionController", &C::flowSectionController)
        .exposed("paginatedSectionController", &C::paginatedSectionController)
        .exposed("reflowablePaginationController", &C::reflowablePaginationController)
        .exposed("pageViewProvider", &C::pageViewProvider)
        .exposed("lastStorageAnchor", &C::lastStorageAnchor)
        .exposed("foregroundTextColor", &C::foregroundTextColor)
        .exposed("backgroundColor", &C::backgroundColor)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle);
}
