/*
 * Builds an object model from a property list, a file or a bundle resource, and writes it back as
 * a dictionary. Loading goes in steps: a resource name gives a path, the path a file, the file a
 * dictionary, and the readers turn that into entities and properties. They report trouble in a
 * problem string, which ends up as one persistence error. Entities join through addEntity, which
 * refuses bad or repeated names. Last, validate links relationships to the entities they name and
 * fixes the model.
 */
#include "platform/persist/OBManagedObjectModel.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBPersistenceErrors.h"
#include "platform/persist/OBRelationshipDescription.h"
#include "platform/persist/OBStoreKeys.h"

#include <algorithm>
#include <cctype>

OB_REGISTERS(OBManagedObjectModel);

namespace {

// The newest format that can be read, and the one written. A file that gives no number is read as
// this format.
constexpr int64_t kFileFormat = 1;

std::string lowered(std::string_view s) {
    std::string out(s);
    // The cast is needed because tolower is undefined for negative values, which a plain char may
    // hold.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The keys every property has in the file.
void readPropertyCommon(const OBValue& d, OBPropertyDescription* p) {
    // A key that is missing or of another type leaves the property's setting as it was.
    if (d["optional"].isNumber()) p->setOptional(d["optional"].boolValue());
    if (d["indexed"].isNumber()) p->setIndexed(d["indexed"].boolValue());
    if (d["versionHashModifier"].isString()) p->setVersionHashModifier(d["versionHashModifier"].string());
}

Ref<OBPropertyDescription> readAttribute(const OBValue& d, std::string& problem) {
    OBAttributeType type = OBAttributeDescription::typeNamed(d["type"].string());
    if (type == OBUndefinedAttributeType) {
        problem = "the attribute '" + d["name"].string() + "' has the unknown type '" + d["type"].stringValue() + "'";
        return nullptr;
    }
    Ref<OBAttributeDescription> a = OBAttributeDescription::make(d["name"].string(), type);
    readPropertyCommon(d, a.get());
    OBValue def;
    // Attributes without a default come through here too, so coerceValue has to accept an absent
    // value. What is kept is the coerced value, not the one in the file.
    if (!a->coerceValue(d["default"], def)) {
        problem = "the default value of '" + a->name() + "' does not fit its type";
        return nullptr;
    }
    a->setDefaultValue(def);
    return a;
}

Ref<OBPropertyDescription> readRelationship(const OBValue& d, std::string& problem) {
    // Stays in force when the file gives no rule, or gives one that is not a string. Only an
    // unknown rule name is an error.
    OBDeleteRule rule = OBNullifyDeleteRule;
    if (d["deleteRule"].isString() && !OBRelationshipDescription::deleteRuleNamed(d["deleteRule"].string(), rule)) {
        problem = "the relationship '" + d["name"].string() + "' has the unknown delete rule '" +
                  d["deleteRule"].string() + "'";
        return nullptr;
    }
    if (!d["destination"].isString()) {
        problem = "the relationship '" + d["name"].string() + "' names no destination";
        return nullptr;
    }
    // Destination and inverse are kept as names, since the entity they refer to may come later in
    // the file. resolve() looks them up.
    Ref<OBRelationshipDescription> r = OBRelationshipDescription::make(
        d["name"].string(), d["destination"].string(), d["toMany"].boolValue(), d["inverse"].stringValue(), rule);
    readPropertyCommon(d, r.get());
    if (d["minCount"].isNumber()) r->setMinCount(d["minCount"].unsignedLongLongValue());
    if (d["maxCount"].isNumber()) r->setMaxCount(d["maxCount"].unsignedLongLongValue());
    return r;
}

Ref<OBEntityDescription> readEntity(const OBValue& d, std::string& problem) {
    if (!d.isDictionary() || !d["name"].isString()) {
        problem = "an entity has no name";
        return nullptr;
    }
    Ref<OBEntityDescription> e = OBEntityDescription::make(d["name"].string(), d["class"].stringValue());
    if (d["versionHashModifier"].isString()) e->setVersionHashModifier(d["versionHashModifier"].string());
    // One loop serves both lists; the reader for a single property is passed in. It checks the
    // name first, so the readers can rely on it, and stops at the first failure with problem set.
    auto addAll = [&](const OBValue& list, Ref<OBPropertyDescription> (*read)(const OBValue&, std::string&)) {
        for (const auto& pd : list.array()) {
            if (!pd.isDictionary() || !pd["name"].isString()) {
                problem = "a property of '" + e->name() + "' has no name";
                return false;
            }
            Ref<OBPropertyDescription> p = read(pd, problem);
            if (!p) return false;
            e->addProperty(p);
        }
        return true;
    };
    // The || keeps relationships from being read after a bad attribute, so the first problem is
    // the one reported.
    if (!addAll(d["attributes"], readAttribute) || !addAll(d["relationships"], readRelationship)) return nullptr;
    // Names are taken as they stand here. resolve() checks them against the entity's properties.
    for (const auto& index : d["indexes"].array()) {
        std::vector<std::string> names;
        for (const auto& n : index.array()) names.push_back(n.stringValue());
        e->addCompoundIndex(std::move(names));
    }
    return e;
}

// Faults in a model's content share this code, and the text tells them apart.
Ref<OBError> invalidModel(const std::string& problem) {
    return obPersistenceError(OBPersistentStoreInvalidTypeError, "The object model is not valid: " + problem);
}

}  // namespace

Ref<OBManagedObjectModel> OBManagedObjectModel::make() { return adopt(new OBManagedObjectModel()); }

// A problem found while reading does not return at once. It falls through to the single exit at
// the bottom, which makes the error from it.
Ref<OBManagedObjectModel> OBManagedObjectModel::modelWithDictionary(const OBValue& d, Ref<OBError>* outError) {
    std::string problem;
    if (!d.isDictionary()) problem = "the model file does not hold a dictionary";
    else if (d["format"].isNumber() && d["format"].longLongValue() > kFileFormat)
        problem = "the model file is of a later format (" + d["format"].stringValue() + ")";
    Ref<OBManagedObjectModel> model = make();
    // addEntity raises on a bad name, which suits a model built in code. In a file it is bad
    // input, so the exception becomes a problem like the others: an entity named "2nd" ends up
    // here.
    try {
        for (const auto& id : d["versionIdentifiers"].array()) model->_versionIdentifiers.push_back(id.stringValue());
        for (const auto& ed : d["entities"].array()) {
            if (!problem.empty()) break;
            Ref<OBEntityDescription> e = readEntity(ed, problem);
            // A null entity has set problem, so the next turn leaves the loop.
            if (e) model->addEntity(e);
        }
    } catch (const OBException& e) {
        problem = e.reason();
    }
    // validate sets its own error, hence the separate return. It runs only on a model read in
    // full; a partial one could complain of a missing destination and hide the real cause.
    if (problem.empty() && !model->validate(outError)) return nullptr;
    if (!problem.empty()) {
        obSetError(outError, invalidModel(problem));
        return nullptr;
    }
    return model;
}

// Reduces the path to one file and hands its contents to modelWithDictionary. A folder is taken as
// a set of versions whatever its extension.
Ref<OBManagedObjectModel> OBManagedObjectModel::modelWithContentsOfFile(const std::string& path, Ref<OBError>* outError) {
    bool isFolder = false;
    OBFileManager* files = OBFileManager::defaultManager();
    if (!files->fileExistsAtPath(path, &isFolder)) {
        obSetError(outError, obPersistenceError(OBFileReadNoSuchFileError, "There is no model file at " + path,
                                                {{std::string(OBFilePathErrorKey), OBValue(path)}}));
        return nullptr;
    }
    std::string file = path;
    if (isFolder) {
        // A folder of versions: the current one, or the only one.
        OBValue info = OBPropertyListSerialization::propertyListWithContentsOfFile(path + "/VersionInfo.plist", 0, nullptr, nullptr);
        std::string current = info["currentVersionName"].stringValue();
        if (current.empty()) {
            std::vector<std::string> versions;
            // The length test skips a file called just ".mom", which would give an empty version
            // name.
            for (const auto& name : files->contentsOfDirectoryAtPath(path))
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mom") == 0) versions.push_back(name);
            // "Shop 2.mom" becomes "Shop 2", as the extension is added again below. With two or
            // more files there is no choosing: the name stays empty and loading fails.
            if (versions.size() == 1) current = versions[0].substr(0, versions[0].size() - 4);
        }
        if (current.empty()) {
            obSetError(outError, invalidModel("the model folder " + path + " does not say which version is current"));
            return nullptr;
        }
        file = path + "/" + current + ".mom";
    }
    Ref<OBError> readError;
    OBValue form = OBPropertyListSerialization::propertyListWithContentsOfFile(file, 0, nullptr, &readError);
    if (form.isNull()) {
        // The reader's own error says more, so the general one is used only when there is none.
        obSetError(outError, readError ? readError : invalidModel("the model file " + file + " cannot be read"));
        return nullptr;
    }
    return modelWithDictionary(form, outError);
}

Ref<OBManagedObjectModel> OBManagedObjectModel::modelForResource_ofType_inBundle(std::string_view name, std::string_view type,
                                                                                const OBBundle* bundle,
                                                                                Ref<OBError>* outError) {
    // A null bundle and a missing resource both give an empty path, so one branch reports both.
    std::string path = bundle ? bundle->pathForResource(name, type) : std::string();
    if (path.empty()) {
        obSetError(outError, obPersistenceError(OBFileReadNoSuchFileError,
                                                "The bundle has no model resource \"" + std::string(name) + "\" of type \"" +
                                                    std::string(type) + "\"",
                                                {{std::string(OBFilePathErrorKey), OBValue(bundle ? bundle->bundlePath() : "")}}));
        return nullptr;
    }
    return modelWithContentsOfFile(path, outError);
}

// Gives the form that modelWithDictionary reads. Version identifiers are left out when there are
// none.
OBDictionary OBManagedObjectModel::dictionaryRepresentation() const {
    OBArray entities, identifiers;
    for (const auto& e : _entities) entities.push_back(OBValue(e->dictionaryRepresentation()));
    for (const auto& id : _versionIdentifiers) identifiers.push_back(OBValue(id));
    OBDictionary d{{"format", OBValue(static_cast<long long>(kFileFormat))}};
    if (!identifiers.empty()) d.set("versionIdentifiers", OBValue(std::move(identifiers)));
    d.set("entities", OBValue(std::move(entities)));
    return d;
}

// The checks come before the first change, so a raise leaves model and entity as they were. A null
// entity is ignored.
void OBManagedObjectModel::addEntity(Ref<OBEntityDescription> entity) {
    if (!entity) return;
    if (_fixed) OBException::raise(OBInvalidArgumentException, "Can't modify an object model that is in use");
    // "Item_2" passes, while "2Item", "OB_Item" and "my item" are refused. The test for an empty
    // name is needed because the others would let it through.
    if (entity->name().empty() || entity->name().rfind("OB_", 0) == 0 ||
        !std::all_of(entity->name().begin(), entity->name().end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }) ||
        std::isdigit(static_cast<unsigned char>(entity->name()[0])))
        OBException::raise(OBInvalidArgumentException, "'%s' can't be the name of an entity", entity->name().c_str());
    // Case is ignored here, so "Item" and "item" cannot both join, although entityNamed matches
    // case exactly.
    for (const auto& e : _entities)
        if (lowered(e->name()) == lowered(entity->name()))
            OBException::raise(OBInvalidArgumentException, "The model already has an entity named '%s'",
                               e->name().c_str());
    // The link back is weak: an entity whose model is gone may join another.
    if (entity->_model.lock())
        OBException::raise(OBInvalidArgumentException, "The entity '%s' already belongs to a model", entity->name().c_str());
    entity->_model = Weak<OBManagedObjectModel>(this);
    _entities.push_back(std::move(entity));
}

// The result is borrowed; the model's own reference keeps the entity alive.
OBEntityDescription* OBManagedObjectModel::entityNamed(std::string_view name) const {
    for (const auto& e : _entities)
        if (e->name() == name) return e.get();
    return nullptr;
}

OBEntityDescription* OBManagedObjectModel::entityForClass(const OBClass* cls) const {
    if (!cls) return nullptr;
    // When several entities share a class, the one added first is returned.
    for (const auto& e : _entities)
        if (e->managedObjectClassName() == cls->name()) return e.get();
    return nullptr;
}

void OBManagedObjectModel::setVersionIdentifiers(std::vector<std::string> identifiers) {
    if (_fixed) OBException::raise(OBInvalidArgumentException, "Can't modify an object model that is in use");
    _versionIdentifiers = std::move(identifiers);
}

OBDictionary OBManagedObjectModel::entityVersionHashesByName() const {
    OBDictionary d;
    for (const auto& e : _entities) d.set(e->name(), OBValue(e->versionHash()));
    return d;
}

// The configuration name plays no part. Both sets of hashes must match as a whole, so an entity
// added, dropped or changed makes the store incompatible, and so does metadata without hashes.
bool OBManagedObjectModel::isConfiguration_compatibleWithStoreMetadata(std::string_view,
                                                                       const OBDictionary& metadata) const {
    const OBValue& stored = metadata[OBStoreModelVersionHashesKey];
    return stored.isDictionary() && stored.dictionary() == entityVersionHashesByName();
}

// Turns names into links in two passes and stops at the first problem. The second pass compares
// the destinations of inverses, which may sit in a later entity, so every destination has to be
// set before it starts.
bool OBManagedObjectModel::resolve(std::string& problem) {
    // Destinations first, so that a wrong name is reported as such and not as a wrong inverse.
    for (const auto& e : _entities)
        for (auto* r : e->relationships()) {
            r->_destination = entityNamed(r->destinationEntityName());
            // Clears what an earlier failed run may have left.
            r->_inverse = nullptr;
            if (!r->_destination) {
                problem = "the relationship '" + e->name() + "." + r->name() + "' names the unknown entity '" +
                          r->destinationEntityName() + "'";
                return false;
            }
        }
    for (const auto& e : _entities) {
        for (auto* r : e->relationships()) {
            if (r->inverseRelationshipName().empty()) continue;
            OBRelationshipDescription* inverse = r->_destination->relationshipNamed(r->inverseRelationshipName());
            // The other side must exist, name this relationship as its inverse and lead back to
            // this entity. If "A.items" names "owner" on B, then "B.owner" must name "items" and
            // have A as its destination.
            if (!inverse || inverse->inverseRelationshipName() != r->name() || inverse->_destination != e.get()) {
                problem = "the inverse of '" + e->name() + "." + r->name() + "' is not '" + r->_destination->name() + "." +
                          r->inverseRelationshipName() + "' pointing back";
                return false;
            }
            r->_inverse = inverse;
        }
        for (const auto& index : e->compoundIndexes())
            for (const auto& n : index) {
                OBRelationshipDescription* rel = e->relationshipNamed(n);
                // An index may cover attributes and to-one relationships. A to-many one is refused
                // with the same message as an unknown name.
                if (!e->attributeNamed(n) && !(rel && !rel->isToMany())) {
                    problem = "an index of '" + e->name() + "' names the unknown property '" + n + "'";
                    return false;
                }
            }
    }
    return true;
}

bool OBManagedObjectModel::validate(Ref<OBError>* outError) {
    std::lock_guard lock(_lock);
    // A repeated call succeeds without resolving again.
    if (_fixed) return true;
    std::string problem;
    if (!resolve(problem)) return obSetError(outError, invalidModel(problem));
    // Set only after success, so a model that failed can still be changed and validated again.
    _fixed = true;
    // Entities are handed out as mutable pointers, so each is marked as well as the model.
    for (const auto& e : _entities) e->_frozen = true;
    return true;
}

std::string OBManagedObjectModel::description() const {
    std::string out = "<OBManagedObjectModel:";
    for (const auto& e : _entities) out += " " + e->name();
    return out + ">";
}

void OBManagedObjectModel::obRegister(OBRegistry& r) {
    r.def<OBManagedObjectModel, OBObject>("OBManagedObjectModel")
        .exposed("entityVersionHashesByName", &OBManagedObjectModel::entityVersionHashesByName)
        .exposed("versionIdentifiers", &OBManagedObjectModel::versionIdentifiers);
}
