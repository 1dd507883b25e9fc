#pragma once
// The content controller of one EPUB spine document (a chapter) in the flowing
// reader. Its view is built around a paginating web view that lays the
// document out in columns (the paged layouts) or as one strip (the scroll
// layouts). It turns a page offset into a scroll position of that web view in
// every layout and direction, turns locations into page ranges and makes them
// visible (also before the document has loaded), reports its page count and
// current location, and gives the printed page labels of a page. In the
// scroll layouts an adornment scroll view above the web view carries page
// labels and note stickies and scrolls in step with it.
#include "FLHTMLContentViewController.h"

#include "app/reader/bookweb/PaginatingWebView.h"

#include "platform/core/OBRange.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXScrollViewDelegate.h"

#include <vector>

class FLEPubContentViewControllerView;
class FLTappyScrollView;
class UXGestureRecognizer;
class UXScrollView;
class UXTapGestureRecognizer;
class UXTouch;

class FLEPubContentViewController : public FLHTMLContentViewController,
                                    public PaginatingWebViewContentBasedOverlayDelegate,
                                    public UXScrollViewDelegate,
                                    public UXGestureRecognizerDelegate {
public:
    static Ref<FLEPubContentViewController> make();
    // The user defaults the class registers on first use.
    static void initialize();

    FLLocation* pendingLocation() const noexcept { return _pendingLocation.get(); }
    void setPendingLocation(FLLocation* location) { _pendingLocation = Ref(location); }
    bool shouldScrollToEnd() const noexcept { return _shouldScrollToEnd; }
    void setShouldScrollToEnd(bool on) { _shouldScrollToEnd = on; }
    bool pendingAdjustForScrollMode() const noexcept { return _pendingAdjustForScrollMode; }
    void setPendingAdjustForScrollMode(bool on) { _pendingAdjustForScrollMode = on; }
    FLTappyScrollView* adornmentScrollView() const noexcept { return _adornmentScrollView.get(); }
    UXTapGestureRecognizer* adornmentTapRecognizer() const noexcept { return _adornmentTapRecognizer.get(); }

    PaginatingWebView* paginatingWebView() const { return _paginatingWebView.get(); }
    PaginatingWebView* webView() const { return _paginatingWebView.get(); }

    // Layout of the configuration: 2 vertical scroll, 3 horizontal scroll, anything else paged.
    uint64_t layout() const;
    bool isScroll() const { return layout() == 2 || layout() == 3; }
    bool isRightToLeft() const { return pageProgressionDirection() == 1; }

    void updateWebViewFrame();
    void tappedAdornment(UXTapGestureRecognizer* recognizer);
    void setConfiguration(OBObject* configuration);
    // Stores the offset, then scrolls to it and refreshes the overlay.
    void setPageOffset(int64_t offset) { setPageOffset_shouldScroll_refreshHighlights(offset, true, true); }
    void setPageOffset_shouldScroll_refreshHighlights(int64_t offset, bool scroll, bool refreshHighlights);
    void scrollToPage(int64_t offset);
    void scrollToEnd();
    double scrollingPageWidth() const;
    double scrollingPageHeight() const;
    GFPoint _adornmentContentOffsetBasedOnScrollView(UXScrollView* scrollView) const;
    void _ensureLocationVisible(FLLocation* location) { _ensureLocationVisible_adjustForScrollMode(location, false); }
    void _ensureLocationVisible_adjustForScrollMode(FLLocation* location, bool adjust);
    void ensureLocationVisible(FLLocation* location) { ensureLocationVisible_adjustForScrollMode(location, false); }
    void ensureLocationVisible_adjustForScrollMode(FLLocation* location, bool adjust);
    void _showPage(int64_t offset) { _showPage_shouldScroll_refreshHighlights(offset, true, true); }
    void _showPage_shouldScroll_refreshHighlights(int64_t offset, bool scroll, bool refreshHighlights);
    void contentReady();
    int64_t totalPages();
    void setTheme(VXTheme* theme);
    bool shouldApplyPageColor() const;
    // The page range of a location inside this document; (NotFound, NotFound) for one of an unknown kind.
    OBRange pageRangeForLocation(FLLocation* location);
    // The rect of a location in web-engine coordinates, null when it names nothing here.
    GFRect contentRectForLocation(FLLocation* location);
    // The same rect in this controller's view; the null rect stays null.
    GFRect rectForLocation(FLLocation* location);
    // A page's rect in this controller's view; null outside the measured pages.
    GFRect rectForPageOffset(int64_t offset);

    // Printed page labels: the last map entry starting at or before a rect, and the labels of a page.
    int64_t indexOfPathPrecedingRect_physicalPageMap(GFRect rect, const OBArray& map);
    OBArray pageTitlesForPageOffset(int64_t offset);

    std::vector<GFRect> arrayOfVisibleRectsFromRects_inContentRect(const std::vector<GFRect>& rects, GFRect content) const;
    std::vector<GFRect> arrayOfVisibleRectsFromRects(const std::vector<GFRect>& rects);
    std::vector<GFRect> arrayOfVisibleRectsFromRects_contentRect(const std::vector<GFRect>& rects, GFRect content) const;

    // The paginating web view's callbacks.
    void webViewDidFinishLoad(FLWebView* webView) override;
    void webView_didFailLoadWithError(FLWebView* webView, OBError* error) override;
    // The last load's error, if it failed.
    OBError* loadError() const noexcept { return _loadError.get(); }
    void paginatingWebViewDidFinishLayout(FLWebView* webView) override;
    int64_t pageProgressionDirectionForPaginatingWebView(FLWebView*) override { return isRightToLeft() ? 1 : 0; }
    void prepareContentBasedOverlayCache() override { prepareOverlayCache(); }
    void invalidateContentBasedOverlayCache() override { invalidateOverlayCache(); }
    void invalidateContentBasedOverlay() override { invalidateOverlay(); }
    std::vector<GFRect> visibleRectsFromRects(const std::vector<GFRect>& rects) override { return arrayOfVisibleRectsFromRects(rects); }
    std::vector<GFRect> visibleRectsInContentRect(const std::vector<GFRect>& rects, GFRect content) override {
        return arrayOfVisibleRectsFromRects_contentRect(rects, content);
    }
    bool isScrollLayout() const override { return isScroll(); }
    // The scroll and gesture callbacks.
    void scrollViewDidScroll(UXScrollView* scrollView) override;
    void scrollViewDidEndZooming_withView_atScale(UXScrollView* scrollView, UXView*, GFFloat) override;
    bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) override;
    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) override { return gestureRecognizerShouldBeginHere(recognizer); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    FLEPubContentViewController() = default;
    ~FLEPubContentViewController() override;

private:
    GFSize pageSize() const;
    double gutter() const;
    // A web-engine rect in this controller's view.
    GFRect viewRectForContentRect(GFRect web);
    GFEdgeInsets configurationInsets() const;
    int64_t webPageCount() const;
    void syncAdornmentOffset();
    GFPoint scrolledTarget(int64_t offset);
    GFPoint pagedTarget(int64_t offset);
    void ensureVisibleInScroll(FLLocation* location, bool adjust);
    void ensureVisibleInPages(FLLocation* location);
    void clearWebViewDelegates();
    void updatePageColorOverlay();
    bool showsPageColorOverContent() const override { return _pageColorOverlay != nullptr; }
    void reportLayoutToTestDriver(PaginatingWebView* webView);

    void impl_releaseViews();
    void impl_loadView();
    void impl_load();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidLayoutSubviews();
    void impl_setNeedsRestyle();
    void impl_ensureLocationVisible_adjustForScrollMode(FLLocation* location, bool adjust) {
        ensureLocationVisible_adjustForScrollMode(location, adjust);
    }
    OBRange impl_pageRangeForLocation(FLLocation* location) { return pageRangeForLocation(location); }
    // A location of this document on a page shown; one naming only the document is shown with it.
    bool impl_isLocationVisible(FLLocation* location);
    OBArray impl_pageTitlesForPageOffset(int64_t offset) { return pageTitlesForPageOffset(offset); }
    GFRect impl_rectForLocation(FLLocation* location) { return rectForLocation(location); }
    bool impl_isPlayingMedia();
    Ref<FLLocation> impl_currentLocation();
    bool impl__isDoubleWide();
    bool impl_supportsNotesAndHighlights() { return true; }
    void impl_didReceiveMemoryWarning();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);

    Ref<FLLocation> _pendingLocation;
    Ref<UXTapGestureRecognizer> _adornmentTapRecognizer;
    bool _shouldScrollToEnd = false;
    bool _pendingAdjustForScrollMode = false;
    Ref<FLTappyScrollView> _adornmentScrollView;
    // A theme's page colour multiplied over the white page and its text, on top of the content.
    Ref<UXView> _pageColorOverlay;
    Ref<PaginatingWebView> _paginatingWebView;
    Ref<OBError> _loadError;
};
