// The bookshelf theme the screen picks (day, night in low light, series) and how it is applied to the
// wallpaper, the toolbars, the backdrop, the loading indicator and a popover on show; and the darker scrim
// of the application snapshot.
#include "app/library/screen/FLLibraryViewController.h"

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/bookshelf/FLLibraryBookshelfBackgroundView.h"
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/tables/VXGradientView.h"
#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXBackdropViewSettings.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXPopoverPresentationController.h"

namespace {
constexpr const char* kSeriesTheme = "VXThemeSeries";
constexpr const char* kBookshelfTheme = "VXThemdEdorahelf";
constexpr const char* kBookshelfNightTheme = "VXThemdEdorahelfNight";
// The light level is compared for equality, so this one level counts as low and the others as day.
constexpr int64_t kLowLight = 2;
constexpr double kThemeAnimation = 0.25;
constexpr double kSnapshotScrimAnimation = 1.0;

// Gives null both for a null theme and for one of another class, so callers have to check the
// result before they ask for shelf colours.
VXThemdEdorahelf* shelfTheme(VXTheme* theme) { return dynamic_cast<VXThemdEdorahelf*>(theme); }
}  // namespace

// A controller set on the screen takes the place of the shared one, which is how the tests feed
// their own light readings.
FLLightLevelController* FLLibraryViewController::lightLevelController() const {
    return _lightLevelController ? _lightLevelController.get() : FLLightLevelController::sharedInstance();
}

// Passing null goes back to the shared controller.
void FLLibraryViewController::setLightLevelController(FLLightLevelController* controller) { _lightLevelController = Ref(controller); }

// Night needs both low light and the automatic night mode setting. With one of them missing, or
// without a light controller, the day theme is chosen.
std::string FLLibraryViewController::_themeIdentifierForBookshelf() {
    FLLightLevelController* light = lightLevelController();
    const bool low = light && light->currentLightLevel() == kLowLight;
    return low && VXTheme::isAutoNightModeEnabled() ? kBookshelfNightTheme : kBookshelfTheme;
}

// Picks the identifier for the collection and the light, swaps the theme object and then applies
// it. A series collection takes the series theme without looking at the light.
void FLLibraryViewController::_updateCurrentThemeAnimated_force_updateScrim(bool animated, bool force, bool updateScrim) {
    FLCollection* current = currentCollection();
    const std::string wanted = current && current->isSeriesCollection() ? std::string(kSeriesTheme) : _themeIdentifierForBookshelf();
    // This early return also skips the status bar update, so repeated light notices within the
    // same level cost nothing. Force goes through even when the identifier is the same.
    if (!force && theme() && theme()->identifier() == wanted) return;
    Ref<VXTheme> next = VXThemdEdorahelf::themeWithIdentifier(wanted);
    // If no theme can be made for the identifier, the screen keeps the one it has.
    if (!next) return;
    // Must come before applying, since the apply step and its helpers read their colours from
    // theme().
    setTheme(next.get());
    _applyCurrentThemeAnimated_updateScrim(animated, updateScrim);
    ++_statusBarUpdates;
    setNeedsStatusBarAppearanceUpdate();
}

// Hands the theme to the books view first, then restyles the screen's own parts in one block that
// runs either directly or inside an animation. Without a loaded view just the books view gets it.
void FLLibraryViewController::_applyCurrentThemeAnimated_updateScrim(bool animated, bool updateScrim) {
    FLLibraryBooksViewController* books = topViewController();
    if (books && theme()) books->setTheme(theme());
    if (!isViewLoaded()) return;
    // Held weakly so that the block does not keep the screen alive; a screen that is gone by the
    // time it runs is skipped.
    Weak<FLLibraryViewController> weak(this);
    auto apply = [weak, updateScrim] {
        Ref<FLLibraryViewController> self = weak.lock();
        if (!self) return;
        // The wallpaper comes first because this call makes it when needed, and the scrim update
        // below does nothing without it.
        self->_theme_setupWallpaperImage();
        self->_theme_updateToolbarBarTintColor();
        self->_theme_updateToolbarItems(false);
        if (updateScrim) self->_theme_updateScrimColor();
        self->_theme_updateFrames();
        self->_theme_updateSegmentedControl();
        // Asked for again inside the block, so the background goes to the controller on show when
        // the block runs.
        FLLibraryBooksViewController* shown = self->topViewController();
        if (auto* grid = dynamic_cast<FLLibraryBookshelfViewController*>(shown))
            if (FLLibraryBookshelfBackgroundView* background = grid->backgroundView()) background->setTheme(Ref(shelfTheme(self->theme())));
        // A presented controller is handled in two independent ways: a popover gets its background
        // colour, and a navigation controller passes the theme to its top screen whether or not it
        // is a popover.
        if (UXViewController* presented = self->presentedViewController()) {
            if (presented->modalPresentationStyle() == UXModalPresentationStylePopover)
                if (UXPopoverPresentationController* popover = presented->popoverPresentationController())
                    popover->setBackgroundColor(self->theme()->popoverBackgroundColor());
            if (auto* navigation = dynamic_cast<UXNavigationController*>(presented))
                if (auto* top = dynamic_cast<FLViewController*>(navigation->topViewController())) top->setTheme(self->theme());
        }
    };
    // The same block serves both paths, so the animated and the direct change end in the same
    // state.
    if (animated) UXView::animateWithDuration_animations(kThemeAnimation, apply);
    else apply();
}

void FLLibraryViewController::_theme_setupWallpaperImage() {
    if (!isViewLoaded()) return;
    if (!_wallpaperView) {
        _wallpaperView = FLBlurryWallpaperView::make(view()->bounds());
        _wallpaperView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        // Index 0 keeps the wallpaper behind the toolbar and the books view, even though it is
        // made later than they may be.
        view()->insertSubview_atIndex(_wallpaperView.get(), 0);
    }
    _wallpaperView->setTheme(theme());
    // The fixed gradient at the top belongs to the grid; the list shows the top backdrop instead.
    const GFFloat alpha = viewType() == 1 ? 0 : 1;
    // This can run inside the theme's animation block, where a plain alpha change would fade. The
    // gradient is meant to switch at once.
    UXView::performWithoutAnimation([&] { _wallpaperView->topFixedGradientView()->setAlpha(alpha); });
}

// The list and the grid have different scrims, so the result depends on the view type as well as
// the theme. A theme that is not a shelf theme has no scrim and gives null.
Ref<UXColor> FLLibraryViewController::_scrimColor() {
    VXThemdEdorahelf* shelf = shelfTheme(theme());
    if (!shelf) return nullptr;
    return viewType() == 1 ? shelf->scrimColorList() : shelf->scrimColor();
}

// While a snapshot scrim is up, theme changes must not replace it; applicationDidBecomeActive()
// brings in the current scrim afterwards.
void FLLibraryViewController::_theme_updateScrimColor() {
    if (_wallpaperView && !_snapshotTaken) _wallpaperView->setScrimColor(_scrimColor());
}

void FLLibraryViewController::_theme_updateToolbarBarTintColor() {
    FLCollection* current = currentCollection();
    _theme_updateToolbarBarTintColorForSeries(current && current->isSeriesCollection());
}

// Takes the series theme by identifier, so the bar can have the series tint even if the screen's
// theme is another one. Tint, backdrop and loading indicator are then set from the same theme.
void FLLibraryViewController::_theme_updateToolbarBarTintColorForSeries(bool series) {
    Ref<VXTheme> tint = series ? VXThemdEdorahelf::themeWithIdentifier(kSeriesTheme) : Ref<VXTheme>(theme());
    if (!tint) return;
    if (_toolbar) _toolbar->setTintColor(tint->tintColor());
    _updateBackdropViewSettingsWithTheme(tint.get());
    // Reads the field and not loadingBarButtonItem(), so restyling the bar does not create an
    // indicator. It expects the spinner to be the holder's last subview.
    if (UXView* holder = _loadingBarButtonItem ? _loadingBarButtonItem->customView() : nullptr; holder && !holder->subviews().empty())
        if (auto* spinner = dynamic_cast<UXActivityIndicatorView*>(holder->subviews().back().get()))
            spinner->setActivityIndicatorViewStyle(series || tint->isNight() ? UXActivityIndicatorViewStyleWhite
                                                                              : UXActivityIndicatorViewStyleGray);
}

void FLLibraryViewController::_updateBackdropViewSettingsWithTheme(VXTheme* tint) {
    if (!_topBackdropView) return;
    const bool list = viewType() == 1;
    if (list) {
        VXThemdEdorahelf* shelf = shelfTheme(tint);
        // A toolbar tint colour is looked at before the toolbar style: a theme with both gets
        // 2080, one with style 1 and no tint gets 2030. Other styles, and themes that are not
        // shelf themes, end at 2010.
        const int64_t style = shelf && shelf->toolbarTintColor() ? 2080
                              : shelf && (shelf->toolbarStyle() == 1 || shelf->toolbarStyle() == 2) ? 2030
                                                                                                    : 2010;
        _topBackdropView->transitionToSettings(UXBackdropViewSettings::settingsForPrivateStyle(style).get());
    }
    // The settings are in place before the backdrop is shown, and in the grid it is just hidden
    // with its old settings kept.
    _topBackdropView->setHidden(!list);
}

// Darkens the scrim for the system's picture of the app. Notices that come while the app is not in
// the background are ignored, as the change would be visible to the user.
void FLLibraryViewController::willTakeSnapshot() {
    UXApplication* app = UXApplication::sharedApplication();
    if (!app || app->applicationState() != UXApplicationStateBackground || !_wallpaperView) return;
    // The flag holds off _theme_updateScrimColor() until activation, so it is set together with
    // the snapshot colour.
    _snapshotTaken = true;
    if (VXThemdEdorahelf* shelf = shelfTheme(theme())) _wallpaperView->setScrimColor(shelf->applicationSnapshotScrimColor());
}

void FLLibraryViewController::applicationDidBecomeActive() {
    if (!_snapshotTaken) return;
    // Cleared before the animation starts, so a theme change during the fade can set the scrim
    // again.
    _snapshotTaken = false;
    Weak<FLLibraryViewController> weak(this);
    // The colour is worked out inside the block and not remembered from before the snapshot, so a
    // theme or view type changed in the background is taken into account.
    UXView::animateWithDuration_animations(kSnapshotScrimAnimation, [weak] {
        if (Ref<FLLibraryViewController> self = weak.lock(); self && self->_wallpaperView) self->_wallpaperView->setScrimColor(self->_scrimColor());
    });
}
