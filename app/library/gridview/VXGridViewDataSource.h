#pragma once
// What a grid view asks of its data source: both messages are required.

#include <cstdint>

class VXGridView;
class VXGridViewCell;

class VXGridViewDataSource {
public:
    virtual ~VXGridViewDataSource() = default;
    // "numberOfCellsInGridView:", at every reload.
    virtual int64_t numberOfCellsInGridView(VXGridView* gridView) = 0;
    // "gridView:cellForIndex:": a cell for the index, usually dequeued and filled in.
    virtual VXGridViewCell* gridView_cellForIndex(VXGridView* gridView, int64_t index) = 0;
};
