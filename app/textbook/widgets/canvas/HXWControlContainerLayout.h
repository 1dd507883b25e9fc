#pragma once
// The layout of a control container: its children are what its info's delegate
// gives (HXWControlContainerLayoutDelegate), the infos first and then the
// control layouts, each in the delegate's order; a delegate that answers none
// of the child questions gives no children. Its tag and index are its info's.
// A delegate that places layouts (a widget's layout placing the controls in its
// sub-canvases) places this container's children too.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/canvas/HXWControl.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <vector>

class HXWControlContainerLayout : public HXWContainerLayout, public HXWControl, public RVDLayoutGeometryProvider {
public:
    static Ref<HXWControlContainerLayout> makeWithInfo(RVDInfo* info);

    OBObject* delegate() const;  // "delegate": the info's
    uint64_t tag() const override;
    uint64_t index() const override;
    // "wpLayoutParentForLayout:": the delegate's text-layout parent for a text child, else none.
    OBObject* wpLayoutParentForLayout(OBObject* layout);
    // "layoutGeometryForLayout:": the delegate's, when it places layouts; none otherwise.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

protected:
    HXWControlContainerLayout() = default;
    // The delegate's mixed list, when it answers one; the flag says whether it did.
    std::vector<Ref<OBObject>> delegateChildren(bool* answered) const;

private:
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    std::vector<Ref<RVDLayout>> impl_additionalLayouts();
};
