#pragma once
// The thumbnail scrubber's strip: a row of equal cells, two points apart,
// centred in its bounds. The cells are its subviews in index order from the
// left; a change of count removes the surplus from the end or adds cells of
// the cell class there.

#include "app/reader/shell/controls/FLScrubberTrack.h"
#include "app/reader/thumbnails/FLThumbnailScrubberCell.h"

class OBClass;

class FLThumbnailScrubberTrack : public FLScrubberTrack {
public:
    static constexpr GFFloat cellGap = 2;

    FLThumbnailScrubberTrack() = default;
    static Ref<FLThumbnailScrubberTrack> make(GFRect frame = GFRectZero) { return makeWithFrame<FLThumbnailScrubberTrack>(frame); }

    int64_t segmentCount() const noexcept { return _segmentCount; }
    void setSegmentCount(int64_t count);
    // FLThumbnailScrubberCell or a subclass; cells made from now on take it.
    const OBClass* cellClass() const noexcept { return _cellClass; }
    void setCellClass(const OBClass* cls) { _cellClass = cls; }
    GFSize segmentSize() const noexcept { return _segmentSize; }
    void setSegmentSize(GFSize size);
    UXColor* segmentStrokeColor() const noexcept { return _segmentStrokeColor.get(); }
    void setSegmentStrokeColor(Ref<UXColor> color) { _segmentStrokeColor = std::move(color); }
    // None beyond the end.
    FLThumbnailScrubberCell* cellAtIndex(int64_t index) const;
    // Drops every cell, so the next count makes them afresh (of the cell class, at the segment size).
    void removeAllCells();

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    GFSize impl_sizeThatFits(GFSize size);
    void impl_layoutSubviews();

    int64_t _segmentCount = 0;
    const OBClass* _cellClass = nullptr;
    GFSize _segmentSize{};
    Ref<UXColor> _segmentStrokeColor;
    std::vector<Ref<FLThumbnailScrubberCell>> _cells;
};
