#pragma once
// The layout of one target point of a drag-and-drop question: a frame of no
// size on the point, which its question layout gives it.

#include "platform/core/OBRange.h"
#include "app/textbook/widgets/HXWContainerLayout.h"

class HXWReviewDragTargetLayout : public HXWContainerLayout {
public:
    // "initWithIndex:"; "init" is the not-found index.
    static Ref<HXWReviewDragTargetLayout> makeWithIndex(uint64_t index);
    ~HXWReviewDragTargetLayout() override;

    uint64_t index() const noexcept { return _index; }
    // "distanceSquaredToPoint:": from the point to the centre of the layout's frame; infinite before it has one.
    double distanceSquaredToPoint(GFPoint point) const;

    static void obRegister(OBRegistry&);

private:
    HXWReviewDragTargetLayout() = default;
    OBClass* impl_repClassOverride();
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout() { return {}; }

    uint64_t _index = OBNotFound;
};
