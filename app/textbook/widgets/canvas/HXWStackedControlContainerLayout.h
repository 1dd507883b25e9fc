#pragma once
// Places a stacked control container's children from the top, as its delegate
// says: each below the previous by the larger of the two paddings between them
// plus the spacings, aligned left, right or centred between the insets. Text
// storages among the children get text layouts of their own, measured at the
// stack's inner width and cut to the delegate's line count. One child may take
// the height the others leave.

#include "app/textbook/widgets/canvas/HXWControlContainerLayout.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <utility>
#include <vector>

class HXWStackedControlContainerLayoutDelegate;
class RVWPLayout;
class RVWPStorage;

class HXWStackedControlContainerLayout : public HXWControlContainerLayout {
public:
    static Ref<HXWStackedControlContainerLayout> makeWithInfo(RVDInfo* info);
    ~HXWStackedControlContainerLayout() override;

    HXWStackedControlContainerLayoutDelegate* stackDelegate() const;
    // "placeChildren": places the children now and answers the stack's height (insets included): the
    // anchored layout sizes itself by it before the stack is validated.
    GFFloat placeChildren();
    // Where the child was placed, in the stack's coordinates; the null rect for none.
    GFRect frameForChild(const RVDLayout* child) const;
    // The text layout made for a storage among the children, if any.
    RVWPLayout* textLayoutForStorage(const RVWPStorage* storage) const;

    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;  // "layoutGeometryForLayout:"
    static void obRegister(OBRegistry&);

private:
    HXWStackedControlContainerLayout() = default;
    std::vector<Ref<OBObject>> impl_childrenForLayout();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();
    GFSize childSize(HXWStackedControlContainerLayoutDelegate* d, RVDLayout* child, GFFloat innerWidth);
    GFFloat textWidth(HXWStackedControlContainerLayoutDelegate* d, RVDLayout* child, GFFloat innerWidth);

    std::vector<std::pair<Ref<RVWPStorage>, Ref<RVWPLayout>>> _textLayouts;
    std::vector<std::pair<const RVDLayout*, GFRect>> _frames;
};
