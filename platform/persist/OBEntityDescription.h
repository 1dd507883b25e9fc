#pragma once
// An entity: the name, the class and the properties of one kind of stored
// object. Objects of the entity are instances of its class (a registered
// subclass of OBManagedObject named by managedObjectClassName, or a runtime
// class made for the entity), which answer the entity's properties by key-value
// coding and observation.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OBAttributeDescription;
class OBClass;
class OBManagedObject;
class OBManagedObjectContext;
class OBManagedObjectModel;
class OBPropertyDescription;
class OBRegistry;
class OBRelationshipDescription;

class OBEntityDescription : public OBObject {
public:
    static Ref<OBEntityDescription> make(std::string name, std::string managedObjectClassName = {});
    ~OBEntityDescription() override;

    const std::string& name() const noexcept { return _name; }
    // Empty: objects are plain managed objects.
    const std::string& managedObjectClassName() const noexcept { return _className; }
    void setManagedObjectClassName(std::string name);
    const std::string& versionHashModifier() const noexcept { return _versionHashModifier; }
    void setVersionHashModifier(std::string modifier);

    // Adds a property; a name already taken, empty or reserved raises "OBInvalidArgumentException".
    void addProperty(Ref<OBPropertyDescription> property);
    Ref<OBAttributeDescription> addAttribute(std::string name, uint64_t type, bool optional = true, OBValue defaultValue = {});
    Ref<OBRelationshipDescription> addRelationship(std::string name, std::string destination, bool toMany,
                                                   std::string inverse = {}, uint64_t deleteRule = 1);
    // Several attributes indexed together (each attribute's own flag indexes it alone).
    void addCompoundIndex(std::vector<std::string> attributeNames);
    const std::vector<std::vector<std::string>>& compoundIndexes() const noexcept { return _indexes; }

    const std::vector<Ref<OBPropertyDescription>>& properties() const noexcept { return _properties; }
    const std::vector<OBAttributeDescription*>& attributes() const noexcept { return _attributes; }
    const std::vector<OBRelationshipDescription*>& relationships() const noexcept { return _relationships; }
    OBPropertyDescription* propertyNamed(std::string_view name) const;
    OBAttributeDescription* attributeNamed(std::string_view name) const;
    OBRelationshipDescription* relationshipNamed(std::string_view name) const;

    // The model that holds the entity (null before it is added to one, or once the model is gone).
    Ref<OBManagedObjectModel> managedObjectModel() const;
    // A digest of the name and the stored shape of every property; equal hashes
    // mean a store made for one serves the other.
    OBData versionHash() const;

    // The class its objects are made as, prepared once (with the property accessors) on first use.
    OBClass* instanceClass() const;
    // How its objects are made, found with the class: a plain managed object is made
    // directly; a registered subclass by the factory of its nearest C++ class.
    struct InstanceMaker {
        OBClass* instanceClass = nullptr;
        const OBClass* factoryClass = nullptr;  // null: the class makes no objects
        bool plain = false;
    };
    const InstanceMaker& instanceMaker() const;

    std::string description() const override;
    OBDictionary dictionaryRepresentation() const;

    static OBEntityDescription* entityForName_inManagedObjectContext(std::string_view name,
                                                                     OBManagedObjectContext* context);
    // Raises "OBInvalidArgumentException" when the context's model has no such entity.
    static Ref<OBManagedObject> insertNewObjectForEntityForName_inManagedObjectContext(std::string_view name,
                                                                                      OBManagedObjectContext* context);

    static void obRegister(OBRegistry&);

private:
    friend class OBManagedObjectModel;
    friend class OBPropertyDescription;
    OBEntityDescription(std::string name, std::string className);
    void checkMutable() const;
    OBClass* prepareClass() const;

    std::string _name;
    std::string _className;
    std::string _versionHashModifier;
    std::vector<Ref<OBPropertyDescription>> _properties;
    std::vector<OBAttributeDescription*> _attributes;
    std::vector<OBRelationshipDescription*> _relationships;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> _byName;
    std::vector<std::vector<std::string>> _indexes;
    Weak<OBManagedObjectModel> _model;
    bool _frozen = false;
    mutable std::once_flag _classOnce;
    mutable InstanceMaker _maker;
    mutable std::once_flag _hashOnce;
    mutable OBData _hash;
};
