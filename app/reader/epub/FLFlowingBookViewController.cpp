#include "FLFlowingBookViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookweb/ContentViewStyleManager.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/shell/services/FLLightLevelController.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"

#include <mutex>

OB_REGISTERS(FLFlowingBookViewController);

namespace {

// The stored layout: 0 (never set) and 1 are paged; 2 and 3 the scroll layouts; others paged.
uint64_t storedLayout() {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    if (defaults->objectForKey(FLEpubLayoutKey).isNull()) return FLFlowingBookViewController::LayoutPaged;
    const int64_t stored = defaults->integerForKey(FLEpubLayoutKey);
    return stored == 2 || stored == 3 ? uint64_t(stored) : FLFlowingBookViewController::LayoutPaged;
}

int64_t clampedStyle(int64_t style) {
    return style >= FLFlowingBookViewController::StyleWhite && style <= FLFlowingBookViewController::StyleNight
               ? style
               : FLFlowingBookViewController::StyleWhite;
}

}  // namespace

FLFlowingBookViewController::~FLFlowingBookViewController() = default;

void FLFlowingBookViewController::initialize() {
    static std::once_flag once;
    std::call_once(once, [] {
        OBUserDefaults::standardUserDefaults()->registerDefaults(OBDictionary{
            {std::string(FLPageBookViewControllerShowPhysicalPagesKey), OBValue(false)},
            {std::string(FLDefaultAppearanceStyleKey), OBValue(int64_t(0))},
        });
        for (int64_t style = StyleWhite; style <= StyleNight; ++style)
            ContentViewStyleManager::registerTheme(themeForStyle(style).get());
    });
}

const OBDictionary& FLFlowingBookViewController::themeMap() {
    static const OBDictionary* map = [] {
        auto* m = new OBDictionary();
        const char* identifiers[] = {"VXThemePageWhite", "VXThemePageSepia", "VXThemePageGray", "VXThemePageNight"};
        for (int64_t i = 0; i < 4; ++i) m->set(std::to_string(i), OBValue(VXTheme::themeWithIdentifier(identifiers[i])));
        return m;
    }();
    return *map;
}

Ref<VXTheme> FLFlowingBookViewController::themeForStyle(int64_t style) {
    return themeMap()[std::to_string(clampedStyle(style))].objectAs<VXTheme>();
}

int64_t FLFlowingBookViewController::appearanceStyle() const {
    return clampedStyle(OBUserDefaults::standardUserDefaults()->integerForKey(FLDefaultAppearanceStyleKey));
}

uint64_t FLFlowingBookViewController::scrollLayoutForBook(DXBookInfo* book) {
    return book && book->scrollModeOrientation() == 0 ? LayoutHorizontalScroll : LayoutVerticalScroll;
}

void FLFlowingBookViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    initialize();
    _bypassRepagination = true;
    _sizeAfterLastLayout = GFSize{-1, -1};
    setTheme(themeForStyle(appearanceStyle()).get());
    _pendingAppearanceStyle = StyleNone;
    _layout = storedLayout();
    const int64_t style = appearanceStyle();
    _styleBeforeAutoNight =
        style == StyleNight
            ? clampedStyle(OBUserDefaults::standardUserDefaults()->integerForKey(FLStyleBeforeAutoNightKey))
            : style;
    if (VXTheme::isAutoNightModeEnabled()) updateAppearanceFromLightLevelController(lightLevelController());
}

void FLFlowingBookViewController::impl_setBook(DXBookInfo* book) {
    if (book == this->book()) return;
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("setBook:"), book);
    if (!book) return;
    FLStyleManager* styles = FLStyleManager::sharedInstance();
    styles->setLanguage(book->bookLanguage());
    styles->prewarmFontRegistration();
    const OBValue global = book->useGlobalContentStyle();
    Ref<ContentStyle> style = styles->defaultStyleWithOriginalFonts(!global.isNull() && !global.boolValue());
    styles->setStyle(style.get());
    setStyle(style.get());
    if (_layout == LayoutVerticalScroll || _layout == LayoutHorizontalScroll)
        _layout = book->isScrollModeDisabled() ? LayoutPaged : scrollLayoutForBook(book);
}

void FLFlowingBookViewController::setStyle(ContentStyle* style) { _style = Ref(style); }

void FLFlowingBookViewController::impl_themeDidChange() {
    obSendSuper<void>(this, obClassOf<FLBookViewController>(), OB_SEL("vx_themeDidChange"));
}

void FLFlowingBookViewController::obRegister(OBRegistry& r) {
    using C = FLFlowingBookViewController;
    r.def<C, FLBookViewController>("FLFlowingBookViewController")
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("setBook:", &C::impl_setBook)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange)
        .classMethod("themeMap", &C::themeMap)
        .property("layout", &C::layout, &C::setLayout)
        .property("pendingAppearanceStyle", &C::pendingAppearanceStyle, &C::setPendingAppearanceStyle)
        .property("bypassRepagination", &C::bypassRepagination, &C::setBypassRepagination)
        .exposed("appearanceStyle", &C::appearanceStyle)
        .property("style", &C::style, &C::setStyle)
        .exposed("assetBookType", &C::assetBookType)
        .exposed("assetViewControllerWhitePointAdaptivityStyle", &C::assetViewControllerWhitePointAdaptivityStyle)
        .dispatched("canBecomeFirstResponder", &C::impl_canBecomeFirstResponder);
}
