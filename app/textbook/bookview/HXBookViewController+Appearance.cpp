// The page themes of the open textbook: which theme each appearance style
// shows, the answers the display settings ask of the book and what their
// changes do, automatic night mode over the ambient light level, and pushing
// the current theme into the book view's chrome and children.

#include "HXBookViewController.h"
#include "HXSendByName.h"

#include "app/mediacore/controllers/VXViewController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "app/textbook/bookview/HXDisplaySettingsViewController.h"
#include "app/textbook/bookview/HXToolbar.h"
#include "app/textbook/bookview/HXToolbarController.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/navigation/HXFlowTOCViewController.h"
#include "app/textbook/navigation/HXNavigationOverlayView.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXToolbar.h"

#include <array>
#include <string>

namespace {

// The index of the night theme in kStyleThemes, and also the bound below which a style counts as a
// day style: 0, 1 and 2 are day, 3 is night, 4 is neither. Reordering the table means changing
// this number and dayStyleOrWhite with it.
constexpr int64_t kNightStyle = 3;
// The classic textbook chrome's show and hide, and the reflowable one's when its configuration names none.
constexpr double kClassicChromeDuration = 0.25;
// The theme of each appearance style, by number: white, sepia, gray, night, the textbook's classic theme.
constexpr std::array<std::string_view, 5> kStyleThemes{kVXThemeIdentifierDefaultPageTheme, kVXThemeIdentifierSepiaPageTheme,
                                                       kVXThemeIdentifierGrayPageTheme, kVXThemeIdentifierNightPageTheme,
                                                       kVXThemeIdentifierTambleClassicTheme};

void giveTheme(OBObject* controller, VXTheme* theme) {
    if (auto* themed = dynamic_cast<VXViewController*>(controller)) themed->setTheme(theme);
    else hxTellByName(controller, "setTheme:", static_cast<OBObject*>(theme));
}

}  // namespace

// --- The style-to-theme table -----------------------------------------------------------------------------------

const OBDictionary& HXBookViewController::themeMap() {
    // Built on the first call and then kept, so callers get a reference to the same dictionary.
    // Keys are the style numbers as decimal text, "0" to "4"; a style whose theme lookup yields
    // null is left out rather than stored as null.
    static const OBDictionary map = [] {
        OBDictionary made;
        for (size_t style = 0; style < kStyleThemes.size(); ++style)
            if (Ref<VXTheme> theme = VXTheme::themeWithIdentifier(kStyleThemes[style]))
                made.set(std::to_string(style), OBValue(Ref<OBObject>(theme)));
        return made;
    }();
    return map;
}

// --- The display settings' answers ------------------------------------------------------------------------------

bool HXBookViewController::shouldShowFontResizeControls(OBObject*) {
    // Font size applies to the pages, so another screen in front hides the controls. With the
    // pages in front, a fixed-layout book shows them just in flow mode, a reflowable one in either
    // mode.
    if (!mDocumentViewController || _visibleViewController.get() != mDocumentViewController.get()) return false;
    return mDocumentViewController->inFlowMode() || isBookEpub();
}

bool HXBookViewController::shouldShowFlowModeSwitch(OBObject*) {
    if (p_isTOCViewController(_visibleViewController.get())) return false;
    // The document view controller, its root and the root's properties may each be absent, and a
    // gap at any of them answers false.
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    Ref<HXDocumentProperties> properties = root ? root->properties() : nullptr;
    return properties && properties->flowPresentationType();
}

bool HXBookViewController::shouldShowThemeControls(OBObject*) { return isBookEpub(); }

bool HXBookViewController::autoNightModeEnabled(OBObject*) {
    return isBookEpub() && VXTheme::isAutoNightModeEnabled();
}

bool HXBookViewController::flowModeEnabled(OBObject*) {
    return mDocumentViewController && mDocumentViewController->showFlowModeIfAvailable();
}

void HXBookViewController::displaySettingsControllerDidChangeFontSize_toFlowSizeScale(OBObject*, double scale) {
    if (mDocumentViewController && _visibleViewController.get() == mDocumentViewController.get())
        mDocumentViewController->changeFontSize(scale);
}

void HXBookViewController::displaySettingsControllerDidChangeFlowMode(OBObject*) {
    if (mDocumentViewController) {
        // The toggle comes before p_updateFromTheme, which reads the chrome's duration and
        // separators from the document view controller's configuration and so must see the state
        // after the switch. Without a document view controller the theme push and the notification
        // still happen.
        mDocumentViewController->invalidateConfiguration();
        mDocumentViewController->toggleFlowPresentation();
    }
    p_updateFromTheme();
    // The display settings enable their switch again on this.
    OBNotificationCenter::defaultCenter()->postNotificationName_object("HXScrollingViewDidChange", nullptr);
}

void HXBookViewController::displaySettingsController_didChangeStyle(OBObject*, int64_t style) {
    applyAppearanceStyle(style);
}

void HXBookViewController::displaySettingsController_didChangeAutoNightMode(OBObject*, bool on) {
    const bool wasOn = VXTheme::isAutoNightModeEnabled();
    // Stored before observing starts, because _updateAppearanceFromLightLevelController drops a
    // reading while the preference is off. The old value is read first so that a repeated "on"
    // does not register the observer a second time.
    VXTheme::setAutoNightModeEnabled(on);
    if (on) {
        if (!wasOn) _enableAutoNightMode();
        return;
    }
    if (wasOn) _disableAutoNightMode();
    // Runs even if the mode was already off. With night (3) showing and 1 remembered, the book
    // goes back to sepia; with 9 remembered it goes to white. A fixed-layout book keeps its theme.
    if (isBookEpub()) applyAppearanceStyle(dayStyleOrWhite(_styleBeforeAutoNight));
}

// --- Automatic night mode ---------------------------------------------------------------------------------------

// The style to return to comes from the user defaults: one that is not a day style (a damaged entry, or night
// itself) returns to the white page rather than to no theme.
int64_t HXBookViewController::dayStyleOrWhite(int64_t style) { return style >= 0 && style < kNightStyle ? style : 0; }

FLLightLevelController* HXBookViewController::lightLevelController() const {
    // Registering and removing both go through here, so swap the controller only while not
    // registered: _disableAutoNightMode removes the observer from whichever controller is current
    // at that moment.
    return _lightLevelController ? _lightLevelController.get() : FLLightLevelController::sharedInstance();
}

void HXBookViewController::setLightLevelController(FLLightLevelController* controller) {
    _lightLevelController = Ref<FLLightLevelController>(controller);
}

void HXBookViewController::_enableAutoNightMode() {
    if (!isBookEpub()) return;
    // The light level controller holds its observers weakly; the handler does too, so a book view freed while
    // registered is simply dropped.
    Weak<HXBookViewController> weak(this);
    // The observer passed here is the one _disableAutoNightMode names to remove it. The handler
    // holds a locked reference for the length of the call, so the book controller cannot be freed
    // halfway through.
    lightLevelController()->addObserver_changeHandler(this, [weak](FLLightLevelController* lights) {
        if (Ref<HXBookViewController> self = weak.lock()) self->_updateAppearanceFromLightLevelController(lights);
    });
}

void HXBookViewController::_disableAutoNightMode() { lightLevelController()->removeObserver(this); }

void HXBookViewController::_updateAppearanceFromLightLevelController(FLLightLevelController* controller) {
    // Checked again at every reading, since the preference may have changed after registering.
    // Without a sensor there is no level to act on, so the current style stays.
    if (!controller || !isBookEpub() || !VXTheme::isAutoNightModeEnabled() || !controller->sensorAvailable()) return;
    // Low light gives 3; any other level gives the remembered day style. With 1 remembered, dark
    // and then bright light gives 3 and then 1.
    applyAppearanceStyle(controller->currentLightLevel() == FLLightLevelLow ? kNightStyle : dayStyleOrWhite(_styleBeforeAutoNight));
}

// --- The theme pushed into the chrome and the children ----------------------------------------------------------

void HXBookViewController::p_updateFromTheme() {
    // Needs both a theme and a loaded view. Before that it returns without effect, so a theme
    // chosen early has to be pushed by a later call.
    VXTheme* theme = mTheme.get();
    if (!theme || !isViewLoaded()) return;
    const bool reflowable = isBookEpub();
    auto* overlay = dynamic_cast<HXNavigationOverlayView*>(navigationOverlayView.get());
    if (overlay) {
        overlay->setTheme(theme);
        overlay->setFrame(p_navigationOverlayFrame());
    }
    if (reflowable) {
        theme->stylizeOuterView(view());
        // Set after stylizeOuterView, so the content colour wins as the view's background when the
        // theme has one; a theme without one keeps what stylizeOuterView left.
        if (theme->contentBackgroundColor()) view()->setBackgroundColor(theme->contentBackgroundColor());
        if (auto* titleBar = dynamic_cast<UXToolbar*>(mTitleLabelToolbar.get())) theme->stylizeToolbar(titleBar);
        if (mTitleLabel && theme->headerTextColorDimmed()) mTitleLabel->setTextColor(theme->headerTextColorDimmed());
    }
    p_updateStatusBarBackground(true);
    setNeedsStatusBarAppearanceUpdate();

    HXToolbarController* toolbar = hxToolbarController();
    UXViewController* front = _visibleViewController.get();
    if (toolbar) {
        // The screen in front answers for the toolbar's theming if it implements
        // HXToolbarThemeDelegate; otherwise, or with nothing in front, the book controller does.
        OBObject* themeDelegate = dynamic_cast<HXToolbarThemeDelegate*>(front) ? static_cast<OBObject*>(front) : this;
        toolbar->updateViewStateWithThemeDelegate(themeDelegate);
        if (reflowable && dynamic_cast<HXFlowTOCViewController*>(front) && theme->headerTextColor())
            toolbar->setCenterItemTextColor(theme->headerTextColor());
    }

    // A reflowable book's pages fade their chrome at their configuration's pace; everything else slides it classically.
    const bool flowChrome = reflowable && mDocumentViewController && front == mDocumentViewController.get();
    double duration = kClassicChromeDuration;
    bool separators = false;
    if (flowChrome) {
        OBObject* configuration = mDocumentViewController->configuration();
        duration = hxAskByName<double>(configuration, "chromeAnimationInterval", kClassicChromeDuration);
        separators = hxAskByName<bool>(configuration, "toolbarSeparatorsVisible", false);
    }
    if (overlay) {
        // Overlay and toolbar get the same duration and the same choice of style, so they move
        // together. A reflowable book with its contents screen in front has flowChrome false, so
        // both take the classic style at 0.25 seconds.
        overlay->setTambleClassicStyle(!flowChrome);
        overlay->setShowHideAnimationDuration(duration);
    }
    if (toolbar) {
        toolbar->setShowHideDuration(duration);
        toolbar->setShowHideBySliding(!flowChrome);
    }

    // The pages and the display settings get the theme for both kinds of book; the contents,
    // notes, search and bookmark screens get it just for a reflowable one.
    if (mDocumentViewController) mDocumentViewController->updateForTheme(theme);
    if (reflowable)
        for (OBObject* child : {mFlowTocViewController.get(), mNotesFullscreenViewController.get(), _searchViewController.get(),
                                mBookmarkViewController.get()})
            if (child) giveTheme(child, theme);
    if (mDisplaySettingsViewController) giveTheme(mDisplaySettingsViewController.get(), theme);

    // False unless reflowable pages are in front and their configuration asks for separators, so
    // an update with another screen in front clears the ones shown before.
    if (overlay) overlay->setSeparatorsVisible(separators);
    if (toolbar && toolbar->toolbar()) toolbar->toolbar()->setSeparatorsVisible(separators);
}

void HXBookViewController::obRegisterAppearance(OBRegistry& r) {
    using C = HXBookViewController;
    r.extend<C>()
        .adopts("HXThemeDelegate")
        .adopts("HXDisplaySettingsViewControllerDelegate")
        .classMethod("themeMap", +[]() -> OBDictionary { return themeMap(); })
        .exposed("shouldShowFontResizeControls:", &C::shouldShowFontResizeControls)
        .exposed("shouldShowFlowModeSwitch:", &C::shouldShowFlowModeSwitch)
        .exposed("shouldShowThemeControls:", &C::shouldShowThemeControls)
        .exposed("autoNightModeEnabled:", &C::autoNightModeEnabled)
        .exposed("flowModeEnabled:", &C::flowModeEnabled)
        .exposed("displaySettingsControllerDidChangeFontSize:toFlowSizeScale:", &C::displaySettingsControllerDidChangeFontSize_toFlowSizeScale)
        .exposed("displaySettingsControllerDidChangeFlowMode:", &C::displaySettingsControllerDidChangeFlowMode)
        .exposed("displaySettingsController:willChangeStyle:", &C::displaySettingsController_willChangeStyle)
        .exposed("displaySettingsController:didChangeStyle:", &C::displaySettingsController_didChangeStyle)
        .exposed("displaySettingsController:didChangeAutoNightMode:", &C::displaySettingsController_didChangeAutoNightMode)
        .exposed("_enableAutoNightMode", &C::_enableAutoNightMode)
        .exposed("_disableAutoNightMode", &C::_disableAutoNightMode)
        .exposed("_updateAppearanceFromLightLevelController:", &C::_updateAppearanceFromLightLevelController)
        .exposed("p_updateFromTheme", &C::p_updateFromTheme)
        .exposed("displaySettingsViewController", &C::displaySettingsViewController)
        .exposed("setDisplaySettingsViewController:", &C::setDisplaySettingsViewController);
}
