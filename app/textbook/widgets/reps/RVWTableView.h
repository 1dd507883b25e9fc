#pragma once
// A table view that can let touches through outside its cells: below the last
// row, a tap reaches the views behind the table.

#include "platform/ui/UXTableView.h"

class OBRegistry;
class UXEvent;

class RVWTableView : public UXTableView {
public:
    static Ref<RVWTableView> makeWithFrame_style(GFRect frame, UXTableViewStyle style);

    bool ignoresEventsOutsideCells() const noexcept { return mIgnoresEventsOutsideCells; }
    void setIgnoresEventsOutsideCells(bool ignores) { mIgnoresEventsOutsideCells = ignores; }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    RVWTableView() = default;
    UXView* impl_hitTest(GFPoint point, UXEvent* event);

private:
    bool mIgnoresEventsOutsideCells = false;
};
