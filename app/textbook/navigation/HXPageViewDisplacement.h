#pragma once
// Fades the pages around the current page of the paginated presentation in and
// out: the neighbours go when a guided pan snaps to a page, the reader zooms,
// taps, scrolls, overscrolls or starts pulling the table of contents down, and
// come back afterwards. It knows nothing of pages itself: each operation is
// handed an enumerator that calls its per-page step for every page view on
// screen (a page host, or a neighbour chapter's picture) with its relative page
// index. The fades stay on the layers until another operation replaces or
// removes them. Main thread only.

#include "app/textbook/documentview/HXDocumentViewController.h"
#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;
class UXLayer;
class UXView;

class HXPageViewDisplacement : public OBObject {
public:
    static constexpr double kHoldDuration = 0.1;
    static constexpr double kZoomHoldDuration = 0.25;
    static constexpr double kRevealFadeDuration = 0.1;
    static constexpr double kMaximumGap = 40;

    static Ref<HXPageViewDisplacement> make() { return adopt(new HXPageViewDisplacement()); }
    static Ref<HXPageViewDisplacement> makeWithView_scrollView(UXView* view, UXView* scrollView);
    // "initWithView:scrollView:": the document view and the canvas's scroll view (anything else is none).
    void initWithView_scrollView(OBObject* view, OBObject* scrollView);

    UXView* view() const noexcept { return _view.get(); }
    UXView* scrollView() const noexcept { return _scrollView.get(); }
    uint64_t numberOfPagesShown() const noexcept { return _numberOfPagesShown; }
    void setNumberOfPagesShown(uint64_t count) { _numberOfPagesShown = count; }

    void prepareToZoomWithEnumerator(HXPageViewEnumerator enumerator);
    void resetAnimationsWithEnumerator(HXPageViewEnumerator enumerator);
    void hideWithEnumerator(HXPageViewEnumerator enumerator);
    void animateZoomWithDuration_initialPageIndex_minViewScale_maxViewScale_currentViewScale_enumerator(
        double duration, int64_t page, double minScale, double maxScale, double currentScale, HXPageViewEnumerator enumerator);
    void updateZoomInitialPageIndex_minViewScale_maxViewScale_currentViewScale_enumerator(
        int64_t page, double minScale, double maxScale, double currentScale, HXPageViewEnumerator enumerator);
    void animateOpacityAndDisplaymentProgess_delay_duration_initialPageIndex_enumerator(double progress, double delay, double duration,
                                                                                        int64_t page,
                                                                                        HXPageViewEnumerator enumerator);
    void animateFadeWithDuration_forPageIndex_enumerator(double duration, int64_t page, HXPageViewEnumerator enumerator);
    void animateShowWithDuration_forPageIndex_enumerator(double duration, int64_t page, HXPageViewEnumerator enumerator);
    void animateOverscrollWithDuration_enumerator(double duration, HXPageViewEnumerator enumerator);
    void startRevealTOCWithPageIndex_enumerator(int64_t page, HXPageViewEnumerator enumerator);
    void endRevealTOCWithEnumerator(HXPageViewEnumerator enumerator);
    // Fades the pages by how far they stand off the screen at the scroll position; the animated flag changes
    // nothing. Restoring the origin puts each page view back at its place on the canvas.
    void updateDisplacementAnimated_restoreOrigin_enumerator(bool animated, bool restoreOrigin, HXPageViewEnumerator enumerator);

    // The plain sums under the operations.
    // The ease-in-ease-out curve at t, in single precision.
    static float easeInEaseOut(double t);
    // How far a page with the relative index stands off the screen at the position (in pages): 0 on screen,
    // -1 or 1 wholly off to the left or right.
    static double displacementForPage(double index, double position, uint64_t pagesShown);
    // The opacity for a displacement with the depth factor (1 when neighbouring pages show beside the scroll view).
    static double opacityForDisplacement(double displacement, double depth);
    // The opacity the zoom gives the other pages at the scale, within the range.
    static double zoomOpacity(double minScale, double maxScale, double currentScale);

    static void obRegister(OBRegistry&);

private:
    HXPageViewDisplacement() = default;
    double p_scrollPosition() const;
    double p_depthFactor() const;
    void p_updateZoom(double duration, bool hold, int64_t page, double minScale, double maxScale, double currentScale,
                      const HXPageViewEnumerator& enumerator);

    Ref<UXView> _view;
    Ref<UXView> _scrollView;
    uint64_t _numberOfPagesShown = 1;
};
