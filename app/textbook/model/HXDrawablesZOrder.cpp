/*
 * Keeps drawables in one vector whose indexes are the z-orders, so an insertion or removal
 * renumbers the drawables in front of it. Lookup goes by object identity and answers OBNotFound
 * for a null or absent drawable. Removing or moving by drawable passes that answer on to the
 * method that takes an index, whose range check turns it into no action. Moves read their target
 * as a gap between drawables, while insertion reads it as the index the drawable will have.
 */
#include "HXDrawablesZOrder.h"

#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <utility>

OB_REGISTERS(HXDrawablesZOrder);

Ref<OBObject> HXDrawablesZOrder::drawableAtZOrder(uint64_t zOrder) const {
    return zOrder < _drawables.size() ? _drawables[zOrder] : Ref<OBObject>();
}

uint64_t HXDrawablesZOrder::zOrderOfDrawable(const OBObject* drawable) const {
    if (!drawable) return OBNotFound;
    for (size_t i = 0; i < _drawables.size(); ++i)
        if (_drawables[i].get() == drawable) return i;
    return OBNotFound;
}

uint64_t HXDrawablesZOrder::insertDrawable_atZOrder(const Ref<OBObject>& drawable, uint64_t zOrder) {
    // Refusing null and drawables already present keeps the list free of duplicates, so a drawable
    // has a single z-order.
    if (!drawable || zOrderOfDrawable(drawable.get()) != OBNotFound) return OBNotFound;
    // ZOrderFront, like other values past the end, is cut down to the size; that is how
    // addDrawable appends.
    const uint64_t at = std::min<uint64_t>(zOrder, _drawables.size());
    _drawables.insert(_drawables.begin() + at, drawable);
    return at;
}

void HXDrawablesZOrder::removeDrawableAtZOrder(uint64_t zOrder) {
    if (zOrder < _drawables.size()) _drawables.erase(_drawables.begin() + zOrder);
}

void HXDrawablesZOrder::moveDrawableAtZOrder_toZOrder(uint64_t from, uint64_t to) {
    const uint64_t count = _drawables.size();
    if (from >= count) return;  // nothing there to move
    // The target is a gap in the list as it stands before the move. The gaps on both sides of the
    // drawable, from and from + 1, leave it where it is.
    if (to == from || to == from + 1 || (to == ZOrderFront && from == count - 1)) return;
    // This reference keeps the drawable alive between the erase and the insert.
    Ref<OBObject> drawable = _drawables[from];
    _drawables.erase(_drawables.begin() + from);
    // Taking the drawable out shifts the gaps behind it down by one: moving 2 to 5 erases index 2
    // and inserts at 4.
    uint64_t at = to == ZOrderFront ? _drawables.size() : (from < to ? to - 1 : to);
    at = std::min<uint64_t>(at, _drawables.size());
    _drawables.insert(_drawables.begin() + at, drawable);
}

void HXDrawablesZOrder::moveDrawable_toZOrder(const OBObject* drawable, uint64_t to) {
    moveDrawableAtZOrder_toZOrder(zOrderOfDrawable(drawable), to);
}

void HXDrawablesZOrder::moveDrawables_toZOrder(const std::vector<Ref<OBObject>>& drawables, uint64_t to) {
    uint64_t target = to;
    // With ZOrderFront the drawables go to the front in turn, so the last one given ends up
    // frontmost.
    for (const auto& d : drawables) {
        moveDrawable_toZOrder(d.get(), target);
        if (to != ZOrderFront) ++target;
    }
}

void HXDrawablesZOrder::swapDrawableAtZOrder_withDrawableAtZOrder(uint64_t a, uint64_t b) {
    if (a != b && a < _drawables.size() && b < _drawables.size()) std::swap(_drawables[a], _drawables[b]);
}

std::optional<std::vector<Ref<OBObject>>> HXDrawablesZOrder::orderedDrawables(
    const std::vector<Ref<OBObject>>* drawables) const {
    if (!drawables) return std::nullopt;
    std::vector<std::pair<uint64_t, Ref<OBObject>>> sorted;
    for (const auto& d : *drawables) {
        const uint64_t z = zOrderOfDrawable(d.get());
        if (z == OBNotFound) continue;
        // Inserting at the lower bound keeps the result sorted as it grows: z-orders 4 and then 1
        // give 1, 4. A drawable given twice comes out twice.
        auto at = std::lower_bound(sorted.begin(), sorted.end(), z,
                                   [](const auto& entry, uint64_t value) { return entry.first < value; });
        sorted.insert(at, {z, d});
    }
    if (sorted.empty()) return std::nullopt;
    std::vector<Ref<OBObject>> out;
    out.reserve(sorted.size());
    for (auto& [z, d] : sorted) out.push_back(std::move(d));
    return out;
}

void HXDrawablesZOrder::removeAllDrawables() {
    while (!_drawables.empty()) removeDrawableAtZOrder(0);
}

void HXDrawablesZOrder::obRegister(OBRegistry& r) {
    r.def<HXDrawablesZOrder, RVPObject>("HXDrawablesZOrder")
        .ivar("_drawables", &HXDrawablesZOrder::_drawables)
        .exposed("drawableCount", &HXDrawablesZOrder::drawableCount);
}
