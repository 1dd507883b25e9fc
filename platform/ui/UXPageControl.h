#pragma once
// A row of dots, one a page, the current one lit. A tap to the left of the
// current dot goes back a page, to the right on a page, and sends value
// changed (the dots wait for updateCurrentPageDisplay when display is
// deferred). Dots are 7 points wide, 16 apart; the control is 37 high. A
// change of the current page is sent as "_accessibilityCurrentPageDidChange".

#include "platform/ui/UXControl.h"

#include <vector>
#include "platform/ui/UXColor.h"


class UXPageControl : public UXControl {
public:
    static constexpr GFFloat dotSide = 7;
    static constexpr GFFloat dotPitch = 16;
    static constexpr GFFloat height = 37;

    static Ref<UXPageControl> make(GFRect frame = GFRectZero) { return makeWithFrame<UXPageControl>(frame); }
    UXPageControl() = default;

    int64_t numberOfPages() const noexcept { return _pages; }
    // A negative count reads as 0.
    void setNumberOfPages(int64_t pages);
    int64_t currentPage() const noexcept { return _current; }
    // Kept within the pages.
    void setCurrentPage(int64_t page);
    bool hidesForSinglePage() const noexcept { return _hidesForSinglePage; }
    void setHidesForSinglePage(bool on);
    bool defersCurrentPageDisplay() const noexcept { return _defers; }
    void setDefersCurrentPageDisplay(bool on) { _defers = on; }
    void updateCurrentPageDisplay();
    const Ref<UXColor>& pageIndicatorTintColor() const noexcept { return _dotTint; }
    void setPageIndicatorTintColor(Ref<UXColor> c);
    const Ref<UXColor>& currentPageIndicatorTintColor() const noexcept { return _currentTint; }
    void setCurrentPageIndicatorTintColor(Ref<UXColor> c);
    GFSize sizeForNumberOfPages(int64_t pages) const;
    // The page whose dot is lit.
    int64_t displayedPage() const noexcept { return _displayed; }

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize) { return sizeForNumberOfPages(_pages); }
    void impl_endTracking(UXTouch* touch, UXEvent* event);
    // Tells the screen reader the current page moved.
    void currentPageDidChange();

    int64_t _pages = 0, _current = 0, _displayed = 0;
    bool _hidesForSinglePage = false, _defers = false;
    Ref<UXColor> _dotTint, _currentTint;
    std::vector<Ref<UXView>> _dots;
};
