#pragma once
// A relationship: a reference from an object to one object, or to a set of
// objects, of a destination entity, usually with an inverse that the store
// keeps in step, and a rule for what deleting the source does to it.

#include "platform/persist/OBPropertyDescription.h"

#include <string_view>

enum OBDeleteRule : uint64_t {
    OBNoActionDeleteRule = 0,
    OBNullifyDeleteRule = 1,
    OBCascadeDeleteRule = 2,
    OBDenyDeleteRule = 3,
};

class OBRelationshipDescription : public OBPropertyDescription {
public:
    static Ref<OBRelationshipDescription> make(std::string name, std::string destinationEntityName, bool toMany,
                                               std::string inverseName = {},
                                               OBDeleteRule deleteRule = OBNullifyDeleteRule);

    const std::string& destinationEntityName() const noexcept { return _destinationName; }
    void setDestinationEntityName(std::string name);
    const std::string& inverseRelationshipName() const noexcept { return _inverseName; }
    void setInverseRelationshipName(std::string name);
    bool isToMany() const noexcept { return _toMany; }
    void setToMany(bool toMany);
    OBDeleteRule deleteRule() const noexcept { return _deleteRule; }
    void setDeleteRule(OBDeleteRule rule);
    // Bounds on the number of destinations of a to-many (0: none).
    uint64_t minCount() const noexcept { return _minCount; }
    void setMinCount(uint64_t count);
    uint64_t maxCount() const noexcept { return _maxCount; }
    void setMaxCount(uint64_t count);

    // Resolved when the model is validated.
    OBEntityDescription* destinationEntity() const noexcept { return _destination; }
    OBRelationshipDescription* inverseRelationship() const noexcept { return _inverse; }
    // A to-many whose inverse is also to-many, or that has no inverse, is kept in a table of pairs.
    bool usesJoinTable() const noexcept { return _toMany && (!_inverse || _inverse->_toMany); }

    bool isRelationship() const noexcept override { return true; }
    std::string versionHashText() const override;
    OBDictionary dictionaryRepresentation() const override;

    static std::string_view deleteRuleName(OBDeleteRule rule);
    // False for an unknown name.
    static bool deleteRuleNamed(std::string_view name, OBDeleteRule& rule);

    static void obRegister(OBRegistry&);

private:
    friend class OBManagedObjectModel;
    OBRelationshipDescription() = default;

    std::string _destinationName;
    std::string _inverseName;
    bool _toMany = false;
    OBDeleteRule _deleteRule = OBNullifyDeleteRule;
    uint64_t _minCount = 0;
    uint64_t _maxCount = 0;
    OBEntityDescription* _destination = nullptr;
    OBRelationshipDescription* _inverse = nullptr;
};
