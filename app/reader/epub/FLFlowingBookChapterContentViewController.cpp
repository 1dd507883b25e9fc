#include "FLFlowingBookChapterContentViewController.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXMinimalTemplateSet.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookweb/ContentViewStyleManager.h"
#include "app/reader/bookweb/FLStyleManager.h"
#include "app/reader/webutil/EpubReadingSystemJS.h"
#include "app/reader/webutil/FoliansJSObject.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"
#include "app/mediacore/themes/VXTheme.h"

#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/script/ScriptValue.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

#include <algorithm>
#include <cctype>
#include <cmath>

OB_REGISTERS(FLFlowingBookChapterContentViewController);

namespace {

constexpr std::string_view kChapterErrorDomain = "FLFlowingBookChapterErrorDomain";

// A family name as the style sheet may carry it: letters, digits, blanks, "-" and "_".
std::string sanitizedFamily(const std::string& family) {
    std::string out;
    for (unsigned char c : family)
        if (std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c >= 0x80) out += char(c);
    return out;
}

// The language has the prefix when it is the prefix or continues with "-" or "_" after it.
bool hasLanguagePrefix(const std::string& language, std::string_view prefix) {
    if (language.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(language[i])) != prefix[i]) return false;
    return language.size() == prefix.size() || language[prefix.size()] == '-' || language[prefix.size()] == '_';
}

}  // namespace

Ref<FLFlowingBookChapterContentViewController> FLFlowingBookChapterContentViewController::makeWithBook_ordinal(
    DXBookInfo* book, int64_t ordinal) {
    Ref<FLFlowingBookChapterContentViewController> controller =
        makeController<FLFlowingBookChapterContentViewController>();
    controller->setBook(book);
    controller->setOrdinal(ordinal);
    return controller;
}

void FLFlowingBookChapterContentViewController::setLayoutConfiguration(FLFlowingBookPlistConfiguration* configuration) {
    _layoutConfiguration = Ref(configuration);
    setConfiguration(configuration);
}

int32_t FLFlowingBookChapterContentViewController::paginationMode() const {
    return pageProgressionDirection() == 1 ? 4 : 1;
}

std::string FLFlowingBookChapterContentViewController::userStyleSheetForStyle_configuration_language(
    ContentStyle* style, FLFlowingBookPlistConfiguration* configuration, const std::string& bookLanguage) {
    if (!configuration) return {};
    Ref<ContentStyle> held = style ? Ref(style) : ContentStyle::make();
    const std::string language = bookLanguage.empty() ? "en_US" : bookLanguage;
    const GFSize page = configuration->contentLayoutSize();
    OBDictionary fonts;
    for (const auto& [family, faces] : FLStyleManager::sharedInstance()->fontFaceMappings())
        fonts.set(sanitizedFamily(family), faces);
    OBArray themes;
    for (const Ref<VXTheme>& theme : ContentViewStyleManager::registeredThemes()) themes.push_back(OBValue(theme));
    const std::string family = sanitizedFamily(held->fontFamily());
    double tdClamp = page.width;
    if (isPad() && configuration->enviroment() && configuration->enviroment()->isLandscape())
        tdClamp = page.width * double(1.4f);
    OBDictionary data{
        {"fonts", OBValue(fonts)},
        {"gutter", OBValue(configuration->gutterWidth())},
        {"useColumns", OBValue(!configuration->isScroll() && !ContentViewStyleManager::useEnginePagination())},
        {"pageWidth", OBValue(page.width)},
        {"pageHeight", OBValue(page.height)},
        {"width", OBValue(page.width)},
        {"justification", OBValue(std::string(!family.empty() && held->justification() ? "justify" : "-webkit-auto"))},
        {"language", OBValue(language)},
        {"themes", OBValue(themes)},
        {"respectImageSizeSelector", OBValue(std::string())},
        {"respectImageSizeSelectorIsGaiji", OBValue(false)},
        {"hyphens", OBValue(std::string(held->autoHyphenate() ? "auto" : "manual"))},
        {"textRendering", OBValue(std::string(held->optimizeLegibility() ? "optimizeLegibility" : "auto"))},
        {"tdClamp", OBValue(tdClamp)},
        {"fontFamily", OBValue(family)},
        {"fontFallbacks", OBValue(OBArray())},
        {"isPhone", OBValue(isPhone())},
        {"isScrollMode", OBValue(configuration->isScroll())},
        {"scrollModeIsHorizontal", OBValue(configuration->layout() == 3)},
        {"isJapanese", OBValue(hasLanguagePrefix(language, "ja"))},
        {"isChinese", OBValue(hasLanguagePrefix(language, "zh"))},
        {"defaultChineseFont", OBValue(std::string("'Songti TC', 'Songti SC'"))},
        {"style", OBValue(held)},
    };
    Ref<OBError> error;
    std::optional<std::string> sheet =
        ContentViewStyleManager::templateSet()->evaluateTemplateWithName_withData_error("flowable", OBValue(data), &error);
    if (sheet) return *sheet;
    OBLog::defaultLog()->error("Error evaluating user_stylesheet.css.tmpl: %@", error ? error->description() : std::string());
    return {};
}

void FLFlowingBookChapterContentViewController::impl_loadView() {
    Ref<UXView> root = UXView::makeWithFrame<UXView>(_layoutConfiguration ? _layoutConfiguration->primaryContentContainerFrame()
                                                                  : GFRectMake(0, 0, 320, 480));
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _webView = UXWebView::makeWithFrame(root->bounds());
    _webView->setDelegate(this);
    root->addSubview(_webView.get());
    setView(root.get());
}

void FLFlowingBookChapterContentViewController::applyGeometry() {
    if (!_layoutConfiguration || !_webView) return;
    const GFRect frame = _layoutConfiguration->insetContentViewFromContentContainerFrame_isPrimary(
        _layoutConfiguration->primaryContentContainerFrame(), true);
    _webView->setFrame(frame);
    const GFSize page = _layoutConfiguration->contentLayoutSize();
    WebView* engine = _webView->browserView();
    engine->setUsesTestMetrics(GFFont::usesTestMetrics());
    engine->setViewSize(page);
    if (_layoutConfiguration->isScroll()) {
        engine->setPagination({0, 0, 0, false, 0});
    } else {
        engine->setPagination({paginationMode(), page.width, _layoutConfiguration->gutterWidth(), false, 0});
    }
    _webView->setUserStyleSheet(userStyleSheetForStyle_configuration_language(
        _layoutConfiguration->style().get(), _layoutConfiguration.get(), book() ? book()->bookLanguage() : std::string()));
}

void FLFlowingBookChapterContentViewController::fail(Ref<OBError> error) {
    _loading = false;
    _loadError = std::move(error);
    contentLoadFailed();
    OBObject* reader = delegate();
    if (reader && obRespondsToSelector(reader, OB_SEL("contentViewFailedToLoad:error:")))
        obSend<void>(reader, OB_SEL("contentViewFailedToLoad:error:"), static_cast<FLContentViewController*>(this),
                     _loadError.get());
}

void FLFlowingBookChapterContentViewController::impl_load() {
    if (_loading || isContentLoaded()) return;
    loadViewIfNeeded();
    Ref<FLDocument> doc = book() ? book()->documentWithOrdinal(ordinal()) : Ref<FLDocument>();
    if (!doc) return fail(OBError::make(std::string(kChapterErrorDomain), 1, "The book has no document of that ordinal"));
    Ref<OBError> error;
    const std::string bundle = book()->bookBundlePath();
    Ref<FLEpubBookFolder> folder = FLEpubBookFolder::makeWithPath(bundle, &error);
    std::optional<OBData> bytes = folder ? folder->readFile(doc->href(), &error) : std::nullopt;
    if (!bytes) return fail(error ? error : OBError::make(std::string(kChapterErrorDomain), 2, "The document cannot be read"));
    applyGeometry();
    _loading = true;
    _loadError = nullptr;
    const std::string href = doc->href();
    const bool html = href.ends_with(".html") || href.ends_with(".htm");
    _webView->loadData_MIMEType_textEncodingName_baseURL(*bytes, html ? "text/html" : "application/xhtml+xml", "",
                                                         OBURL::fileURLWithPath(bundle + "/" + href));
}

void FLFlowingBookChapterContentViewController::showPageOffset(int64_t offset) {
    setPageOffset(offset);
    if (!_webView || !_layoutConfiguration || _layoutConfiguration->isScroll()) return;
    // Pages stand one page and one gap apart; right to left they go towards negative x.
    const double stride = _layoutConfiguration->contentLayoutSize().width + _layoutConfiguration->gutterWidth();
    const double x = double(offset) * stride * (paginationMode() == 4 ? -1 : 1);
    _webView->scroller()->setContentOffset(GFPoint{x, 0});
}

int64_t FLFlowingBookChapterContentViewController::pageCountOfLoadedDocument() const {
    WebView* engine = _webView->browserView();
    if (!_layoutConfiguration || !_layoutConfiguration->isScroll()) return int64_t(engine->pageCount());
    // A scrolled document counts the screens it takes along its scroll direction.
    const GFSize page = _layoutConfiguration->contentLayoutSize();
    const GFSize extent = engine->scrollSize();
    const bool sideways = _layoutConfiguration->layout() == 3;
    const double length = sideways ? extent.width : extent.height, screen = sideways ? page.width : page.height;
    return screen > 0 ? std::max<int64_t>(1, int64_t(std::ceil(length / screen))) : 1;
}

void FLFlowingBookChapterContentViewController::webView_didClearWindowObject_forFrame(UXWebView* webView,
                                                                                 WebViewScriptObject* windowObject,
                                                                                 WebFrame* frame) {
    if (!windowObject || !frame) return;
    ScriptContextRef ctx = windowObject->scriptContext();
    ScriptObjectRef window = ScriptValueToObject(ctx, windowObject->scriptValue(), nullptr);
    if (!ctx || !window) return;
    const bool mainFrame = webView && frame == webView->browserView()->mainFrame();
    if (mainFrame) FoliansJSObject::getJSObjHandler()->scriptObjectAvailable(ctx, window);
    EpubReadingSystemJS::installIntoContext(ctx, window, mainFrame);
}

void FLFlowingBookChapterContentViewController::webViewDidFinishLoad(UXWebView*) {
    if (!_loading) return;
    _loading = false;
    _webView->updateScrollerContentSize();
    setTotalPages(pageCountOfLoadedDocument());
    // A page asked for before the load is shown once the pages are known (the last one when fewer).
    if (pageOffset() > 0) showPageOffset(std::min(pageOffset(), totalPages() - 1));
    contentReady();
}

void FLFlowingBookChapterContentViewController::webView_didFailLoadWithError(UXWebView*, OBError* error) {
    if (_loading) fail(Ref(error));
}

void FLFlowingBookChapterContentViewController::impl_didReceiveMemoryWarning() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("didReceiveMemoryWarning"));
    ::didReceiveMemoryWarning(_webView.get());
}

void FLFlowingBookChapterContentViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"),
                      size, coordinator);
    Ref<UXWebView> web = _webView;
    auto* transition = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator);
    if (!transition) return orientationDidChange(web.get());
    transition->animateAlongsideTransition_completion({}, [web](UXViewControllerTransitionCoordinatorContext*) {
        orientationDidChange(web.get());
    });
}

void FLFlowingBookChapterContentViewController::obRegister(OBRegistry& r) {
    using C = FLFlowingBookChapterContentViewController;
    r.def<C, FLContentViewController>("FLFlowingBookChapterContentViewController")
        .adopts("UXWebViewDelegate")
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("load", &C::impl_load)
        .dispatched("isLoading", &C::impl_isLoading)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .exposed("webView:didClearWindowObject:forFrame:", &C::webView_didClearWindowObject_forFrame)
        .exposed("webViewDidFinishLoad:", &C::webViewDidFinishLoad)
        .exposed("webView:didFailLoadWithError:", &C::webView_didFailLoadWithError);
}
