/*
 * Describes an entity: its properties, its version hash and the runtime class of its objects.
 * Properties are checked and indexed as they are added, and changes are refused once the entity is
 * frozen. The hash and the class are each worked out once, on first use, and then kept. Preparing
 * the class also installs accessors for the properties, which call back into the managed object by
 * key. The static methods go from a context through its model to an entity, and on to a new
 * object.
 */
#include "platform/persist/OBEntityDescription.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBSHA256.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBRelationshipDescription.h"

#include <algorithm>
#include <cctype>

OB_REGISTERS(OBEntityDescription);

namespace {

// Names the managed object itself answers, and the store's own column names.
const char* const kReservedNames[] = {
    "objectID", "entity", "managedObjectContext", "isInserted", "isUpdated", "isDeleted", "isFault",
    "hasChanges", "changedValues", "description", "hash", "self", "class", "superclass",
};

// Accepts a letter or underscore followed by letters, digits or underscores: "_a1" passes, "2nd"
// and the empty name do not. The casts matter because the <cctype> functions are undefined for
// negative char values.
bool isIdentifier(std::string_view name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Our own SHA-256: the crypto library's first digest sets up far more than it hashes here.
OBData sha256(std::string_view text) {
    const OBSHA256::Digest digest = OBSHA256::digest(text);
    return OBData(digest.data(), digest.size());
}

// Changes the first letter only, so firstName gives the selector setFirstName:. A leading
// underscore stays as it is.
std::string capitalized(std::string_view key) {
    std::string s(key);
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// Adds a runtime method unless the class (or an ancestor) already answers the selector:
// a method the class defines itself wins over the generated accessor.
template <class F>
void addAccessor(OBClass* cls, const std::string& selector, std::function<F> closure) {
    OBSel sel = obSel(selector);
    // This check also makes repeated installation harmless: when two entities share a class, the
    // accessor installed first stays.
    if (cls->lookupMethod(sel)) return;
    cls->addMethod(sel, obImpFromClosure(std::move(closure)));
}

// The cast is unchecked and relies on prepareClass, which installs accessors only on
// OBManagedObject's subclasses.
OBManagedObject* managed(OBObject* self) { return static_cast<OBManagedObject*>(self); }

// Each closure carries its own copy of the key and no pointer to the property, so it does not
// depend on the property's lifetime. A to-many relationship "pets" gets pets, setPets:,
// addPetsObject: and removePetsObject:.
void installAccessors(OBClass* cls, const OBPropertyDescription* property) {
    const std::string key = property->name();
    addAccessor<OBValue(OBObject*)>(cls, key, [key](OBObject* self) { return managed(self)->valueForKey(key); });
    // The runtime notifies the key's observers around a setter it sends; the primitive-with-graph
    // setter below therefore does not notify again.
    addAccessor<void(OBObject*, const OBValue&)>(cls, "set" + capitalized(key) + ":",
                                                 [key](OBObject* self, const OBValue& value) {
                                                     managed(self)->setValueWithoutNotifying(value, key);
                                                 });
    auto* rel = dynamic_cast<const OBRelationshipDescription*>(property);
    // Attributes and to-one relationships are done here; the add and remove methods make sense for
    // collections only.
    if (!rel || !rel->isToMany()) return;
    addAccessor<void(OBObject*, OBManagedObject*)>(cls, "add" + capitalized(key) + "Object:",
                                                   [key](OBObject* self, OBManagedObject* object) {
                                                       managed(self)->addObject_toRelationship(object, key);
                                                   });
    addAccessor<void(OBObject*, OBManagedObject*)>(cls, "remove" + capitalized(key) + "Object:",
                                                   [key](OBObject* self, OBManagedObject* object) {
                                                       managed(self)->removeObject_fromRelationship(object, key);
                                                   });
}

}  // namespace

Ref<OBEntityDescription> OBEntityDescription::make(std::string name, std::string managedObjectClassName) {
    return adopt(new OBEntityDescription(std::move(name), std::move(managedObjectClassName)));
}

OBEntityDescription::OBEntityDescription(std::string name, std::string className)
    : _name(std::move(name)), _className(std::move(className)) {}

// The model is held weakly, so the result can be null and has to be checked.
Ref<OBManagedObjectModel> OBEntityDescription::managedObjectModel() const { return _model.lock(); }

OBEntityDescription::~OBEntityDescription() {
    // Properties are counted references and may outlive the entity. Clearing the back pointer
    // keeps them from pointing at freed memory.
    for (auto& p : _properties) p->_entity = nullptr;
}

void OBEntityDescription::checkMutable() const {
    if (_frozen)
        OBException::raise(OBInvalidArgumentException, "Can't modify the entity '%s': its model is in use",
                           _name.c_str());
}

void OBEntityDescription::setManagedObjectClassName(std::string name) {
    checkMutable();
    _className = std::move(name);
}

void OBEntityDescription::setVersionHashModifier(std::string modifier) {
    checkMutable();
    _versionHashModifier = std::move(modifier);
}

// The checks come before the first change, so a property that is refused leaves the entity as it
// was. A null property is ignored, though a frozen entity raises even then.
void OBEntityDescription::addProperty(Ref<OBPropertyDescription> property) {
    checkMutable();
    if (!property) return;
    const std::string& name = property->name();
    // Besides malformed names, this refuses the prefix "Z_" and the reserved names, which an
    // accessor would otherwise compete with. The reserved names are matched with case: "entity" is
    // refused, "Entity" is not.
    if (!isIdentifier(name) || name.rfind("Z_", 0) == 0 ||
        std::find(std::begin(kReservedNames), std::end(kReservedNames), name) != std::end(kReservedNames))
        OBException::raise(OBInvalidArgumentException, "'%s' can't be the name of a property of '%s'", name.c_str(),
                           _name.c_str());
    // A property holds a single back pointer and a single index, so it can belong to one entity
    // only.
    if (property->_entity)
        OBException::raise(OBInvalidArgumentException, "The property '%s' already belongs to the entity '%s'",
                           name.c_str(), property->_entity->name().c_str());
    // The store's column names do not tell case apart.
    for (const auto& p : _properties)
        if (lowered(p->name()) == lowered(name))
            OBException::raise(OBInvalidArgumentException, "The entity '%s' already has a property named '%s'",
                               _name.c_str(), p->name().c_str());
    property->_entity = this;
    // The size before the append is the position the property is about to take: 0 for the first
    // one. The name map stores the same number.
    property->_index = _properties.size();
    _byName[name] = _properties.size();
    // These lists hold plain pointers for quick access by kind; _properties is what keeps the
    // objects alive.
    if (auto* a = dynamic_cast<OBAttributeDescription*>(property.get())) _attributes.push_back(a);
    if (auto* r = dynamic_cast<OBRelationshipDescription*>(property.get())) _relationships.push_back(r);
    // The move has to come last, because the lines above still read through `property`.
    _properties.push_back(std::move(property));
}

// The attribute is complete before it is added, so a default that does not fit its type raises
// without touching the entity.
Ref<OBAttributeDescription> OBEntityDescription::addAttribute(std::string name, uint64_t type, bool optional,
                                                              OBValue defaultValue) {
    auto a = OBAttributeDescription::make(std::move(name), OBAttributeType(type), optional, std::move(defaultValue));
    addProperty(a);
    return a;
}

Ref<OBRelationshipDescription> OBEntityDescription::addRelationship(std::string name, std::string destination,
                                                                    bool toMany, std::string inverse,
                                                                    uint64_t deleteRule) {
    auto r = OBRelationshipDescription::make(std::move(name), std::move(destination), toMany, std::move(inverse),
                                             OBDeleteRule(deleteRule));
    addProperty(r);
    return r;
}

void OBEntityDescription::addCompoundIndex(std::vector<std::string> attributeNames) {
    checkMutable();
    // The names are kept in the given order and are not looked up among the properties here.
    _indexes.push_back(std::move(attributeNames));
}

OBPropertyDescription* OBEntityDescription::propertyNamed(std::string_view name) const {
    // Every key-value read and write asks: for a few properties a scan beats hashing the name.
    constexpr size_t kScanned = 12;
    if (_properties.size() <= kScanned) {
        // The length and first letter rule out most names before a compare.
        for (const auto& p : _properties) {
            // Testing for an empty name first keeps name[0] from being read when there is no such
            // character.
            const std::string& candidate = p->name();
            if (candidate.size() == name.size() && (name.empty() || candidate[0] == name[0]) && candidate == name)
                return p.get();
        }
        return nullptr;
    }
    // Used from the 13th property on. The map gives a position in _properties, not a pointer.
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : _properties[it->second].get();
}

// An unknown name and a name of another kind of property both give null, since dynamic_cast passes
// null through.
OBAttributeDescription* OBEntityDescription::attributeNamed(std::string_view name) const {
    return dynamic_cast<OBAttributeDescription*>(propertyNamed(name));
}

OBRelationshipDescription* OBEntityDescription::relationshipNamed(std::string_view name) const {
    return dynamic_cast<OBRelationshipDescription*>(propertyNamed(name));
}

OBData OBEntityDescription::versionHash() const {
    // Computed once, also when several threads ask at the same time. A change made after the first
    // call would not show in the hash.
    std::call_once(_hashOnce, [this] {
        std::vector<std::string> parts;
        for (const auto& p : _properties) parts.push_back(p->versionHashText());
        // Sorting makes the hash independent of the order in which the properties were added.
        std::sort(parts.begin(), parts.end());
        // For an entity Person without a modifier the text starts with "E|Person|", followed by
        // one line for each property. The class name and the compound indexes are not part of it,
        // so changing them keeps the hash.
        std::string text = "E|" + _name + "|" + _versionHashModifier;
        for (const auto& p : parts) text += "\n" + p;
        _hash = sha256(text);
    });
    return _hash;
}

OBClass* OBEntityDescription::instanceClass() const { return instanceMaker().instanceClass; }

const OBEntityDescription::InstanceMaker& OBEntityDescription::instanceMaker() const {
    std::call_once(_classOnce, [this] {
        OBClass* cls = prepareClass();
        // A class made at run time makes what its nearest C++ ancestor makes.
        const OBClass* maker = cls;
        while (maker && !maker->hasFactory()) maker = maker->cppType() ? nullptr : maker->superclass();
        // The walk above ends at the nearest class with a factory, or at null when it meets a C++
        // class without one. The last field records whether that factory is OBManagedObject's own.
        _maker = {cls, maker, maker == obClassOf<OBManagedObject>()};
    });
    return _maker;
}

// Picks the named class or a generated one, then gives it the accessors. It is called from
// instanceMaker's call_once, so it runs once for an entity.
OBClass* OBEntityDescription::prepareClass() const {
    OBClass* base = obClassOf<OBManagedObject>();
    OBClass* cls = nullptr;
    if (!_className.empty()) {
        cls = obClassNamed(_className);
        // The class must descend from OBManagedObject, as the accessors cast to it. Otherwise the
        // problem is reported and the entity falls back to a generated class.
        if (!cls || !cls->isSubclassOf(base)) {
            OB_REPORT("-[OBEntityDescription instanceClass]",
                      "the class '%s' of the entity '%s' is not a registered subclass of OBManagedObject; "
                      "its objects are plain managed objects",
                      _className.c_str(), _name.c_str());
            cls = nullptr;
        }
    }
    if (!cls) {
        // One runtime class per entity name: its accessors look the key up on each object's own entity.
        std::string runtimeName = "OBManagedObject_" + _name;
        cls = OBRegistry::shared().allocateClass(runtimeName, base);
        // A null from allocateClass is taken to mean that the name is already in use, for example
        // by an entity of the same name in another model, and that class is then shared.
        if (!cls) cls = obClassNamed(runtimeName);
    }
    // On a class named by the model, the accessors go onto that class itself, beside the methods
    // it already has.
    for (const auto& p : _properties) installAccessors(cls, p.get());
    return cls;
}

std::string OBEntityDescription::description() const { return "<OBEntityDescription " + _name + ">"; }

// The class, modifier and indexes are written only when they are set, while "attributes" and
// "relationships" are there even when empty. Both lists follow the order of adding.
OBDictionary OBEntityDescription::dictionaryRepresentation() const {
    OBDictionary d{{"name", OBValue(_name)}};
    if (!_className.empty()) d.set("class", OBValue(_className));
    if (!_versionHashModifier.empty()) d.set("versionHashModifier", OBValue(_versionHashModifier));
    OBArray attributes, relationships, indexes;
    for (auto* a : _attributes) attributes.push_back(OBValue(a->dictionaryRepresentation()));
    for (auto* r : _relationships) relationships.push_back(OBValue(r->dictionaryRepresentation()));
    for (const auto& index : _indexes) {
        OBArray names;
        for (const auto& n : index) names.push_back(OBValue(n));
        indexes.push_back(OBValue(std::move(names)));
    }
    d.set("attributes", OBValue(std::move(attributes)));
    d.set("relationships", OBValue(std::move(relationships)));
    if (!indexes.empty()) d.set("indexes", OBValue(std::move(indexes)));
    return d;
}

// Null covers three cases alike: no context, no model and no entity of that name. The plain
// pointer does not keep the model alive.
OBEntityDescription* OBEntityDescription::entityForName_inManagedObjectContext(std::string_view name,
                                                                               OBManagedObjectContext* context) {
    Ref<OBManagedObjectModel> model = context ? context->managedObjectModel() : nullptr;
    return model ? model->entityNamed(name) : nullptr;
}

Ref<OBManagedObject> OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(
    std::string_view name, OBManagedObjectContext* context) {
    OBEntityDescription* entity = entityForName_inManagedObjectContext(name, context);
    // A null context ends here too, because the lookup then finds no entity. The message prints
    // the name by length, as a string_view need not end in a null character.
    if (!entity)
        OBException::raise(OBInvalidArgumentException,
                           "+entityForName: could not locate an entity named '%.*s' in this model", int(name.size()),
                           name.data());
    return OBManagedObject::initWithEntity_insertIntoManagedObjectContext(entity, context);
}

void OBEntityDescription::obRegister(OBRegistry& r) {
    r.def<OBEntityDescription, OBObject>("OBEntityDescription")
        .exposed("name", &OBEntityDescription::name)
        .exposed("managedObjectClassName", &OBEntityDescription::managedObjectClassName)
        .exposed("versionHash", &OBEntityDescription::versionHash)
        .factory({});
}
