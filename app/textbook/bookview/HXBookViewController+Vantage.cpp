// The book view as the one announcer of vantage changes and as the owner of the
// status-bar strip: widgets hear every change of the reader's view from here
// alone, and the strip under the status bar follows the bar, the toolbar and
// the theme.

#include "HXBookViewController.h"

#include "app/textbook/bookview/HXToolbar.h"
#include "app/textbook/bookview/HXToolbarController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/additions/UXApplication+RVAAdditions.h"
#include "app/textbook/model/additions/UXView+HXAdditions.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

namespace {

// Seconds between the status bar's refresh and the staging layer's removal, so the bar is back before the proxy goes.
constexpr double kStagingTeardownDelay = 0.5;
constexpr GFFloat kMinimumStatusBarHeight = 20;

bool answers(OBObject* target, OBSel sel) { return target && obRespondsToSelector(target, sel); }

bool askBool(OBObject* target, const char* selector) {
    const OBSel sel = obSel(selector);
    return answers(target, sel) && obSend<bool>(target, sel);
}

// A screen shown over the pages: its view is in a window.
bool isOnScreen(OBObject* controller) {
    auto* vc = dynamic_cast<UXViewController*>(controller);
    UXView* view = vc ? vc->viewIfLoaded() : nullptr;
    return view && view->window();
}

// The status bar's smaller side; none without an application (a process that shows no status bar).
GFFloat statusBarHeight(UXApplication* app) { return app ? statusBarMinDimension(app) : 0; }

// A call in progress (or a recording) makes the status bar taller than the screen's own.
bool hasDoubleHeightStatusBar(UXApplication* app) {
    const GFFloat normal = UXScreen::mainScreen()->statusBarHeight();
    return app && !app->isStatusBarHidden() && normal > 0 && app->statusBarFrame().size.height > normal;
}

}  // namespace

// --- Vantage changes --------------------------------------------------------------------------------------

bool HXBookViewController::p_shouldSendVantageChangedNotificationWithReason(const std::string& reason) {
    // An expanded widget owns the screen: the pages behind it are not what the reader sees.
    if (askBool(mDocumentViewController.get(), "showingExpandedWidgetView")) return false;
    if (reason != HXVantageChangeReasonRotation) return true;
    const bool fullScreenUp = isOnScreen(mNotesFullscreenViewController.get()) || isOnScreen(mGlossaryViewController.get()) ||
                              isOnScreen(mStudyViewController.get());
    return !fullScreenUp && mDocumentViewController && _visibleViewController.get() == mDocumentViewController.get();
}

void HXBookViewController::vantageWillChangeBy_reason(OBObject* initiator, const std::string& reason) {
    if (p_shouldSendVantageChangedNotificationWithReason(reason))
        HXPostVantageNotification(HXVantageWillChangeNotification, initiator, reason);
    static const OBSel upcoming = obSel("p_updateTOCForUpcomingPresentationModeChange");
    if (reason == HXVantageChangeReasonPresentationMode && answers(this, upcoming)) obSend<void>(this, upcoming);
}

void HXBookViewController::vantageChangeWasCancelledBy_reason(OBObject* initiator, const std::string& reason) {
    if (p_shouldSendVantageChangedNotificationWithReason(reason))
        HXPostVantageNotification(HXVantageChangeWasCancelledNotification, initiator, reason);
}

void HXBookViewController::vantageDidChangeBy_reason(OBObject* initiator, const std::string& reason) {
    if (p_shouldSendVantageChangedNotificationWithReason(reason))
        HXPostVantageNotification(HXVantageDidChangeNotification, initiator, reason);
    static const OBSel changed = obSel("p_updateTOCForPresentationModeChange");
    if (reason == HXVantageChangeReasonPresentationMode && answers(this, changed)) obSend<void>(this, changed);
    p_placeholderLocationDidChange();
}

// The front child changes here; the contents switching adds its theme, toolbar and history steps by answering
// the message itself. Until then the change is announced around the switch.
void HXBookViewController::p_makeVisibleViewController_reason(UXViewController* controller,
                                                                            const std::string& reason) {
    static const OBSel full = obSel("p_setVisibleViewControllerToViewController:reason:");
    if (answers(this, full)) {
        obSend<void>(this, full, controller, reason);
        return;
    }
    if (controller == _visibleViewController.get()) return;
    vantageWillChangeBy_reason(this, reason);
    _visibleViewController = Ref<UXViewController>(controller);
    vantageDidChangeBy_reason(this, reason);
}

// --- Status-bar decisions -----------------------------------------------------------------------------------

bool HXBookViewController::impl_prefersStatusBarHidden() {
    const bool compact = traitCollection()->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
    setStatusBarBackgroundHidden(compact);
    if (auto* toolbar = dynamic_cast<HXToolbarController*>(mToolbarController.get())) toolbar->statusBarVisiblityWillChangeTo(compact);
    return compact;
}

UXViewController* HXBookViewController::impl_childViewControllerForStatusBarHidden() {
    return _settingToolbarHidden ? _visibleViewController.get() : nullptr;
}

UXViewController* HXBookViewController::impl_childViewControllerForStatusBarStyle() { return _visibleViewController.get(); }

// --- The status-bar background view ---------------------------------------------------------------------------

void HXBookViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLayoutSubviews"));
    p_layoutStatusBarBackground();
    p_layoutNavigationOverlayAndTitle();
}

void HXBookViewController::p_layoutStatusBarBackground() {
    UXApplication* app = UXApplication::sharedApplication();
    if (!_statusBarBackground) {
        const GFRect bounds = view()->bounds();
        const GFFloat height = std::max(statusBarHeight(app), kMinimumStatusBarHeight);
        // The longer side, so the strip spans the screen in either orientation.
        const GFFloat width = std::max(bounds.size.width, bounds.size.height);
        _statusBarBackground = UXView::make(GFRectMake(0, 0, width, height));
        p_updateStatusBarBackground(true);
        _statusBarBackground->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleBottomMargin);
        view()->addSubview(_statusBarBackground.get());
        view()->bringSubviewToFront(_statusBarBackground.get());
    }
    // Every pass decides from the status bar itself, the first one too, so the strip never shows a state of its own.
    _statusBarBackground->setHidden(hasDoubleHeightStatusBar(app) || !app || app->isStatusBarHidden());
}

void HXBookViewController::setStatusBarBackgroundHidden(bool hidden) { setStatusBarBackgroundHidden_animated(hidden, false); }

void HXBookViewController::setStatusBarBackgroundHidden_animated(bool hidden, bool animated) {
    UXView* strip = _statusBarBackground.get();
    if (!strip) return;
    setHidden_animated_completion(strip, hidden, animated, {});
    if (UXView* parent = strip->superview()) parent->bringSubviewToFront(strip);
}

UXLayer* HXBookViewController::statusBarLayer() { return _statusBarBackground ? _statusBarBackground->layer() : nullptr; }

void HXBookViewController::p_updateStatusBarBackground(bool useTheme) {
    if (!_statusBarBackground) return;
    Ref<UXColor> colour;
    if (useTheme && mTheme) {
        // The textbook's themes name a status-bar colour of their own; a plain theme gives its page colour.
        static const OBSel themed = obSel("statusBarBackgroundColor");
        colour = answers(mTheme.get(), themed) ? obSend<Ref<UXColor>>(mTheme.get(), themed) : mTheme->contentBackgroundColor();
    } else if (!useTheme) {
        auto* controller = dynamic_cast<HXToolbarController*>(mToolbarController.get());
        if (controller && controller->toolbar()) colour = controller->toolbar()->barTintColor();
    }
    if (colour) _statusBarBackground->setBackgroundColor(colour);
}

// --- The staging layer -------------------------------------------------------------------------------------

Ref<UXLayer> HXBookViewController::createAndInsertStatusBarBackgroundLayerForView_coversView(UXView* view, bool covers) {
    if (!view) return nullptr;
    const GFFloat height = statusBarHeight(UXApplication::sharedApplication());
    Ref<UXLayer> layer = UXLayer::make();
    layer->setDelegate(this);
    layer->setBackgroundColor(UXColor::blackColor()->gfColor());
    layer->setFrame(GFRectMake(0, covers ? 0 : -height, view->bounds().size.width, height));
    view->layer()->insertSublayer_atIndex(layer.get(), 0);
    return layer;
}

void HXBookViewController::p_setupStatusBarBackgroundLayerForView(UXView* view) {
    if (mStatusBarBackgroundLayer) {
        RVU_ASSERT_FAILURE("-[HXBookViewController p_setupStatusBarBackgroundLayerForView:]", "expected nil value for '%s'",
                           std::string("mStatusBarBackgroundLayer"));
        // The earlier proxy would otherwise stay in the layer tree with nothing left to remove it.
        p_teardownStatusBarBackgroundLayer();
    }
    mStatusBarBackgroundLayer = createAndInsertStatusBarBackgroundLayerForView_coversView(view, true);
}

void HXBookViewController::p_teardownStatusBarBackgroundLayer() {
    if (UXLayer* layer = statusBarBackgroundStagingLayer()) layer->removeFromSuperlayer();
    mStatusBarBackgroundLayer = nullptr;
}

UXLayer* HXBookViewController::statusBarBackgroundStagingLayer() const noexcept {
    return dynamic_cast<UXLayer*>(mStatusBarBackgroundLayer.get());
}

void HXBookViewController::stageProxyAndHideStatusBar() { p_setupStatusBarBackgroundLayerForView(view()); }

void HXBookViewController::cleanupProxyAndShowStatusBar() {
    setNeedsStatusBarAppearanceUpdate();
    Weak<HXBookViewController> weak(this);
    obDispatchAfterSeconds(kStagingTeardownDelay, obDispatchGetMainQueue(), [weak] {
        if (Ref<HXBookViewController> self = weak.lock()) self->p_teardownStatusBarBackgroundLayer();
    });
}

Ref<OBObject> HXBookViewController::actionForLayer_forKey(UXLayer*, const std::string&) {
    return Ref<OBObject>(UXLayer::nullAction());
}

void HXBookViewController::obRegisterVantage(OBRegistry& r) {
    using C = HXBookViewController;
    r.extend<C>()
        .adopts("HXVantageChangeMaster")
        .adopts("HXVantageChangeInitiator")
        .adopts("HXStatusBarOwner")
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden)
        .dispatched("childViewControllerForStatusBarHidden", &C::impl_childViewControllerForStatusBarHidden)
        .dispatched("childViewControllerForStatusBarStyle", &C::impl_childViewControllerForStatusBarStyle)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .exposed("vantageWillChangeBy:reason:", &C::vantageWillChangeBy_reason)
        .exposed("vantageChangeWasCancelledBy:reason:", &C::vantageChangeWasCancelledBy_reason)
        .exposed("vantageDidChangeBy:reason:", &C::vantageDidChangeBy_reason)
        .exposed("p_shouldSendVantageChangedNotificationWithReason:", &C::p_shouldSendVantageChangedNotificationWithReason)
        .exposed("setStatusBarBackgroundHidden:", &C::setStatusBarBackgroundHidden)
        .exposed("setStatusBarBackgroundHidden:animated:", &C::setStatusBarBackgroundHidden_animated)
        .exposed("statusBarLayer", &C::statusBarLayer)
        .exposed("statusBarBackground", &C::statusBarBackground)
        .exposed("setStatusBarBackground:", &C::setStatusBarBackground)
        .exposed("p_updateStatusBarBackground:", &C::p_updateStatusBarBackground)
        .exposed("createAndInsertStatusBarBackgroundLayerForView:coversView:", &C::createAndInsertStatusBarBackgroundLayerForView_coversView)
        .exposed("p_setupStatusBarBackgroundLayerForView:", &C::p_setupStatusBarBackgroundLayerForView)
        .exposed("p_teardownStatusBarBackgroundLayer", &C::p_teardownStatusBarBackgroundLayer)
        .exposed("stageProxyAndHideStatusBar", &C::stageProxyAndHideStatusBar)
        .exposed("cleanupProxyAndShowStatusBar", &C::cleanupProxyAndShowStatusBar)
        .exposed("actionForLayer:forKey:", &C::actionForLayer_forKey)
        .exposed("settingToolbarHidden", &C::settingToolbarHidden)
        .exposed("setSettingToolbarHidden:", &C::setSettingToolbarHidden);
}
