/*
 * Turns the values of the epubLayout list and the state of an environment (size, status bar,
 * compact width, orientation) into the reader's insets, frames, page sizes and page texts.
 * Changing the layout or font size updates the environment first and then invalidates the
 * configuration. The metrics build on one another: contentInsets() feeds the page size, the
 * toolbars and the paged footer height, and the footer height in turn places the scrubber, so a
 * change to one moves the others. Without an environment the size is zero.
 */
#include "FLFlowingBookPlistConfiguration.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBNumberFormatter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLFlowingBookPlistConfiguration);

namespace {

// To the nearest whole number, halves away from zero, in single precision.
double roundf32(double value) { return double(std::round(float(value))); }

// The list is read once; every configuration chooses from its own copy of the values.
const OBValue& layoutList() {
    // A local static is initialised once even if several threads arrive together. The value is
    // never freed, so it stays readable during process exit, and an empty value from a missing
    // list is kept too, without another try.
    static const OBValue* list = [] {
        OBBundle* bundle = OBBundle::bundleForClass(obClassOf<FLFlowingBookPlistConfiguration>());
        const std::string path = bundle->pathForResource("epubLayout", "plist");
        return new OBValue(path.empty() ? OBValue()
                                        : OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr,
                                                                                                     nullptr));
    }();
    return *list;
}

std::string wholeNumber(int64_t count) {
    Ref<OBNumberFormatter> formatter = OBNumberFormatter::make();
    formatter->setNumberStyle(OBNumberFormatterDecimalStyle);
    // Keeps 1234 as 1234, with no separator between the thousands.
    formatter->setUsesGroupingSeparator(false);
    return formatter->stringFromNumber(OBValue(count));
}

}  // namespace

Ref<FLFlowingBookPlistConfiguration> FLFlowingBookPlistConfiguration::make() {
    Ref<FLFlowingBookPlistConfiguration> configuration = adopt(new FLFlowingBookPlistConfiguration());
    configuration->setUpFromLayoutList();
    return configuration;
}

void FLFlowingBookPlistConfiguration::setUpFromLayoutList() {
    loadConfigurationFromPropertyList(layoutList());
    // Each configuration gets a new environment, so setting the layout or font size of one leaves
    // the environment of another alone.
    setEnviroment(FLFlowingBookPlistConfigurationEnvironment::make().get());
}

Ref<FLFlowingBookPlistConfiguration> FLFlowingBookPlistConfiguration::copy() const {
    // make() gives the copy its own environment, which is frozen from this one before the setters
    // write layout and font size into it. The style object itself is shared, not duplicated; the
    // temporary reference from style() keeps it alive during the call.
    Ref<FLFlowingBookPlistConfiguration> copied = make();
    copied->bookEnviroment()->freeze(bookEnviroment());
    copied->setLayout(_layout);
    copied->setFontSize(_fontSize);
    copied->setStyle(style().get());
    return copied;
}

FLFlowingBookPlistConfigurationEnvironment* FLFlowingBookPlistConfiguration::bookEnviroment() const {
    return dynamic_cast<FLFlowingBookPlistConfigurationEnvironment*>(enviroment());
}

void FLFlowingBookPlistConfiguration::setLayout(uint64_t layout) {
    if (layout == _layout) return;
    // Stored before isScroll() is asked for the environment's sake. invalidate() comes last, so
    // whatever is worked out again afterwards sees the new layout and the updated environment
    // together.
    _layout = layout;
    if (auto* environment = bookEnviroment()) environment->setScroll(isScroll());
    invalidate();
}

void FLFlowingBookPlistConfiguration::setFontSize(double size) {
    if (size == _fontSize) return;
    _fontSize = size;
    if (auto* environment = bookEnviroment()) environment->setFontSize(size);
    invalidate();
}

Ref<ContentStyle> FLFlowingBookPlistConfiguration::style() const {
    // The reference is taken under the lock, so a caller keeps a living style even if another
    // thread replaces it right after. The lock covers _style alone, not the layout or font size.
    std::lock_guard hold(_styleLock);
    return _style;
}

void FLFlowingBookPlistConfiguration::setStyle(ContentStyle* style) {
    std::lock_guard hold(_styleLock);
    _style = Ref(style);
}

// --- The environment --------------------------------------------------------------------------

GFSize FLFlowingBookPlistConfiguration::size() const { return enviroment() ? enviroment()->size() : GFSize{}; }

GFFloat FLFlowingBookPlistConfiguration::statusBarHeight() const {
    return enviroment() ? enviroment()->statusBarHeight() : 0;
}

bool FLFlowingBookPlistConfiguration::isCompactWidth() const { return enviroment() && enviroment()->isCompactWidth(); }

bool FLFlowingBookPlistConfiguration::isRightToLeftInterface() const {
    UXView* view = enviroment() ? enviroment()->view() : nullptr;
    return view && view->traitCollection()->layoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft;
}

// --- Values and flags ---------------------------------------------------------------------------

GFEdgeInsets FLFlowingBookPlistConfiguration::contentInsets() {
    GFEdgeInsets insets = edgeInsetsForKey("contentInsets");
    if (_layout == 3) insets.left = insets.right = 0;
    // The list's top is measured for a toolbar alone; where the status bar stands above it as well, a page
    // starts below both, the same gap under them (scrolled text passes under the chrome by design).
    const double toolbar = headerToolbarHeight(), chrome = statusBarHeight() + toolbar;
    // With a status bar of 20 and a toolbar of 44 the chrome is 64. A listed top of 60 lies 16
    // below the toolbar, so it becomes 64 + 16 = 80; a top of 30 has no gap to keep and becomes
    // 64; a top of 70 already clears the chrome and stays.
    if (!isScroll() && insets.top < chrome) insets.top = chrome + std::max(0.0, double(insets.top) - toolbar);
    return insets;
}

bool FLFlowingBookPlistConfiguration::contentHasSpreadPages() { return !isScroll() && boolForKey("hasSpreadPages"); }

bool FLFlowingBookPlistConfiguration::tocHasSpreadPages() {
    return !isScroll() && enviroment() && enviroment()->isLandscape() && !isCompactWidth() &&
           boolForKey("tocHasSpreadPages");
}

bool FLFlowingBookPlistConfiguration::usePaginationLineGrid() {
    return OBUserDefaults::standardUserDefaults()->boolForKey(kLineGridEnabledKey);
}

bool FLFlowingBookPlistConfiguration::pageLabelOnLeft() {
    if (!isScroll()) return false;
    // The comparison flips the listed side in a right-to-left interface: a label listed on the
    // left goes right there, and one listed on the right goes left.
    return boolForKey("pageLabelOnLeft") != isRightToLeftInterface();
}

// --- Metrics -------------------------------------------------------------------------------------

double FLFlowingBookPlistConfiguration::footerToolbarHeight() {
    if (isScroll()) return floatForKey("footerToolbarHeight");
    // Leaves room for the scrubber to straddle the footer's top edge. With a bottom inset of 80
    // and a scrubber 30 high the footer is 65, scrubberBottomInset() is 50, and the scrubber spans
    // 80 to 50 above the screen's bottom: its top touches the page area, its middle the footer's
    // edge.
    return roundf32(contentInsets().bottom - scrubberHeight() / 2);
}

double FLFlowingBookPlistConfiguration::scrubberLeftRightInset() {
    // Layout 3 has no side insets, so without this margin the scrubber would run to the screen's
    // edges.
    return _layout == 3 ? kToolbarButtonMargin : contentInsets().left;
}

double FLFlowingBookPlistConfiguration::scrubberBottomInset() {
    return roundf32(footerToolbarHeight() - scrubberHeight() / 2);
}

GFRect FLFlowingBookPlistConfiguration::primaryContentContainerFrame() {
    const GFSize s = size();
    // Stays at full width even with spread pages; the secondary container then lies over its right
    // half.
    return GFRectMake(0, 0, s.width, s.height);
}

GFRect FLFlowingBookPlistConfiguration::secondaryContentContainerFrame() {
    if (!hasSpreadPages()) return GFRectMake(0, 0, 0, 0);
    const GFSize s = size();
    return GFRectIntegral(GFRectMake(s.width / 2, 0, s.width / 2, s.height));
}

GFRect FLFlowingBookPlistConfiguration::headerFrame() {
    return GFRectMake(0, statusBarHeight(), size().width, headerToolbarHeight());
}

GFRect FLFlowingBookPlistConfiguration::topLeftToolbarFrame() {
    if (!configurationHasATopLeftToolbar()) return GFRectMake(0, 0, 0, 0);
    return GFRectMake(0, 0, roundf32(size().width / 2), headerToolbarHeight());
}

GFRect FLFlowingBookPlistConfiguration::topRightToolbarFrame() {
    const double w = size().width;
    if (!configurationHasATopLeftToolbar()) return GFRectMake(0, 0, w, headerToolbarHeight());
    // The left toolbar's width is the same rounded half, so the two meet without a gap.
    return GFRectMake(roundf32(w / 2), 0, roundf32(w / 2), headerToolbarHeight());
}

GFRect FLFlowingBookPlistConfiguration::footerFrame() {
    const GFSize s = size();
    const double h = footerToolbarHeight();
    return GFRectMake(0, s.height - h, s.width, h);
}

GFRect FLFlowingBookPlistConfiguration::bottomLeftToolbarFrame() {
    if (!configurationHasABottomLeftToolbar()) return GFRectMake(0, 0, 0, 0);
    const GFEdgeInsets insets = contentInsets();
    const double w = size().width, g = gutterWidth(), m = kToolbarButtonMargin;
    // Covers the left page's column and one button margin on either side. With a width of 1024, a
    // left inset of 60, a gutter of 40 and a margin of 10, the column runs from 60 to 492 and the
    // toolbar from 50 to 502. The y of 0 counts from the footer's top, not the screen's.
    return GFRectIntegral(GFRectMake(insets.left - m, 0, w / 2 - insets.left - g / 2 + 2 * m, footerToolbarHeight()));
}

GFRect FLFlowingBookPlistConfiguration::bottomRightToolbarFrame() {
    const GFEdgeInsets insets = contentInsets();
    const double w = size().width, g = gutterWidth(), m = kToolbarButtonMargin, h = footerToolbarHeight();
    if (configurationHasABottomLeftToolbar())
        return GFRectIntegral(GFRectMake((w + g) / 2 - m, 0, w / 2 - insets.right - g / 2 + 2 * m, h));
    if (isScroll()) return GFRectMake(0, 0, w, h);
    return GFRectMake(insets.left - m, 0, w - insets.left - insets.right + 2 * m, h);
}

GFRect FLFlowingBookPlistConfiguration::scrubberFrame() {
    const GFSize s = size();
    const double height = scrubberHeight();
    if (_layout == 2) {
        const double width = scrubberWidth(), inset = scrubberHorizontalInset();
        const double x = isRightToLeftInterface() ? inset : s.width - width - inset;
        // The upright scrubber keeps the same distance from header and footer. In a height of 800
        // with a status bar of 20, toolbars of 44 and an inset of 10, it starts at 74 and is 672
        // high, ending at 746, which is 10 above the footer.
        const double top = headerToolbarHeight() + statusBarHeight() + kScrubberVerticalInset;
        return GFRectMake(x, top, width,
                          s.height - headerToolbarHeight() - footerToolbarHeight() - statusBarHeight() -
                              2 * kScrubberVerticalInset);
    }
    const double x = scrubberLeftRightInset();
    double y = s.height - (scrubberBottomInset() + height);
    // Moves the scrubber's middle off the footer's top edge, so that it stands wholly above the
    // footer, apart from rounding.
    if (_layout == 3) y -= roundf32(height / 2);
    return GFRectMake(x, y, s.width - 2 * x, height);
}

double FLFlowingBookPlistConfiguration::scrubberCalloutWidth() {
    if (!isCompactWidth()) return kWideCalloutWidth;
    return isScroll() ? size().width - 60 : scrubberFrame().size.width;
}

GFSize FLFlowingBookPlistConfiguration::layoutSizeWithSpreads(bool spreads) {
    const GFEdgeInsets insets = contentInsets();
    const GFRect frame = primaryContentContainerFrame();
    double width = frame.size.width - (insets.left + insets.right);
    // A width of 1024 with insets of 60 and a gutter of 40 leaves 904, and so two pages of 432.
    if (spreads) width = roundf32((width - gutterWidth()) / 2);
    return GFSize{width, frame.size.height - (insets.top + insets.bottom)};
}

GFRect FLFlowingBookPlistConfiguration::insetContentViewFromContentContainerFrame_isPrimary(GFRect frame, bool primary) {
    GFEdgeInsets insets = contentInsets();
    // A frame narrower than the whole configuration is taken for half of a spread. In the numbers
    // above, a primary frame of 512 loses 60 outside and 20 inside, which gives the same 432 as
    // layoutSizeWithSpreads(); the two have to agree for pages to fit their view.
    if (frame.size.width < size().width) {
        // One page of a spread: the inner side takes half the gutter.
        if (primary) insets.right = gutterWidth() / 2;
        else insets.left = gutterWidth() / 2;
    }
    return GFRectMake(frame.origin.x + insets.left, frame.origin.y + insets.top,
                      frame.size.width - (insets.left + insets.right), frame.size.height - (insets.top + insets.bottom));
}

GFRect FLFlowingBookPlistConfiguration::insetTOCorCoverViewFromContentContainerFrame(GFRect frame) {
    const double top = statusBarHeight() + headerToolbarHeight();
    return GFRectMake(frame.origin.x, frame.origin.y + top, frame.size.width,
                      frame.size.height - top - footerToolbarHeight());
}

// --- Texts ------------------------------------------------------------------------------------------

std::string FLFlowingBookPlistConfiguration::localized(std::string_view compactKey, std::string_view regularKey) const {
    return OBBundle::localizedStringForClass(obClassOf<FLFlowingBookPlistConfiguration>(), isCompactWidth() ? compactKey : regularKey);
}

std::string FLFlowingBookPlistConfiguration::lastPageInChapterString() {
    return localized("Page_LastPage-Palmet", "Page_LastPage-Slabet");
}

std::string FLFlowingBookPlistConfiguration::singularPagesLeftInChapterWithRemainingPageCount(int64_t count) {
    // The count goes in as text, so the localized format needs a placeholder for a string.
    // Choosing between singular and plural is left to the caller; the count isn't checked here.
    return obStringWithFormat(localized("Page_PageLeft-Palmet", "Page_PageLeft-Slabet"), wholeNumber(count));
}

std::string FLFlowingBookPlistConfiguration::pluralPagesLeftInChapterWithRemainingPageCount(int64_t count) {
    return obStringWithFormat(localized("Page_PagesLeft-Palmet", "Page_PagesLeft-Slabet"), wholeNumber(count));
}

std::string FLFlowingBookPlistConfiguration::backToPageWithPageTitle(const std::string& title) {
    return obStringWithFormat(localized("Book_Back_To_Page_Abbreviated", "Book_Back_To_Page"), title);
}

std::string FLFlowingBookPlistConfiguration::goToPageWithPageTitle(const std::string& title) {
    return obStringWithFormat(localized("Book_Go_To_Page_Abbreviated", "Book_Go_To_Page"), title);
}

void FLFlowingBookPlistConfiguration::obRegister(OBRegistry& r) {
    using C = FLFlowingBookPlistConfiguration;
    // The factory goes through make(), so a configuration created by class name also has its list
    // values and environment.
    r.def<C, VXPlistConfiguration>("FLFlowingBookPlistConfiguration")
        .factory([] { return Ref<OBObject>(FLFlowingBookPlistConfiguration::make()); })
        .property("layout", &C::layout, &C::setLayout)
        .property("fontSize", &C::fontSize, &C::setFontSize)
        .property("style", &C::style, &C::setStyle)
        .property("showingTOC", &C::showingTOC, &C::setShowingTOC)
        .exposed("bookEnviroment", &C::bookEnviroment)
        .exposed("isScroll", &C::isScroll)
        .exposed("hasSpreadPages", &C::hasSpreadPages)
        .exposed("contentHasSpreadPages", &C::contentHasSpreadPages)
        .exposed("tocHasSpreadPages", &C::tocHasSpreadPages)
        .exposed("gutterWidth", &C::gutterWidth)
        .exposed("headerToolbarHeight", &C::headerToolbarHeight)
        .exposed("footerToolbarHeight", &C::footerToolbarHeight)
        .exposed("layoutSize", &C::layoutSize)
        .exposed("contentLayoutSize", &C::contentLayoutSize)
        .exposed("contentInsets", &C::contentInsets)
        .exposed("footerFrame", &C::footerFrame)
        .exposed("bookmarkHotspotDimension", &C::bookmarkHotspotDimension);
}
