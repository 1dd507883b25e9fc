/*
 * Builds, places, shows and hides up to three panels and a close button around an expanded rep.
 * The rep decides which panels exist and may override their visibility, while the panels call back
 * into the controller for their frames, fonts and minimum heights. Layout starts from the stored
 * layout frame and ends in a visibility update, because whether there is room depends on the
 * measured panel heights. Visibility requests set three flags and then meet in one update, which
 * either fades or settles at once. Two counters guard the overlaps: one suspends panel layout, the
 * other tracks running fades and blocks closing meanwhile.
 */
#include "app/textbook/widgets/drawables/HXWAdornmentController.h"

#include "app/textbook/widgets/HXWAdornmentCloseButton.h"
#include "app/textbook/widgets/drawables/HXWAdornmentControllerDelegate.h"
#include "app/textbook/widgets/drawables/HXWAdornmentPanel.h"

#include "app/textbook/model/additions/UXApplication+RVAAdditions.h"
#include "app/textbook/widgets/HXWOptionalSend.h"
#include "app/textbook/widgets/RVWOverlayPanelView.h"
#include "app/textbook/widgets/UXLayer+HXAdditions.h"
#include "app/textbook/widgets/canvas/HXWAutosizedCanvasController.h"
#include "app/textbook/widgets/drawables/HXWExpandedRep.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDGestureDispatcher.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDTapGestureRecognizer.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWAdornmentController);

namespace {
constexpr const char* kOffMainThread = "Manipulating UI outside main thread.";
// The kinds also serve as indexes into the three-element arrays of the visibility update, which
// are filled in the order top, bottom, control. A kind added or reordered must keep to 0, 1, 2
// there, and must stay inside the range that isPanelKind tests.
constexpr int64_t kTop = HXWAdornmentPanel::HXWAdornmentPanelTop, kBottom = HXWAdornmentPanel::HXWAdornmentPanelBottom,
                  kControl = HXWAdornmentPanel::HXWAdornmentPanelControl;

bool isPanelKind(int64_t kind) { return kind >= kTop && kind <= kControl; }
bool isTablet() { return PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPad; }
// Rounds to the nearest whole point, so 60.4 gives 60 and 60.5 gives 61. Infinity and NaN become
// 0, which keeps them out of the frame arithmetic.
GFFloat whole(GFFloat v) { return std::isfinite(v) ? std::round(v) : 0; }
}  // namespace

Ref<HXWAdornmentController> HXWAdornmentController::makeWithExpandedRep_documentRoot(OBObject* expandedRep, OBObject* documentRoot) {
    Ref<HXWAdornmentController> c = adopt(new HXWAdornmentController());
    // The rep is held strongly for the controller's lifetime, the document root only weakly, so
    // the root may be gone by the time the panels are made.
    c->_expandedRep = Ref<OBObject>(expandedRep);
    c->_documentRoot = Weak<OBObject>(documentRoot);
    return c;
}

HXWAdornmentController::~HXWAdornmentController() {
    // Covers an owner that lets go without calling teardown; the flag keeps the panels from being
    // torn down a second time here.
    if (!_tornDown) teardown();
}

// Unhooks the button first, so that a late touch on a button still held elsewhere no longer sends
// p_handleClose: to this controller. The panels are torn down but stay in their slots, so panels()
// still returns them afterwards.
void HXWAdornmentController::teardown() {
    if (_closeButton)
        _closeButton->removeTarget_action_forControlEvents(this, OB_SEL("p_handleClose:"), UXControlEventTouchUpInside);
    for (HXWAdornmentPanel* panel : panels()) panel->teardown();
    _tornDown = true;
}

// Collects the existing panels in the order top, bottom, control. The pointers are borrowed from
// the slots, so the list is good only while the slots keep their panels.
std::vector<HXWAdornmentPanel*> HXWAdornmentController::panels() const {
    std::vector<HXWAdornmentPanel*> out;
    for (HXWAdornmentPanel* panel : {_topPanel.get(), _bottomPanel.get(), _controlPanel.get()})
        if (panel) out.push_back(panel);
    return out;
}

HXWAdornmentPanel* HXWAdornmentController::panelOfKind(int64_t kind) const {
    switch (kind) {
    case kTop: return _topPanel.get();
    case kBottom: return _bottomPanel.get();
    case kControl: return _controlPanel.get();
    default: return nullptr;
    }
}

bool HXWAdornmentController::repHasContentForPanel(int64_t kind) const {
    // A rep of the C++ class is called directly; another kind of rep is asked by selector, and one
    // that doesn't answer has no content.
    if (auto* rep = dynamic_cast<HXWExpandedRep*>(_expandedRep.get())) return rep->expandedHasContentForPanel(kind);
    return hxwAskOr<bool>(_expandedRep.get(), "expandedHasContentForPanel:", false, kind);
}

// --- Views --------------------------------------------------------------------

void HXWAdornmentController::addAdornmentViewsToView(UXView* view) {
    if (!view) return;
    // One transaction covers creating, adding and hiding the views, so that they don't appear in a
    // half-built state.
    UXTransaction::begin();
    // Creation runs when the close button is absent or when the rep now has content for a kind
    // without a panel. With nothing missing, p_createViews is skipped, since it reports each view
    // that already exists.
    bool missing = !_closeButton;
    for (int64_t kind : {kTop, kBottom, kControl})
        if (!panelOfKind(kind) && repHasContentForPanel(kind)) missing = true;
    if (missing) p_createViews();
    for (HXWAdornmentPanel* panel : panels()) view->addSubview(panel->view());
    // Added after the panels, so the button lies above them and keeps receiving touches where it
    // overlaps the top panel.
    if (_closeButton) view->addSubview(_closeButton.get());
    // When the two panels are shown as one, only the bottom panel casts a shadow; p_layoutPanels
    // stretches that shadow over the control panel.
    if (_bottomPanel && _controlPanel && p_combineBottomAndControlPanels()) _controlPanel->view()->setShadowOpacity(0);
    // Starts with everything asked to be hidden. Force is off, so the rep can still keep a panel
    // or the close button showing.
    setAdornmentsVisible_buttonVisible_controlsVisible_forceVisibility_animated_completionBlock(false, false, false, false, false,
                                                                                               nullptr);
    UXTransaction::commit();
}

// Panels for the kinds the rep has content for, their hairlines toward the content, and the close button.
// What exists already is reported and kept.
void HXWAdornmentController::p_createViews() {
    const std::pair<const char*, bool> present[] = {{"_topPanel", bool(_topPanel)},
                                                    {"_bottomPanel", bool(_bottomPanel)},
                                                    {"_controlPanel", bool(_controlPanel)},
                                                    {"_closeButton", bool(_closeButton)}};
    for (const auto& [name, exists] : present)
        if (exists) RVU_ASSERT_FAILURE("-[HXWAdornmentController p_createViews]", "expected nil value for '%s'", name);
    // A rep that doesn't say gets appearance 1. The value is read before the loop and used for the
    // button's theme below.
    _appearance = int32_t(hxwAskOr<int64_t>(_expandedRep.get(), "expandedAppearance", int64_t(1)));
    for (int64_t kind : {kTop, kBottom, kControl}) {
        Ref<HXWAdornmentPanel>& slot = kind == kTop ? _topPanel : kind == kBottom ? _bottomPanel : _controlPanel;
        // An occupied slot is left alone, so a second run fills only the gaps.
        if (slot || !repHasContentForPanel(kind)) continue;
        slot = HXWAdornmentPanel::makeWithDelegate_kind_expandedRep_documentRoot(this, kind, _expandedRep.get(), documentRoot());
        // The delegate is asked for each new panel, and no answer counts as no. The setting is
        // only ever switched on here.
        if (hxwAskOr<bool>(delegate(), "adornmentController:allowWindowMoveForPanel:", false, static_cast<OBObject*>(this), kind))
            slot->view()->setAllowWindowMoveForPanel(true);
        // The top panel gets no press or tap setup.
        if (kind != kTop) p_setUpTapsOnPanel(slot.get());
    }
    if (_topPanel) _topPanel->view()->setBottomHairlineEnabled(true);
    // With both lower panels present, the bottom one lies above the control one and is the one
    // that borders the content, so it alone gets the hairline. Without a bottom panel the control
    // panel takes it.
    if (HXWAdornmentPanel* below = _bottomPanel ? _bottomPanel.get() : _controlPanel.get()) below->view()->setTopHairlineEnabled(true);
    if (!_closeButton) {
        // The theme is 0 only for appearance 1 with room for the panels; appearance 1 without
        // room, or another appearance, gives 1. The button is made after the panels because the
        // room check measures their heights.
        _closeButton = HXWAdornmentCloseButton::makeWithFrame_theme(closeButtonFrame(), _appearance == 1 && hasRoomForPanels() ? 0 : 1);
        _closeButton->addTarget_action_forControlEvents(this, OB_SEL("p_handleClose:"), UXControlEventTouchUpInside);
        _closeButton->setEnabled(true);
    }
}

// A bottom or control panel takes presses and short taps; a tap waits until no press claimed the touch. The
// textbook's short tap (one held too long is none) stands in for the dispatcher's own where the program has it.
void HXWAdornmentController::p_setUpTapsOnPanel(HXWAdornmentPanel* panel) {
    HXWAutosizedCanvasController* canvas = panel->autosizedCanvasController();
    // The press must be installed before the tap is wired, since the last step looks it up to make
    // the tap wait for it.
    canvas->setupImmediatePressGesture();
    RVDGestureDispatcher* dispatcher = canvas->interactiveCanvasController()->gestureDispatcher();
    UXGestureRecognizer* tap = p_makeShortTapOnPanelCanvas(canvas, dispatcher);
    // Falls back to the dispatcher's own short tap, which is still registered: the helper removes
    // it only once its replacement is certain.
    if (!tap) tap = dispatcher->gestureRecognizerWithKind(RVDShortTap);
    if (!tap) return;
    tap->setEnabled(true);
    if (UXGestureRecognizer* press = canvas->immediatePressGesture()) tap->requireGestureRecognizerToFail(press);
}

UXGestureRecognizer* HXWAdornmentController::p_makeShortTapOnPanelCanvas(HXWAutosizedCanvasController* canvas,
                                                                        RVDGestureDispatcher* dispatcher) {
    // Looks the class up by name at run time. A missing class, a missing canvas view controller,
    // an instance of another type or the lack of a view gives null, and in each of these cases the
    // dispatcher is left as it was.
    OBClass* cls = obClassNamed("HXShortTapGestureRecognizer");
    RVDVynCanvasViewController* host = canvas->canvasViewController();
    Ref<OBObject> made = cls && host ? cls->makeInstance() : nullptr;
    auto* tap = dynamic_cast<RVDTapGestureRecognizer*>(made.get());
    UXView* view = tap ? host->viewForGestureRecognizer(tap) : nullptr;
    if (!view) return nullptr;
    tap->initWithGestureDispatcher_gestureKind(dispatcher, std::string(RVDShortTap));
    // Removal has to come before the addition: it goes by kind, and the new tap is registered
    // under the same kind.
    dispatcher->removeGestureRecognizersWithKind(RVDShortTap);
    dispatcher->addGestureRecognizer_forKind_toView(tap, std::string(RVDShortTap), view);
    // The local reference ends on return, so the caller's pointer relies on the registration above
    // to keep the tap alive.
    return tap;
}

// --- Layout -------------------------------------------------------------------

void HXWAdornmentController::layoutInFrame(GFRect frame) {
    // The frame is stored first because the panel positions and the rep's answer about room are
    // both worked out from it. Visibility comes last, once the panels have been laid out and their
    // heights can be trusted for the room check.
    _layoutFrame = frame;
    p_layoutPanels();
    p_updateCloseButton();
    invalidateLayouts();
    p_updateAdornmentVisibilityAnimated_forced_completionBlock(false, false, nullptr);
}

// Two passes: all panels are marked stale before one is laid out. The bottom panel's position uses
// the control panel's height, so laying out one by one while invalidating could mix new and old
// heights.
void HXWAdornmentController::invalidateLayouts() {
    const std::vector<HXWAdornmentPanel*> all = panels();
    for (HXWAdornmentPanel* panel : all) panel->invalidateLayoutsAndFrames();
    for (HXWAdornmentPanel* panel : all) panel->layoutIfNeeded();
    p_updateCloseButton();
}

// A rep that doesn't take the question is assumed to have room. Otherwise the heights of the
// existing panels are added up and the rep judges the sum against the layout frame. This is more
// than a query: it lays out panels whose layout is pending.
bool HXWAdornmentController::hasRoomForPanels() {
    static const OBSel asked = obSel("expandedHasRoomForPanelsWithHeight:inFrame:");
    if (!_expandedRep || !obRespondsToSelector(_expandedRep.get(), asked)) return true;
    double height = 0;
    for (HXWAdornmentPanel* panel : panels()) {
        panel->layoutIfNeeded();
        height += panel->height();
    }
    // With no panels yet, or none with a height, the rep is asked about one default panel height
    // instead of zero, which would fit almost anywhere.
    if (height == 0) height = kDefaultPanelHeight;
    return obSend<bool>(_expandedRep.get(), asked, height, _layoutFrame);
}

void HXWAdornmentController::p_layoutPanels() {
    // While a size change is being prepared, this returns at once; the code that raised the
    // counter calls it again after lowering it.
    if (_panelLayoutDisabledCount > 0) return;
    // The control panel goes before the bottom one, whose position is computed from the control
    // panel's height.
    for (HXWAdornmentPanel* panel : {_topPanel.get(), _controlPanel.get(), _bottomPanel.get()})
        if (panel) panel->layoutPanel();
    if (_bottomPanel && _controlPanel && p_combineBottomAndControlPanels()) {
        // The negative inset carries the bottom panel's shadow down past its own edge by the
        // control panel's height, so a control panel of 44 points gives -44. The shared backdrop
        // group makes both backgrounds belong together.
        _bottomPanel->view()->setAdditionalShadowInset({0, 0, -_controlPanel->height(), 0});
        _bottomPanel->view()->setBackdropGroupName(kSharedBackdropGroup);
        _controlPanel->view()->setBackdropGroupName(kSharedBackdropGroup);
    }
}

// Each panel's view: whole points, at least the panel's minimum height, the full width; the top one below
// the status bar, the control one at the foot of the layout frame and the bottom one above it.
GFRect HXWAdornmentController::adornmentPanel_frameForSize(HXWAdornmentPanel* panel, GFSize size) {
    const GFFloat width = whole(size.width);
    // The minimum is applied after rounding: a content height of 30.2 becomes 30 and is then
    // raised to a minimum of 44.
    const GFFloat height = std::max<GFFloat>(whole(size.height), adornmentPanelMinHeight(panel));
    const GFFloat bottom = GFRectGetMaxY(_layoutFrame);
    GFFloat y = 0;
    // With a layout frame ending at 1000, a control panel 44 high starts at 956, and a bottom
    // panel 60 high above it starts at 1000 - 60 - 44 = 896. Without a control panel the bottom
    // one starts at 940. A null panel counts as kind -1 and stays at 0.
    switch (panel ? panel->kind() : -1) {
    case kTop: y = p_statusBarOffset(); break;
    case kControl: y = bottom - height; break;
    case kBottom: y = bottom - height - (_controlPanel ? _controlPanel->height() : 0); break;
    default: break;
    }
    return {{0, y}, {width, height}};
}

// Only the frame and the duration are used. Raising the counter holds back the p_layoutPanels
// calls that finished panel layouts trigger, so the panels are moved once, by the call at the end.
void HXWAdornmentController::controllerWillAnimateToSize_duration_inFrame(GFSize, double duration, GFRect frame) {
    _layoutFrame = frame;
    ++_panelLayoutDisabledCount;
    // The panels are put into their cross-fade before the layouts are invalidated, so that the
    // change of content falls inside the animation.
    for (HXWAdornmentPanel* panel : panels()) panel->animateWithCrossFadeContent_backgroundLayout_duration(true, false, duration);
    invalidateLayouts();
    // Visible adornments stay visible. Hidden ones stay hidden while there is room; without room
    // the flag becomes true, which turns the close button on while the top and bottom panels still
    // default to hidden, since their default also needs room.
    setAdornmentsVisible(_adornmentsVisible ? true : !hasRoomForPanels());
    --_panelLayoutDisabledCount;
    p_layoutPanels();
}

// Gives the areas in the coordinates of the view that holds the panels. A panel not sized yet is
// stood in for by a strip of default height across the full width, at the top for the top panel
// and at the foot for the others.
std::vector<GFRect> HXWAdornmentController::adornmentTrackingRects() {
    std::vector<GFRect> rects;
    UXView* any = nullptr;
    for (HXWAdornmentPanel* panel : panels())
        if (!any) any = panel->view()->superview();
    const GFSize room = any ? any->bounds().size : GFSize{0, 0};
    const GFRect fallback{{0, room.height - kDefaultPanelHeight}, {room.width, kDefaultPanelHeight}};
    auto frameOr = [](HXWAdornmentPanel* panel, GFRect unsized) { return panel->hasBeenSized() ? panel->view()->frame() : unsized; };
    if (_topPanel) rects.push_back(frameOr(_topPanel.get(), {{0, 0}, {room.width, kDefaultPanelHeight}}));
    if (_bottomPanel && _controlPanel) {
        // Two lower panels count as one area: one from 896 to 956 and one from 956 to 1000 give a
        // single rectangle from 896 to 1000.
        rects.push_back(GFRectUnion(frameOr(_bottomPanel.get(), fallback), frameOr(_controlPanel.get(), fallback)));
    } else {
        for (HXWAdornmentPanel* panel : {_bottomPanel.get(), _controlPanel.get()})
            if (panel) rects.push_back(frameOr(panel, fallback));
    }
    if (!_topPanel && _closeButton) {
        const GFRect button = _closeButton->frame();
        UXView* parent = _closeButton->superview();
        // Without a top panel the button's row stands in for it, widened to the whole parent so
        // that the area isn't limited to the button itself. A button outside a view gives a width
        // of 0.
        rects.push_back({{0, button.origin.y}, {parent ? parent->bounds().size.width : 0, button.size.height}});
    }
    return rects;
}

// --- Visibility ---------------------------------------------------------------

void HXWAdornmentController::toggleVisibility() {
    if (!OBThread::isMainThread()) RVU_ASSERT_FAILURE("-[HXWAdornmentController toggleVisibility]", kOffMainThread);
    // Goes by the requested state, not by what is on screen, so a toggle during a fade reverses
    // the request straight away.
    setAdornmentsVisible_animated_completionBlock(!_adornmentsVisible, true, nullptr);
}

void HXWAdornmentController::updateVisibility() { p_updateAdornmentVisibilityAnimated_forced_completionBlock(false, false, nullptr); }

// Dispatched: the accessibility layer holds the panels up while an assistive technology runs.
void HXWAdornmentController::setAdornmentsVisible(bool visible) {
    // Sends the selector instead of calling the implementation, which lets a replacement
    // registered for it run.
    static const OBSel sel = obSel("setAdornmentsVisible:");
    obSend<void>(this, sel, visible);
}

void HXWAdornmentController::impl_setAdornmentsVisible(bool visible) {
    _adornmentsVisible = visible;
    _buttonVisible = visible || p_forceButtonVisible();
    // The control panel stays up when the adornments are hidden, unless the rep combines it with
    // the bottom panel; then it goes with the rest.
    _controlsVisible = visible || !p_combineBottomAndControlPanels();
    p_updateAdornmentVisibilityAnimated_forced_completionBlock(false, false, nullptr);
}

void HXWAdornmentController::setAdornmentsVisible_animated_completionBlock(bool visible, bool animated,
                                                                           std::function<void()> completion) {
    // The button follows the adornments, while the controls stay unless combined. Hiding with
    // separate panels therefore passes false, false, true; with combined panels, false, false,
    // false.
    setAdornmentsVisible_buttonVisible_controlsVisible_forceVisibility_animated_completionBlock(
        visible, visible, visible || !p_combineBottomAndControlPanels(), false, animated, std::move(completion));
}

void HXWAdornmentController::setAdornmentsVisible_buttonVisible_controlsVisible_forceVisibility_animated_completionBlock(
    bool visible, bool buttonVisible, bool controlsVisible, bool force, bool animated, std::function<void()> completion) {
    static const OBSel sel = obSel("setAdornmentsVisible:buttonVisible:controlsVisible:forceVisibility:animated:completionBlock:");
    obSend<void>(this, sel, visible, buttonVisible, controlsVisible, force, animated, std::move(completion));
}

void HXWAdornmentController::impl_setAdornmentsVisible_buttonVisible_controlsVisible_forceVisibility_animated_completionBlock(
    bool visible, bool buttonVisible, bool controlsVisible, bool force, bool animated, std::function<void()> completion) {
    if (!OBThread::isMainThread())
        RVU_ASSERT_FAILURE("-[HXWAdornmentController setAdornmentsVisible:buttonVisible:controlsVisible:forceVisibility:animated:"
                           "completionBlock:]",
                           kOffMainThread);
    // With force the three flags are taken as given. Without it the rep may hold the button up,
    // and the controls can't be hidden while the adornments show: visible true with controls false
    // stores true unforced and false forced.
    _adornmentsVisible = visible;
    if (force) {
        _buttonVisible = buttonVisible;
        _controlsVisible = controlsVisible;
    } else {
        _buttonVisible = buttonVisible || p_forceButtonVisible();
        _controlsVisible = controlsVisible || visible;
    }
    p_updateAdornmentVisibilityAnimated_forced_completionBlock(animated, force, std::move(completion));
}

// The rep receives the default and may return something else. A forced update doesn't ask it at
// all.
bool HXWAdornmentController::p_panelVisible_default_forced(int64_t kind, bool fallback, bool forced) {
    if (forced) return fallback;
    return hxwAskOr<bool>(_expandedRep.get(), "expandedPanel:isVisibleWithDefault:", fallback, kind, fallback);
}

bool HXWAdornmentController::p_forceButtonVisible() {
    // The check for an answer comes first so that a rep without this wish doesn't cost a room
    // check, which can lay out panels. With room there is no forcing, since the panels themselves
    // can be shown.
    if (!hxwAnswers(_expandedRep.get(), "expandedWantsButtonVisibleWhenNoPanels") || hasRoomForPanels()) return false;
    return hxwAskOr<bool>(_expandedRep.get(), "expandedWantsButtonVisibleWhenNoPanels", false);
}

bool HXWAdornmentController::p_combineBottomAndControlPanels() {
    return hxwAskOr<bool>(_expandedRep.get(), "expandedShouldCombineBottomAndControlPanels", false);
}

void HXWAdornmentController::p_tellWillChange(bool topVisible) {
    if (!hxwAnswers(_expandedRep.get(), "expandedPanel:willChangeToVisible:")) return;
    // Each existing panel gets its own notice, but the value in it is the top panel's new
    // visibility, whatever the kind.
    for (HXWAdornmentPanel* panel : panels())
        obSend<void>(_expandedRep.get(), OB_SEL("expandedPanel:willChangeToVisible:"), panel->kind(), topVisible);
}

void HXWAdornmentController::p_updateAdornmentVisibilityAnimated_forced_completionBlock(bool animated, bool forced,
                                                                                        std::function<void()> completion) {
    // Sent as a selector, like the setters, so a replacement sees every update that comes through
    // this method, including those made by layout.
    static const OBSel sel = obSel("p_updateAdornmentVisibilityAnimated:forced:completionBlock:");
    obSend<void>(this, sel, animated, forced, std::move(completion));
}

void HXWAdornmentController::impl_p_updateAdornmentVisibilityAnimated_forced_completionBlock(bool animated, bool forced,
                                                                                             std::function<void()> completion) {
    // Top and bottom default to being requested and having room; the control panel defaults to its
    // own flag and ignores room. Requested without room, and with no override by the rep, this
    // gives hidden, hidden, and visible for the controls.
    const bool room = _adornmentsVisible && hasRoomForPanels();
    const bool visible[3] = {p_panelVisible_default_forced(kTop, room, forced), p_panelVisible_default_forced(kBottom, room, forced),
                             p_panelVisible_default_forced(kControl, _controlsVisible, forced)};
    GFFloat buttonAlpha = _buttonVisible ? 1 : 0;
    // The delegate can veto the button, and the veto outweighs both the flag and force. A delegate
    // that doesn't answer leaves the button as computed.
    if (hxwAnswers(delegate(), "shouldShowCloseButton") && !hxwAskOr<bool>(delegate(), "shouldShowCloseButton", true)) buttonAlpha = 0;
    GFFloat alphas[3];
    for (int i = 0; i < 3; ++i) alphas[i] = visible[i] ? 1 : 0;

    // Held weakly because the completion block can outlive the controller; a strong reference
    // would keep the controller alive until the fade ended.
    Weak<HXWAdornmentController> self(this);
    // The final state, set without animation.
    auto settle = [self, buttonAlpha, alphas] {
        Ref<HXWAdornmentController> c = self.lock();
        if (!c) return;
        if (c->_closeButton) {
            c->_closeButton->setAlpha(buttonAlpha);
            // Fully transparent views are hidden as well, and attemptToPerformCloseButtonAction
            // relies on that to refuse a button that isn't showing.
            c->_closeButton->setHidden(buttonAlpha == 0);
        }
        for (int64_t kind : {kTop, kBottom, kControl})
            if (HXWAdornmentPanel* panel = c->panelOfKind(kind)) {
                panel->view()->setAlpha(alphas[kind]);
                panel->view()->setHidden(alphas[kind] == 0);
            }
    };
    if (animated) {
        // The panels are told of a beginning only when no fade is running. For two overlapping
        // fades the counter goes 0, 1, 2 and back to 0, with one beginning and one end.
        if (_animatingVisibilityCount == 0)
            for (HXWAdornmentPanel* panel : panels()) panel->view()->alphaAnimationWillBegin();
        ++_animatingVisibilityCount;
        UXTransaction::begin();
        // Timing and duration are set before the fades are added, so that they apply to them.
        UXTransaction::setAnimationTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
        UXTransaction::setAnimationDuration(kVisibilityDuration);
        // Unlike the notice that follows, this one carries each panel's own visibility, along with
        // the duration, so that the rep can animate its content in step.
        if (hxwAnswers(_expandedRep.get(), "expandedPanel:willAnimateToVisible:duration:"))
            for (HXWAdornmentPanel* panel : panels())
                obSend<void>(_expandedRep.get(), OB_SEL("expandedPanel:willAnimateToVisible:duration:"), panel->kind(),
                             visible[panel->kind()], kVisibilityDuration);
        p_tellWillChange(visible[kTop]);
        // Runs once the fades are over. The captured alphas are those of this request, so later
        // changes to the flags don't alter what it settles to.
        UXTransaction::setCompletionBlock([self, settle, completion] {
            Ref<HXWAdornmentController> c = self.lock();
            if (c) {
                UXTransaction::begin();
                UXTransaction::setDisableActions(true);
                // Only the completion that brings the counter to 0 settles the views and announces
                // the end. An earlier one of overlapping fades would otherwise hide views that a
                // later fade is still showing.
                if (c->_animatingVisibilityCount > 0 && --c->_animatingVisibilityCount == 0) {
                    settle();
                    for (HXWAdornmentPanel* panel : c->panels()) panel->view()->alphaAnimationDidEnd();
                }
                UXTransaction::commit();
            }
            // The caller's block runs even if the controller is gone by now, and after the final
            // state has been committed if it isn't.
            if (completion) completion();
        });
        if (_closeButton) {
            // A hidden view would show nothing of a fade-in, so hiding is lifted first; a fade-out
            // gets its hiding back when it settles. Only the button's fade-out has a duration of
            // its own.
            _closeButton->setHidden(false);
            addCABasicOpacityAnimationToValue(_closeButton->layer(), float(buttonAlpha), buttonAlpha == 0 ? kButtonFadeOutDuration : 0,
                                              false);
        }
        for (int64_t kind : {kTop, kBottom, kControl})
            if (HXWAdornmentPanel* panel = panelOfKind(kind)) {
                panel->view()->setHidden(false);
                addCABasicOpacityAnimationToValue(panel->view()->layer(), float(alphas[kind]), 0, false);
            }
    } else {
        UXTransaction::begin();
        // Implicit animations are switched off so that the new alphas appear at once.
        UXTransaction::setDisableActions(true);
        p_tellWillChange(visible[kTop]);
        // Fades still attached to the layers are removed before settling, since they would go on
        // covering the alphas set there.
        if (_closeButton) _closeButton->layer()->removeAnimationForKey(kHXOpacityAnimationKey);
        for (HXWAdornmentPanel* panel : panels()) panel->view()->layer()->removeAnimationForKey(kHXOpacityAnimationKey);
        settle();
        // Here the caller's block runs before this method returns, still inside the transaction.
        if (completion) completion();
    }
    UXTransaction::commit();
}

// Returns false without a button, with a hidden one or during a fade. True means that the touch
// event was sent to the button's targets, not that the delegate closed anything.
bool HXWAdornmentController::attemptToPerformCloseButtonAction() {
    if (!_closeButton || _closeButton->isHidden() || _animatingVisibilityCount > 0) return false;
    _closeButton->sendActionsForControlEvents(kTouchUpInside);
    return true;
}

void HXWAdornmentController::p_handleClose(OBObject*) {
    // The same guard again, because a real touch on the button arrives here without passing
    // through attemptToPerformCloseButtonAction.
    if (_animatingVisibilityCount > 0) return;
    // A delegate of the C++ type is called directly, another one through its selector if it
    // answers.
    if (auto* d = dynamic_cast<HXWAdornmentControllerDelegate*>(delegate())) d->handleCloseForAdornmentController(this);
    else p_tellDelegate("handleCloseForAdornmentController:");
}

void HXWAdornmentController::p_tellDelegate(const char* selector) {
    const OBSel sel = obSel(selector);
    // The weak delegate is locked for the length of the call, so it can't be destroyed while
    // handling it. A missing delegate or one that doesn't answer is skipped.
    if (Ref<OBObject> d = _delegate.lock(); d && obRespondsToSelector(d.get(), sel)) obSend<void>(d.get(), sel, static_cast<OBObject*>(this));
}

// --- Close button ---------------------------------------------------------------

double HXWAdornmentController::p_statusBarOffset() const {
    UXApplication* application = UXApplication::sharedApplication();
    const double height = application ? statusBarMinDimension(application) : 0;
    // A missing application, a negative height or a non-finite one gives 0, and a tall status bar
    // is capped at the maximum, so the top panel and the button stay within that distance of the
    // top.
    return std::isfinite(height) && height > 0 ? std::min(height, kMaxStatusBarOffset) : 0;
}

GFRect HXWAdornmentController::closeButtonFrame() const { return {{5.0, p_statusBarOffset()}, {100.0, 100.0}}; }

void HXWAdornmentController::p_updateCloseButton() {
    if (!_closeButton) return;
    GFRect frame = _closeButton->frame();
    // Only the vertical position follows the status bar; a horizontal position or size that was
    // changed since creation is kept.
    frame.origin.y = closeButtonFrame().origin.y;
    _closeButton->setFrame(frame);
    _closeButton->updateImage();
}

// Swaps the reference only. The target for p_handleClose: and the place in the view are set up
// elsewhere, in p_createViews and addAdornmentViewsToView.
void HXWAdornmentController::setCloseButton(HXWAdornmentCloseButton* button) { _closeButton = Ref<HXWAdornmentCloseButton>(button); }

// --- Forwarded to one panel -------------------------------------------------------

void HXWAdornmentController::invalidateChildrenInPanel(int64_t kind) {
    // Asking for a panel that doesn't exist, or for an unknown kind, does nothing.
    if (HXWAdornmentPanel* panel = panelOfKind(kind)) panel->invalidateChildren();
}
void HXWAdornmentController::invalidateWPAutoInPanel(int64_t kind) {
    if (HXWAdornmentPanel* panel = panelOfKind(kind)) panel->invalidateWPAuto();
}
void HXWAdornmentController::animatePanel_withCrossFadeContent_backgroundLayout_duration(int64_t kind, bool crossFade,
                                                                                         bool backgroundLayout, double duration) {
    if (HXWAdornmentPanel* panel = panelOfKind(kind))
        panel->animateWithCrossFadeContent_backgroundLayout_duration(crossFade, backgroundLayout, duration);
}
double HXWAdornmentController::heightForPanel_allowDefault(int64_t kind, bool allowDefault) {
    // An existing panel reports its real height, whatever allowDefault says. For a missing one the
    // default applies only to the three known kinds, so kind 7 gives 0 even with allowDefault.
    if (HXWAdornmentPanel* panel = panelOfKind(kind)) return panel->height();
    return allowDefault && isPanelKind(kind) ? kDefaultPanelHeight : 0;
}

// --- Answers to the panels --------------------------------------------------------

double HXWAdornmentController::adornmentPanelMinHeight(HXWAdornmentPanel* panel) {
    const int64_t kind = panel ? panel->kind() : -1;
    const double fallback = isPanelKind(kind) ? kDefaultPanelHeight : 0;
    // The fallback travels twice: as the argument the rep may hand back, and as the result when
    // the rep doesn't answer.
    return hxwAskOr<double>(_expandedRep.get(), "expandedMinHeightForPanel:withDefault:", fallback, kind, fallback);
}

double HXWAdornmentController::adornmentPanelFontSize(HXWAdornmentPanel* panel) {
    return panel && isPanelKind(panel->kind()) ? kFontSize : kOtherFontSize;
}

std::string HXWAdornmentController::adornmentPanelFontName(HXWAdornmentPanel* panel) {
    // Names a font only for the top panel on devices other than tablets; the other cases give an
    // empty name.
    if (!panel || panel->kind() != kTop || isTablet()) return {};
    return UXFont::systemFontOfSize(GFFloat(kFontSize))->fontName();
}

void HXWAdornmentController::adornmentPanelDidLayout(HXWAdornmentPanel*) {
    // One panel's new height can move another, so all are placed again, not just the one reported.
    // During a suspended layout this step does nothing, yet the delegate is still told to refresh
    // its tracking areas.
    p_layoutPanels();
    p_tellDelegate("updateTrackingRectsForAdornmentController:");
}

// Makes the class reachable by selector. The strings must match those sent above exactly: the
// close button's action, for one, is found only through its entry here.
void HXWAdornmentController::obRegister(OBRegistry& r) {
    using C = HXWAdornmentController;
    using Block = std::function<void()>;
    r.protocol(HXWAdornmentControllerProtocol)
        .required<void()>("invalidateLayouts")
        .required<void(GFRect)>("layoutInFrame:")
        .required<void(UXView*)>("addAdornmentViewsToView:")
        .required<std::vector<GFRect>()>("adornmentTrackingRects")
        .required<bool()>("hasRoomForPanels")
        .required<void(GFSize, OBObject*)>("controllerWillTransitionToSize:withTransitionCoordinator:")
        .required<void(GFSize, double, GFRect)>("controllerWillAnimateToSize:duration:inFrame:")
        .required<void(GFSize)>("controllerDidTransitionToSize:")
        .required<void()>("toggleVisibility")
        .required<void()>("updateVisibility")
        .required<void(bool, bool, Block)>("setAdornmentsVisible:animated:completionBlock:")
        .required<void(bool, bool, bool, bool, bool, Block)>(
            "setAdornmentsVisible:buttonVisible:controlsVisible:forceVisibility:animated:completionBlock:")
        .required<bool()>("attemptToPerformCloseButtonAction")
        .required<OBObject*()>("delegate")
        .required<void(OBObject*)>("setDelegate:")
        .required<bool()>("adornmentsVisible")
        .required<bool()>("buttonVisible")
        .required<bool()>("controlsVisible")
        .required<bool()>("disablePanelFrameAnimation")
        .required<void(bool)>("setDisablePanelFrameAnimation:");
    // The two optional entries are checked for an answer before they are used, so a delegate may
    // leave them out.
    r.protocol(HXWAdornmentControllerDelegateProtocol)
        .required<void(OBObject*)>("handleCloseForAdornmentController:")
        .required<bool(OBObject*, int64_t)>("adornmentController:allowWindowMoveForPanel:")
        .optional<void(OBObject*)>("updateTrackingRectsForAdornmentController:")
        .optional<bool()>("shouldShowCloseButton");
    r.protocol(HXWAdornmentPanelDelegateProtocol)
        .required<double(HXWAdornmentPanel*)>("adornmentPanelMinHeight:")
        .required<double(HXWAdornmentPanel*)>("adornmentPanelWidth:")
        .required<double(HXWAdornmentPanel*)>("adornmentPanelFontSize:")
        .required<std::string(HXWAdornmentPanel*)>("adornmentPanelFontName:")
        .required<GFRect(HXWAdornmentPanel*, GFSize)>("adornmentPanel:frameForSize:")
        .required<bool(HXWAdornmentPanel*)>("adornmentDisablePanelAnimation:")
        .required<void(HXWAdornmentPanel*)>("adornmentPanelDidLayout:")
        .required<double(HXWAdornmentPanel*)>("adornmentPanelTitleLeftIndent:")
        .required<int64_t(HXWAdornmentPanel*)>("adornmentPanelBackgroundAppearance:");
    // Entries marked dispatched must name the impl_ methods. The public methods of the same name
    // send that selector themselves, so registering one of them would make it call itself without
    // end.
    r.def<C, OBObject>("HXWAdornmentController")
        .adopts(HXWAdornmentPanelDelegateProtocol)
        .adopts(HXWAdornmentControllerProtocol)
        .ivar("_disablePanelFrameAnimation", &C::_disablePanelFrameAnimation)
        .ivar("_adornmentsVisible", &C::_adornmentsVisible)
        .ivar("_buttonVisible", &C::_buttonVisible)
        .ivar("_controlsVisible", &C::_controlsVisible)
        .ivar("_tornDown", &C::_tornDown)
        .ivar("_appearance", &C::_appearance)
        .ivar("_animationDuration", &C::_animationDuration)
        .ivar("_panelLayoutDisabledCount", &C::_panelLayoutDisabledCount)
        .ivar("_animatingVisibilityCount", &C::_animatingVisibilityCount)
        .ivar("_layoutFrame", &C::_layoutFrame)
        .exposed("invalidateLayouts", &C::invalidateLayouts)
        .exposed("layoutInFrame:", &C::layoutInFrame)
        .exposed("addAdornmentViewsToView:", &C::addAdornmentViewsToView)
        .exposed("adornmentTrackingRects", &C::adornmentTrackingRects)
        .exposed("hasRoomForPanels", &C::hasRoomForPanels)
        .exposed("controllerWillTransitionToSize:withTransitionCoordinator:", &C::controllerWillTransitionToSize_withTransitionCoordinator)
        .exposed("controllerWillAnimateToSize:duration:inFrame:", &C::controllerWillAnimateToSize_duration_inFrame)
        .exposed("controllerDidTransitionToSize:", &C::controllerDidTransitionToSize)
        .exposed("toggleVisibility", &C::toggleVisibility)
        .exposed("updateVisibility", &C::updateVisibility)
        .dispatched("setAdornmentsVisible:", &C::impl_setAdornmentsVisible)
        .exposed("setAdornmentsVisible:animated:completionBlock:", &C::setAdornmentsVisible_animated_completionBlock)
        .dispatched("setAdornmentsVisible:buttonVisible:controlsVisible:forceVisibility:animated:completionBlock:",
                    &C::impl_setAdornmentsVisible_buttonVisible_controlsVisible_forceVisibility_animated_completionBlock)
        .dispatched("p_updateAdornmentVisibilityAnimated:forced:completionBlock:",
                    &C::impl_p_updateAdornmentVisibilityAnimated_forced_completionBlock)
        .exposed("attemptToPerformCloseButtonAction", &C::attemptToPerformCloseButtonAction)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("adornmentsVisible", &C::adornmentsVisible)
        .exposed("buttonVisible", &C::buttonVisible)
        .exposed("controlsVisible", &C::controlsVisible)
        .property("disablePanelFrameAnimation", &C::disablePanelFrameAnimation, &C::setDisablePanelFrameAnimation)
        .exposed("invalidateChildrenInPanel:", &C::invalidateChildrenInPanel)
        .exposed("invalidateWPAutoInPanel:", &C::invalidateWPAutoInPanel)
        .exposed("animatePanel:withCrossFadeContent:backgroundLayout:duration:",
                 &C::animatePanel_withCrossFadeContent_backgroundLayout_duration)
        .exposed("heightForPanel:allowDefault:", &C::heightForPanel_allowDefault)
        .exposed("adornmentPanelMinHeight:", &C::adornmentPanelMinHeight)
        .exposed("adornmentPanelWidth:", &C::adornmentPanelWidth)
        .exposed("adornmentPanelFontSize:", &C::adornmentPanelFontSize)
        .exposed("adornmentPanelFontName:", &C::adornmentPanelFontName)
        .exposed("adornmentPanel:frameForSize:", &C::adornmentPanel_frameForSize)
        .exposed("adornmentDisablePanelAnimation:", &C::adornmentDisablePanelAnimation)
        .exposed("adornmentPanelDidLayout:", &C::adornmentPanelDidLayout)
        .exposed("adornmentPanelTitleLeftIndent:", &C::adornmentPanelTitleLeftIndent)
        .exposed("adornmentPanelBackgroundAppearance:", &C::adornmentPanelBackgroundAppearance)
        .exposed("p_statusBarOffset", &C::p_statusBarOffset)
        .exposed("closeButtonFrame", &C::closeButtonFrame)
        .exposed("p_handleClose:", &C::p_handleClose)
        .exposed("expandedRep", &C::expandedRep)
        .exposed("documentRoot", &C::documentRoot)
        .property("closeButton", &C::closeButton, &C::setCloseButton)
        .property("animationDuration", &C::animationDuration, &C::setAnimationDuration)
        .exposed("layoutFrame", &C::layoutFrame)
        .exposed("panelLayoutDisabledCount", &C::panelLayoutDisabledCount)
        .exposed("appearance", &C::appearance)
        .exposed("animatingVisibilityCount", &C::animatingVisibilityCount)
        .exposed("topPanel", &C::topPanel)
        .exposed("bottomPanel", &C::bottomPanel)
        .exposed("controlPanel", &C::controlPanel)
        .exposed("tornDown", &C::tornDown)
        .exposed("teardown", &C::teardown);
}
