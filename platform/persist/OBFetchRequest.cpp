/*
 * Creates fetch requests, links them to an entity and renders them as one line of text. Nothing is
 * fetched here: a request only holds settings for whoever runs it. The entity name and the entity
 * object are separate fields, and a request made from a name has no entity object until one is
 * set.
 */
#include "platform/persist/OBFetchRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"

OB_REGISTERS(OBFetchRequest);

Ref<OBFetchRequest> OBFetchRequest::make() { return adopt(new OBFetchRequest()); }

Ref<OBFetchRequest> OBFetchRequest::fetchRequestWithEntityName(std::string entityName) {
    Ref<OBFetchRequest> r = make();
    r->_entityName = std::move(entityName);
    return r;
}

// Setting an entity also replaces the name, but passing null clears only the object and keeps the
// last name. A later setEntityName does not touch the object.
void OBFetchRequest::setEntity(OBEntityDescription* entity) {
    _entity = entity;
    if (entity) _entityName = entity->name();
}

std::string OBFetchRequest::description() const {
    std::string out = "<OBFetchRequest entity: " + _entityName;
    if (_predicate) out += "; predicate: (" + _predicate->predicateFormat() + ")";
    if (!_sortDescriptors.empty()) {
        out += "; sort:";
        for (const auto& d : _sortDescriptors) out += " " + d->description();
    }
    // Zero means no limit, so it is left out.
    if (_fetchLimit) out += "; limit: " + std::to_string(_fetchLimit);
    if (_fetchOffset) out += "; offset: " + std::to_string(_fetchOffset);
    out += "; type: " + std::to_string(uint64_t(_resultType)) + ">";
    return out;
}

void OBFetchRequest::obRegister(OBRegistry& r) {
    r.def<OBFetchRequest, OBObject>("OBFetchRequest")
        .exposed("entityName", &OBFetchRequest::entityName)
        .exposed("fetchLimit", &OBFetchRequest::fetchLimit)
        .exposed("setFetchLimit:", &OBFetchRequest::setFetchLimit)
        .exposed("propertiesToGroupBy", &OBFetchRequest::propertiesToGroupBy)
        .exposed("setPropertiesToGroupBy:", &OBFetchRequest::setPropertiesToGroupBy)
        .exposed("returnsDistinctResults", &OBFetchRequest::returnsDistinctResults)
        .exposed("setReturnsDistinctResults:", &OBFetchRequest::setReturnsDistinctResults);
}
