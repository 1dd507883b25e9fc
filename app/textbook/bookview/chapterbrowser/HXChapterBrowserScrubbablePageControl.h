#pragma once
// The row of dots under the chapter browser: as many dots as fit its width,
// pages mapped onto them proportionally, a ring that slides to the current
// page's dot, and scrubbing by dragging along the row. The page a drag ends on
// is the one the fidget filter settles on, so a wobble at lift-off does not
// change the chapter. Sends value changed whenever scrubbing changes the page.
// Main thread only.

#include "platform/ui/UXControl.h"

#include <cstdint>
#include <vector>

class OBRegistry;
class RVKFidgetResolver;
class UXLayer;

class HXChapterBrowserScrubbablePageControl : public UXControl {
public:
    static constexpr uint64_t NotFound = 0x7FFFFFFFFFFFFFFF;
    static constexpr GFFloat kMinimumDotWidth = 15;
    static constexpr GFFloat kMaximumDotWidth = 27;
    static constexpr GFFloat kDotY = 24;
    static constexpr double kRingDuration = 0.15;

    static Ref<HXChapterBrowserScrubbablePageControl> make(GFRect frame = GFRectZero);
    HXChapterBrowserScrubbablePageControl();
    ~HXChapterBrowserScrubbablePageControl() override;

    uint64_t numberOfPages() const noexcept { return _numberOfPages; }
    void setNumberOfPages(uint64_t count);
    uint64_t currentPage() const noexcept { return _currentPage; }
    void setCurrentPage(uint64_t page);
    bool isDragging() const noexcept { return _dragging; }
    void setDragging(bool on) { _dragging = on; }
    bool firstDotSpecialRendering() const noexcept { return _firstDotSpecialRendering; }
    // A first dot already made is made again in its new look.
    void setFirstDotSpecialRendering(bool on);
    RVKFidgetResolver* fidgetResolver() const noexcept { return _fidgetResolver.get(); }
    void setFidgetResolver(RVKFidgetResolver* resolver);

    // "p_updateWithNewPageIndex:animated:": the page (clamped to the last) becomes current, the ring
    // moves to its dot and value changed is sent, when it differs from the current page.
    void p_updateWithNewPageIndex_animated(uint64_t page, bool animated);
    // "p_pageIndexForPoint:": the page under a point of the control.
    uint64_t p_pageIndexForPoint(GFPoint point) const;
    // The dot that stands for a page: proportional, never past the last dot; NotFound without dots.
    uint64_t dotIndexForPage(uint64_t page) const;

    // The row as laid out, for the browser's accessibility and tests.
    const std::vector<Ref<UXLayer>>& indicators() const noexcept { return _indicators; }
    UXLayer* currentPageIndicator() const noexcept { return _currentPageIndicator.get(); }
    uint64_t currentPageIndicatorIndex() const noexcept { return _currentPageIndicatorIndex; }
    uint64_t dotWidth() const noexcept { return _dotWidth; }
    double leftMargin() const noexcept { return _leftMargin; }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_setFrame(GFRect frame);
    void impl_layoutSubviews();
    bool impl_beginTracking(UXTouch* touch, UXEvent* event);
    bool impl_continueTracking(UXTouch* touch, UXEvent* event);
    void impl_endTracking(UXTouch* touch, UXEvent* event);
    void impl_cancelTracking(UXEvent* event);

    void p_setCurrentPage(uint64_t page);
    void p_updateWithTouch_animated_lastTouch(UXTouch* touch, bool animated, bool lastTouch);
    Ref<UXLayer> p_layerForPageIndex(uint64_t index) const;
    Ref<UXLayer> p_layerForSelectingPage() const;
    void _selectDotAtIndex_animated(uint64_t index, bool animated);
    void resizeIndicators(size_t visibleDots);
    GFPoint dotPosition(uint64_t index) const;

    std::vector<Ref<UXLayer>> _indicators;
    Ref<UXLayer> _currentPageIndicator;
    uint64_t _currentPageIndicatorIndex = NotFound;
    uint64_t _startingPage = NotFound;
    uint64_t _dotWidth = 0;
    double _leftMargin = 0;
    bool _dragging = false;
    bool _firstDotSpecialRendering = false;
    Ref<RVKFidgetResolver> _fidgetResolver;
    uint64_t _numberOfPages = 0;
    uint64_t _currentPage = NotFound;
};
