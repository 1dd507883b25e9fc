#pragma once
// The kit's table: a table view with a quick scroller at its right edge, shown
// only when the table has at least a set number of rows (never by default), is
// not editing and shows no section index.

#include "platform/ui/UXTableView.h"

#include <limits>

class VXQuickScroller;

class VXTableView : public UXTableView {
public:
    static Ref<VXTableView> makeWithFrame_style(GFRect frame, UXTableViewStyle style);
    VXTableView() = default;

    void initCommon();
    VXQuickScroller* quickScroller();
    VXQuickScroller* quickScrollerIfMade() const noexcept { return _quickScroller.get(); }
    int64_t quickScrollerMinimumDisplayRowCount() const noexcept { return _quickScrollerMinimumDisplayRowCount; }
    void setQuickScrollerMinimumDisplayRowCount(int64_t rows) { _quickScrollerMinimumDisplayRowCount = rows; }
    // Scrolls to the sender's value (0 … 1, clamped) of the scrollable height; never above the top.
    void quickScroll(OBObject* sender);
    void updateQuickScroller();
    int64_t totalRowCount();
    void reloadData();

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void impl_setEditing(bool editing, bool animated);
    void impl_setContentOffset(GFPoint offset);
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
    void keepQuickScrollerOnTop();

    Ref<VXQuickScroller> _quickScroller;
    int64_t _quickScrollerMinimumDisplayRowCount = std::numeric_limits<int64_t>::max();
};
