#pragma once
// The object model: the entities a store holds. Built in code or read from a
// model file of our own (a property list, see README.md), by path or by name
// from a bundle. Once a coordinator uses it the model is fixed.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBBundle;
class OBClass;
class OBEntityDescription;
class OBError;
class OBRegistry;

class OBManagedObjectModel : public OBObject {
public:
    static Ref<OBManagedObjectModel> make();
    // A model from its file form (the dictionary a model file holds); null with
    // an error when the dictionary does not describe a valid model.
    static Ref<OBManagedObjectModel> modelWithDictionary(const OBValue& dictionary, Ref<OBError>* outError = nullptr);
    OBDictionary dictionaryRepresentation() const;
    // A model file: a ".mom" (a property list of that form), or a ".momd" folder of
    // versions whose "VersionInfo.plist" names the current one ("currentVersionName").
    // Null with an error when it is missing, unreadable or not a valid model.
    static Ref<OBManagedObjectModel> modelWithContentsOfFile(const std::string& path, Ref<OBError>* outError = nullptr);
    // The model resource of that name and type ("FLPurchases", "momd") in the bundle; a
    // missing resource is OBFileReadNoSuchFileError naming it.
    static Ref<OBManagedObjectModel> modelForResource_ofType_inBundle(std::string_view name, std::string_view type,
                                                                      const OBBundle* bundle, Ref<OBError>* outError = nullptr);

    // Adds an entity; a second one of the same name raises "OBInvalidArgumentException".
    void addEntity(Ref<OBEntityDescription> entity);
    const std::vector<Ref<OBEntityDescription>>& entities() const noexcept { return _entities; }
    OBEntityDescription* entityNamed(std::string_view name) const;
    // The entity whose objects are of the class (by its registered name).
    OBEntityDescription* entityForClass(const OBClass* cls) const;

    // Names of the model's versions, kept in store metadata ("vendord.8").
    const std::vector<std::string>& versionIdentifiers() const noexcept { return _versionIdentifiers; }
    void setVersionIdentifiers(std::vector<std::string> identifiers);
    // Entity name → version hash (data).
    OBDictionary entityVersionHashesByName() const;
    // Whether a store whose metadata this is was made for this model.
    bool isConfiguration_compatibleWithStoreMetadata(std::string_view configuration, const OBDictionary& metadata) const;

    // Resolves relationships (destinations, inverses) and checks the model. A
    // valid model is then fixed: later changes raise.
    bool validate(Ref<OBError>* outError = nullptr);
    bool isFixed() const noexcept { return _fixed; }

    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    OBManagedObjectModel() = default;
    bool resolve(std::string& problem);

    std::vector<Ref<OBEntityDescription>> _entities;
    std::vector<std::string> _versionIdentifiers;
    std::mutex _lock;  // guards validation
    bool _fixed = false;
};
