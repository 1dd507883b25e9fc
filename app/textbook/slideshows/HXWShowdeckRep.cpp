/*
 * Runs the slide-show widget on its canvas: it starts and stops the show, and answers the
 * transport bar, the play button, links, the expanded view, presses and free transforms. The reps
 * of the show and of the bar are looked up through the layout and the canvas on each call and not
 * kept, so either can be null at any moment and the callers check. Whether the play button shows
 * is kept in the layout, and playing, stopping, slide updates and free transforms change it there.
 * Gestures are offered to the press handler first and to the free-transform handler second.
 */
#include "app/textbook/slideshows/HXWShowdeckRep.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/model/additions/HXGeometry.h"
#include "app/textbook/slideshows/HXWShowdeckInfo.h"
#include "app/textbook/slideshows/HXWShowdeckLayout.h"
#include "app/textbook/slideshows/HXWShowdeckShowLayout.h"
#include "app/textbook/slideshows/HXWShowdeckShowRep.h"
#include "app/textbook/slideshows/HXWTransportControlRep.h"
#include "app/textbook/slideshows/RVWTransportControlSlave.h"
#include "app/textbook/widgets/HXWAnimationControllerByName.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWFreeTransformableRepGestureTargetHandler.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/drawables/HXWExpandedViewController.h"
#include "app/textbook/widgets/drawables/HXWInBookLink.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"
#include "app/textbook/widgets/reps/HXWTapGestureAction.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransform3D.h"

#include <algorithm>
#include <cctype>

OB_REGISTERS(HXWShowdeckRep);

namespace {

constexpr const char* kInBookScheme = "folians";

std::string lowered(std::string text) {
    // The cast matters: std::tolower is undefined for a negative value, which a plain char can
    // hold for bytes above 127.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

RVWTransportControlSlave* slaveOf(OBObject* object) { return dynamic_cast<RVWTransportControlSlave*>(object); }

}  // namespace

// Creation.

Ref<OBObject> HXWShowdeckRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<HXContainerRep>(), selector, layout, canvas);
    // The parent's initialiser decides which object comes back, so the set-up runs on that object
    // and not on self. A null or an object of another class is passed on untouched.
    if (auto* rep = dynamic_cast<HXWShowdeckRep*>(made.get())) rep->setUp();
    return made;
}

void HXWShowdeckRep::setUp() {
    // The handler is reached in two steps, from the canvas controller to its widget host and from
    // there to the handler. This needs the canvas, so it can run only after the parent's
    // initialiser.
    OBObject* handler = hxwAsk<OBObject*>(hxwAsk<OBObject*>(canvasController(), "widgetHost"), "freeTransformRepHandler");
    _freeTransformableHandler = HXWFreeTransformableRepGestureTargetHandler::makeWithFreeTransformableRep_handler(this, handler);
}

HXWShowdeckRep::~HXWShowdeckRep() {
    // Covers a rep destroyed while still registered, when willBeRemovedFromParent hasn't run to
    // clear the flag.
    if (_observing) OBNotificationCenter::defaultCenter()->removeObserver(this);
}

HXWShowdeckInfo* HXWShowdeckRep::showdeckInfo() const { return dynamic_cast<HXWShowdeckInfo*>(info()); }
HXWShowdeckLayout* HXWShowdeckRep::showdeckLayout() const { return dynamic_cast<HXWShowdeckLayout*>(layout()); }
OBObject* HXWShowdeckRep::canvasController() const { return canvas() ? canvas()->canvasController() : nullptr; }
bool HXWShowdeckRep::isExpanded() const { return showdeckLayout() && showdeckLayout()->isExpanded(); }

HXWShowdeckShowRep* HXWShowdeckRep::showRep() const {
    HXWShowdeckLayout* l = showdeckLayout();
    HXWShowdeckShowLayout* show = l ? l->showLayout() : nullptr;
    // Null is a normal answer here: the show may have no layout yet, or the canvas no rep for it.
    return show && canvas() ? dynamic_cast<HXWShowdeckShowRep*>(canvas()->repForLayout(show)) : nullptr;
}

HXWTransportControlRep* HXWShowdeckRep::transportControlRep() const {
    HXWShowdeckLayout* l = showdeckLayout();
    HXWTransportControlLayout* bar = l ? l->transportControlLayout() : nullptr;
    return bar && canvas() ? dynamic_cast<HXWTransportControlRep*>(canvas()->repForLayout(bar)) : nullptr;
}

HXWPressableRepGestureTargetHandler* HXWShowdeckRep::pressableHandler() {
    if (_pressableHandler) return _pressableHandler.get();
    // The textbook's canvas controller offers it; another controller has none, and the next call asks again.
    OBObject* pressHandler = hxwAsk<OBObject*>(canvasController(), "pressHandlerForPressableReps");
    // Nothing is cached on this path, so a controller that offers a handler later is still picked
    // up.
    if (!pressHandler) return nullptr;
    _pressableHandler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, pressHandler);
    _pressableHandler->setEnabledOnlyIfWidgetInteractionDisabledOnPage(true);
    return _pressableHandler.get();
}

bool HXWShowdeckRep::widgetInteractionDisabledOnPage() {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    // Without a press handler the answer is false, so the widget counts as usable on the page and
    // p_stop isn't called for it on a scale change.
    return press && press->widgetInteractionDisabledOnPage();
}

void HXWShowdeckRep::invalidateLayoutFrame() {
    if (layout()) layout()->invalidate();
}

GFSize HXWShowdeckRep::showSize() const {
    HXWShowdeckLayout* l = showdeckLayout();
    HXWShowdeckShowLayout* show = l ? l->showLayout() : nullptr;
    // Zero stands for a show that isn't laid out; scaleForCenteredAutoRotateFromSize_toSize guards
    // its division against it.
    return show ? show->showSize() : GFSize{0, 0};
}

// Children.

void HXWShowdeckRep::impl_wasAddedToParent() {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("wasAddedToParent"));
    // Keeps the registration to one, however often the rep is added without being removed in
    // between.
    if (_observing) return;
    _observing = true;
    // No sender is named, so updates from other shows arrive as well. p_showdeckShowDidUpdate
    // sorts them out by comparing the sender with this show's slave.
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, obSel("p_showdeckShowDidUpdate:"),
                                                                           kRVWTransportControlSlaveDidUpdateNotification, nullptr);
}

void HXWShowdeckRep::impl_willBeRemovedFromParent() {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("willBeRemovedFromParent"));
    if (!_observing) return;
    // Clearing the flag lets a later add register again and keeps the destructor from removing the
    // observer a second time.
    _observing = false;
    OBNotificationCenter::defaultCenter()->removeObserver_name_object(this, kRVWTransportControlSlaveDidUpdateNotification, nullptr);
}

void HXWShowdeckRep::impl_viewScaleDidChange() {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("viewScaleDidChange"));
    // Where the widget can't be used on the page, a change of scale ends playback and brings the
    // play button back.
    if (widgetInteractionDisabledOnPage()) p_stop();
    if (HXWShowdeckLayout* l = showdeckLayout()) {
        // The widget and its children are both worked out again, as the play button's layer is
        // sized by the view scale.
        l->invalidate();
        l->invalidateChildren();
    }
}

OBObject* HXWShowdeckRep::slaveForTransportControl(OBObject*) {
    HXWShowdeckShowRep* show = showRep();
    return show ? show->transportControlSlave() : nullptr;
}

void HXWShowdeckRep::p_showdeckShowDidUpdate(OBNotification* notification) {
    HXWShowdeckShowRep* show = showRep();
    // Only an update from the slave of this widget's own show counts; one from another show on the
    // same canvas is ignored.
    if (!notification || !show || !show->transportControlSlave() || notification->object() != show->transportControlSlave()) return;
    // The flag is tested first because hidePlayButton invalidates the children, which would
    // otherwise happen again on every slide update.
    if (HXWShowdeckLayout* l = showdeckLayout(); l && !l->playButtonHidden()) l->hidePlayButton();
}

// Playing.

void HXWShowdeckRep::p_play() {
    if (HXWShowdeckShowRep* show = showRep()) show->playPreparedShow();
    // The button goes even if there was no show rep to start.
    if (HXWShowdeckLayout* l = showdeckLayout()) l->hidePlayButton();
}

void HXWShowdeckRep::p_stop() {
    if (HXWShowdeckShowRep* show = showRep()) show->stopShow();
    // The counterpart of p_play: the hide flag is lifted, though with autoplay on and a size that
    // isn't compact the layout still leaves the button out.
    if (HXWShowdeckLayout* l = showdeckLayout()) l->showPlayButton();
}

void HXWShowdeckRep::buttonControlWasPressed(OBObject*) { p_play(); }

Ref<RVUImage> HXWShowdeckRep::buttonControl_imageForState_highlighted(OBObject*, int64_t, bool highlighted) {
    return RVUImage::imageNamed_inBundle(highlighted ? "play-showdeck-64-P" : "play-showdeck-64", HXBundle());
}

void HXWShowdeckRep::buttonControl_didUpdateLayer(OBObject* button, UXLayer* layer) {
    if (!layer) return;
    // The layer is as large as the show, not as the image. With aspect fill a square image on a
    // 512 by 384 layer is drawn 512 across, and a scale of 0.125 then brings it to 64.
    layer->setContentsGravity("resizeAspectFill");
    const GFFloat viewScale = canvas() ? canvas()->viewScale() : 1;
    // Bounds don't change with the layer's transform, so measuring them here keeps repeated
    // updates from shrinking the button further each time.
    const GFRect bounds = layer->bounds();
    // The wanted side grows with the view scale but is held within the layer, so a small show gets
    // a smaller button.
    const GFSize image = RVDShrinkSizeToFitInSize({kPlayButtonSide * viewScale, kPlayButtonSide * viewScale}, bounds.size);
    const GFFloat scale = HXScaleToFitSizeInSize(bounds.size, image);
    // The canvas places a rep's layer by its transform: the button shrinks about its centre on top of that
    // placement, worked out afresh each time (the layer is updated again on every highlight).
    auto* rep = dynamic_cast<RVDRep*>(button);
    // Concatenation applies the left transform first: the rep's place in the root, then the
    // canvas's view scale. A button that isn't a rep has no placement to keep and gets the
    // identity.
    const GFAffineTransform placed = rep ? GFAffineTransformConcat(rep->transformInRoot(), GFAffineTransformMakeScale(viewScale, viewScale))
                                         : GFAffineTransformIdentity;
    const GFPoint centre{GFRectGetMidX(bounds), GFRectGetMidY(bounds)};
    // Scaling works about the origin, so the centre is moved there, scaled, and moved back. With a
    // centre of (256, 192) and a scale of 0.125, the corner (0, 0) goes to (-256, -192), then
    // (-32, -24), then (224, 168).
    GFAffineTransform shrink = GFAffineTransformMakeTranslation(-centre.x, -centre.y);
    shrink = GFAffineTransformConcat(shrink, GFAffineTransformMakeScale(scale, scale));
    shrink = GFAffineTransformConcat(shrink, GFAffineTransformMakeTranslation(centre.x, centre.y));
    UXTransaction::begin();
    // Setting a layer's transform would otherwise start an implicit animation, and the button
    // would visibly slide or shrink into place on each highlight.
    UXTransaction::setDisableActions(true);
    layer->setAffineTransform(GFAffineTransformConcat(shrink, placed));
    UXTransaction::commit();
}

bool HXWShowdeckRep::control_isInteractionEnabledForRep(OBObject*, OBObject*) {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    // No handler means nothing restricts the controls, so they stay enabled. autoplayAllowed takes
    // the opposite default and refuses.
    return !press || press->widgetInteractionEnabled();
}

void HXWShowdeckRep::handleNavigateNextCommand() {
    HXWShowdeckShowRep* show = showRep();
    // The slave is asked before it is told, so the command does nothing when there is no next
    // slide, no slave or no show rep.
    if (RVWTransportControlSlave* slave = show ? slaveOf(show->transportControlSlave()) : nullptr; slave && slave->transportControlSlaveCanGotoNext())
        slave->transportControlSlaveGotoNext();
}

void HXWShowdeckRep::handleNavigatePreviousCommand() {
    HXWShowdeckShowRep* show = showRep();
    if (RVWTransportControlSlave* slave = show ? slaveOf(show->transportControlSlave()) : nullptr; slave && slave->transportControlSlaveCanGotoPrev())
        slave->transportControlSlaveGotoPrev();
}

HXWAutoplayConfig* HXWShowdeckRep::autoplayConfig() { return showdeckInfo() ? showdeckInfo()->autoplayConfig() : nullptr; }

bool HXWShowdeckRep::autoplayAllowed() {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    // Autoplay needs a handler that explicitly allows it.
    return press && press->widgetInteractionAllowAutoplay();
}

// Links: into the book through the canvas controller (or the expanded view), out of it through the application.

bool HXWShowdeckRep::showdeckShowRep_handleURL(OBObject* rep, OBURL* url) {
    // Links are taken only from the rep that currently draws this widget's show.
    if (!rep || rep != showRep() || !url) return false;
    // The scheme is lowered before both comparisons below, so capitals in a link don't matter.
    const std::string scheme = lowered(url->scheme().value_or(""));
    Ref<RVAApplicationDelegate> app = RVKApplicationDelegate::sharedDelegate();
    if (!app || !app->validURLSchemes().count(scheme)) return false;
    // An in-book link is one with the book's scheme and no host. The same scheme with a host goes
    // to the application, like a link of any other accepted scheme.
    if (scheme != kInBookScheme || url->host()) {
        app->openURL(url);
        // The URL has been handed to the application by now, so false from this method doesn't
        // mean that nothing was opened. True can come only from following a link inside the book.
        return false;
    }
    return hxwFollowInBookLink(canvasController(), isExpanded(), url);
}

// Expanded presentation. The expanded view hands the widget between its reps; the show goes with it.

void HXWShowdeckRep::willReplaceContentsFromRep(RVDRep* rep) {
    auto* old = dynamic_cast<HXWShowdeckRep*>(rep);
    HXWShowdeckShowRep* mine = showRep();
    // Gives the show rep notice before replaceContentsFromRep. The other widget's show rep is
    // passed as found and may be null.
    if (old && old != this && mine) mine->willReplaceContentsFromRep(old->showRep());
}

void HXWShowdeckRep::replaceContentsFromRep(RVDRep* rep) {
    auto* old = dynamic_cast<HXWShowdeckRep*>(rep);
    HXWShowdeckShowRep* mine = showRep();
    // Replacing a rep's contents from itself would be meaningless, so that case stops here along
    // with a rep of another class or a missing show.
    if (!old || old == this || !mine) return;
    mine->replaceContentsFromRep(old->showRep());
    // The bar follows the show now in this rep's hands.
    if (HXWShowdeckLayout* l = showdeckLayout(); l && l->transportControlLayout()) l->transportControlLayout()->invalidateControls();
}

OBObject* HXWShowdeckRep::expandedContentDrawableToPresent() { return showdeckInfo(); }

void HXWShowdeckRep::expandableExpandedPresentationDidEnd() {
    // Back on the page, a widget that can't be used there must not go on playing. One that can be
    // used is left as it is.
    if (widgetInteractionDisabledOnPage()) p_stop();
}

bool HXWShowdeckRep::expandedHasContentForPanel(int64_t panel) {
    HXWWidgetAdornmentInfo* adornment = showdeckInfo() ? showdeckInfo()->adornmentInfo() : nullptr;
    return adornment && adornment->panelContentProviderHasContentForPanel(panel);
}

std::vector<Ref<OBObject>> HXWShowdeckRep::expandedChildInfosForPanel(int64_t panel) {
    HXWWidgetAdornmentInfo* adornment = showdeckInfo() ? showdeckInfo()->adornmentInfo() : nullptr;
    return adornment ? adornment->panelContentProviderChildInfosForPanel(panel) : std::vector<Ref<OBObject>>{};
}

std::vector<std::string> HXWShowdeckRep::expandedSupportedGestureKinds() const {
    HXWShowdeckShowRep* show = showRep();
    return show ? show->supportedGestureKinds() : std::vector<std::string>{};
}

bool HXWShowdeckRep::expandedHasRoomForPanelsWithHeight_inFrame(double height, GFRect frame) {
    const GFSize fitted = RVDScaleSizeWithinSize(showSize(), frame.size);
    // Panels may use the height the fitted show leaves over. A 1024 by 768 show in a frame of 1024
    // by 1366 leaves 598, so a panel 598 high still has room and one of 599 doesn't.
    return frame.size.height - fitted.height >= height;
}

void HXWShowdeckRep::didPresentExpandedPostCommit() {
    // Pending layer changes are pushed out first, so the expanded view is on its layers before the
    // show starts to play.
    UXTransaction::flush();
    if (HXWShowdeckShowRep* show = showRep()) show->playPreparedShow();
}

// A weak reference, so the rep doesn't keep the controller that presents it alive.
void HXWShowdeckRep::expandedWillPresentWithController(OBObject* controller) { _expandedRepController = Weak<OBObject>(controller); }

void HXWShowdeckRep::p_togglePanelDescriptionExpanded() {
    // The flag has to flip before the panel is invalidated, because the line limit in
    // expandedMaxLineCountForTextLayout_inPanel_withDefault depends on it when the text is laid
    // out again.
    _panelDescriptionExpanded = !_panelDescriptionExpanded;
    OBObject* controller = expandedRepController();
    hxwTell(controller, "expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:", kDescriptionPanel, true,
            false, kPanelAnimationDuration);
    hxwTell(controller, "expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:", kDescriptionPanel, true);
}

Ref<OBObject> HXWShowdeckRep::expandedPanel_primaryTargetForGesture(int64_t panel, OBObject*) {
    // Only the description panel reacts to a tap; other panels have no target.
    if (panel != kDescriptionPanel) return nullptr;
    // The action can outlive this rep. Holding it weakly avoids keeping the rep alive, and the
    // lock inside the action keeps it in place for the length of the call.
    Weak<HXWShowdeckRep> weak(this);
    return HXWTapGestureAction::makeWithAction([weak] {
        if (Ref<HXWShowdeckRep> rep = weak.lock()) rep->p_togglePanelDescriptionExpanded();
    });
}

int64_t HXWShowdeckRep::expandedMaxLineCountForTextLayout_inPanel_withDefault(OBObject*, int64_t panel, int64_t fallback) {
    // The limit applies to the description panel while it is collapsed. Once expanded, it gets the
    // caller's default like the other panels.
    if (panel != kDescriptionPanel || _panelDescriptionExpanded) return fallback;
    OBObject* icc = canvasController();
    // Height is tested before width, so a screen that is compact both ways gets 2 lines and not 5.
    if (hxwAsk<bool>(icc, "isCompactHeight")) return 2;
    if (hxwAsk<bool>(icc, "isCompactWidth")) return 5;
    return fallback;
}

double HXWShowdeckRep::scaleForCenteredAutoRotateFromSize_toSize(GFSize from, GFSize to) {
    const GFSize show = showSize();
    // The show is fitted into both sizes and the fitted results are compared, not the screens. A
    // 1024 by 768 show turning from 1024 by 768 to 768 by 1024 goes from 1024 by 768 to 768 by
    // 576, a scale of 0.75.
    const GFSize before = RVDScaleSizeWithinSize(show, from), after = RVDScaleSizeWithinSize(show, to);
    // Avoids dividing by zero when there is no show or no room. Written as a negated comparison,
    // it also catches a NaN, which a test for <= 0 would let through.
    if (!(before.width > 0) || !(before.height > 0)) return 1;
    return std::min(float(after.width) / float(before.width), float(after.height) / float(before.height));
}

// Animation and free transform.

OBObject* HXWShowdeckRep::animationController() {
    // Made on first use and kept, so later calls get the same controller.
    if (!_animationController) _animationController = hxwMakeAnimationController(static_cast<OBObject*>(this));
    return _animationController.get();
}

OBObject* HXWShowdeckRep::freeTransformController() const { return hxwAsk<OBObject*>(_freeTransformableHandler.get(), "ftc"); }

bool HXWShowdeckRep::isFreeTransformInProgress() const { return hxwAsk<bool>(freeTransformController(), "isFreeTransformInProgress"); }

UXLayer* HXWShowdeckRep::animationLayer() {
    // While a free transform runs, its controller's layer is the one to animate. If it has none to
    // offer, the show's layer is used as below.
    if (isFreeTransformInProgress())
        if (auto* l = hxwAsk<UXLayer*>(freeTransformController(), "freeTransformLayer")) return l;
    // What the reader sees of the show: its layer while this widget's rep draws it.
    HXWShowdeckShowRep* show = showRep();
    if (!show) return nullptr;
    // The show's layer counts only while this rep owns the show. After the show has gone to
    // another rep, this rep's own layer is used.
    return show->ownsShow() && show->showLayer() ? show->showLayer() : show->layer();
}

UXLayer* HXWShowdeckRep::shadowAnimationLayer() {
    return isFreeTransformInProgress() ? hxwAsk<UXLayer*>(freeTransformController(), "shadowLayer") : nullptr;
}

GFAffineTransform HXWShowdeckRep::freeTransform() {
    if (!isFreeTransformInProgress()) return GFAffineTransformIdentity;
    OBObject* controller = freeTransformController();
    // The identity above means that no transform is running; the zeros here are for a running one
    // with no controller to ask.
    return controller ? hxwAsk<GFAffineTransform>(controller, "currentTransform") : GFAffineTransform{0, 0, 0, 0, 0, 0};
}

UXLayer* HXWShowdeckRep::targetLayer() {
    // Until the gesture has passed its threshold there is no target. Outside a free transform the
    // threshold isn't consulted.
    if (isFreeTransformInProgress() && !hxwAsk<bool>(freeTransformController(), "passedThreshold")) return nullptr;
    return animationLayer();
}

GFRect HXWShowdeckRep::ftcTargetFrame() {
    // The null rect says that there is no target frame, which an empty rect at the origin wouldn't
    // make clear.
    return isFreeTransformInProgress() ? hxwAsk<GFRect>(freeTransformController(), "completionTargetRect") : GFRectNull;
}

void HXWShowdeckRep::freeTransformWillBegin() {
    if (HXWShowdeckLayout* l = showdeckLayout()) l->hidePlayButton();
    // Layer updates stop here so that a layout pass doesn't move the layer during the gesture.
    // freeTransformDidEnd must follow to start them again.
    if (HXWShowdeckShowRep* show = showRep()) show->pauseLayerUpdates();
}

void HXWShowdeckRep::freeTransformDidEnd() {
    if (HXWShowdeckLayout* l = showdeckLayout()) l->showPlayButton();
    // Resuming also lays out at once, so changes held back during the gesture are applied without
    // waiting for the next pass.
    if (HXWShowdeckShowRep* show = showRep()) show->resumeLayerUpdatesAndLayoutImmediately();
}

GFRect HXWShowdeckRep::rectForCompletion() const {
    HXWShowdeckShowRep* show = showRep();
    const RVDLayout* l = show ? show->layout() : nullptr;
    // The frame is that of the show alone, without title, caption or transport bar.
    return l && l->geometry() ? l->geometry()->frame() : GFRectNull;
}

bool HXWShowdeckRep::meetsStageDimensionRequirementForExpanded() {
    const RVDLayout* l = layout();
    const GFSize size = l && l->geometry() ? l->geometry()->size() : GFSize{0, 0};
    // One dimension below its limit is enough; the requirement fails only when width and height
    // both reach theirs. A layout without geometry counts as zero in size and so passes.
    return size.width < kMaxStageWidth || size.height < kMaxStageHeight;
}

// Press and gestures.

bool HXWShowdeckRep::wantsPressAnimation() { return widgetInteractionDisabledOnPage(); }

// A widget too large for the stage requirement still wants the press when it can't be used on the
// page, as the press is then its way to respond.
bool HXWShowdeckRep::wantsPressAction() { return meetsStageDimensionRequirementForExpanded() || widgetInteractionDisabledOnPage(); }

GFRect HXWShowdeckRep::pressableNaturalBounds() const {
    HXWShowdeckShowRep* show = showRep();
    const RVDLayout* l = show ? show->layout() : nullptr;
    return l && l->geometry() ? l->geometry()->frame() : GFRectNull;
}

bool HXWShowdeckRep::canHandleGesture_forChildRep(RVDGesture* gesture, OBObject* child) {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    if (press && press->canHandleGesture_forChildRep(gesture, child)) return true;
    // For a gesture on a child the press handler has first say, and after it only a free transform
    // is taken. The kind alone decides here; the free-transform handler isn't asked.
    return gesture && gesture->gestureKind() == RVDFreeTransform;
}

bool HXWShowdeckRep::canHandleGesture(RVDGesture* gesture) {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    if (press && press->canHandleGesture(gesture)) return true;
    return hxwAsk<bool>(_freeTransformableHandler.get(), "canHandleGesture:", gesture);
}

bool HXWShowdeckRep::handleGesture(RVDGesture* gesture) {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    // The same order as in canHandleGesture, so a gesture that both handlers accept goes to the
    // press handler. The other one sees it only if the press handler declines.
    if (press && press->handleGesture(gesture)) return true;
    return hxwAsk<bool>(_freeTransformableHandler.get(), "handleGesture:", gesture);
}

void HXWShowdeckRep::willBeginHandlingGesture(RVDGesture* gesture) {
    // Only the free-transform handler is told of a beginning, and only for its own kind of
    // gesture.
    if (gesture && gesture->gestureKind() == RVDFreeTransform)
        hxwTell(_freeTransformableHandler.get(), "willBeginHandlingGesture:", gesture);
}

void HXWShowdeckRep::obRegister(OBRegistry& r) {
    using C = HXWShowdeckRep;
    // Callers reach these methods by selector string, so a renamed method must keep its string,
    // and a changed signature affects senders the compiler can't check. Some selectors share one
    // method: transformLayer answers with animationLayer, and both ends of a size transition go to
    // expandedDidRotateTransitionToSize. The factory only allocates; the free-transform handler is
    // made through initWithLayout:canvas:, which is registered as a function because it takes self
    // and the selector itself.
    r.def<C, HXContainerRep>("HXWShowdeckRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWShowdeckRep())); })
        .adopts("RVDGestureTarget")
        .adopts("RVDContainerRep")
        .adopts(HXWTransportControlParentProtocol)
        .adopts("HXWButtonControlDelegate")
        .adopts("HXWExpandableRep")
        .adopts(HXWExpandedRepProtocol)
        .adopts("HXWExpandedTransitionRotationAnimationController")
        .adopts("HXAnimationControllerObserver")
        .adopts("HXAnimatableSource")
        .adopts("HXWFreeTransformableRep")
        .adopts("HXWNavigationHandlerProtocol")
        .adopts(HXWPressableRepProtocol)
        .adopts("HXWControlHosting")
        .adopts(HXWAutoplayableProtocol)
        .adopts(HXWShowdeckShowRepDelegateProtocol)
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .dispatched("wasAddedToParent", &C::impl_wasAddedToParent)
        .dispatched("willBeRemovedFromParent", &C::impl_willBeRemovedFromParent)
        .dispatched("viewScaleDidChange", &C::impl_viewScaleDidChange)
        .dispatched("hitTestOptions", &C::impl_hitTestOptions)
        .exposed("showRep", &C::showRep)
        .exposed("transportControlRep", &C::transportControlRep)
        .exposed("pressableHandler", &C::pressableHandler)
        .exposed("addChildViewsToArray:", &C::addChildViewsToArray)
        .exposed("positionForChildView:", &C::positionForChildView)
        .exposed("slaveForTransportControl:", &C::slaveForTransportControl)
        .exposed("p_showdeckShowDidUpdate:", &C::p_showdeckShowDidUpdate)
        .exposed("p_play", &C::p_play)
        .exposed("p_stop", &C::p_stop)
        .exposed("buttonControlWasPressed:", &C::buttonControlWasPressed)
        .exposed("buttonControl:imageForState:highlighted:", &C::buttonControl_imageForState_highlighted)
        .exposed("buttonControl:didUpdateLayer:", &C::buttonControl_didUpdateLayer)
        .exposed("control:repWasAdded:", &C::ignoreControlRep)
        .exposed("control:repWillBeRemoved:", &C::ignoreControlRep)
        .exposed("control:isInteractionEnabledForRep:", &C::control_isInteractionEnabledForRep)
        .exposed("handleNavigateNextCommand", &C::handleNavigateNextCommand)
        .exposed("handleNavigatePreviousCommand", &C::handleNavigatePreviousCommand)
        .exposed("autoplayConfig", &C::autoplayConfig)
        .exposed("autoplayAllowed", &C::autoplayAllowed)
        .exposed("autoplayStart", &C::autoplayStart)
        .exposed("autoplayStop", &C::autoplayStop)
        .exposed("autoplayPause", &C::autoplayPause)
        .exposed("widgetInteractionAllowOnPageForCompact", &C::yes)
        .exposed("widgetInteractionAllowAutoplayForCompact", &C::yes)
        .exposed("showdeckShowRep:handleURL:", &C::showdeckShowRep_handleURL)
        .exposed("willReplaceContentsFromRep:", &C::willReplaceContentsFromRep)
        .exposed("replaceContentsFromRep:", &C::replaceContentsFromRep)
        .exposed("expandedContentDrawableToPresent", &C::expandedContentDrawableToPresent)
        .exposed("expandableExpandedPresentationDidEnd", &C::expandableExpandedPresentationDidEnd)
        .exposed("hostICC", &C::hostICC)
        .exposed("expandedHasContentForPanel:", &C::expandedHasContentForPanel)
        .exposed("expandedChildInfosForPanel:", &C::expandedChildInfosForPanel)
        .exposed("expandedWidgetLayoutFrameDidChangeFromFrame:toFrame:", &C::expandedWidgetLayoutFrameDidChangeFromFrame_toFrame)
        .exposed("expandedSupportedGestureKinds", &C::expandedSupportedGestureKinds)
        .exposed("expandedHasRoomForPanelsWithHeight:inFrame:", &C::expandedHasRoomForPanelsWithHeight_inFrame)
        .exposed("expandedRotationAnimationController", &C::expandedRotationAnimationController)
        .exposed("didPresentExpanded", &C::didPresentExpanded)
        .exposed("didPresentExpandedPostCommit", &C::didPresentExpandedPostCommit)
        .exposed("expandedAppearance", &C::expandedAppearance)
        .exposed("expandedAppearanceForPanel:", &C::expandedAppearanceForPanel)
        .exposed("expandedWillPresentWithController:", &C::expandedWillPresentWithController)
        .exposed("expandedRepController", &C::expandedRepController)
        .exposed("p_togglePanelDescriptionExpanded", &C::p_togglePanelDescriptionExpanded)
        .exposed("expandedPanel:primaryTargetForGesture:", &C::expandedPanel_primaryTargetForGesture)
        .exposed("expandedMaxLineCountForTextLayout:inPanel:withDefault:", &C::expandedMaxLineCountForTextLayout_inPanel_withDefault)
        .exposed("autoRotationMode", &C::autoRotationMode)
        .exposed("scaleForCenteredAutoRotateFromSize:toSize:", &C::scaleForCenteredAutoRotateFromSize_toSize)
        .exposed("translateForCenteredAutoRotateFromSize:toSize:", &C::translateForCenteredAutoRotateFromSize_toSize)
        .exposed("expandedWillRotateTransitionFromSize:toSize:", &C::ignoreSizes)
        .exposed("expandedWillAnimateRotationFromSize:toSize:duration:", &C::ignoreAnimation)
        .exposed("expandedDidAnimateRotationToSize:", &C::ignoreSize)
        .exposed("expandedWillTransitionFromSize:toSize:", &C::ignoreSizes)
        .exposed("expandedDidRotateTransitionToSize:", &C::expandedDidRotateTransitionToSize)
        .exposed("expandedDidTransitionToSize:", &C::expandedDidRotateTransitionToSize)
        .exposed("shouldAnimateTargetLayer:", &C::no)
        .exposed("shouldFadeOutAnimationLayer:", &C::no)
        .exposed("shouldFadeInTargetLayer:", &C::no)
        .exposed("animationController", &C::animationController)
        .exposed("animationControllerDidPresent:", &C::animationControllerDidPresent)
        .exposed("freeTransformableHandler", &C::freeTransformableHandler)
        .exposed("animationLayer", &C::animationLayer)
        .exposed("transformLayer", &C::animationLayer)
        .exposed("shadowAnimationLayer", &C::shadowAnimationLayer)
        .exposed("freeTransform", &C::freeTransform)
        .exposed("targetLayer", &C::targetLayer)
        .exposed("ftcTargetFrame", &C::ftcTargetFrame)
        .exposed("isFreeTransformInProgress", &C::isFreeTransformInProgress)
        .exposed("freeTransformWillBegin", &C::freeTransformWillBegin)
        .exposed("freeTransformDidEnd", &C::freeTransformDidEnd)
        .exposed("rectForCompletion", &C::rectForCompletion)
        .method<OBObject*(OBObject*)>("shadowPath", [](OBObject*) -> OBObject* { return nullptr; })
        .method<bool(OBObject*)>("freeTransformUseTracedShadowPath", [](OBObject*) { return true; })
        .exposed("freeTransformInteractionEnabledOverride", &C::yes)
        .exposed("meetsStageDimensionRequirementForExpanded", &C::meetsStageDimensionRequirementForExpanded)
        .exposed("isExpanded", &C::isExpanded)
        .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
        .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
        .exposed("wantsPressAnimation", &C::wantsPressAnimation)
        .exposed("wantsPressAction", &C::wantsPressAction)
        .exposed("pressableAction", &C::pressableAction)
        .exposed("pressableNaturalBounds", &C::pressableNaturalBounds)
        .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
        .exposed("handlingPress", &C::handlingPress)
        .exposed("setHandlingPress:", &C::setHandlingPress)
        .exposed("panelDescriptionExpanded", &C::panelDescriptionExpanded)
        .exposed("setPanelDescriptionExpanded:", &C::setPanelDescriptionExpanded)
        .exposed("canHandleGesture:forChildRep:", &C::canHandleGesture_forChildRep)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("willBeginHandlingGesture:", &C::willBeginHandlingGesture);
}
