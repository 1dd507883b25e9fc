/*
 * Keeps one small round view per page and repaints them from two numbers, the current page and the
 * page shown as lit. Setters change that state and ask for layout, and the layout pass places and
 * colours the dots. Page changes from code and from touches meet in currentPageDidChange, but only
 * the touch path sends value changed. The two numbers part when a touch moves the page while
 * display is deferred, until updateCurrentPageDisplay or setCurrentPage brings them level.
 */
#include "platform/ui/UXPageControl.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(UXPageControl);

void UXPageControl::setNumberOfPages(int64_t pages) {
    _pages = std::max<int64_t>(0, pages);
    // Clamps the current page against the new count, so _pages must be set first: going from 5
    // pages to 3 while on index 4 moves it to 2 and reports the change.
    setCurrentPage(_current);
    while (int64_t(_dots.size()) < _pages) {
        Ref<UXView> dot = UXView::make({{0, 0}, {dotSide, dotSide}});
        dot->layer()->setCornerRadius(dotSide / 2);
        // A dot must not take the touch itself, as the control's own tracking handles taps.
        dot->setUserInteractionEnabled(false);
        addSubview(dot.get());
        _dots.push_back(dot);
    }
    while (int64_t(_dots.size()) > _pages) {
        _dots.back()->removeFromSuperview();
        _dots.pop_back();
    }
    setHidden(_hidesForSinglePage && _pages <= 1);
    setNeedsLayout();
}

void UXPageControl::setCurrentPage(int64_t page) {
    const int64_t was = _current;
    _current = std::clamp<int64_t>(page, 0, std::max<int64_t>(0, _pages - 1));
    _displayed = _current;
    setNeedsLayout();
    if (_current != was) currentPageDidChange();
}

void UXPageControl::currentPageDidChange() {
    // Answered once the accessibility runtime is linked; sent by name so a category's replacement is heard.
    static const OBSel sel = obSel("_accessibilityCurrentPageDidChange");
    if (obRespondsToSelector(this, sel)) obSend<void>(this, sel);
}

void UXPageControl::setHidesForSinglePage(bool on) {
    _hidesForSinglePage = on;
    setHidden(on && _pages <= 1);
}

void UXPageControl::updateCurrentPageDisplay() {
    _displayed = _current;
    setNeedsLayout();
}

void UXPageControl::setPageIndicatorTintColor(Ref<UXColor> c) {
    _dotTint = std::move(c);
    setNeedsLayout();
}

void UXPageControl::setCurrentPageIndicatorTintColor(Ref<UXColor> c) {
    _currentTint = std::move(c);
    setNeedsLayout();
}

GFSize UXPageControl::sizeForNumberOfPages(int64_t pages) const {
    // The last dot has no gap after it: 3 pages give 16 * 3 - 9 = 39, and no pages give width 0
    // rather than -9.
    return {pages > 0 ? dotPitch * GFFloat(pages) - (dotPitch - dotSide) : 0, height};
}

void UXPageControl::impl_layoutSubviews() {
    GFRect b = bounds();
    GFSize row = sizeForNumberOfPages(_pages);
    GFFloat x = b.origin.x + (b.size.width - row.width) / 2, y = b.origin.y + (b.size.height - dotSide) / 2;
    for (size_t i = 0; i < _dots.size(); ++i) {
        _dots[i]->setFrame({{x + dotPitch * GFFloat(i), y}, {dotSide, dotSide}});
        bool lit = int64_t(i) == _displayed;
        _dots[i]->setBackgroundColor(lit ? (_currentTint ? _currentTint : UXColor::whiteColor())
                                         : (_dotTint ? _dotTint : UXColor::colorWithWhite_alpha(1, 0.2)));
    }
}

void UXPageControl::impl_endTracking(UXTouch* touch, UXEvent* event) {
    if (!isTouchInside() || _pages == 0) return;
    GFFloat litX = _displayed < int64_t(_dots.size()) ? GFRectGetMidX(_dots[size_t(_displayed)]->frame()) : 0;
    // The comparison is strict, so a tap on the exact centre of the lit dot goes forward.
    int64_t next = _current + (touch->locationInView(this).x < litX ? -1 : 1);
    // A step past either end is dropped with no event; pages do not wrap.
    if (next < 0 || next >= _pages) return;
    // Written directly, since setCurrentPage would move the lit dot at once even when display is
    // deferred.
    _current = next;
    if (!_defers) _displayed = next;
    setNeedsLayout();
    currentPageDidChange();
    sendActionsForControlEvents(UXControlEventValueChanged, event);
}

void UXPageControl::obRegister(OBRegistry& r) {
    r.def<UXPageControl, UXControl>("UXPageControl")
        .property("numberOfPages", &UXPageControl::numberOfPages, &UXPageControl::setNumberOfPages)
        .property("currentPage", &UXPageControl::currentPage, &UXPageControl::setCurrentPage)
        .property("hidesForSinglePage", &UXPageControl::hidesForSinglePage, &UXPageControl::setHidesForSinglePage)
        .property("defersCurrentPageDisplay", &UXPageControl::defersCurrentPageDisplay,
                  &UXPageControl::setDefersCurrentPageDisplay)
        .exposed("updateCurrentPageDisplay", &UXPageControl::updateCurrentPageDisplay)
        .exposed("sizeForNumberOfPages:", &UXPageControl::sizeForNumberOfPages)
        .dispatched("layoutSubviews", &UXPageControl::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXPageControl::impl_sizeThatFits)
        .dispatched("endTrackingWithTouch:withEvent:", &UXPageControl::impl_endTracking);
}
