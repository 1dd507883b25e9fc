/*
 * Makes and duplicates the descriptors from which VSSQLiteQuery builds its SELECT; a query keeps a
 * copy, not the caller's object.
 */
#include "platform/frameworks/tradewell/VSSQLiteQueryDescriptor.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"

OB_REGISTERS(VSSQLiteQueryDescriptor);

// Ordering, limit and distinctness keep their defaults. A null predicate means no WHERE clause, so
// every row matches.
Ref<VSSQLiteQueryDescriptor> VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(const VSSQLiteEntityDescription* entityClass,
                                                                                    Ref<VSSQLitePredicate> predicate) {
    Ref<VSSQLiteQueryDescriptor> descriptor = make();
    descriptor->_entityClass = entityClass;
    descriptor->_predicate = std::move(predicate);
    return descriptor;
}

// The ordering lists are duplicated, while the predicate and the entity class are shared with the
// source. A field added to the class must be added here too, or queries would run without it.
Ref<VSSQLiteQueryDescriptor> VSSQLiteQueryDescriptor::copy() const {
    Ref<VSSQLiteQueryDescriptor> descriptor = make();
    descriptor->_entityClass = _entityClass;
    descriptor->_predicate = _predicate;
    descriptor->_orderingProperties = _orderingProperties;
    descriptor->_orderingDirections = _orderingDirections;
    descriptor->_limitCount = _limitCount;
    descriptor->_distinct = _distinct;
    return descriptor;
}

void VSSQLiteQueryDescriptor::obRegister(OBRegistry& r) {
    r.def<VSSQLiteQueryDescriptor, OBObject>("VSSQLiteQueryDescriptor");
}
