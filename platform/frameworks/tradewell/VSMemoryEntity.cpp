#include "platform/frameworks/tradewell/VSMemoryEntity.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/tradewell/VSSQLiteEntity.h"
#include "platform/frameworks/tradewell/VSSQLiteEntityDescription.h"

OB_REGISTERS(VSMemoryEntity);

Ref<VSMemoryEntity> VSMemoryEntity::snapshotWithDatabaseID_properties_values(int64_t databaseID, const std::vector<std::string>& properties,
                                                                          const OBArray& values) {
    Ref<VSMemoryEntity> entity = make();
    entity->setDatabaseID(databaseID);
    OBDictionary snapshot;
    for (size_t i = 0; i < properties.size() && i < values.size(); ++i)
        if (!values[i].isNull()) snapshot.set(properties[i], values[i]);
    entity->setPropertyValues(std::move(snapshot));
    return entity;
}

Ref<VSMemoryEntity> VSMemoryEntity::initWithDatabaseEntity_properties(VSSQLiteEntity* entity,
                                                                      const std::vector<std::string>& properties) {
    if (!entity) return nullptr;
    Ref<VSMemoryEntity> memory = entity->entityClass()->newMemoryEntity();
    memory->loadValuesFromDatabaseEntity_properties(entity, properties);
    return memory;
}

void VSMemoryEntity::loadValuesFromDatabaseEntity_properties(VSSQLiteEntity* entity, const std::vector<std::string>& properties) {
    _databaseID = entity->persistentID();
    OBArray values = entity->getValues_forProperties(properties);
    for (size_t i = 0; i < properties.size() && i < values.size(); ++i) setValue_forProperty(values[i], properties[i]);
}

void VSMemoryEntity::setValue_forProperty(const OBValue& value, std::string_view property) {
    if (value.isNull()) _propertyValues.erase(property);
    else _propertyValues.set(std::string(property), value);
}

void VSMemoryEntity::setValue_forExternalProperty(const OBValue& value, std::string_view property) {
    if (value.isNull()) _externalPropertyValues.erase(property);
    else _externalPropertyValues.set(std::string(property), value);
}

void VSMemoryEntity::copyValuesInto(VSMemoryEntity* other) const {
    other->_databaseID = _databaseID;
    other->_propertyValues = _propertyValues;
    other->_externalPropertyValues = _externalPropertyValues;
}

Ref<VSMemoryEntity> VSMemoryEntity::copy() const {
    Ref<VSMemoryEntity> other = obCast<VSMemoryEntity>(obClass()->makeInstance());
    if (!other) other = make();
    copyValuesInto(other.get());
    return other;
}

std::string VSMemoryEntity::description() const {
    return obStringWithFormat("<%@: %p> %lld", obClass()->name(), this, (long long)_databaseID);
}

void VSMemoryEntity::obRegister(OBRegistry& r) { r.def<VSMemoryEntity, OBObject>("VSMemoryEntity"); }
