#pragma once
// The rep of a page control: up to 10 pages a row of dots (the delegate's
// layers for normal and current, cached), beyond that or when forced the text
// "3 of 11"; drawn beside the rep in the scaled canvas, centred in the control.
// An immediate press steps a page towards the side of the current dot tapped
// (round the ends with wrapEnabled), or with pageDirectlyToIndex jumps to the
// dot touched; the delegate hears each change. Text mode takes no taps, and no
// taps while the host turns interaction off. Main thread only.

#include "app/textbook/widgets/canvas/HXWControlRep.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

#include <cstdint>
#include <map>
#include <vector>

class GFColor;
class HXWLabelLayer;
class HXWPageControlLayout;
class HXWPageIndicator;

class HXWPageControlRep : public HXWControlRep, public RVDGestureTarget {
public:
    static constexpr uint64_t kMostDots = 10;
    static constexpr GFFloat kTextSize = 14;

    // "dotLayerUsingColor:diameter:": a round dot without implicit animations.
    static Ref<UXLayer> dotLayerUsingColor_diameter(GFColor* color, GFFloat diameter);

    OBObject* delegate() const { return _delegate.lock().get(); }                    // "delegate"
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }  // "setDelegate:"
    bool pageDirectlyToIndex() const noexcept { return _pageDirectlyToIndex; }      // "pageDirectlyToIndex"
    void setPageDirectlyToIndex(bool on) { _pageDirectlyToIndex = on; }
    uint64_t highlightedPageIndex() const noexcept { return _highlightedPageIndex; }  // "highlightedPageIndex"
    void setHighlightedPageIndex(uint64_t index);
    const std::vector<Ref<HXWPageIndicator>>& indicators() const noexcept { return _indicators; }  // "indicators"
    uint64_t currentPage() const noexcept { return _currentPage; }             // "currentPage": the page shown
    HXWLabelLayer* textIndicator() const noexcept { return _textIndicator.get(); }  // "textIndicator"

    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;

    static void obRegister(OBRegistry&);

private:
    HXWPageControlRep() = default;
    HXWPageControlLayout* pageLayout() const;
    bool textMode() const;
    // "p_layerForState:pageIndex:"
    UXLayer* layerForState_pageIndex(int64_t state, uint64_t page);
    void showDots(uint64_t pages, uint64_t current);
    void showText(uint64_t pages, uint64_t current);
    void placeDots(std::vector<Ref<UXLayer>>* layers);
    uint64_t nearestIndicator(GFPoint layerPoint) const;
    void changeToPageAtIndex(uint64_t page);  // "p_changeToPageAtIndex:"
    uint64_t tapTarget(RVDGesture* gesture) const;
    bool interactionEnabled();
    void impl_updateFromLayout();
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);

    bool _pageDirectlyToIndex = false;
    Weak<OBObject> _delegate;
    uint64_t _highlightedPageIndex = OBNotFound;
    std::vector<Ref<HXWPageIndicator>> _indicators;
    uint64_t _currentPage = OBNotFound;
    Ref<HXWLabelLayer> _textIndicator;
    // By page, then by state.
    std::map<uint64_t, std::map<int64_t, Ref<UXLayer>>> _cachedLayers;
};
