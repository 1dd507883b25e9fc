/*
 * Shows one web document as sideways pages or as scrolling screens and converts between page
 * numbers, rectangles and DOM positions. A change of configuration or frame only marks the view
 * for restyling; restyleIfNeeded then installs a fresh user style sheet and runs the worker, which
 * repairs the DOM, measures the page count and reports to the delegates on the main queue. A load
 * of a new address installs the sheet first, so that the first layout already uses it. The page
 * count stays at kNotMeasured until a worker pass succeeds, and page rectangles are refused until
 * then. Two flags decide whether the once-per-load and once-per-restyle DOM changes still have to
 * run.
 */
#include "PaginatingWebView.h"

#include "ContentStyle.h"
#include "ContentViewStyleManager.h"
#include "FLStyleManager.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXMinimalTemplateSet.h"
#include "app/reader/webutil/DOMDocument+FoliansAdditions.h"
#include "app/reader/webutil/DOMElement+FoliansAdditions.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBRecursiveLock.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/frameworks/vxcommoncore/VXPlistConfiguration.h"
#include "platform/frameworks/vxcommoncore/VXPlistConfigurationEnvironment.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebThread.h"
#include "platform/web/view/WebView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

OB_REGISTERS(PaginatingWebView);

namespace {

// These are the modes handed to the engine's setPagination and compared with its paginationMode,
// so the numbers must stay in step with what the engine understands.
constexpr int32_t kUnpaginated = 0, kLeftToRight = 1, kTopToBottom = 2, kRightToLeft = 4;

// A colour as CSS writes it: rgba() of its RGB or grey components.
std::string cssColor(const UXColor* color) {
    // A missing colour gives a valid CSS value instead of an empty one, which would break the rule
    // it is put into.
    if (!color || !color->gfColor()) return "transparent";
    const std::vector<GFFloat>& c = color->gfColor()->components();
    const auto byte = [](GFFloat v) { return int(std::lround(std::clamp(double(v), 0.0, 1.0) * 255)); };
    // Fewer than four components are read as grey with alpha last, and the grey is repeated for
    // all three channels: {0.5, 1} gives 127.5, rounded to 128, so the text is rgba(128, 128, 128,
    // 1).
    const bool grey = c.size() < 4;
    char text[64];
    std::snprintf(text, sizeof text, "rgba(%d, %d, %d, %.3g)", byte(c[0]), byte(grey ? c[0] : c[1]), byte(grey ? c[0] : c[2]),
                  double(c.empty() ? 1 : c.back()));
    return text;
}

// Only the language is lowered, so the prefix must be passed in lower case. The prefix has to end
// at a subtag border: "JA_jp" and "ja" match "ja", while "jav" does not.
bool hasLanguagePrefix(const std::string& language, std::string_view prefix) {
    if (language.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(language[i])) != prefix[i]) return false;
    return language.size() == prefix.size() || language[prefix.size()] == '-' || language[prefix.size()] == '_';
}

// Gives no value when the element is null, has no owner document, or its document has no geometry
// to compute styles from.
std::optional<std::string> computed(const DOMElement* element, const std::string& property) {
    DOMDocument* document = element ? element->ownerDocument() : nullptr;
    DOMGeometry* geometry = document ? document->geometry() : nullptr;
    return geometry ? geometry->computedStyle(element, property) : std::nullopt;
}

// Folds "not known" into an empty string, so callers that compare modes or alignments must treat
// "" as unknown rather than as a real value.
std::string computedOr(const DOMElement* element, const std::string& property) { return computed(element, property).value_or(""); }

// The first family of a computed font-family list, unquoted.
std::string firstFamily(const std::string& list) {
    // Takes the text before the first comma, trims it, then drops one pair of matching quotes:
    // `"Songti TC" , serif` becomes Songti TC. The trim has to come before the quote test, or a
    // trailing blank would hide the closing quote.
    std::string first = list.substr(0, list.find(','));
    const auto notBlank = [](unsigned char c) { return !std::isspace(c); };
    first.erase(first.begin(), std::find_if(first.begin(), first.end(), notBlank));
    first.erase(std::find_if(first.rbegin(), first.rend(), notBlank).base(), first.end());
    if (first.size() >= 2 && (first.front() == '"' || first.front() == '\'') && first.back() == first.front())
        first = first.substr(1, first.size() - 2);
    return first;
}

// Copies the matches into owning references, so callers can change attributes and styles while
// walking the result. The limit bounds the work on huge documents; matches after it are left out.
std::vector<Ref<DOMElement>> matching(const DOMNode* root, const std::string& selector, size_t limit = PaginatingWebView::kMaximumFixedElements) {
    std::vector<Ref<DOMElement>> out;
    Ref<DOMNodeList> list = root ? root->querySelectorAll(selector) : nullptr;
    for (uint64_t i = 0; list && i < list->length() && out.size() < limit; ++i)
        if (auto* e = dynamic_cast<DOMElement*>(list->item(i))) out.push_back(Ref<DOMElement>(e));
    return out;
}

// Parses the style attribute, changes one property and writes the whole text back, so the
// element's other inline declarations are kept. An empty value removes the property, which the
// font and table code uses to undo its own settings.
void setInline(DOMElement* element, const std::string& name, const std::string& value, const std::string& priority = {}) {
    Ref<DOMCSSStyleDeclaration> style = DOMCSSStyleDeclaration::makeWithText(element->getAttribute("style"));
    if (value.empty()) style->removeProperty(name);
    else style->setProperty_value_priority(name, value, priority);
    element->setAttribute_value("style", style->cssText());
}

std::string inlineValue(const DOMElement* element, const std::string& name) {
    return DOMCSSStyleDeclaration::makeWithText(element->getAttribute("style"))->getPropertyValue(name);
}

template <class P>
bool answers(const OBWeakDelegate<P>& delegate, const char* selector) { return delegate.respondsToSelector(obSel(selector)); }

}  // namespace

// Creation has two steps: the view is built with its frame first, then the init message reaches
// impl_initWithFrame_forNonDisplayPurposesOnly, which sets up the web view.
Ref<PaginatingWebView> PaginatingWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRect frame, bool offscreen) {
    Ref<PaginatingWebView> view = UXView::makeWithFrame<PaginatingWebView>(frame);
    // Through the runtime, so categories of the view hear it made.
    obSend<void>(view.get(), OB_SEL("initWithFrame:forNonDisplayPurposesOnly:"), frame, offscreen);
    return view;
}

// The frame is ignored here because the view was already built with it.
void PaginatingWebView::impl_initWithFrame_forNonDisplayPurposesOnly(GFRect, bool offscreen) {
    setUpWebView(offscreen);
    _pageCount = kNotMeasured;
}

// Reads the configuration by selector, so an object of another class that answers these messages
// will do. Only the landscape flag needs a VXPlistConfiguration and stays false for others. A null
// configuration gives the default Layout.
PaginatingWebView::Layout PaginatingWebView::readLayout(OBObject* configuration) {
    Layout values;
    if (!configuration) return values;
    values.layout = obSend<uint64_t>(configuration, OB_SEL("layout"));
    values.isScroll = obSend<bool>(configuration, OB_SEL("isScroll"));
    values.style = obSend<Ref<ContentStyle>>(configuration, OB_SEL("style"));
    values.content = obSend<GFSize>(configuration, OB_SEL("contentLayoutSize"));
    values.gutter = obSend<double>(configuration, OB_SEL("gutterWidth"));
    auto* plist = dynamic_cast<VXPlistConfiguration*>(configuration);
    values.landscape = plist && plist->enviroment() && plist->enviroment()->isLandscape();
    return values;
}

// MARK: the inline style sheet

std::string PaginatingWebView::sanitizedFontFamily(const std::string& family) {
    // Keeps letters, digits, blanks, hyphens, underscores and bytes from 0x80 up, so names in
    // UTF-8 survive. Quotes, semicolons and braces are dropped, because the name goes into CSS
    // text where they would end the declaration: "Foo';}" becomes "Foo".
    std::string out;
    for (unsigned char c : family)
        if (std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c >= 0x80) out += char(c);
    return out;
}

// Two kinds of failure are kept apart: without layout geometry there is no value, and the caller
// leaves the current sheet alone; when the template fails the result is an empty sheet, which the
// caller does install.
std::optional<std::string> PaginatingWebView::getInlineStyleSheetForStyle_layoutGeometry_bookInfo(ContentStyle* style, OBObject* layoutGeometry,
                                                                                                const StyleSheetBookInfo& bookInfo) {
    if (!layoutGeometry) return std::nullopt;
    const Layout layout = readLayout(layoutGeometry);
    // A missing style is replaced by a default one, so the lookups below need no null checks.
    Ref<ContentStyle> held = style ? Ref(style) : ContentStyle::make();
    const std::string language = bookInfo.language.empty() ? "en_US" : bookInfo.language;
    OBDictionary fonts;
    // Only the normal and bold faces are passed on, and a family with neither is left out. The key
    // is cleaned in the same way as the chosen family below, so that the two names still match
    // inside the template.
    for (const auto& [family, faces] : FLStyleManager::sharedInstance()->fontFaceMappings()) {
        OBDictionary kept;
        for (const char* face : {"normal", "bold"})
            if (faces.isDictionary() && !faces[face].isNull()) kept.set(face, faces[face]);
        if (!kept.empty()) fonts.set(sanitizedFontFamily(family), OBValue(kept));
    }
    OBArray themes, themeColors;
    for (const Ref<VXTheme>& theme : ContentViewStyleManager::registeredThemes()) {
        themes.push_back(OBValue(theme));
        // The page shows the web view's own colour under the theme; the text takes the theme's.
        themeColors.push_back(OBValue(OBDictionary{{"identifier", OBValue(theme->identifier())},
                                                   {"text", OBValue(cssColor(theme->contentTextColor().get()))},
                                                   {"overlay", OBValue(theme->overlayContentBackgroundColor())}}));
    }
    const std::string family = sanitizedFontFamily(held->fontFamily());
    std::string respected;
    // In CSS, |= matches a class attribute that equals the name or starts with the name and a
    // hyphen, while ~= matches the name as one word of a blank-separated list. An empty class
    // leaves the selector empty, which also turns off the gaiji flag.
    if (!bookInfo.respectImageSizeClass.empty())
        respected = (bookInfo.respectImageSizeClassIsPrefix ? "[class|=" : "[class~=") + bookInfo.respectImageSizeClass + "]";
    // A pad in landscape allows table cells 1.4 times the content width: 500 becomes about 700.
    // Elsewhere the limit is the content width itself.
    const double tdClamp = isPad() && layout.landscape ? layout.content.width * double(1.4f) : layout.content.width;
    const bool simplified = FLStyleManager::suffixForLanguage(language) == "zh_cn";
    // Columns are requested from the sheet only for paged layouts that the engine does not
    // paginate itself; with both active the text would be split twice. Text is justified only when
    // a reader font is chosen, so without one the value is -webkit-auto whatever the style says.
    // Layout 3 is the sideways scrolling one, here as in the rest of the class. The Chinese
    // default font lists both scripts, with the one that fits the language first.
    OBDictionary data{
        {"fonts", OBValue(fonts)},
        {"gutter", OBValue(float(layout.gutter))},
        {"useColumns", OBValue(!layout.isScroll && !ContentViewStyleManager::useEnginePagination())},
        {"pageWidth", OBValue(float(layout.content.width))},
        {"pageHeight", OBValue(float(layout.content.height))},
        {"width", OBValue(float(layout.content.width))},
        {"justification", OBValue(std::string(!family.empty() && held->justification() ? "justify" : "-webkit-auto"))},
        {"language", OBValue(language)},
        {"themes", OBValue(themes)},
        {"themeColors", OBValue(themeColors)},
        {"respectImageSizeSelector", OBValue(respected)},
        {"respectImageSizeSelectorIsGaiji", OBValue(!respected.empty())},
        {"hyphens", OBValue(std::string(held->autoHyphenate() ? "auto" : "manual"))},
        {"textRendering", OBValue(std::string(held->optimizeLegibility() ? "optimizeLegibility" : "auto"))},
        {"tdClamp", OBValue(float(tdClamp))},
        {"fontFamily", OBValue(family)},
        // No text-layout cascade here: the family's own faces stand, with the Chinese default after them.
        {"fontFallbacks", OBValue(OBArray())},
        {"isPhone", OBValue(isPhone())},
        {"isScrollMode", OBValue(layout.isScroll)},
        {"scrollModeIsHorizontal", OBValue(layout.layout == 3)},
        {"isJapanese", OBValue(hasLanguagePrefix(language, "ja"))},
        {"isChinese", OBValue(hasLanguagePrefix(language, "zh"))},
        {"defaultChineseFont", OBValue(std::string(simplified ? "'Songti SC', 'Songti TC'" : "'Songti TC', 'Songti SC'"))},
        {"style", OBValue(held)},
    };
    Ref<OBError> error;
    std::optional<std::string> sheet =
        ContentViewStyleManager::templateSet()->evaluateTemplateWithName_withData_error("flowable", OBValue(data), &error);
    if (sheet) return sheet;
    // The error is logged and an empty sheet returned, so the document can still be shown, without
    // the reader's styling.
    OBLog::defaultLog()->error("Error evaluating user_stylesheet.css.tmpl: %@", error ? error->description() : std::string());
    return std::string();
}

// Writes the content width and gutter into the call, for example "Folians.paginate(320, 40);".
// What the script returns is used by calculatePageCount as the number of pages.
std::string PaginatingWebView::copyStyleJavaScriptForLayoutGeometry(OBObject* layoutGeometry) {
    const Layout layout = readLayout(layoutGeometry);
    char script[96];
    std::snprintf(script, sizeof script, "Folians.paginate(%g, %g);", layout.content.width, layout.gutter);
    return script;
}

// Installs everything that affects layout: the sheet, font metrics, view size and pagination. It
// has to run before a load starts or before the DOM is measured, because page counts and computed
// styles depend on all of them.
void PaginatingWebView::setOurUserStyleSheet() {
    const Layout values = layout();
    std::optional<std::string> sheet = getInlineStyleSheetForStyle_layoutGeometry_bookInfo(
        values.style.get(), _configuration.get(), {_language, _respectImageSizeClass, _respectImageSizeClassIsPrefix});
    WebView* engine = browserView();
    engine->setUsesTestMetrics(GFFont::usesTestMetrics());
    engine->setViewSize(bounds().size);
    // No value means there is no configuration yet, and the sheet already in place stays.
    if (sheet) setUserStyleSheet(*sheet);
    // Without engine pagination the columns come from the sheet and the paginate script, so there
    // is no pagination to set here.
    if (!ContentViewStyleManager::useEnginePagination()) return;
    // Paged layouts use the content width as page length with the gutter as the gap. A paged
    // layout without a style leaves the engine's pagination unchanged.
    if (values.style && !values.isScroll)
        engine->setPagination({_delegatePaginationMode(), values.content.width, values.gutter, !respectPageBreaks(), 0});
    else if (values.isScroll)
        applyScrollPaginationAsRequired();
    updateScrollerContentSize();
}

// The delegate method is optional, so it is called only when the delegate is alive and answers the
// selector. An answer of 1 means right to left; another answer, or no delegate, means left to
// right.
int32_t PaginatingWebView::_delegatePaginationMode() {
    auto held = flDelegate().lock();
    auto* delegate = held ? dynamic_cast<PaginatingWebViewDelegate*>(held.view) : nullptr;
    if (delegate && obRespondsToSelector(held.object.get(), OB_SEL("pageProgressionDirectionForPaginatingWebView:")) &&
        delegate->pageProgressionDirectionForPaginatingWebView(this) == 1)
        return kRightToLeft;
    return kLeftToRight;
}

// A vertical writing mode settles the answer by itself. Other documents go by the computed
// direction of the body, or of the root element when there is no body.
bool PaginatingWebView::documentReadsRightToLeft(DOMDocument* document) {
    if (!document) return false;
    const std::optional<std::string> mode = flWritingMode(document);
    if (mode == "vertical-rl") return true;
    if (mode == "vertical-lr") return false;
    DOMElement* element = document->body() ? document->body() : document->documentElement();
    return element && computedOr(element, "direction") == "rtl";
}

void PaginatingWebView::setUnpaginated() { browserView()->setPagination({kUnpaginated, 0, 0, false, 0}); }

// Chooses how a scrolling layout is cut into screens. Layout 2 with vertical text gets screens one
// view height long, stacked downwards; layout 3 gets screens one view width long in the book's
// direction; the rest scroll freely without pagination.
void PaginatingWebView::applyScrollPaginationAsRequired() {
    const Layout values = layout();
    if (!OB_CHECK(values.isScroll, "-[PaginatingWebView applyScrollPaginationAsRequired]", "Tried to apply scroll pagination to non-scroll webview") ||
        !OB_CHECK(ContentViewStyleManager::useEnginePagination(), "-[PaginatingWebView applyScrollPaginationAsRequired]",
                  "Tried to apply scroll pagination when pagination is disabled"))
        return;
    DOMDocument* document = mainFrameDocument();
    // This may run before a document exists, and text then counts as horizontal. firstLoadFixUps
    // therefore calls this again once the document's writing mode can be read.
    const bool vertical = document && isVertical(document);
    int32_t mode = kUnpaginated;
    double length = 0;
    if (values.layout == 2 && vertical) {
        mode = kTopToBottom;
        length = bounds().size.height;
    } else if (values.layout == 3) {
        const int32_t direction = _delegatePaginationMode();
        // A vertical document that reads the book's way flows sideways by itself.
        if (vertical && (documentReadsRightToLeft(document) ? kRightToLeft : kLeftToRight) == direction) return setUnpaginated();
        mode = direction;
        length = bounds().size.width;
    } else {
        return setUnpaginated();
    }
    // The gap is 0 because scrolling screens adjoin one another; only paged layouts have a gutter.
    browserView()->setPagination({mode, length, 0, !respectPageBreaks(), 0});
}

// MARK: loading and restyling

void PaginatingWebView::setConfiguration(OBObject* configuration) {
    // An equal configuration is dropped, not just the same object, since a restyle lays out and
    // measures the whole document again.
    if (configuration == _configuration.get() || (configuration && _configuration && configuration->isEqual(_configuration.get()))) return;
    // The old layout must be read before the configuration is replaced. The worker uses it to
    // schedule a late style refresh after leaving layout 2.
    _previousLayout = _configuration ? readLayout(_configuration.get()).layout : 0;
    _configuration = Ref(configuration);
    browserView()->setUsesLineGrid(OBUserDefaults::standardUserDefaults()->boolForKey("FLEpubPaginationLineGridEnabled"));
    _modifyScrollingBehaviors();
    // Only marks the view. The new configuration reaches the page when restyleIfNeeded runs.
    setNeedsRestyle();
}

void PaginatingWebView::impl_setFrame(GFRect frame) {
    const GFRect current = this->frame();
    if (GFRectEqualToRect(frame, current)) return;
    // Scroll layouts take their screen length from the bounds, so a change of size in either
    // direction matters to them. Pages take their column width from the configuration, so a change
    // of width alone needs no restyle there.
    if (layout().isScroll || frame.size.height != current.size.height) setNeedsRestyle();
    obSendSuper<void>(this, obClassOf<FLWebView>(), OB_SEL("setFrame:"), frame);
    // Sent after the new frame is in place and even when no restyle is needed, because overlay
    // positions depend on the frame too.
    tellOverlay(&PaginatingWebViewContentBasedOverlayDelegate::invalidateContentBasedOverlay);
}

// A new address gets the sheet before loading. The same address, once loaded, is restyled in place
// and its finish reported again; if it is still loading, neither is done. The superclass sees the
// request in every case.
void PaginatingWebView::impl_loadUrl(OBURL* url) {
    const bool same = url && originalURL() && url->absoluteString() == originalURL()->absoluteString();
    // The reader's size steps are CSS pixels carried by the sheet, so the engine's text zoom stays 1:
    // zooming by the configuration's font size as well would apply the size twice.
    if (!same) {
        setOurUserStyleSheet();
    } else if (didFinishLoading()) {
        // Rearms the paragraph and table pass, which clears this flag when it runs and would
        // otherwise be skipped.
        _doPostStyleChangeDOMMods = true;
        applyStyleInternal(true);
    }
    FLWebView::impl_loadUrl(url);
}

// The sheet is rebuilt first, so the reloaded document picks up settings changed since the last
// load.
void PaginatingWebView::impl_reload() {
    setOurUserStyleSheet();
    FLWebView::impl_reload();
}

void PaginatingWebView::impl_reloadFromOrigin() {
    setOurUserStyleSheet();
    FLWebView::impl_reloadFromOrigin();
}

// The count and the image map describe the old document, and the map also holds references to its
// elements. Setting both flags makes the next worker pass run the full set of DOM changes on the
// new document.
void PaginatingWebView::impl__clearSavedStateForNewLoad() {
    FLWebView::impl__clearSavedStateForNewLoad();
    _pageCount = kNotMeasured;
    _doPostStyleChangeDOMMods = _doPostInitialLoadDOMMods = true;
    _imageMap.clear();
}

void PaginatingWebView::impl__handleError(OBError* error) {
    // Reset before the superclass handles the error, so code it calls no longer sees the pages of
    // an earlier layout.
    _pageCount = kNotMeasured;
    FLWebView::impl__handleError(error);
}

// Several changes before the next restyle collapse into one, and the overlay cache is invalidated
// once for them. A request made while a restyle is running is dropped, which stops the restyle
// from triggering itself again.
void PaginatingWebView::setNeedsRestyle() {
    if (_needsRestyle || _restyling) return;
    _needsRestyle = true;
    tellOverlay(&PaginatingWebViewContentBasedOverlayDelegate::invalidateContentBasedOverlayCache);
}

void PaginatingWebView::restyleIfNeeded() {
    if (!_needsRestyle) return;
    // The mark is cleared before the work starts, so it is not left over for a second, needless
    // pass.
    _needsRestyle = false;
    if (_restyling) return;
    _restyling = true;
    applyStyle();
    _restyling = false;
}

// The sheet goes in before the DOM pass, because that pass decides from computed styles which
// paragraphs and tables need changing.
void PaginatingWebView::applyStyle() {
    setOurUserStyleSheet();
    _doPostStyleChangeDOMMods = true;
    applyStyleInternal(false);
}

// Moves itself to the web thread when the current thread may not change styles, keeping the view
// alive until it has run. The finish is reported after the worker, so listeners find the new page
// count.
void PaginatingWebView::applyStyleInternal(bool reportFinish) {
    if (!_shouldDoStyleChangesOnCurrentThread()) {
        Ref<PaginatingWebView> self(this);
        WebThread::run([self, reportFinish] { self->applyStyleInternal(reportFinish); });
        return;
    }
    applyStyleInternalWorker();
    if (reportFinish) _dispatchDidFinishLoading();
}

// Does one full layout pass: DOM changes, theme, page count, image map, then notifications. It
// must be on the permitted thread and must not be entered again while a pass is running; otherwise
// it returns without touching the page count.
void PaginatingWebView::applyStyleInternalWorker() {
    if (!OB_CHECK(_shouldDoStyleChangesOnCurrentThread(), "-[PaginatingWebView applyStyleInternalWorker]",
                  "Invalid parameter not satisfying: %s", "[self _shouldDoStyleChangesOnCurrentThread]") ||
        !OB_CHECK(!_inApplyStyle, "-[PaginatingWebView applyStyleInternalWorker]", "Invalid parameter not satisfying: %s",
                  "!self.inApplyStyle"))
        return;
    const Layout values = layout();
    uint64_t count = kNotMeasured;
    DOMDocument* document = mainFrameDocument();
    // If one of these is missing, the count remains kNotMeasured and is published as such below,
    // which withdraws an older count.
    if (didFinishLoading() && originalURL() && values.style && document) {
        _inApplyStyle = true;
        _doPostLoadDOMModifications();
        updateDOMTheme();
        // The document is measured in its multi-page form first: the only child's writing mode is
        // moved up to the body, or the multiple-pages mark is set. The refresh must come before
        // counting, or the old layout would be counted.
        if (rehoist(document, "__folians_hoist_writing_mode") || markMultiplePages(document, true)) forceStyleRefresh(document);
        count = calculatePageCount();
        // When all content fits one page, the body gets its own writing mode back or the mark is
        // removed. The count stays 1 and is not measured again.
        if (count == 1 && (rehoist(document, "__folians_unhoist_writing_mode") || markMultiplePages(document, false)))
            forceStyleRefresh(document);
        // Built after the last style change, since the map stores rectangles that a later layout
        // would make stale.
        _imageMap = newImageClassificationMap();
        _inApplyStyle = false;
    }
    _pageCount = count;
    updateScrollerContentSize();
    // The page count and scroller are updated even for an unfinished load, but images and delegate
    // messages wait for a finished one.
    if (!didFinishLoading()) return;
    std::vector<Ref<DOMElement>> shown;
    if (!isForNonDisplayPurposesOnly()) shown = showVisibleImages().first;
    Ref<PaginatingWebView> self(this);
    // This pass may be on the web thread, so the delegates are called from the main queue. The
    // block holds the view until then and looks the delegate up at that moment, so one that has
    // gone meanwhile is not called.
    OBOperationQueue::mainQueue()->addOperationWithBlock([self] {
        auto held = self->flDelegate().lock();
        if (auto* delegate = held ? dynamic_cast<PaginatingWebViewDelegate*>(held.view) : nullptr;
            delegate && obRespondsToSelector(held.object.get(), OB_SEL("paginatingWebViewDidFinishLayout:")))
            delegate->paginatingWebViewDidFinishLayout(self.get());
        self->tellOverlay(&PaginatingWebViewContentBasedOverlayDelegate::prepareContentBasedOverlayCache);
    });
    // Newly shown images of a vertical page, or a page leaving vertical scrolling, settle a moment later.
    if ((!shown.empty() && isVerticalMainDocument()) || _previousLayout == 2) {
        // A weak reference keeps this one-second delay from prolonging the life of a view that has
        // been let go.
        Weak<PaginatingWebView> weak(this);
        obDispatchAfter(obDispatchTimeAfterSeconds(1), obDispatchGetMainQueue(), [weak] {
            if (Ref<PaginatingWebView> view = weak.lock()) forceStyleRefresh(view->mainFrameDocument());
        });
    }
}

// Applies a writing mode that firstLoadFixUps stored on the body to both body and root. It returns
// true only when it changed something, which tells the caller to refresh styles; a missing
// attribute or a mode already in effect returns false.
bool PaginatingWebView::rehoist(DOMDocument* document, const char* attribute) {
    DOMElement* body = document->body();
    const std::string mode = body ? body->getAttribute(attribute) : std::string();
    if (mode.empty() || computedOr(body, "-webkit-writing-mode") == mode) return false;
    setInline(body, "-webkit-writing-mode", mode);
    if (DOMElement* root = document->documentElement()) setInline(root, "-webkit-writing-mode", mode);
    return true;
}

// Affects only documents whose root firstLoadFixUps marked as having inline blocks. True means
// that the attribute really changed, so repeated passes with the same result cause no extra
// refresh.
bool PaginatingWebView::markMultiplePages(DOMDocument* document, bool set) {
    DOMElement* root = document->documentElement();
    if (!root || !root->hasAttribute("__folians_has_inline_block")) return false;
    const bool present = root->hasAttribute("__folians_has_multiple_pages");
    if (set == present) return false;
    set ? root->setAttribute_value("__folians_has_multiple_pages", "true") : root->removeAttribute("__folians_has_multiple_pages");
    return true;
}

// Adding a style element makes the engine resolve styles again. The rule "*{}" sets no property
// and the element is removed at once, so the document ends up as it was.
void PaginatingWebView::forceStyleRefresh(DOMDocument* document) {
    DOMElement* body = document ? document->body() : nullptr;
    if (!body) return;
    Ref<DOMElement> style = document->createElement("style");
    Ref<DOMText> text = document->createTextNode("*{}");
    style->appendChild(text.get());
    body->appendChild(style.get());
    body->removeChild(style.get());
}

// There are three sources for the count: the engine when it paginates, the scroll extent divided
// by the screen for unpaginated scrolling, and the paginate script for columns. The engine is
// first told that the document changed, since the caller has just altered the DOM.
uint64_t PaginatingWebView::calculatePageCount() {
    WebView* engine = browserView();
    engine->documentDidChange();
    const Layout values = layout();
    if (ContentViewStyleManager::useEnginePagination() && engine->paginationMode() != kUnpaginated) return engine->pageCount();
    if (values.isScroll) {
        const GFSize extent = engine->scrollSize();
        const double length = values.layout == 3 ? extent.width : extent.height;
        const double screen = values.layout == 3 ? values.content.width : values.content.height;
        // The extent loses its fraction before it is divided, so a stray part of a pixel adds no
        // screen: 1600.4 over 800 gives 2, while 2000 over 800 is 2.5 and rounds up to 3. A screen
        // without size cannot be measured.
        return screen > 0 ? uint64_t(std::ceil(double(int64_t(length)) / screen)) : kNotMeasured;
    }
    const std::string answer = stringByEvaluatingJavaScriptFromString(copyStyleJavaScriptForLayoutGeometry(_configuration.get()));
    // An empty answer counts as 0 pages, whereas a negative or non-finite number means the script
    // could not measure.
    if (answer.empty()) return 0;
    const double pages = std::strtod(answer.c_str(), nullptr);
    return pages < 0 || !std::isfinite(pages) ? kNotMeasured : uint64_t(pages);
}

// Writes the theme's identifier on the root element. Theme changes can arrive while the web thread
// is working, hence the web lock; it is recursive, so a caller that already holds it may enter.
// Without a theme the previous attribute stays.
void PaginatingWebView::updateDOMTheme() {
    std::lock_guard<OBRecursiveLock> guard(WebThread::lock());
    DOMDocument* document = mainFrameDocument();
    DOMElement* root = document ? document->documentElement() : nullptr;
    if (root && theme()) root->setAttribute_value("__folians_internal_theme", theme()->identifier());
}

void PaginatingWebView::impl_setTheme(VXTheme* newTheme) {
    if (newTheme == theme() || (newTheme && theme() && newTheme->isEqual(theme()))) return;
    // The superclass stores the theme first, because updateDOMTheme reads it back through theme().
    // No restyle is requested: the attribute changes but the pages are not counted again.
    FLWebView::impl_setTheme(newTheme);
    updateDOMTheme();
    Ref<PaginatingWebView> self(this);
    obDispatchAsync(obDispatchGetMainQueue(),
                    [self] { self->tellOverlay(&PaginatingWebViewContentBasedOverlayDelegate::invalidateContentBasedOverlay); });
}

// Sends one of the overlay messages, chosen by member pointer, and does nothing once the overlay
// delegate has gone.
void PaginatingWebView::tellOverlay(void (PaginatingWebViewContentBasedOverlayDelegate::*message)()) {
    if (auto held = _contentBasedOverlayDelegate.lock()) (held.view->*message)();
}

bool PaginatingWebView::isVerticalMainDocument() { return isVerticalDocument(this); }

// MARK: page geometry

float PaginatingWebView::currentPageWidth() {
    // This is the distance from one page's start to the next, not the visible width: content of
    // 320 with a gutter of 40 gives 360.
    const Layout values = layout();
    return float(values.content.width + values.gutter);
}

float PaginatingWebView::currentDOMGutterWidth() { return float(layout().gutter); }

// The sideways length of one screen. It is the engine's page length or the content width while
// pagination runs sideways, and the full view width otherwise.
double PaginatingWebView::scrollingPageWidth() {
    const int32_t mode = browserView()->paginationMode();
    if (mode == kLeftToRight || mode == kRightToLeft)
        return ContentViewStyleManager::useEnginePagination() ? browserView()->pageLength() : layout().content.width;
    return bounds().size.width;
}

double PaginatingWebView::scrollingPageHeight() {
    // The downward counterpart of scrollingPageWidth; modes 2 and 3 both take a page length as
    // their height here.
    const int32_t mode = browserView()->paginationMode();
    if (mode == kTopToBottom || mode == 3)
        return ContentViewStyleManager::useEnginePagination() ? browserView()->pageLength() : layout().content.height;
    return bounds().size.height;
}

GFRect PaginatingWebView::contentRectForPageOffset(int64_t offset) {
    // A page outside the measured document has no rect, rather than one past the content.
    if (offset < 0 || _pageCount == kNotMeasured || uint64_t(offset) >= _pageCount || !_configuration) return GFRectNull;
    const Layout values = layout();
    const double n = double(offset);
    // Right-to-left screens lie at negative x: with a width of 400, offset 2 starts at -800.
    if (values.layout == 3) {
        const double w = scrollingPageWidth();
        return GFRectMake(_delegatePaginationMode() == kRightToLeft ? -n * w : n * w, 0, w, values.content.height);
    }
    if (values.layout == 2) return GFRectMake(0, n * values.content.height, values.content.width, values.content.height);
    const float page = currentPageWidth();
    double x = double(float(n) * page);
    // In right-to-left pagination a vertical document has page 0 at x 0, while a horizontal one
    // has it against the right edge. With bounds of 400, content of 320 and a stride of 360,
    // horizontal page 0 is at 80 and page 1 at -280. pageOffsetForX inverts this, so the two must
    // change together.
    if (browserView()->paginationMode() == kRightToLeft)
        x = isVerticalDocument(this) ? -x : bounds().size.width - x - values.content.width;
    // Taking the gutter off the stride leaves the content width, so neighbouring page rectangles
    // do not touch.
    return GFRectMake(x, 0, page - currentDOMGutterWidth(), bounds().size.height);
}

// Finds the pages that hold the lowest and highest rectangle origins and returns all pages between
// them. Only origins count: a rectangle reaching into the next page does not add that page. No
// rectangles, no configuration or a page without size gives kNotFoundRange.
OBRange PaginatingWebView::pageRangeForRects_adjustFor10290568(const std::vector<GFRect>& rects, bool adjust) {
    if (rects.empty() || !_configuration) return kNotFoundRange;
    const Layout values = layout();
    const bool vertical = values.layout == 2;
    double lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
    for (GFRect r : rects) {
        if (adjust) r = _rectAdjustedFor10290568(r);
        const double v = vertical ? r.origin.y : r.origin.x;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The bounds start out crossed and remain so when no origin could be compared, as with NaN
    // coordinates.
    if (hi < lo) return kNotFoundRange;
    int64_t s = 0, e = 0;
    if (values.layout == 3) {
        const double w = values.content.width;
        if (w <= 0) return kNotFoundRange;
        int32_t mode = browserView()->paginationMode();
        // A vertical document that already flows the book's way is left unpaginated by
        // applyScrollPaginationAsRequired, so the direction has to come from the delegate.
        if (mode == kUnpaginated) mode = _delegatePaginationMode();
        if (mode == kRightToLeft) {
            // Positions fall as page numbers rise, so the quotient is negative and its size is the
            // page: with widths of 400, an origin of -750 gives -1150 / 400 = -2.875, rounded up
            // to -2, which is page 2.
            s = int64_t(std::fabs(std::ceil((lo - scrollingPageWidth()) / w)));
            e = int64_t(std::fabs(std::ceil((hi - scrollingPageWidth()) / w)));
        } else {
            s = int64_t(std::fabs(std::floor(lo / w)));
            e = int64_t(std::fabs(std::floor(hi / w)));
        }
    } else if (vertical) {
        const double h = values.content.height;
        if (h <= 0) return kNotFoundRange;
        s = int64_t(std::floor(lo / h));
        e = int64_t(std::floor(hi / h));
    } else {
        s = pageOffsetForX(lo);
        e = pageOffsetForX(hi);
    }
    // In right-to-left pages the lowest x belongs to the highest page, so the two ends are put in
    // order first. Both ends are included: pages 2 and 4 give location 2 and length 3.
    return OBMakeRange(uint64_t(std::min(s, e)), uint64_t(std::max(s, e) - std::min(s, e) + 1));
}

OBRange PaginatingWebView::pageRangeForDOMRange(DOMRange* range) {
    // A range of another document, or detached, covers no page.
    DOMNode* start = range ? range->startContainer() : nullptr;
    // The document node has no owner document of its own, so a range starting at the document
    // itself is accepted by the second comparison.
    if (!start || (start->ownerDocument() != mainFrameDocument() && start != mainFrameDocument())) return kNotFoundRange;
    // The rectangle adjustment is applied only to ranges that begin in text and only while the
    // engine paginates.
    const bool adjust = dynamic_cast<DOMText*>(start) && browserView()->paginationMode() != kUnpaginated;
    std::vector<GFRect> rects = representativeRectsForDOMRange(this, range);
    return pageRangeForRects_adjustFor10290568(rects, adjust);
}

OBRange PaginatingWebView::pageRangeForDOMNode(DOMNode* node) {
    if (!node || node->ownerDocument() != mainFrameDocument()) return kNotFoundRange;
    return pageRangeForRects(rectsForDOMNode(this, node));
}

// The page whose rect (contentRectForPageOffset) holds x. Right-to-left pages run towards negative x
// from the first page's left edge: page n spans e - n * stride up to the next page's edge.
int64_t PaginatingWebView::pageOffsetForX(double x) {
    const double stride = currentPageWidth();
    // Written as a negated comparison so that a NaN stride is caught as well as zero and negative
    // ones.
    if (!(stride > 0)) return 0;
    switch (browserView()->paginationMode()) {
        // The gutter belongs to the page before it: with a stride of 360, x 340 is still page 0
        // and 750 is page 2. Positions before the first page count as page 0.
        case kLeftToRight: return std::max<int64_t>(0, int64_t(std::floor(x / stride)));
        case kRightToLeft: {
            // This is the left edge of page 0, the same value contentRectForPageOffset uses. With
            // an edge of 80 and a stride of 360, x -100 gives 180 / 360 = 0.5, rounded up to page
            // 1, whose rectangle begins at -280.
            const double e = isVerticalDocument(this) ? 0 : bounds().size.width - layout().content.width;
            return std::max<int64_t>(0, int64_t(std::ceil((e - x) / stride)));
        }
        default: return 0;
    }
}

std::vector<GFRect> PaginatingWebView::adjustedTextRectsForDOMRange_adjustFor10290568(DOMRange* range, bool adjust) {
    std::vector<GFRect> rects = adjustedTextRectsForDOMRange(this, range);
    if (adjust)
        for (GFRect& r : rects) r = _rectAdjustedFor10290568(r);
    return rects;
}

// MARK: images near the visible part

std::vector<std::pair<GFRect, Ref<DOMElement>>> PaginatingWebView::newImageClassificationMap() {
    // Pairs each picture's rectangle with its element so that showVisibleImages need not lay out
    // or query the document on every call. Views that are not for display get an empty map.
    std::vector<std::pair<GFRect, Ref<DOMElement>>> map;
    DOMDocument* document = mainFrameDocument();
    if (isForNonDisplayPurposesOnly() || !document) return map;
    const auto add = [&](const Ref<DOMElement>& element) {
        const GFRect rect = rectForDOMNode(this, element.get());
        // Rectangles are unique in the map. When two elements cover exactly the same one, the
        // later takes the entry, so something from the second query replaces an img in the same
        // place.
        auto same = std::find_if(map.begin(), map.end(), [&](const auto& entry) { return GFRectEqualToRect(entry.first, rect); });
        if (same != map.end()) same->second = element;
        else map.emplace_back(rect, element);
    };
    for (const Ref<DOMElement>& image : matching(document, "img")) add(image);
    for (const Ref<DOMElement>& other : matching(document, "svg, image, video[poster]")) add(other);
    return map;
}

// Shows pictures near the visible part and hides the rest. The first list has the elements that
// _showImage_inDocument reported true for, the second those that _hideImage did.
std::pair<std::vector<Ref<DOMElement>>, std::vector<Ref<DOMElement>>> PaginatingWebView::showVisibleImages() {
    std::pair<std::vector<Ref<DOMElement>>, std::vector<Ref<DOMElement>>> lists;
    if (isForNonDisplayPurposesOnly()) return lists;
    // An empty map is built on demand, which covers calls made before a worker pass has filled it.
    if (_imageMap.empty()) _imageMap = newImageClassificationMap();
    // This is how many screens are added on each side: three in landscape, otherwise one. In
    // portrait a window 400 wide at x 800 grows to run from 400 to 1600.
    const double k = layout().landscape ? 3 : 1;
    GFRect window = rectForVisibleContent(this);
    if (layout().layout == 2) {
        // The origin must move before the size grows, since the shift is measured in the old
        // height; the sideways branch below depends on the same order.
        window.origin.y -= k * window.size.height;
        window.size.height *= 1 + 2 * k;
    } else {
        window.origin.x -= k * window.size.width;
        window.size.width *= 1 + 2 * k;
    }
    DOMDocument* document = mainFrameDocument();
    for (const auto& [rect, element] : _imageMap) {
        if (GFRectIntersectsRect(rect, window)) {
            if (_showImage_inDocument(element.get(), document)) lists.first.push_back(element);
        } else if (_hideImage(element.get())) {
            lists.second.push_back(element);
        }
    }
    return lists;
}

// MARK: document fix-ups

std::string PaginatingWebView::styleFontFamily() {
    // Gives the name under which the reader's font is compared and forced, such as "Folians_Songti
    // TC". An empty result means no font was chosen, and the paragraph code then undoes earlier
    // overrides.
    Ref<ContentStyle> style = layout().style;
    const std::string family = style ? sanitizedFontFamily(style->fontFamily()) : std::string();
    return family.empty() ? std::string() : "Folians_" + family;
}

void PaginatingWebView::impl__doPostLoadDOMModifications() {
    DOMDocument* document = mainFrameDocument();
    // Without a body or root there is nothing to repair, so only the superclass's changes run. The
    // two flags stay set, and a later pass can still do the work.
    if (!document || !document->documentElement() || !document->body()) {
        OBLog::defaultLog()->info("A page without a body is left as it is: %@", originalURL() ? originalURL()->absoluteString() : std::string());
        return FLWebView::impl__doPostLoadDOMModifications();
    }
    std::pair<std::vector<Ref<DOMElement>>, std::vector<Ref<DOMElement>>> paragraphs;
    std::vector<std::pair<Ref<DOMElement>, float>> tables;
    // Paragraphs and tables are chosen before other changes are made to the document, so the
    // choice rests on the styles of the book and sheet. The changes themselves are applied further
    // down.
    if (_doPostStyleChangeDOMMods) {
        _doPostStyleChangeDOMMods = false;
        paragraphs = _checkParagrahElements(document);
        tables = _getTablesToZoom(document);
    }
    bool refresh = false;
    // Runs once per load, and the superclass's own DOM changes are made inside it, so a plain
    // restyle does not repeat them.
    if (_doPostInitialLoadDOMMods) {
        _doPostInitialLoadDOMMods = false;
        firstLoadFixUps(document, refresh);
    }
    _forceFontsOnParagraphs(paragraphs);
    if (refresh) forceStyleRefresh(document);
    _zoomTables(tables);
}

// Reads every computed style it needs first, then lets the superclass change the document, and
// writes its own attributes and styles last. Moving a read below the writes would make it see
// values that were just altered.
void PaginatingWebView::firstLoadFixUps(DOMDocument* document, bool& refresh) {
    _tagImagesThatAreRespectedInSizeInDocument(document);
    DOMElement* body = document->body();
    DOMElement* root = document->documentElement();
    const std::string bodyMode = body ? computedOr(body, "-webkit-writing-mode") : std::string();
    // A body with exactly one child element may have its real writing mode set on that child. Such
    // a mode is moved up to the body, so the whole document is laid out in it.
    DOMElement* onlyChild = body && body->firstElementChild() && !body->firstElementChild()->nextElementSibling()
                                ? body->firstElementChild() : nullptr;
    const std::string childMode = onlyChild ? computedOr(onlyChild, "-webkit-writing-mode") : std::string();
    const bool hoist = onlyChild && childMode != bodyMode;
    const bool rootDiffers = body && computedOr(root, "-webkit-writing-mode") != bodyMode;
    const bool inlineBlockRoot = computedOr(body ? body : root, "display") == "inline-block";
    std::vector<Ref<DOMElement>> inlineBlocks;
    // Looks for a single div in the body that starts with an empty span directly followed by its
    // last div. That div, and the span if it is inline-block as well, get marked.
    if (Ref<DOMElement> last = document->querySelector("body > div:only-child > span:empty:first-child + div:last-child");
        last && computedOr(last.get(), "display") == "inline-block") {
        inlineBlocks.push_back(last);
        if (DOMElement* previous = last->previousElementSibling(); previous && computedOr(previous, "display") == "inline-block")
            inlineBlocks.push_back(Ref(previous));
    }
    // The sheet set up pagination before this document's writing mode was known, so scrolling
    // layouts need it chosen again at the end.
    const bool scrollRepagination = layout().isScroll && ContentViewStyleManager::useEnginePagination();
    FLWebView::impl__doPostLoadDOMModifications();

    if (hoist) {
        refresh = true;
    } else if (documentReadsRightToLeft(document) && ContentViewStyleManager::useEnginePagination()) {
        refresh = isVerticalDocument(this);
    }
    if (hoist) {
        // Only records the two modes. rehoist applies the child's mode before the pages are
        // counted and the body's mode when the count turns out to be 1.
        body->setAttribute_value("__folians_hoist_writing_mode", childMode);
        body->setAttribute_value("__folians_unhoist_writing_mode", bodyMode);
    }
    // An inline-block is placed as a single box within a line, so the container of the whole text
    // is made a block to let it flow across pages.
    if (inlineBlockRoot) setInline(body ? body : root, "display", "block");
    for (const Ref<DOMElement>& element : inlineBlocks) element->setAttribute_value("__folians_has_inline_block", "true");
    if (!inlineBlocks.empty()) root->setAttribute_value("__folians_has_inline_block", "true");
    // Root and body are brought to the same writing mode, taken from the body as it was before the
    // changes above.
    if (rootDiffers && !bodyMode.empty()) setInline(root, "-webkit-writing-mode", bodyMode);
    if (std::optional<std::string> mode = flWritingMode(document)) root->setAttribute_value("__folians_writing_mode", *mode);
    // The refresh comes before pagination is chosen again, because that choice depends on the
    // document's writing mode.
    if (refresh) {
        forceStyleRefresh(document);
        refresh = false;
    }
    if (scrollRepagination) applyScrollPaginationAsRequired();
}

// Collects the elements to change without touching them: those needing the font in the first list,
// those needing the alignment in the second.
std::pair<std::vector<Ref<DOMElement>>, std::vector<Ref<DOMElement>>> PaginatingWebView::_checkParagrahElements(DOMDocument* document) {
    std::pair<std::vector<Ref<DOMElement>>, std::vector<Ref<DOMElement>>> lists;
    const std::string family = styleFontFamily();
    // With no font chosen, the elements that carry a saved value are returned instead, so that
    // _forceFontsOnParagraphs can put it back.
    if (family.empty()) {
        for (const Ref<DOMElement>& e : matching(document, "*[foliansFontOverride], *[foliansAlignOverride]")) {
            if (e->hasAttribute("foliansFontOverride")) lists.first.push_back(e);
            if (e->hasAttribute("foliansAlignOverride")) lists.second.push_back(e);
        }
        return lists;
    }
    Ref<ContentStyle> style = layout().style;
    const bool justify = style && style->justification();
    for (const char* tag : {"p", "div", "span"}) {
        const std::vector<Ref<DOMElement>> elements = matching(document, tag);
        // Candidates are held until the whole tag has been seen, because their share decides: 8 of
        // 10 reaches 0.8 and all eight are forced, 7 of 10 does not and none is. Alignment has no
        // such threshold.
        std::vector<Ref<DOMElement>> candidates;
        for (const Ref<DOMElement>& e : elements) {
            // Ruby annotations keep the book's own face.
            if (std::string_view(tag) == "span" && e->webkitMatchesSelector("ruby > rt *")) continue;
            if (firstFamily(computedOr(e.get(), "font-family")) != family) candidates.push_back(e);
            const std::string align = computedOr(e.get(), "text-align");
            // With justification on, text at the default or left side is collected; with it off,
            // justified text is. Centred and right-aligned text is left as the book sets it.
            if (justify ? (align == "start" || align == "left" || align == "-webkit-auto") : align == "justify")
                if (lists.second.size() < kMaximumFixedElements) lists.second.push_back(e);
        }
        // Only a face most of the tag's elements lack is forced: a book that mostly sets its own keeps it.
        if (elements.empty() || float(candidates.size()) / float(elements.size()) >= 0.8f)
            for (Ref<DOMElement>& e : candidates)
                if (lists.first.size() < kMaximumFixedElements) lists.first.push_back(std::move(e));
    }
    return lists;
}

void PaginatingWebView::_forceFontsOnParagraphs(const std::pair<std::vector<Ref<DOMElement>>, std::vector<Ref<DOMElement>>>& lists) {
    const std::string family = styleFontFamily();
    const bool forcing = !family.empty();
    Ref<ContentStyle> style = layout().style;
    const std::string align = style && style->justification() ? "justify" : "-webkit-auto";
    // Works in two directions. With a font chosen it saves the inline value and forces the new
    // one; without one it writes the saved value back, and an empty saved value removes the
    // property.
    const auto apply = [&](const std::vector<Ref<DOMElement>>& elements, const char* stored, const char* property, const std::string& value) {
        for (const Ref<DOMElement>& e : elements) {
            if (!forcing) {
                setInline(e.get(), property, e->getAttribute(stored));
                continue;
            }
            // The value is saved only the first time. Saving on a second pass would store the
            // forced value and lose the book's own.
            if (!e->hasAttribute(stored)) e->setAttribute_value(stored, inlineValue(e.get(), property));
            // The important priority lets the inline value win over the book's own important
            // rules.
            setInline(e.get(), property, value, "important");
        }
    };
    apply(lists.first, "foliansFontOverride", "font-family", family);
    apply(lists.second, "foliansAlignOverride", "text-align", align);
}

// Finds tables wider than a column and the factor that makes each one fit.
std::vector<std::pair<Ref<DOMElement>, float>> PaginatingWebView::_getTablesToZoom(DOMDocument* document) {
    std::vector<std::pair<Ref<DOMElement>, float>> zoomed;
    const std::vector<Ref<DOMElement>> tables = matching(document, "table");
    if (tables.empty()) return zoomed;
    float column = 0;
    if (ContentViewStyleManager::useEnginePagination()) {
        column = float(browserView()->pageLength());
    } else {
        const std::string width = computedOr(document->documentElement(), "-webkit-column-width");
        // The computed width may be a word such as "auto" rather than a length. Without a number
        // there is no column to fit, and the tables are left untouched.
        if (width.empty() || !(std::isdigit(static_cast<unsigned char>(width[0])) || width[0] == '.')) return zoomed;
        column = std::strtof(width.c_str(), nullptr);
    }
    // Earlier zooming is removed before anything is measured; otherwise a table shrunk by the last
    // pass would seem to fit and would jump back to full size.
    for (const Ref<DOMElement>& table : tables)
        for (const char* property : {"zoom", "max-width", "font-size"}) setInline(table.get(), property, "");
    if (!(column > 0) || !std::isfinite(column)) return zoomed;
    for (const Ref<DOMElement>& table : tables) {
        // A table 800 wide in a column of 320 gets 320 / 800 = 0.4; one that fits is not listed
        // and keeps its natural size.
        const int64_t width = trueWidth(table.get());
        if (width > column) zoomed.emplace_back(table, column / float(width));
    }
    return zoomed;
}

void PaginatingWebView::_zoomTables(const std::vector<std::pair<Ref<DOMElement>, float>>& tables) {
    for (const auto& [table, factor] : tables) {
        // A factor is within (0, 1): the column over a wider table.
        if (!(factor > 0) || !(factor < 1)) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%g", factor);
        // The zoom is set inline, where the next _getTablesToZoom clears it before measuring
        // again.
        setInline(table.get(), "zoom", text, "important");
    }
}

void PaginatingWebView::_tagImagesThatAreRespectedInSizeInDocument(DOMDocument* document) {
    if (_respectImageSizeClass.empty()) return;
    // The class comes from the book: only a plain class name makes a selector.
    if (!std::all_of(_respectImageSizeClass.begin(), _respectImageSizeClass.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '-' || c == '_' || c >= 0x80;
        }))
        return;
    // For a class named note this gives img[class~=note], or img[class|=note] when the name is a
    // prefix. The name is not quoted, which is one more reason for the character test above.
    const std::string selector = (_respectImageSizeClassIsPrefix ? "img[class|=" : "img[class~=") + _respectImageSizeClass + "]";
    for (const Ref<DOMElement>& image : matching(document, selector)) image->setAttribute_value("__folians_respect_image_size", "true");
}

// Ties selector names to methods. The strings must match those sent by name elsewhere, such as the
// init message in makeWithFrame_forNonDisplayPurposesOnly, because the compiler does not check
// them.
void PaginatingWebView::obRegister(OBRegistry& r) {
    r.def<PaginatingWebView, FLWebView>("PaginatingWebView")
        .classMethod("initWithFrame:forNonDisplayPurposesOnly:", &PaginatingWebView::makeObjectWithFrame_forNonDisplayPurposesOnly)
        .dispatched("initWithFrame:forNonDisplayPurposesOnly:", &PaginatingWebView::impl_initWithFrame_forNonDisplayPurposesOnly)
        .exposed("contentRectForPageOffset:", &PaginatingWebView::contentRectForPageOffset)
        .dispatched("loadUrl:", &PaginatingWebView::impl_loadUrl)
        .dispatched("reload", &PaginatingWebView::impl_reload)
        .dispatched("reloadFromOrigin", &PaginatingWebView::impl_reloadFromOrigin)
        .dispatched("setTheme:", &PaginatingWebView::impl_setTheme)
        .dispatched("setFrame:", &PaginatingWebView::impl_setFrame)
        .dispatched("_clearSavedStateForNewLoad", &PaginatingWebView::impl__clearSavedStateForNewLoad)
        .dispatched("_doPostLoadDOMModifications", &PaginatingWebView::impl__doPostLoadDOMModifications)
        .dispatched("_doStyleChanges", &PaginatingWebView::impl__doStyleChanges)
        .dispatched("_handleError:", &PaginatingWebView::impl__handleError);
}
