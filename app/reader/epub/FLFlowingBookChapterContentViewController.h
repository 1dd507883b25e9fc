#pragma once
// One spine document of the flowing-book reader, laid out in pages in a
// paginating web view with the reader's inline style sheet and the
// configuration's page geometry. This is the reader's single chapter
// controller until the content controllers by ordinal replace it: it loads its
// document under the book scheme and reports ready with its page count.

#include "FLFlowingBookPlistConfiguration.h"

#include "app/reader/shell/content/FLContentViewController.h"

#include "app/reader/bookweb/PaginatingWebView.h"

#include <string>

class UXWebView;

class FLFlowingBookChapterContentViewController : public FLContentViewController, public PaginatingWebViewDelegate {
public:
    static Ref<FLFlowingBookChapterContentViewController> makeWithBook_ordinal(DXBookInfo* book, int64_t ordinal);

    // The reader's layout configuration: page size, gutter, layout and style.
    FLFlowingBookPlistConfiguration* layoutConfiguration() const noexcept { return _layoutConfiguration.get(); }
    void setLayoutConfiguration(FLFlowingBookPlistConfiguration* configuration);
    UXWebView* webView() const noexcept { return _webView.get(); }
    PaginatingWebView* paginatingWebView() const noexcept { return _webView.get(); }
    // The engine's pagination mode for the book: right to left for a right-to-left book, else left to right.
    int32_t paginationMode() const;
    // Shows the page at the offset (0 first), scrolling the web view to it.
    void showPageOffset(int64_t offset);
    // The last load's error, if it failed.
    OBError* loadError() const noexcept { return _loadError.get(); }

    void webViewDidFinishLoad(FLWebView* webView) override;
    void webView_didFailLoadWithError(FLWebView* webView, OBError* error) override;
    int64_t pageProgressionDirectionForPaginatingWebView(FLWebView*) override { return pageProgressionDirection() == 1 ? 1 : 0; }

    static void obRegister(OBRegistry&);

private:
    friend class UXViewController;
    FLFlowingBookChapterContentViewController() = default;
    void impl_loadView();
    void impl_load();
    bool impl_isLoading() const noexcept { return _loading; }
    // The web view's drawing chores: a memory warning, and a rotation once it has completed.
    void impl_didReceiveMemoryWarning();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void fail(Ref<OBError> error);
    void applyGeometry();
    // Engine pages when paged; screens along the scroll when scrolling.
    int64_t pageCountOfLoadedDocument() const;

    Ref<FLFlowingBookPlistConfiguration> _layoutConfiguration;
    Ref<PaginatingWebView> _webView;
    Ref<OBError> _loadError;
    bool _loading = false;
};
