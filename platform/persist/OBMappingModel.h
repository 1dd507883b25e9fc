#pragma once
// How a store made for one model becomes a store of another. Only inferred
// mappings exist here: added entities, attributes and relationships, attributes
// that became mandatory with a default, dropped entities. The inference is the
// one a coordinator runs when it migrates a store automatically, tried on an
// empty store of the source model, so the two never disagree.

#include "platform/core/OBObject.h"

class OBError;
class OBManagedObjectModel;
class OBRegistry;

class OBMappingModel : public OBObject {
public:
    // The mapping from source to destination, or null (with OBMigrationMissingMappingModelError
    // saying why) when a change cannot be inferred.
    static Ref<OBMappingModel> inferredMappingModelForSourceModel_destinationModel_error(
        OBManagedObjectModel* source, OBManagedObjectModel* destination, Ref<OBError>* outError);

    OBManagedObjectModel* sourceModel() const { return _source.get(); }
    OBManagedObjectModel* destinationModel() const { return _destination.get(); }

    static void obRegister(OBRegistry&);

private:
    OBMappingModel(Ref<OBManagedObjectModel> source, Ref<OBManagedObjectModel> destination)
        : _source(std::move(source)), _destination(std::move(destination)) {}

    Ref<OBManagedObjectModel> _source;
    Ref<OBManagedObjectModel> _destination;
};
