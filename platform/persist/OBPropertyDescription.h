#pragma once
// What attributes and relationships of an entity have in common: a name,
// optionality, an index flag and the entity they belong to. Descriptions can
// change until their model is first used by a coordinator; then they are fixed.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBEntityDescription;
class OBRegistry;

class OBPropertyDescription : public OBObject {
public:
    const std::string& name() const noexcept { return _name; }
    void setName(std::string name);
    bool isOptional() const noexcept { return _optional; }
    void setOptional(bool optional);
    bool isIndexed() const noexcept { return _indexed; }
    void setIndexed(bool indexed);
    // Changes the version hash without changing the property (forces a migration).
    const std::string& versionHashModifier() const noexcept { return _versionHashModifier; }
    void setVersionHashModifier(std::string modifier);

    // The entity that holds the property (null before it is added to one).
    OBEntityDescription* entity() const noexcept { return _entity; }
    virtual bool isAttribute() const noexcept { return false; }
    virtual bool isRelationship() const noexcept { return false; }

    // The text the entity's version hash is computed over.
    virtual std::string versionHashText() const;
    // The file form (see README.md).
    virtual OBDictionary dictionaryRepresentation() const;

    // Position among the entity's properties, the index of its value in objects and rows.
    size_t index() const noexcept { return _index; }

    static void obRegister(OBRegistry&);

protected:
    OBPropertyDescription() = default;
    // Raises when the model is already in use.
    void checkMutable() const;

private:
    friend class OBEntityDescription;

    std::string _name;
    bool _optional = true;
    bool _indexed = false;
    std::string _versionHashModifier;
    OBEntityDescription* _entity = nullptr;
    size_t _index = 0;
};
