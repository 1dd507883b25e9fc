#pragma once
// The page grids' cell for books read in spreads: one spread thumbnail, laid
// out around the page that is there when the other is empty (the first page
// stands alone as a right-hand page).

#include "app/reader/thumbnails/FLSpreadThumbnailView.h"
#include "app/reader/thumbnails/FLThumbnailDirectoryCell.h"

class FLSpreadThumbnailDirectoryCell : public FLThumbnailDirectoryCell {
public:
    FLSpreadThumbnailDirectoryCell() = default;
    static Ref<FLSpreadThumbnailDirectoryCell> make(GFRect frame = GFRectZero) {
        return makeWithFrame<FLSpreadThumbnailDirectoryCell>(frame);
    }

    // Made on first use, in the cell.
    FLSpreadThumbnailView* spreadView();

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    void impl_prepareForReuse();
    GFRect impl_contentRectForBounds(GFRect bounds);

    Ref<FLSpreadThumbnailView> _spreadView;
};
