/*
 * Runs a picture gallery both inside a page and in its expanded presentation: a paged stage of
 * pictures, a strip of thumbnails, two sets of page dots and a zoomable canvas per picture.
 * Control reps arrive through control_repWasAdded, which stores their controllers and makes this
 * rep the delegate; the controllers then call back for pages, infos, geometry and scroll news. The
 * layout's current item index is the shared state: taps, dots, commands and swipes lead to it, and
 * the caption panel and thumbnail ring are refreshed after it changes. A page asked for before the
 * stage exists waits in _pendingPage until the stage's layer host is customized. While expanded,
 * the rep also keeps the on-page gallery it came from on the same item.
 */
#include "app/textbook/widgets/gallery/HXWGalleryRep.h"

#include "app/textbook/widgets/HXWAnimationControllerByName.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/canvas/HXWButtonControlRep.h"
#include "app/textbook/widgets/canvas/HXWControlContainer.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/canvas/HXWControlHosting.h"
#include "app/textbook/widgets/canvas/HXWPageControlLayout.h"
#include "app/textbook/widgets/canvas/HXWPageControlRep.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasControlRep.h"
#include "app/textbook/widgets/canvas/HXWPagedCanvasController.h"
#include "app/textbook/widgets/canvas/HXWZoomableCanvasControlRep.h"
#include "app/textbook/widgets/canvas/HXWZoomableCanvasController.h"
#include "app/textbook/widgets/HXWFreeTransformGestureRecognizer.h"
#include "app/textbook/widgets/HXWImageCropAnimationController.h"
#include "app/textbook/widgets/drawables/HXWVynExpandedViewController.h"
#include "app/textbook/widgets/gallery/HXWGalleryExpandedRotationController.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"
#include "app/textbook/widgets/gallery/HXWGalleryLayout.h"
#include "app/textbook/widgets/reps/HXWClippingLayerHost.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/reps/HXWTapGestureAction.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDImageRep.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVKScrollView.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>
#include <optional>

OB_REGISTERS(HXWGalleryRep);

namespace {
constexpr const char* kSource = "Classes/Widgets/Gallery/HXWGalleryRep";
// Scales closer than this count as equal in doubleTapTargetScale. The test runs whatever the phone
// argument is, so it is not limited to compact screens.
constexpr double kPhoneFitTolerance = 0.01;
// Together with kTallStage this is the size from which a stage no longer meets the requirement in
// meetsStageDimensionRequirementForExpanded; falling short in one dimension is enough to meet it.
constexpr double kWideStage = 960;
constexpr double kTallStage = 660;
constexpr GFFloat kPageLabelFontSize = 12;

const HXWControl* controlOf(const OBObject* object) { return dynamic_cast<const HXWControl*>(object); }

// Answers OBNotFound for null and for objects that are not an HXWControl, so callers can compare
// or switch on the tag without testing the cast first.
uint64_t tagOf(const OBObject* object) {
    const HXWControl* control = controlOf(object);
    return control ? control->tag() : OBNotFound;
}

// Page indexes are unsigned, so a plain a - b would wrap when b is larger. Pages 2 and 5 are 3
// apart in either order; callers animate only when the result is below 2.
uint64_t distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

Ref<GFColor> highlightColour() { return GFColor::makeRGB(1, 203.0 / 255, 54.0 / 255, 1); }
}  // namespace

// The arithmetic.

double HXWGalleryRep::doubleTapTargetScale(double current, double minimum, bool phone) {
    // The zoomed-in scale is never below the fitted one. When the two nearly coincide a double tap
    // would change nothing visible, so the target is doubled, up to kMaxPinchScale. The return
    // then picks by the midpoint: with a minimum of 1 and a target of 3 the midpoint is 2, so a
    // scale of 1.9 goes to 3 and a scale of 2.1 goes back to 1.
    double t = std::max(minimum, phone ? kPhoneDoubleTapScale : kDoubleTapScale);
    if (std::abs(t - minimum) < kPhoneFitTolerance) t = std::min(2 * t, kMaxPinchScale);
    // A fitted picture zooms in; a zoomed one zooms out to fit.
    return current < (minimum + t) / 2 ? t : minimum;
}

GFPoint HXWGalleryRep::doubleTapContentOffset(GFPoint p, double current, GFPoint offset, GFSize bounds, double target) {
    // Offsets are in unscaled content units, so the tap is divided by the current scale before the
    // offset is added. Half the viewport, measured at the target scale, is then taken off to bring
    // the tapped spot to the centre. A tap at (300, 200) with scale 1, offset zero, bounds 800 x
    // 600 and target 2 gives (300 - 200, 200 - 150) = (100, 50). The result can lie outside the
    // content; the caller asks for clamping.
    const GFPoint content{GFFloat(p.x / current + offset.x), GFFloat(p.y / current + offset.y)};
    return {GFFloat(content.x - bounds.width * 0.5 / target), GFFloat(content.y - bounds.height * 0.5 / target)};
}

GFRect HXWGalleryRep::contentsRectForCrop(GFRect crop, GFSize natural) {
    // The natural size is sanitized first because the crop is then sanitized against it and the
    // divisions below use it. A crop of (100, 50, 200, 100) that passes unchanged in a 400 x 200
    // picture becomes (0.25, 0.25, 0.5, 0.5), in fractions of the picture.
    const GFSize n = HXWGalleryItem::sanitizedNaturalSize(natural);
    const GFRect c = HXWGalleryItem::sanitizedCropRect(crop, n);
    return {{c.origin.x / n.width, c.origin.y / n.height}, {c.size.width / n.width, c.size.height / n.height}};
}

// Making.

Ref<OBObject> HXWGalleryRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    // Set-up runs on the object the superclass initializer returns, not on self, and only if that
    // object is a gallery rep. The result is handed back in either case, so a null from the
    // superclass reaches the caller as null.
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<HXContainerRep>(), selector, layout, canvas);
    if (auto* rep = dynamic_cast<HXWGalleryRep*>(made.get())) rep->setUp();
    return made;
}

void HXWGalleryRep::setUp() {
    // OBNotFound means that no page is waiting. It has to be set before currentPage is asked,
    // because any other value there wins over the layout's item.
    _pendingPage = OBNotFound;
    OBObject* icc = hostICC();
    // A host without a press handler leaves _pressableHandler null. Gallery controls then stay
    // enabled, while canHandleGesture and handleGesture refuse presses, so both cases must be kept
    // in mind when the handler is used.
    if (OBObject* pressHandler = hxwAsk<OBObject*>(icc, "pressHandlerForPressableReps"))
        _pressableHandler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, pressHandler);
    setUpFreeTransform();
}

HXWGalleryRep::~HXWGalleryRep() {
    // The delegate is cleared only where it is still this rep; a controller that has since been
    // given another delegate keeps it. The zoomable canvases are handled elsewhere, when their
    // control reps are removed.
    for (HXWPagedCanvasController* controller : {_stageCanvasController.get(), _thumbnailTrackCanvasController.get()})
        if (controller && controller->delegate() == this) controller->setDelegate(nullptr);
}

HXWGalleryLayout* HXWGalleryRep::galleryLayout() const { return dynamic_cast<HXWGalleryLayout*>(layout()); }

HXWGalleryInfo* HXWGalleryRep::galleryInfo() const { return dynamic_cast<HXWGalleryInfo*>(info()); }

// The page the stage controller itself reports, which can differ from the layout's item while a
// change is under way. Without a stage it falls back on currentPage, which knows about a waiting
// page.
uint64_t HXWGalleryRep::stagePage() const {
    if (_stageCanvasController) return _stageCanvasController->pageIndex();
    return currentPage();
}

HXWGalleryItem* HXWGalleryRep::currentItem() const {
    const HXWGalleryInfo* gallery = galleryInfo();
    return gallery ? gallery->itemAtIndex(stagePage()) : nullptr;
}

uint64_t HXWGalleryRep::currentPage() const {
    // A waiting page comes before the layout's item, since p_goToPage stores it without touching
    // the layout. With page 3 waiting and the layout still on item 0, the answer is 3.
    if (_pendingPage != OBNotFound) return _pendingPage;
    const HXWGalleryLayout* layout = galleryLayout();
    return layout ? layout->currentItemIndex() : 0;
}

OBObject* HXWGalleryRep::hostICC() const { return canvas() ? canvas()->canvasController() : nullptr; }

// Control hosting.

void HXWGalleryRep::control_repWasAdded(OBObject* control, OBObject* rep) {
    // The tag decides the role of the control and the cast checks that the rep is of the matching
    // kind; a rep of another kind is ignored without a report. Controls with other tags need
    // nothing from the gallery.
    switch (tagOf(control)) {
        case HXWGalleryLayout::kStageTag:
            if (auto* paged = dynamic_cast<HXWPagedCanvasControlRep*>(rep)) {
                _stageCanvasController = Ref<HXWPagedCanvasController>(paged->pagedCanvasController());
                const HXWGalleryLayout* layout = galleryLayout();
                // Rasterizing is wanted only for rounded corners during a scroll of the host
                // canvas. A stage added in the middle of such a scroll has missed
                // viewScrollWillChange, so the same state is worked out here.
                _stageCanvasController->setRasterize(layout && layout->stageCornerRadius() > 0 && hostCanvasScrolling(nullptr));
                // The stage starts by loading as little as it can. The restriction is lifted by
                // relaxMinimizedInfoChangeOnNextFrame after a page change, or by
                // didPresentExpanded.
                _stageCanvasController->setMinimizeInfoChange(true);
                _stageCanvasController->setDelegate(this);
            }
            break;
        case HXWGalleryLayout::kThumbnailTrackTag:
            if (auto* paged = dynamic_cast<HXWPagedCanvasControlRep*>(rep)) {
                _thumbnailTrackCanvasController = Ref<HXWPagedCanvasController>(paged->pagedCanvasController());
                _thumbnailTrackCanvasController->setDelegate(this);
                hxwTell(_thumbnailTrackCanvasController.get(), "setDisableThreadedLayoutAndRenderDuringAnimation:", false);
            }
            break;
        case HXWGalleryLayout::kPageControlTag:
        case HXWGalleryLayout::kThumbnailPageControlTag:
            if (auto* dots = dynamic_cast<HXWPageControlRep*>(rep)) {
                dots->setDelegate(this);
                if (auto* dotsLayout = dynamic_cast<HXWPageControlLayout*>(control)) dotsLayout->setSpacing(kPageDotSpacing);
            }
            break;
        case HXWGalleryLayout::kThumbnailButtonTag:
            if (auto* button = dynamic_cast<HXWButtonControlRep*>(rep)) button->setDelegate(this);
            break;
        case HXWGalleryLayout::kZoomableCanvasTag:
            if (auto* zoomable = dynamic_cast<HXWZoomableCanvasControlRep*>(rep)) {
                HXWZoomableCanvasController* controller = zoomable->zoomableCanvasController();
                const uint64_t item = controlOf(control)->index();
                // The control layout carries the item's index.
                controller->setInstanceData(control);
                // The instance data is in place before the delegate is set, because the
                // zoomable-canvas callbacks read the control from it to learn which item they
                // serve.
                controller->setDelegate(this);
                // The table is indexed by item, and pages may be added out of order. Adding item 4
                // first makes five slots, of which 0 to 3 are empty weak references that read as
                // null until their canvases arrive.
                if (item >= _zoomableCanvasControllers.size()) _zoomableCanvasControllers.resize(item + 1);
                // Held weakly, so the table does not keep a canvas alive after its page is
                // unloaded. A later canvas for the same item simply replaces the slot.
                _zoomableCanvasControllers[item] = Weak<HXWZoomableCanvasController>(controller);
            }
            break;
        default: break;
    }
}

void HXWGalleryRep::control_repWillBeRemoved(OBObject* control, OBObject* rep) {
    // Zoomable canvases come and go with the stage's pages, so their delegate is cut on removal.
    // The stage and strip controllers are kept by strong references, and the destructor cuts
    // theirs.
    if (tagOf(control) != HXWGalleryLayout::kZoomableCanvasTag) return;
    if (auto* zoomable = dynamic_cast<HXWZoomableCanvasControlRep*>(rep)) zoomable->zoomableCanvasController()->setDelegate(nullptr);
}

// With no press handler there is nothing to forbid interaction, so controls are enabled. The
// arguments are ignored: the answer is the same for the whole gallery.
bool HXWGalleryRep::control_isInteractionEnabledForRep(OBObject*, OBObject*) {
    return !_pressableHandler || _pressableHandler->widgetInteractionEnabled();
}

// Paged-canvas delegate.

uint64_t HXWGalleryRep::pageCountForPagedCanvasController(OBObject* controller) {
    // The same delegate serves the stage and the strip, so the callbacks tell them apart by
    // controller. A controller that is neither, or a rep without a gallery layout, gets zero
    // pages.
    const HXWGalleryLayout* layout = galleryLayout();
    if (!layout) return 0;
    if (isStage(controller)) return layout->numberOfStagePages();
    if (isStrip(controller)) return layout->numberOfThumbnailTrackPages();
    return 0;
}

std::vector<Ref<OBObject>> HXWGalleryRep::pagedCanvasController_infosToDisplayForPageRange(OBObject* controller, OBRange range) {
    const HXWGalleryLayout* layout = galleryLayout();
    if (!layout) return {};
    if (isStage(controller)) return layout->infosForStagePages(range);
    if (isStrip(controller)) return layout->infosForThumbnailTrackPages(range);
    return {};
}

OBObject* HXWGalleryRep::pagedCanvasController_geometryProviderForLayout(OBObject*, OBObject*) { return galleryLayout(); }

void HXWGalleryRep::pagedCanvasController_didScrollToPageIndex(OBObject* controller, uint64_t page) {
    HXWGalleryLayout* layout = galleryLayout();
    if (!layout) return;
    // A scroll of the strip changes only its own dots. The current item stays as it is, so a
    // reader can browse thumbnails without turning the stage.
    if (isStrip(controller)) {
        if (layout->thumbnailPageControl()) layout->thumbnailPageControl()->setCurrentPage(page);
        return;
    }
    if (!isStage(controller)) return;
    relaxMinimizedInfoChangeOnNextFrame();
    // The layout learns the new item before the panel is invalidated and the strip redrawn,
    // because the caption and the ring are both worked out from the layout's current item. In the
    // other order they would be refreshed with the item just left.
    layout->updateCurrentItemIndex(page);
    invalidateBottomPanel();
    moveStripToItem(page);
    // Pictures on the other pages go back to their fitted scale, so turning back to one shows it
    // whole. The page just reached is left out and keeps its zoom.
    resetZoomOfOtherItems(page);
    // Closing returns the page to the item the reader left.
    if (HXWGalleryRep* source = sourceGalleryRep()) source->showPageAtOnce(page);
}

// Updates the current item, the caption panel and the ring as soon as another page becomes the
// most visible. Moving the strip and resetting the zoom of other pictures are left to
// pagedCanvasController_didScrollToPageIndex.
void HXWGalleryRep::pagedCanvasController_mostVisiblePageChangedToPageIndex(OBObject* controller, uint64_t page) {
    HXWGalleryLayout* layout = galleryLayout();
    if (!isStage(controller) || !layout || page == OBNotFound) return;
    if (OBObject* expanded = expandedRepController())
        hxwTell(expanded, "expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:", int64_t(1), false,
                true, 0.15);
    else if (auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(hostICC()))
        icc->forceBackgroundLayout();
    layout->updateCurrentItemIndex(page);
    if (_thumbnailTrackCanvasController && _thumbnailTrackCanvasController->interactiveCanvasController())
        _thumbnailTrackCanvasController->interactiveCanvasController()->forceBackgroundLayout();
    redrawStrip();
}

// Gestures that land on the stage's own canvas are sent to this rep, which is how canHandleGesture
// comes to see presses whose location is in that canvas. The strip gets no target from here.
Ref<OBObject> HXWGalleryRep::pagedCanvasController_primaryTargetForGesture(OBObject* controller, OBObject*) {
    return isStage(controller) ? Ref<OBObject>(this) : nullptr;
}

void HXWGalleryRep::pagedCanvasController_customizeLayerHost(OBObject* controller, OBObject*) {
    if (isStage(controller)) {
        // The waiting page is cleared only after currentPage has been read here. Cleared first,
        // currentPage would fall back to the layout's item and a page requested before the stage
        // existed would be lost.
        _stageCanvasController->setPageIndex_animated(currentPage(), false);
        _pendingPage = OBNotFound;
        // On the page the stage takes its own presses, together with its scroll view's pan, so a swipe pages.
        const HXWGalleryLayout* layout = galleryLayout();
        if (layout && !layout->isExpanded()) _stageCanvasController->setupImmediatePressGesture();
        letPinchLiftBeforeZoom(_stageCanvasController->scrollView());
        updateStageCornerRadius();
    } else if (isStrip(controller)) {
        const HXWGalleryLayout* layout = galleryLayout();
        // The strip opens on the page its dots show, or on page 0 when it has no dots. The jump is
        // not animated, as the strip is only now being set up.
        const uint64_t page = layout && layout->thumbnailPageControl() ? layout->thumbnailPageControl()->currentPage() : 0;
        _thumbnailTrackCanvasController->setPageIndex_animated(page, false);
        // The ring may overhang a thumbnail at the strip's edge.
        if (UXLayer* clip = _thumbnailTrackCanvasController->alternateLayerForView()) clip->setMasksToBounds(false);
    }
    updateUserInteraction();
}

// The argument is unused, so the method can answer two delegate questions: whether to defer making
// the view and whether a related canvas is scrolling. A host that is not an interactive canvas
// controller counts as not scrolling.
bool HXWGalleryRep::hostCanvasScrolling(OBObject*) const {
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(hostICC());
    return icc && icc->currentlyScrolling();
}

double HXWGalleryRep::pagedCanvasControllerContentsScale(OBObject*) const { return canvas() ? canvas()->contentsScale() : 1; }

std::vector<uint64_t> HXWGalleryRep::pagedCanvasController_renderedPageIndexSetFromReps(OBObject* controller,
                                                                                        const std::vector<Ref<OBObject>>& reps) {
    const HXWGalleryLayout* layout = galleryLayout();
    return isStage(controller) && layout ? layout->pageIndexesFromStageReps(reps) : std::vector<uint64_t>{};
}

bool HXWGalleryRep::pagedCanvasControllerRestrictVisibleToRenderedContent(OBObject* controller) const { return isStage(controller); }

double HXWGalleryRep::pagedCanvasControllerVerticalOverflow(OBObject* controller) const {
    // Only the strip may draw beyond its height, by the padding the layout reserves above and
    // below the thumbnails.
    return isStrip(controller) ? HXWGalleryLayout::kThumbnailTrackVerticalPadding : 0;
}

// Rounds the frame for the contents scale and returns the scale that the rounded width really
// stands for, so that content and frame keep the same size. If the layout's stage is 300 wide and
// the rounded frame is 450, the answer is 1.5, whatever value came in.
double HXWGalleryRep::pagedCanvasController_adjustScale_andFrame(OBObject* controller, double scale, GFRect* frame) const {
    const HXWGalleryLayout* layout = galleryLayout();
    if (!frame) return scale;
    double reference = frame->size.width;
    if (layout && isStage(controller)) reference = layout->stageFrame().size.width;
    else if (layout && isStrip(controller)) reference = layout->thumbnailTrackFrame().size.width;
    // Written as a negated comparison so that a NaN width is refused along with zero and negative
    // ones. The frame is then left unrounded and the scale comes back as given.
    if (!(reference > 0) || !std::isfinite(reference)) return scale;
    *frame = RVDRoundedRectForScale(*frame, canvas() ? canvas()->contentsScale() : 1);
    return frame->size.width / reference;
}

void HXWGalleryRep::viewScrollWillChange() {
    const HXWGalleryLayout* layout = galleryLayout();
    // Rasterizing is switched on for the length of a host scroll, and only when the stage has
    // rounded corners; viewScrollingEnded switches it off without a condition.
    if (_stageCanvasController) _stageCanvasController->setRasterize(layout && layout->stageCornerRadius() > 0);
}

void HXWGalleryRep::viewScrollingEnded() {
    if (_stageCanvasController) _stageCanvasController->setRasterize(false);
}

void HXWGalleryRep::willReplaceContentsFromRep(RVDRep* rep) {
    auto* other = dynamic_cast<HXWGalleryRep*>(rep);
    if (!other || other == this) return;
    // The incoming rep takes over the page of the one it replaces, read from that rep's stage so
    // that an unfinished page change counts. The layout pass that follows settles the stage on
    // this page before the contents are swapped.
    showPageAtOnce(other->stagePage());
    if (RVDInteractiveCanvasController* icc = _stageCanvasController ? _stageCanvasController->interactiveCanvasController() : nullptr)
        icc->layoutIfNeeded();
}

void HXWGalleryRep::replaceContentsFromRep(RVDRep* rep) {
    RVDRep::replaceContentsFromRep(rep);
    // One page beyond each side of those in view is loaded again.
    if (_stageCanvasController) _stageCanvasController->setPadInfos(true);
}

// A missing layout counts as not expanded. Registered for two questions about disabling scrolling,
// so both are answered yes on the page and no in the expanded view.
bool HXWGalleryRep::notExpanded(OBObject*, OBObject*) const {
    const HXWGalleryLayout* layout = galleryLayout();
    return !(layout && layout->isExpanded());
}

void HXWGalleryRep::relaxMinimizedInfoChangeOnNextFrame() {
    // Only once presented: while the expanded view animates in, the stage keeps its pages few.
    if (expandedRepController() && expandedState() != 2) return;
    auto* icc = dynamic_cast<RVDInteractiveCanvasController*>(hostICC());
    if (!icc) return;
    // The block runs after a later layout pass, when the stage may be gone. A weak reference keeps
    // the block from prolonging the stage's life, and the lock inside turns a vanished stage into
    // a no-op.
    Weak<HXWPagedCanvasController> stage(_stageCanvasController.get());
    icc->performBlockAfterNextLayout([stage] {
        if (Ref<HXWPagedCanvasController> s = stage.lock()) s->setMinimizeInfoChange(false);
    });
}

// Panel 1 holds the caption, and its content depends on the current item, so callers update the
// layout's item first. The false argument sets this apart from toggleCaption, which passes true
// because the caption's line limit has changed too.
void HXWGalleryRep::invalidateBottomPanel() {
    hxwTell(expandedRepController(), "expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:", int64_t(1), false);
}

void HXWGalleryRep::moveStripToItem(uint64_t item) {
    const HXWGalleryLayout* layout = galleryLayout();
    if (!_thumbnailTrackCanvasController || !layout) return;
    // Several items can share one page of the strip, so the item index must be translated first.
    // If the layout knows no page for the item, the strip stays where it is, but the ring is still
    // redrawn.
    const uint64_t page = layout->thumbnailPageIndexForItemIndex(item);
    if (page != OBNotFound) _thumbnailTrackCanvasController->setPageIndex_animated(page, false);
    redrawStrip();
}

void HXWGalleryRep::redrawStrip() {
    const HXWGalleryLayout* layout = galleryLayout();
    RVDInteractiveCanvasController* icc =
        _thumbnailTrackCanvasController ? _thumbnailTrackCanvasController->interactiveCanvasController() : nullptr;
    // Nothing is redrawn before the strip has a canvas. Thumbnails without a button rep are
    // skipped by the cast below and are drawn in the usual way when they get one.
    if (!icc || !layout) return;
    // Each thumbnail's layer is filled again, and the ring follows the current one.
    for (const Ref<HXWButtonControlLayout>& button : layout->thumbnailButtons())
        if (auto* rep = dynamic_cast<HXWButtonControlRep*>(icc->repForLayout(reinterpret_cast<RVDLayout*>(button.get()))))
            rep->didUpdateLayer(rep->layer());
}

void HXWGalleryRep::updateUserInteraction() {
    // Touches are refused while the gallery is expanding, whatever the press handler says;
    // otherwise the handler decides, and a missing one means yes. A controller that has no view
    // yet is skipped, which is why customizeLayerHost calls this again.
    const bool enabled = !isExpanding() && (!_pressableHandler || _pressableHandler->widgetInteractionEnabled());
    for (HXWPagedCanvasController* controller : {_stageCanvasController.get(), _thumbnailTrackCanvasController.get()})
        if (controller && controller->view()) controller->view()->setUserInteractionEnabled(enabled);
}

void HXWGalleryRep::updateStageCornerRadius() {
    const HXWGalleryLayout* layout = galleryLayout();
    if (!_stageCanvasController || !layout) return;
    const double scale = canvas() ? canvas()->viewScale() : 1;
    // The layout gives the radius in unscaled units while the clip layer is in view units. A
    // radius of 8 at a view scale of 1.5 becomes 12, so this has to run again when the scale
    // changes.
    if (UXLayer* clip = _stageCanvasController->alternateLayerForView()) clip->setCornerRadius(GFFloat(layout->stageCornerRadius() * scale));
}

// Page dots.

void HXWGalleryRep::pageControl_didChangeInteractivelyFromPageIndex_toPageIndex(OBObject* control, uint64_t from, uint64_t to) {
    const HXWGalleryLayout* layout = galleryLayout();
    auto* dots = dynamic_cast<HXWPageControlRep*>(control);
    // The rep is the same class for both sets of dots, so the tag of its layout tells whether the
    // stage or the strip should move. The stage slides only to a neighbour, as from 2 to 3, and
    // jumps from 2 to 5; the strip slides over any distance.
    const uint64_t tag = dots ? tagOf(dots->layout()) : OBNotFound;
    if (!layout) return;
    if (tag == HXWGalleryLayout::kPageControlTag && _stageCanvasController)
        _stageCanvasController->setPageIndex_animated(to, distance(from, to) < 2);
    else if (tag == HXWGalleryLayout::kThumbnailPageControlTag && _thumbnailTrackCanvasController)
        _thumbnailTrackCanvasController->setPageIndex_animated(to, true);
}

Ref<UXLayer> HXWGalleryRep::pageControl_layerForState_pageIndex(OBObject* control, int64_t state, uint64_t) {
    auto* dots = dynamic_cast<HXWPageControlRep*>(control);
    const uint64_t tag = dots ? tagOf(dots->layout()) : OBNotFound;
    const HXWGalleryLayout* layout = galleryLayout();
    if (!layout || (tag != HXWGalleryLayout::kPageControlTag && tag != HXWGalleryLayout::kThumbnailPageControlTag)) return nullptr;
    // Only states 0 and 1 have a dot made here; other states, and dots that are not the gallery's,
    // get null.
    if (state != 0 && state != 1) return nullptr;
    const bool expanded = layout->isExpanded();
    Ref<RVUColor> base = expanded ? RVUColor::whiteColor() : layout->colorFromCaption();
    if (!base) base = RVUColor::blackColor();
    // State 1 is the stronger dot. Over the expanded view the dots are white at 0.8 and 0.4; on
    // the page they take the caption's colour at 1.0 and 0.3, or black when the caption gives
    // none.
    const double alpha = state == 1 ? (expanded ? 0.8 : 1.0) : (expanded ? 0.4 : 0.3);
    Ref<RVUColor> colour = base->colorWithAlphaComponent(alpha);
    return HXWPageControlRep::dotLayerUsingColor_diameter(colour->gfColor().get(), kPageDotDiameter);
}

Ref<OBObject> HXWGalleryRep::pageControlCreateFont(OBObject*) const {
    const HXWGalleryLayout* layout = galleryLayout();
    // The label follows the caption's font so that both look alike. The fixed font is used only
    // when there is no layout or the caption yields no font; pageControlTextColor falls back in
    // the same way.
    Ref<GFFont> font = layout ? layout->createFontFromCaption() : nullptr;
    return font ? font : GFFont::makeWithName("LucidaGrande", kPageLabelFontSize);
}

Ref<GFColor> HXWGalleryRep::pageControlTextColor(OBObject*) const {
    const HXWGalleryLayout* layout = galleryLayout();
    Ref<RVUColor> colour = layout ? layout->colorFromCaption() : nullptr;
    return colour ? colour->gfColor() : GFColor::makeRGB(25.0 / 255, 25.0 / 255, 25.0 / 255, 1);
}

// Thumbnail buttons.

void HXWGalleryRep::buttonControlWasPressed(OBObject* button) {
    auto* rep = dynamic_cast<HXWButtonControlRep*>(button);
    const HXWControl* control = rep ? controlOf(rep->layout()) : nullptr;
    // Buttons with another tag are ignored, because an index means an item only on a thumbnail
    // button. The index is then used directly as the stage page, as the stage shows one item per
    // page.
    if (!control || control->tag() != HXWGalleryLayout::kThumbnailButtonTag) return;
    p_goToPage(control->index());
}

// State and highlighting are ignored: a thumbnail shows the same picture in every state, and the
// selection is drawn by buttonControl_didUpdateLayer.
Ref<RVUImage> HXWGalleryRep::buttonControl_imageForState_highlighted(OBObject* button, int64_t, bool) {
    auto* rep = dynamic_cast<HXWButtonControlRep*>(button);
    const HXWControl* control = rep ? controlOf(rep->layout()) : nullptr;
    const HXWGalleryInfo* gallery = galleryInfo();
    if (!control || !gallery || control->tag() != HXWGalleryLayout::kThumbnailButtonTag) return nullptr;
    return thumbnailImageForItemIndex(control->index());
}

Ref<RVUImage> HXWGalleryRep::thumbnailImageForItemIndex(uint64_t index) {
    const HXWGalleryInfo* gallery = galleryInfo();
    const HXWGalleryItem* item = gallery ? gallery->itemAtIndex(index) : nullptr;
    if (!item || !item->thumbnailImageData()) return nullptr;
    // Grown in one step to the number of items rather than to this index. The index is within that
    // count, because the gallery has just returned an item for it.
    if (index >= _thumbnailImages.size()) _thumbnailImages.resize(gallery->itemCount());
    // A slot has three states: empty means not tried, null means the data did not decode,
    // otherwise it holds the image. The null keeps a bad picture from being decoded again at every
    // request. The reference is taken after the resize, which may move the slots.
    std::optional<Ref<RVUImage>>& cached = _thumbnailImages[index];
    if (!cached) {
        // Decoded once, no larger than a thumbnail shows; data that does not decode gives no image.
        const HXWGalleryLayout* layout = galleryLayout();
        // The size is in pixels: a thumbnail 60 wide at a contents scale of 2 is decoded to at
        // most 120. The clamp keeps the limit between 1 and the decoder's maximum. The image keeps
        // the size of its first decode, even if the scale later changes.
        const double side = (layout ? layout->thumbnailSize().width : 60) * (canvas() ? canvas()->contentsScale() : 1);
        const auto limit = size_t(std::clamp(std::ceil(side), 1.0, double(RVDImageRep::kMaxDecodedPixels)));
        Ref<GFImage> decoded = RVDBitmapImageProvider::GFImageForData_maxPixelSize(item->thumbnailImageData()->data(), limit);
        cached = decoded ? RVUImage::imageWithGFImage(decoded) : nullptr;
    }
    return *cached;
}

// The ring grows with the view scale but is rounded to a whole number, so that its edges and the
// offset computed from it do not fall on fractions.
double HXWGalleryRep::ringWidth() const { return std::round((canvas() ? canvas()->viewScale() : 1) * kHighlightRingWidth); }

// One shape layer serves the whole gallery and is moved to the current thumbnail, so two
// thumbnails cannot be ringed at once and the one left behind needs no clean-up.
void HXWGalleryRep::placeRing(UXLayer* thumbnail) {
    if (!_thumbnailHighlightLayer) {
        _thumbnailHighlightLayer = UXShapeLayer::make();
        // With the anchor at the corner, setPosition places the layer's origin, so a position of
        // (-w, -w) lets the ring stand out by its width on the left and top.
        _thumbnailHighlightLayer->setAnchorPoint({0, 0});
        _thumbnailHighlightLayer->setFillColor(highlightColour());
        // The path holds two nested rectangles. Under this rule the area inside both is left
        // unfilled, so only the band between them is coloured and the picture stays visible.
        _thumbnailHighlightLayer->setFillRule("even-odd");
        _thumbnailHighlightLayer->setContentsScale(canvas() ? canvas()->contentsScale() : 1);
    }
    const GFFloat w = GFFloat(ringWidth());
    // The size is floored so that the inner edge never leaves a gap around the picture. A
    // thumbnail of 60.4 x 45.8 with a ring of 3 gives an inner 60 x 45 and an outer 66 x 51, which
    // is placed at (-3, -3).
    const GFSize s{std::floor(thumbnail->bounds().size.width), std::floor(thumbnail->bounds().size.height)};
    const GFSize outer{s.width + 2 * w, s.height + 2 * w};
    // The path is rebuilt only when the thumbnail's size changes.
    if (!GFSizeEqualToSize(_thumbnailHighlightLayer->bounds().size, outer)) {
        Ref<GFPath> path = GFPath::make();
        path->addRect({{w, w}, s});
        path->addRect({{0, 0}, outer});
        _thumbnailHighlightLayer->setPath(path);
        _thumbnailHighlightLayer->setBounds({{0, 0}, outer});
    }
    if (_thumbnailHighlightLayer->superlayer() != thumbnail) thumbnail->addSublayer(_thumbnailHighlightLayer.get());
    _thumbnailHighlightLayer->setPosition({-w, -w});
}

void HXWGalleryRep::buttonControl_didUpdateLayer(OBObject* button, UXLayer* layer) {
    auto* rep = dynamic_cast<HXWButtonControlRep*>(button);
    const HXWControl* control = rep ? controlOf(rep->layout()) : nullptr;
    const HXWGalleryLayout* layout = galleryLayout();
    if (!control || !layer || !layout || control->tag() != HXWGalleryLayout::kThumbnailButtonTag) return;
    // The current thumbnail swaps its border for the ring; the others get a thin border. As the
    // test reads the layout's current item, the layout must be updated before redrawStrip is
    // called.
    if (control->index() == layout->currentItemIndex()) {
        layer->setBorderWidth(0);
        placeRing(layer);
        return;
    }
    layer->setBorderWidth(1);
    layer->setBorderColor(layout->thumbnailBorderColor()->gfColor());
}

// Touching a thumbnail prepares the stage before the press is complete: the item's page is
// preloaded and layout and rendering may go to a thread. buttonControlInteractionDidEnd must undo
// both, whether or not the press led to a page change.
void HXWGalleryRep::buttonControlInteractionWillStart(OBObject* button) {
    auto* rep = dynamic_cast<HXWButtonControlRep*>(button);
    const HXWControl* control = rep ? controlOf(rep->layout()) : nullptr;
    if (!control || !_stageCanvasController) return;
    if (RVDInteractiveCanvasController* icc = _stageCanvasController->interactiveCanvasController())
        icc->setStaticLayoutAndRenderOnThread(true);
    _stageCanvasController->setPreloadPageIndex(control->index());
}

void HXWGalleryRep::buttonControlInteractionDidEnd(OBObject*) {
    if (!_stageCanvasController) return;
    RVDInteractiveCanvasController* icc = _stageCanvasController->interactiveCanvasController();
    if (icc) icc->setStaticLayoutAndRenderOnThread(false);
    // OBNotFound withdraws the preload request made when the touch began.
    _stageCanvasController->setPreloadPageIndex(OBNotFound);
    RVDInteractiveCanvasController* strip =
        _thumbnailTrackCanvasController ? _thumbnailTrackCanvasController->interactiveCanvasController() : nullptr;
    // If the stage or the strip is still moving, its own scroll callback will finish the work. If
    // neither is, no callback is to be expected, so the one for the stage is called by hand with
    // the page it now shows.
    const bool scrolling = (icc && icc->currentlyScrolling()) || (strip && strip->currentlyScrolling());
    if (!scrolling) pagedCanvasController_didScrollToPageIndex(_stageCanvasController.get(), _stageCanvasController->pageIndex());
}

// Paging.

void HXWGalleryRep::p_goToPage(uint64_t page) {
    // Sent by selector rather than called directly, so it goes through the runtime's dispatch to
    // impl_p_goToPage, which obRegister ties to the same name.
    obSend<void>(this, OB_SEL("p_goToPage:"), page);
}

void HXWGalleryRep::impl_p_goToPage(uint64_t page) {
    const HXWGalleryLayout* layout = galleryLayout();
    const uint64_t count = layout ? layout->numberOfStagePages() : 0;
    // Without a layout the count is 0, so any page is refused and reported. Checking here means a
    // page stored as waiting was valid when it was asked for.
    if (page >= count) {
        OBAssertionHandler::reportFormat("-[HXWGalleryRep p_goToPage:]", kSource, __LINE__, "page index is out of bounds: %lu",
                                         static_cast<unsigned long>(page));
        return;
    }
    if (!_stageCanvasController) {
        // There is no stage to turn yet. The page is kept, and
        // pagedCanvasController_customizeLayerHost shows it once the stage is being set up; until
        // then currentPage reports it.
        _pendingPage = page;
        return;
    }
    const uint64_t current = _stageCanvasController->pageIndex();
    if (page == current) return;
    // The load is kept small while the stage travels. It is relaxed again by the scroll callback
    // after a slide, or at the end of this method after a jump.
    _stageCanvasController->setMinimizeInfoChange(true);
    // From page 2, page 3 is reached by a slide, and the stage's scroll callback updates the item,
    // panel and strip afterwards. Page 6 is reached by a jump, and those updates are made below.
    const bool neighbour = distance(page, current) < 2;
    _stageCanvasController->setPageIndex_animated(page, neighbour);
    if (neighbour) return;
    // A jump is not animated, so no scroll announces it: the rep does.
    galleryLayout()->updateCurrentItemIndex(page);
    invalidateBottomPanel();
    moveStripToItem(page);
    relaxMinimizedInfoChangeOnNextFrame();
}

bool HXWGalleryRep::handleNavigateNextCommand() {
    const HXWGalleryLayout* layout = galleryLayout();
    const uint64_t page = stagePage();
    // OBNotFound is ruled out before one is added to the page. Returning false on the last page
    // tells the caller that the command was not used.
    if (!layout || page == OBNotFound || page + 1 >= layout->numberOfStagePages()) return false;
    p_goToPage(page + 1);
    return true;
}

bool HXWGalleryRep::handleNavigatePreviousCommand() {
    const uint64_t page = stagePage();
    if (page == OBNotFound || page == 0) return false;
    p_goToPage(page - 1);
    return true;
}

// Pressable rep and gestures.

UXLayer* HXWGalleryRep::pressableAnimationLayer() {
    if (!_stageCanvasController) return layer();
    if (UXView* view = _stageCanvasController->view()) return view->layer();
    return _stageCanvasController->alternateLayerForView();
}

bool HXWGalleryRep::wantsPressAnimation() { return _pressableHandler && hxwAsk<bool>(_pressableHandler.get(), "widgetInteractionDisabledOnPage"); }

// Tells whether the gesture comes from the recognizer the stage set up for itself. With no such
// recognizer the answer is no and the gesture is not looked at; otherwise the caller must pass one
// that is not null.
bool HXWGalleryRep::isOwnStagePress(RVDGesture* gesture) const {
    UXGestureRecognizer* own = _stageCanvasController ? _stageCanvasController->immediatePressGesture() : nullptr;
    return own && gesture->gestureRecognizer() == own;
}

// Once the stage has its own press recognizer, the same touch could also reach the gallery through
// the host canvas. Refusing gestures from other recognizers here keeps one touch from being
// handled twice.
bool HXWGalleryRep::isHostPressOverOwnStagePress(RVDGesture* gesture) const {
    UXGestureRecognizer* own = _stageCanvasController ? _stageCanvasController->immediatePressGesture() : nullptr;
    return own && gesture->gestureRecognizer() != own;
}

bool HXWGalleryRep::canHandleGesture(RVDGesture* gesture) {
    // A pinch lifts the picture (expanded, only while it is zoomed out: zoomed in, it pans and zooms).
    if (isFreeTransformGesture(gesture))
        return (!isExpandedPresentation() || expandedAllowFreeTransform()) && hxwAsk<bool>(_freeTransformableHandler.get(), "canHandleGesture:", gesture);
    const HXWGalleryLayout* layout = galleryLayout();
    if (!gesture || !layout || !_pressableHandler || isHostPressOverOwnStagePress(gesture)) return false;
    // The stage's own press lies in the stage by construction; its location is in the stage's canvas.
    if (isOwnStagePress(gesture)) return gesture->gestureKind() == RVWPImmediatePress && wantsPressAction();
    // Gestures from the host canvas are converted to this rep's coordinates, in which the stage's
    // frame is given, and only those over the stage are accepted. Presses on captions or
    // thumbnails are left to others.
    const GFPoint p = gesture->naturalLocationForRep(this);
    return GFRectContainsPoint(layout->stageFrame(), p) && _pressableHandler->canHandleGesture(gesture);
}

GFPoint HXWGalleryRep::stageOffset() const {
    RVKScrollView* scroll = _stageCanvasController ? _stageCanvasController->scrollView() : nullptr;
    return scroll ? scroll->contentOffset() : GFPoint{0, 0};
}

bool HXWGalleryRep::stageMovedSincePress() const {
    RVKScrollView* scroll = _stageCanvasController ? _stageCanvasController->scrollView() : nullptr;
    if (!scroll) return false;
    const GFPoint now = scroll->contentOffset();
    // Compares with the offset that handleGesture stored when the gesture began. The comparison is
    // exact, so the smallest paging movement counts, as does a drag or glide still in progress.
    // Without a scroll view nothing can have moved.
    return scroll->isDragging() || scroll->isDecelerating() || now.x != _pressStartOffset.x || now.y != _pressStartOffset.y;
}

bool HXWGalleryRep::handleGesture(RVDGesture* gesture) {
    if (isFreeTransformGesture(gesture)) return hxwAsk<bool>(_freeTransformableHandler.get(), "handleGesture:", gesture);
    const HXWGalleryLayout* layout = galleryLayout();
    if (!gesture || !layout || !_pressableHandler) return false;
    // Recorded before the handler sees the gesture, so that stageMovedSincePress has its starting
    // point for this touch and not for the one before.
    if (gesture->gestureState() == RVDGestureStateBegan) _pressStartOffset = stageOffset();
    if (isOwnStagePress(gesture)) return _pressableHandler->handleGesture(gesture);
    return GFRectContainsPoint(layout->stageFrame(), gesture->naturalLocationForRep(this)) && _pressableHandler->handleGesture(gesture);
}

// Expandable and expanded.

OBObject* HXWGalleryRep::expandedContentDrawableToPresent() { return galleryInfo(); }

OBObject* HXWGalleryRep::animationController() {
    // Made at first use and then kept, so that the raw pointer returned stays valid between calls
    // and later requests get the same controller.
    if (!_animationController)
        _animationController = hxwMakeAnimationController(static_cast<OBObject*>(this), HXWShadowDurationScales{1.0, 0.5});
    return _animationController.get();
}

void HXWGalleryRep::expandedWillPresentWithController(OBObject* controller) {
    // Stored first, because the two steps that follow both look up the expanded controller: one to
    // find the lifting gesture, the other to find the gallery on the page. The reference is weak,
    // so the rep does not keep the presentation alive.
    _expandedRepController = Weak<OBObject>(controller);
    _panelDescriptionExpanded = false;
    letPinchesLiftBeforeZoom();
    // The expanded gallery opens on the item the page shows.
    if (HXWGalleryRep* source = sourceGalleryRep()) showPageAtOnce(source->stagePage());
}

HXWGalleryRep* HXWGalleryRep::sourceGalleryRep() const {
    auto* source = dynamic_cast<HXWGalleryRep*>(hxwAsk<OBObject*>(expandedRepController(), "expandedRepSourceRep"));
    // A source equal to this rep is reported as none, so callers cannot end up synchronizing a
    // gallery with itself.
    return source != this ? source : nullptr;
}

// Brings a gallery to a page without animation, used to keep the expanded and on-page galleries on
// one item. Pages out of range and OBNotFound are ignored. The layout is updated even when there
// is no stage, and the page is then also kept as waiting.
void HXWGalleryRep::showPageAtOnce(uint64_t page) {
    HXWGalleryLayout* layout = galleryLayout();
    if (!layout || page == OBNotFound || page >= layout->numberOfStagePages()) return;
    layout->updateCurrentItemIndex(page);
    if (!_stageCanvasController) {
        _pendingPage = page;
        return;
    }
    _stageCanvasController->setPageIndex_animated(page, false);
    moveStripToItem(page);
}

// State 0 stands for having no expanded controller. relaxMinimizedInfoChangeOnNextFrame treats 2
// as fully presented.
int64_t HXWGalleryRep::expandedState() const {
    OBObject* controller = expandedRepController();
    return controller ? hxwAsk<int64_t>(controller, "expandedRepControllerState") : 0;
}

void HXWGalleryRep::didPresentExpanded() {
    if (_stageCanvasController) _stageCanvasController->setMinimizeInfoChange(false);
    // Presented, every picture starts whole: a zoomable page made before the stage had its size is fitted now.
    for (uint64_t i = 0; i < _zoomableCanvasControllers.size(); ++i) setZoomLimitsForItemIndex(i, true);
}

OBObject* HXWGalleryRep::expandedLayoutGeometryProvider() const { return galleryLayout(); }

bool HXWGalleryRep::expandedHasContentForPanel(int64_t panel) {
    const HXWGalleryLayout* layout = galleryLayout();
    return layout && layout->expandedHasContentForPanel(panel);
}

std::vector<Ref<OBObject>> HXWGalleryRep::expandedChildInfosForPanel(int64_t panel) {
    const HXWGalleryLayout* layout = galleryLayout();
    const HXWGalleryInfo* gallery = galleryInfo();
    if (!layout || !gallery) return {};
    // Panel 0 carries the title and panel 1 the caption shared by the gallery's items, each only
    // if its storage exists. Other panels get nothing here; the strip arrives through
    // expandedAdditionalChildLayoutsForPanel.
    if (panel == 0 && gallery->adornmentInfo() && gallery->adornmentInfo()->titleStorage())
        return {Ref<OBObject>(gallery->adornmentInfo()->titleStorage())};
    if (panel == 1 && layout->sharedCaptionStorage()) return {Ref<OBObject>(layout->sharedCaptionStorage())};
    return {};
}

std::vector<Ref<OBObject>> HXWGalleryRep::expandedAdditionalChildLayoutsForPanel(int64_t panel) {
    HXWGalleryLayout* layout = galleryLayout();
    if (!layout) return {};
    std::vector<Ref<RVDLayout>> layouts = layout->thumbnailTrackAdditionalLayoutsInExpandedPanel(panel);
    return {layouts.begin(), layouts.end()};
}

Ref<OBObject> HXWGalleryRep::expandedPanel_primaryTargetForGesture(int64_t panel, OBObject*) {
    if (panel != 1) return nullptr;
    // The action may outlive the rep, for instance when the gallery closes. It holds a weak
    // reference, so a late tap does nothing.
    Weak<HXWGalleryRep> self(this);
    return HXWTapGestureAction::makeWithAction([self] {
        if (Ref<HXWGalleryRep> rep = self.lock()) rep->toggleCaption();
    });
}

double HXWGalleryRep::resizedViewScale(double scale, GFSize from, GFSize to, double minimum) {
    // The smaller ratio decides, so what was in view still fits. From 1000 x 800 to 500 x 600 the
    // ratios are 0.5 and 0.75, and a scale of 1.5 becomes 0.75. An empty starting size leaves the
    // scale unchanged. The minimum is applied last and so wins over the maximum: with a minimum of
    // 0.8 the result is 0.8.
    const double fit = from.width > 0 && from.height > 0 ? std::min(to.width / from.width, to.height / from.height) : 1;
    const double resized = std::isfinite(fit) ? scale * fit : scale;
    return std::max(std::min(resized, kMaxPinchScale), minimum);
}

void HXWGalleryRep::expandedWillStartWidgetLayoutFrameResize(GFRect frame) {
    HXWZoomableCanvasController* zoomable = zoomableCanvasControllerForItemIndex(currentPage());
    RVDInteractiveCanvasController* icc = zoomable ? zoomable->interactiveCanvasController() : nullptr;
    // The scale and frame at the start are kept so that every step of the resize is computed from
    // them. Building on the previous step would let rounding and clamping add up, and growing back
    // would not restore the zoom.
    _resizeOriginalViewScale = icc ? icc->viewScale() : 1;
    _resizeOriginalLayoutFrame = frame;
    // Only the pages in view stay loaded while the frame changes.
    if (_stageCanvasController) _stageCanvasController->setPadInfos(false);
}

// Handles one step of a resize. The visible centre is read first, then the gallery, the stage and
// the picture's canvas are laid out in that order, and only then is the zoom set, since the new
// minimum scale depends on the new layout.
void HXWGalleryRep::expandedWidgetLayoutFrameDidChangeFromFrame_toFrame(GFRect from, GFRect to) {
    HXWGalleryLayout* layout = galleryLayout();
    if (!layout) return;
    const uint64_t page = currentPage();
    HXWZoomableCanvasController* zoomable = zoomableCanvasControllerForItemIndex(page);
    RVDInteractiveCanvasController* icc = zoomable ? zoomable->interactiveCanvasController() : nullptr;
    GFPoint centre{0, 0};
    if (icc) {
        zoomable->setInResize(true);
        // Taken before anything is invalidated: it is the content point now in the middle of the
        // view, and it is put back in the middle at the end.
        if (zoomable->scrollView()) centre = zoomable->contentOffsetForAnchor({0.5, 0.5});
    }
    layout->invalidate();
    layout->invalidateChildren();
    if (auto* host = dynamic_cast<RVDInteractiveCanvasController*>(hostICC())) host->layoutIfNeeded();
    // The pages have changed width, so the old scroll offset no longer matches a page. Setting the
    // same page again without animation lines the stage up.
    if (_stageCanvasController) _stageCanvasController->setPageIndex_animated(page, false);
    if (!icc) return;
    icc->layoutIfNeeded();
    const double minimum = layout->zoomableItemMinimumViewScaleForItem(galleryInfo()->itemAtIndex(page));
    // When no starting frame was recorded, the frame this step comes from takes its place.
    const GFSize old = GFRectIsEmpty(_resizeOriginalLayoutFrame) ? from.size : _resizeOriginalLayoutFrame.size;
    zoomable->setViewScale_contentOffset_anchor(resizedViewScale(_resizeOriginalViewScale, old, to.size, minimum), centre, {0.5, 0.5});
    zoomable->setInResize(false);
}

// A new controller is made for each rotation, since it is bound to the stage and to the picture
// shown at that moment. The member keeps it alive for the caller, until the next request replaces
// it.
OBObject* HXWGalleryRep::expandedRotationAnimationController() {
    _rotationController = HXWGalleryExpandedRotationController::makeWithRep_pagedCanvasController_zoomableCanvasController(
        this, _stageCanvasController.get(), zoomableCanvasControllerForItemIndex(stagePage()));
    return _rotationController.get();
}

void HXWGalleryRep::expandedDidEndWidgetLayoutFrameResize() {
    // Ends the restriction set in expandedWillStartWidgetLayoutFrameResize, so neighbouring pages
    // are loaded again.
    if (_stageCanvasController) _stageCanvasController->setPadInfos(true);
}

int64_t HXWGalleryRep::expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject*, int64_t panel, int64_t lines) const {
    // The limit applies only to a caption that has not been opened by a tap. Compact height is
    // tested first, so a screen compact in both directions gets 2 lines and not 5.
    if (panel != 1 || _panelDescriptionExpanded) return lines;
    auto* icc = hostICC();
    if (hxwAsk<bool>(icc, "isCompactHeight")) return 2;
    if (hxwAsk<bool>(icc, "isCompactWidth")) return 5;
    return lines;
}

void HXWGalleryRep::toggleCaption() {
    // The flag is flipped before the panel is told to lay out again, since
    // expandedMaxLineCountForTextLayout_inPanel_withDefault reads it. The panel animation is also
    // requested before the invalidation whose effect it is to show.
    _panelDescriptionExpanded = !_panelDescriptionExpanded;
    OBObject* expanded = expandedRepController();
    hxwTell(expanded, "expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:", int64_t(1), true, false,
            0.25);
    hxwTell(expanded, "expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:", int64_t(1), true);
}

// Means compact width, not a kind of device: a narrow window on a large screen answers yes as
// well.
bool HXWGalleryRep::isPhone() const { return hxwAsk<bool>(hostICC(), "isCompactWidth"); }

bool HXWGalleryRep::isCurrentCaption(const OBObject* layout) const {
    const HXWGalleryLayout* gallery = galleryLayout();
    const auto* text = dynamic_cast<const RVDLayout*>(layout);
    return gallery && text && text->info() && text->info() == reinterpret_cast<const RVDInfo*>(gallery->currentCaptionStorage());
}

Ref<RVDLayoutGeometry> HXWGalleryRep::expandedLayoutGeometryForLayout_inPanel_withWidth_insets(OBObject* layout, int64_t panel,
                                                                                                double width, GFEdgeInsets) const {
    const HXWGalleryLayout* gallery = galleryLayout();
    // Gives geometry only for the strip and its dots, sized to the panel's width. Null for another
    // layout means that the gallery has no geometry of its own to offer for it.
    if (!gallery || (panel != 1 && panel != 2) || !layout) return nullptr;
    if (layout == reinterpret_cast<OBObject*>(gallery->thumbnailPageControl()))
        return RVDLayoutGeometry::makeWithFrame({{0, 0}, {GFFloat(width), HXWGalleryLayout::kStackPageControlHeight}});
    if (layout == reinterpret_cast<OBObject*>(gallery->thumbnailTrackCanvasLayout()))
        return RVDLayoutGeometry::makeWithFrame({{0, 0}, gallery->thumbnailTrackSizeWithPanelWidth(GFFloat(width))});
    return nullptr;
}

int64_t HXWGalleryRep::expandedAlignmentForLayout_inPanel(OBObject* layout, int64_t) const {
    constexpr int64_t kCentred = 2, kNatural = 4;
    const HXWGalleryLayout* gallery = galleryLayout();
    const bool strip = gallery && layout &&
                       (layout == reinterpret_cast<OBObject*>(gallery->thumbnailPageControl()) ||
                        layout == reinterpret_cast<OBObject*>(gallery->thumbnailTrackCanvasLayout()));
    return strip ? kCentred : kNatural;
}

GFEdgeInsets HXWGalleryRep::expandedStackedControlContainerInsetsForPanel_withDefault(int64_t panel, GFEdgeInsets insets) const {
    if (panel != 1) return insets;
    const HXWGalleryLayout* gallery = galleryLayout();
    if (gallery && gallery->expandedHasContentForPanel(2)) {
        // The gap before the strip is meant to be 10 or 28 in total, counting the top inset. With
        // a compact width and a top of 4 the bottom becomes 10 - 4 = 6; with a wide view and a top
        // of 30 it becomes 0, never negative.
        const double after = isPhone() ? 10 : 28;
        insets.bottom = GFFloat(std::max<double>(after, insets.top) - insets.top);
    }
    // Comes last on purpose: without a caption there is nothing to pad, so it also overrides the
    // bottom inset set for the strip.
    if (!gallery || !gallery->currentCaptionStorage()) insets.top = insets.bottom = 0;
    return insets;
}

double HXWGalleryRep::expandedMinHeightForPanel_withDefault(int64_t panel, double height) const {
    const HXWGalleryLayout* gallery = galleryLayout();
    if (panel != 1 || !gallery) return height;
    // With a strip in panel 2, or with no caption, the caption panel may shrink to nothing; only a
    // caption standing alone keeps the default minimum height.
    if (gallery->expandedHasContentForPanel(2)) return 0;
    return gallery->currentCaptionStorage() ? height : 0;
}

double HXWGalleryRep::expandedLeftRightInsetForTextLayout_inPanel(OBObject*, int64_t panel) const {
    const HXWGalleryLayout* gallery = galleryLayout();
    if (panel == 0) return 10;
    if (panel == 1 && gallery) return gallery->expandedLeftRightInsetForCaption();
    return 0;
}

double HXWGalleryRep::expandedVerticalPaddingAfterForLayout_inPanel(OBObject* layout, int64_t panel) const {
    // The caption is followed by the same 10 or 28 that the stacked panel's insets use, so the two
    // values have to change together.
    if (panel == 1 && isCurrentCaption(layout)) return isPhone() ? 10 : 28;
    return 10;
}

bool HXWGalleryRep::expandedIsRelatedCanvasScrolling() const {
    RVDInteractiveCanvasController* icc = _stageCanvasController ? _stageCanvasController->interactiveCanvasController() : nullptr;
    return icc && icc->currentlyScrolling();
}

OBObject* HXWGalleryRep::expandedZoomableInteractiveCanvasController() const {
    HXWZoomableCanvasController* zoomable = zoomableCanvasControllerForItemIndex(currentPage());
    return zoomable ? zoomable->interactiveCanvasController() : nullptr;
}

// Registered for two questions, whether double-tap zoom is allowed and whether the gallery
// performs it itself. Wherever it is allowed, the tap therefore goes to
// expandedContentHandleDoubleTapZoomDirectlyAtPoint.
bool HXWGalleryRep::expandedContentAllowDoubleTapZoom() const {
    const HXWGalleryLayout* layout = galleryLayout();
    return layout && layout->useZoom();
}

bool HXWGalleryRep::meetsStageDimensionRequirementForExpanded() const {
    const HXWGalleryLayout* layout = galleryLayout();
    const GFSize stage = layout ? layout->stageFrame().size : GFSize{0, 0};
    // True when either dimension falls short: 1000 x 600 qualifies, 960 x 660 does not. A missing
    // layout counts as size zero and so qualifies.
    return stage.width < kWideStage || stage.height < kTallStage;
}

GFRect HXWGalleryRep::contentsRectForItem(const HXWGalleryItem* item) const {
    const HXWGalleryLayout* layout = galleryLayout();
    // The crop applies only on the page; expanded, the whole picture is shown. The unit rectangle
    // also stands in when there is no item or layout.
    if (!item || !layout || layout->isExpanded()) return {{0, 0}, {1, 1}};
    return contentsRectForCrop(item->cropRect(), item->naturalSize());
}

// A pinch may carry the picture away only while it is fitted; once zoomed in, pinches belong to
// its canvas. An item without a zoomable canvas can always be lifted.
bool HXWGalleryRep::expandedAllowFreeTransform() const {
    HXWZoomableCanvasController* zoomable = zoomableCanvasControllerForItemIndex(currentPage());
    return !zoomable || zoomable->isZoomedOut();
}

void HXWGalleryRep::expandedContentHandleDoubleTapZoomDirectlyAtPoint(GFPoint point) {
    const HXWGalleryLayout* layout = galleryLayout();
    const HXWGalleryItem* item = currentItem();
    if (!layout || !item || !GFRectContainsPoint(layout->stageFrame(), point)) return;
    HXWZoomableCanvasController* zoomable = zoomableCanvasControllerForItemIndex(galleryInfo()->indexOfItem(item));
    RVDInteractiveCanvasController* icc = zoomable ? zoomable->interactiveCanvasController() : nullptr;
    if (!icc) return;
    // The tap arrives in the rep's coordinates and is moved to the stage's origin, because
    // doubleTapContentOffset expects a point within the viewport.
    const GFPoint p{point.x - layout->stageFrame().origin.x, point.y - layout->stageFrame().origin.y};
    const double s = icc->viewScale();
    const double m = layout->zoomableItemMinimumViewScaleForItem(item);
    const bool phone = hxwAsk<bool>(hostICC(), "isCompactWidth");
    const double target = doubleTapTargetScale(s, m, phone);
    const GFSize bounds = layout->stageFrame().size;
    // Clamping is requested because centring a tap near an edge would scroll past the picture. A
    // tap at the top left corner asks for a negative offset, for example.
    icc->setViewScale_contentOffset_clampOffset_animated(GFFloat(target),
                                                        doubleTapContentOffset(p, s, icc->contentOffset(), bounds, target), true,
                                                        true);
}

// Zoomable canvases.

HXWZoomableCanvasController* HXWGalleryRep::zoomableCanvasControllerForItemIndex(uint64_t item) const {
    // Null both for an item that never had a canvas and for one whose canvas is gone. The returned
    // pointer does not own the controller, so look it up again rather than storing it.
    return item < _zoomableCanvasControllers.size() ? _zoomableCanvasControllers[item].lock().get() : nullptr;
}

GFSize HXWGalleryRep::sizeOfCanvasForZoomableCanvasController(OBObject* controller) const {
    auto* zoomable = dynamic_cast<HXWZoomableCanvasController*>(controller);
    // The controller's instance data is the control given to it in control_repWasAdded, and the
    // control's index names the item. If any link is missing the canvas has size zero.
    const HXWControl* control = zoomable ? controlOf(zoomable->instanceData()) : nullptr;
    const HXWGalleryLayout* layout = galleryLayout();
    const HXWGalleryInfo* gallery = galleryInfo();
    if (!control || !layout || !gallery) return {0, 0};
    return layout->zoomableCanvasSizeForItem(gallery->itemAtIndex(control->index()));
}

std::vector<Ref<OBObject>> HXWGalleryRep::zoomableCanvasController_infosToDisplayForViewport(OBObject* controller, GFRect) const {
    auto* zoomable = dynamic_cast<HXWZoomableCanvasController*>(controller);
    const HXWControl* control = zoomable ? controlOf(zoomable->instanceData()) : nullptr;
    const HXWGalleryInfo* gallery = galleryInfo();
    const HXWGalleryItem* item = control && gallery ? gallery->itemAtIndex(control->index()) : nullptr;
    // The viewport is ignored: a canvas holds a single picture, which is shown at any zoom or
    // offset. Without an image the canvas stays empty.
    if (!item || !item->imageInfo()) return {};
    return {Ref<OBObject>(reinterpret_cast<OBObject*>(item->imageInfo()))};
}

OBObject* HXWGalleryRep::zoomableCanvasController_geometryProviderForLayout(OBObject*, OBObject*) const { return galleryLayout(); }

void HXWGalleryRep::setZoomLimitsForItemIndex(uint64_t item, bool force) {
    HXWZoomableCanvasController* zoomable = zoomableCanvasControllerForItemIndex(item);
    RVDInteractiveCanvasController* icc = zoomable ? zoomable->interactiveCanvasController() : nullptr;
    const HXWGalleryLayout* layout = galleryLayout();
    const HXWGalleryInfo* gallery = galleryInfo();
    if (!icc || !layout || !gallery) return;
    const double minimum = layout->zoomableItemMinimumViewScaleForItem(gallery->itemAtIndex(item));
    icc->setMinimumPinchViewScale(GFFloat(minimum));
    // The maximum is raised to the minimum for pictures whose fitted scale already exceeds
    // kMaxPinchScale; otherwise the range would be upside down.
    icc->setMaximumPinchViewScale(GFFloat(std::max(minimum, kMaxPinchScale)));
    // Whole again, and centred in its page.
    const GFSize size = sizeOfCanvasForZoomableCanvasController(zoomable);
    // Forcing discards the reader's zoom. The centre of the canvas is placed at the centre of the
    // view, so a canvas of 800 x 600 has its point (400, 300) in the middle. Without force only
    // the limits change.
    if (force) zoomable->setViewScale_contentOffset_anchor(minimum, {size.width / 2, size.height / 2}, {0.5, 0.5});
}

void HXWGalleryRep::setOtherItemsHidden(uint64_t current, bool hidden) {
    for (uint64_t i = 0; i < _zoomableCanvasControllers.size(); ++i) {
        // The current picture is never touched, so it stays visible while its neighbours are
        // hidden or shown. Only items with a slot in the canvas table are visited. Hiding and
        // showing must be paired by the caller.
        if (i == current) continue;
        if (RVDRep* image = imageRepForItemIndex(i)) image->layer()->setHidden(hidden);
        HXWZoomableCanvasController* zoomable = zoomableCanvasControllerForItemIndex(i);
        // A page's canvas is drawn through a scroll view or a clipping layer host. The scroll
        // view's layer is preferred, and a page with neither is skipped.
        UXLayer* page = !zoomable ? nullptr
                        : zoomable->scrollView()      ? zoomable->scrollView()->layer()
                        : zoomable->clippingLayerHost() ? zoomable->clippingLayerHost()->layer()
                                                        : nullptr;
        if (page) page->setHidden(hidden);
    }
}

// A sub-canvas's pages laid out again at its new size.
static void relayPages(HXWPagedCanvasController* controller, const std::vector<Ref<HXWControlContainer>>& pages) {
    RVDInteractiveCanvasController* icc = controller ? controller->interactiveCanvasController() : nullptr;
    if (!icc) return;
    // Pages that are not loaded have no layout and are skipped. The rest are only marked here, and
    // a single layout pass at the end brings them up to date together.
    for (const Ref<HXWControlContainer>& page : pages)
        if (RVDLayout* l = icc->layoutForInfo(dynamic_cast<const RVDInfo*>(page.get()))) {
            // The page's controls are kept from pass to pass: their frames are asked for again too.
            for (const Ref<RVDAbstractLayout>& child : l->children())
                if (auto* control = dynamic_cast<RVDLayout*>(child.get())) control->invalidate();
            l->invalidate();
            l->invalidateChildren();
        }
    icc->layoutIfNeeded();
}

void HXWGalleryRep::relayStrip() {
    // The strip is laid out first and redrawn after, since the ring's path is built from the size
    // its thumbnail has at that moment.
    if (const HXWGalleryLayout* layout = galleryLayout()) relayPages(_thumbnailTrackCanvasController.get(), layout->thumbnailControlPages());
    redrawStrip();
}

void HXWGalleryRep::relayStage() {
    if (const HXWGalleryLayout* layout = galleryLayout()) relayPages(_stageCanvasController.get(), layout->zoomableCanvasPages());
}

void HXWGalleryRep::resetZoomOfOtherItems(uint64_t current) {
    for (uint64_t i = 0; i < _zoomableCanvasControllers.size(); ++i)
        if (i != current) setZoomLimitsForItemIndex(i, true);
}

// Runs when a picture's canvas gets its layer host, the first time its zoom limits can be set and
// its pinch tied to the lifting gesture. A canvas made before the expanded controller was known is
// tied later, by letPinchesLiftBeforeZoom.
void HXWGalleryRep::zoomableCanvasControllerCustomizeLayerHost(OBObject* controller) {
    auto* zoomable = dynamic_cast<HXWZoomableCanvasController*>(controller);
    const HXWControl* control = zoomable ? controlOf(zoomable->instanceData()) : nullptr;
    // Each picture opens whole, centred.
    if (control) setZoomLimitsForItemIndex(control->index(), true);
    letPinchLiftBeforeZoom(zoomable->scrollView());
}

// Two fingers closing on a fitted picture carry it back to the page: the pinches of the stage and of its pages
// wait until they do not.
void HXWGalleryRep::letPinchLiftBeforeZoom(RVKScrollView* scroll) {
    auto* expanded = dynamic_cast<HXWVynExpandedViewController*>(expandedRepController());
    // Only the expanded view has a gesture that lifts the picture. On the page this stays null and
    // the scroll view's pinch works without waiting.
    UXGestureRecognizer* lift = expanded ? expanded->transformGestureRecognizer() : nullptr;
    if (UXGestureRecognizer* zoom = lift && scroll ? scroll->pinchGestureRecognizer() : nullptr) zoom->requireGestureRecognizerToFail(lift);
}

// Stage and picture canvases may have been set up before the expanded controller was known, in
// which case their pinches could not be tied to it. This goes over those that exist now; later
// ones are tied when their layer hosts are customized.
void HXWGalleryRep::letPinchesLiftBeforeZoom() {
    if (_stageCanvasController) letPinchLiftBeforeZoom(_stageCanvasController->scrollView());
    for (const Weak<HXWZoomableCanvasController>& page : _zoomableCanvasControllers)
        if (Ref<HXWZoomableCanvasController> zoomable = page.lock()) letPinchLiftBeforeZoom(zoomable->scrollView());
}

void HXWGalleryRep::obRegister(OBRegistry& r) {
    using C = HXWGalleryRep;
    // Binds selector names to methods; callers that ask by name depend on the exact strings, so a
    // renamed method must keep its selector. Some methods serve two selectors, such as
    // hostCanvasScrolling and notExpanded, and a change to one of them affects both answers. The
    // page change is registered as dispatched and not exposed, which matches the send in
    // p_goToPage.
    r.def<C, HXContainerRep>("HXWGalleryRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWGalleryRep())); })
        .adopts("HXWPagedCanvasControllerDelegate")
        .adopts("HXWExpandableRep")
        .adopts("HXAnimationControllerObserver")
        .adopts(HXWPressableRepProtocol)
        .adopts("HXWExpandedRep")
        .adopts("HXWPageControlDelegate")
        .adopts("RVDGestureTarget")
        .adopts("HXWButtonControlDelegate")
        .adopts("HXWControlContainerRepDelegate")
        .adopts(HXWControlHostingProtocol)
        .adopts("HXWZoomableCanvasControllerDelegate")
        .adopts("HXWNavigationHandlerProtocol")
        .adopts("HXWFreeTransformableRep")
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .exposed("stageCanvasController", &C::stageCanvasController)
        .exposed("thumbnailTrackCanvasController", &C::thumbnailTrackCanvasController)
        .exposed("currentItem", &C::currentItem)
        .exposed("currentPage", &C::currentPage)
        .exposed(HXWControlRepWasAdded, &C::control_repWasAdded)
        .exposed(HXWControlRepWillBeRemoved, &C::control_repWillBeRemoved)
        .exposed(HXWControlIsInteractionEnabledForRep, &C::control_isInteractionEnabledForRep)
        .exposed("pageCountForPagedCanvasController:", &C::pageCountForPagedCanvasController)
        .exposed("pagedCanvasController:infosToDisplayForPageRange:", &C::pagedCanvasController_infosToDisplayForPageRange)
        .exposed("pagedCanvasController:geometryProviderForLayout:", &C::pagedCanvasController_geometryProviderForLayout)
        .exposed("pagedCanvasController:didScrollToPageIndex:", &C::pagedCanvasController_didScrollToPageIndex)
        .exposed("pagedCanvasController:mostVisiblePageChangedToPageIndex:", &C::pagedCanvasController_mostVisiblePageChangedToPageIndex)
        .exposed("pagedCanvasController:primaryTargetForGesture:", &C::pagedCanvasController_primaryTargetForGesture)
        .exposed("pagedCanvasController:customizeLayerHost:", &C::pagedCanvasController_customizeLayerHost)
        .exposed("pagedCanvasControllerDeferViewCreation:", &C::hostCanvasScrolling)
        .exposed("pagedCanvasControllerIsRelatedCanvasScrolling:", &C::hostCanvasScrolling)
        .exposed("pagedCanvasControllerContentsScale:", &C::pagedCanvasControllerContentsScale)
        .exposed("pagedCanvasController:renderedPageIndexSetFromReps:", &C::pagedCanvasController_renderedPageIndexSetFromReps)
        .exposed("pagedCanvasControllerRestrictVisibleToRenderedContent:", &C::pagedCanvasControllerRestrictVisibleToRenderedContent)
        .exposed("pagedCanvasControllerVerticalOverflow:", &C::pagedCanvasControllerVerticalOverflow)
        .exposed("pagedCanvasController:adjustScale:andFrame:", &C::pagedCanvasController_adjustScale_andFrame)
        .exposed("viewScrollWillChange", &C::viewScrollWillChange)
        .exposed("viewScrollingEnded", &C::viewScrollingEnded)
        .exposed("willReplaceContentsFromRep:", &C::willReplaceContentsFromRep)
        .exposed("replaceContentsFromRep:", &C::replaceContentsFromRep)
        .exposed("pagedCanvasController:shouldDisableScrollingAtContentEdgesForScrollView:", &C::notExpanded)
        .exposed("pagedCanvasController:shouldDisableScrollingWhenCursorIsHiddenForScrollView:", &C::notExpanded)
        .exposed("allowSelectionPopoverForPagedCanvasController:", &C::never)
        .exposed("pageControl:didChangeInteractivelyFromPageIndex:toPageIndex:",
                 &C::pageControl_didChangeInteractivelyFromPageIndex_toPageIndex)
        .exposed("pageControl:layerForState:pageIndex:", &C::pageControl_layerForState_pageIndex)
        .exposed("pageControl:layerForState:", &C::pageControl_layerForState)
        .exposed("pageControlCreateFont:", &C::pageControlCreateFont)
        .exposed("pageControlTextColor:", &C::pageControlTextColor)
        .exposed("buttonControlWasPressed:", &C::buttonControlWasPressed)
        .exposed("buttonControl:imageForState:highlighted:", &C::buttonControl_imageForState_highlighted)
        .exposed("buttonControlAdjustImageWhenHighlighted:", &C::buttonControlAdjustImageWhenHighlighted)
        .exposed("buttonControl:didUpdateLayer:", &C::buttonControl_didUpdateLayer)
        .exposed("buttonControlInteractionWillStart:", &C::buttonControlInteractionWillStart)
        .exposed("buttonControlInteractionDidEnd:", &C::buttonControlInteractionDidEnd)
        .dispatched("p_goToPage:", &C::impl_p_goToPage)
        .exposed("handleNavigateNextCommand", &C::handleNavigateNextCommand)
        .exposed("handleNavigatePreviousCommand", &C::handleNavigatePreviousCommand)
        .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
        .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
        .exposed("pressableAction", &C::pressableAction)
        .exposed("wantsPressAnimation", &C::wantsPressAnimation)
        .exposed("wantsPressAction", &C::wantsPressAction)
        .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
        .exposed("handlingPress", &C::handlingPress)
        .exposed("widgetInteractionAllowOnPageForCompact", &C::widgetInteractionAllowOnPageForCompact)
        .exposed("setHandlingPress:", &C::setHandlingPress)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
        .exposed("hostICC", &C::hostICC)
        .exposed("animationController", &C::animationController)
        .exposed("expandableShouldPreloadExpanded", &C::expandableShouldPreloadExpanded)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent)
        .exposed("expandedWillPresentWithController:", &C::expandedWillPresentWithController)
        .exposed("didPresentExpanded", &C::didPresentExpanded)
        .exposed("didPresentExpandedPostCommit", &C::didPresentExpandedPostCommit)
        .exposed("expandedLayoutGeometryProvider", &C::expandedLayoutGeometryProvider)
        .exposed("expandedHasContentForPanel:", &C::expandedHasContentForPanel)
        .exposed("expandedChildInfosForPanel:", &C::expandedChildInfosForPanel)
        .exposed("expandedAdditionalChildLayoutsForPanel:", &C::expandedAdditionalChildLayoutsForPanel)
        .exposed("expandedPanel:primaryTargetForGesture:", &C::expandedPanel_primaryTargetForGesture)
        .exposed("expandedWillStartWidgetLayoutFrameResize:", &C::expandedWillStartWidgetLayoutFrameResize)
        .exposed("expandedWidgetLayoutFrameDidChangeFromFrame:toFrame:", &C::expandedWidgetLayoutFrameDidChangeFromFrame_toFrame)
        .exposed("expandedDidEndWidgetLayoutFrameResize", &C::expandedDidEndWidgetLayoutFrameResize)
        .exposed("expandedRotationAnimationController", &C::expandedRotationAnimationController)
        .exposed("freeTransformableHandler", &C::freeTransformableHandler)
        .exposed("expandedAppearance", &C::expandedAppearance)
        .exposed("expandedAppearanceForPanel:", &C::expandedAppearanceForPanel)
        .exposed("expandedLayoutGeometryForLayout:inPanel:withWidth:insets:", &C::expandedLayoutGeometryForLayout_inPanel_withWidth_insets)
        .exposed("expandedAlignmentForLayout:inPanel:", &C::expandedAlignmentForLayout_inPanel)
        .exposed("expandedStackedControlContainerInsetsForPanel:withDefault:", &C::expandedStackedControlContainerInsetsForPanel_withDefault)
        .exposed("expandedMinHeightForPanel:withDefault:", &C::expandedMinHeightForPanel_withDefault)
        .exposed("expandedLeftRightInsetForTextLayout:inPanel:", &C::expandedLeftRightInsetForTextLayout_inPanel)
        .exposed("expandedVerticalPaddingAfterForLayout:inPanel:", &C::expandedVerticalPaddingAfterForLayout_inPanel)
        .exposed("expandedIsRelatedCanvasScrolling", &C::expandedIsRelatedCanvasScrolling)
        .exposed("expandedZoomableInteractiveCanvasController", &C::expandedZoomableInteractiveCanvasController)
        .exposed("expandedShouldCombineBottomAndControlPanels", &C::expandedShouldCombineBottomAndControlPanels)
        .exposed("expandedMaxLineCountForTextLayout:inPanel:withDefault:", &C::expandedMaxLineCountForTextLayout_inPanel_withDefault)
        .exposed("expandedContentAllowDoubleTapZoom", &C::expandedContentAllowDoubleTapZoom)
        .exposed("expandedContentHandlesDoubleTapZoomDirectly", &C::expandedContentAllowDoubleTapZoom)
        .exposed("expandedContentHandleDoubleTapZoomDirectlyAtPoint:", &C::expandedContentHandleDoubleTapZoomDirectlyAtPoint)
        .exposed("expandedAllowFreeTransform", &C::expandedAllowFreeTransform)
        .exposed("meetsStageDimensionRequirementForExpanded", &C::meetsStageDimensionRequirementForExpanded)
        .exposed("sizeOfCanvasForZoomableCanvasController:", &C::sizeOfCanvasForZoomableCanvasController)
        .exposed("zoomableCanvasController:infosToDisplayForViewport:", &C::zoomableCanvasController_infosToDisplayForViewport)
        .exposed("zoomableCanvasController:geometryProviderForLayout:", &C::zoomableCanvasController_geometryProviderForLayout)
        .exposed("zoomableCanvasController:primaryTargetForGesture:", &C::zoomableCanvasController_primaryTargetForGesture)
        .exposed("zoomableCanvasControllerContentsScale:", &C::zoomableCanvasControllerContentsScale)
        .exposed("zoomableCanvasControllerCustomizeLayerHost:", &C::zoomableCanvasControllerCustomizeLayerHost);
}
