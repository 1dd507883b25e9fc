#pragma once
// The contents of a book whose table of contents is written vertically: an HTML
// page in the "vertical-rl" writing mode, entries as columns read from right to
// left with their page labels under them. The page is filled from the book's
// contents, then driven by a few script functions: the laid-out size, page
// labels once pagination has counted, a restyle after a theme change, the
// entry of the reader's place marked and scrolled to. A tap on an entry takes
// the reader there.

#include "FLTOCViewController.h"

#include "platform/web/view/UXWebView.h"
#include "platform/web/view/UXWebViewDelegate.h"

class UXPreviewingContext;

class FLTOCWebViewController : public FLTOCViewController, public UXWebViewDelegate {
public:
    FLTOCWebViewController() = default;
    ~FLTOCWebViewController() override;
    static Ref<FLTOCWebViewController> make() { return makeController<FLTOCWebViewController>(); }

    UXWebView* webView() const noexcept { return _webView.get(); }
    // The last template data: "chapters" and the styles.
    const OBDictionary& tocData() const noexcept { return _tocData; }
    GFSize contentSize() const noexcept { return _contentSize; }
    bool isHTMLLoaded() const noexcept { return _htmlLoaded; }

    // Builds the template data from the entries and answers the page.
    std::string htmlMarkup();
    void loadHTML();
    // The page labels again, in the data and on the page.
    void updatePageNumberStrings();
    // The style sheet again from the current theme, the marked entry kept.
    void updatePageStylesheet();
    // Lays the entries out on the page and marks the reader's place; false when the page did not answer.
    bool installJavaScript();
    // Marks the entry of the reader's place and answers its element id (empty for none).
    std::string elementIdForCurrentNode();
    // The last entry starting on or before the page, or -1.
    int64_t chapterIndexForPageNumber(int64_t pageNumber) const;
    int64_t tocDataIndexFromChapterHref(const std::string& href) const;
    // The page's frame within the view: below the top inset and above the bottom one, and for vertical
    // contents narrower than the view, moved right by half the difference. Tells the page its height.
    void centerWebView();
    // A one-pixel line of the colour (its alpha scaled by the screen's, at most 1) as a PNG data address, one
    // pixel across and the screen's scale down when horizontal, else the other way; empty when it cannot be made.
    static std::string hairlineImageURIWithColor_horizontal(const UXColor* color, bool horizontal);
    // The rule between the entries: the theme's separator colour, else a faint white at night and black by day.
    Ref<UXColor> dividerColor() const;
    // "row-N" as the last path component gives N; anything else -1.
    static int64_t rowForURL(const OBURL* url);
    // A label for a page number: the reader's title for it, else the number, else "TOCUnpaginatedEllipsis".
    std::string pageLabel(int64_t pageNumber);

    bool webView_shouldStartLoadWithRequest_navigationType(UXWebView* webView, OBURLRequest* request,
                                                           int32_t navigationType) override;
    void webViewDidFinishLoad(UXWebView* webView) override;
    // A firm press on an entry's link: the reader's preview of the entry, the entry kept with it; pressing
    // through takes the reader there.
    Ref<UXViewController> uiWebView_previewViewControllerForURL(UXWebView* webView, OBURL* url) override;
    void uiWebView_commitPreview(UXWebView* webView, UXViewController* preview) override;

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewDidLayoutSubviews();
    void impl_reload();
    UXScrollView* impl_scrollView() { return _webView ? _webView->scroller() : nullptr; }
    // The page holds the entries read last.
    bool showsEntries() const;
    // The navigation entry of a row of the contents; none past them.
    OBObject* chapterAtRow(int64_t row) const;
    // A script call's answer; empty when the page gave none.
    std::string run(const std::string& script);

    Ref<UXWebView> _webView;
    Ref<UXPreviewingContext> _linkPreviewingContext;
    OBDictionary _tocData;
    GFSize _contentSize{};
    bool _htmlLoaded = false;
};
