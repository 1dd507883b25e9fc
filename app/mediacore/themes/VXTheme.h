/*
 * Declares the theme's properties through lists of getter and setter pairs. Each list is expanded
 * once for the accessors, once for the private fields and, in the source file, once more to
 * register the properties by name, so adding a pair to a list adds all three. Other methods either
 * read the fields directly or send a runtime message that a subclass can answer. A theme is made
 * by themeWithIdentifier or its constructor, adjusted through the setters and then applied to
 * controls; changing a value later does not restyle controls already painted.
 */
#pragma once
// A theme: every colour, font and style switch a screen needs to draw itself
// in one look, chosen by identifier. Subclasses set their own values after
// their base's initialiser; the stylize operations apply a theme to
// standard controls. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"

#include <cstdint>
#include <string>
#include <string_view>

// Only pointers to the controls are used below, so these declarations are enough and the header
// does not pull in their full definitions.
class UXButton;
class UXNavigationController;
class UXSlider;
class UXSwitch;
class UXTableView;
class UXTableViewCell;
class UXTextField;
class UXToolbar;
class UXView;
class VXPopoverView;

// Each value is at once the name callers pass in and the name of the runtime class that gets
// created, so it must equal the registered class name letter for letter.
inline constexpr std::string_view kVXThemeIdentifierGrayTheme = "VXThemeGray";
inline constexpr std::string_view kVXThemeIdentifierBlackTheme = "VXThemeBlack";
inline constexpr std::string_view kVXThemeIdentifierBookshelfTheme = "VXThemdEdorahelf";
inline constexpr std::string_view kVXThemeIdentifierBookshelfNightTheme = "VXThemdEdorahelfNight";
inline constexpr std::string_view kVXThemeIdentifierDefaultPageTheme = "VXThemePage";
inline constexpr std::string_view kVXThemeIdentifierWhitePageTheme = "VXThemePageWhite";
inline constexpr std::string_view kVXThemeIdentifierSepiaPageTheme = "VXThemePageSepia";
inline constexpr std::string_view kVXThemeIdentifierGrayPageTheme = "VXThemePageGray";
inline constexpr std::string_view kVXThemeIdentifierNightPageTheme = "VXThemePageNight";
inline constexpr std::string_view kVXThemeIdentifierSeriesTheme = "VXThemeSeries";
inline constexpr std::string_view kVXThemeIdentifierTambleClassicTheme = "VXThemeTambleClassic";
// Key of the stored user setting. With a different string, a choice saved earlier would no longer
// be found and the default would apply.
inline constexpr std::string_view kVXThemeAutoNightModelEnabledKey = "FLFlowingBookViewControllerAutoNightModelEnabledKey";

// The plain properties, by kind: (getter, setter).
#define VX_THEME_COLORS(X)                                                                                    \
    X(tintColor, setTintColor) X(tintColorForDelete, setTintColorForDelete) X(headerTextColor, setHeaderTextColor) \
    X(headerTextColorDimmed, setHeaderTextColorDimmed) X(footerTextColor, setFooterTextColor)                   \
    X(contentBackgroundColor, setContentBackgroundColor) X(contentTextColor, setContentTextColor)               \
    X(pageCurlBackPageColor, setPageCurlBackPageColor) X(cellHighlightBackColor, setCellHighlightBackColor)     \
    X(dividerColor, setDividerColor) X(toolbarTitleColor, setToolbarTitleColor) X(linkColor, setLinkColor)      \
    X(tocPageNumberTextColor, setTocPageNumberTextColor) X(buttonTitleColor, setButtonTitleColor)               \
    X(buttonTitleColorDisabled, setButtonTitleColorDisabled) X(buttonTintColor, setButtonTintColor)             \
    X(menuTitleColor, setMenuTitleColor) X(popoverBackgroundColor, setPopoverBackgroundColor)                   \
    X(popoverTitleColor, setPopoverTitleColor) X(dictionaryBackgroundColor, setDictionaryBackgroundColor)       \
    X(dictionaryForegroundColor, setDictionaryForegroundColor) X(footnoteBackgroundColor, setFootnoteBackgroundColor) \
    X(footnoteForegroundColor, setFootnoteForegroundColor) X(footnoteDoneButtonColor, setFootnoteDoneButtonColor) \
    X(bookmarkPageNumberColor, setBookmarkPageNumberColor) X(bookmarkLabelColor, setBookmarkLabelColor)         \
    X(bookmarkLabelColorDisabled, setBookmarkLabelColorDisabled) X(switchOnTintColor, setSwitchOnTintColor)     \
    X(tableViewBackgroundColor, setTableViewBackgroundColor) X(tableViewSeparatorColor, setTableViewSeparatorColor) \
    X(tableViewCellBackgroundColor, setTableViewCellBackgroundColor)                                            \
    X(tableViewCellSelectedColor, setTableViewCellSelectedColor) X(tableViewHeaderViewColor, setTableViewHeaderViewColor) \
    X(tableViewToolbarColor, setTableViewToolbarColor) X(groupTableViewBackgroundColor, setGroupTableViewBackgroundColor) \
    X(speakScreenHighlightColor, setSpeakScreenHighlightColor) X(speakScreenUnderlineColor, setSpeakScreenUnderlineColor)

// Colours whose getter falls back on another value while unset: (getter, setter, member).
#define VX_THEME_FALLBACK_COLORS(X)                                                                           \
    X(linkVisitedColor, setLinkVisitedColor, _linkVisitedColor) X(linkActiveColor, setLinkActiveColor, _linkActiveColor) \
    X(linkHoverColor, setLinkHoverColor, _linkHoverColor) X(popoverControlColor, setPopoverControlColor, _popoverControlColor) \
    X(appearancePopoverBackgroundColor, setAppearancePopoverBackgroundColor, _appearancePopoverBackgroundColor)  \
    X(searchPopoverTextColor, setSearchPopoverTextColor, _searchPopoverTextColor)                               \
    X(searchPopoverTintColor, setSearchPopoverTintColor, _searchPopoverTintColor)

// Fonts, each the system font of its size until set, made when first asked for: a font costs a match by the
// font layer, and most screens never ask for these. (getter, setter, size)
#define VX_THEME_FONTS(X) X(buttonTitleFont, setButtonTitleFont, 16) X(menuTitleFont, setMenuTitleFont, 21)

// These start as empty strings. The constructor fills in the CSS colours; themeIdentifier is set
// by themeWithIdentifier.
#define VX_THEME_STRINGS(X)                                                                                   \
    X(themeIdentifier, setThemeIdentifier) X(popoverTemplateName, setPopoverTemplateName)                       \
    X(dictionaryBackgroundCSSColor, setDictionaryBackgroundCSSColor)                                            \
    X(dictionaryForegroundCSSColor, setDictionaryForegroundCSSColor)                                            \
    X(dictionarySeparatorLineCSSColor, setDictionarySeparatorLineCSSColor)                                      \
    X(footnoteBackgroundCSSColor, setFootnoteBackgroundCSSColor)                                                \
    X(footnoteForegroundCSSColor, setFootnoteForegroundCSSColor) X(gaijiImageFilter, setGaijiImageFilter)

// All start as false; the constructor turns on popoverHasToolbarShine and
// tableViewToolbarTranslucent.
#define VX_THEME_BOOLS(X)                                                                                     \
    X(popoverHasToolbarShine, setPopoverHasToolbarShine) X(shouldThemeDictionary, setShouldThemeDictionary)     \
    X(tableViewToolbarTranslucent, setTableViewToolbarTranslucent) X(shouldInvertContent, setShouldInvertContent) \
    X(overlayContentBackgroundColor, setOverlayContentBackgroundColor)                                          \
    X(imageMultiplyPreviewMode, setImageMultiplyPreviewMode)

// These start at 0. For switchAlpha and sliderAlpha the base styling takes 0 as not set and uses
// 1; pageTurnSpineAlpha gets its 1 from the constructor.
#define VX_THEME_DOUBLES(X) X(pageTurnSpineAlpha, setPageTurnSpineAlpha) X(switchAlpha, setSwitchAlpha) X(sliderAlpha, setSliderAlpha)

// Held as 64-bit integers and left at 0 by the base constructor.
#define VX_THEME_INTEGERS(X)                                                                                  \
    X(statusBarStyle, setStatusBarStyle) X(compactSearchStatusBarStyle, setCompactSearchStatusBarStyle)         \
    X(keyboardAppearance, setKeyboardAppearance)

// The 32-bit counterparts; the constructor gives them starting values of 1, 4 and 4.
#define VX_THEME_INT32S(X)                                                                                    \
    X(annotationBlendMode, setAnnotationBlendMode) X(annotationPageTheme, setAnnotationPageTheme)               \
    X(textHighlightType, setTextHighlightType)

// Holds one look as plain values and does not keep the controls it styles.
class VXTheme : public OBObject {
public:
    // Leaves several colours null and the fonts unmade, so a subclass only needs to set what
    // differs from the base look.
    VXTheme();
    // A new theme of the identifier's class, or nil (with a warning) for an identifier no theme has.
    static Ref<VXTheme> themeWithIdentifier(std::string_view identifier);
    // Static because the setting is shared by the whole program, not tied to one theme. Reads true
    // until a choice is stored.
    static bool isAutoNightModeEnabled();
    static void setAutoNightModeEnabled(bool on);

// For colours and strings. The getter returns a reference to the field, so it is valid only while
// the theme lives and shows a new value after the setter runs; copy it to keep the old one. The
// setter takes its argument by value and moves it in, which spares a copy for temporaries.
#define VX_DECLARE(T, get, set)                                                                              \
    const T& get() const noexcept { return _##get; }                                                          \
    void set(T value) { _##get = std::move(value); }
#define VX_DECLARE_COLOR(get, set) VX_DECLARE(Ref<UXColor>, get, set)
// The getter is defined in the source file, where the size is used. The setter marks the font as
// made even when the value is null, so the getter does not replace it with the system font.
#define VX_DECLARE_FONT(get, set, size)                                                                     \
    const Ref<UXFont>& get() const;                                                                           \
    void set(Ref<UXFont> value) {                                                                             \
        _##get = std::move(value);                                                                            \
        _##get##Made = true;                                                                                  \
    }
#define VX_DECLARE_STRING(get, set) VX_DECLARE(std::string, get, set)
// Plain numbers and flags are returned by value, so a result does not change when the setter is
// called later.
#define VX_DECLARE_VALUE(T, get, set)                                                                        \
    T get() const noexcept { return _##get; }                                                                 \
    void set(T value) { _##get = value; }
#define VX_DECLARE_BOOL(get, set) VX_DECLARE_VALUE(bool, get, set)
#define VX_DECLARE_DOUBLE(get, set) VX_DECLARE_VALUE(double, get, set)
#define VX_DECLARE_INTEGER(get, set) VX_DECLARE_VALUE(int64_t, get, set)
#define VX_DECLARE_INT32(get, set) VX_DECLARE_VALUE(int32_t, get, set)
// The getter returns by value because the result may come from a different field. The setter
// writes only the colour's own field; null there means use the fallback.
#define VX_DECLARE_FALLBACK(get, set, member)                                                                \
    Ref<UXColor> get() const;                                                                                 \
    void set(Ref<UXColor> value) { member = std::move(value); }
    // Expands the lists into public accessors. The helper macros are undefined right after, but
    // the VX_THEME lists stay defined because the fields below and the registration in the source
    // file need them.
    VX_THEME_COLORS(VX_DECLARE_COLOR)
    VX_THEME_FALLBACK_COLORS(VX_DECLARE_FALLBACK)
    VX_THEME_FONTS(VX_DECLARE_FONT)
    VX_THEME_STRINGS(VX_DECLARE_STRING)
    VX_THEME_BOOLS(VX_DECLARE_BOOL)
    VX_THEME_DOUBLES(VX_DECLARE_DOUBLE)
    VX_THEME_INTEGERS(VX_DECLARE_INTEGER)
    VX_THEME_INT32S(VX_DECLARE_INT32)
#undef VX_DECLARE_FALLBACK
#undef VX_DECLARE_INT32
#undef VX_DECLARE_INTEGER
#undef VX_DECLARE_DOUBLE
#undef VX_DECLARE_BOOL
#undef VX_DECLARE_VALUE
#undef VX_DECLARE_STRING
#undef VX_DECLARE_FONT
#undef VX_DECLARE_COLOR
#undef VX_DECLARE
    // The layer compositing filter the theme's artwork draws with, by the layer's name for it
    // ("plusDarker"); null for normal compositing.
    const OBValue& compositingFilter() const noexcept { return _compositingFilter; }
    // Accepts any OBValue without checking it; an empty value is what a new theme starts with.
    void setCompositingFilter(OBValue filter) { _compositingFilter = std::move(filter); }

    // The class's name.
    std::string identifier() const;
    // Dispatched: the identifier unless a subclass names its page look ("epub-sepia").
    std::string stableIdentifier() const;
    // Dispatched.
    bool isNight() const;
    // Dispatched.
    Ref<UXColor> tintColorForNavbarButtons() const;

    // Dispatched, so subclasses and categories restyle.
    void stylizeOuterView(UXView* view);
    void stylizeButton(UXButton* button);
    // Unless a subclass answers, this ends in impl_stylizeToolbar.
    void stylizeToolbar(UXToolbar* toolbar);
    void stylizeToolbarTransLucent(UXToolbar* toolbar);
    // The base version first calls stylizeToolbar, so a subclass that changes the ordinary toolbar
    // changes the starting point of this one too.
    void stylizeToolbarTransparent(UXToolbar* toolbar);
    // The base version does nothing, here and in stylizeBarButtonItem; a theme that wants these
    // restyled has to register its own.
    void stylizeToolbarButton(UXButton* button);
    void stylizeBarButtonItem(OBObject* item);
    void stylizeToolbarButtonDelete(UXView* button);
    // Takes any object, because a bar item need not be a view. The base version tints only those
    // that are views.
    void stylizeBarButtonItemDelete(OBObject* item);
    // The base version leaves the field as it is; keyboardAppearance is stored but not applied by
    // it.
    void stylizeKeyboard(UXTextField* field);
    void stylizePopover(VXPopoverView* popover);
    void stylizeNavigationController(UXNavigationController* controller);
    void stylizeSwitch(UXSwitch* control);
    // Uses the button title font and colour; the menu version below uses the menu title ones. Both
    // also set the cell's background and selection colour.
    void stylizeTableViewCell(UXTableViewCell* cell);
    void stylizeMenuTableViewCell(UXTableViewCell* cell);
    // The base version picks the background by the table's style and does not touch the cells,
    // which are styled one by one.
    void stylizeTableView(UXTableView* table);
    void stylizeSlider(UXSlider* slider);

    // Binds the selectors that the dispatched methods send. A new dispatched method needs an entry
    // there as well as its declaration here.
    static void obRegister(OBRegistry&);

protected:
    // Toolbars' shared steps, for subclasses.
    void impl_stylizeToolbar(UXToolbar* toolbar);
    // The impl_ functions are the base steps without dispatch. A subclass's own toolbar version
    // can call them and then adjust the result; calling the public method of the same look from
    // there would lead back into itself.
    void impl_stylizeToolbarTransLucent(UXToolbar* toolbar);
    // The translucent toolbar under the page colour: the gray, sepia and night pages'.
    void stylizeToolbarTransLucentInPageColor(UXToolbar* toolbar);
    // The page colour 8 % darker: the highlighted cell of the gray and sepia pages.
    Ref<UXColor> contentBackgroundColorDarkened() const;

private:
    // Uses the class name, so a subclass without its own version gets a distinct value, which
    // changes if the class is renamed.
    std::string impl_stableIdentifier() const { return identifier(); }
    // A dark theme has to register its own isNight, since nothing is derived from its colours.
    bool impl_isNight() const { return false; }
    // Reads the current tint colour on each call, so it follows setTintColor.
    Ref<UXColor> impl_tintColorForNavbarButtons() const { return _tintColor; }
    // Kept private: outside code goes through the two dispatched cell methods, so that a subclass
    // can step in.
    void stylizeCell(UXTableViewCell* cell, const Ref<UXFont>& font, const Ref<UXColor>& color);

// No initialiser is needed for these types, whose default constructors give a null reference or an
// empty string.
#define VX_MEMBER(T, get) T _##get;
#define VX_MEMBER_COLOR(get, set) VX_MEMBER(Ref<UXColor>, get)
// Mutable because the const getter creates the font on first use. That hidden write is one reason
// why a theme must not be read from several threads at once.
#define VX_MEMBER_FONT(get, set, size)                                                                      \
    mutable Ref<UXFont> _##get;                                                                               \
    mutable bool _##get##Made = false;
#define VX_MEMBER_STRING(get, set) VX_MEMBER(std::string, get)
// Flags and numbers need the explicit start value, as they would otherwise be indeterminate until
// set.
#define VX_MEMBER_BOOL(get, set) bool _##get = false;
#define VX_MEMBER_DOUBLE(get, set) double _##get = 0;
#define VX_MEMBER_INTEGER(get, set) int64_t _##get = 0;
#define VX_MEMBER_INT32(get, set) int32_t _##get = 0;
// The field name is passed in by the list and must be the one the hand-written fallback getter
// reads.
#define VX_MEMBER_FALLBACK(get, set, member) Ref<UXColor> member;
    // Fields are created in the order of the lists, so reordering or inserting pairs changes the
    // object's layout and everything that includes this header must be rebuilt.
    VX_THEME_COLORS(VX_MEMBER_COLOR)
    VX_THEME_FALLBACK_COLORS(VX_MEMBER_FALLBACK)
    VX_THEME_FONTS(VX_MEMBER_FONT)
    VX_THEME_STRINGS(VX_MEMBER_STRING)
    VX_THEME_BOOLS(VX_MEMBER_BOOL)
    VX_THEME_DOUBLES(VX_MEMBER_DOUBLE)
    VX_THEME_INTEGERS(VX_MEMBER_INTEGER)
    VX_THEME_INT32S(VX_MEMBER_INT32)
#undef VX_MEMBER_FALLBACK
#undef VX_MEMBER_INT32
#undef VX_MEMBER_INTEGER
#undef VX_MEMBER_DOUBLE
#undef VX_MEMBER_BOOL
#undef VX_MEMBER_STRING
#undef VX_MEMBER_FONT
#undef VX_MEMBER_COLOR
#undef VX_MEMBER
    OBValue _compositingFilter;
};
