/*
 * Runs one page's rep: it feeds size and scale to a margin-note controller, colours the layer from
 * the theme, stacks markers and ribbon above the children, and routes taps. The registered
 * initializer does the set-up, not the constructor, so an object from make() has no marker
 * controller until it is initialized. Overridable behaviour is sent by selector, and the impl_
 * bodies pass on to RVDContainerRep where they extend it. The ribbon's layer is made when child
 * layers are first collected; bookmark updates before that change nothing, and a dirty flag makes
 * that first collection catch up.
 */
#include "HXPageRep.h"

#include "app/reader/annotations/views/DXMarginNote.h"
#include "app/reader/annotations/views/DXMarginNotesController.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBAssertion.h"
#include "HXMarginNotesController.h"
#include "HXRepsByName.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>

OB_REGISTERS(HXPageRep);
OB_REGISTERS_FN(hxRegisterMarginNotesOwnerProtocol);

// Page and text reps answer the margin-note gestures as owners of their markers.
void hxRegisterMarginNotesOwnerProtocol(OBRegistry& r) {
    r.protocol("HXMarginNotesOwner");
    r.protocol("HXPageBookmarking");
}

namespace {

constexpr const char* kNoBitmap = "this method should never be called, and page reps should never get a bitmap allocated";
// How near (in points on screen) blank page space must be to a text being edited for a tap to reach it.
constexpr GFFloat kTextMarginHitSlop = 20;
// The press action of a pressable rep that pops something up.
constexpr int64_t kPressActionPopUp = 1;

// Widgets go behind other children in the hit-testing list, so they are asked first.
bool isWidget(RVDRep* rep) {
    // Looked up each time: the widgets' library may register the protocol after a page was first hit.
    const OBProtocol* widget = obProtocolNamed("HXWWidgetInfo");
    // Until the protocol is registered no rep counts as a widget, and a rep without an info does
    // not either.
    return widget && rep->info() && obConformsToProtocol(rep->info(), widget);
}
// A rep qualifies by its press action or by asking for the move itself under the second name.
bool movesToHitTestFront(RVDRep* rep) {
    return hxAskInt(rep, "pressAction") == kPressActionPopUp || hxAskBool(rep, "pressableMoveToHitTestFront");
}
// Both groups keep their own order, so overlapping reps of one kind stay stacked as they were. If
// B and D pass the test, [A, B, C, D] becomes [A, C, B, D].
void moveToEnd(std::vector<Ref<RVDRep>>& reps, bool (*test)(RVDRep*)) {
    std::stable_partition(reps.begin(), reps.end(), [&](const Ref<RVDRep>& r) { return !test(r.get()); });
}

}  // namespace

void HXPageRep::setUpForLayout(RVDLayout* layout, RVDCanvas* canvas) {
    if (!layout || !dynamic_cast<HXModelPageInfo*>(layout->info()))
        OB_REPORT("-[HXPageRep initWithLayout:canvas:]", "bad info class");
    _marginNotesController = HXMarginNotesController::make();
    // Without root geometry the controller's owner size is left as it was; without a canvas the
    // scale below is 1.
    if (layout && layout->geometryInRoot()) _marginNotesController->setOwnerSize(layout->geometryInRoot()->size());
    _marginNotesController->setOwnerScale(canvas ? canvas->viewScale() : 1);
    // Compact comes about in two ways: a reflowable layout whose controller has compact width, or
    // a layout that itself reports a compact flow.
    const bool reflowableCompact = hxAskBool(layout, "isReflowablePresentation") &&
                                   hxAskBool(hxAsk(layout, "layoutController").object().get(), "isCompactWidth");
    _marginNotesController->setCompactPresentation(reflowableCompact || hxAskBool(layout, "isCompactFlowPresentation"));
    _bookmarkStatusDirty = true;
}

// Sent by selector so that a subclass's registered answer is found. Calling the impl_ method
// directly would give this class's answer of true. The same holds for supportsBookmarking below.
bool HXPageRep::drawsPageBackground() { return obSend<bool>(this, OB_SEL("drawsPageBackground")); }
bool HXPageRep::supportsBookmarking() { return obSend<bool>(this, OB_SEL("supportsBookmarking")); }

void HXPageRep::setNeedsDisplayInRect(GFRect rect) {
    // An empty rect asks for no drawing, so it passes without a report.
    if (GFRectIsEmpty(rect)) return;
    OB_REPORT("-[HXPageRep setNeedsDisplayInRect:]", "%s", kNoBitmap);
}

void HXPageRep::drawInLayerContext(OBObject*) { OB_REPORT("-[HXPageRep drawInLayerContext:]", "%s", kNoBitmap); }

void HXPageRep::impl_viewScaleDidChange() {
    // Set-up took only the starting scale. The markers get the new one before the base reacts, so
    // whatever the base triggers already sees it.
    if (_marginNotesController && canvas()) _marginNotesController->setOwnerScale(canvas()->viewScale());
    // The superclass is named outright, so for an instance of a subclass the call still goes up
    // from here and not back into this method.
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("viewScaleDidChange"));
}

OBObject* HXPageRep::canvasControllerObject() const { return canvas() ? canvas()->canvasController() : nullptr; }

void HXPageRep::updatePageBackground() {
    if (!drawsPageBackground()) return;
    Ref<OBObject> root = hxAsk(canvasControllerObject(), "documentRoot").object();
    Ref<OBObject> theme = hxAsk(root.get(), "themeProvider").object();
    Ref<RVUColor> color = obCast<RVUColor>(hxAsk(theme.get(), "backgroundColor").object());
    layer()->setOpaque(true);
    // When the chain from canvas controller to theme yields no RVUColor, the page is white.
    layer()->setBackgroundColor(color ? color->gfColor() : GFColor::makeRGB(1, 1, 1, 1));
}

void HXPageRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("updateFromLayout"));
    updatePageBackground();
    if (!_bookmarkLayer) return;
    UXTransaction::begin();
    // Actions are off so that the ribbon takes its new place at once with the page, instead of
    // drifting there.
    UXTransaction::setDisableActions(true);
    _bookmarkLayer->setFrame(bookmarkRibbonFrame());
    UXTransaction::commit();
}

GFRect HXPageRep::bookmarkRibbonFrame() {
    const GFRect page = layout() && layout()->geometry() ? layout()->geometry()->frame() : GFRect{};
    // On a page 600 wide the ribbon starts at x = 552 and ends at 586, leaving 14 to the right
    // edge. The rect is in page units and is converted for the layer only when there is a canvas.
    const GFRect unscaled{{page.size.width - kRibbonInset, 0}, {kRibbonWidth, kRibbonHeight}};
    return canvas() ? canvas()->convertUnscaledToBoundsRect(unscaled) : unscaled;
}

Ref<OBObject> HXPageRep::bookmarkingDelegate() const {
    Ref<OBObject> delegate = hxAsk(canvasControllerObject(), "delegate").object();
    // All three calls must be answered, so that callers can send any of them after a single null
    // check.
    return hxAnswers(delegate.get(), "isPageBookmarked:") && hxAnswers(delegate.get(), "addBookmarkToPage:") &&
                   hxAnswers(delegate.get(), "removeBookmarkFromPage:")
               ? delegate
               : nullptr;
}

bool HXPageRep::isBookmarked() {
    Ref<OBObject> delegate = bookmarkingDelegate();
    return delegate && obSend<bool>(delegate.get(), OB_SEL("isPageBookmarked:"), static_cast<OBObject*>(info()));
}

Ref<OBObject> HXPageRep::ribbonImage() const {
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(kRibbonImageName, HXBundle(), nullptr);
}

void HXPageRep::updateBookmarkVisibleState() {
    if (!_bookmarkLayer) return;
    // Asked at every layer collection: an unchanged opacity must not start a fade each time.
    const double opacity = hxAskBool(bookmarkingDelegate().get(), "bookmarksShouldBeVisible") ? 1 : 0;
    if (_bookmarkLayer->opacity() != opacity) _bookmarkLayer->setOpacity(opacity);
}

// The layer's contents are the record of what is shown: an image means bookmarked, none means not.
// The method compares that with the delegate's answer and changes the layer only when they differ.
void HXPageRep::p_updateBookmarkStatusAnimated(bool animated) {
    if (!supportsBookmarking())
        OB_REPORT("-[HXPageRep p_updateBookmarkStatusAnimated:]",
                  "shouldn't be updating the bookmark status if we don't show the bookmark layer");
    if (!_bookmarkLayer) return;
    const bool bookmarked = isBookmarked();
    // Without this, a repeated update would start the slide again.
    if (bookmarked == bool(_bookmarkLayer->contents())) return;
    if (bookmarked) {
        _bookmarkLayer->setContents(ribbonImage());
        if (!animated) {
            // An earlier animated removal leaves the frame at y = -h, above the page, so a plain
            // show has to bring it back down.
            _bookmarkLayer->setFrame(bookmarkRibbonFrame());
            return;
        }
    } else if (!animated) {
        // The frame can stay as it is, since both ways of showing the ribbon set its y again.
        _bookmarkLayer->setContents(nullptr);
        return;
    }
    // The ribbon slides down from above the page, or back up and then empties.
    _bookmarkLayer->removeAllAnimations();
    const double h = _bookmarkLayer->bounds().size.height;
    // With a height of 44, adding runs from -44 to 0 and removing from 0 to -44.
    const double from = bookmarked ? -h : 0, to = bookmarked ? 0 : -h;
    UXTransaction::begin();
    if (!bookmarked) {
        // The image has to stay until the slide is over. The block holds its own reference to the
        // layer, so it still works if the rep is gone by then.
        Ref<UXLayer> ribbon = _bookmarkLayer;
        UXTransaction::setCompletionBlock([ribbon] { ribbon->setContents(nullptr); });
    }
    Ref<UXBasicAnimation> slide = UXBasicAnimation::animationWithKeyPath("transform.translation.y");
    slide->setFromValue(OBValue(from));
    slide->setToValue(OBValue(to));
    _bookmarkLayer->addAnimation_forKey(slide.get(), "slide");
    // The end position is written to the frame as well, and that is where the ribbon's layer rests
    // afterwards.
    GFRect frame = _bookmarkLayer->frame();
    frame.origin.y = to;
    _bookmarkLayer->setFrame(frame);
    UXTransaction::commit();
}

void HXPageRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("addAdditionalChildLayersToArray:"), layers);
    if (_marginNotesController)
        for (const Ref<UXLayer>& marker : _marginNotesController->layers()) layers->push_back(marker);
    if (!supportsBookmarking()) return;
    // Made once and kept, so later collections hand out the same layer with its contents and
    // position.
    if (!_bookmarkLayer) {
        _bookmarkLayer = UXLayer::make();
        _bookmarkLayer->setFrame(bookmarkRibbonFrame());
    }
    updateBookmarkVisibleState();
    // The status can be applied only once the layer exists, so it is read here the first time.
    // Later changes arrive through the updateBookmarkStatus methods.
    if (_bookmarkStatusDirty) {
        p_updateBookmarkStatusAnimated(false);
        _bookmarkStatusDirty = false;
    }
    layers->push_back(_bookmarkLayer);  // above the margin-note markers
}

// Taps on the ribbon.

int HXPageRep::bookmarkTarget(RVDGesture* gesture) {
    // Only short taps count, so canHandleGesture: refuses other gestures.
    if (!gesture || (gesture->gestureKind() != RVDShortTap && gesture->gestureKind() != RVDDelayedShortTap)) return 0;
    Ref<OBObject> delegate = bookmarkingDelegate();
    if (!delegate) return 0;
    const GFPoint p = gesture->naturalLocationForRep(this);
    const GFRect hotspot = hxAskAs<GFRect>(delegate.get(), "bookmarkHotspotRegionForPage:", static_cast<OBObject*>(info()));
    // The hot spot is tested first: where it overlaps the ribbon the answer is 1, and the bookmark
    // state decides what the tap does.
    if (GFRectContainsPoint(hotspot, p)) return 1;
    const GFRect page = layout() && layout()->geometry() ? layout()->geometry()->frame() : GFRect{};
    // The same rect as in bookmarkRibbonFrame() but left unconverted, because the tap is in the
    // page's natural coordinates.
    const GFRect ribbon{{page.size.width - kRibbonInset, 0}, {kRibbonWidth, kRibbonHeight}};
    // A page without a bookmark shows no ribbon, so a tap there must not count as one.
    return GFRectContainsPoint(ribbon, p) && isBookmarked() ? 2 : 0;
}

bool HXPageRep::canHandleGesture(RVDGesture* gesture) { return bookmarkTarget(gesture) != 0; }

bool HXPageRep::handleGesture(RVDGesture* gesture) {
    const int target = bookmarkTarget(gesture);
    // The gesture is reported as handled even when it hits neither area, but no bookmark changes.
    if (target == 0) return true;
    // A non-zero target means bookmarkingDelegate() has just found a delegate, which is why it is
    // used below without a null check.
    Ref<OBObject> delegate = bookmarkingDelegate();
    // A tap on the ribbon removes the bookmark, while a tap on the hot spot toggles it. The ribbon
    // itself is not redrawn here; it changes at the next status update.
    const bool remove = target == 2 || isBookmarked();
    obSend<void>(delegate.get(), remove ? OB_SEL("removeBookmarkFromPage:") : OB_SEL("addBookmarkToPage:"), static_cast<OBObject*>(info()));
    return true;
}

// Hit testing.

RVDRep* HXPageRep::impl_hitRep(GFPoint point) {
    RVDRep* hit = obSendSuper<RVDRep*>(this, obClassOf<RVDContainerRep>(), OB_SEL("hitRep:"), point);
    // A child that was hit wins. Otherwise the page answers for the point, even when the base
    // found nothing, unless an edited text is near.
    if (hit && hit != this) return hit;
    // The slop is meant in screen points, so it is divided by the scale: at scale 2, 20 becomes 10
    // canvas units. A missing or non-positive scale counts as 1, which also avoids dividing by
    // zero.
    const GFFloat scale = canvas() && canvas()->viewScale() > 0 ? canvas()->viewScale() : 1;
    // The test admits only text being edited, so the wider reach never pulls a tap to another kind
    // of rep.
    RVDRep* editing = hitRep_withSlop(point, kTextMarginHitSlop / scale, [](RVDRep* rep) {
        auto* text = dynamic_cast<RVWPRep*>(rep);
        return text && text->isEditing();
    });
    return editing ? editing : this;
}

// The point comes in unscaled canvas coordinates. It is converted just for the bounds check and
// passed to the base unconverted.
RVDRep* HXPageRep::impl_hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture,
                                                       const std::function<bool(RVDRep*)>& test) {
    // A page claims blank space through hitRep:, so it must not claim what lies beside it.
    if (!GFRectContainsPoint(naturalBounds(), convertNaturalPointFromUnscaledCanvas(point))) return nullptr;
    return obSendSuper<RVDRep*>(this, obClassOf<RVDContainerRep>(), OB_SEL("hitRep:withGesture:passingTest:"), point, gesture, test);
}

std::vector<Ref<RVDRep>> HXPageRep::impl_childRepsForHitTesting() {
    // Sorted on first use and kept until setChildReps: clears it, so the by-name questions to each
    // child are not repeated at every hit test.
    if (!_hitTestOrder) {
        std::vector<Ref<RVDRep>> order =
            obSendSuper<std::vector<Ref<RVDRep>>>(this, obClassOf<RVDContainerRep>(), OB_SEL("childRepsForHitTesting"));
        // Removes only neighbouring repeats: [A, A, B] becomes [A, B], but [A, B, A] stays.
        order.erase(std::unique(order.begin(), order.end()), order.end());
        // The order of the two moves matters: the later one ends up last and is asked first. With
        // pop-up P, widget W and text T, [P, W, T] becomes [P, T, W] and then [T, W, P].
        moveToEnd(order, isWidget);
        moveToEnd(order, movesToHitTestFront);
        _hitTestOrder = std::move(order);
    }
    return *_hitTestOrder;
}

void HXPageRep::impl_setChildReps(std::vector<Ref<RVDRep>> reps) {
    // The cached list holds references to the old children; if it were kept, they would go on
    // being hit after their removal.
    _hitTestOrder.reset();
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("setChildReps:"), std::move(reps));
}

// Margin notes.

void HXPageRep::setMarginNotesController(DXMarginNotesController* controller) {
    // The size, scale and compact setting given to the earlier controller are not carried over to
    // this one.
    _marginNotesController = Ref<DXMarginNotesController>(controller);
}

int32_t HXPageRep::marginNoteSideForPageRelativeRect(GFRect rect) {
    const GFRect bounds = naturalBounds();
    const double left = std::fabs(GFRectGetMinX(rect) - GFRectGetMinX(bounds));
    const double right = std::fabs(GFRectGetMaxX(bounds) - GFRectGetMaxX(rect));
    // The nearer edge decides, 0 for left and 1 for right. On a page 600 wide, a rect from 50 to
    // 500 is 50 from the left and 100 from the right, giving 0. A centred rect is a tie and goes
    // right.
    return left < right ? 0 : 1;
}

Ref<DXMarginNote> HXPageRep::marginNoteForAnnotation_inRep_highlightBounds(OBObject* annotation, RVDRep* rep, GFRect bounds) {
    // Without a rep the bounds are taken to be in canvas coordinates already.
    GFRect rect = rep ? rep->convertNaturalRectToUnscaledCanvas(bounds) : bounds;
    const GFPoint page = frameInUnscaledCanvas().origin;
    const GFFloat scale = canvas() ? canvas()->contentsScale() : 1;
    // Makes the origin relative to the page and rounds it to device pixels: y 130.3 on a page
    // starting at 100 is 30.3, which at contents scale 2 becomes 30.5. The size is not rounded.
    rect.origin = {RVDRoundForScale(rect.origin.x - page.x, scale), RVDRoundForScale(rect.origin.y - page.y, scale)};
    Ref<DXMarginNote> note = DXMarginNote::make();
    // An object that is not a DXAnnotation leaves the note without theme and annotation, though it
    // still gets its side and start.
    if (Ref<DXAnnotation> a = obCast<DXAnnotation>(Ref<OBObject>(annotation))) {
        note->setTheme(DXAnnotationTheme::themeForAnnotationStyle_pageTheme(
            a->annotationStyle(), _marginNotesController ? _marginNotesController->pageTheme() : 4));
        note->setAnnotation(a);
    }
    // By name: the flow page answers its own side.
    note->setSide(obSend<int32_t>(this, OB_SEL("marginNoteSideForPageRelativeRect:"), rect));
    note->setYStart(GFRectGetMinY(rect));
    return note;
}

// Looks for the child whose highlight controller owns the note and stops at the first one. If none
// does, nothing opens and current editing goes on.
void HXPageRep::showEditorForMarginNote(DXMarginNote* note) {
    for (const Ref<RVDRep>& child : childReps()) {
        Ref<OBObject> highlights = hxAsk(child.get(), "highlightController").object();
        if (!hxAskBool(highlights.get(), "ownsMarginNote:", static_cast<OBObject*>(note))) continue;
        // Ends any editing in progress before the note editor opens, provided the controller
        // answers that call.
        if (OBObject* controller = canvasControllerObject(); hxAnswers(controller, "endEditing"))
            obSend<void>(controller, OB_SEL("endEditing"));
        obSend<void>(highlights.get(), OB_SEL("showNoteEditorForMarginNote:"), static_cast<OBObject*>(note));
        return;
    }
}

// The impl_ methods are not virtual, so an override takes effect only through its dispatched entry
// here; the selector must match the one used in obSend and obSendSuper.
void HXPageRep::obRegister(OBRegistry& r) {
    r.def<HXPageRep, RVDContainerRep>("HXPageRep")
        .factory([] { return Ref<OBObject>(HXPageRep::make()); })
        .adopts("HXMarginNotesOwner")
        .adopts("RVDGestureTarget")
        .function("initWithLayout:canvas:", +[](OBObject* self, OBSel sel, OBObject* layout, OBObject* canvas) -> Ref<OBObject> {
            // The base initializer goes first, so that its part of the object is ready before the
            // page's own set-up.
            obSendSuper<Ref<OBObject>>(self, obClassOf<RVDContainerRep>(), sel, layout, canvas);
            // An argument of another type becomes null in the cast, and setUpForLayout checks both
            // for null.
            static_cast<HXPageRep*>(self)->setUpForLayout(dynamic_cast<RVDLayout*>(layout), dynamic_cast<RVDCanvas*>(canvas));
            return Ref<OBObject>(self);
        })
        .dispatched("drawsPageBackground", &HXPageRep::impl_drawsPageBackground)
        .dispatched("supportsBookmarking", &HXPageRep::impl_supportsBookmarking)
        .dispatched("directlyManagesLayerContent", &HXPageRep::impl_directlyManagesLayerContent)
        .dispatched("drawInContext:", &HXPageRep::impl_drawInContext)
        .dispatched("viewScaleDidChange", &HXPageRep::impl_viewScaleDidChange)
        .dispatched("updateFromLayout", &HXPageRep::impl_updateFromLayout)
        .dispatched("addAdditionalChildLayersToArray:", &HXPageRep::impl_addAdditionalChildLayersToArray)
        .dispatched("hitRep:", &HXPageRep::impl_hitRep)
        .dispatched("hitRep:withGesture:passingTest:", &HXPageRep::impl_hitRep_withGesture_passingTest)
        .dispatched("childRepsForHitTesting", &HXPageRep::impl_childRepsForHitTesting)
        .dispatched("setChildReps:", &HXPageRep::impl_setChildReps)
        .exposed("masksToBounds", &HXPageRep::masksToBounds)
        .exposed("setNeedsDisplayInRect:", &HXPageRep::setNeedsDisplayInRect)
        .exposed("drawInLayerContext:", &HXPageRep::drawInLayerContext)
        .exposed("displayLayer:", &HXPageRep::displayLayer)
        .exposed("updateBookmarkVisibleState", &HXPageRep::updateBookmarkVisibleState)
        .exposed("updateBookmarkStatus", &HXPageRep::updateBookmarkStatus)
        .exposed("updateBookmarkStatusAnimated", &HXPageRep::updateBookmarkStatusAnimated)
        .exposed("canHandleGesture:", &HXPageRep::canHandleGesture)
        .exposed("handleGesture:", &HXPageRep::handleGesture)
        .exposed("marginNoteSideForPageRelativeRect:", &HXPageRep::marginNoteSideForPageRelativeRect)
        .exposed("marginNoteForAnnotation:inRep:highlightBounds:", &HXPageRep::marginNoteForAnnotation_inRep_highlightBounds)
        .exposed("showEditorForMarginNote:", &HXPageRep::showEditorForMarginNote)
        .exposed("convertCanvasPointToOwnerPoint:", &HXPageRep::convertCanvasPointToOwnerPoint)
        .exposed("marginNotesOwner", &HXPageRep::marginNotesOwner)
        .exposed("marginNotesController", &HXPageRep::marginNotesController)
        .exposed("noteMarkerForUnscaledPoint:", &HXPageRep::noteMarkerForUnscaledPoint);
}
