/*
 * Gives the base theme its starting values and the steps that paint them onto controls. A theme is
 * made by class lookup from an identifier, its constructor fills in colours and switches, and
 * callers then hand it controls through the stylize calls. Those calls, like isNight and
 * stableIdentifier, go out as runtime messages and come back to the functions obRegister binds to
 * the same selectors, so a subclass that binds its own version takes over. A selector sent here
 * therefore needs a matching entry in obRegister. The automatic night setting belongs to no
 * instance: it lives in the user defaults.
 */
#include "app/mediacore/themes/VXTheme.h"

#include "app/mediacore/themes/VXThemeColors.h"
#include "app/mediacore/views/UXToolbar+VXAdditions.h"
#include "app/mediacore/views/VXPopoverView.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor+UXSystemColors.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXSwitch.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXToolbar.h"

#include <array>

OB_REGISTERS(VXTheme);

namespace {
// A cell's own selection view carries this tag, so restyling only recolours it.
constexpr int64_t kSelectionViewTag = 73334;


// The closed list of names themeWithIdentifier accepts. A new theme needs its constant added here
// and the array size raised with it: one entry too many does not compile, while a size too large
// would leave empty names at the end.
const std::array<std::string_view, 11>& knownIdentifiers() {
    static const std::array<std::string_view, 11> ids = {
        kVXThemeIdentifierGrayTheme,       kVXThemeIdentifierBlackTheme,         kVXThemeIdentifierBookshelfTheme,
        kVXThemeIdentifierBookshelfNightTheme, kVXThemeIdentifierDefaultPageTheme, kVXThemeIdentifierWhitePageTheme,
        kVXThemeIdentifierSepiaPageTheme,  kVXThemeIdentifierGrayPageTheme,      kVXThemeIdentifierNightPageTheme,
        kVXThemeIdentifierSeriesTheme,     kVXThemeIdentifierTambleClassicTheme};
    return ids;
}

// Called by the constructor and by both night mode accessors, so the default is in place whichever
// of them runs first.
void registerAutoNightDefault() {
    // The static's initialiser runs on the first call only; later calls find it set and do
    // nothing.
    static const bool once = [] {
        OBUserDefaults::standardUserDefaults()->registerDefaults(
            OBDictionary{{std::string(kVXThemeAutoNightModelEnabledKey), OBValue(true)}});
        return true;
    }();
    (void)once;
}
}  // namespace

// Colours not assigned here stay null, among them contentBackgroundColor, buttonTitleColor and
// switchOnTintColor. Code that reads them has to cope with null until a subclass or a setter
// supplies a value.
VXTheme::VXTheme() {
    registerAutoNightDefault();
    _tintColor = UXColor::systemTintColor();
    _tintColorForDelete = systemRedColor();
    _headerTextColor = UXColor::darkGrayColor();
    _contentTextColor = UXColor::blackColor();
    // grey takes a fraction from 0 to 1, while rgb below takes components on the 0 to 255 scale.
    _dividerColor = grey(0.7);
    _toolbarTitleColor = UXColor::blackColor();
    _linkColor = rgb(75, 0, 130);
    _tocPageNumberTextColor = grey(0.6);
    // The field itself starts at 0, so full opacity has to be set here.
    _pageTurnSpineAlpha = 1;
    // The .0 matters: 173 / 255.0 is about 0.678, but 173 / 255 in integers would be 0.
    _buttonTitleColorDisabled = grey(173 / 255.0);
    _buttonTintColor = UXColor::systemTintColor();
    _menuTitleColor = tableCellBlueTextColor();
    _popoverBackgroundColor = UXColor::whiteColor();
    _popoverHasToolbarShine = true;
    _dictionaryBackgroundCSSColor = "#white";
    _dictionaryForegroundCSSColor = "#black";
    _dictionarySeparatorLineCSSColor = "#dedede";
    _dictionaryBackgroundColor = UXColor::whiteColor();
    _dictionaryForegroundColor = UXColor::blackColor();
    // The footnote values are copied from the dictionary ones, so the dictionary lines must run
    // first. They are snapshots: a subclass that later changes a dictionary colour has to change
    // the footnote colour too if the two should still match.
    _footnoteBackgroundCSSColor = _dictionaryBackgroundCSSColor;
    _footnoteForegroundCSSColor = _dictionaryForegroundCSSColor;
    _footnoteBackgroundColor = _dictionaryBackgroundColor;
    _footnoteForegroundColor = _dictionaryForegroundColor;
    _bookmarkPageNumberColor = rgb(142, 142, 147);
    _bookmarkLabelColor = UXColor::blackColor();
    _bookmarkLabelColorDisabled = grey(173 / 255.0);
    _tableViewBackgroundColor = UXColor::whiteColor();
    // The leading :: picks the free function. Without it the name would find this class's getter,
    // which would return the still null member.
    _groupTableViewBackgroundColor = ::groupTableViewBackgroundColor();
    _tableViewSeparatorColor = tableSeparatorLightColor();
    _tableViewCellBackgroundColor = UXColor::whiteColor();
    _tableViewCellSelectedColor = grey(232 / 255.0);
    _tableViewHeaderViewColor = grey(240 / 255.0);
    _tableViewToolbarColor = grey(240 / 255.0);
    _tableViewToolbarTranslucent = true;
    _annotationBlendMode = 1;
    _annotationPageTheme = 4;
    _textHighlightType = 4;
}

// The toolkit has no light weight yet: the button titles are the regular system font.
#define VX_DEFINE_FONT(get, set, size)                                                                      \
    const Ref<UXFont>& VXTheme::get() const {                                                                 \
        if (!_##get##Made) {                                                                                  \
            _##get = UXFont::systemFontOfSize(size);                                                          \
            _##get##Made = true;                                                                              \
        }                                                                                                     \
        return _##get;                                                                                        \
    }
// Expands to two getters, buttonTitleFont at size 16 and menuTitleFont at size 21. The Made flag,
// not the pointer, decides whether to create the font, so a font set to null on purpose stays null
// instead of turning back into the system font.
VX_THEME_FONTS(VX_DEFINE_FONT)
#undef VX_DEFINE_FONT

Ref<VXTheme> VXTheme::themeWithIdentifier(std::string_view identifier) {
    // Searches the fixed list before touching the runtime, so the name of some other registered
    // class cannot be used to create an object here.
    for (std::string_view known : knownIdentifiers()) {
        // The whole string has to match, case included: "VXThemePage" does not select
        // "VXThemePageWhite", nor the other way round.
        if (identifier != known) continue;
        // The identifier doubles as the runtime class name, so renaming a theme class means
        // changing its constant as well.
        OBClass* cls = obClassNamed(known);
        Ref<VXTheme> theme = cls ? obCast<VXTheme>(cls->makeInstance()) : nullptr;
        // A theme whose class is not in this program (the bookshelf's) is as unknown as a bad name.
        if (!theme) break;
        // The constructor does not fill themeIdentifier, so a theme created directly has an empty
        // one, although identifier() still gives its class name.
        theme->setThemeIdentifier(std::string(identifier));
        return theme;
    }
    // Reached both when no name matched and when the loop broke off because the class gave no
    // theme. Callers must check for null.
    OBLog::defaultLog()->error("Warning: Unknown theme identifier \"%@\"", std::string(identifier));
    return nullptr;
}

// Registers the default before reading, so the answer does not depend on a theme having been
// created earlier.
bool VXTheme::isAutoNightModeEnabled() {
    registerAutoNightDefault();
    return OBUserDefaults::standardUserDefaults()->boolForKey(kVXThemeAutoNightModelEnabledKey);
}

void VXTheme::setAutoNightModeEnabled(bool on) {
    registerAutoNightDefault();
    OBUserDefaults::standardUserDefaults()->setBool(on, kVXThemeAutoNightModelEnabledKey);
}

// The fallback is worked out on each call, not stored. While no visited colour is set, a later
// setLinkColor shows through here at once, and setting the visited colour to null brings the
// fallback back. The other fallback getters below work the same way, each with its own substitute.
Ref<UXColor> VXTheme::linkVisitedColor() const { return _linkVisitedColor ? _linkVisitedColor : _linkColor; }
Ref<UXColor> VXTheme::linkActiveColor() const { return _linkActiveColor ? _linkActiveColor : _linkColor; }
Ref<UXColor> VXTheme::linkHoverColor() const { return _linkHoverColor ? _linkHoverColor : _linkColor; }
Ref<UXColor> VXTheme::popoverControlColor() const { return _popoverControlColor ? _popoverControlColor : _headerTextColor; }
// The substitute is the grouped table background, not popoverBackgroundColor.
Ref<UXColor> VXTheme::appearancePopoverBackgroundColor() const {
    return _appearancePopoverBackgroundColor ? _appearancePopoverBackgroundColor : _groupTableViewBackgroundColor;
}
Ref<UXColor> VXTheme::searchPopoverTextColor() const {
    return _searchPopoverTextColor ? _searchPopoverTextColor : _headerTextColor;
}
Ref<UXColor> VXTheme::searchPopoverTintColor() const { return _searchPopoverTintColor ? _searchPopoverTintColor : _tintColor; }

// Taken from the object's runtime class, so a subclass reports its own name whatever
// setThemeIdentifier was given.
std::string VXTheme::identifier() const { return obClass()->name(); }
// Sent as a message so that a subclass's registered version answers; otherwise it ends in
// impl_stableIdentifier.
std::string VXTheme::stableIdentifier() const { return obSend<std::string>(this, OB_SEL("stableIdentifier")); }
bool VXTheme::isNight() const { return obSend<bool>(this, OB_SEL("isNight")); }
Ref<UXColor> VXTheme::tintColorForNavbarButtons() const {
    return obSend<Ref<UXColor>>(this, OB_SEL("tintColorForNavbarButtons"));
}

// Keeps hue and saturation and scales only the brightness: 0.50 becomes 0.46. The alpha that was
// read is dropped and the result is fully opaque. Gives null when no page colour is set or when
// the colour cannot be split into these components.
Ref<UXColor> VXTheme::contentBackgroundColorDarkened() const {
    GFFloat h = 0, s = 0, b = 0, a = 0;
    if (!_contentBackgroundColor || !_contentBackgroundColor->getHue_saturation_brightness_alpha(&h, &s, &b, &a))
        return nullptr;
    return UXColor::colorWithHue_saturation_brightness_alpha(h, s, b * 0.92, 1);
}

// --- Stylize --------------------------------------------------------------------------------------------------

#define VX_DISPATCH(name, sel, T)                                                                             \
    void VXTheme::name(T* arg) { obSend<void>(this, OB_SEL(sel), arg); }
// Each line makes one public method that only forwards its argument under the given selector. The
// string, with its trailing colon, must equal the one in obRegister, and the compiler does not
// check that. Null arguments are passed on, so the receiving functions test for them.
VX_DISPATCH(stylizeOuterView, "stylizeOuterView:", UXView)
VX_DISPATCH(stylizeButton, "stylizeButton:", UXButton)
VX_DISPATCH(stylizeToolbar, "stylizeToolbar:", UXToolbar)
VX_DISPATCH(stylizeToolbarTransLucent, "stylizeToolbarTransLucent:", UXToolbar)
VX_DISPATCH(stylizeToolbarTransparent, "stylizeToolbarTransparent:", UXToolbar)
VX_DISPATCH(stylizeToolbarButton, "stylizeToolbarButton:", UXButton)
VX_DISPATCH(stylizeBarButtonItem, "stylizeBarButtonItem:", OBObject)
VX_DISPATCH(stylizeToolbarButtonDelete, "stylizeToolbarButtonDelete:", UXView)
VX_DISPATCH(stylizeBarButtonItemDelete, "stylizeBarButtonItemDelete:", OBObject)
VX_DISPATCH(stylizeKeyboard, "stylizeKeyboard:", UXTextField)
VX_DISPATCH(stylizePopover, "stylizePopover:", VXPopoverView)
VX_DISPATCH(stylizeNavigationController, "stylizeNavigationController:", UXNavigationController)
VX_DISPATCH(stylizeSwitch, "stylizeSwitch:", UXSwitch)
VX_DISPATCH(stylizeTableViewCell, "stylizeTableViewCell:", UXTableViewCell)
VX_DISPATCH(stylizeMenuTableViewCell, "stylizeMenuTableViewCell:", UXTableViewCell)
VX_DISPATCH(stylizeTableView, "stylizeTableView:", UXTableView)
VX_DISPATCH(stylizeSlider, "stylizeSlider:", UXSlider)
#undef VX_DISPATCH

namespace {
// The base class's own versions of the stylize steps, called from the lambdas in obRegister. They
// are not members of the theme, so they read it through its public getters, which also gives them
// the fallbacks and the fonts made on demand.
struct Stylers {
    static void outerView(VXTheme* t, UXView* v) {
        if (v) v->setTintColor(t->tintColor());
    }
    // A null font or colour is skipped, so the button keeps what it already had. With the
    // constructor's values alone, the font and the disabled colour are applied and the normal
    // title colour is left as it was.
    static void button(VXTheme* t, UXButton* b) {
        if (!b) return;
        if (t->buttonTitleFont()) b->titleLabel()->setFont(t->buttonTitleFont());
        if (t->buttonTitleColor()) {
            b->setTitleColor_forState(t->buttonTitleColor(), UXControlStateNormal);
            // The highlighted state gets the same colour, so the title does not change colour
            // while pressed.
            b->setTitleColor_forState(t->buttonTitleColor(), UXControlStateHighlighted);
        }
        if (t->buttonTitleColorDisabled()) b->setTitleColor_forState(t->buttonTitleColorDisabled(), UXControlStateDisabled);
    }
    static void nothing(VXTheme*, OBObject*) {}
    // Serves both buttons and bar items. An item that is not a view, or is null, fails the cast
    // and is left unchanged. The red is fixed here and does not follow tintColorForDelete.
    static void deleteTint(VXTheme*, OBObject* o) {
        if (auto* v = dynamic_cast<UXView*>(o)) v->setTintColor(systemRedColor());
    }
    static void keyboard(VXTheme*, UXTextField*) {
        // The toolkit's fields have no keyboard appearance to set yet.
    }
    // The template name comes from the theme and is empty until one is set; the measures below are
    // the same for all themes that keep this version.
    static void popover(VXTheme* t, VXPopoverView* p) {
        if (!p) return;
        p->setTemplateName(t->popoverTemplateName());
        p->setInternalPadding(0);
        // The margin to the screen edge is 6 on a phone and 12 on other devices.
        p->setScreenPadding(isPhone() ? 6 : 12);
        p->setBorderWidth(2);
    }
    static void navigation(VXTheme* t, UXNavigationController* c) {
        // The bar's title attributes are not in the toolkit yet: the tint is what reaches it.
        if (c) c->view()->setTintColor(t->tintColor());
    }
    static void switchControl(VXTheme* t, UXSwitch* s) {
        if (!s) return;
        s->setOnTintColor(t->switchOnTintColor());
        // The alpha field starts at 0, so 0 is read as not set and becomes 1, while 0.5 is used as
        // it is. A theme therefore cannot make a switch fully transparent through this value.
        s->setAlpha(t->switchAlpha() == 0 ? 1 : t->switchAlpha());
        if (!isFernhillOrLater()) s->layer()->setShouldRasterize(true);
    }
    static void table(VXTheme* t, UXTableView* table) {
        if (!table) return;
        // Grouped tables use their own background colour; other styles use the plain one.
        table->setBackgroundColor(table->style() == UXTableViewStyleGrouped ? t->groupTableViewBackgroundColor()
                                                                            : t->tableViewBackgroundColor());
        table->setSeparatorColor(t->tableViewSeparatorColor());
    }
    static void slider(VXTheme* t, UXSlider* s) {
        if (!s) return;
        s->setBackgroundColor(UXColor::clearColor());
        // Zero means not set, as for the switch.
        s->setAlpha(t->sliderAlpha() == 0 ? 1 : t->sliderAlpha());
    }
};
}  // namespace

// This and the translucent version set the same five things, null colours included, so a toolbar
// can be moved from one look to another without keeping traces of the last. A setting added to one
// belongs in the other too.
void VXTheme::impl_stylizeToolbar(UXToolbar* toolbar) {
    if (!toolbar) return;
    toolbar->setBarStyle(UXBarStyleDefault);
    toolbar->setTranslucent(false);
    toolbar->setBarTintColor(_contentBackgroundColor);
    // Null removes a tint set earlier on the toolbar itself.
    toolbar->setTintColor(nullptr);
    setSeparatorsVisible(toolbar, true);
}

void VXTheme::impl_stylizeToolbarTransLucent(UXToolbar* toolbar) {
    if (!toolbar) return;
    toolbar->setBarStyle(UXBarStyleDefault);
    toolbar->setTranslucent(true);
    toolbar->setBarTintColor(nullptr);
    toolbar->setTintColor(nullptr);
    setSeparatorsVisible(toolbar, true);
}

void VXTheme::stylizeToolbarTransLucentInPageColor(UXToolbar* toolbar) {
    // Calls the base step directly instead of sending the message. A subclass can thus use this
    // method as its stylizeToolbarTransLucent: without being called again from inside it.
    VXTheme::impl_stylizeToolbarTransLucent(toolbar);
    // Must follow the base step, which clears the bar tint. The null test is repeated because the
    // base step returns silently on null.
    if (toolbar) toolbar->setBarTintColor(_contentBackgroundColor);
}

namespace {
// Starts from the theme's ordinary toolbar look through the dispatched call, so a subclass's
// version of that look counts here too.
void stylizeTransparent(VXTheme* t, UXToolbar* toolbar) {
    if (!toolbar) return;
    t->stylizeToolbar(toolbar);
    // These settings must come after stylizeToolbar, whose base version makes the bar opaque,
    // shows the separators and fills in the page colour.
    toolbar->setTranslucent(true);
    setSeparatorsVisible(toolbar, false);
    // No background picture here: a clear fill stands for the invisible image.
    toolbar->setBarTintColor(UXColor::clearColor());
}
}  // namespace

// Shared by the plain and the menu cell styles, which differ only in the font and colour they
// pass. Safe to repeat on a reused cell, as every value is set again.
void VXTheme::stylizeCell(UXTableViewCell* cell, const Ref<UXFont>& font, const Ref<UXColor>& color) {
    if (!cell) return;
    cell->setBackgroundColor(_tableViewCellBackgroundColor);
    if (UXLabel* label = cell->textLabel()) {
        label->setFont(font);
        label->setTextColor(color);
    }
    UXView* selection = cell->selectedBackgroundView();
    // A missing selection view, or one that some other code installed, is replaced by a tagged
    // one. On the next call the tag is found and the same view is kept, so restyling creates no
    // new views.
    if (!selection || selection->tag() != kSelectionViewTag) {
        Ref<UXView> own = UXView::make(GFRectZero);
        own->setTag(kSelectionViewTag);
        cell->setSelectedBackgroundView(own);
        // The local reference ends with this block, so the pointer used below relies on the cell
        // holding on to the view.
        selection = own.get();
    }
    selection->setBackgroundColor(_tableViewCellSelectedColor);
}

// Makes the theme's properties and methods reachable by name. Being a member, it can bind the
// private impl_ functions, and the lambdas in it can call the private stylizeCell.
void VXTheme::obRegister(OBRegistry& r) {
    auto c = r.def<VXTheme, OBObject>("VXTheme");
// Turns the getter's name into the property name, so renaming a getter in the lists also renames
// the property for code that looks it up by string.
#define VX_REGISTER(get, set) c.property(#get, &VXTheme::get, &VXTheme::set);
// The member argument is dropped: the property is bound to the getter, so a lookup by name also
// sees the fallback value.
#define VX_REGISTER_FALLBACK(get, set, member) c.property(#get, &VXTheme::get, &VXTheme::set);
    VX_THEME_COLORS(VX_REGISTER)
    VX_THEME_FALLBACK_COLORS(VX_REGISTER_FALLBACK)
#define VX_REGISTER_FONT(get, set, size) VX_REGISTER(get, set)
    VX_THEME_FONTS(VX_REGISTER_FONT)
#undef VX_REGISTER_FONT
    VX_THEME_STRINGS(VX_REGISTER)
    VX_THEME_BOOLS(VX_REGISTER)
    VX_THEME_DOUBLES(VX_REGISTER)
    VX_THEME_INTEGERS(VX_REGISTER)
    VX_THEME_INT32S(VX_REGISTER)
#undef VX_REGISTER_FALLBACK
#undef VX_REGISTER
    c.property("compositingFilter", &VXTheme::compositingFilter, &VXTheme::setCompositingFilter)
        .classMethod("themeWithIdentifier:", &VXTheme::themeWithIdentifier)
        .classMethod("isAutoNightModeEnabled", &VXTheme::isAutoNightModeEnabled)
        .classMethod("setAutoNightModeEnabled:", &VXTheme::setAutoNightModeEnabled)
        .exposed("identifier", &VXTheme::identifier)
        .dispatched("tintColorForNavbarButtons", &VXTheme::impl_tintColorForNavbarButtons)
        .dispatched("stableIdentifier", &VXTheme::impl_stableIdentifier)
        .dispatched("isNight", &VXTheme::impl_isNight)
        .dispatched("stylizeToolbar:", &VXTheme::impl_stylizeToolbar)
        .dispatched("stylizeToolbarTransLucent:", &VXTheme::impl_stylizeToolbarTransLucent);
    // The cast down from OBObject is unchecked. It holds because these methods are registered on
    // VXTheme, so the receiver is a theme or a subclass of it. The empty lambdas for toolbar
    // buttons and bar items give those selectors a base version that does nothing, which a
    // subclass can replace.
    c.method<void(OBObject*, UXView*)>("stylizeOuterView:", [](OBObject* t, UXView* v) { Stylers::outerView(static_cast<VXTheme*>(t), v); })
        .method<void(OBObject*, UXButton*)>("stylizeButton:", [](OBObject* t, UXButton* b) { Stylers::button(static_cast<VXTheme*>(t), b); })
        .method<void(OBObject*, UXToolbar*)>("stylizeToolbarTransparent:",
                                             [](OBObject* t, UXToolbar* b) { stylizeTransparent(static_cast<VXTheme*>(t), b); })
        .method<void(OBObject*, UXButton*)>("stylizeToolbarButton:", [](OBObject*, UXButton*) {})
        .method<void(OBObject*, OBObject*)>("stylizeBarButtonItem:", [](OBObject*, OBObject*) {})
        .method<void(OBObject*, UXView*)>("stylizeToolbarButtonDelete:",
                                          [](OBObject* t, UXView* v) { Stylers::deleteTint(static_cast<VXTheme*>(t), v); })
        .method<void(OBObject*, OBObject*)>("stylizeBarButtonItemDelete:",
                                            [](OBObject* t, OBObject* o) { Stylers::deleteTint(static_cast<VXTheme*>(t), o); })
        .method<void(OBObject*, UXTextField*)>("stylizeKeyboard:",
                                               [](OBObject* t, UXTextField* f) { Stylers::keyboard(static_cast<VXTheme*>(t), f); })
        .method<void(OBObject*, VXPopoverView*)>("stylizePopover:",
                                                 [](OBObject* t, VXPopoverView* p) { Stylers::popover(static_cast<VXTheme*>(t), p); })
        .method<void(OBObject*, UXNavigationController*)>(
            "stylizeNavigationController:",
            [](OBObject* t, UXNavigationController* n) { Stylers::navigation(static_cast<VXTheme*>(t), n); })
        .method<void(OBObject*, UXSwitch*)>("stylizeSwitch:",
                                            [](OBObject* t, UXSwitch* s) { Stylers::switchControl(static_cast<VXTheme*>(t), s); })
        .method<void(OBObject*, UXTableViewCell*)>("stylizeTableViewCell:", [](OBObject* t, UXTableViewCell* cell) {
            auto* theme = static_cast<VXTheme*>(t);
            // With the constructor's values the title colour is null here, and stylizeCell passes
            // it to the label as it is, unlike the button style, which skips null.
            theme->stylizeCell(cell, theme->buttonTitleFont(), theme->buttonTitleColor());
        })
        .method<void(OBObject*, UXTableViewCell*)>("stylizeMenuTableViewCell:", [](OBObject* t, UXTableViewCell* cell) {
            auto* theme = static_cast<VXTheme*>(t);
            theme->stylizeCell(cell, theme->menuTitleFont(), theme->menuTitleColor());
        })
        .method<void(OBObject*, UXTableView*)>("stylizeTableView:",
                                               [](OBObject* t, UXTableView* v) { Stylers::table(static_cast<VXTheme*>(t), v); })
        .method<void(OBObject*, UXSlider*)>("stylizeSlider:",
                                            [](OBObject* t, UXSlider* s) { Stylers::slider(static_cast<VXTheme*>(t), s); });
}
