#pragma once
// The reader's view of one PDF page, on the platform page view: an image view
// behind the page for its preloaded image, the short-lived highlight of a
// tapped link, the page offset, a shadow that costs the renderer nothing, and
// the hooks the page scroller calls while the page scrolls or zooms. Taps,
// double taps, long presses and the end of a selection drag are told to the
// delegate (FLPDFPageViewDelegate).

#include "app/reader/pdf/DXPdfCacheObject.h"
#include "app/reader/pdf/FLPDFPageViewDelegate.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBWeakDelegate.h"
#include "app/reader/pdf/UXTextHighlightView.h"
#include "platform/pdf/GFPDFPageView.h"
#include "platform/pdf/GFPDFSelection.h"
#include "platform/pdf/GFPDFViewPage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"


class FLPDFPageView : public GFPDFPageView {
public:
    static Ref<FLPDFPageView> makeWithFrame_page(GFRect frame, Ref<GFPDFViewPage> page);

    // The open document the page belongs to: the page is drawn and its text read under its lock, as the
    // page-image cache reads the same document from its own queue.
    void setDocumentEntry(Ref<DXPdfCacheObject> entry);
    // The view-level document of the page shown (the accessibility layers read it by name).
    GFPDFViewDocument* document() const noexcept { return _document.get(); }
    // Held while the page's document is read; nothing without an entry.
    std::unique_lock<std::recursive_mutex> lockDocument() const;
    // Sets the platform view's delegate too.
    void setPageDelegate(OBObject* delegate);
    OBObject* pageDelegate() const { return _pageDelegate.object().get(); }

    UXImageView* backgroundView();
    bool hasBackgroundView() const noexcept { return bool(_backgroundView); }
    UXTextHighlightView* linkHighlightView() const noexcept { return _linkHighlightView.get(); }
    UXTextHighlightView* _createDefaultHighlightView();
    static Ref<UXColor> tapLinkHighlightColor();
    void clearLinkHighlight();
    // A rectangle of the view, grown by 3 points, highlighted over the page.
    void highlightRect_withColor_andBorderColor(GFRect rect, Ref<UXColor> color, Ref<UXColor> borderColor);
    void highlightRect_withColor(GFRect rect, Ref<UXColor> color) { highlightRect_withColor_andBorderColor(rect, std::move(color), nullptr); }
    // A rectangle of page space as the view shows it (turned with the page, fitted into the bounds).
    GFRect rectForPDFPageRect(GFRect pageRect) const;
    // The search highlight under a point of the view, or none.
    Ref<GFPDFSelection> searchHighlightAtPoint(GFPoint viewPoint) const;
    // The line of text under a point of the view (in the view), or a third of the page around the point.
    GFRect rectOfInterestAtPoint(GFPoint viewPoint) const;

    void viewWillZoom();
    void hostViewDidScroll();
    void hideAllAnnotations() {}
    void showAllAnnotations() {}
    // The zoom ended or the page was fitted anew: the page is drawn again at the scale it now shows at.
    void zoomDidSettle() { redrawAtShownScale(); }
    uint64_t pageOffset() const noexcept { return _pageOffset; }
    void setPageOffset(uint64_t offset) { _pageOffset = offset; }

    void handleTap(UXTapGestureRecognizer* tap);
    void handlePan(UXPanGestureRecognizer* pan);
    void handleDoubleTap(UXTapGestureRecognizer* tap);
    void handleLongPress(UXLongPressGestureRecognizer* press);

    static void obRegister(OBRegistry&);
    // Speak selection's questions (FLPDFPageView+QuickSpeak.cpp).
    static void registerQuickSpeak(OBClassBuilder<FLPDFPageView>& builder);

protected:
    FLPDFPageView() = default;
    friend class UXView;

private:
    void impl_initWithFrame(GFRect frame);
    void impl_setFrame(GFRect frame);
    void impl_drawRect(GFRect rect);
    UXView* enclosingScrollView() const;

    Ref<UXTextHighlightView> _linkHighlightView;
    Ref<UXImageView> _backgroundView;
    uint64_t _pageOffset = 0;
    OBWeakDelegate<FLPDFPageViewDelegate> _pageDelegate;
    Ref<UXTapGestureRecognizer> _doubleTap;
    Ref<UXLongPressGestureRecognizer> _longPress;
    Ref<DXPdfCacheObject> _documentEntry;
    Ref<GFPDFViewDocument> _document;
};
