#pragma once
// The layout of a control container: its children are what its info's delegate
// gives (HXWControlContainerLayoutDelegate), the infos first and then the
// control layouts, each in the delegate's order; a delegate that answers none
// of the child questions gives no children. Its tag and index are its info's.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/canvas/HXWControl.h"

#include <vector>

class HXWControlContainerLayout : public HXWContainerLayout, public HXWControl {
public:
    static Ref<HXWControlContainerLayout> makeWithInfo(RVDInfo* info);

    OBObject* delegate() const;  // "delegate": the info's
    uint64_t tag() const override;
    uint64_t index() const override;
    // "wpLayoutParentForLayout:": the delegate's text-layout parent for a text child, else none.
    OBObject* wpLayoutParentForLayout(OBObject* layout);

    static void obRegister(OBRegistry&);

protected:
    HXWControlContainerLayout() = default;
    // The delegate's mixed list, when it answers one; the flag says whether it did.
    std::vector<Ref<OBObject>> delegateChildren(bool* answered) const;

private:
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    std::vector<Ref<RVDLayout>> impl_additionalLayouts();
};
