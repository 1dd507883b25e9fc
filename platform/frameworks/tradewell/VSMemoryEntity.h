#pragma once
// A value snapshot of one row of Tradewell's SQLite layer (or of a row still
// to be written): property values keyed by database property names, the
// row's id, and a separate dictionary of external properties (values clients
// report, kept in memory only). Subclasses name the entity class that stores
// them.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBRegistry;
class VSSQLiteEntity;
class VSSQLiteEntityDescription;

class VSMemoryEntity : public OBObject {
public:
    static Ref<VSMemoryEntity> make() { return adopt(new VSMemoryEntity()); }
    // A snapshot of the properties of the row, as an object of the entity's memory entity class.
    static Ref<VSMemoryEntity> initWithDatabaseEntity_properties(VSSQLiteEntity* entity,
                                                                 const std::vector<std::string>& properties);

    // A plain snapshot of a row read as values of the named properties (null values left out).
    static Ref<VSMemoryEntity> snapshotWithDatabaseID_properties_values(int64_t databaseID, const std::vector<std::string>& properties,
                                                                        const OBArray& values);
    // The entity class that stores objects of this class (null for a plain snapshot).
    virtual const VSSQLiteEntityDescription* databaseEntityClass() const { return nullptr; }

    int64_t databaseID() const noexcept { return _databaseID; }
    void setDatabaseID(int64_t databaseID) { _databaseID = databaseID; }
    const OBDictionary& propertyValues() const noexcept { return _propertyValues; }
    void setPropertyValues(OBDictionary values) { _propertyValues = std::move(values); }
    OBValue valueForProperty(std::string_view property) const { return _propertyValues[property]; }
    // A null value removes the property.
    void setValue_forProperty(const OBValue& value, std::string_view property);
    const OBDictionary& externalPropertyValues() const noexcept { return _externalPropertyValues; }
    void setExternalPropertyValues(OBDictionary values) { _externalPropertyValues = std::move(values); }
    OBValue valueForExternalProperty(std::string_view property) const { return _externalPropertyValues[property]; }
    void setValue_forExternalProperty(const OBValue& value, std::string_view property);

    // Reads the properties of the row into this snapshot.
    void loadValuesFromDatabaseEntity_properties(VSSQLiteEntity* entity, const std::vector<std::string>& properties);
    // A copy of the same class with the same values (subclasses copy their own fields too).
    virtual Ref<VSMemoryEntity> copy() const;
    std::string description() const override;

    static void obRegister(OBRegistry&);

protected:
    VSMemoryEntity() = default;
    // Copies the base fields into another snapshot.
    void copyValuesInto(VSMemoryEntity* other) const;

private:
    int64_t _databaseID = 0;
    OBDictionary _propertyValues;
    OBDictionary _externalPropertyValues;
};
