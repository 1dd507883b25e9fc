/*
 * Keeps the screen's theme in step with the light. Appearing reloads the table, subscribes to the
 * light level controller and picks a theme at once; each later change of light runs
 * updateNightMode again, and disappearing ends the subscription. A picked theme goes through
 * setTheme as a runtime message to impl_setTheme, which colours the view, the table, the bars and
 * the popover. _observing records whether this screen is subscribed, so that a change of
 * controller can unsubscribe it first.
 */
#include "DXAudiobookTableViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXToolbar.h"

OB_REGISTERS(DXAudiobookTableViewController);

FLLightLevelController* DXAudiobookTableViewController::lightLevelController() const {
    return _lightLevelController ? _lightLevelController.get() : FLLightLevelController::sharedInstance();
}

// The removal must come before the assignment: lightLevelController() still answers the old
// controller there, the one that holds this observer. Null goes back to the shared controller. The
// new one is not observed until the next viewWillAppear.
void DXAudiobookTableViewController::setLightLevelController(FLLightLevelController* controller) {
    if (_observing) lightLevelController()->removeObserver(this);
    _lightLevelController = Ref<FLLightLevelController>(controller);
    _observing = false;
}

void DXAudiobookTableViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewController>(), OB_SEL("viewWillAppear:"), animated);
    if (UXTableView* table = tableView()) table->reloadData();
    // The handler holds the screen weakly, so the subscription does not keep it alive, and a call
    // that comes after it is gone does nothing.
    Weak<DXAudiobookTableViewController> weak(this);
    _observing = true;
    lightLevelController()->addObserver_changeHandler(this, [weak](FLLightLevelController*) {
        if (Ref<DXAudiobookTableViewController> screen = weak.lock()) screen->updateNightMode();
    });
    updateNightMode();
}

void DXAudiobookTableViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewController>(), OB_SEL("viewDidDisappear:"), animated);
    lightLevelController()->removeObserver(this);
    _observing = false;
}

void DXAudiobookTableViewController::updateNightMode() {
    // With automatic night mode off the light is not asked at all and the day theme is chosen.
    const bool night = VXTheme::isAutoNightModeEnabled() && lightLevelController()->isLowLight();
    Ref<VXTheme> theme = VXTheme::themeWithIdentifier(night ? kVXThemeIdentifierBookshelfNightTheme
                                                            : kVXThemeIdentifierBookshelfTheme);
    setTheme(theme.get());
}

void DXAudiobookTableViewController::setTheme(VXTheme* theme) {
    // Sent by selector, not called directly, so that a subclass's own setTheme: runs in place of
    // impl_setTheme.
    static const OBSel sel = obSel("setTheme:");
    obSend<void>(this, sel, theme);
}

void DXAudiobookTableViewController::impl_setTheme(VXTheme* theme) {
    // Themes of one identifier hold the same values.
    if (theme == _theme.get() || (theme && _theme && theme->identifier() == _theme->identifier())) return;
    // Null is stored, but the colours already applied stay; a later theme then applies in full, as
    // there is no identifier to match.
    _theme = Ref<VXTheme>(theme);
    if (!theme) return;
    UXNavigationController* navigation = navigationController();
    UXNavigationBar* bar = navigation ? navigation->navigationBar() : nullptr;
    if (bar && theme->popoverTitleColor()) bar->setTitleTextColor(theme->popoverTitleColor());
    if (bar) bar->setTintColor(theme->tintColor());
    view()->setTintColor(theme->tintColor());
    view()->setBackgroundColor(theme->tableViewBackgroundColor());
    UXTableView* table = tableView();
    if (table) {
        table->reloadData();
        table->setSeparatorColor(theme->tableViewSeparatorColor());
        table->setBackgroundColor(theme->tableViewBackgroundColor());
    }
    if (UXViewController* parent = parentViewController())
        if (UXPopoverPresentationController* popover = parent->popoverPresentationController())
            popover->setBackgroundColor(theme->popoverBackgroundColor());
    // The toolbar calls below use navigation unchecked: a bar exists only when navigation does, so
    // this return covers both.
    if (!bar) return;
    bar->setBarTintColor(theme->tableViewToolbarColor());
    bar->setTranslucent(theme->tableViewToolbarTranslucent());
    navigation->toolbar()->setBarTintColor(theme->tableViewToolbarColor());
    navigation->toolbar()->setTranslucent(theme->tableViewToolbarTranslucent());
    bar->setBarStyle(theme->identifier() == kVXThemeIdentifierBookshelfNightTheme ? UXBarStyleBlack : UXBarStyleDefault);
}

void DXAudiobookTableViewController::dismissFromPresenter() {
    UXNavigationController* navigation = navigationController();
    // Without a navigation controller the screen's own presenter is used; with no presenter
    // nothing happens.
    UXViewController* presenter = navigation ? navigation->presentingViewController() : presentingViewController();
    if (presenter) presenter->dismissViewControllerAnimated_completion(true);
}

void DXAudiobookTableViewController::obRegister(OBRegistry& r) {
    using C = DXAudiobookTableViewController;
    r.def<C, UXTableViewController>("DXAudiobookTableViewController")
        .ivar("_theme", &C::_theme)
        .exposed("theme", &C::theme)
        .exposed("updateNightMode", &C::updateNightMode)
        .dispatched("setTheme:", &C::impl_setTheme)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear);
}
