#pragma once
// One placard of an interactive image: the callout's title and description
// stacked in a control container as wide as the authored box (times the font
// scale, at least 1), its title-only box centred on the callout's anchor on the
// overlay canvas; selected, it opens downwards to show the description and its
// title stays where it was. A callout without a title shows nothing.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWStackedControlContainerLayoutDelegate.h"

class HXWInteractiveImageCalloutInfo;
class HXWInteractiveImageCalloutLayoutDelegate;
class HXWInteractiveImageCalloutStyleProvider;
class HXWStackedControlContainer;
class HXWStackedControlContainerLayout;

class HXWInteractiveImageCalloutLayout : public HXWContainerLayout, public HXWStackedControlContainerLayoutDelegate {
public:
    static Ref<HXWInteractiveImageCalloutLayout> makeWithInfo(RVDInfo* info);  // "initWithInfo:"
    ~HXWInteractiveImageCalloutLayout() override;

    HXWInteractiveImageCalloutInfo* calloutInfo() const noexcept { return _calloutInfo.get(); }
    void setCalloutInfo(HXWInteractiveImageCalloutInfo* info);
    HXWInteractiveImageCalloutLayoutDelegate* delegate() const noexcept { return _delegate; }
    void setDelegate(HXWInteractiveImageCalloutLayoutDelegate* delegate) { _delegate = delegate; }
    HXWStackedControlContainer* stackedControlContainer() const noexcept { return _stackedControlContainer.get(); }
    HXWStackedControlContainerLayout* sccLayout() const;  // "sccLayout"

    bool titleOnly() const noexcept { return _titleOnly; }
    void setTitleOnly(bool titleOnly);     // "setTitleOnly:"
    bool selected() const noexcept { return _selected; }
    void setSelected(bool selected);       // "setSelected:"
    bool highlighted() const noexcept { return _highlighted; }
    void setHighlighted(bool highlighted); // "setHighlighted:"
    double marginInset() const noexcept { return _marginInset; }
    void setMarginInset(double inset) { _marginInset = inset; }
    bool hasTitle() const;        // "hasTitle"
    bool hasDescription() const;  // "hasDescription"
    void invalidateTitleStyle();  // "invalidateTitleStyle"
    // "groupFrameWithViewScale:": the authored box's size centred on the anchor times the scale.
    GFRect groupFrameWithViewScale(double scale) const;
    GFRect backgroundRect() const noexcept { return _backgroundRect; }                    // "backgroundRect"
    GFRect backgroundRectTitleOnly() const noexcept { return _backgroundRectTitleOnly; }  // "backgroundRectTitleOnly"

    // The stack's questions.
    std::vector<Ref<OBObject>> controlContainerChildrenForLayout(OBObject* stack) override;
    GFFloat stackedControlContainerWidth(OBObject* stack) override;
    GFEdgeInsets stackedControlContainerInsets(OBObject* stack) override;
    GFFloat stackedControlContainer_verticalPaddingAfter(OBObject* stack, RVDLayout* child) override;
    GFFloat stackedControlContainer_verticalSpacingBefore(OBObject* stack, RVDLayout* child) override;
    Ref<OBObject> stackedControlContainer_styleProviderForLayout(OBObject* stack, RVDLayout* child) override;
    HXWInteractiveImageCalloutStyleProvider* styleProvider() const noexcept { return _styleProvider.get(); }

    static void obRegister(OBRegistry&);

private:
    HXWInteractiveImageCalloutLayout() = default;
    double fontScale() const;
    RVDLayout* titleLayout() const;
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    std::vector<Ref<RVDLayout>> impl_additionalDependenciesForChildLayout(RVDLayout*);
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    OBClass* impl_repClassOverride();
    void invalidateSizes();

    bool _titleOnly = false;
    bool _selected = false;
    bool _highlighted = false;
    Ref<HXWInteractiveImageCalloutInfo> _calloutInfo;
    HXWInteractiveImageCalloutLayoutDelegate* _delegate = nullptr;  // the widget's layout, which owns this one
    Ref<HXWStackedControlContainer> _stackedControlContainer;
    double _marginInset = 0;
    Ref<HXWInteractiveImageCalloutStyleProvider> _styleProvider;  // made on first need, for a title-only placard
    GFRect _backgroundRect = GFRectZero;
    GFRect _backgroundRectTitleOnly = GFRectZero;
};
