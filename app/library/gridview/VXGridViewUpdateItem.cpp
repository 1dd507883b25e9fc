/*
 * Creates update items and makes their fields, properties and comparisons reachable by name
 * through the registry. Only the index takes part in the ordering, so items with different actions
 * at one index compare as 0.
 */
#include "app/library/gridview/VXGridViewUpdateItem.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXGridViewUpdateItem);

Ref<VXGridViewUpdateItem> VXGridViewUpdateItem::initWithAction_forIndex(int32_t action, uint64_t index) {
    Ref<VXGridViewUpdateItem> item = adopt(new VXGridViewUpdateItem());
    item->_action = action;
    item->_index = index;
    return item;
}

// Compares instead of subtracting, since the unsigned difference 2 − 5 would wrap to a huge
// number.
int64_t VXGridViewUpdateItem::compareIndexes(const VXGridViewUpdateItem* other) const {
    if (_index > other->_index) return 1;
    return _index == other->_index ? 0 : -1;
}

void VXGridViewUpdateItem::obRegister(OBRegistry& r) {
    using C = VXGridViewUpdateItem;
    r.def<C, OBObject>("VXGridViewUpdateItem")
        .ivar("_action", &C::_action)
        .ivar("_index", &C::_index)
        .property("action", &C::action, &C::setAction)
        .property("index", &C::index, &C::setIndex)
        .exposed("compareIndexes:", &C::compareIndexes)
        .exposed("inverseCompareIndexes:", &C::inverseCompareIndexes);
}
