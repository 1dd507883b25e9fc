/*
 * Holds up to two cells, the start and the end one, as subviews at its own origin and fades
 * between them by alpha. The expected order is cells set, prepareToCrossfade for the starting
 * alphas and frozen layers, crossfadeWithDuration, then didFinishRotation to thaw the layers. The
 * container keeps a reference to both cells and takes them out of the view tree when it is
 * destroyed.
 */
#include "app/library/gridview/VXCellRotationContainer.h"

#include "app/library/gridview/VXGridViewCell.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(VXCellRotationContainer);

namespace {
// The two layer attributes that keep a layer's rendered image while it animates.
void freeze(UXLayer* layer, bool on, GFFloat scale) {
    layer->setShouldRasterize(on);
    layer->setRasterizationScale(scale);
    layer->setValue_forUndefinedKey(OBValue(on), "preloadsCache");
    layer->setValue_forUndefinedKey(OBValue(on), "frozen");
}
}  // namespace

VXCellRotationContainer::~VXCellRotationContainer() {
    if (_startCell) _startCell->removeFromSuperview();
    if (_endCell) _endCell->removeFromSuperview();
}

void VXCellRotationContainer::place(Ref<VXGridViewCell>& slot, Ref<VXGridViewCell> cell) {
    if (cell == slot) return;
    if (slot) slot->removeFromSuperview();
    slot = std::move(cell);
    if (!slot) return;
    // The cell's origin belonged to its former superview; inside the container it starts at zero
    // and keeps its size.
    GFRect f = slot->frame();
    f.origin = {0, 0};
    slot->setFrame(f);
    addSubview(slot.get());
}

void VXCellRotationContainer::setOrigin(GFPoint origin) {
    GFRect f = frame();
    f.origin = origin;
    setFrame(f);
}

void VXCellRotationContainer::prepareToCrossfade() {
    const GFFloat scale = UXScreen::mainScreen()->scale();
    for (VXGridViewCell* cell : {_startCell.get(), _endCell.get()})
        if (cell) freeze(cell->layer(), true, scale);
    if (_startCell) _startCell->setAlpha(1);
    if (_endCell) _endCell->setAlpha(0);
}

void VXCellRotationContainer::crossfadeWithDuration(double duration) {
    // The animation blocks hold their own references, so replacing a slot during the fade does not
    // free the cells they use.
    Ref<VXGridViewCell> start = _startCell, end = _endCell;
    UXView::animateWithDuration_animations(end ? duration : duration * 0.5, [start, end] {
        if (start) start->setAlpha(0);
        if (end) end->setAlpha(1);
    });
}

void VXCellRotationContainer::didFinishRotation() {
    // Undoes the freezing of both layers; the alphas stay as the fade left them.
    for (VXGridViewCell* cell : {_startCell.get(), _endCell.get()})
        if (cell) freeze(cell->layer(), false, 1);
}

void VXCellRotationContainer::obRegister(OBRegistry& r) {
    using C = VXCellRotationContainer;
    r.def<C, UXView>("VXCellRotationContainer")
        .ivar("_endCell", &C::_endCell)
        .ivar("_startCell", &C::_startCell)
        .exposed("startCell", &C::startCell)
        .exposed("setStartCell:", &C::setStartCell)
        .exposed("endCell", &C::endCell)
        .exposed("setEndCell:", &C::setEndCell)
        .exposed("setOrigin:", &C::setOrigin)
        .exposed("prepareToCrossfade", &C::prepareToCrossfade)
        .exposed("crossfadeWithDuration:", &C::crossfadeWithDuration)
        .exposed("didFinishRotation", &C::didFinishRotation);
}
