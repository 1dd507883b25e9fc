/*
 * Builds a dictionary screen and recolours it along two routes. Class methods of the platform
 * screen are exchanged for hooks that read a theme from one process-wide slot, and the screen
 * itself paints its view, bars, table and cells from the same slot. initWithTerm_theme installs
 * the hooks and fills the slot before the screen is made; disappearing or being destroyed empties
 * it. With the slot empty the hooks answer the platform's own colours, so that other dictionary
 * screens keep their usual look.
 */
#include "FLThemedReferenceLibraryViewController.h"

#include "OBObject+FLRLSwizzle.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/services/OBObject+FLSwizzle.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXToolbar.h"

#include <mutex>

OB_REGISTERS(FLThemedReferenceLibraryViewController);

namespace {

// The hooks are class methods with no screen to ask, so the theme lives here; the Ref keeps it
// alive while it is current.
Ref<VXTheme>& currentThemeSlot() {
    static Ref<VXTheme> theme;
    return theme;
}

// The fallbacks below pick their selector by index, so the order must stay foreground, background,
// line.
constexpr std::pair<std::string_view, std::string_view> kHooks[] = {
    {"_foregroundColor", "flrl_UXReferenceLibraryViewController_foregroundColor"},
    {"_backgroundColor", "flrl_UXReferenceLibraryViewController_backgroundColor"},
    {"_diddlyDoViewLineColor", "flrl_UXReferenceLibraryViewController_diddlyDoViewLineColor"},
};

// After the exchange a replacement's own name reaches the platform's colour.
Ref<UXColor> platformColor(std::string_view replacement) {
    // Once the exchange is in, sending the original selector here would land in the hook again and
    // recurse without end.
    return obSend<Ref<UXColor>>(obClassOf<UXReferenceLibraryViewController>(), obSel(replacement));
}

}  // namespace

VXTheme* FLThemedReferenceLibraryViewController::currentTheme() { return currentThemeSlot().get(); }

void FLThemedReferenceLibraryViewController::setCurrentTheme(VXTheme* theme) { currentThemeSlot() = Ref<VXTheme>(theme); }

bool FLThemedReferenceLibraryViewController::flrl_UXReferenceLibraryViewController_swizzle() {
    // The static runs the lambda once, even with several threads; a second exchange would put the
    // originals back. A failed result is kept too and not tried again.
    static bool installed = [] {
        bool all = true;
        OBClass* screen = const_cast<OBClass*>(obClassOf<UXReferenceLibraryViewController>());
        // The call stands before "&& all" so that one failed exchange does not skip the remaining
        // ones.
        for (const auto& [original, replacement] : kHooks) all = FLSwizzleClassMethods(screen, obSel(original), obSel(replacement)) && all;
        return all;
    }();
    return installed;
}

Ref<FLThemedReferenceLibraryViewController> FLThemedReferenceLibraryViewController::initWithTerm_theme(std::string term, VXTheme* theme) {
    flrl_UXReferenceLibraryViewController_swizzle();
    flrl_OBObject_swizzle();
    // Set before the screen is made, so colours asked for during its construction and setup
    // already follow the theme.
    setCurrentTheme(theme);
    if (term.empty()) {
        setCurrentTheme(nullptr);
        return nullptr;
    }
    Ref<FLThemedReferenceLibraryViewController> screen = makeController<FLThemedReferenceLibraryViewController>();
    screen->setUpWithTerm(std::move(term));
    return screen;
}

// Also covers a screen released without ever having disappeared, which would otherwise leave its
// theme colouring later dictionaries.
FLThemedReferenceLibraryViewController::~FLThemedReferenceLibraryViewController() { setCurrentTheme(nullptr); }

Ref<UXColor> FLThemedReferenceLibraryViewController::flrl_UXReferenceLibraryViewController_foregroundColor() {
    // A theme may be current yet have no dictionary colour; the platform's colour is then used as
    // if there were no theme.
    if (VXTheme* theme = currentTheme(); theme && theme->dictionaryForegroundColor()) return theme->dictionaryForegroundColor();
    return platformColor(kHooks[0].second);
}

Ref<UXColor> FLThemedReferenceLibraryViewController::flrl_UXReferenceLibraryViewController_backgroundColor() {
    if (VXTheme* theme = currentTheme(); theme && theme->dictionaryBackgroundColor()) return theme->dictionaryBackgroundColor();
    return platformColor(kHooks[1].second);
}

Ref<UXColor> FLThemedReferenceLibraryViewController::flrl_UXReferenceLibraryViewController_diddlyDoViewLineColor() {
    // The line takes the theme's foreground colour, not one of its own.
    if (VXTheme* theme = currentTheme(); theme && theme->dictionaryForegroundColor()) return theme->dictionaryForegroundColor();
    return platformColor(kHooks[2].second);
}

void FLThemedReferenceLibraryViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<UXReferenceLibraryViewController>(), OB_SEL("viewDidLoad"));
    // Runs after the platform's viewDidLoad so that the theme's colours are set last.
    applyTheme();
}

void FLThemedReferenceLibraryViewController::applyTheme() {
    VXTheme* theme = currentTheme();
    if (!theme || !isViewLoaded()) return;
    Ref<UXColor> background = theme->dictionaryBackgroundColor();
    view()->setBackgroundColor(background);
    if (UXTableViewController* definitions = definitionsController()) {
        definitions->tableView()->setBackgroundColor(background);
        // A background view would lie over the colour just set.
        definitions->tableView()->setBackgroundView(nullptr);
    }
    if (UXNavigationController* navigation = baseNavigationController()) {
        UXNavigationBar* bar = navigation->navigationBar();
        bar->setTintColor(theme->tintColor());
        bar->setBarTintColor(background);
        if (UXLabel* title = bar->titleLabel(); title && theme->headerTextColor()) title->setTextColor(theme->headerTextColor());
        navigation->toolbar()->setTintColor(theme->tintColor());
        navigation->toolbar()->setBarTintColor(background);
    }
}

void FLThemedReferenceLibraryViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXReferenceLibraryViewController>(), OB_SEL("viewDidDisappear:"), animated);
    // Emptied before the delegate is told: a delegate that opens another themed dictionary from
    // the callback sets a new theme, which clearing afterwards would wipe out.
    setCurrentTheme(nullptr);
    if (auto held = _delegate.lock();
        held && obRespondsToSelector(held.object.get(), OB_SEL("themedReferenceLibraryViewControllerDidDismiss:")))
        held->themedReferenceLibraryViewControllerDidDismiss(this);
}

Ref<UXTableViewCell> FLThemedReferenceLibraryViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) {
    Ref<UXTableViewCell> cell = UXReferenceLibraryViewController::tableView_cellForRowAtIndexPath(table, path);
    if (cell && currentTheme()) cell->setSelectionStyle(UXTableViewCellSelectionStyleNone);
    return cell;
}

void FLThemedReferenceLibraryViewController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView* table, UXTableViewCell* cell,
                                                                                        OBIndexPath* path) {
    static const OBSel sel = obSel("tableView:willDisplayCell:forRowAtIndexPath:");
    // The platform screen is asked first whether it has this table method, and super is called
    // only if it does.
    if (obClassOf<UXReferenceLibraryViewController>()->lookupMethod(sel))
        obSendSuper<void>(this, obClassOf<UXReferenceLibraryViewController>(), sel, table, cell, path);
    // Done last, so the theme wins over a background the platform call may have set.
    if (VXTheme* theme = currentTheme(); theme && cell) cell->setBackgroundColor(theme->dictionaryBackgroundColor());
}

void FLThemedReferenceLibraryViewController::obRegister(OBRegistry& r) {
    using C = FLThemedReferenceLibraryViewController;
    // The hook names registered further down must match kHooks letter for letter, since the
    // exchange looks them up by selector.
    r.def<C, UXReferenceLibraryViewController>("FLThemedReferenceLibraryViewController")
        .classMethod("initWithTerm:theme:", &C::initWithTerm_theme)
        .property("delegate", &C::delegate, &C::setDelegate)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear);
    // Told when the dictionary has gone; asked first, so a delegate may leave it out.
    r.protocol("FLThemedReferenceLibraryViewControllerDelegate")
        .optional<void(FLThemedReferenceLibraryViewController*)>("themedReferenceLibraryViewControllerDidDismiss:");
    // The category "FLRLSwizzle" of the platform screen: the hooks its colours are exchanged with (dispatched,
    // so the exchange reaches C++ callers too).
    r.extend<UXReferenceLibraryViewController>()
        .classDispatched("flrl_UXReferenceLibraryViewController_foregroundColor", &C::flrl_UXReferenceLibraryViewController_foregroundColor)
        .classDispatched("flrl_UXReferenceLibraryViewController_backgroundColor", &C::flrl_UXReferenceLibraryViewController_backgroundColor)
        .classDispatched("flrl_UXReferenceLibraryViewController_diddlyDoViewLineColor",
                     &C::flrl_UXReferenceLibraryViewController_diddlyDoViewLineColor)
        .classMethod("flrl_UXReferenceLibraryViewController_swizzle", &C::flrl_UXReferenceLibraryViewController_swizzle);
}
