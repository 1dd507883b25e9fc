#pragma once
// The layout of a control a widget's layout makes itself, with no info: its
// geometry comes from its parent as geometry provider (a stacked container
// places its children). It starts invalid; `invalidateControl` invalidates it
// once however often it is called before the next validation. Subclasses name
// their rep through repClassOverride.

#include "app/textbook/widgets/canvas/HXWControl.h"

#include "platform/frameworks/rvreading/layout/RVDLayout.h"

class HXWControlLayout : public RVDLayout, public HXWControl {
public:
    // "initWithTag:index:", "initWithTag:" (index OBNotFound), "init" (both OBNotFound).
    static Ref<HXWControlLayout> makeWithTag_index(uint64_t tag, uint64_t index);
    static Ref<HXWControlLayout> makeWithTag(uint64_t tag);
    static Ref<HXWControlLayout> make();

    uint64_t tag() const override { return _tag; }
    uint64_t index() const override { return _index; }
    bool invalidControlFlag() const noexcept { return _invalidControl; }  // "invalidControlFlag"
    void invalidateControl();                                              // "invalidateControl"

    static void obRegister(OBRegistry&);

protected:
    HXWControlLayout() = default;
    // For subclasses made by their own makers.
    void setTag_index(uint64_t tag, uint64_t index);

private:
    void impl_initWithInfo(RVDInfo*);
    void impl_validate();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry();

    uint64_t _tag = OBNotFound;
    uint64_t _index = OBNotFound;
    bool _invalidControl = true;
};
