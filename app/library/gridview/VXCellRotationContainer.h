#pragma once
// One slot of the grid while the device turns: it holds the cell that was in
// the slot before and the one that is in it after, moves to the slot's new
// place and crossfades from the one to the other.

#include "platform/ui/UXView.h"

class VXGridViewCell;

class VXCellRotationContainer : public UXView {
public:
    static Ref<VXCellRotationContainer> make(GFRect frame) { return makeWithFrame<VXCellRotationContainer>(frame); }
    VXCellRotationContainer() = default;
    ~VXCellRotationContainer() override;

    VXGridViewCell* startCell() const noexcept { return _startCell.get(); }
    void setStartCell(Ref<VXGridViewCell> cell) { place(_startCell, std::move(cell)); }
    VXGridViewCell* endCell() const noexcept { return _endCell.get(); }
    void setEndCell(Ref<VXGridViewCell> cell) { place(_endCell, std::move(cell)); }
    void setOrigin(GFPoint origin);
    // Both cells' layers rasterised and frozen, the start cell shown and the end cell clear.
    void prepareToCrossfade();
    // The start cell fades out and the end cell in; without an end cell in half the time.
    void crossfadeWithDuration(double duration);
    void didFinishRotation();

    static void obRegister(OBRegistry&);

private:
    void place(Ref<VXGridViewCell>& slot, Ref<VXGridViewCell> cell);

    Ref<VXGridViewCell> _endCell;
    Ref<VXGridViewCell> _startCell;
};
