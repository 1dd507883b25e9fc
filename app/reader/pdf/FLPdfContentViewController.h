#pragma once
// One page of a PDF book: the page view over the book's open document, with
// its preloaded image behind it; what selection, taps, links and zoom do on
// it; the selection menu (copy, look up, search; highlight and note are built
// but not offered); the follow-or-copy sheet of web links; search results;
// and the highlight masks that give highlights their marker look.
//
// Links are outside input: a web link opens only for http, https and mailto,
// and a page link outside the book's pages turns nothing.

#include "app/mediacore/imaging/VXRenderingCacheCallback.h"
#include "app/reader/pdf/FLPDFPageView.h"
#include "app/reader/shell/content/FLContentViewController.h"
#include "platform/core/OBURL.h"
#include "platform/pdf/GFPDFAnnotation.h"
#include "platform/pdf/GFPDFAnnotationControllerDelegate.h"
#include "platform/ui/UXImage.h"

#include <map>
#include <string>
#include <string_view>

class FLPdfContentViewController : public FLContentViewController,
                                   public FLPDFPageViewDelegate,
                                   public GFPDFAnnotationControllerDelegate,
                                   public VXRenderingCacheCallback {
public:
    static constexpr double kDelayedActionSeconds = 0.2;
    static constexpr GFSize kMarginNoteImageSize{22, 22};

    FLPdfContentViewController() = default;
    static Ref<FLPdfContentViewController> make() { return makeController<FLPdfContentViewController>(); }

    FLPDFPageView* pageView() const noexcept { return _pageView.get(); }
    const std::map<std::string, Ref<GFPDFAnnotation>>& annotationMap() const noexcept { return _annotationMap; }
    bool onSearchHighlight() const noexcept { return _onSearchHighlight; }

    int64_t totalPages() const;
    void setPageOffset(int64_t offset);
    OBRange pageRangeForLocation(FLLocation* location) { return impl_pageRangeForLocation(location); }
    bool isReusable() const { return false; }
    Ref<UXImage> snapshot();
    void refreshDocument();
    // The base's, then a set search location is highlighted a moment later.
    void contentReady();

    // Hooks that draw, hide, restyle or follow stored annotations on the page: none in this reader.
    int64_t _dxStyleToPDFStyle(int64_t) const { return 0; }
    void loadAnnotations() {}
    void hideAnnotations() {}
    void setDefaultStyle() {}
    void annotationDidChange(DXAnnotation*) {}
    void setEditingState_annotation(bool, DXAnnotation*) {}

    OBObject* thumbnailRenderingCache() const { return contentViewImageCache(); }
    UXImage* preloadedImage() const;
    void setPreloadedImage(Ref<UXImage> image);
    void preloadViewContents();
    void renderingCacheCallbackImage_context_pageNumber(UXImage* image, OBObject* context, uint64_t page) override;
    static Ref<UXColor> tapLinkHighlightColor() { return FLPDFPageView::tapLinkHighlightColor(); }

    void goToAnnotDestinationDelayed(FLLocation* location);
    void goToURLDelayed(OBURL* url);
    // Only http, https and mailto links leave the book.
    static bool isFollowableURL(const OBURL* url);

    void lookupSelection(OBObject* sender);
    void searchUsingSelection(OBObject* sender);
    void copySelection(OBObject* sender);
    void annotateSelection(OBObject* sender);
    void highlightSelection(OBObject* sender);
    static bool hasValidText(std::string_view text);
    bool selectionHasText() const;
    void _setupMenu();
    void showMenu(DXAnnotation* annotation);
    static std::string newStringByRemovingUnicodeReplacements(std::string_view text);
    Ref<DXAnnotation> _createAnnotation_save(GFPDFAnnotation* annotation, bool save);
    void _revealAnnotationEditor(DXAnnotation* annotation);
    void showNoteEditorForAnnotation(DXAnnotation* annotation);
    void annotationWasAdded(DXAnnotation* annotation);
    void annotationWasRemoved(DXAnnotation* annotation);
    UXView* _enclosingScrollView() const;
    void p_presentURLFollowActionSheetForURL_fromRect(OBURL* url, GFRect rect);

    // Highlight masks: the family and variant count of a quad's size, its variant at a point, its file.
    static std::pair<std::string, uint64_t> maskFamilyForSize(GFSize size);
    static uint64_t maskVariantAtPoint_outOf(GFPoint point, uint64_t count);
    static std::string maskFileNameForQuadAtPoint_size(GFPoint point, GFSize size);

    // The page view's messages.
    void viewWillZoom() override {}
    void pageView_zoomToRect(GFPDFPageView*, GFRect rect) override;
    void pageViewResetZoom(GFPDFPageView*) override;
    bool pageView_shouldRecognizeTapAtPoint(GFPDFPageView*, GFPoint point) override;
    void pageView_didTapAtPoint(GFPDFPageView*, GFPoint point) override;
    void pageViewDidFinishRendering(GFPDFPageView*) override { contentReady(); }
    void pageViewSelectionTrackingDidEnd(GFPDFPageView*) override { _setupMenu(); }
    void pageView_didPressAnnotation(GFPDFPageView*, GFPDFAnnotation* annotation) override;
    // The annotation controller's.
    void annotationController_didTapAnnotation(GFPDFAnnotationController*, GFPDFAnnotation* annotation) override;
    void annotationController_didRemoveAnnotation(GFPDFAnnotationController*, GFPDFAnnotation* annotation) override;
    Ref<GFImage> annotationController_maskImageForHighlightRect(GFPDFAnnotationController*, GFRect rect) override;

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    void impl_releaseViews();
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_load();
    Ref<FLLocation> impl_currentLocation();
    bool impl_isLocationVisible(FLLocation* location);
    OBRange impl_pageRangeForLocation(FLLocation* location);
    void impl_clearSelectionHighlights();
    bool impl_hasHighlightedText() { return !highlightViews().empty(); }
    void impl_highlightSearchLocation(FLLocation* location);
    bool impl_contentNeedsFilter() { return true; }
    GFRect impl_rectForAnnotation(DXAnnotation* annotation);
    bool impl_canPerformAction(OBSel action, OBObject* sender);
    bool impl_yes() { return true; }
    std::string debugDescription() const;

    void showMenuForSelection(GFPDFSelection* selection);
    GFRect viewRectForSelection(GFPDFSelection* selection) const;
    void highlightLinkThen(GFPDFAnnotation* link, OBSel action, OBValue argument);
    void markSelection(bool note);
    Ref<GFPDFSelection> selectionOfLocation(FLLocation* location) const;
    bool delegateAnswers(std::string_view selector) const;

    Ref<FLPDFPageView> _pageView;
    std::map<std::string, Ref<GFPDFAnnotation>> _annotationMap;
    bool _onSearchHighlight = false;
};
