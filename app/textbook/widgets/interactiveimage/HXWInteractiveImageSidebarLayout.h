#pragma once
// The common description sidebar of an interactive image: the selected
// callout's title and description in a stack of their own. On the page it
// spans the stage's height at its left edge, or sits just off it (x = -width)
// with no callout or when hidden; expanded it is a box as tall as its text at
// (17, 94). During an animated change the old callout keeps its stack until
// clearPreviousCallout, so its text fades while the new one grows.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWStackedControlContainerLayoutDelegate.h"

#include <utility>
#include <vector>

class HXWInteractiveImageCalloutInfo;
class HXWInteractiveImageSidebarLayoutDelegate;
class HXWStackedControlContainer;

class HXWInteractiveImageSidebarLayout : public HXWContainerLayout, public HXWStackedControlContainerLayoutDelegate {
public:
    static constexpr GFPoint kExpandedOrigin{17, 94};

    static Ref<HXWInteractiveImageSidebarLayout> makeWithDelegate(HXWInteractiveImageSidebarLayoutDelegate* delegate);  // "initWithDelegate:"
    ~HXWInteractiveImageSidebarLayout() override;

    HXWInteractiveImageSidebarLayoutDelegate* delegate() const noexcept { return _delegate; }
    void setDelegate(HXWInteractiveImageSidebarLayoutDelegate* delegate) { _delegate = delegate; }
    HXWInteractiveImageCalloutInfo* currentCallout() const noexcept { return _currentCallout.get(); }
    void setCurrentCallout(HXWInteractiveImageCalloutInfo* callout);    // "setCurrentCallout:"
    HXWInteractiveImageCalloutInfo* previousCallout() const noexcept { return _previousCallout.get(); }
    void setPreviousCallout(HXWInteractiveImageCalloutInfo* callout);   // "setPreviousCallout:"
    bool hidden() const noexcept { return _hidden; }
    void setHidden(bool hidden);                                        // "setHidden:"
    void updateCallout(HXWInteractiveImageCalloutInfo* callout);        // "updateCallout:"
    void clearPreviousCallout();                                        // "clearPreviousCallout"
    RVDLayout* layoutForCallout(HXWInteractiveImageCalloutInfo* callout) const;  // "layoutForCallout:"
    HXWStackedControlContainer* containerForCallout(const HXWInteractiveImageCalloutInfo* callout) const;

    // The stacks' questions.
    std::vector<Ref<OBObject>> controlContainerChildrenForLayout(OBObject* stack) override;
    GFFloat stackedControlContainerWidth(OBObject* stack) override;
    GFEdgeInsets stackedControlContainerInsets(OBObject* stack) override;
    GFFloat stackedControlContainer_verticalPaddingAfter(OBObject* stack, RVDLayout* child) override;

    static void obRegister(OBRegistry&);

private:
    HXWInteractiveImageSidebarLayout() = default;
    HXWInteractiveImageCalloutInfo* calloutOfStack(OBObject* stack) const;
    void refreshContainers();
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    std::vector<Ref<RVDLayout>> impl_additionalDependenciesForChildLayout(RVDLayout*);
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    OBClass* impl_repClassOverride();

    // One stack per callout on show, by identity: the current's and the previous's only.
    std::vector<std::pair<Ref<HXWInteractiveImageCalloutInfo>, Ref<HXWStackedControlContainer>>> _calloutToStackedControlContainerMap;
    bool _hidden = false;
    Ref<HXWInteractiveImageCalloutInfo> _currentCallout;
    Ref<HXWInteractiveImageCalloutInfo> _previousCallout;
    HXWInteractiveImageSidebarLayoutDelegate* _delegate = nullptr;  // the widget's layout, which owns this one
};
