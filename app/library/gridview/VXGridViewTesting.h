/*
 * Serves a grid from a vector of numbers and records what the grid asks and tells it. Questions
 * for the count and for cells raise counters, while selections, grabs, moves and delete requests
 * go as text into one list in the order they arrive. A move reorders the vector, but a delete
 * request leaves it alone, so a test removes items itself.
 */
#pragma once
// A grid's data source and delegate for tests and tools: items are numbers,
// each cell's title is its item, and every message it hears is written down.

#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "platform/core/OBRuntime.h"

#include <string>
#include <vector>

class TGridSource : public OBObject, public VXGridViewDataSource, public VXGridViewDelegate {
public:
    std::vector<int64_t> items;
    std::vector<std::string> calls;
    int64_t countAsks = 0;
    int64_t cellAsks = 0;
    int64_t declineFrom = -1;  // willSelect answers not-found at and above this index
    std::optional<std::string> reuseIdentifier;
    Ref<UXView> footer;  // answered at every reload
    // Runs after the selection is written down, so it may let go of the grid.
    std::function<void()> onSelect;

    // Items start equal to their indexes, so a title that differs from its index shows that
    // something has moved.
    static Ref<TGridSource> withCount(int64_t n) {
        registerClass();
        Ref<TGridSource> s = adopt(new TGridSource());
        for (int64_t i = 0; i < n; ++i) s->items.push_back(i);
        return s;
    }
    static void registerClass() {
        // The static's initializer runs once per process, so repeated calls don't define the class
        // again.
        static bool once = [] {
            OBRegistry::shared()
                .def<TGridSource, OBObject>("TGridSource")
                .adopts("VXGridViewDataSource")
                .adopts("VXGridViewDelegate")
                .exposed("numberOfCellsInGridView:", &TGridSource::numberOfCellsInGridView)
                .exposed("gridView:cellForIndex:", &TGridSource::gridView_cellForIndex)
                .exposed("gridView:willSelectItemAtIndex:", &TGridSource::gridView_willSelectItemAtIndex)
                .exposed("gridView:didSelectItemAtIndex:", &TGridSource::gridView_didSelectItemAtIndex)
                .exposed("gridView:moveCellAtIndex:toIndex:", &TGridSource::gridView_moveCellAtIndex_toIndex)
                .exposed("gridView:willGrabCell:", &TGridSource::gridView_willGrabCell)
                .exposed("gridView:shouldDeleteItemAtIndex:", &TGridSource::gridView_shouldDeleteItemAtIndex)
                .exposed("gridView:canDeleteCellAtIndex:", &TGridSource::gridView_canDeleteCellAtIndex)
                .exposed("footerViewForGridView:", &TGridSource::footerViewForGridView);
            return true;
        }();
        (void)once;
    }

    int64_t numberOfCellsInGridView(VXGridView*) override {
        ++countAsks;
        return int64_t(items.size());
    }
    VXGridViewCell* gridView_cellForIndex(VXGridView* grid, int64_t index) override {
        ++cellAsks;
        VXGridViewCell* cell = grid->dequeueReusableCellWithIdentifier(reuseIdentifier);
        if (!cell) {
            Ref<VXGridViewCell> made = VXGridViewCell::make({{0, 0}, grid->cellSize()});
            made->setReuseIdentifier(reuseIdentifier);
            // The grid holds the new cell as a subview once `made` goes out of scope; without that
            // the returned pointer would dangle.
            grid->addSubview(made.get());
            cell = made.get();
        }
        const bool known = index >= 0 && index < int64_t(items.size());
        // An index outside the items gets "?" instead of a read past the vector.
        cell->setTitle(known ? std::to_string(items[size_t(index)]) : std::string("?"));
        return cell;
    }
    // A negative declineFrom declines nothing.
    int64_t gridView_willSelectItemAtIndex(VXGridView*, int64_t index) override {
        return declineFrom >= 0 && index >= declineFrom ? VXGridView::kNotFound : index;
    }
    void gridView_didSelectItemAtIndex(VXGridView*, int64_t index) override {
        calls.push_back("select " + std::to_string(index));
        if (onSelect) onSelect();
    }
    // The target index counts after the removal: moving 2 to 5 turns 0 1 2 3 4 5 6 into 0 1 3 4 5
    // 2 6. A target past the end of the shortened vector is cut to its end, which appends.
    void gridView_moveCellAtIndex_toIndex(VXGridView*, int64_t from, int64_t to) override {
        calls.push_back("move " + std::to_string(from) + " " + std::to_string(to));
        const int64_t item = items[size_t(from)];
        items.erase(items.begin() + from);
        items.insert(items.begin() + std::min<int64_t>(to, int64_t(items.size())), item);
    }
    void gridView_willGrabCell(VXGridView* grid, VXGridViewCell* cell) override {
        calls.push_back("grab " + std::to_string(grid->indexForCell(cell)));
    }
    void gridView_shouldDeleteItemAtIndex(VXGridView*, uint64_t index) override { calls.push_back("delete " + std::to_string(index)); }
    bool gridView_canDeleteCellAtIndex(VXGridView*, int64_t) override { return true; }
    UXView* footerViewForGridView(VXGridView*) override { return footer.get(); }
};
