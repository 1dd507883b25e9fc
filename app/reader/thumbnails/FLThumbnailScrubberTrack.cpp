/*
 * Builds and places the row of cells. A change of count adds or drops cells at the end and, like a
 * change of segment size, only marks the track for layout; the frames are set later, in
 * layoutSubviews. Outside a call the stored count equals the number of cells, and both the fitting
 * size and the layout rely on that.
 */
#include "app/reader/thumbnails/FLThumbnailScrubberTrack.h"

#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(FLThumbnailScrubberTrack);

void FLThumbnailScrubberTrack::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<FLScrubberTrack>(), OB_SEL("initWithFrame:"), frame);
    // A cell class chosen before this call is kept; the plain cell is only the default.
    if (!_cellClass) _cellClass = obClassOf<FLThumbnailScrubberCell>();
}

void FLThumbnailScrubberTrack::setSegmentCount(int64_t count) {
    // A negative count is taken as 0 and empties the strip.
    count = std::max<int64_t>(0, count);
    if (count == _segmentCount && int64_t(_cells.size()) == count) return;
    _segmentCount = count;
    while (int64_t(_cells.size()) > count) {
        _cells.back()->removeFromSuperview();
        _cells.pop_back();
    }
    while (int64_t(_cells.size()) < count) {
        const GFRect frame{{0, 0}, _segmentSize};
        // A missing cell class, or one whose instance is not a thumbnail cell, falls back to the
        // plain cell below, so the row has no null entries.
        Ref<FLThumbnailScrubberCell> cell = _cellClass ? obCast<FLThumbnailScrubberCell>(_cellClass->makeInstance()) : nullptr;
        if (cell) cell->initWithFrame(frame);
        else cell = FLThumbnailScrubberCell::make(frame);
        // A cell takes the stroke colour as it is made; setting another on the track later reaches
        // only cells made after that.
        cell->setStrokeColor(_segmentStrokeColor);
        addSubview(cell.get());
        _cells.push_back(std::move(cell));
    }
    setNeedsLayout();
}

void FLThumbnailScrubberTrack::removeAllCells() {
    for (const Ref<FLThumbnailScrubberCell>& cell : _cells) cell->removeFromSuperview();
    _cells.clear();
    // The count must drop with the cells, so that asking for the same count again builds the row
    // anew.
    _segmentCount = 0;
    setNeedsLayout();
}

void FLThumbnailScrubberTrack::setSegmentSize(GFSize size) {
    if (size == _segmentSize) return;
    _segmentSize = size;
    setNeedsLayout();
}

FLThumbnailScrubberCell* FLThumbnailScrubberTrack::cellAtIndex(int64_t index) const {
    if (index < 0 || index >= int64_t(_cells.size())) return nullptr;
    return _cells[size_t(index)].get();
}

GFSize FLThumbnailScrubberTrack::impl_sizeThatFits(GFSize) {
    // There is one gap fewer than cells: 20 cells 18 wide take 20 × 20 − 2 = 398 points. With no
    // cells the sum would be −2, hence the floor of 0.
    return {std::max<GFFloat>(0, GFFloat(_segmentCount) * (_segmentSize.width + cellGap) - cellGap), _segmentSize.height};
}

void FLThumbnailScrubberTrack::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<FLScrubberTrack>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    const GFFloat pitch = _segmentSize.width + cellGap;
    // The trailing gap counts here: 20 cells 18 wide in 398 points give (398 − 400) / 2 = −1, and
    // the floor puts the first cell at 0. A row too wide for the bounds also starts at 0 and runs
    // over on the right.
    const GFFloat x0 = std::max<GFFloat>(0, FLRound((b.size.width - GFFloat(_segmentCount) * pitch) / 2));
    const GFFloat y = FLRound((b.size.height - _segmentSize.height) / 2);
    for (size_t i = 0; i < _cells.size(); ++i) _cells[i]->setFrame({{x0 + GFFloat(i) * pitch, y}, _segmentSize});
}

void FLThumbnailScrubberTrack::obRegister(OBRegistry& r) {
    using C = FLThumbnailScrubberTrack;
    r.def<C, FLScrubberTrack>("FLThumbnailScrubberTrack")
        .ivar("_segmentCount", &C::_segmentCount)
        .ivar("_segmentSize", &C::_segmentSize)
        .ivar("_segmentStrokeColor", &C::_segmentStrokeColor)
        .property("segmentCount", &C::segmentCount, &C::setSegmentCount)
        .property("segmentSize", &C::segmentSize, &C::setSegmentSize)
        .property("segmentStrokeColor", &C::segmentStrokeColor, &C::setSegmentStrokeColor)
        .exposed("cellAtIndex:", &C::cellAtIndex)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("sizeThatFits:", &C::impl_sizeThatFits)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
