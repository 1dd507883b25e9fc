#pragma once
// A cell of the page grids: one page thumbnail with a soft shadow that
// follows the page (not the cell) and, on a bookmarked page, the bookmark
// ribbon hanging over the page's top edge.

#include "app/library/gridview/VXGridViewCell.h"
#include "app/reader/thumbnails/FLPageThumbnailView.h"

class FLThumbnailDirectoryCell : public VXGridViewCell {
public:
    FLThumbnailDirectoryCell() = default;
    static Ref<FLThumbnailDirectoryCell> make(GFRect frame = GFRectZero) { return makeWithFrame<FLThumbnailDirectoryCell>(frame); }

    // Made on first use, in the content view.
    FLPageThumbnailView* pageView();
    bool hasRibbon() const noexcept { return _hasRibbon; }
    void setHasRibbon(bool hasRibbon);
    // The ribbon "fl_tb_icon_bookmark-P", once a ribbon was first needed.
    UXImageView* ribbonView() const noexcept { return _ribbonView.get(); }
    // How far the ribbon rises over the page's top: less on a high-resolution screen, so it keeps one pixel line.
    static GFFloat ribbonRise();

    static void obRegister(OBRegistry&);

protected:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void impl_prepareForReuse();
    GFRect impl_contentRectForBounds(GFRect bounds);

private:
    void layoutRibbon(GFRect page);

    Ref<FLPageThumbnailView> _pageView;
    Ref<UXImageView> _ribbonView;
    bool _hasRibbon = false;
};
