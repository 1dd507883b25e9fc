#pragma once
// The book web view of one spine document of a reflowable book: it installs
// the reader's inline style sheet and the engine's pagination for the layout
// (paged, or scrolling down or sideways), fixes up documents the sheet alone
// cannot lay out, counts the pages and answers page geometry: the rect of a
// page and the pages a range, a node or a set of rects covers.
#include "FLWebView.h"

#include "platform/core/OBRange.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class ContentStyle;
class DOMRange;

// What the inline style sheet needs of the book.
struct StyleSheetBookInfo {
    std::string language;
    std::string respectImageSizeClass;
    bool respectImageSizeClassIsPrefix = false;
};

class PaginatingWebViewDelegate : public FLWebViewDelegate {
public:
    virtual void paginatingWebViewDidFinishLayout(FLWebView*) {}
    // 1 right to left; anything else left to right.
    virtual int64_t pageProgressionDirectionForPaginatingWebView(FLWebView*) { return 0; }
};

class PaginatingWebViewContentBasedOverlayDelegate {
public:
    virtual ~PaginatingWebViewContentBasedOverlayDelegate() = default;
    virtual void prepareContentBasedOverlayCache() = 0;
    virtual void invalidateContentBasedOverlayCache() = 0;
    virtual void invalidateContentBasedOverlay() = 0;
};

class PaginatingWebView : public FLWebView {
public:
    static constexpr uint64_t kNotMeasured = ~uint64_t(0);
    static constexpr OBRange kNotFoundRange{OBNotFound, OBNotFound};
    // Elements one fix-up pass may change, so a huge document costs a bounded amount.
    static constexpr size_t kMaximumFixedElements = 100000;

    static Ref<PaginatingWebView> makeWithFrame_forNonDisplayPurposesOnly(GFRect frame, bool offscreen);
    // The maker as the runtime finds it by name.
    static Ref<OBObject> makeObjectWithFrame_forNonDisplayPurposesOnly(GFRect frame, bool offscreen) {
        return Ref<OBObject>(makeWithFrame_forNonDisplayPurposesOnly(frame, offscreen));
    }

    // The reader's layout configuration (an FLFlowingBookPlistConfiguration, read by name).
    OBObject* configuration() const noexcept { return _configuration.get(); }
    void setConfiguration(OBObject* configuration);
    const std::string& language() const noexcept { return _language; }
    void setLanguage(std::string language) { _language = std::move(language); }
    void setRespectImageSizeClass(std::string name) { _respectImageSizeClass = std::move(name); }
    void setRespectImageSizeClassIsPrefix(bool on) { _respectImageSizeClassIsPrefix = on; }
    void setContentBasedOverlayDelegate(OBObject* delegate) { _contentBasedOverlayDelegate.set(delegate); }
    uint64_t pageCount() const noexcept { return _pageCount; }
    void setPageCount(uint64_t count) { _pageCount = count; }
    bool needsRestyle() const noexcept { return _needsRestyle; }
    uint64_t previousLayout() const noexcept { return _previousLayout; }

    // The "flowable" sheet over the style, the layout and the book; none without a layout.
    static std::optional<std::string> getInlineStyleSheetForStyle_layoutGeometry_bookInfo(ContentStyle* style, OBObject* layout,
                                                                                         const StyleSheetBookInfo& bookInfo);
    // A family as style sheets may name it.
    static std::string sanitizedFontFamily(const std::string& family);
    static std::string copyStyleJavaScriptForLayoutGeometry(OBObject* layout);

    void setOurUserStyleSheet();
    void applyScrollPaginationAsRequired();
    void applyStyle();
    void applyStyleInternal(bool reportFinish);
    void setNeedsRestyle();
    void restyleIfNeeded();
    uint64_t calculatePageCount();
    void updateDOMTheme();

    float currentPageWidth();
    float currentDOMGutterWidth();
    double scrollingPageWidth();
    double scrollingPageHeight();
    // The rect of a page in document coordinates; null for a page outside the document.
    GFRect contentRectForPageOffset(int64_t offset);
    OBRange pageRangeForRects(const std::vector<GFRect>& rects) { return pageRangeForRects_adjustFor10290568(rects, false); }
    OBRange pageRangeForRects_adjustFor10290568(const std::vector<GFRect>& rects, bool adjust);
    OBRange pageRangeForDOMRange(DOMRange* range);
    OBRange pageRangeForDOMNode(DOMNode* node);
    std::vector<GFRect> adjustedTextRectsForDOMRange_adjustFor10290568(DOMRange* range, bool adjust);
    GFRect _rectAdjustedFor10290568(GFRect rect) const { return rect; }
    int32_t _delegatePaginationMode();

    // Images near the visible part: the rect of each image, and which of them were shown and hidden.
    const std::vector<std::pair<GFRect, Ref<DOMElement>>>& imageMap() const noexcept { return _imageMap; }
    std::vector<std::pair<GFRect, Ref<DOMElement>>> newImageClassificationMap();
    std::pair<std::vector<Ref<DOMElement>>, std::vector<Ref<DOMElement>>> showVisibleImages();

    // Document fix-ups.
    std::string styleFontFamily();
    std::pair<std::vector<Ref<DOMElement>>, std::vector<Ref<DOMElement>>> _checkParagrahElements(DOMDocument* document);
    void _forceFontsOnParagraphs(const std::pair<std::vector<Ref<DOMElement>>, std::vector<Ref<DOMElement>>>& lists);
    std::vector<std::pair<Ref<DOMElement>, float>> _getTablesToZoom(DOMDocument* document);
    void _zoomTables(const std::vector<std::pair<Ref<DOMElement>, float>>& tables);
    void _tagImagesThatAreRespectedInSizeInDocument(DOMDocument* document);
    // Right to left for a document that reads that way (its writing mode or its direction).
    static bool documentReadsRightToLeft(DOMDocument* document);
    static void forceStyleRefresh(DOMDocument* document);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    PaginatingWebView() = default;

private:
    void impl_initWithFrame_forNonDisplayPurposesOnly(GFRect frame, bool offscreen);
    struct Layout {
        uint64_t layout = 0;
        bool isScroll = false;
        Ref<ContentStyle> style;
        GFSize content{};
        double gutter = 0;
        bool landscape = false;
    };
    static Layout readLayout(OBObject* configuration);
    Layout layout() const { return readLayout(_configuration.get()); }
    void applyStyleInternalWorker();
    void firstLoadFixUps(DOMDocument* document, bool& refresh);
    void impl_loadUrl(OBURL* url);
    void impl_reload();
    void impl_reloadFromOrigin();
    void impl_setTheme(VXTheme* theme);
    void impl_setFrame(GFRect frame);
    void impl__clearSavedStateForNewLoad();
    void impl__doPostLoadDOMModifications();
    void impl__doStyleChanges() { applyStyleInternal(false); }
    void impl__handleError(OBError* error);
    bool rehoist(DOMDocument* document, const char* attribute);
    bool markMultiplePages(DOMDocument* document, bool set);
    void setUnpaginated();
    void tellOverlay(void (PaginatingWebViewContentBasedOverlayDelegate::*message)());
    bool isVerticalMainDocument();
    int64_t pageOffsetForX(double x);

    bool _doPostStyleChangeDOMMods = true;
    bool _doPostInitialLoadDOMMods = true;
    uint64_t _pageCount = kNotMeasured;
    bool _needsRestyle = false;
    std::string _language;
    bool _inApplyStyle = false;
    std::vector<std::pair<GFRect, Ref<DOMElement>>> _imageMap;
    Ref<OBObject> _configuration;
    bool _restyling = false;
    uint64_t _previousLayout = 0;
    bool _respectImageSizeClassIsPrefix = false;
    std::string _respectImageSizeClass;
    OBWeakDelegate<PaginatingWebViewContentBasedOverlayDelegate> _contentBasedOverlayDelegate;
};
