/*
 * Wraps an autosized canvas in an overlay view and fills it with one stacked container, whose
 * content and style come from the expanded rep, with defaults where the rep gives no answer. When
 * the canvas resizes on the main thread, the panel notes that it has been sized and tells its
 * delegate. layoutPanel then takes the frame the delegate gives for the canvas size and either
 * moves the view there or jumps. Three flags link these steps: whether a size is known, whether a
 * panel animation is pending or running, and whether the canvas was sized during it. The panel
 * holds the rep but not the delegate, so each use of the delegate checks for null.
 */
#include "app/textbook/widgets/drawables/HXWAdornmentPanel.h"

#include "app/textbook/widgets/HXWOptionalSend.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"
#include "app/textbook/widgets/RVWOverlayPanelView.h"
#include "app/textbook/widgets/canvas/HXWAutosizedCanvasController.h"
#include "app/textbook/widgets/drawables/HXWAdornmentPanelDelegate.h"
#include "app/textbook/widgets/drawables/HXWAdornmentWPStyleProvider.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVWPLayout.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageMeasurer.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>

OB_REGISTERS(HXWAdornmentPanel);

namespace {
// The alignment handed out when the rep names none for a layout.
constexpr int64_t kNaturalAlignment = 4;
// Default line limits for the title panel; the rep receives the default and may answer with
// another number.
constexpr int64_t kTopLinesOnTablet = 1, kTopLinesOnPhone = 10;
// The rotation test looks the cross fade up on the canvas view's layer under this key.
constexpr const char* kFadeAnimationKey = "fadeAnimation";

// Every idiom other than the pad counts as a phone here.
bool isTablet() { return PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPad; }

// The context the panel's own infos live in: the rep's info's, else the document root's, else one of its own.
Ref<RVPObjectContext> contextFor(OBObject* expandedRep, OBObject* documentRoot) {
    // A failed cast, a missing info and an info without a context all fall through to the document
    // root.
    if (auto* rep = dynamic_cast<RVDRep*>(expandedRep); rep && rep->info() && rep->info()->context())
        return Ref<RVPObjectContext>(rep->info()->context());
    if (auto* root = dynamic_cast<RVPObject*>(documentRoot); root && root->context()) return Ref<RVPObjectContext>(root->context());
    return RVPObjectContext::make();
}
}  // namespace

// Builds a complete panel. The delegate must be an OBObject that also implements
// HXWAdornmentPanelDelegate, since panelDelegate() finds that interface by a cast.
Ref<HXWAdornmentPanel> HXWAdornmentPanel::makeWithDelegate_kind_expandedRep_documentRoot(OBObject* delegate, int64_t kind,
                                                                                       OBObject* expandedRep,
                                                                                       OBObject* documentRoot) {
    Ref<HXWAdornmentPanel> panel = adopt(new HXWAdornmentPanel());
    panel->_delegate = Weak<OBObject>(delegate);
    panel->_kind = kind;
    panel->_expandedRep = Ref<OBObject>(expandedRep);
    // Comes last because building already asks the delegate for the minimum height and the rep for
    // the appearance of this kind.
    panel->build(documentRoot);
    return panel;
}

HXWAdornmentPanel::~HXWAdornmentPanel() = default;

// Gives nullptr when the delegate is gone or lacks the interface. The lock ends with this call, so
// the pointer does not keep the delegate alive and is meant for use at once, not for storing.
HXWAdornmentPanelDelegate* HXWAdornmentPanel::panelDelegate() const {
    return dynamic_cast<HXWAdornmentPanelDelegate*>(_delegate.lock().get());
}

void HXWAdornmentPanel::build(OBObject* documentRoot) {
    Ref<RVPObjectContext> context = contextFor(_expandedRep.get(), documentRoot);
    _stackedControlContainer = HXWStackedControlContainer::makeWithContext_delegate(context.get(), this);
    _autosizedCanvasController = HXWAutosizedCanvasController::makeWithDelegate_documentRoot(this, documentRoot);
    HXWAdornmentPanelDelegate* d = panelDelegate();
    // A provisional frame until layoutPanel sets a real one: 1024 wide and as high as the
    // delegate's minimum, or 0 without a delegate. height() reports this value in the meantime.
    _view = RVWOverlayPanelView::makeWithFrame({{0, 0}, {1024, d ? d->adornmentPanelMinHeight(this) : 0}});
    // The panel starts transparent; nothing in this class raises the alpha, so whoever shows the
    // panel has to.
    _view->setAlpha(0);
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    RVDCanvasView* canvasView = _autosizedCanvasController->canvasView();
    canvasView->setBackgroundColor(UXColor::clearColor());
    canvasView->setUserInteractionEnabled(true);
    // Content may draw past the canvas's edges, for instance while the canvas and the panel differ
    // in size.
    canvasView->setClipsToBounds(false);
    // Layouts outside the visible part get reps too, so content exists before the panel has its
    // final frame.
    icc->canvas()->setCreateRepsForOffscreenLayouts(true);
    _view->addSubview(canvasView);
    // The container is the canvas's one top-level info; the rep's own infos come in as its
    // children through the delegate methods below.
    icc->setInfosToDisplay({Ref<RVDInfo>(_stackedControlContainer.get())});
    // Asked once, here, with 1 as the default. The text style later reads the appearance back from
    // the view instead of asking the rep again.
    _view->setAppearance(hxwAskOr<int64_t>(_expandedRep.get(), "expandedAppearanceForPanel:", int64_t(1), _kind));
}

// Passes on to the canvas controller; the view and the container are kept until the panel itself
// goes.
void HXWAdornmentPanel::teardown() {
    if (_autosizedCanvasController) _autosizedCanvasController->teardown();
}

RVDInteractiveCanvasController* HXWAdornmentPanel::interactiveCanvasController() const {
    return _autosizedCanvasController ? _autosizedCanvasController->interactiveCanvasController() : nullptr;
}

void HXWAdornmentPanel::layoutIfNeeded() {
    if (RVDInteractiveCanvasController* icc = interactiveCanvasController()) icc->layoutIfNeeded();
}

// nullptr when the canvas has no container layout to give; the invalidations below then do
// nothing.
HXWStackedControlContainerLayout* HXWAdornmentPanel::containerLayout() const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    return icc ? dynamic_cast<HXWStackedControlContainerLayout*>(icc->layoutForInfo(_stackedControlContainer.get())) : nullptr;
}

void HXWAdornmentPanel::invalidateChildren() {
    if (HXWStackedControlContainerLayout* layout = containerLayout()) layout->invalidateChildren();
}

// Every text child measures its text again.
void HXWAdornmentPanel::invalidateWPAuto() {
    HXWStackedControlContainerLayout* layout = containerLayout();
    if (!layout) return;
    // Direct children alone are visited, and those that are not text layouts are left as they are.
    for (const Ref<RVDAbstractLayout>& child : layout->children())
        if (auto* text = dynamic_cast<RVWPLayout*>(child.get())) {
            // Both calls are made: the first marks the text for measuring, the second the layout
            // itself.
            text->setNeedsTextLayout();
            text->invalidate();
        }
}

void HXWAdornmentPanel::invalidateLayoutsAndFrames() {
    // Invalidated even while hidden; unhide() then brings the view back so that the new layout can
    // take place.
    if (_autosizedCanvasController) _autosizedCanvasController->invalidateLayoutsAndFrames();
    unhide();
}

// A hidden panel is shown but transparent, so that it lays out and can fade in.
void HXWAdornmentPanel::unhide() {
    // A panel already on show is left alone, since setting its opacity to 0 would make it blink
    // out.
    if (!_view || !_view->isHidden()) return;
    _view->setHidden(false);
    _view->layer()->setOpacity(0);
}

// The height of the view's present frame, not of the canvas's content; the two can differ until
// layoutPanel has run.
double HXWAdornmentPanel::height() const { return _view ? _view->frame().size.height : 0; }

// Prepares a move but makes none: the duration and flags stay set until layoutPanel finds a new
// frame. Asked with 0.3, the next change of frame takes 0.3 s; asked with 0, layoutPanel sets the
// frame without animation.
void HXWAdornmentPanel::animateWithCrossFadeContent_backgroundLayout_duration(bool crossFade, bool backgroundLayout,
                                                                              double duration) {
    unhide();
    // Set before the forced layout below, so that a resize arising from it counts as one during
    // this animation.
    _animatingPanel = true;
    _animationDuration = duration;
    _hasBeenSizedDuringAnimation = false;
    if (backgroundLayout)
        if (RVDInteractiveCanvasController* icc = interactiveCanvasController()) icc->forceBackgroundLayout();
    if (crossFade && _autosizedCanvasController) {
        // The fade goes on the canvas's layer and not on the panel view's, so the content changes
        // over while the panel's own background stays.
        Ref<UXLayerTransition> fade = UXLayerTransition::animation();
        fade->setType(std::string(UXTransitionFade));
        fade->setDuration(duration);
        _autosizedCanvasController->canvasView()->layer()->addAnimation_forKey(fade.get(), kFadeAnimationKey);
    }
}

// Clears the animation state, so a later change of frame jumps unless another animation is asked
// for first.
void HXWAdornmentPanel::panelAnimationFinished() {
    _animatingPanel = false;
    _hasBeenSizedDuringAnimation = false;
}

// The view takes the frame the delegate gives for the canvas's size, moving there with a running panel animation.
void HXWAdornmentPanel::layoutPanel() {
    HXWAdornmentPanelDelegate* d = panelDelegate();
    if (!d || !_view) return;
    // Before the first resize the canvas has no size to trust, so the delegate gets the panel's
    // width and a height of 0, for example {1024, 0}, and decides the height itself.
    const GFSize size = _hasBeenSized ? _autosizedCanvasController->canvasLayoutSize() : GFSize{d->adornmentPanelWidth(this), 0};
    const GFRect frame = d->adornmentPanel_frameForSize(this, size);
    // Nothing to move. If the canvas was already sized during the animation, this is the final
    // answer and the animation is over. If not, the animation stays pending, so that a resize
    // still to come, say from 44 to 60 high, is animated and does not jump.
    if (GFRectEqualToRect(_view->frame(), frame)) {
        if (_hasBeenSizedDuringAnimation) _animatingPanel = false;
        _hasBeenSizedDuringAnimation = false;
        return;
    }
    if (_animatingPanel && _animationDuration > 0) {
        // The completion holds the panel weakly, as the panel may be gone by the time the move
        // ends. The animation block holds the view itself, and so needs no panel.
        Weak<HXWAdornmentPanel> self(this);
        Ref<RVWOverlayPanelView> view = _view;
        UXView::animateWithDuration_animations_completion(
            _animationDuration, [view, frame] { view->setFrame(frame); },
            [self](bool) {
                if (Ref<HXWAdornmentPanel> panel = self.lock()) panel->panelAnimationFinished();
            });
        return;
    }
    UXTransaction::begin();
    // Keeps the layer from adding its own implicit animation to the new frame.
    UXTransaction::setDisableActions(true);
    _view->setFrame(frame);
    UXTransaction::commit();
    // Reached also with a pending animation of duration 0, whose flags have to be cleared here
    // because no completion will do it.
    panelAnimationFinished();
}

void HXWAdornmentPanel::p_didLayout() {
    // The flags are set before the delegate hears of the layout. If it answers by calling
    // layoutPanel, that call must already use the canvas's size and not the first-time height of
    // 0.
    _hasBeenSized = true;
    if (_animatingPanel) _hasBeenSizedDuringAnimation = true;
    if (HXWAdornmentPanelDelegate* d = panelDelegate()) d->adornmentPanelDidLayout(this);
}

// Autosized canvas delegate.

OBObject* HXWAdornmentPanel::autosizedCanvasController_geometryProviderForLayout(OBObject*, OBObject*) {
    // The provider is the same for every layout in the canvas; nullptr when the rep offers none.
    return hxwAskOr<OBObject*>(_expandedRep.get(), "expandedLayoutGeometryProvider", nullptr);
}

Ref<OBObject> HXWAdornmentPanel::autosizedCanvasController_primaryTargetForGesture(OBObject*, OBObject* gesture) {
    // The panel's kind goes with the gesture, so the rep can answer differently for the title and
    // for the caption. An empty reference means the rep names no target.
    return hxwAskOr<Ref<OBObject>>(_expandedRep.get(), "expandedPanel:primaryTargetForGesture:", Ref<OBObject>(), _kind, gesture);
}

void HXWAdornmentPanel::autosizedCanvasControllerDidResize(OBObject*) {
    // The steps that follow lead to the delegate and to view frames, so a resize reported on
    // another thread changes neither the flags nor the frame.
    if (OBThread::isMainThread()) p_didLayout();
}

OBObject* HXWAdornmentPanel::autosizedCanvasController_delegateConformingToProtocol_forRep(OBObject*, const std::string& protocol,
                                                                                         OBObject* rep) {
    auto* r = dynamic_cast<RVDRep*>(rep);
    // A rep without a parent, such as the container's own at the top, gets no delegate; the
    // question is answered for reps inside it.
    if (!r || !r->parentRep()) return nullptr;
    // Tested before the general case, because the rep may supply a separate object for the
    // geometry while not conforming itself.
    if (protocol == "RVDLayoutGeometryProvider")
        return hxwAskOr<OBObject*>(_expandedRep.get(), "expandedLayoutGeometryProvider", nullptr);
    return _expandedRep && obConformsToProtocol(_expandedRep.get(), protocol) ? _expandedRep.get() : nullptr;
}

bool HXWAdornmentPanel::autosizedCanvasControllerIsRelatedCanvasScrolling(OBObject*) {
    return hxwAskOr<bool>(_expandedRep.get(), "expandedIsRelatedCanvasScrolling", false);
}

// Stacked control container delegate: the rep's answers for this panel, else the panels' defaults.

std::vector<Ref<OBObject>> HXWAdornmentPanel::controlContainerChildInfosForLayout(OBObject*) {
    // A rep with the C++ interface is called directly; another is asked by name, and one that does
    // not answer gives an empty list.
    if (auto* rep = dynamic_cast<HXWExpandedRep*>(_expandedRep.get())) return rep->expandedChildInfosForPanel(_kind);
    return hxwAskOr<std::vector<Ref<OBObject>>>(_expandedRep.get(), "expandedChildInfosForPanel:", {}, _kind);
}

std::vector<Ref<OBObject>> HXWAdornmentPanel::controlContainerAdditionalChildLayouts(OBObject*) {
    return hxwAskOr<std::vector<Ref<OBObject>>>(_expandedRep.get(), "expandedAdditionalChildLayoutsForPanel:", {}, _kind);
}

std::vector<Ref<OBObject>> HXWAdornmentPanel::controlContainerChildrenForLayout(OBObject* layout) {
    // Infos come first and extra layouts after them, so two infos and one extra layout give three
    // entries with the layout last.
    std::vector<Ref<OBObject>> children = controlContainerChildInfosForLayout(layout);
    for (Ref<OBObject>& extra : controlContainerAdditionalChildLayouts(layout)) children.push_back(std::move(extra));
    return children;
}

GFFloat HXWAdornmentPanel::stackedControlContainerWidth(OBObject*) {
    HXWAdornmentPanelDelegate* d = panelDelegate();
    // Without a delegate the width is 0, which also reaches the geometry and title calculations
    // below.
    return d ? d->adornmentPanelWidth(this) : 0;
}

GFEdgeInsets HXWAdornmentPanel::stackedControlContainerInsets(OBObject*) {
    const GFEdgeInsets fallback{kDefaultInset, kDefaultInset, kDefaultInset, kDefaultInset};
    // The default is passed twice: once as the result when the rep does not answer, and once as an
    // argument the rep can return or adjust.
    return hxwAskOr<GFEdgeInsets>(_expandedRep.get(), "expandedStackedControlContainerInsetsForPanel:withDefault:", fallback, _kind,
                                  fallback);
}

GFFloat HXWAdornmentPanel::stackedControlContainerMinHeight(OBObject*) {
    HXWAdornmentPanelDelegate* d = panelDelegate();
    // The control panel has no minimum and may be as low as its content; the title and caption
    // panels keep to the delegate's.
    return d && _kind != HXWAdornmentPanelControl ? d->adornmentPanelMinHeight(this) : 0;
}

int64_t HXWAdornmentPanel::stackedControlContainerVerticalAlignment(OBObject*) { return _kind != HXWAdornmentPanelControl ? 1 : 0; }

GFFloat HXWAdornmentPanel::stackedControlContainer_verticalPaddingAfter(OBObject*, RVDLayout* layout) {
    return hxwAskOr<double>(_expandedRep.get(), "expandedVerticalPaddingAfterForLayout:inPanel:", kDefaultPadding,
                            static_cast<OBObject*>(layout), _kind);
}

Ref<RVDLayoutGeometry> HXWAdornmentPanel::stackedControlContainer_layoutGeometryForLayout(OBObject* container, RVDLayout* layout) {
    // The rep is given the same width and insets the container is told of, so its geometry fits
    // the stack. nullptr means it supplies none.
    return hxwAskOr<Ref<RVDLayoutGeometry>>(_expandedRep.get(), "expandedLayoutGeometryForLayout:inPanel:withWidth:insets:", nullptr,
                                            static_cast<OBObject*>(layout), _kind, double(stackedControlContainerWidth(container)),
                                            stackedControlContainerInsets(container));
}

int64_t HXWAdornmentPanel::stackedControlContainer_alignmentForLayout(OBObject*, RVDLayout* layout) {
    return hxwAskOr<int64_t>(_expandedRep.get(), "expandedAlignmentForLayout:inPanel:", kNaturalAlignment,
                             static_cast<OBObject*>(layout), _kind);
}

// The panel's text style: light on a dark panel, the delegate's font; the title centred when it leaves
// more than the title indent free on each side, else left aligned past the close button.
Ref<OBObject> HXWAdornmentPanel::stackedControlContainer_styleProviderForLayout(OBObject* container, RVDLayout* layout) {
    auto* text = dynamic_cast<RVWPLayout*>(layout);
    HXWAdornmentPanelDelegate* d = panelDelegate();
    // A layout that is not text, text without storage and a missing delegate all get no provider.
    if (!text || !text->storage() || !d) return nullptr;
    Ref<HXWAdornmentWPStyleProvider> provider = HXWAdornmentWPStyleProvider::makeWithStorage(text->storage());
    const int64_t appearance = _view ? _view->appearance() : 1;
    // A clear panel has no tone of its own, so it follows the background the delegate reports; a
    // dark one is dark whatever lies behind it.
    provider->setUseDarkAppearance(appearance == RVWOverlayPanelView::RVWOverlayAppearanceDark ||
                                   (appearance == RVWOverlayPanelView::RVWOverlayAppearanceClear &&
                                    d->adornmentPanelBackgroundAppearance(this) == RVWOverlayPanelView::RVWOverlayAppearanceDark));
    // Size, font and left alignment are set before titleWidth() is called, because it measures
    // with the provider's own paragraph style.
    provider->setFontSize(d->adornmentPanelFontSize(this));
    provider->setFontName(d->adornmentPanelFontName(this));
    provider->setTextAlignment(HXWAdornmentWPStyleProvider::HXWAlignLeft);
    if (_kind == HXWAdornmentPanelTop) {
        const GFEdgeInsets insets = stackedControlContainerInsets(container);
        const double indent = d->adornmentPanelTitleLeftIndent(this);
        // The room left on each side of a centred title. With a width of 1024, insets of 10 and an
        // indent of 34, a title 200 wide leaves (1024 - 20 - 200) / 2 = 402 and is centred. One
        // 950 wide leaves 27 and goes left with the indent. At 936 exactly 34 is left, which is
        // not more than the indent, so it goes left too.
        const double free = (stackedControlContainerWidth(container) - insets.left - insets.right - titleWidth(provider.get())) / 2;
        const bool centred = free > indent;
        provider->setTextAlignment(centred ? HXWAdornmentWPStyleProvider::HXWAlignCenter : HXWAdornmentWPStyleProvider::HXWAlignLeft);
        provider->setLeftIndent(centred ? 0 : indent);
    } else {
        // Other panels take the rep's alignment and no indent, since the button's indent concerns
        // the title alone.
        provider->setTextAlignment(uint32_t(stackedControlContainer_alignmentForLayout(container, layout)));
        provider->setLeftIndent(0);
    }
    return provider;
}

// The title's width on one line in the panel's paragraph style.
double HXWAdornmentPanel::titleWidth(HXWAdornmentWPStyleProvider* provider) const {
    RVWPStorage* storage = provider->storage();
    // The first paragraph's style stands for the whole string.
    Ref<RVSStyle> style = provider->paragraphStyleAtParIndex_effectiveRange(0, nullptr);
    if (!storage || !style) return 0;
    const double width = RVWPStorageMeasurer::makeWithString_paragraphStyle(storage->string(), style.get())->oneLineTypographicBounds(nullptr, nullptr);
    // A width that is negative, infinite or not a number becomes 0, so the free space stays a
    // usable number. A title of width 0 is then centred in any panel with room for the indent on
    // both sides.
    return std::isfinite(width) && width > 0 ? width : 0;
}

int64_t HXWAdornmentPanel::stackedControlContainer_maxLineCountForLayout(OBObject*, RVDLayout* layout) {
    // Panels other than the title pass 0 as their default; the title passes 1 on a tablet and 10
    // elsewhere.
    const int64_t fallback = _kind != HXWAdornmentPanelTop ? 0 : isTablet() ? kTopLinesOnTablet : kTopLinesOnPhone;
    return hxwAskOr<int64_t>(_expandedRep.get(), "expandedMaxLineCountForTextLayout:inPanel:withDefault:", fallback,
                             static_cast<OBObject*>(layout), _kind, fallback);
}

GFFloat HXWAdornmentPanel::stackedControlContainer_leftRightInsetForTextLayout(OBObject*, RVDLayout* layout) {
    // Asked for each text layout separately, apart from the insets of the container as a whole.
    return hxwAskOr<double>(_expandedRep.get(), "expandedLeftRightInsetForTextLayout:inPanel:", kDefaultInset,
                            static_cast<OBObject*>(layout), _kind);
}

void HXWAdornmentPanel::obRegister(OBRegistry& r) {
    using C = HXWAdornmentPanel;
    // The strings are the names by which other objects reach these members at run time, so
    // renaming a method here means keeping its string. Each colon in a name stands for one
    // argument, in order: "autosizedCanvasController:delegateConformingToProtocol:forRep:" takes
    // three.
    r.def<C, OBObject>("HXWAdornmentPanel")
        .adopts("HXWAutosizedCanvasControllerDelegate")
        .ivar("_hasBeenSized", &C::_hasBeenSized)
        .ivar("_hasBeenSizedDuringAnimation", &C::_hasBeenSizedDuringAnimation)
        .ivar("_animatingPanel", &C::_animatingPanel)
        .ivar("_kind", &C::_kind)
        .ivar("_animationDuration", &C::_animationDuration)
        .exposed("view", &C::view)
        .exposed("kind", &C::kind)
        .exposed("delegate", &C::delegate)
        .exposed("expandedRep", &C::expandedRep)
        .exposed("autosizedCanvasController", &C::autosizedCanvasController)
        .exposed("stackedControlContainer", &C::stackedControlContainer)
        .exposed("hasBeenSized", &C::hasBeenSized)
        .exposed("hasBeenSizedDuringAnimation", &C::hasBeenSizedDuringAnimation)
        .exposed("animatingPanel", &C::animatingPanel)
        .exposed("animationDuration", &C::animationDuration)
        .exposed("teardown", &C::teardown)
        .exposed("interactiveCanvasController", &C::interactiveCanvasController)
        .exposed("layoutIfNeeded", &C::layoutIfNeeded)
        .exposed("invalidateChildren", &C::invalidateChildren)
        .exposed("invalidateWPAuto", &C::invalidateWPAuto)
        .exposed("invalidateLayoutsAndFrames", &C::invalidateLayoutsAndFrames)
        .exposed("height", &C::height)
        .exposed("animateWithCrossFadeContent:backgroundLayout:duration:", &C::animateWithCrossFadeContent_backgroundLayout_duration)
        .exposed("layoutPanel", &C::layoutPanel)
        .exposed("autosizedCanvasController:geometryProviderForLayout:", &C::autosizedCanvasController_geometryProviderForLayout)
        .exposed("autosizedCanvasController:primaryTargetForGesture:", &C::autosizedCanvasController_primaryTargetForGesture)
        .exposed("autosizedCanvasController:adjustedBoundsRectForTopLevelBoundsRect:",
                 &C::autosizedCanvasController_adjustedBoundsRectForTopLevelBoundsRect)
        .exposed("autosizedCanvasControllerDidResize:", &C::autosizedCanvasControllerDidResize)
        .exposed("autosizedCanvasController:delegateConformingToProtocol:forRep:",
                 &C::autosizedCanvasController_delegateConformingToProtocol_forRep)
        .exposed("autosizedCanvasController:allowsEditMenuForRep:", &C::autosizedCanvasController_allowsEditMenuForRep)
        .exposed("allowSelectionPopoverForAutosizedCanvasController:", &C::allowSelectionPopoverForAutosizedCanvasController)
        .exposed("autosizedCanvasController:allowsSelectionForRep:", &C::autosizedCanvasController_allowsSelectionForRep)
        .exposed("autosizedCanvasControllerWillLayout:", &C::autosizedCanvasControllerWillLayout)
        .exposed("autosizedCanvasControllerDidLayout:", &C::autosizedCanvasControllerDidLayout)
        .exposed("autosizedCanvasControllerIsRelatedCanvasScrolling:", &C::autosizedCanvasControllerIsRelatedCanvasScrolling)
        .exposed("autosizedCanvasControllerDidLayoutAndRenderOnBackgroundThread:",
                 &C::autosizedCanvasControllerDidLayoutAndRenderOnBackgroundThread);
}
