/*
 * Keeps an ordered list of items and an index to the current one, and moves that index without
 * leaving the list. All ways of moving end in a bounds check, so _currentIndex stays below the
 * item count. This rests on the list never being empty: the factory refuses an empty list and
 * setItems ignores one.
 */
#include "VXPlayerManifest.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(VXPlayerManifest);

Ref<VXPlayerManifest> VXPlayerManifest::initWithItems(Items items) {
    if (items.empty()) return nullptr;
    return adopt(new VXPlayerManifest(std::move(items)));
}

Ref<OBObject> VXPlayerManifest::currentItem() const { return objectAtIndex(_currentIndex); }

void VXPlayerManifest::setCurrentItem(const Ref<OBObject>& item) {
    // OBNotFound is filtered out here so that an unknown item passes silently instead of raising
    // the report in setCurrentIndex.
    uint64_t index = indexOfObject(item.get());
    if (index != OBNotFound) setCurrentIndex(index);
}

void VXPlayerManifest::setCurrentIndex(uint64_t index) {
    if (index >= _items.size()) {
        OB_REPORT("-[VXPlayerManifest setCurrentIndex:]", "Invalid parameter not satisfying: %s", "currentIndex < [_items count]");
        return;
    }
    _currentIndex = index;
}

Ref<OBObject> VXPlayerManifest::nextItem() {
    // With three items and index 2, 2 + 1 >= 3 returns null and the index stays on the last item.
    if (_currentIndex + 1 >= _items.size()) return nullptr;
    ++_currentIndex;
    return currentItem();
}

Ref<OBObject> VXPlayerManifest::nextItemUserDriven(bool) { return nextItem(); }

Ref<OBObject> VXPlayerManifest::previousItem() {
    // The index is unsigned, so decrementing 0 would wrap to a huge value.
    if (_currentIndex == 0) return nullptr;
    --_currentIndex;
    return currentItem();
}

uint64_t VXPlayerManifest::indexOfObject(const OBObject* object) const {
    // Identity is tried first, which also lets a null argument match a null slot; isEqual runs
    // only when both sides exist.
    for (size_t i = 0; i < _items.size(); ++i)
        if (_items[i].get() == object || (object && _items[i] && _items[i]->isEqual(object))) return i;
    return OBNotFound;
}

Ref<OBObject> VXPlayerManifest::objectAtIndex(uint64_t index) const {
    return index < _items.size() ? _items[index] : nullptr;
}

VXPlayerManifest::Items VXPlayerManifest::enumeratedItems() const {
    return Items(_items.begin() + std::min<size_t>(_currentIndex, _items.size()), _items.end());
}

void VXPlayerManifest::setItems(Items items) {
    if (items.empty()) return;
    _items = std::move(items);
    // The position is kept, not the item: index 4 over two new items becomes 1, and a smaller
    // index may now point at a different item.
    if (_currentIndex >= _items.size()) _currentIndex = _items.size() - 1;
}

// The exclusive or of the items does not depend on their order.
size_t VXPlayerManifest::hash() const {
    // The index is part of the hash, so moving to another item changes it; a manifest should not
    // move while a hashed collection holds it.
    size_t h = 0;
    for (const auto& item : _items) h ^= item ? item->hash() : 0;
    return h + size_t(_currentIndex);
}

// The class is checked before the cast. Items {a, b, c} and {c, a, b}, both at index 1, are equal.
bool VXPlayerManifest::isEqual(const OBObject* other) const {
    return other && obIsKindOfClass(other, obClass()) &&
           static_cast<const VXPlayerManifest*>(other)->count() == count() && other->hash() == hash();
}

std::string VXPlayerManifest::description() const {
    return obStringWithFormat("<%@ %p> count:%lu currentIndex:%lu", obClass()->name(), static_cast<const void*>(this),
                              uint64_t(count()), _currentIndex);
}

void VXPlayerManifest::obRegister(OBRegistry& r) {
    r.def<VXPlayerManifest, OBObject>("VXPlayerManifest")
        .factory(nullptr)
        .classMethod("manifestWithItems:", &VXPlayerManifest::manifestWithItems)
        .exposed("currentItem", &VXPlayerManifest::currentItem)
        .exposed("setCurrentItem:", &VXPlayerManifest::setCurrentItem)
        .exposed("setCurrentIndex:", &VXPlayerManifest::setCurrentIndex)
        .exposed("currentIndex", &VXPlayerManifest::currentIndex)
        .exposed("count", &VXPlayerManifest::count)
        .exposed("nextItem", &VXPlayerManifest::nextItem)
        .exposed("previousItem", &VXPlayerManifest::previousItem)
        .ivar("_currentIndex", &VXPlayerManifest::_currentIndex)
        .ivar("_items", &VXPlayerManifest::_items);
}
