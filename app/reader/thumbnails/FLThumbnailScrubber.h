#pragma once
// The fixed-layout readers' page scrubber: a strip of small page thumbnails
// across the bottom toolbar with a larger thumbnail (the thumb) riding on it
// at the current page, and, when the host gives one, a callout filled with
// the page (or spread) under the finger and its caption. It renders nothing:
// the delegate gives each image for a context that says which view it is for
// and hands late ones back through setThumbnail:forPage:context:.
//
// The strip holds no more cells than its width fits, whatever the page count,
// and asks only for those cells' pages. Spreads pair (even, odd) after a lone
// page 1; right to left the strip runs from the last page on the left.

#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/reader/thumbnails/FLThumbnailScrubberDelegate.h"
#include "app/reader/thumbnails/FLThumbnailScrubberTrack.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBWeakDelegate.h"

class FLThumbnailScrubber : public FLScrubberControl {
public:
    static constexpr GFFloat hitMargin = 20;

    FLThumbnailScrubber() = default;
    ~FLThumbnailScrubber() override;
    static Ref<FLThumbnailScrubber> make(GFRect frame = GFRectZero) { return makeWithFrame<FLThumbnailScrubber>(frame); }

    OBObject* delegate() const { return _delegate.object().get(); }
    // Held weakly; an object that does not adopt FLThumbnailScrubberDelegate is not taken.
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    FLScrubberCalloutView* callout() const noexcept { return _callout.get(); }
    void setCallout(Ref<FLScrubberCalloutView> callout);
    UXColor* strokeColor() const noexcept { return _strokeColor.get(); }
    void setStrokeColor(Ref<UXColor> color);
    bool inMiniBar() const noexcept { return _inMiniBar; }
    void VXToolbarUpdateForMiniBarState(bool miniBar);
    bool showSpreads() const noexcept { return _showSpreads; }
    void setShowSpreads(bool show);
    bool hidesSpine() const noexcept { return _hidesSpine; }
    void setHidesSpine(bool hides) { _hidesSpine = hides; }
    double cellAspectRatio() const noexcept { return _cellAspectRatio; }
    void setCellAspectRatio(double ratio);

    FLThumbnailScrubberTrack* track();
    // The thumb, made on first use.
    FLThumbnailScrubberCell* thumb();

    // The first page of the spread that holds the stored page.
    int64_t pageNumber() const;
    void setPageNumber(int64_t page);
    void setPageCount(int64_t count);
    // (page − 1) / (count − 1); 0 below two pages.
    double value() const;

    GFRect trackRectForBounds(GFRect bounds);
    // The track's frame grown by the hit margin on every side: the whole strip takes touches.
    GFRect hitRectForThumb();
    GFRect thumbRect();
    GFSize segmentSize() const;
    GFSize thumbSize() const;
    int64_t idealCellCount() const;
    OBRange pageRangeForPageNumber(int64_t page) const;
    OBRange pageRangeAtIndex(int64_t index) const;
    int64_t segmentIndexForPage(int64_t page) const;
    void configureCell_pageRange_context(FLThumbnailScrubberCell* cell, OBRange range, OBObject* context);
    void cancelPendingRenderRequests();
    // A rendered image came back: it refreshes only a view that still shows that page for that context.
    void setThumbnail_forPage_context(UXImage* image, int64_t page, OBObject* context);
    GFSize calloutImageSize();
    int64_t leftCalloutPageNumber() const;
    int64_t rightCalloutPageNumber() const;

    void _updateThumbnails();
    void _updateThumb();
    void _updateCalloutPageView();

    static void obRegister(OBRegistry&);

private:
    Ref<FLScrubberTrack> impl_newTrack();
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    bool impl_pointInside(GFPoint point, UXEvent* event);
    bool impl_beginTracking(UXTouch* touch, UXEvent* event);
    bool impl_continueTracking(UXTouch* touch, UXEvent* event);
    const OBClass* cellClass() const;
    Ref<FLThumbnailScrubberCell> newCell(GFRect frame) const;
    void remakeThumb();
    // The finger's share of the track, mirrored right to left, within 0…1.
    double fractionAtTouch(UXTouch* touch) const;
    Ref<UXImage> thumbnail(int64_t page, GFSize size, OBObject* context);
    OBValue titleForPage(int64_t page);
    void cancelRequests(OBObject* context);
    void updateSpreadCallout(GFSize page);
    void updatePageCallout(GFSize page);
    bool isRightToLeft() const { return layoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft; }
    int64_t storedPageNumber() const { return FLScrubberControl::pageNumber(); }

    OBWeakDelegate<FLThumbnailScrubberDelegate> _delegate;
    Ref<FLScrubberCalloutView> _callout;
    Ref<UXColor> _strokeColor;
    Ref<FLThumbnailScrubberCell> _imageThumb;
    bool _inMiniBar = false;
    bool _showSpreads = false;
    bool _hidesSpine = false;
    double _cellAspectRatio = 0;
};
