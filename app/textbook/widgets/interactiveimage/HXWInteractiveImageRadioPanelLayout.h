#pragma once
// The layout of an interactive image's transport strip: the previous and next
// arrows (31 × 31) at the strip's ends, or 14 points either side of the
// options when expanded, and the page control of the options centred between
// them; as text ("%lu of %lu") past 10 views or when the dots do not fit.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/canvas/HXWControl.h"

#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

class HXWButtonControlLayout;
class HXWInteractiveImageWidgetLayout;
class HXWPageControlLayout;

class HXWInteractiveImageRadioPanelLayout : public HXWContainerLayout, public HXWControl, public RVDLayoutGeometryProvider {
public:
    enum ChildTag : uint64_t { kPreviousButtonTag = 0, kNextButtonTag = 1, kPageControlTag = 2 };
    static constexpr double kButtonSide = 31;
    static constexpr double kOptionSpacing = 4;
    static constexpr double kTightOptionSpacing = 1;
    static constexpr double kArrowRoom = 142;
    static constexpr double kExpandedArrowGap = 14;
    static constexpr uint64_t kMostOptions = 10;

    static Ref<HXWInteractiveImageRadioPanelLayout> makeWithInfo(RVDInfo* info);  // "initWithInfo:"
    ~HXWInteractiveImageRadioPanelLayout() override;

    uint64_t tag() const override { return _tag; }
    void setTag(uint64_t tag) { _tag = tag; }
    uint64_t index() const override { return _index; }
    void setIndex(uint64_t index) { _index = index; }
    HXWPageControlLayout* pageControl() const noexcept { return _pageControl.get(); }
    HXWInteractiveImageWidgetLayout* widgetLayout() const;
    void setWidgetLayout(HXWInteractiveImageWidgetLayout* layout);
    uint64_t totalCallouts() const noexcept { return _totalCallouts; }
    double maxCalloutFrameWidth() const noexcept { return _maxCalloutFrameWidth; }
    GFSize navigationArrowSize() const noexcept { return _navigationArrowSize; }
    GFSize controlButtonSize() const noexcept { return _controlButtonSize; }
    GFRect nextButtonFrame() const noexcept { return _nextButtonFrame; }
    GFRect prevButtonFrame() const noexcept { return _prevButtonFrame; }
    GFRect pageControlFrame() const noexcept { return _pageControlFrame; }

    Ref<GFColor> primaryColor() const;  // "primaryColor": white expanded, else the widget's
    std::vector<Ref<RVDLayout>> dependentLayouts() const;  // "dependentLayouts"
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;  // "layoutGeometryForLayout:"

    static void obRegister(OBRegistry&);

private:
    HXWInteractiveImageRadioPanelLayout() = default;
    std::vector<Ref<RVDLayout>> impl_additionalLayouts();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    void placeChildren(GFSize size);

    uint64_t _tag = OBNotFound;
    uint64_t _index = OBNotFound;
    Ref<HXWPageControlLayout> _pageControl;
    Ref<HXWButtonControlLayout> _previousButton, _nextButton;
    Weak<OBObject> _widgetLayout;
    uint64_t _totalCallouts = 0;
    double _maxCalloutFrameWidth = 0;
    GFSize _navigationArrowSize{0, 0};
    GFSize _controlButtonSize{0, 0};
    GFRect _nextButtonFrame = GFRectZero;
    GFRect _prevButtonFrame = GFRectZero;
    GFRect _pageControlFrame = GFRectZero;
};
