/*
 * Styles the bars of a popover's navigation controller and switches a controller between two
 * bookshelf themes from a light-level handler. The caller owns the `following` flag, which pairs
 * each added observer with one removal.
 */
#include "FLLibraryPopoverTheming.h"

#include "app/mediacore/controllers/VXViewController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXToolbar.h"

void FLLibraryPopoverThemeBars(UXNavigationController* navigation, VXTheme* theme) {
    if (!navigation || !theme) return;
    navigation->navigationBar()->setTintColor(theme->tintColor());
    navigation->navigationBar()->setBarTintColor(theme->tableViewToolbarColor());
    navigation->navigationBar()->setTranslucent(theme->tableViewToolbarTranslucent());
    navigation->toolbar()->setBarTintColor(theme->tableViewToolbarColor());
    navigation->toolbar()->setTranslucent(theme->tableViewToolbarTranslucent());
}

void FLLibraryPopoverFollowLightLevel(VXViewController* controller, bool on, bool& following) {
    FLLightLevelController* light = FLLightLevelController::sharedInstance();
    // A repeated call with the same `on` returns here, so two appearances in a row add only one
    // observer.
    if (!light || !controller || on == following) return;
    following = on;
    if (!on) {
        light->removeObserver(controller);
        return;
    }
    // A weak reference, so the handler held by the shared light controller does not keep the
    // screen alive.
    Weak<VXViewController> weak(controller);
    light->addObserver_changeHandler(controller, [weak](FLLightLevelController* levels) {
        Ref<VXViewController> self = weak.lock();
        if (!self) return;
        const bool night = VXTheme::isAutoNightModeEnabled() && levels->currentLightLevel() == FLLightLevelLow;
        // Identifiers are compared first, so a light change that picks the same theme again sets
        // nothing.
        if (Ref<VXTheme> next = VXTheme::themeWithIdentifier(night ? kVXThemeIdentifierBookshelfNightTheme : kVXThemeIdentifierBookshelfTheme))
            if (!self->theme() || self->theme()->identifier() != next->identifier()) self->setTheme(next.get());
    });
}
