/*
 * Builds a small page around one footnote's markup and shows it in a web view that fills the
 * controller's view. The factory composes the whole page up front and stores it with the base URL.
 * The web view comes later, on the first call to webView(), which also starts the load. Loading
 * the controller's view makes that call if nothing has done so before, then adds the web view and
 * paints the theme's background.
 */
#include "app/reader/shell/book/FLFootnoteViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebView.h"

OB_REGISTERS(FLFootnoteViewController);

Ref<FLFootnoteViewController> FLFootnoteViewController::makeWithTitle_forNode_withUserStylesheet(
    const std::string& title, DOMElement* node, const std::string& userStylesheet, OBURL* baseURL) {
    Ref<FLFootnoteViewController> footnote = makeController<FLFootnoteViewController>();
    footnote->_title = title;
    // A null node gives a page with an empty body, which still carries the style sheet.
    footnote->_html = pageForNote(node ? node->outerHTML() : std::string(), userStylesheet);
    footnote->_baseURL = Ref(baseURL);
    footnote->setPreferredContentSize(kPreferredSize);
    return footnote;
}

std::string FLFootnoteViewController::pageForNote(const std::string& noteMarkup, const std::string& userStylesheet) {
    std::string sheet;
    sheet.reserve(userStylesheet.size());
    // Only a '<' directly before '/' changes: "a</b" becomes "a\3C /b", while "a<b" and a final
    // '<' pass through. CSS takes the space as the end of the escape, so it adds no character.
    for (size_t i = 0; i < userStylesheet.size(); ++i) {
        // "</" would let the sheet close its element; the CSS escape keeps the same text.
        if (userStylesheet[i] == '<' && i + 1 < userStylesheet.size() && userStylesheet[i + 1] == '/') sheet += "\\3C ";
        else sheet += userStylesheet[i];
    }
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>" + sheet + "</style></head><body>" + noteMarkup +
           "</body></html>";
}

UXWebView* FLFootnoteViewController::webView() {
    if (!_webView) {
        _webView = UXWebView::makeWithFrame(isViewLoaded() ? view()->bounds() : GFRectZero);
        // The note is the book's markup shown out of its page: none of its scripts run here.
        Ref<WebPreferences> preferences = WebPreferences::make();
        preferences->setJavaScriptEnabled(false);
        // Set before the load, so the page is parsed with scripting already off.
        _webView->browserView()->setPreferences(preferences);
        _webView->loadHTMLString_baseURL(_html, _baseURL);
    }
    return _webView.get();
}

void FLFootnoteViewController::applyTheme() {
    if (VXTheme* theme = this->theme(); theme && isViewLoaded() && theme->footnoteBackgroundColor())
        view()->setBackgroundColor(theme->footnoteBackgroundColor().get());
}

void FLFootnoteViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidLoad"));
    UXWebView* page = webView();
    // If webView() ran before the view loaded, its frame is still zero, so it is sized here.
    page->setFrame(view()->bounds());
    page->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    view()->addSubview(page);
    applyTheme();
}

void FLFootnoteViewController::obRegister(OBRegistry& r) {
    r.def<FLFootnoteViewController, FLViewController>("FLFootnoteViewController")
        .dispatched("viewDidLoad", &FLFootnoteViewController::impl_viewDidLoad);
}
