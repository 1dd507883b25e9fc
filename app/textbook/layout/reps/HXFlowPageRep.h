#pragma once
// The rep of a flow page: a page rep without a page background whose child
// reps are only those of the chunks and drawables in sight, so a long chapter
// costs reps for one screen. When the canvas scrolls it asks for its reps again
// once what is in sight changed, and tells its page layout, which lays out a
// chunk coming into view. Margin notes go left when the page's right edge is
// covered.

#include "app/textbook/layout/reps/HXPageRep.h"

#include <vector>

class HXFlowPageLayout;
class OBRegistry;

class HXFlowPageRep : public HXPageRep {
public:
    static Ref<HXFlowPageRep> make();

    HXFlowPageLayout* flowPageLayout() const;
    void canvasDidScrollInFlowMode();
    // The child reps become those of the layouts in sight (the canvas's own, else new ones), each updated in turn.
    void updateChildrenFromLayout();
    // The page layout's children whose frame in root meets the rect, in child order.
    std::vector<Ref<RVDAbstractLayout>> p_desiredVisibleLayoutsForRect(GFRect rect) const;
    // The canvas's question: the layouts that get child reps (those in the canvas controller's sight).
    std::vector<Ref<RVDAbstractLayout>> layoutsForChildReps() const;
    int32_t marginNoteSideForPageRelativeRect(GFRect rect);

    static void obRegister(OBRegistry&);

private:
    HXFlowPageRep() = default;
    bool impl_drawsPageBackground() { return false; }
    OBObject* canvasController() const;
};
