#pragma once
// What a grid view tells and asks its delegate, which is also its scroll
// view's delegate. Every message is optional: the grid view records at
// setDelegate: which ones the delegate answers and sends only those.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXScrollViewDelegate.h"

#include <cstdint>

class UXView;
class VXGridView;
class VXGridViewCell;

class VXGridViewDelegate : public UXScrollViewDelegate {
public:
    // "gridView:willDisplayCell:forItemAtIndex:" (recorded, never sent)
    virtual void gridView_willDisplayCell_forItemAtIndex(VXGridView*, VXGridViewCell*, int64_t) {}
    // "gridView:willSelectItemAtIndex:": another index, or the not-found index to decline.
    virtual int64_t gridView_willSelectItemAtIndex(VXGridView*, int64_t index) { return index; }
    // "gridView:didSelectItemAtIndex:"
    virtual void gridView_didSelectItemAtIndex(VXGridView*, int64_t) {}
    // "gridView:updateSelectedCell:": replaces the grid view's own highlighting of a tapped cell.
    virtual void gridView_updateSelectedCell(VXGridView*, VXGridViewCell*) {}
    // "gridView:canDeleteCellAtIndex:"
    virtual bool gridView_canDeleteCellAtIndex(VXGridView*, int64_t) { return false; }
    // "gridView:canMoveCellAtIndex:"
    virtual bool gridView_canMoveCellAtIndex(VXGridView*, int64_t) { return true; }
    // "gridView:moveCellAtIndex:toIndex:": a dragged cell was dropped at another index.
    virtual void gridView_moveCellAtIndex_toIndex(VXGridView*, int64_t, int64_t) {}
    // "gridView:willGrabCell:"
    virtual void gridView_willGrabCell(VXGridView*, VXGridViewCell*) {}
    // "gridView:shouldDeleteItemAtIndex:": a cell's close box was tapped.
    virtual void gridView_shouldDeleteItemAtIndex(VXGridView*, uint64_t) {}
    // "footerViewForGridView:", at every reload.
    virtual UXView* footerViewForGridView(VXGridView*) { return nullptr; }
    // "gridView:numberOfColumnsForSize:": replaces the grid view's own column rule.
    virtual int64_t gridView_numberOfColumnsForSize(VXGridView*, GFSize) { return 1; }
};
