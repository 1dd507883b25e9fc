/*
 * Builds a table in a given style and, when asked to, turns hits on the table itself or on its
 * backdrop into misses, so that those touches can reach the views behind.
 */
#include "app/textbook/widgets/reps/RVWTableView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"

OB_REGISTERS(RVWTableView);

Ref<RVWTableView> RVWTableView::makeWithFrame_style(GFRect frame, UXTableViewStyle style) {
    Ref<RVWTableView> table = adopt(new RVWTableView());
    // The style goes in before initWithFrame, so that initialisation already runs with it.
    table->setStyleBeforeInit(style);
    table->initWithFrame(frame);
    return table;
}

UXView* RVWTableView::impl_hitTest(GFPoint point, UXEvent* event) {
    UXView* hit = obSendSuper<UXView*>(this, obClassOf<UXTableView>(), OB_SEL("hitTest:withEvent:"), point, event);
    if (!mIgnoresEventsOutsideCells || !hit) return hit;
    // The table itself is the answer where no subview takes the point, such as below the last row.
    if (hit == this) return nullptr;
    // The table's own backdrop (a first subview as large as the table) is no cell either.
    const bool backdrop = !subviews().empty() && subviews().front().get() == hit && hit->frame() == bounds();
    // What remains is a cell or some other subview, and that keeps the touch.
    return backdrop ? nullptr : hit;
}

void RVWTableView::obRegister(OBRegistry& r) {
    using C = RVWTableView;
    r.def<C, UXTableView>("RVWTableView")
        .factory([] { return Ref<OBObject>(C::makeWithFrame_style(GFRectZero, UXTableViewStylePlain)); })
        .ivar("mIgnoresEventsOutsideCells", &C::mIgnoresEventsOutsideCells)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest)
        .property("ignoresEventsOutsideCells", &C::ignoresEventsOutsideCells, &C::setIgnoresEventsOutsideCells);
}
