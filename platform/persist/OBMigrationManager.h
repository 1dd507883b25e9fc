#pragma once
// Migrates a store file of one model into a new file of another, leaving the
// source as it was. The new file is a single, closed SQLite file (no journal
// beside it), ready to be renamed over the source.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBError;
class OBManagedObjectModel;
class OBMappingModel;
class OBRegistry;

class OBMigrationManager : public OBObject {
public:
    static Ref<OBMigrationManager> makeWithSourceModel_destinationModel(Ref<OBManagedObjectModel> source,
                                                                        Ref<OBManagedObjectModel> destination);

    // SQLite stores only. The source must be a store of the source model
    // (OBMigrationMissingSourceModelError otherwise); a mapping that does not
    // hold for the stored objects fails with OBMigrationError. Whatever was at
    // the destination is replaced; on failure nothing is left there.
    bool migrateStoreFromURL_type_options_withMappingModel_toDestinationURL_destinationType_destinationOptions_error(
        const std::string& sourceURL, std::string_view sourceType, const OBDictionary& sourceOptions,
        OBMappingModel* mapping, const std::string& destinationURL, std::string_view destinationType,
        const OBDictionary& destinationOptions, Ref<OBError>* outError);

    OBManagedObjectModel* sourceModel() const { return _source.get(); }
    OBManagedObjectModel* destinationModel() const { return _destination.get(); }

    static void obRegister(OBRegistry&);

private:
    OBMigrationManager(Ref<OBManagedObjectModel> source, Ref<OBManagedObjectModel> destination)
        : _source(std::move(source)), _destination(std::move(destination)) {}

    bool checkSource(const std::string& sourceURL, const OBDictionary& options, Ref<OBError>* outError) const;
    bool migrateCopy(const std::string& destinationURL, const OBDictionary& options, Ref<OBError>* outError) const;

    Ref<OBManagedObjectModel> _source;
    Ref<OBManagedObjectModel> _destination;
};
